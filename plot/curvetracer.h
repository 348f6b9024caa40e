#ifndef CURVETRACER_H
#define CURVETRACER_H

#include "formula/formulabinding.h"
#include "formula/formulaparser.h"
#include "formula/valuetable.h"
#include "formula/variableletters.h"
#include "geometry/viewtransform.h"
#include "plot/columnaggregator.h"
#include "plot/curveclipping.h"
#include "plot/plotmodes.h"

#include <QLineF>
#include <QPointF>

#include <array>
#include <limits>
#include <optional>
#include <vector>

// One regular sample of a trace: the independent variable's value and the
// world point it gives (not finite where the curve has no point).
struct CurveSample
{
    double parameter = 0;
    double x = 0;
    double y = 0;
    // Drawn only as part of what its pixel column shows, where a graph's
    // samples are denser than its pixels: no line starts or ends at it.
    bool aggregated = false;
};

enum class CurveBreakKind
{
    // The curve runs off toward infinity (1/x at 0, tan at a quarter turn).
    Pole,
    // It leaps between two finite values (floor at an integer).
    Jump,
    // It ends where its function has no value (sqrt below 0, a circle's rim).
    DomainEdge,
};

// Where the curve is not joined between two neighbouring samples. Found only
// where the segment between them comes near the plot area; far away the
// tracer does not look.
struct CurveBreak
{
    CurveBreakKind kind = CurveBreakKind::Jump;
    // The break lies between samples sample - 1 and sample.
    int sample = 0;
    // The innermost parameters found on either side, in the order of the
    // samples, and their pixels. At a domain edge the one side is the last
    // point with a value and the other the first without one.
    double before = 0;
    double after = 0;
    QPointF beforePixel;
    QPointF afterPixel;
};

// A run of lines in CurveTrace::lines, each starting where the last ended.
struct CurvePolyline
{
    int first = 0;
    int count = 0;
};

// The world box of every finite point of a trace; NaN while it has none.
struct CurveBox
{
    double minX = std::numeric_limits<double>::quiet_NaN();
    double maxX = std::numeric_limits<double>::quiet_NaN();
    double minY = std::numeric_limits<double>::quiet_NaN();
    double maxY = std::numeric_limits<double>::quiet_NaN();

    bool IsFinite() const { return IsFinitePair(minX, minY) && IsFinitePair(maxX, maxY); }
};

// A segment between two samples that the tracer looked into, and what it
// found there.
struct CurveRefinement
{
    enum class Finding
    {
        Continuous,
        Break,
        Edge
    };
    // The segment ends at this sample.
    int sample = 0;
    // How much of the picture the segment can change, in pixels.
    double weight = 0;
    Finding finding = Finding::Continuous;
    CurveBreakKind kind = CurveBreakKind::Jump;
    // At a break, the innermost points on either side, in the order of the
    // samples; at an edge, before is the last point with a value.
    double before = 0;
    double after = 0;
    QPointF beforePixel;
    QPointF afterPixel;
    // At an edge: the points from the finite sample to the edge.
    std::array<QPointF, 5> chain{};
    int chainLength = 0;
};

// What one trace found. The caller keeps it between traces: every trace
// empties the buffers but keeps their memory, so that repeated paints of a
// curve allocate nothing.
struct CurveTrace
{
    double start = 0;
    double end = 0;
    int resolution = 0;
    // resolution + 1 samples from start to end, sample 0 included.
    std::vector<CurveSample> samples;
    // The lines to draw, in pixels, in drawing order, already cut to the
    // plot area's reach.
    std::vector<QLineF> lines;
    // Where a graph's pixel columns are noise, one stroke each over their
    // extent: a band whose every pixel is dark, drawn without antialiasing,
    // which would only cost the painter time at its two ends.
    std::vector<QLineF> bands;
    std::vector<CurvePolyline> polylines;
    std::vector<CurveBreak> breaks;
    CurveBox box;
    // Every evaluation of the formula the trace took, refinement included,
    // and how many beyond the samples it could take at most.
    long long evaluations = 0;
    long long budget = 0;

