#ifndef CURVEINTERSECTIONS_H
#define CURVEINTERSECTIONS_H

#include "plot/curvetrace.h"
#include "plot/specialpoints.h"

#include <QPointF>

#include <vector>

// Where two curves meet, from their traces and evaluations.
namespace CurveIntersections {

// Two graphs over the same variable (both y = f(x), or both x = f(y)):
// every sign change of their difference between neighbouring samples of
// the first trace, narrowed by bisection until its ends are neighbouring
// doubles, the end of the smaller difference taken. A sign change across
// a pole or a jump of either is no meeting and is left out. along tells
// which coordinate is the variable: the result is in world coordinates.
std::vector<QPointF> OfGraphs(const CurveEvaluation &first, const CurveEvaluation &second,
                              const std::vector<CurveSample> &samples, bool alongY);

// Any two curves: each pair of their segments (between neighbouring
// samples) that cross, the crossing narrowed in both curves' parameters by
// bisection until it moves less than a 1e-12 part of the view's size.
std::vector<QPointF> OfCurves(const CurveEvaluation &first, const CurveTrace &firstTrace,
                              const CurveEvaluation &second, const CurveTrace &secondTrace,
                              double viewSize);

} // namespace CurveIntersections

#endif // CURVEINTERSECTIONS_H
