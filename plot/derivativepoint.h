#ifndef DERIVATIVEPOINT_H
#define DERIVATIVEPOINT_H

#include "formula/compiledformula.h"
#include "plot/plotmodes.h"

#include <array>

// Every derivative of the assigned letters at one parameter, k = 0 (the
// value) up to the order asked for; the letters not assigned are unread.
struct LetterDerivatives
{
    using Row = std::array<double, CompiledFormula::maxDerivativeOrder + 1>;
    Row x{};
    Row y{};
    Row r{};
    Row a{};
};

// The point of the n-th derivative (1 to CompiledFormula::maxDerivativeOrder)
// of a curve at parameter s. A graph of x gives its derivative against x, a
// curve sampled along y (x of y) that of x against y; any other curve the
// slope along it, d^n y / dx^n, against its x. A derivative the curve has
// not (a vertical tangent, a corner) leaves a coordinate not finite.
void DerivativePointOfMode(PlotMode mode, int order, double s, const LetterDerivatives &d,
                           double &x, double &y);

#endif // DERIVATIVEPOINT_H
