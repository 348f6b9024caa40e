#include "plot/turnpeaks.h"

#include "plot/curvetrace.h"

#include <algorithm>
#include <cmath>

namespace {

// A step between samples up to this many pixels hides no more than the pen
// shows.
constexpr double hiddenReach = 1;
// A peak is drawn only where it lies this far beyond its sample.
constexpr double visibleGain = 0.5;
// A turn whose middles lie this close to the parabola through its three
// samples is smooth: the parabola tells where its top is.
constexpr double parabolaTolerance = 0.25;
// The two middles that tell a smooth turn.
constexpr int smoothnessProbes = 2;

double CoordinateOf(const QPointF &pixel, int coordinate)
{
    return coordinate == 0 ? pixel.x() : pixel.y();
}

// Whether the turn's peak can still show: the sample lies across the area
// and not already past its edge in the turn's direction.
bool CanShow(const QPointF &pixel, const TurnSample &turn, const QRectF &area)
{
    const double along = CoordinateOf(pixel, turn.coordinate);
    const double across = CoordinateOf(pixel, 1 - turn.coordinate);
    const double acrossLow = turn.coordinate == 0 ? area.top() : area.left();
    const double acrossHigh = turn.coordinate == 0 ? area.bottom() : area.right();
    const double edge = turn.coordinate == 0 ? (turn.towardLess ? area.left() : area.right())
                                             : (turn.towardLess ? area.top() : area.bottom());
    const bool pastEdge = turn.towardLess ? along < edge : along > edge;
    return acrossLow <= across && across <= acrossHigh && !pastEdge;
}

void AddTurnsOf(const std::vector<QPointF> &pixels, const std::vector<char> &noise, int coordinate,
                const QRectF &area, std::vector<TurnSample> &turns)
{
    for (std::size_t i = 1; i + 1 < pixels.size(); ++i) {
        if (noise[i - 1] || noise[i] || noise[i + 1] || !IsFinitePoint(pixels[i - 1]) ||
            !IsFinitePoint(pixels[i]) || !IsFinitePoint(pixels[i + 1])) {
            continue;
        }
        const double before =
            CoordinateOf(pixels[i], coordinate) - CoordinateOf(pixels[i - 1], coordinate);
        const double after =
            CoordinateOf(pixels[i + 1], coordinate) - CoordinateOf(pixels[i], coordinate);
        const double reach = std::max(std::fabs(before), std::fabs(after));
        if (!((before < 0 && after > 0) || (before > 0 && after < 0)) || reach <= hiddenReach) {
            continue;
        }
        const TurnSample turn{static_cast<int>(i), coordinate, before < 0, reach};
        if (CanShow(pixels[i], turn, area)) {
            turns.push_back(turn);
        }
    }
}

// Whether the turn is smooth, its middles on the parabola through the three
// samples (equally spaced), and the parabola's top lies within the visible
// gain of the sample: then nothing is hidden there. Takes two evaluations.
bool IsSmoothLowTurn(const PixelEvaluation &pixelAt, const TurnSample &turn,
                     const TurnBracket &bracket)
{
    const double c0 = CoordinateOf(bracket.beforePixel, turn.coordinate);
    const double c1 = CoordinateOf(bracket.pixel, turn.coordinate);
    const double c2 = CoordinateOf(bracket.afterPixel, turn.coordinate);
    // The parabola through them at u = -1, 0, 1.
    const double slope = (c2 - c0) / 2;
    const double bend = (c0 - 2 * c1 + c2) / 2;
    const auto onParabola = [&](double parameter, double u) {
        const QPointF middle = pixelAt(parameter);
        const double expected = c1 + u * slope + u * u * bend;
        return IsFinitePoint(middle) &&
               std::fabs(CoordinateOf(middle, turn.coordinate) - expected) <= parabolaTolerance;
    };
    const bool smooth = onParabola(bracket.before * 0.5 + bracket.at * 0.5, -0.5) &&
                        onParabola(bracket.at * 0.5 + bracket.after * 0.5, 0.5);
    return smooth && slope * slope <= 4 * visibleGain * std::fabs(bend);
}

} // namespace

void FindTurnSamples(const std::vector<QPointF> &pixels, const std::vector<char> &noise,
                     std::optional<ColumnAggregator::Along> along, const QRectF &area,
                     std::vector<TurnSample> &turns)
{
    turns.clear();
    if (!along || *along == ColumnAggregator::Along::X) {
        AddTurnsOf(pixels, noise, 1, area, turns);
    }
    if (!along || *along == ColumnAggregator::Along::Y) {
        AddTurnsOf(pixels, noise, 0, area, turns);
    }
    // Not a stable sort, which would take memory at every trace.
    std::sort(turns.begin(), turns.end(), [](const TurnSample &a, const TurnSample &b) {
        if (a.reach != b.reach) {
            return a.reach > b.reach;
        }
        return a.sample < b.sample || (a.sample == b.sample && a.coordinate < b.coordinate);
    });
}

