#include "plot/polebisection.h"

#include <algorithm>
#include <cmath>

namespace {

// Halvings of a bracket: from a sample step to the last bit takes about fifty.
constexpr int maxBisections = 64;

double Coordinate(const QPointF &point, CurveAxis axis)
{
    return axis == CurveAxis::X ? point.x() : point.y();
}

int Sign(double v)
{
    return (v > 0) - (v < 0);
}

double Middle(double a, double b)
{
    return a * 0.5 + b * 0.5;
}

} // namespace

bool BisectPole(const CurveEvaluation &curve, CurveAxis axis, CurvePoint a, CurvePoint b,
                double reach, int &budget, CurvePoint &found)
{
    double fa = Coordinate(a.world, axis);
    double fb = Coordinate(b.world, axis);
    if (!(Sign(fa) * Sign(fb) < 0)) {
        return false;
    }
    const double startSize = std::max(std::fabs(fa), std::fabs(fb));
    for (int k = 0; k < maxBisections && budget > 0; ++k) {
        const double sm = Middle(a.parameter, b.parameter);
        if (sm == a.parameter || sm == b.parameter) {
            break;
        }
        const CurvePoint m{sm, curve(sm)};
        --budget;
        const double fm = Coordinate(m.world, axis);
        if (std::isinf(fm)) {
            found = m;
            return true;
        }
        if (std::isnan(fm) || fm == 0) {
            return false;
        }
        if (Sign(fm) == Sign(fa)) {
            a = m;
            fa = fm;
        } else {
            b = m;
            fb = fm;
        }
    }
    const double nearest = std::min(std::fabs(fa), std::fabs(fb));
    if (!(nearest > poleGrowth * startSize) || !(nearest > poleGrowth * reach)) {
        return false;
    }
    found = std::fabs(fa) >= std::fabs(fb) ? a : b;
    return true;
}

double ReachOf(const WorldWindow &window, CurveAxis axis)
{
    return axis == CurveAxis::Y ? std::max(std::fabs(window.top), std::fabs(window.bottom))
                                : std::max(std::fabs(window.left), std::fabs(window.right));
}
