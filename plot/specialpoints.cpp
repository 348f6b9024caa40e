#include "plot/specialpoints.h"

#include "geometry/bitidentical.h"
#include "plot/polebisection.h"
#include "plot/signbisection.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Halvings of a zero's bracket: from a sample step to the last bit of a
// double takes about fifty.
constexpr int maxBisections = 64;
// Golden-section steps: each shrinks the bracket by 0.618, so thirty-odd
// take a sample step to the square root of the double precision.
constexpr int maxGoldenSteps = 48;
// A refinement is not begun with less left than this.
constexpr int leastUsefulBudget = 8;
// Crossings or turns closer than this many samples apart are noise: the
// samples do not resolve the curve there.
constexpr int resolvedSpacing = 4;
// Nor are they a point apart when closer than this many pixels across the
// coordinate they belong to: a wave of a pixel's width is noise on screen.
constexpr double resolvedPixels = 3;

const double sqrtEpsilon = std::sqrt(std::numeric_limits<double>::epsilon());
// A distance from the origin computed from x and y carries their rounding:
// steps this small against it are no turn (a circle is flat).
constexpr double flatRadius = 1e-12;

int Sign(double v)
{
    return (v > 0) - (v < 0);
}

double Middle(double a, double b)
{
    return a * 0.5 + b * 0.5;
}

// The samples with what the search needs to know of each.
class SampleRuns
{
public:
    SampleRuns(const std::vector<CurveSample> &samples, const std::vector<CurveBreak> &breaks)
        : samples(samples), count(static_cast<int>(samples.size())),
          joined(static_cast<std::size_t>(count) + 1, 0)
    {
        // joined[i + 1] tells whether sample i runs on to sample i + 1, so
        // that the entry before the first sample reads as not joined too.
        bool previousFinite = false;
        for (int i = 0; i < count; ++i) {
            const bool finite = IsFinitePoint(World(i));
            if (finite) {
                lastFinite = i;
                firstFinite = firstFinite < 0 ? i : firstFinite;
            }
            joined[i] = previousFinite && finite;
            previousFinite = finite;
        }
        for (const CurveBreak &gap : breaks) {
            if (gap.sample >= 1 && gap.sample < count) {
                joined[gap.sample] = 0;
            }
        }
    }

    int Count() const { return count; }
    // Whether the curve runs from sample i to sample i + 1, for i from -1 to
    // Count() - 1.
    bool Joined(int i) const { return i + 1 < count && joined[i + 1] != 0; }
    QPointF World(int i) const { return {samples[i].x, samples[i].y}; }
    CurvePoint Point(int i) const { return {samples[i].parameter, World(i)}; }
    double Value(int i, CurveAxis axis) const { return CoordinateOf(World(i), axis); }
    // -1 when no sample has a point.
    int FirstFinite() const { return firstFinite; }
    int LastFinite() const { return lastFinite; }

private:
    const std::vector<CurveSample> &samples;
    const int count;
    std::vector<unsigned char> joined;
    int firstFinite = -1;
    int lastFinite = -1;
};

// A formula with random() gives another curve at every evaluation: nothing
// found on it would be there again. Looked at in three places: the ends
// and the first point from the middle on.
bool IsReproducible(const SampleRuns &runs, const CurveEvaluation &curve, int &budget)
{
    if (runs.FirstFinite() < 0) {
        return true;
    }
    int middle = (runs.FirstFinite() + runs.LastFinite()) / 2;
    while (!IsFinitePoint(runs.World(middle))) {
        ++middle;
    }
    for (const int i : {runs.FirstFinite(), middle, runs.LastFinite()}) {
        const QPointF again = curve(runs.Point(i).parameter);
        --budget;
        if (!BitIdentical(again.x(), runs.World(i).x()) ||
            !BitIdentical(again.y(), runs.World(i).y())) {
            return false;
        }
    }
    return true;
}