bool FindTurnPeak(const PixelEvaluation &pixelAt, const TurnSample &turn,
                  const TurnBracket &bracket, CurveTurnPeak &peak)
{
    const QPointF &sample = bracket.pixel;
    // Smaller is further in the turn's direction.
    const double sign = turn.towardLess ? 1 : -1;
    const auto cost = [&](const QPointF &pixel) {
        return sign * CoordinateOf(pixel, turn.coordinate);
    };
    if (IsSmoothLowTurn(pixelAt, turn, bracket)) {
        return false;
    }
    const double shrink = (std::sqrt(5.0) - 1) / 2;
    double a = bracket.before;
    double b = bracket.after;
    double c = b - shrink * (b - a);
    double d = a + shrink * (b - a);
    QPointF pc = pixelAt(c);
    QPointF pd = pixelAt(d);
    double bestCost = cost(sample);
    bool found = false;
    const auto keep = [&](double s, const QPointF &pixel) {
        if (cost(pixel) < bestCost) {
            bestCost = cost(pixel);
            peak.parameter = s;
            peak.pixel = pixel;
            found = true;
        }
    };
    for (int spent = smoothnessProbes + 2;; ++spent) {
        if (!IsFinitePoint(pc) || !IsFinitePoint(pd)) {
            return false;
        }
        keep(c, pc);
        keep(d, pd);
        if (spent >= turnPeakEvaluations) {
            break;
        }
        if (cost(pc) < cost(pd)) {
            b = d;
            d = c;
            pd = pc;
            c = b - shrink * (b - a);
            pc = pixelAt(c);
        } else {
            a = c;
            c = d;
            pc = pd;
            d = a + shrink * (b - a);
            pd = pixelAt(d);
        }
    }
    if (!found || !(cost(sample) - bestCost > visibleGain)) {
        return false;
    }
    // In the segment that ends at the turn's sample, or in the one after.
    const bool first = (peak.parameter - bracket.at) * (bracket.before - bracket.at) > 0;
    peak.sample = first ? turn.sample : turn.sample + 1;
    peak.along = std::fabs(peak.parameter - (first ? bracket.before : bracket.at));
    return true;
}

long long TurnShare(std::size_t turns, long long budget)
{
    return std::min<long long>(static_cast<long long>(turns) * turnPeakEvaluations, budget / 4);
}

void FindTurnPeaks(CurveTrace &trace, const PixelEvaluation &pixelAt,
                   const std::function<bool()> &mayGoOn)
{
    CurveTrace::Scratch &scratch = trace.scratch;
    const std::vector<CurveSample> &samples = trace.samples;
    const std::vector<QPointF> &pixels = scratch.pixels;
    scratch.peaks.clear();
    if (scratch.turns.empty() || !mayGoOn()) {
        return;
    }
    const auto first = static_cast<std::size_t>(scratch.turns.front().sample);
    const QPointF again = pixelAt(samples[first].parameter);
    if (again.x() != pixels[first].x() || again.y() != pixels[first].y()) {
        return;
    }
    const auto broken = [&scratch](std::size_t segment) {
        const int found = scratch.refinementOf[segment];
        return found >= 0 && scratch.refinements[static_cast<std::size_t>(found)].finding !=
                                 CurveRefinement::Finding::Continuous;
    };
    for (const TurnSample &turn : scratch.turns) {
        if (!mayGoOn()) {
            break;
        }
        const auto i = static_cast<std::size_t>(turn.sample);
        const TurnBracket bracket{samples[i - 1].parameter,
                                  samples[i].parameter,
                                  samples[i + 1].parameter,
                                  pixels[i - 1],
                                  pixels[i],
                                  pixels[i + 1]};
        CurveTurnPeak peak;
        if (!broken(i) && !broken(i + 1) && FindTurnPeak(pixelAt, turn, bracket, peak)) {
            scratch.peaks.push_back(peak);
        }
    }
    std::sort(scratch.peaks.begin(), scratch.peaks.end(),
              [](const CurveTurnPeak &a, const CurveTurnPeak &b) {
                  return a.sample < b.sample || (a.sample == b.sample && a.along < b.along);
              });
}
