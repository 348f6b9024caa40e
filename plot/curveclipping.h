#ifndef CURVECLIPPING_H
#define CURVECLIPPING_H

#include "geometry/viewtransform.h"

#include <QRectF>

// Cuts the segment to the box by its parameter, so that its direction stays;
// false when no part of it lies in the box.
bool ClipToBox(double &x1, double &y1, double &x2, double &y2, const QRectF &box);

// Whether the segment between two pixels is drawn, and where: a segment with
// an end in the plot area is drawn to its far end (pulled in to a margin the
// painter's fixed point takes), one that only crosses the area where it
// crosses it, any other not at all.
bool ClipCurveSegment(const ViewTransform &transform, double &px1, double &py1, double &px2,
                      double &py2);

#endif // CURVECLIPPING_H
