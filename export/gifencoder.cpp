/*
 * Encodes frames of one size into a looping GIF with giflib, whose output reaches the device
 * through WriteToDevice. The constructor opens the stream and writes the header with the one
 * colour map that the frames share; AddFrame then appends pictures and Finish closes the stream.
 * After a failure the first reason is kept and AddFrame refuses further frames. The device and the
 * palette are held by reference and must outlive the encoder.
 */
#include "export/gifencoder.h"

#include <QCoreApplication>
#include <QIODevice>

#include <gif_lib.h>

#include <vector>

namespace {

struct Text
{
    Q_DECLARE_TR_FUNCTIONS(GifEncoder)
};

// giflib compares the returned count with length, so a short write or the device's -1 becomes a
// giflib error.
int WriteToDevice(GifFileType *gif, const GifByteType *bytes, int length)
{
    auto *device = static_cast<QIODevice *>(gif->UserData);
    return int(device->write(reinterpret_cast<const char *>(bytes), length));
}

// The palette's size rounded up to a power of two, as the format wants.
int MapSize(int colors)
{
    // Five colours go 2, 4, 8 and need a map of 8; 256 colours fit exactly.
    int size = 2;
    while (size < colors)
        size *= 2;
    return size;
}

} // namespace

GifEncoder::GifEncoder(QIODevice &device, const QSize &size, const GifPalette &palette,
                       int delayHundredths)
    : device(device), size(size), palette(palette), delay(delayHundredths)
{
    int error = 0;
    gif = EGifOpen(&device, &WriteToDevice, &error);
    if (!gif) {
        Fail(error);
        return;
    }
    WriteHeader();
}

// Closing may still write to the device, so the device has to be alive here even if Finish was not
// called.
GifEncoder::~GifEncoder()
{
    if (gif)
        EGifCloseFile(gif, nullptr);
}

bool GifEncoder::Fail(int error)
{
    // The device's own message is preferred, because giflib knows no more than that a write
    // failed. The result is false in every case, so callers can return it directly.
    if (reason.isEmpty()) {
        const char *text = GifErrorString(error);
        reason =
            device.errorString().isEmpty() || device.errorString() == QLatin1String("Unknown error")
                ? Text::tr("Ошибка записи GIF: %1").arg(QString::fromUtf8(text ? text : "?"))
                : device.errorString();
    }
    return false;
}

bool GifEncoder::WriteHeader()
{
    const QList<QRgb> &colors = palette.Colors();
    ColorMapObject *map = GifMakeMapObject(MapSize(int(colors.size())), nullptr);
    if (!map)
        return Fail(E_GIF_ERR_NOT_ENOUGH_MEM);
    for (int i = 0; i < map->ColorCount; ++i) {
        // Entries past the palette repeat its last colour, as 5 to 7 do for five colours. This
        // needs a palette that is not empty.
        const QRgb color = i < colors.size() ? colors[i] : colors.last();
        map->Colors[i] = {GifByteType(qRed(color)), GifByteType(qGreen(color)),
                          GifByteType(qBlue(color))};
    }
    // Set before the screen descriptor, which writes the version; the extensions below belong to
    // GIF89.
    EGifSetGifVersion(gif, true);
    const int written = EGifPutScreenDesc(gif, size.width(), size.height(), 8, 0, map);
    GifFreeMapObject(map);
    if (written != GIF_OK)
        return Fail(gif->Error);
    // The application extension that makes viewers loop the frames.
    const GifByteType application[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    const GifByteType loop[] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
        EGifPutExtensionBlock(gif, sizeof application, application) != GIF_OK ||
        EGifPutExtensionBlock(gif, sizeof loop, loop) != GIF_OK ||
        EGifPutExtensionTrailer(gif) != GIF_OK)
        return Fail(gif->Error);
    return true;
}

bool GifEncoder::AddFrame(const QImage &given)
{
    if (!gif || !reason.isEmpty())
        return false;
    const QImage frame = given.convertToFormat(QImage::Format_RGB32);
    if (frame.size() != size) {
        reason = Text::tr("Кадр другого размера, чем анимация.");
        return false;
    }
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.DelayTime = delay;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const size_t length = EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension) != GIF_OK)
        return Fail(gif->Error);
    if (EGifPutImageDesc(gif, 0, 0, size.width(), size.height(), false, nullptr) != GIF_OK)
        return Fail(gif->Error);
    std::vector<GifPixelType> row(size_t(size.width()));
    for (int y = 0; y < size.height(); ++y) {
        palette.MapRow(frame, y, row.data());
        if (EGifPutLine(gif, row.data(), size.width()) != GIF_OK)
            return Fail(gif->Error);
    }
    return true;
}

bool GifEncoder::Finish()
{
    if (!gif)
        return false;
    int error = 0;
    const int closed = EGifCloseFile(gif, &error);
    // Cleared whether or not closing worked, so that the destructor does not close it again.
    gif = nullptr;
    if (closed != GIF_OK)
        return Fail(error);
    return reason.isEmpty();
}
