#ifndef POLEBISECTION_H
#define POLEBISECTION_H

#include "geometry/worldwindow.h"
#include "plot/specialpoints.h"

// Next to a pole the values lie this many times beyond where the bisection
// began and beyond the window's reach.
inline constexpr double poleGrowth = 1000;

// Bisection on the sign change of a coordinate that grows without bound
// toward it: the pole's parameter to the last bit, or a parameter where it
// is infinite itself. Each evaluation takes one from budget. Fails where
// the values do not grow far beyond where they began and beyond reach, the
// largest magnitude the window shows (a zero, a bounded swing like sin(1/x)
// near 0).
bool BisectPole(const CurveEvaluation &curve, CurveAxis axis, CurvePoint a, CurvePoint b,
                double reach, int &budget, CurvePoint &found);

// The largest magnitude the window's bounds reach along a coordinate.
double ReachOf(const WorldWindow &window, CurveAxis axis);

#endif // POLEBISECTION_H