// Whether two candidates of one coordinate lie too close to be told apart:
// in samples, or in pixels along the other coordinate (zeros and turns of y
// side by side in x, those of x one above the other). On a curve whose
// parameter is neither coordinate, two turns may stand one above the other
// and still far apart: there only the distance in pixels counts.
bool Crowded(const SampleRuns &runs, int a, int b, CurveAxis axis, const SpecialPointSearch &search)
{
    if (std::abs(a - b) < resolvedSpacing) {
        return true;
    }
    const QSizeF &pixel = search.pixel;
    if (search.parametric || axis == CurveAxis::Radius) {
        if (!(pixel.width() > 0) || !(pixel.height() > 0)) {
            return false;
        }
        const QPointF d = runs.World(a) - runs.World(b);
        return std::hypot(d.x() / pixel.width(), d.y() / pixel.height()) < resolvedPixels;
    }
    const CurveAxis across = axis == CurveAxis::Y ? CurveAxis::X : CurveAxis::Y;
    const double pixelSize = across == CurveAxis::X ? pixel.width() : pixel.height();
    return pixelSize > 0 &&
           std::fabs(runs.Value(a, across) - runs.Value(b, across)) < resolvedPixels * pixelSize;
}

// Candidates crowded with a neighbour are dropped together.
template <typename Candidate>
std::vector<Candidate> KeepResolved(const std::vector<Candidate> &candidates,
                                    const SampleRuns &runs, CurveAxis axis,
                                    const SpecialPointSearch &search)
{
    std::vector<Candidate> kept;
    for (std::size_t k = 0; k < candidates.size(); ++k) {
        const int at = candidates[k].index;
        const bool crowdedBefore =
            k > 0 && Crowded(runs, candidates[k - 1].index, at, axis, search);
        const bool crowdedAfter =
            k + 1 < candidates.size() && Crowded(runs, at, candidates[k + 1].index, axis, search);
        if (!crowdedBefore && !crowdedAfter) {
            kept.push_back(candidates[k]);
        }
    }
    return kept;
}

bool BracketMeetsWindow(const SampleRuns &runs, int first, int last, const WorldWindow &window)
{
    double left = runs.World(first).x();
    double right = left;
    double lowest = runs.World(first).y();
    double highest = lowest;
    for (int i = first + 1; i <= last; ++i) {
        left = std::min(left, runs.World(i).x());
        right = std::max(right, runs.World(i).x());
        lowest = std::min(lowest, runs.World(i).y());
        highest = std::max(highest, runs.World(i).y());
    }
    return left <= window.right && right >= window.left && lowest <= window.top &&
           highest >= window.bottom;
}

bool InWindow(const QPointF &world, const WorldWindow &window)
{
    return window.Contains(world);
}

// A sign change between samples index and index + 1, or a sample that is
// zero itself (exact).
struct CrossingCandidate
{
    int index;
    bool exact;
};

// A turn of one coordinate: the sample (or the middle of a flat run) that
// is extreme, and the samples that bracket it.
struct TurnCandidate
{
    int index;
    int first;
    int last;
    bool maximum;
    // A closed curve's turn where its last sample meets its first: first is
    // the last but one sample, last the second.
    bool seam = false;
};

// The candidates of a whole trace, gathered in one pass over its samples.
struct Candidates
{
    std::vector<CrossingCandidate> ofY;
    std::vector<CrossingCandidate> ofX;
    std::vector<TurnCandidate> turns;
};

// Sample i against its neighbours on one axis: a zero sample (a run of
// them lies on the axis rather than crossing it), or a sign change to the
// next sample.
void CheckCrossing(const SampleRuns &runs, int i, bool joinedBefore, bool joinedAfter,
                   CurveAxis axis, std::vector<CrossingCandidate> &candidates)
{
    const double v = runs.Value(i, axis);
    const double next = joinedAfter ? runs.Value(i + 1, axis) : 0;
    if (v == 0) {
        const bool zeroBefore = joinedBefore && runs.Value(i - 1, axis) == 0;
        if (!zeroBefore && !(joinedAfter && next == 0)) {
            candidates.push_back({i, true});
        }
    } else if (joinedAfter && ((v < 0 && next > 0) || (v > 0 && next < 0))) {
        candidates.push_back({i, false});
    }
}

