#ifndef CURVETRACER_H
#define CURVETRACER_H

#include "formula/formulabinding.h"
#include "formula/formulaparser.h"
#include "formula/valuetable.h"
#include "formula/variableletters.h"
#include "geometry/viewtransform.h"
#include "plot/columnaggregator.h"
#include "plot/curvelinebuilder.h"
#include "plot/curvetrace.h"
#include "plot/derivativepoint.h"
#include "plot/plotmodes.h"

#include <QPointF>

#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

// The independent variable's sampled range: a range of x or y is cut to
// what the transform shows; r, a and t run over the whole range. The ends
// keep their order as given, so a range beyond the view gives start > end.
struct SampleRange
{
    double start = 0;
    double end = 0;
};
SampleRange SampleRangeFor(UsedMask independent, double lowest, double highest,
                           const ViewTransform &transform);

// One evaluation of the formula for sample value s by the tables' names, and
// the point of the mode; a mode without a point leaves x and y as they are.
void EvaluatePointByName(FormulaParser &parser, ValueTable &inputs, ValueTable &results,
                         UsedMask used, AssignedMask assigned, double s, double &x, double &y);

// Traces the curve of a checked formula, without a widget: it samples the
// independent variable, evaluates the formula at each sample, refines the
// segments that need it and fills a CurveTrace. The formula's compiled
// programs are bound to the two tables from the first evaluation at a
// parameter until the tracer is gone; meanwhile the caller adds or removes
// no key of either table.
class CurveTracer
{
public:
    CurveTracer(FormulaParser &parser, ValueTable &inputs, ValueTable &results, UsedMask used,
                AssignedMask assigned, const ViewTransform &transform,
                CurveLines lines = CurveLines::PixelColumns);
    ~CurveTracer();
    CurveTracer(const CurveTracer &) = delete;
    CurveTracer &operator=(const CurveTracer &) = delete;

    // The world point at parameter s, for refinement and bisection; not
    // finite where the curve has none. The tables keep what it computed.
    QPointF WorldAt(double s);
    QPointF PixelAt(double s) { return transform.ToPixel(WorldAt(s)); }
    // The slope of a graph at parameter s (dy/dx, or dx/dy for a graph of
    // y), by the derivative of the compiled formula; NaN where it has none,
    // for other curves and where only the interpreter evaluates. The
    // tables keep what it computed, as after WorldAt.
    double SlopeAt(double s);
    const ViewTransform &Transform() const { return transform; }
    long long Evaluations() const { return evaluations; }
    // A trace polls the flag before every evaluation and stops once it is
    // set: what it leaves is unfinished and not to be shown. Null for never.
    void StopWhen(const std::atomic<bool> *flag) { stopFlag = flag; }
    bool Stopped() const { return stopFlag && stopFlag->load(std::memory_order_relaxed); }

    // resolution + 1 equally spaced samples from start to end. Afterwards
    // the tables hold what the last regular sample gave. Beyond the samples
    // a trace evaluates at most RefinementBudget(resolution) more times.
    void Trace(double start, double end, int resolution, CurveTrace &trace);
    // The same over a range the view may not show, for a fit: the segments
    // are judged through a transform that maps the finite samples onto the
    // plot area, so that the trace does not depend on what is shown.
    void TraceWhole(double start, double end, int resolution, CurveTrace &trace);
    static long long RefinementBudget(int resolution);

    // Traces from now on the n-th derivative of the curve (1 to
    // CompiledFormula::maxDerivativeOrder) in place of the curve, 0 the
    // curve itself: WorldAt gives the derivative's point, and a trace
    // breaks wherever the curve or a lower derivative breaks as well, as
    // samples of a derivative cannot see the jumps of floor. Without the
    // compiled programs there is no derivative: no point is finite.
    void SetDerivativeOrder(int order);

private:
    struct SegmentShape;
    using EdgeChain = std::array<QPointF, 5>;

    void Bind();
    void PrepareSlope();
    void PrepareDerivatives();
    QPointF DerivativeWorldAt(double s);
    void TraceLowerOrders(double start, double end, int resolution, bool whole);
    void AddForcedBreaks();
    bool IsForcedBreak(std::size_t segment) const;
    void Sample(double start, double end, int resolution, bool mapPixels);
    void PrepareBlocks();
    void SampleInBlocks(double start, double step, int resolution, bool mapPixels);
    void RefineAndDraw(long long evaluationsBefore);
    void MapSamples();
    void Refine(long long spendable);
    void RefineTurns(long long refiningSince);
    void RefineSegment(CurveRefinement &refinement);
    void Draw();
    bool IsNearPlotArea(const QPointF &pixel) const;
    bool IsStepOfTheDoubles(std::size_t i) const;
    bool SegmentReachesArea(const QPointF &a, const QPointF &b) const;
    SegmentShape ShapeBetween(double sa, QPointF a, double sb, QPointF b);
    int ChainToEdge(double sFinite, double sGap, EdgeChain &chain, double &sEdge);
    void AddBreak(CurveBreakKind kind, int sample, double sa, const QPointF &a, double sb,
                  const QPointF &b);

    FormulaParser &parser;
    ValueTable &inputs;
    ValueTable &results;
    const UsedMask used;
    const AssignedMask assigned;
    const PlotMode mode;
    // A graph's pixel columns run along x, those of x = f(y) along y; other
    // curves have none.
    const std::optional<ColumnAggregator::Along> along;
    // The view's map, or, for a fit, one that shows the whole curve.
    ViewTransform transform;
    // The tie of the compiled programs to the tables, from the first
    // evaluation at a parameter on.
    std::optional<FormulaBinding> binding;
    // The table entries of the independent variable and the assigned
    // letters, found once rather than by name at every sample.
    double *independent = nullptr;
    const double *x = nullptr;
    const double *y = nullptr;
    const double *r = nullptr;
    const double *a = nullptr;
    // The statement whose derivative is the slope, in the order of the
    // statement names; -1 where there is none.
    int slopeStatement = -1;
    bool slopePrepared = false;
    // The rows of a block that hold the assigned letters; none where the
    // samples go one by one.
    struct BlockRows
    {
        const double *x = nullptr;
        const double *y = nullptr;
        const double *r = nullptr;
        const double *a = nullptr;
    };
    std::optional<BlockRows> blockRows;
    bool blocksPrepared = false;
    // Whether the samples were mapped to pixels as they were taken.
    bool pixelsMapped = false;
    long long evaluations = 0;
    const std::atomic<bool> *stopFlag = nullptr;
    CurveTrace *trace = nullptr;
    // Where most refinements settle at no scale: the curve is noise at the
    // scale of its samples, and its points are not joined.
    bool noiseFound = false;

    // The order of the derivative traced, 0 for the curve; the order a
    // trace is at while it traces the lower orders first.
    int derivativeOrder = 0;
    int tracedOrder = 0;
    bool tracingLowerOrders = false;
    bool derivativesPrepared = false;
    // The statements of the assigned letters, in the order of the names.
    std::array<int, 4> letterStatements{-1, -1, -1, -1};
    LetterDerivatives letterDerivatives;
    // The trace of every lower order, whose breaks the next one keeps.
    std::vector<std::unique_ptr<CurveTrace>> lowerOrders;
    const std::vector<CurveBreak> *forcedBreaks = nullptr;

    // What the runs of the curve are drawn with.
    CurveLineBuilder builder;
};

#endif // CURVETRACER_H
