#ifndef GIFENCODER_H
#define GIFENCODER_H

#include "export/gifpalette.h"

#include <QImage>
#include <QSize>
#include <QString>

class QIODevice;
struct GifFileType;

// An animated GIF written to a device frame by frame, each frame encoded
// as it comes, so that only one is held at a time. It loops for ever.
class GifEncoder
{
public:
    GifEncoder(QIODevice &device, const QSize &size, const GifPalette &palette,
               int delayHundredths);
    ~GifEncoder();
    GifEncoder(const GifEncoder &) = delete;
    GifEncoder &operator=(const GifEncoder &) = delete;

    // False with the reason once anything failed; nothing more is written.
    bool AddFrame(const QImage &frame);
    bool Finish();
    QString Reason() const { return reason; }

private:
    bool Fail(int error);
    bool WriteHeader();

    QIODevice &device;
    QSize size;
    const GifPalette &palette;
    int delay = 4;
    GifFileType *gif = nullptr;
    QString reason;
};

#endif // GIFENCODER_H
