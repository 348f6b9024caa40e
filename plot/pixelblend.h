#ifndef PIXELBLEND_H
#define PIXELBLEND_H

// A solid colour blended into a premultiplied 32-bit pixel under a coverage
// of 0 to 255, rounded as the painter rounds, so that pixels written here
// come out as the painter's own.

#include <QColor>

namespace PixelBlend {

// Each of the four 8-bit channels times a / 255.
inline quint32 ByteMul(quint32 pixel, quint32 a)
{
    quint32 redBlue = (pixel & 0xff00ffu) * a;
    redBlue = ((redBlue + ((redBlue >> 8) & 0xff00ffu) + 0x800080u) >> 8) & 0xff00ffu;
    quint32 alphaGreen = ((pixel >> 8) & 0xff00ffu) * a;
    alphaGreen = (alphaGreen + ((alphaGreen >> 8) & 0xff00ffu) + 0x800080u) & 0xff00ff00u;
    return alphaGreen | redBlue;
}

// No coverage leaves the pixel, full coverage of an opaque colour is the
// colour: both are what the blend gives, without its work.
inline void Blend(quint32 &pixel, quint32 colour, int cover)
{
    if (cover <= 0) {
        return;
    }
    if (cover >= 255 && qAlpha(colour) == 255) {
        pixel = colour;
        return;
    }
    const quint32 source = ByteMul(colour, quint32(cover));
    pixel = source + ByteMul(pixel, 255u - qAlpha(source));
}

} // namespace PixelBlend

#endif // PIXELBLEND_H