// Which way one coordinate goes from sample i to the next.
int StepSign(const SampleRuns &runs, int i, CurveAxis axis)
{
    const double from = runs.Value(i, axis);
    const double to = runs.Value(i + 1, axis);
    if (axis == CurveAxis::Radius && std::fabs(to - from) <= flatRadius * std::max(from, to)) {
        return 0;
    }
    return Sign(to - from);
}

// Whether the curve ends where it began (a whole turn of a parametric or
// polar curve), closer than a small part of a pixel.
bool IsClosed(const SampleRuns &runs, const QSizeF &pixel)
{
    const int last = runs.Count() - 1;
    if (last < 3 || !runs.Joined(0) || !runs.Joined(last - 1)) {
        return false;
    }
    const QPointF begin = runs.World(0);
    const QPointF end = runs.World(last);
    const auto meets = [](double a, double b, double size) {
        const double tolerance = size > 0 ? 1e-3 * size : 1e-9 * (1 + std::fabs(a));
        return std::fabs(a - b) <= tolerance;
    };
    return meets(begin.x(), end.x(), pixel.width()) && meets(begin.y(), end.y(), pixel.height());
}

// On a closed curve the way into its last sample goes on out of its first:
// a turn there is one the samples' ends hide.
void AddSeamTurn(const SampleRuns &runs, CurveAxis axis, std::vector<TurnCandidate> &turns)
{
    const int last = runs.Count() - 1;
    const int into = StepSign(runs, last - 1, axis);
    const int out = StepSign(runs, 0, axis);
    if (into != 0 && out != 0 && into != out) {
        turns.insert(turns.begin(), {0, last - 1, 1, into > 0, true});
    }
}

Candidates ScanSamples(const SampleRuns &runs, CurveAxis extremaOf)
{
    Candidates found;
    int direction = 0;
    int flatFrom = -1;
    for (int i = 0; i < runs.Count(); ++i) {
        const bool joinedBefore = runs.Joined(i - 1);
        const bool joinedAfter = runs.Joined(i);
        if (!joinedBefore && !joinedAfter) {
            continue;
        }
        CheckCrossing(runs, i, joinedBefore, joinedAfter, CurveAxis::Y, found.ofY);
        CheckCrossing(runs, i, joinedBefore, joinedAfter, CurveAxis::X, found.ofX);
        if (!joinedAfter) {
            direction = 0;
            flatFrom = -1;
            continue;
        }
        const int step = StepSign(runs, i, extremaOf);
        if (step == 0) {
            flatFrom = flatFrom < 0 ? i : flatFrom;
            continue;
        }
        if (direction != 0 && step != direction) {
            const int from = flatFrom >= 0 ? flatFrom : i;
            found.turns.push_back({(from + i) / 2, from - 1, i + 1, direction > 0});
        }
        direction = step;
        flatFrom = -1;
    }
    return found;
}

void AddCrossings(const SampleRuns &runs, const std::vector<CrossingCandidate> &candidates,
                  const CurveEvaluation &curve, CurveAxis axis, const SpecialPointSearch &search,
                  int &budget, std::vector<SpecialPoint> &points)
{
    const SpecialPointKind kind =
        axis == CurveAxis::Y ? SpecialPointKind::XAxisCrossing : SpecialPointKind::YAxisCrossing;
    const WorldWindow &window = search.window;
    for (const CrossingCandidate &candidate : KeepResolved(candidates, runs, axis, search)) {
        if (candidate.exact) {
            const CurvePoint at = runs.Point(candidate.index);
            if (InWindow(at.world, window)) {
                points.push_back({kind, axis, at.parameter, at.world});
            }
            continue;
        }
        if (budget < leastUsefulBudget) {
            return;
        }
        if (!BracketMeetsWindow(runs, candidate.index, candidate.index + 1, window)) {
            continue;
        }
        CurvePoint found;
        if (BisectCrossing(curve, axis, runs.Point(candidate.index),
                           runs.Point(candidate.index + 1), budget, found) &&
            InWindow(found.world, window)) {
            points.push_back({kind, axis, found.parameter, found.world});
        }
    }
}

