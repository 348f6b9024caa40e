/*
 * Cuts segments in pixel coordinates down to what the painter needs. ClipCurveSegment picks the
 * box, the plot area itself or a far wider one around it, and ClipToBox does the cutting in place.
 * When the result is false, the segment is not to be drawn.
 */
#include "plot/curveclipping.h"

#include <algorithm>

namespace {

// Far ends of segments are pulled in to this distance from the plot area:
// far beyond anything visible, near enough for the painter's fixed point.
constexpr double conversionMargin = 1 << 20;

bool IsInBox(double x, double y, const QRectF &box)
{
    return box.left() <= x && x <= box.right() && box.top() <= y && y <= box.bottom();
}

} // namespace

bool ClipToBox(double &x1, double &y1, double &x2, double &y2, const QRectF &box)
{
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    double enter = 0;
    double leave = 1;
    const double denominators[] = {-dx, dx, -dy, dy};
    const double distances[] = {x1 - box.left(), box.right() - x1, y1 - box.top(),
                                box.bottom() - y1};
    for (int i = 0; i < 4; ++i) {
        // Parallel to this edge: no parameter reaches it, so the segment is either wholly outside
        // or not limited by it.
        if (denominators[i] == 0) {
            if (distances[i] < 0) {
                return false;
            }
            continue;
        }
        const double ratio = distances[i] / denominators[i];
        if (denominators[i] < 0) {
            enter = std::max(enter, ratio);
        } else {
            leave = std::min(leave, ratio);
        }
    }
    // For x from -10 to 30 in a box from 0 to 10, enter is 10/40 = 0.25 and leave 20/40 = 0.5,
    // which puts the ends at 0 and 10.
    if (enter > leave) {
        return false;
    }
    const double startX = x1;
    const double startY = y1;
    if (leave < 1) {
        x2 = startX + leave * dx;
        y2 = startY + leave * dy;
    }
    if (enter > 0) {
        x1 = startX + enter * dx;
        y1 = startY + enter * dy;
    }
    return true;
}

bool ClipCurveSegment(const ViewTransform &transform, double &px1, double &py1, double &px2,
                      double &py2)
{
    // Must come first: an infinite end would turn the clipping arithmetic into NaN.
    if (!IsFinitePair(px1, py1) || !IsFinitePair(px2, py2)) {
        return false;
    }
    if (!transform.Contains(px1, py1) && !transform.Contains(px2, py2)) {
        return ClipToBox(px1, py1, px2, py2, transform.PixelRect());
    }
    const QRectF conversionBox(
        QPointF(transform.left - conversionMargin, transform.top - conversionMargin),
        QPointF(transform.right + conversionMargin, transform.bottom + conversionMargin));
    const bool endsInBox = IsInBox(px1, py1, conversionBox) && IsInBox(px2, py2, conversionBox);
    return endsInBox || ClipToBox(px1, py1, px2, py2, conversionBox);
}
