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
    const bool alongX = along == ColumnAggregator::Along::X;
    // The independent coordinate is finite wherever the sample is, so even a
    // sample without a value has its column.
    const auto across = [&](const QPointF &p) { return alongX ? p.x() : p.y(); };
    const auto depth = [&](const QPointF &p) { return alongX ? p.y() : p.x(); };
    std::size_t first = 0;
    while (first < pixels.size()) {
        const double key = std::floor(across(pixels[first]));
        std::size_t next = first + 1;
        while (next < pixels.size() && ColumnAggregator::InColumn(across(pixels[next]), key)) {
            ++next;
        }
        int finite = 0;
        int changes = 0;
        int turns = 0;
        double lastStep = 0;
        double path = 0;
        double lowest = std::numeric_limits<double>::infinity();
        double highest = -lowest;
        bool previousUsable = false;
        for (std::size_t i = first; i < next; ++i) {
            const bool usable = IsFinitePoint(pixels[i]);
            const bool followsUsable = i > first && previousUsable;
            if (i > first && usable != previousUsable) {
                ++changes;
            }
            previousUsable = usable;
            if (!usable) {
                continue;
            }
            ++finite;
            lowest = std::min(lowest, depth(pixels[i]));
            highest = std::max(highest, depth(pixels[i]));
            if (!followsUsable) {
                continue;
            }
            // Steps the pen cannot show do not count as turns.
            const double step = depth(pixels[i]) - depth(pixels[i - 1]);
            path += std::fabs(step);
            if (std::fabs(step) > curveJoinTolerance) {
                turns += lastStep * step < 0 ? 1 : 0;
                lastStep = step;
            }
        }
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
