/*
 * Decides whether a sign change between two curve points is a pole, by halving the interval and
 * checking how far the values at its ends have grown.
 */
#include "plot/polebisection.h"
#include "plot/signbisection.h"

#include <algorithm>
#include <cmath>

bool BisectPole(const CurveEvaluation &curve, CurveAxis axis, CurvePoint a, CurvePoint b,
                double reach, int &budget, CurvePoint &found)
{
    const double fa = CoordinateOf(a.world, axis);
    const double fb = CoordinateOf(b.world, axis);
    if (!((fa < 0 && fb > 0) || (fa > 0 && fb < 0))) {
        return false;
    }
    const double startSize = std::max(std::fabs(fa), std::fabs(fb));
    // An infinite value is taken as the pole itself; exactly 0 is a crossing and ends the search
    // without one.
    const auto judge = [](const CurvePoint &, double value) {
        if (std::isinf(value)) {
            return BisectionStep::Found;
        }
        return std::isnan(value) || value == 0 ? BisectionStep::Fail : BisectionStep::Halve;
    };
    const BisectionEnd end = HalveSignChange(curve, axis, a, b, budget, judge, found);
    if (end != BisectionEnd::Narrowed) {
        return end == BisectionEnd::Found;
    }
    const double sizeA = std::fabs(CoordinateOf(a.world, axis));
    const double sizeB = std::fabs(CoordinateOf(b.world, axis));
    // The smaller end is tested, so both sides must have grown: around a plain jump from -2 to 3
    // the sizes stay near 2 and 3.
    const double nearest = std::min(sizeA, sizeB);
    if (!(nearest > poleGrowth * startSize) || !(nearest > poleGrowth * reach)) {
        return false;
    }
    found = sizeA >= sizeB ? a : b;
    return true;
}

// A value larger in size than this lies outside the window on that axis.
double ReachOf(const WorldWindow &window, CurveAxis axis)
{
    return axis == CurveAxis::Y ? std::max(std::fabs(window.top), std::fabs(window.bottom))
                                : std::max(std::fabs(window.left), std::fabs(window.right));
}