// A turn between parameters a and b: on the slope's zero where the slope
// is known and changes sign there, else by the values alone.
bool FindTurn(const CurveEvaluation &curve, const CurveSlope &slope, CurveAxis axis, bool maximum,
              double a, double b, int &budget, CurvePoint &found, bool &toLastBit)
{
    double zero = 0;
    if (slope && BisectSlopeZero(slope, a, b, budget, zero)) {
        found = {zero, curve(zero)};
        --budget;
        if (IsFinitePoint(found.world)) {
            toLastBit = true;
            return true;
        }
    }
    toLastBit = false;
    return GoldenSectionExtremum(curve, axis, maximum, a, b, budget, found);
}

// The turn at a closed curve's seam, on whichever side of it it lies: the
// parameter does not run on across the seam, so each side is searched alone.
bool FindSeamTurn(const SampleRuns &runs, const CurveEvaluation &curve, CurveAxis axis,
                  bool maximum, int &budget, CurvePoint &found)
{
    const int last = runs.Count() - 1;
    const double sign = maximum ? 1 : -1;
    bool any = false;
    for (const auto &[from, to] : {std::pair(0, 1), std::pair(last - 1, last)}) {
        CurvePoint side;
        if (GoldenSectionExtremum(curve, axis, maximum, runs.Point(from).parameter,
                                  runs.Point(to).parameter, budget, side) &&
            (!any ||
             sign * CoordinateOf(side.world, axis) > sign * CoordinateOf(found.world, axis))) {
            found = side;
            any = true;
        }
    }
    return any;
}

// Where a polar curve comes nearest the origin by reaching it (a rose
// between its petals, a cardioid's cusp), it passes through the origin
// rather than turns: within a pixel of it.
bool IsOnTheOrigin(const QPointF &world, const SpecialPointSearch &search)
{
    const QSizeF &pixel = search.pixel;
    if (pixel.width() > 0 && pixel.height() > 0) {
        return std::hypot(world.x() / pixel.width(), world.y() / pixel.height()) < 1;
    }
    return std::hypot(world.x(), world.y()) <= sqrtEpsilon;
}

void AddTurns(const SampleRuns &runs, const std::vector<TurnCandidate> &candidates,
              const CurveEvaluation &curve, CurveAxis axis, const SpecialPointSearch &search,
              int &budget, std::vector<SpecialPoint> &points)
{
    const WorldWindow &window = search.window;
    // The slope is that of the coordinate whose extrema are wanted.
    const CurveSlope none;
    const CurveSlope &slope = axis == search.extremaOf ? search.slope : none;
    for (const TurnCandidate &candidate : KeepResolved(candidates, runs, axis, search)) {
        if (budget < leastUsefulBudget) {
            return;
        }
        if (!BracketMeetsWindow(runs, candidate.first, candidate.last, window)) {
            continue;
        }
        CurvePoint found;
        bool toLastBit = false;
        const bool turned =
            candidate.seam
                ? FindSeamTurn(runs, curve, axis, candidate.maximum, budget, found)
                : FindTurn(curve, slope, axis, candidate.maximum,
                           runs.Point(candidate.first).parameter,
                           runs.Point(candidate.last).parameter, budget, found, toLastBit);
        if (!turned || (axis == CurveAxis::Radius && !candidate.maximum &&
                        IsOnTheOrigin(found.world, search))) {
            continue;
        }
        // A search that ends no further out than the bracket's ends found
        // the side of a slope, not a turn.
        const double sign = candidate.maximum ? 1 : -1;
        const double value = sign * CoordinateOf(found.world, axis);
        if (value < sign * runs.Value(candidate.first, axis) ||
            value < sign * runs.Value(candidate.last, axis) || !InWindow(found.world, window)) {
            continue;
        }
        const SpecialPointKind kind =
            candidate.maximum ? SpecialPointKind::Maximum : SpecialPointKind::Minimum;
        points.push_back({kind, axis, found.parameter, found.world, toLastBit});
    }
}

