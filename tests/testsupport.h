#ifndef TESTSUPPORT_H
#define TESTSUPPORT_H

// Helpers shared by the tests of every layer; they need no program code.

#include <QColor>
#include <QString>

#include <algorithm>
#include <cmath>
#include <limits>

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// Equal up to a tolerance relative to b, absolute where |b| is below 1.
inline bool Near(double a, double b, double tolerance = 1e-9)
{
    return std::fabs(a - b) <= tolerance * std::max(1.0, std::fabs(b));
}

// How many doubles lie from low to high, counted up to limit.
inline int DistinctDoubles(double low, double high, int limit = 100)
{
    int count = 0;
    for (double x = std::min(low, high); x <= std::max(low, high) && count < limit;
         x = std::nextafter(x, infinity)) {
        ++count;
    }
    return count;
}

// Ink of a curve, an axis, a tick or a label; the grays of the grid and of
// the backdrop are not dark.
inline bool IsDark(QRgb pixel)
{
    return qGray(pixel) < 128;
}

#endif // TESTSUPPORT_H
