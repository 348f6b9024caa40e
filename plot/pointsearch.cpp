/*
 * Finds the special points of the first traced curve and its meetings with the later ones, from
 * the traces' samples and fresh evaluations of the formulas. SearchPoints first folds the view and
 * traces into a key and takes over the previous result when the keys agree. Otherwise it wraps
 * requests in evaluators, each with its own parser, tables, stop check and optional budget, and
 * hands their functions to the point and intersection finders. Those functions refer back to their
 * evaluator, which must outlive the call using them.
 */
#include "plot/pointsearch.h"

#include "formula/formulaparser.h"
#include "plot/curveintersections.h"
#include "plot/curvetracer.h"
#include "plot/tracejob.h"

#include <QSizeF>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace {

// Evaluations of each curve that the meetings with one other curve may
// take: a few dozen per meeting of a view that still shows them apart.
constexpr long long meetingBudget = 16384;

// FNV-1a over the bytes of what the points are found from.
class KeyFold
{
public:
    // Folds raw bytes, so the order of calls matters, and 0.0 and -0.0 give different keys. Pass
    // single fields, not whole structs, whose padding bytes have no fixed value.
    template <typename T> void Add(const T &value)
    {
        unsigned char bytes[sizeof value];
        std::memcpy(bytes, &value, sizeof value);
        for (const unsigned char byte : bytes) {
            key = (key ^ byte) * 1099511628211ull;
        }
    }
    std::uint64_t Key() const { return key; }

private:
    std::uint64_t key = 14695981039346656037ull;
};

std::uint64_t KeyOf(const PointSearchRequest &search, const std::vector<CurveRequest> &curves,
                    const std::vector<const CurveTrace *> &traces, const ViewTransform &transform)
{
    KeyFold fold;
    fold.Add(transform.horizontal.scale);
    fold.Add(transform.horizontal.offset);
    fold.Add(transform.vertical.scale);
    fold.Add(transform.vertical.offset);
    fold.Add(transform.left);
    fold.Add(transform.top);
    fold.Add(transform.right);
    fold.Add(transform.bottom);
    fold.Add(search.extremaOf);
    fold.Add(search.parametric);
    // Bounded by the traces, as the caller has checked that there are at least as many curves. The
    // tag ends up in the meetings; used and assigned choose how these are found.
    for (std::size_t i = 0; i < traces.size(); ++i) {
        fold.Add(curves[i].tag);
        fold.Add(curves[i].used);
        fold.Add(curves[i].assigned);
        for (const CurveSample &sample : traces[i]->samples) {
            fold.Add(sample.parameter);
            fold.Add(sample.x);
            fold.Add(sample.y);
            fold.Add(sample.aggregated);
        }
        for (const CurveBreak &b : traces[i]->breaks) {
            fold.Add(b.kind);
            fold.Add(b.sample);
            fold.Add(b.before);
            fold.Add(b.after);
        }
    }
    return fold.Key();
}

// One request's formula on a parser and tables of its own, evaluated at
// any parameter; not finite once the job is stopped.
class Evaluator
{
public:
    Evaluator(const CurveRequest &request, const ViewTransform &transform,
              const std::atomic<bool> &stop, long long budget = -1)
        : inputs(request.inputs), results(request.results), stop(stop), budget(budget)
    {
        if (parser.Parse(request.formula, inputs, results) == FormulaParser::noError) {
            tracer.emplace(parser, inputs, results, request.used, request.assigned, transform);
            tracer->SetDerivativeOrder(request.order);
        }
    }
    // The functions handed out hold this object's address, so in a copy they would still evaluate
    // through the old one.
    Evaluator(const Evaluator &) = delete;
    Evaluator &operator=(const Evaluator &) = delete;

    CurveEvaluation World()
    {
        return [this](double s) {
            constexpr double none = std::numeric_limits<double>::quiet_NaN();
            return tracer && !Stopped() && Spend() ? tracer->WorldAt(s) : QPointF(none, none);
        };
    }
    // Whether a budget was given and is spent.
    bool Exhausted() const { return budget == 0; }
    CurveSlope Slope()
    {
        return [this](double s) {
            return tracer && !Stopped() ? tracer->SlopeAt(s)
                                        : std::numeric_limits<double>::quiet_NaN();
        };
    }

private:
    bool Stopped() const { return stop.load(std::memory_order_relaxed); }
    // Counts one evaluation against the budget. With 2 left, two calls succeed and a third is
    // refused; Exhausted is already true after the second, so using exactly the whole budget
    // counts as running out. The -1 of an unbounded evaluator is left unchanged.
    bool Spend()
    {
        if (budget < 0) {
            return true;
        }
        if (budget == 0) {
            return false;
        }
        --budget;
        return true;
    }

