/*
 * Classifies a formula by its letters and turns its values into points of the plane. ModeOf picks
 * the mode from the letter masks; then, after each evaluation, ReadAssigned collects the assigned
 * values and PointOfMode combines them with the sample value s. Forms with a radius go through
 * CircleCoordinate or polar coordinates, and angles are in radians.
 */
#include "plot/plotmodes.h"

#include <cmath>

PlotMode ModeOf(int used, int assigned)
{
    constexpr int x = LetterX, y = LetterY, r = LetterR, a = LetterA, t = LetterT;
    struct Row
    {
        int used;
        int assigned;
        PlotMode mode;
    };
    static constexpr Row rows[] = {
        {x, y, PlotMode::YofX},
        {x, r, PlotMode::RofX},
        {x, a, PlotMode::AofX},
        {y, x, PlotMode::XofY},
        {y, r, PlotMode::RofY},
        {y, a, PlotMode::AofY},
        {r, x, PlotMode::XofR},
        {r, y, PlotMode::YofR},
        {r, a, PlotMode::AofR},
        {a, x, PlotMode::XofA},
        {a, y, PlotMode::YofA},
        {a, r, PlotMode::RofA},
        {t, x | y, PlotMode::ParametricXY},
        {t, x | r, PlotMode::ParametricXR},
        {t, y | r, PlotMode::ParametricYR},
        {t, x | a, PlotMode::ParametricXA},
        {t, y | a, PlotMode::ParametricYA},
        {t, r | a, PlotMode::ParametricRA},
    };
    for (const Row &row : rows) {
        // Both masks must match exactly: x with y and r assigned together matches no row and gives
        // None.
        if (row.used == used && row.assigned == assigned) {
            return row.mode;
        }
    }
    return PlotMode::None;
}

double CircleCoordinate(double coordinate, double radius)
{
    // For coordinate 3 and radius 5, q is 0.6 and the result 0.8 * 5 = 4; radius -5 gives -4. A
    // coordinate beyond the radius, or a zero radius, gives NaN.
    const double q = coordinate / radius;
    return std::sqrt(1 - q * q) * radius;
}

bool IsParametric(PlotMode mode)
{
    // Relies on the enum's order: the parametric modes must stay last, from ParametricXY on.
    return mode >= PlotMode::ParametricXY;
}

AssignedValues ReadAssigned(ValueTable &results, int assigned)
{
    AssignedValues values;
    const auto read = [&](int letter, double &value) {
        // Letters not assigned keep 0 and are not looked up, so no entry is inserted for them.
        if (assigned & letter) {
            value = results[VariableLetterName(letter)];
        }
    };
    read(LetterX, values.x);
    read(LetterY, values.y);
    read(LetterR, values.r);
    read(LetterA, values.a);
    return values;
}

void PointOfMode(PlotMode mode, double s, const AssignedValues &v, double &x, double &y)
{
    switch (mode) {
    case PlotMode::YofX:
        x = s;
        y = v.y;
        break;
    case PlotMode::RofX:
        x = s;
        y = CircleCoordinate(s, v.r);
        break;
    case PlotMode::AofX:
        x = s;
        // The point at abscissa s on the line through the origin at angle a.
        y = s * std::tan(v.a);
        break;
    case PlotMode::XofY:
        x = v.x;
        y = s;
        break;
    case PlotMode::RofY:
        x = CircleCoordinate(s, v.r);
        y = s;
        break;
    case PlotMode::AofY:
        // At angle 0 the tangent is 0, so x becomes infinite, or NaN where s is 0 too.
        x = s / std::tan(v.a);
        y = s;
        break;
    case PlotMode::XofR:
        x = v.x;
        // Here s is the radius, and the formula gives the abscissa on that circle.
        y = CircleCoordinate(v.x, s);
        break;
    case PlotMode::YofR:
        x = CircleCoordinate(v.y, s);
        y = v.y;
        break;
    case PlotMode::AofR:
        x = s * std::cos(v.a);
        y = s * std::sin(v.a);
        break;
    case PlotMode::XofA:
        x = v.x;
        y = v.x * std::tan(s);
        break;
    case PlotMode::YofA:
        x = v.y / std::tan(s);
        y = v.y;
        break;
    case PlotMode::RofA:
        // A negative radius puts the point on the opposite side of the origin.
        x = v.r * std::cos(s);
        y = v.r * std::sin(s);
        break;
    case PlotMode::ParametricXY:
        // In the parametric modes s itself is not used: the assigned values were already computed
        // from it.
        x = v.x;
        y = v.y;
        break;
    case PlotMode::ParametricXR:
        x = v.x;
        y = CircleCoordinate(v.x, v.r);
        break;
    case PlotMode::ParametricYR:
        x = CircleCoordinate(v.y, v.r);
        y = v.y;
        break;
    case PlotMode::ParametricXA:
        x = v.x;
        y = v.x * std::tan(v.a);
        break;
    case PlotMode::ParametricYA:
        x = v.y / std::tan(v.a);
        y = v.y;
        break;
    case PlotMode::ParametricRA:
        x = v.r * std::cos(v.a);
        y = v.r * std::sin(v.a);
        break;
    case PlotMode::None:
        break;
    }
}