// Where the coordinate is infinite at a sample itself, the pole is there;
// else it lies between the samples of a break, if the values grow toward it.
bool FindPole(const SampleRuns &runs, const CurveEvaluation &curve, CurveAxis axis, int first,
              const WorldWindow &window, int &budget, CurvePoint &found, bool &toLastBit)
{
    toLastBit = true;
    for (const int i : {first, first + 1}) {
        if (i >= 0 && i < runs.Count() && std::isinf(runs.Value(i, axis))) {
            found = runs.Point(i);
            return true;
        }
    }
    if (first < 0 || first + 1 >= runs.Count()) {
        return false;
    }
    const CurvePoint a = runs.Point(first);
    const CurvePoint b = runs.Point(first + 1);
    const double va = CoordinateOf(a.world, axis);
    const double vb = CoordinateOf(b.world, axis);
    const double reach = ReachOf(window, axis);
    if (Sign(va) * Sign(vb) < 0) {
        return BisectPole(curve, axis, a, b, reach, budget, found);
    }
    // Values that grow toward it with one sign (1/x^2): the pole is their
    // peak, to the square root of the precision.
    const double startSize = std::max(std::fabs(va), std::fabs(vb));
    toLastBit = false;
    return GoldenSectionExtremum(curve, axis, va > 0, a.parameter, b.parameter, budget, found) &&
           std::fabs(CoordinateOf(found.world, axis)) > poleGrowth * std::max(startSize, reach);
}

bool HasPoleAt(const std::vector<SpecialPoint> &points, double parameter)
{
    return std::any_of(points.begin(), points.end(), [parameter](const SpecialPoint &point) {
        return point.kind == SpecialPointKind::Pole && point.parameter == parameter;
    });
}

// A pole is marked once, on the axis it stands on, kept inside the window;
// a jump halfway between its two sides. Both sides of a jump are evaluated
// where the trace found them.
void AddBreaks(const SampleRuns &runs, const std::vector<CurveBreak> &breaks,
               const CurveEvaluation &curve, CurveAxis across, const WorldWindow &window,
               int &budget, std::vector<SpecialPoint> &points)
{
    const CurveAxis other = across == CurveAxis::Y ? CurveAxis::X : CurveAxis::Y;
    for (int i = 0; i < runs.Count(); ++i) {
        // A sample on the pole itself leaves no break the trace can mark.
        const bool onPole = std::isinf(runs.Value(i, across)) &&
                            std::isfinite(runs.Value(i, other)) &&
                            ((i > 0 && IsFinitePoint(runs.World(i - 1))) ||
                             (i + 1 < runs.Count() && IsFinitePoint(runs.World(i + 1))));
        if (!onPole) {
            continue;
        }
        const QPointF world = runs.World(i);
        const QPointF at = across == CurveAxis::Y
                               ? QPointF(world.x(), std::clamp(0.0, window.bottom, window.top))
                               : QPointF(std::clamp(0.0, window.left, window.right), world.y());
        if (InWindow(at, window)) {
            points.push_back({SpecialPointKind::Pole, across, runs.Point(i).parameter, at, true});
        }
    }
    for (const CurveBreak &gap : breaks) {
        if (gap.kind == CurveBreakKind::DomainEdge) {
            continue;
        }
        if (budget < leastUsefulBudget) {
            return;
        }
        if (gap.kind == CurveBreakKind::Pole) {
            CurvePoint pole;
            bool toLastBit = false;
            if (!FindPole(runs, curve, across, gap.sample - 1, window, budget, pole, toLastBit) ||
                HasPoleAt(points, pole.parameter)) {
                continue;
            }
            const double along = CoordinateOf(pole.world, other);
            const QPointF at = across == CurveAxis::Y
                                   ? QPointF(along, std::clamp(0.0, window.bottom, window.top))
                                   : QPointF(std::clamp(0.0, window.left, window.right), along);
            if (std::isfinite(along) && InWindow(at, window)) {
                points.push_back({SpecialPointKind::Pole, across, pole.parameter, at, toLastBit});
            }
            continue;
        }
        budget -= 2;
        const QPointF before = curve(gap.before);
        const QPointF after = curve(gap.after);
        const QPointF at = (before + after) / 2;
        if (IsFinitePoint(at) && InWindow(at, window)) {
            points.push_back({SpecialPointKind::Jump, across, Middle(gap.before, gap.after), at});
        }
    }
}

