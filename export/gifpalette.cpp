/*
 * Reduces true-colour pixels to indices into a short list of colours. The constructor counts the
 * colours of one picture and fixes the list; MapRow then sends a row's pixels through IndexOf,
 * which asks Nearest and remembers the answer in known. That cache is written by const methods, so
 * one palette must not be used from two threads at once.
 */
#include "export/gifpalette.h"

#include <QMap>

#include <algorithm>
#include <utility>
#include <vector>

GifPalette::GifPalette(const QImage &given)
{
    const QImage picture = given.convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, qint64> counts;
    for (int y = 0; y < picture.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            ++counts[row[x] | 0xff000000u];
    }
    std::vector<std::pair<qint64, QRgb>> byCount;
    byCount.reserve(counts.size());
    // Counts are negated so that an ascending sort puts the largest first: -90 comes before -10.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        byCount.emplace_back(-it.value(), it.key());
    // The most frequent first; equal counts in colour order, so that the
    // palette does not depend on the hash's order.
    std::sort(byCount.begin(), byCount.end());
    for (const auto &[count, color] : byCount) {
        if (colors.size() == maxColors)
            break;
        colors.append(color);
    }
    // A picture without pixels still gets one colour, which GifEncoder relies on when it fills its
    // map.
    if (colors.isEmpty())
        colors.append(qRgb(255, 255, 255));
}

int GifPalette::Nearest(const QList<QRgb> &colors, QRgb color)
{
    int best = 0;
    int bestDistance = -1;
    for (int i = 0; i < colors.size(); ++i) {
        const int dr = qRed(colors[i]) - qRed(color);
        const int dg = qGreen(colors[i]) - qGreen(color);
        const int db = qBlue(colors[i]) - qBlue(color);
        const int distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

quint8 GifPalette::IndexOf(QRgb color) const
{
    // The top byte is forced to opaque, so pixels that differ only there share one entry.
    color |= 0xff000000u;
    const auto found = known.constFind(color);
    if (found != known.constEnd())
        return *found;
    const auto index = quint8(Nearest(colors, color));
    // A plot has few colours; a picture full of noise could have millions.
    if (known.size() < 1 << 16)
        known.insert(color, index);
    return index;
}

void GifPalette::MapRow(const QImage &picture, int row, quint8 *indices) const
{
    const auto *pixels = reinterpret_cast<const QRgb *>(picture.constScanLine(row));
    for (int x = 0; x < picture.width(); ++x)
        indices[x] = IndexOf(pixels[x]);
}
