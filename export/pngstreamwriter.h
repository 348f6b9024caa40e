#ifndef PNGSTREAMWRITER_H
#define PNGSTREAMWRITER_H

#include <QByteArray>
#include <QSize>
#include <QString>

#include <vector>

class QIODevice;
class QImage;
struct png_struct_def;
struct png_info_def;

// Writes a PNG picture row by row onto a device, so that a picture far
// larger than the memory one image of it would take is written from a few
// rows at a time. Pixels are opaque 8-bit RGB, as a picture of the plot
// holds no transparency.
class PngStreamWriter
{
public:
    explicit PngStreamWriter(QIODevice &device);
    ~PngStreamWriter();
    PngStreamWriter(const PngStreamWriter &) = delete;
    PngStreamWriter &operator=(const PngStreamWriter &) = delete;

    // The picture's size and how densely it prints; false on failure, with
    // ErrorString() saying why.
    bool Begin(const QSize &size, int dotsPerMeter);
    // The next rows of the picture: `rows` rows of an RGB32 image as wide
    // as the picture, from its row `first`.
    bool WriteRows(const QImage &band, int first, int rows);
    // Ends the picture; all of it is on the device when this holds.
    bool Finish();
    QString ErrorString() const { return error; }

private:
    static void WriteData(png_struct_def *png, unsigned char *data, std::size_t length);
    static void FlushData(png_struct_def *png);
    static void Fail(png_struct_def *png, const char *message);
    static void Warn(png_struct_def *png, const char *message);
    bool Take(const unsigned char *data, std::size_t length);
    bool Flush();
    bool Failed(const char *what);

    QIODevice &device;
    png_struct_def *png = nullptr;
    png_info_def *info = nullptr;
    QSize size;
    int rowsWritten = 0;
    std::vector<unsigned char> row;
    // Compressed bytes gathered into larger writes than the library makes.
    QByteArray pending;
    bool deviceFailed = false;
    QString error;
};

#endif // PNGSTREAMWRITER_H