// The last point with a value before the domain's edge between a parameter
// with a point and one without, to the last bit or within the halvings.
CurvePoint EdgeOfDomain(const CurveEvaluation &curve, CurvePoint inside, double outside,
                        int &budget)
{
    for (int k = 0; k < maxBisections && budget > 0; ++k) {
        const double sm = Middle(inside.parameter, outside);
        if (sm == inside.parameter || sm == outside) {
            break;
        }
        const CurvePoint m{sm, curve(sm)};
        --budget;
        if (IsFinitePoint(m.world)) {
            inside = m;
        } else {
            outside = sm;
        }
    }
    return inside;
}

// Whether two points lie within a pixel of each other in both coordinates.
bool WithinAPixel(const QPointF &a, const QPointF &b, const QSizeF &pixel)
{
    return std::fabs(a.x() - b.x()) <= pixel.width() && std::fabs(a.y() - b.y()) <= pixel.height();
}

bool HasPointNear(const std::vector<SpecialPoint> &points, SpecialPointKind kind,
                  const QPointF &world, const QSizeF &pixel)
{
    return std::any_of(points.begin(), points.end(), [&](const SpecialPoint &point) {
        return point.kind == kind && WithinAPixel(point.world, world, pixel);
    });
}

// Where a curve ends on an axis (a half circle at its rim, sqrt(x) at 0),
// it meets the axis there without crossing it: that end, found to the last
// bit, is a crossing when it lies within a pixel of the axis.
void AddEdgesOnAxes(const std::vector<CurveBreak> &breaks, const CurveEvaluation &curve,
                    const SpecialPointSearch &search, int &budget,
                    std::vector<SpecialPoint> &points)
{
    for (const CurveBreak &gap : breaks) {
        if (gap.kind != CurveBreakKind::DomainEdge) {
            continue;
        }
        if (budget < leastUsefulBudget) {
            return;
        }
        CurvePoint before{gap.before, curve(gap.before)};
        CurvePoint after{gap.after, curve(gap.after)};
        budget -= 2;
        if (IsFinitePoint(before.world) == IsFinitePoint(after.world)) {
            continue;
        }
        const CurvePoint &inside = IsFinitePoint(before.world) ? before : after;
        const double outside = IsFinitePoint(before.world) ? after.parameter : before.parameter;
        const CurvePoint edge = EdgeOfDomain(curve, inside, outside, budget);
        if (!InWindow(edge.world, search.window)) {
            continue;
        }
        // A curve that still swings at its edge (sin(1/x) at 0) ends nowhere:
        // a little way in, twice, it must lie where it ends.
        const auto settles = [&](double wayIn) {
            --budget;
            const double s = edge.parameter + (inside.parameter - edge.parameter) * wayIn;
            return WithinAPixel(edge.world, curve(s), search.pixel);
        };
        if (!settles(1e-6) || !settles(1e-9)) {
            continue;
        }
        const QSizeF &pixel = search.pixel;
        const struct
        {
            SpecialPointKind kind;
            double distance;
            double reach;
        } axes[] = {{SpecialPointKind::XAxisCrossing, edge.world.y(), pixel.height()},
                    {SpecialPointKind::YAxisCrossing, edge.world.x(), pixel.width()}};
        for (const auto &axis : axes) {
            if (std::fabs(axis.distance) <= axis.reach &&
                !HasPointNear(points, axis.kind, edge.world, pixel)) {
                points.push_back({axis.kind, CurveAxis::Y, edge.parameter, edge.world});
            }
        }
    }
}

} // namespace

