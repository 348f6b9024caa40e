/*
 * Turns the derivatives of the assigned letters by the parameter into a point on the n-th
 * derivative of the plotted curve. The entry function picks the template instance for the order,
 * which loads the letters into nested duals, rebuilds the mode's point on them and divides
 * derivatives until one plain slope is left. Graphs of y over x or x over y skip the duals and
 * take the formula's derivative directly. An order out of range or a mode without a point gives
 * NaN for both coordinates.
 */
#include "plot/derivativepoint.h"

#include "formula/dualfunctions.h"
#include "formula/nesteddual.h"

#include <cstdint>
#include <iterator>
#include <limits>

namespace {

template <typename T> T Unary(UnaryFunction function, const T &u)
{
    // A fresh local for each call, so no state passes from one call to the next.
    std::uint32_t noDraw = 1;
    return ApplyUnary(function, u, noDraw);
}

// Solves x² + y² = r² for the other coordinate. Coordinate 3 and radius 5 give q = 0.6, a root of
// 0.8 and the result 4; radius -5 gives -4, as the factor keeps its sign. A coordinate larger than
// the radius puts a negative number under the root.
template <typename T> T CircleCoordinateOf(const T &coordinate, const T &radius)
{
    const T q = coordinate / radius;
    return Unary(UnaryFunction::Sqrt, Constant<T>(1.0) - q * q) * radius;
}

template <typename T> struct PointOn
{
    T x;
    T y;
};

// The mode's point as the plain one is made, on nested duals: the same
// steps, so the plain parts keep the curve's bits.
template <typename T>
PointOn<T> PointOfModeOn(PlotMode mode, const T &s, const T &vx, const T &vy, const T &vr,
                         const T &va)
{
    const auto tan = [](const T &u) { return Unary(UnaryFunction::Tan, u); };
    const auto cos = [](const T &u) { return Unary(UnaryFunction::Cos, u); };
    const auto sin = [](const T &u) { return Unary(UnaryFunction::Sin, u); };
    switch (mode) {
    case PlotMode::YofX:
        return {s, vy};
    case PlotMode::RofX:
        return {s, CircleCoordinateOf(s, vr)};
    case PlotMode::AofX:
        return {s, s * tan(va)};
    case PlotMode::XofY:
        return {vx, s};
    case PlotMode::RofY:
        return {CircleCoordinateOf(s, vr), s};
    case PlotMode::AofY:
        return {s / tan(va), s};
    case PlotMode::XofR:
        return {vx, CircleCoordinateOf(vx, s)};
    case PlotMode::YofR:
        return {CircleCoordinateOf(vy, s), vy};
    case PlotMode::AofR:
        return {s * cos(va), s * sin(va)};
    case PlotMode::XofA:
        return {vx, vx * tan(s)};
    case PlotMode::YofA:
        return {vy / tan(s), vy};
    case PlotMode::RofA:
        return {vr * cos(s), vr * sin(s)};
    case PlotMode::ParametricXY:
        return {vx, vy};
    case PlotMode::ParametricXR:
        return {vx, CircleCoordinateOf(vx, vr)};
    case PlotMode::ParametricYR:
        return {CircleCoordinateOf(vy, vr), vy};
    case PlotMode::ParametricXA:
        return {vx, vx * tan(va)};
    case PlotMode::ParametricYA:
        return {vy / tan(va), vy};
    case PlotMode::ParametricRA:
        return {vr * cos(va), vr * sin(va)};
    case PlotMode::None:
        break;
    }
    const T none = Constant<T>(std::numeric_limits<double>::quiet_NaN());
    return {none, none};
}

// d^n g / du^n along the curve: g' / u' (both of the parameter) is the
// slope, and each further order is the slope of the last.
inline double SlopeOfOrder(double g, double)
{
    return g;
}
// Each step uses up one level of nesting, and u.value drops u to the level of the quotient. For g
// = s⁴ and u = s² at s = 1, the first quotient is 2s² = 2 with derivative 4; divided by u' = 2
// this gives 2, the second derivative of u². Where u' is 0 the quotient is not finite.
template <typename T> double SlopeOfOrder(const Dual<T> &g, const Dual<T> &u)
{
    return SlopeOfOrder(g.derivative / u.derivative, u.value);
}

template <int order>
void NestedPoint(PlotMode mode, double s, const LetterDerivatives &d, double &x, double &y)
{
    // The derivatives of a graph are the formula's own, to the bit.
    if (mode == PlotMode::YofX || mode == PlotMode::XofY) {
        x = mode == PlotMode::YofX ? s : d.x[order];
        y = mode == PlotMode::YofX ? d.y[order] : s;
        return;
    }
    using Nested = NestedDual<order>;
    Nested parameter{};
    // The parameter is the variable all derivatives are taken by; the letters bring theirs from
    // the rows.
    MakeVariable(parameter, s);
    Nested vx{}, vy{}, vr{}, va{};
    FromDerivatives(vx, d.x.data());
    FromDerivatives(vy, d.y.data());
    FromDerivatives(vr, d.r.data());
    FromDerivatives(va, d.a.data());
    const PointOn<Nested> point = PointOfModeOn(mode, parameter, vx, vy, vr, va);
    // These two modes run along y, so x is differentiated by y and y stays the parameter. The
    // remaining modes give dy/dx, even where the parameter is an angle or a radius.
    if (mode == PlotMode::RofY || mode == PlotMode::AofY) {
        x = SlopeOfOrder(point.x, point.y);
        y = s;
    } else {
        x = ValueOf(point.x);
        y = SlopeOfOrder(point.y, point.x);
    }
}

} // namespace

void DerivativePointOfMode(PlotMode mode, int order, double s, const LetterDerivatives &d,
                           double &x, double &y)
{
    using Point = void (*)(PlotMode, double, const LetterDerivatives &, double &, double &);
    // Order n sits at index n - 1. The assertion ties the table's length to the highest order, so
    // raising that limit needs a further instance here.
    static constexpr Point points[] = {&NestedPoint<1>, &NestedPoint<2>, &NestedPoint<3>,
                                       &NestedPoint<4>};
    static_assert(std::size(points) == std::size_t(CompiledFormula::maxDerivativeOrder));
    // Order 0 has no instance and would index before the table, so the curve's own point cannot be
    // had from here.
    if (order < 1 || order > CompiledFormula::maxDerivativeOrder || mode == PlotMode::None) {
        x = y = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    points[order - 1](mode, s, d, x, y);
}
