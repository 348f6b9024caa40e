#include "widgets/tickmarks.h"

#include <cmath>
#include <utility>

namespace {

// Beyond this an index no longer has an exact neighbour in a double.
constexpr double largestExactIndex = 4503599627370496.0; // 2^52
// Marks are at least about 3 pixels apart, so no ruler or plot area needs
// more; a larger count can only come from values that lost their precision.
constexpr qint64 maxMarks = 4096;

} // namespace

MarkIndexRange MarkIndices(double lowEdge, double highEdge, const AxisMapping &mapping, double step)
{
    MarkIndexRange range;
    double first = std::ceil(mapping.toWorld(lowEdge) / step);
    double last = std::floor(mapping.toWorld(highEdge) / step);
    if (!std::isfinite(first) || !std::isfinite(last) || std::fabs(first) > largestExactIndex ||
        std::fabs(last) > largestExactIndex) {
        return range;
    }
    if (last < first) {
        std::swap(first, last);
    }
    range.first = static_cast<qint64>(first);
    range.last = static_cast<qint64>(last);
    range.usable = range.last - range.first < maxMarks;
    return range;
}

int RoundHalfUp(double v)
{
    return static_cast<int>(std::floor(v + 0.5));
}