    // The tracer's working memory, kept here for the same reason.
    struct Scratch
    {
        std::vector<QPointF> pixels;
        // Per sample: whether its pixel column shows only noise.
        std::vector<char> noise;
        // Per sample: the refinement of the segment ending there, or -1.
        std::vector<int> refinementOf;
        std::vector<CurveRefinement> refinements;
    } scratch;

    void Clear();
};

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
                AssignedMask assigned, const ViewTransform &transform);
    ~CurveTracer();
    CurveTracer(const CurveTracer &) = delete;
    CurveTracer &operator=(const CurveTracer &) = delete;

    // The world point at parameter s, for refinement and bisection; not
    // finite where the curve has none. The tables keep what it computed.
    QPointF WorldAt(double s);
    QPointF PixelAt(double s) { return transform.ToPixel(WorldAt(s)); }
    const ViewTransform &Transform() const { return transform; }
    long long Evaluations() const { return evaluations; }

    // resolution + 1 equally spaced samples from start to end. Afterwards
    // the tables hold what the last regular sample gave. Beyond the samples
    // a trace evaluates at most RefinementBudget(resolution) more times.
    void Trace(double start, double end, int resolution, CurveTrace &trace);
    // The same over a range the view may not show, for a fit: the segments
    // are judged through a transform that maps the finite samples onto the
    // plot area, so that the trace does not depend on what is shown.
    void TraceWhole(double start, double end, int resolution, CurveTrace &trace);
    static long long RefinementBudget(int resolution);

private:
    struct SegmentShape;
    using EdgeChain = std::array<QPointF, 5>;

    void Bind();
    void Sample(double start, double end, int resolution);
    void RefineAndDraw(long long evaluationsBefore);
    void MapSamples();
    void MarkNoiseColumns();
    void Refine();
    void RefineSegment(CurveRefinement &refinement);
    void Draw();
    bool IsNearPlotArea(const QPointF &pixel) const;
    bool SegmentReachesArea(const QPointF &a, const QPointF &b) const;
    SegmentShape ShapeBetween(double sa, QPointF a, double sb, QPointF b);
    int ChainToEdge(double sFinite, double sGap, EdgeChain &chain, double &sEdge);
    void AddBreak(CurveBreakKind kind, int sample, double sa, const QPointF &a, double sb,
                  const QPointF &b);
    void StartRun(const QPointF &pixel, int sample);
    void ContinueRun(const QPointF &pixel, int sample);
    void EmitColumn(const ColumnAggregator::Points &points, int count);
    bool IsNoiseColumn(const ColumnAggregator::Points &points, int count) const;
    void AddBand(const QPointF &from, const QPointF &to);
    void EndRun();
    void Connect(const QPointF &pixel);
    void DrawDot(const QPointF &pixel);
    void AddLine(double px1, double py1, double px2, double py2);
    void AddCurveSegment(const QPointF &from, const QPointF &to);
    bool ExtendsStraightRun(const QPointF &to) const;
    void FlushStraightRun();

    FormulaParser &parser;
    ValueTable &inputs;
    ValueTable &results;
    const UsedMask used;
    const AssignedMask assigned;
    const PlotMode mode;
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
    long long evaluations = 0;
    CurveTrace *trace = nullptr;
    // Where most refinements settle at no scale: the curve is noise at the
    // scale of its samples, and its points are not joined.
    bool noiseFound = false;

    // A continuous run of the curve being drawn: where it was last drawn
    // to, and, for a graph, the pixel column it is folding.
    std::optional<ColumnAggregator> columns;
    bool runOpen = false;
    bool runStarted = false;
    bool runHasLine = false;
    QPointF runEnd;

    // Short segments in a row that lie on one line, to within a small
    // fraction of a pixel, are drawn as one: thousands of sub-pixel lines
    // would cost the painter several times the formula's evaluations.
    static constexpr int longestStraightRun = 16;
    std::array<QPointF, longestStraightRun> straightRun{};
    int straightRunLength = 0;
};

#endif // CURVETRACER_H
