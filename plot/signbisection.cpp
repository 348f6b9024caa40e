/*
 * Narrows a bracket whose ends differ in sign down to a zero. HalveSignChange is the shared loop:
 * it evaluates the middle, lets the caller's judge accept it, refuse it or go on, then replaces
 * the end of the same sign. BisectCrossing runs it on a coordinate of the curve and
 * BisectSlopeZero on a slope; both pick the better end when no middle was accepted.
 */
#include "plot/signbisection.h"

#include <algorithm>
#include <cmath>

namespace {

// Halvings of a bracket: from a sample step to the last bit of a double
// takes about fifty.
constexpr int maxBisections = 64;

// NaN gives 0 as a zero does, since both comparisons are false, so a product of signs below 0
// rules out both.
int Sign(double v)
{
    return (v > 0) - (v < 0);
}

} // namespace

double CoordinateOf(const QPointF &point, CurveAxis axis)
{
    switch (axis) {
    case CurveAxis::X:
        return point.x();
    case CurveAxis::Y:
        return point.y();
    case CurveAxis::Radius:
        return std::hypot(point.x(), point.y());
    }
    return point.y();
}

BisectionEnd HalveSignChange(const CurveEvaluation &curve, CurveAxis axis, CurvePoint &a,
                             CurvePoint &b, int &budget, const BisectionMiddle &judge,
                             CurvePoint &found)
{
    // Stays valid throughout, as a only takes middles of this sign. For y = x * x - 2 on [1, 2] it
    // is -1; the middle 1.5 gives 0.25, so b moves and [1, 1.5] is left.
    const int signA = Sign(CoordinateOf(a.world, axis));
    for (int k = 0; k < maxBisections && budget > 0; ++k) {
        // Halving before adding keeps two huge parameters from overflowing.
        const double sm = a.parameter * 0.5 + b.parameter * 0.5;
        // Between neighbouring doubles the middle rounds to one of them, so no halving is left.
        if (sm == a.parameter || sm == b.parameter) {
            break;
        }
        const CurvePoint m{sm, curve(sm)};
        --budget;
        const double fm = CoordinateOf(m.world, axis);
        switch (judge(m, fm)) {
        case BisectionStep::Found:
            found = m;
            return BisectionEnd::Found;
        case BisectionStep::Fail:
            return BisectionEnd::Failed;
        case BisectionStep::Halve:
            break;
        }
        (Sign(fm) == signA ? a : b) = m;
    }
    return BisectionEnd::Narrowed;
}

// The two bisections of specialpoints.h on a sign change.
bool BisectCrossing(const CurveEvaluation &curve, CurveAxis axis, CurvePoint a, CurvePoint b,
                    int &budget, CurvePoint &found)
{
    const double fa = CoordinateOf(a.world, axis);
    const double fb = CoordinateOf(b.world, axis);
    if (!(Sign(fa) * Sign(fb) < 0)) {
        return false;
    }
    const double startSize = std::min(std::fabs(fa), std::fabs(fb));
    const auto judge = [](const CurvePoint &middle, double value) {
        if (!IsFinitePoint(middle.world)) {
            return BisectionStep::Fail;
        }
        return value == 0 ? BisectionStep::Found : BisectionStep::Halve;
    };
    const BisectionEnd end = HalveSignChange(curve, axis, a, b, budget, judge, found);
    if (end != BisectionEnd::Narrowed) {
        return end == BisectionEnd::Found;
    }
    // Toward a zero the values shrink; toward a pole they grow.
    const double sizeA = std::fabs(CoordinateOf(a.world, axis));
    const double sizeB = std::fabs(CoordinateOf(b.world, axis));
    // For 1/x on [-1, 2] startSize is 0.5; the ends close in on 0 with values far above it, and
    // the bracket is refused.
    if (std::min(sizeA, sizeB) > startSize) {
        return false;
    }
    found = sizeA <= sizeB ? a : b;
    return true;
}

bool BisectSlopeZero(const CurveSlope &slope, double a, double b, int &budget, double &found)
{
    if (budget < 2) {
        return false;
    }
    budget -= 2;
    // The slope as the ordinate of a point, so that one bisection serves.
    const CurveEvaluation asPoint = [&slope](double s) { return QPointF(0, slope(s)); };
    CurvePoint low{a, asPoint(a)};
    CurvePoint high{b, asPoint(b)};
    if (!(Sign(low.world.y()) * Sign(high.world.y()) < 0)) {
        return false;
    }
    const auto judge = [](const CurvePoint &, double value) {
        // An infinite slope still has a sign to steer the halving; NaN has none.
        if (std::isnan(value)) {
            return BisectionStep::Fail;
        }
        return value == 0 ? BisectionStep::Found : BisectionStep::Halve;
    };
    CurvePoint zero;
    const BisectionEnd end = HalveSignChange(asPoint, CurveAxis::Y, low, high, budget, judge, zero);
    if (end == BisectionEnd::Found) {
        found = zero.parameter;
    }
    if (end != BisectionEnd::Narrowed) {
        return end == BisectionEnd::Found;
    }
    // Neighbours, or the budget is spent: the smaller slope is nearer the zero.
    found = std::fabs(low.world.y()) <= std::fabs(high.world.y()) ? low.parameter : high.parameter;
    return true;
}
