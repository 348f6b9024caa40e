#ifndef DOTSTAMP_H
#define DOTSTAMP_H

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QPointF>

#include <array>
#include <vector>

class QPainter;

// A curve's dot (a line one pen width long across its point) copied from
// pictures of it drawn once, instead of stroked anew: the stroke of ten
// thousand dots costs the painter many times what the copies do. A dot's
// stroke covers each pixel by the product of its overlaps along the row and
// the column; a picture of that for every 1/256 pixel within a pixel gives
// the stroke's pixels to within two of 255 levels.
class DotStamp
{
public:
    static constexpr double penWidth = 1.5;
    static constexpr int steps = 256;

    // Whether the line is a dot of the curve pen: as long as the pen is
    // wide, along a pixel row.
    static bool IsDot(const QLineF &line);
    // Whether the painter draws onto pixels one to one, with the painter
    // state the pictures were drawn in (antialiased, drawn over).
    static bool CanStamp(const QPainter &painter);

    // The dots among the lines, in the colour given, onto the painter: the
    // copies are laid over each other in a layer of the dots' extent, and
    // the layer is drawn over the picture once.
    void StampDots(QPainter &painter, const std::vector<QLineF> &lines, const QColor &colour);

private:
    static constexpr int cell = 3;
    void Prepare(const QColor &colour);
    static std::array<double, cell> CoverageAt(double fraction);
    static QRect CellOf(int column, int row);
    static QRect VisibleArea(const QPainter &painter);
    QRect DotsExtent(const std::vector<QLineF> &lines, const QRect &visible) const;
    void LayOver(const QLineF &dot, const QRect &extent);

    QImage pictures;
    QColor pictureColour;
    // Kept between paints, so that a paint allocates nothing.
    QImage layer;
};

#endif // DOTSTAMP_H
