#include "export/pngstreamwriter.h"

#include "export/savefile.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QImage>

#include <png.h>

#include <csetjmp>

namespace {

// Writes of about this size reach the device: the library hands over
// a few kilobytes at a time.
constexpr qsizetype pendingLimit = 1 << 20;
constexpr int bytesPerPixel = 3;

} // namespace

PngStreamWriter::PngStreamWriter(QIODevice &device) : device(device)
{
    pending.reserve(pendingLimit);
    png = png_create_write_struct(PNG_LIBPNG_VER_STRING, this, &PngStreamWriter::Fail,
                                  &PngStreamWriter::Warn);
    if (png) {
        info = png_create_info_struct(png);
    }
}

PngStreamWriter::~PngStreamWriter()
{
    if (png) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
    }
}

// The library's way out of a failure is a long jump to the set point of the
// function that called it; the functions below hold nothing there that a
// jump would have to destroy.
bool PngStreamWriter::Begin(const QSize &pictureSize, int dotsPerMeter)
{
    if (!png || !info) {
        return Failed("no memory");
    }
    size = pictureSize;
    row.resize(std::size_t(size.width()) * bytesPerPixel);
    if (setjmp(png_jmpbuf(png))) {
        return Failed(nullptr);
    }
    png_set_write_fn(png, this, &PngStreamWriter::WriteData, &PngStreamWriter::FlushData);
    // The library's default limit of a million pixels a row is for reading.
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_set_IHDR(png, info, png_uint_32(size.width()), png_uint_32(size.height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (dotsPerMeter > 0) {
        png_set_pHYs(png, info, png_uint_32(dotsPerMeter), png_uint_32(dotsPerMeter),
                     PNG_RESOLUTION_METER);
    }
    // A plot is flat areas and thin lines, which the row filters hardly
    // shrink further, at twice the time.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    return true;
}

bool PngStreamWriter::WriteRows(const QImage &band, int first, int rows)
{
    if (setjmp(png_jmpbuf(png))) {
        return Failed(nullptr);
    }
    unsigned char *const out = row.data();
    for (int y = 0; y < rows && rowsWritten < size.height(); ++y, ++rowsWritten) {
        const QRgb *pixels = reinterpret_cast<const QRgb *>(band.constScanLine(first + y));
        for (int x = 0; x < size.width(); ++x) {
            out[bytesPerPixel * x] = static_cast<unsigned char>(qRed(pixels[x]));
            out[bytesPerPixel * x + 1] = static_cast<unsigned char>(qGreen(pixels[x]));
            out[bytesPerPixel * x + 2] = static_cast<unsigned char>(qBlue(pixels[x]));
        }
        png_write_row(png, out);
    }
    return true;
}

bool PngStreamWriter::Finish()
{
    if (rowsWritten != size.height()) {
        return Failed("the picture has rows missing");
    }
    if (setjmp(png_jmpbuf(png))) {
        return Failed(nullptr);
    }
    png_write_end(png, info);
    return Flush() || Failed(nullptr);
}

void PngStreamWriter::WriteData(png_struct_def *png, unsigned char *data, std::size_t length)
{
    auto *self = static_cast<PngStreamWriter *>(png_get_io_ptr(png));
    if (!self->Take(data, length)) {
        png_error(png, "write failed");
    }
}

// The file is flushed once, whole, at the end.
void PngStreamWriter::FlushData(png_struct_def *) {}

void PngStreamWriter::Fail(png_struct_def *png, const char *message)
{
    auto *self = static_cast<PngStreamWriter *>(png_get_error_ptr(png));
    self->error = QString::fromUtf8(message);
    png_longjmp(png, 1);
}

// Warnings tell of nothing this picture needs.
void PngStreamWriter::Warn(png_struct_def *, const char *) {}

bool PngStreamWriter::Take(const unsigned char *data, std::size_t length)
{
    pending.append(reinterpret_cast<const char *>(data), qsizetype(length));
    return pending.size() < pendingLimit || Flush();
}

bool PngStreamWriter::Flush()
{
    if (deviceFailed) {
        return false;
    }
    deviceFailed = !WriteWhole(device, pending);
    pending.resize(0);
    return !deviceFailed;
}

// A failed device gives its own reason, which is the system's; else the
// library's words say what went wrong.
bool PngStreamWriter::Failed(const char *what)
{
    const QString detail = what ? QString::fromUtf8(what) : error;
    error = deviceFailed ? device.errorString()
                         : QCoreApplication::translate("PngStreamWriter",
                                                       "Не удалось записать рисунок PNG (%1).")
                               .arg(detail);
    return false;
}
