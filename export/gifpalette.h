#ifndef GIFPALETTE_H
#define GIFPALETTE_H

#include <QHash>
#include <QImage>
#include <QList>
#include <QtGlobal>

// At most 256 colours fitted to a picture of the plot: its own colours
// where it has no more, else the most frequent. Every pixel takes the
// nearest of them, without dithering, so a line keeps one colour along it.
class GifPalette
{
public:
    static constexpr int maxColors = 256;

    explicit GifPalette(const QImage &picture);

    const QList<QRgb> &Colors() const { return colors; }
    // The index of the nearest colour, the first of equals.
    quint8 IndexOf(QRgb color) const;
    // One row of a picture as indices.
    void MapRow(const QImage &picture, int row, quint8 *indices) const;
    // The nearest colour in any list, by the sum of squared differences.
    static int Nearest(const QList<QRgb> &colors, QRgb color);

private:
    QList<QRgb> colors;
    mutable QHash<QRgb, quint8> known;
};

#endif // GIFPALETTE_H
