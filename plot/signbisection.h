#ifndef SIGNBISECTION_H
#define SIGNBISECTION_H

#include "plot/specialpoints.h"

#include <QPointF>

#include <functional>

// The coordinate of a world point that an axis names; a radius is the
// distance from the origin.
double CoordinateOf(const QPointF &point, CurveAxis axis);

// What a bisection makes of the middle of its bracket.
enum class BisectionStep
{
    Halve,
    Found,
    Fail
};

// How a bisection ended: on a middle it accepted or refused, or with the
// bracket as narrow as the doubles, the halvings or the budget leave it.
enum class BisectionEnd
{
    Found,
    Failed,
    Narrowed
};

using BisectionMiddle = std::function<BisectionStep(const CurvePoint &middle, double value)>;

// Halves the bracket [a, b] of a sign change of one coordinate, keeping the
// change inside it; each evaluation takes one from budget and is first
// shown to judge with its coordinate. On Found, found is the middle judged
// so; on Narrowed, a and b are the last bracket.
BisectionEnd HalveSignChange(const CurveEvaluation &curve, CurveAxis axis, CurvePoint &a,
                             CurvePoint &b, int &budget, const BisectionMiddle &judge,
                             CurvePoint &found);

#endif // SIGNBISECTION_H
