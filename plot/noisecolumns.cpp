#include "plot/noisecolumns.h"

#include "geometry/viewtransform.h"
#include "plot/curvetrace.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace {

// A pixel column of at least this many samples whose values cross its
// extent back and forth or turn back this many times, or one whose samples
// step in and out of the domain this many times, is noise at the pixel's
// scale. A curve without a break turns at most once in a column and crosses
// it at most twice; a pole or a jump adds two turns and one crossing.
constexpr int noiseSamples = 4;
constexpr int noiseTurns = 3;
constexpr int noiseEdges = 3;

// The columns of one axis, chosen once rather than at every point.
template <bool alongX>
void MarkNoiseColumnsAlong(const std::vector<QPointF> &pixels, std::vector<char> &noise)
{
    // The independent coordinate is finite wherever the sample is, so even a
    // sample without a value has its column.
    const auto across = [](const QPointF &p) { return alongX ? p.x() : p.y(); };
    const auto depth = [](const QPointF &p) { return alongX ? p.y() : p.x(); };
    const std::size_t size = pixels.size();
    std::size_t first = 0;
    while (first < size) {
        const double key = std::floor(across(pixels[first]));
        int finite = 0;
        int changes = 0;
        int turns = 0;
        double lastStep = 0;
        double path = 0;
        double lowest = std::numeric_limits<double>::infinity();
        double highest = -lowest;
        double lastDepth = 0;
        bool previousUsable = false;
        std::size_t next = first;
        // The column's end is found in the same pass that reads its points.
        do {
            const QPointF &p = pixels[next];
            const bool usable = IsFinitePoint(p);
            const bool followsUsable = next > first && previousUsable;
            if (next > first && usable != previousUsable) {
                ++changes;
            }
            previousUsable = usable;
            ++next;
            if (!usable) {
                continue;
            }
            ++finite;
            const double d = depth(p);
            lowest = std::min(lowest, d);
            highest = std::max(highest, d);
            if (followsUsable) {
                // Steps the pen cannot show do not count as turns.
                const double step = d - lastDepth;
                path += std::fabs(step);
                if (std::fabs(step) > curveJoinTolerance) {
                    turns += lastStep * step < 0 ? 1 : 0;
                    lastStep = step;
                }
            }
            lastDepth = d;
        } while (next < size && ColumnAggregator::InColumn(across(pixels[next]), key));
        // Noise crosses the column's extent back and forth; poles beside
        // each other turn it again and again.
        const double extent = highest - lowest;
        const bool crossesBackAndForth = extent > curveJoinTolerance && path > 2 * extent;
        const bool turnsAgain = turns >= noiseTurns;
        if ((finite >= noiseSamples && (crossesBackAndForth || turnsAgain)) ||
            changes >= noiseEdges) {
            std::fill(noise.begin() + static_cast<std::ptrdiff_t>(first),
                      noise.begin() + static_cast<std::ptrdiff_t>(next), 1);
        }
        first = next;
    }
}

} // namespace

// A pixel column of a graph (a row, for x = f(y)) whose samples turn back
// again and again, or step in and out of the domain again and again, shows
// all it can as it is: refining it cannot change a pixel.
void MarkNoiseColumns(const std::vector<QPointF> &pixels,
                      std::optional<ColumnAggregator::Along> along, std::vector<char> &noise)
{
    noise.assign(pixels.size(), 0);
    if (!along) {
        return;
    }
    if (along == ColumnAggregator::Along::X) {
        MarkNoiseColumnsAlong<true>(pixels, noise);
    } else {
        MarkNoiseColumnsAlong<false>(pixels, noise);
    }
}
