#include "plot/signbisection.h"

#include <cmath>

namespace {

// Halvings of a bracket: from a sample step to the last bit of a double
// takes about fifty.
constexpr int maxBisections = 64;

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
    const int signA = Sign(CoordinateOf(a.world, axis));
    for (int k = 0; k < maxBisections && budget > 0; ++k) {
        const double sm = a.parameter * 0.5 + b.parameter * 0.5;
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
