#ifndef VIEWTRANSFORM_H
#define VIEWTRANSFORM_H

#include "geometry/axismapping.h"
#include "geometry/worldwindow.h"

#include <QPointF>
#include <QRectF>

#include <cmath>

inline bool IsFinitePair(double a, double b)
{
    return std::isfinite(a) && std::isfinite(b);
}

inline bool IsFinitePoint(const QPointF &point)
{
    return IsFinitePair(point.x(), point.y());
}

// The one map between the formula's world and the plot's pixels: both axis
// mappings and the plot area they are drawn in. The view builds it from its
// members whenever it is asked, so it is a copy that tracing, painting and
// export can hold while they run, never the view's state itself.
struct ViewTransform
{
    AxisMapping horizontal;
    // Maps the downward value v = -y, so that pixels grow downward.
    AxisMapping vertical;
    // The plot area's edges in pixels; the right and bottom edge are the
    // last column and row that belong to it.
    double left = -1;
    double top = -1;
    double right = 1;
    double bottom = 1;

    QPointF ToPixel(double x, double y) const
    {
        return {horizontal.toPixel(x), vertical.toPixel(-y)};
    }
    QPointF ToPixel(const QPointF &world) const { return ToPixel(world.x(), world.y()); }
    // The world point (x, y), y growing upward, at a pixel.
    QPointF ToWorld(const QPointF &pixel) const
    {
        return {horizontal.toWorld(pixel.x()), -vertical.toWorld(pixel.y())};
    }

    // The world under a rectangle of pixels given by its edges.
    WorldWindow WindowOf(double pixelLeft, double pixelTop, double pixelRight,
                         double pixelBottom) const
    {
        return {horizontal.toWorld(pixelLeft), horizontal.toWorld(pixelRight),
                -vertical.toWorld(pixelBottom), -vertical.toWorld(pixelTop)};
    }
    WorldWindow VisibleWindow() const { return WindowOf(left, top, right, bottom); }

    // Edges included.
    bool Contains(double px, double py) const
    {
        return left <= px && px <= right && top <= py && py <= bottom;
    }
    QPointF Centre() const { return {(left + right) / 2, (top + bottom) / 2}; }
    double Width() const { return right - left; }
    double Height() const { return bottom - top; }
    // The pixels of the area as a painter covers them: the last column and
    // row are painted on too.
    QRectF PixelRect() const { return QRectF(QPointF(left, top), QPointF(right + 1, bottom + 1)); }
};

#endif // VIEWTRANSFORM_H
