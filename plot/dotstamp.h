#ifndef DOTSTAMP_H
#define DOTSTAMP_H

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QRect>

#include <array>
#include <vector>

class QPainter;

// A curve's dots (lines one pen width long across their points) copied from
// a picture of the dot made once, instead of stroked one by one: the stroke
// of ten thousand dots costs the painter many times what the copies do. A
// dot's stroke covers each pixel by the product of its overlaps along the
// row and the column, so the picture is kept as that overlap along one axis,
// for every 1/256 pixel within a pixel; the copies give the stroke's pixels
// to within two of 255 levels.
class DotStamp
{
public:
    static constexpr double penWidth = 1.5;
    static constexpr int steps = 256;
    // The pixels a dot can touch along one axis.
    static constexpr int cell = 3;

    DotStamp();

    // Whether the line is a dot of the curve pen: as long as the pen is
    // wide, along a pixel row.
    static bool IsDot(const QLineF &line);
    // Whether the painter draws onto pixels one to one, antialiased and
    // drawing over what is there, as the copies assume.
    static bool CanStamp(const QPainter &painter);

    // The dots among the lines, in the colour given, onto the painter: the
    // copies are laid over each other in a layer of the dots' extent, and
    // the layer is drawn over the picture once.
    void StampDots(QPainter &painter, const std::vector<QLineF> &lines, const QColor &colour);

private:
    using Overlaps = std::array<double, cell>;
    static Overlaps OverlapsAt(double fraction);
    static QRect VisibleArea(const QPainter &painter);
    static QRect DotsExtent(const std::vector<QLineF> &lines, const QRect &visible);
    void ClearLayer(const QSize &size);
    void SortByRow(const std::vector<QLineF> &lines, const QRect &extent);
    void LayOver(const QLineF &dot, const QRect &extent, QRgb colour);

    std::array<Overlaps, steps> overlaps;
    // Kept between paints, so that a paint allocates nothing.
    QImage layer;
    // The dots' indices in the order of their rows: laid over in that order
    // the layer is written row after row rather than all over its memory.
    std::vector<int> rowStarts;
    std::vector<int> dotsByRow;
};

#endif // DOTSTAMP_H