bool GoldenSectionMinimum(const CurveEvaluation &curve, const PointCost &cost, double a, double b,
                          int &budget, CurvePoint &found)
{
    const double shrink = (std::sqrt(5.0) - 1) / 2;
    const auto probe = [&](double s, CurvePoint &point, double &value) {
        point = {s, curve(s)};
        --budget;
        value = cost(point.world);
        return IsFinitePoint(point.world) && !std::isnan(value);
    };
    const double tolerance = sqrtEpsilon * std::max(std::fabs(Middle(a, b)), std::fabs(b - a));
    CurvePoint c;
    CurvePoint d;
    double costC = 0;
    double costD = 0;
    if (budget < 2 || !probe(b - shrink * (b - a), c, costC) ||
        !probe(a + shrink * (b - a), d, costD)) {
        return false;
    }
    for (int k = 0; k < maxGoldenSteps && std::fabs(b - a) > tolerance; ++k) {
        if (budget <= 0) {
            return false;
        }
        if (costC < costD) {
            b = d.parameter;
            d = c;
            costD = costC;
            if (!probe(b - shrink * (b - a), c, costC)) {
                return false;
            }
        } else {
            a = c.parameter;
            c = d;
            costC = costD;
            if (!probe(a + shrink * (b - a), d, costD)) {
                return false;
            }
        }
    }
    found = costC < costD ? c : d;
    return true;
}

bool GoldenSectionExtremum(const CurveEvaluation &curve, CurveAxis axis, bool maximum, double a,
                           double b, int &budget, CurvePoint &found)
{
    const double sign = maximum ? -1 : 1;
    return GoldenSectionMinimum(
        curve, [axis, sign](const QPointF &world) { return sign * CoordinateOf(world, axis); }, a,
        b, budget, found);
}

std::vector<SpecialPoint> FindSpecialPoints(const std::vector<CurveSample> &samples,
                                            const std::vector<CurveBreak> &breaks,
                                            const CurveEvaluation &curve,
                                            const SpecialPointSearch &search)
{
    std::vector<SpecialPoint> points;
    if (samples.empty()) {
        return points;
    }
    const SampleRuns runs(samples, breaks);
    int budget = search.budget;
    if (!IsReproducible(runs, curve, budget)) {
        return points;
    }
    // The breaks first: they cost two evaluations each, the rest dozens.
    AddBreaks(runs, breaks, curve, search.extremaOf, search.window, budget, points);
    const Candidates candidates = ScanSamples(runs, search.extremaOf);
    AddCrossings(runs, candidates.ofY, curve, CurveAxis::Y, search, budget, points);
    AddCrossings(runs, candidates.ofX, curve, CurveAxis::X, search, budget, points);
    const bool closed = search.parametric && IsClosed(runs, search.pixel);
    const auto addTurnsOf = [&](CurveAxis axis, std::vector<TurnCandidate> turns) {
        if (closed) {
            AddSeamTurn(runs, axis, turns);
        }
        AddTurns(runs, turns, curve, axis, search, budget, points);
    };
    addTurnsOf(search.extremaOf, candidates.turns);
    if (search.parametric && search.extremaOf != CurveAxis::Radius) {
        // Such a curve turns in both coordinates; a polar one has its
        // extrema in the distance from the origin alone.
        const CurveAxis other = search.extremaOf == CurveAxis::Y ? CurveAxis::X : CurveAxis::Y;
        addTurnsOf(other, ScanSamples(runs, other).turns);
    }
    AddEdgesOnAxes(breaks, curve, search, budget, points);
    return points;
}