    FormulaParser parser;
    ValueTable inputs;
    ValueTable results;
    const std::atomic<bool> &stop;
    // Evaluations left; -1 for no bound.
    long long budget;
    // Declared last, so that it is destroyed before the parser and tables it was built on.
    std::optional<CurveTracer> tracer;
};

// Both masks must match exactly: a curve that uses x alone and assigns y alone is a graph of x,
// while one that uses both letters is a graph of neither.
bool IsGraphOf(const CurveRequest &request, UsedMask variable)
{
    const AssignedMask other = variable == LetterX ? LetterY : LetterX;
    return request.used == variable && request.assigned == other;
}

// The samples of the first trace inside the other's sampled range: outside
// it the other curve is not drawn, so it meets nothing there.
std::vector<CurveSample> SamplesWithin(const std::vector<CurveSample> &samples,
                                       const CurveRequest &other)
{
    // A request may run backwards: start 5 and end -2 give the range -2 to 5, both ends included.
    const auto [low, high] = std::minmax(other.start, other.end);
    std::vector<CurveSample> within;
    for (const CurveSample &sample : samples) {
        if (low <= sample.parameter && sample.parameter <= high) {
            within.push_back(sample);
        }
    }
    return within;
}

// Has to test the same condition as the first branch of MeetingsOf, since it sets toLastBit for
// what that branch finds.
bool BothGraphsOfOneVariable(const CurveRequest &a, const CurveRequest &b)
{
    return (IsGraphOf(a, LetterX) && IsGraphOf(b, LetterX)) ||
           (IsGraphOf(a, LetterY) && IsGraphOf(b, LetterY));
}

std::vector<QPointF> MeetingsOf(const CurveRequest &first, const CurveTrace &firstTrace,
                                Evaluator &firstCurve, const CurveRequest &other,
                                const CurveTrace &otherTrace, Evaluator &otherCurve,
                                const ViewTransform &transform)
{
    for (const UsedMask variable : {LetterX, LetterY}) {
        if (IsGraphOf(first, variable) && IsGraphOf(other, variable)) {
            return CurveIntersections::OfGraphs(firstCurve.World(), otherCurve.World(),
                                                SamplesWithin(firstTrace.samples, other),
                                                variable == LetterY);
        }
    }
    // Other pairs, such as a graph of x and a graph of y, share no parameter to compare at and go
    // to the general search, which is given the view's longer side.
    const WorldWindow window = transform.VisibleWindow();
    const double viewSize =
        std::max(std::fabs(window.right - window.left), std::fabs(window.top - window.bottom));
    return CurveIntersections::OfCurves(firstCurve.World(), firstTrace, otherCurve.World(),
                                        otherTrace, viewSize);
}

} // namespace

void SearchPoints(const PointSearchRequest &search, const std::vector<CurveRequest> &curves,
                  const std::vector<const CurveTrace *> &traces, const ViewTransform &transform,
                  const std::atomic<bool> &stop, const FoundPoints *previous, FoundPoints &found)
{
    found = FoundPoints();
    if (!search.wanted || traces.empty() || curves.size() < traces.size()) {
        return;
    }
    found.transform = transform;
    found.key = KeyOf(search, curves, traces, transform);
    // Set before the search runs: it says that the key and view are filled in, not that the lists
    // are complete.
    found.valid = true;
    // previous has to be another object than found, which was cleared above.
    if (previous && previous->valid && previous->key == found.key) {
        found.points = previous->points;
        found.meetings = previous->meetings;
        return;
    }
    Evaluator first(curves.front(), transform, stop);
    SpecialPointSearch special;
    special.window = transform.VisibleWindow();
    special.extremaOf = search.extremaOf;
    special.parametric = search.parametric;
    // World units per pixel: a scale of 50 gives 0.02.
    special.pixel = QSizeF(1 / transform.horizontal.scale, 1 / transform.vertical.scale);
    special.slope = first.Slope();
    found.points =
        FindSpecialPoints(traces.front()->samples, traces.front()->breaks, first.World(), special);
    for (std::size_t i = 1; i < traces.size() && !stop.load(std::memory_order_relaxed); ++i) {
        // New evaluators for each pair, so that one costly pair does not use up the budget of the
        // next.
        Evaluator firstAgain(curves.front(), transform, stop, meetingBudget);
        Evaluator other(curves[i], transform, stop, meetingBudget);
        const std::vector<QPointF> meetings = MeetingsOf(
            curves.front(), *traces.front(), firstAgain, curves[i], *traces[i], other, transform);
        // Meetings beyond the budget are those of noise: none is shown.
        if (firstAgain.Exhausted() || other.Exhausted()) {
            continue;
        }
        for (const QPointF &world : meetings) {
            if (special.window.Contains(world)) {
                found.meetings.push_back({world, curves[i].tag, QString(),
                                          BothGraphsOfOneVariable(curves.front(), curves[i])});
            }
        }
    }
}
