#include "plot/curvetracer.h"

#include "plot/curveclipping.h"
#include "plot/noisecolumns.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// Extra evaluations one segment may cost at most, so that no formula can
// make a paint more than a fixed multiple of its samples.
constexpr int refinementBudget = 16;
// Halving a piece halves a smooth one, keeps the height of a jump and lets
// a pole grow; a half that is at most this share of its piece is smooth.
constexpr double smoothShrink = 0.75;
// A smooth piece's middle lies at most this share of its length off its chord.
constexpr double smoothBend = 0.25;

// The middle of a parameter interval, also for ends near the largest doubles.
double Middle(double a, double b)
{
    return a * 0.5 + b * 0.5;
}

// A trace evaluates at most this many times beyond its samples, or as many
// times more as it has samples, whichever is more: with few samples every
// segment can be looked into, with many the budget goes where the picture
// gains most.
constexpr long long leastBudget = 2048;
// After this many refinements of a curve without columns, most of them
// spending all a segment may, the curve is noise.
constexpr int noiseRefinements = 64;

// The length of the part of a segment that lies in the area.
double VisibleLength(const QPointF &a, const QPointF &b, const QRectF &area)
{
    double x1 = a.x(), y1 = a.y(), x2 = b.x(), y2 = b.y();
    if (!ClipToBox(x1, y1, x2, y2, area)) {
        return 0;
    }
    return std::max(std::fabs(x2 - x1), std::fabs(y2 - y1));
}

// Modes whose abscissa is the independent variable have a pixel column for
// every sample, those whose ordinate is, a pixel row.
std::optional<ColumnAggregator::Along> ColumnsOf(PlotMode mode)
{
    switch (mode) {
    case PlotMode::YofX:
    case PlotMode::RofX:
    case PlotMode::AofX:
        return ColumnAggregator::Along::X;
    case PlotMode::XofY:
    case PlotMode::RofY:
    case PlotMode::AofY:
        return ColumnAggregator::Along::Y;
    default:
        return std::nullopt;
    }
}

// Evaluations that find a domain edge and that fill the way to it, within
// the budget of a segment.
constexpr int edgeFill = 4;
constexpr int edgeSearch = refinementBudget - edgeFill;

} // namespace

// What lies between two neighbouring finite samples. For a break (a jump,
// a pole, a hole), the innermost points found on either side of it.
struct CurveTracer::SegmentShape
{
    bool continuous = true;
    CurveBreakKind kind = CurveBreakKind::Jump;
    double before = 0;
    double after = 0;
    QPointF beforeBreak;
    QPointF afterBreak;
};

CurveTracer::CurveTracer(FormulaParser &parser, ValueTable &inputs, ValueTable &results,
                         UsedMask used, AssignedMask assigned, const ViewTransform &transform,
                         CurveLines lines)
    : parser(parser), inputs(inputs), results(results), used(used), assigned(assigned),
      mode(ModeOf(used, assigned)), along(ColumnsOf(mode)), transform(transform),
      builder(along, lines)
{}

CurveTracer::~CurveTracer() = default;

// Done at the first evaluation by the bound entries, after which no key of
// either table may come or go.
void CurveTracer::Bind()
{
    if (mode != PlotMode::None) {
        independent = &inputs[VariableLetterName(used)];
        const auto bind = [&](int letter, const double *&slot) {
            if (assigned & letter) {
                slot = &results[VariableLetterName(letter)];
            }
        };
        bind(LetterX, x);
        bind(LetterY, y);
        bind(LetterR, r);
        bind(LetterA, a);
    }
    binding.emplace(parser, inputs, results);
}

QPointF CurveTracer::WorldAt(double s)
{
    if (!binding) {
        Bind();
    }
    if (tracedOrder > 0) {
        return DerivativeWorldAt(s);
    }
    double px = std::numeric_limits<double>::quiet_NaN();
    double py = px;
    if (independent && !Stopped()) {
        *independent = s;
        binding->Evaluate();
        ++evaluations;
        AssignedValues values;
        values.x = x ? *x : 0;
        values.y = y ? *y : 0;
        values.r = r ? *r : 0;
        values.a = a ? *a : 0;
        PointOfMode(mode, s, values, px, py);
    }
    return {px, py};
}

double CurveTracer::SlopeAt(double s)
{
    if (!binding) {
        Bind();
    }
    if (!slopePrepared) {
        PrepareSlope();
    }
    // A derivative's own slope is not the curve's.
    if (slopeStatement < 0 || derivativeOrder > 0) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    *independent = s;
    binding->EvaluateWithDerivative();
    ++evaluations;
    return binding->Derivative(static_cast<std::size_t>(slopeStatement));
}

void CurveTracer::PrepareSlope()
{
    slopePrepared = true;
    if (derivativeOrder > 0) {
        return;
    }
    const int letter = mode == PlotMode::YofX ? LetterY : (mode == PlotMode::XofY ? LetterX : 0);
    if (letter == 0 || !independent || !binding->PrepareDerivative(VariableLetterName(used))) {
        return;
    }
    slopeStatement = static_cast<int>(results.keys().indexOf(VariableLetterName(letter)));
}

long long CurveTracer::RefinementBudget(int resolution)
{
    return std::max<long long>(resolution, leastBudget);
}

void CurveTracer::Trace(double start, double end, int resolution, CurveTrace &into)
{
    const long long evaluationsBefore = evaluations;
    TraceLowerOrders(start, end, resolution, false);
    trace = &into;
    Sample(start, end, resolution, true);
    RefineAndDraw(evaluationsBefore);
}

void CurveTracer::TraceWhole(double start, double end, int resolution, CurveTrace &into)
{
    const long long evaluationsBefore = evaluations;
    TraceLowerOrders(start, end, resolution, true);
    trace = &into;
    // The map is known only once the box is.
    Sample(start, end, resolution, false);
    // The plot area stays; the map is the one that shows every finite sample.
    const CurveBox &box = into.box;
    if (box.IsFinite()) {
        const auto mapping = [](double low, double high, double pixels) {
            const double extent = high - low;
            AxisMapping map;
            map.scale = extent > 0 && std::isfinite(extent) ? pixels / extent : 1.0;
            if (!(map.scale > 0) || !std::isfinite(map.scale)) {
                map.scale = 1;
            }
            return map;
        };
        transform.horizontal = mapping(box.minX, box.maxX, transform.Width());
        transform.horizontal.offset = transform.left - box.minX * transform.horizontal.scale;
        transform.vertical = mapping(box.minY, box.maxY, transform.Height());
        transform.vertical.offset = transform.top + box.maxY * transform.vertical.scale;
    }
    RefineAndDraw(evaluationsBefore);
}

void CurveTracer::RefineAndDraw(long long evaluationsBefore)
{
    if (!pixelsMapped) {
        MapSamples();
    }
    if (trace->resolution >= 1 && !Stopped()) {
        CurveTrace::Scratch &scratch = trace->scratch;
        MarkNoiseColumns(scratch.pixels, along, scratch.noise);
        FindTurnSamples(scratch.pixels, scratch.noise, along, transform.PixelRect(), scratch.turns);
        const long long beforeRefining = evaluations;
        Refine(trace->budget - 1 - TurnShare(scratch.turns.size(), trace->budget));
        RefineTurns(beforeRefining);
        if (evaluations > beforeRefining) {
            // The tables keep what the last sample gave, not its refinement.
            WorldAt(trace->samples.back().parameter);
        }
        Draw();
    }
    trace->evaluations = evaluations - evaluationsBefore;
    trace = nullptr;
}

// The regular samples and their box; nothing is refined yet.
void CurveTracer::Sample(double start, double end, int resolution, bool mapPixels)
{
    CurveTrace &into = *trace;
    into.Clear();
    into.start = start;
    into.end = end;
    into.resolution = resolution;
    into.budget = RefinementBudget(resolution);
    noiseFound = false;

    // The first sample goes by name, before anything is bound. A mode
    // without a point leaves it not finite: no curve.
    double worldX = std::numeric_limits<double>::quiet_NaN();
    double worldY = worldX;
    EvaluatePointByName(parser, inputs, results, used, assigned, start, worldX, worldY);
    ++evaluations;
    if (tracedOrder > 0) {
        const QPointF first = WorldAt(start);
        worldX = first.x();
        worldY = first.y();
    }
    into.samples.reserve(static_cast<std::size_t>(std::max(resolution, 0)) + 1);
    into.samples.push_back({start, worldX, worldY});
    into.box.Extend(worldX, worldY);
    std::vector<QPointF> &pixels = into.scratch.pixels;
    pixels.clear();
    pixelsMapped = false;
    if (resolution < 1) {
        return;
    }
    const double step = (end - start) * (1.0 / resolution);
    if (!binding) {
        Bind();
    }
    if (!blocksPrepared) {
        PrepareBlocks();
    }
    // Blocks give the curve's values; a derivative goes sample by sample.
    if (blockRows && tracedOrder == 0) {
        // Each point is mapped as it comes where the map is known already.
        pixelsMapped = mapPixels;
        if (mapPixels) {
            pixels.reserve(into.samples.capacity());
            pixels.push_back(transform.ToPixel(worldX, worldY));
        }
        SampleInBlocks(start, step, resolution, mapPixels);
        return;
    }
    for (int i = 1; i <= resolution && !Stopped(); ++i) {
        const double s = start + i * step;
        const QPointF world = WorldAt(s);
        into.samples.push_back({s, world.x(), world.y()});
        into.box.Extend(world.x(), world.y());
    }
}

void CurveTracer::MapSamples()
{
    std::vector<QPointF> &pixels = trace->scratch.pixels;
    pixels.clear();
    for (const CurveSample &sample : trace->samples) {
        pixels.push_back(transform.ToPixel(sample.x, sample.y));
    }
}

// Looks into the segments that may hide a break or a domain edge, those
// that can change the most pixels first, while the budget lasts.
void CurveTracer::Refine(long long spendable)
{
    CurveTrace &into = *trace;
    CurveTrace::Scratch &scratch = into.scratch;
    const std::vector<QPointF> &pixels = scratch.pixels;
    scratch.refinementOf.assign(pixels.size(), -1);
    std::vector<CurveRefinement> &refinements = scratch.refinements;
    refinements.clear();
    // Above any segment's visible length: a domain edge decides where the
    // curve ends, which shows whatever the scale.
    const double edgeWeight = 4 * std::max(transform.Width(), transform.Height());
    // Each point's finiteness is found once, for both its segments.
    bool usable0 = false;
    bool usable1 = IsFinitePoint(pixels[0]);
    for (std::size_t i = 1; i < pixels.size(); ++i) {
        const QPointF &p0 = pixels[i - 1];
        const QPointF &p1 = pixels[i];
        usable0 = usable1;
        usable1 = IsFinitePoint(p1);
        // The cheapest tests first: most segments are short.
        if (usable0 && usable1) {
            if (ChebyshevDistance(p0, p1) <= curveJoinTolerance) {
                continue;
            }
        } else if (!usable0 && !usable1) {
            continue;
        }
        if (scratch.noise[i - 1] || scratch.noise[i]) {
            continue;
        }
        if (usable0 && usable1) {
            if (!SegmentReachesArea(p0, p1) || IsStepOfTheDoubles(i)) {
                continue;
            }
        } else if (!IsNearPlotArea(usable0 ? p0 : p1)) {
            continue;
        }
        if (IsForcedBreak(i)) {
            continue;
        }
        // Made only for the segments looked into: most are not.
        CurveRefinement &refinement = refinements.emplace_back();
        refinement.sample = static_cast<int>(i);
        if (usable0 && usable1) {
            refinement.weight = VisibleLength(p0, p1, transform.PixelRect());
        } else {
            refinement.weight = edgeWeight;
            refinement.finding = CurveRefinement::Finding::Edge;
        }
    }
    std::sort(refinements.begin(), refinements.end(),
              [](const CurveRefinement &a, const CurveRefinement &b) {
                  return a.weight > b.weight || (a.weight == b.weight && a.sample < b.sample);
              });
    const long long before = evaluations;
    int joins = 0;
    int unresolved = 0;
    std::size_t kept = 0;
    for (std::size_t k = 0; k < refinements.size() && !noiseFound && !Stopped(); ++k) {
        if (spendable - (evaluations - before) < refinementBudget) {
            break;
        }
        CurveRefinement &refinement = refinements[k];
        const bool join = refinement.finding != CurveRefinement::Finding::Edge;
        const long long evaluationsBefore = evaluations;
        RefineSegment(refinement);
        if (join) {
            ++joins;
            unresolved += evaluations - evaluationsBefore >= refinementBudget ? 1 : 0;
            // A graph's noise shows in its columns; another curve's in its
            // refinements: most do not settle, at any scale tried.
            noiseFound = !along && joins >= noiseRefinements && unresolved * 2 > joins;
        }
        refinements[kept++] = refinement;
    }
    refinements.resize(kept);
    AddForcedBreaks();
    for (std::size_t k = 0; k < refinements.size(); ++k) {
        scratch.refinementOf[static_cast<std::size_t>(refinements[k].sample)] = static_cast<int>(k);
    }
}

// Looks for the tops of the turns the samples may not show in full, the
// ones that can hide the most first, with what the budget has left; one
// evaluation is kept to set the tables back to the last sample.
void CurveTracer::RefineTurns(long long refiningSince)
{
    // The last evaluation a turn may begin at: one is kept to set the
    // tables back. Captures this small are held without an allocation.
    const long long lastStart = refiningSince + trace->budget - 1 - turnPeakEvaluations;
    const auto mayGoOn = [this, lastStart]() {
        return !noiseFound && !Stopped() && evaluations <= lastStart;
    };
    const auto pixelAt = [this](double s) { return PixelAt(s); };
    FindTurnPeaks(*trace, pixelAt, mayGoOn);
}

void CurveTracer::RefineSegment(CurveRefinement &refinement)
{
    const std::vector<CurveSample> &samples = trace->samples;
    const std::vector<QPointF> &pixels = trace->scratch.pixels;
    const auto index = static_cast<std::size_t>(refinement.sample);
    const double s0 = samples[index - 1].parameter;
    const double s1 = samples[index].parameter;
    const QPointF &p0 = pixels[index - 1];
    const QPointF &p1 = pixels[index];
    if (refinement.finding != CurveRefinement::Finding::Edge) {
        const SegmentShape shape = ShapeBetween(s0, p0, s1, p1);
        if (shape.continuous) {
            refinement.finding = CurveRefinement::Finding::Continuous;
            return;
        }
        refinement.finding = CurveRefinement::Finding::Break;
        refinement.kind = shape.kind;
        refinement.before = shape.before;
        refinement.after = shape.after;
        refinement.beforePixel = shape.beforeBreak;
        refinement.afterPixel = shape.afterBreak;
        return;
    }
    const bool finiteFirst = IsFinitePoint(p0);
    const double sFinite = finiteFirst ? s0 : s1;
    const double sGap = finiteFirst ? s1 : s0;
    const QPointF &finite = finiteFirst ? p0 : p1;
    double sEdge = sFinite;
    const int count = ChainToEdge(sFinite, sGap, refinement.chain, sEdge);
    const QPointF edge =
        count == 0 ? finite : refinement.chain[static_cast<std::size_t>(count - 1)];
    const bool towardPole = count > 0 && !IsNearPlotArea(edge);
    refinement.kind = towardPole ? CurveBreakKind::Pole : CurveBreakKind::DomainEdge;
    refinement.chainLength = towardPole ? 0 : count;
    constexpr double none = std::numeric_limits<double>::quiet_NaN();
    const QPointF gap(none, none);
    refinement.before = finiteFirst ? sEdge : sGap;
    refinement.after = finiteFirst ? sGap : sEdge;
    refinement.beforePixel = finiteFirst ? edge : gap;
    refinement.afterPixel = finiteFirst ? gap : edge;
}

// Walks the samples in order, records the breaks and hands the builder the
// runs between them, with what the refinements found in the segments they
// looked into. A segment left alone is joined, as a segment of the samples,
// unless the curve was found to be noise.
void CurveTracer::Draw()
{
    const std::vector<CurveSample> &samples = trace->samples;
    const CurveTrace::Scratch &scratch = trace->scratch;
    const std::vector<QPointF> &pixels = scratch.pixels;
    const std::vector<CurveTurnPeak> &peaks = scratch.peaks;
    std::size_t nextPeak = 0;
    builder.Begin(*trace, transform, noiseFound);
    if (IsFinitePoint(pixels[0])) {
        builder.StartRun(pixels[0], 0);
    }
    bool usable0 = false;
    bool usable1 = IsFinitePoint(pixels[0]);
    for (std::size_t i = 1; i < pixels.size(); ++i) {
        const int sample = static_cast<int>(i);
        while (nextPeak < peaks.size() && peaks[nextPeak].sample < sample) {
            ++nextPeak;
        }
        const bool peakHere = nextPeak < peaks.size() && peaks[nextPeak].sample == sample;
        const QPointF &p0 = pixels[i - 1];
        const QPointF &p1 = pixels[i];
        usable0 = usable1;
        usable1 = IsFinitePoint(p1);
        const int found = scratch.refinementOf[i];
        const CurveRefinement *refinement =
            found >= 0 ? &scratch.refinements[static_cast<std::size_t>(found)] : nullptr;
        if (usable0 && usable1) {
            if (refinement && refinement->finding == CurveRefinement::Finding::Break) {
                AddBreak(refinement->kind, sample, refinement->before, refinement->beforePixel,
                         refinement->after, refinement->afterPixel);
                // Each side runs up to a jump, but not after a pole toward infinity.
                if (IsNearPlotArea(refinement->beforePixel)) {
                    builder.ContinueRun(refinement->beforePixel, -1);
                }
                builder.EndRun();
                if (IsNearPlotArea(refinement->afterPixel)) {
                    builder.StartRun(refinement->afterPixel, -1);
                    builder.ContinueRun(p1, sample);
                } else {
                    builder.StartRun(p1, sample);
                }
            } else if (!refinement && !peakHere && !SegmentReachesArea(p0, p1) &&
                       !(scratch.noise[i - 1] && scratch.noise[i])) {
                // Off the area the run ends; not in noise, whose column
                // shows its extent wherever its points lie.
                builder.EndRun();
                builder.StartRun(p1, sample);
            } else if (!refinement && noiseFound &&
                       ChebyshevDistance(p0, p1) > curveJoinTolerance) {
                AddBreak(CurveBreakKind::Jump, sample, samples[i - 1].parameter, p0,
                         samples[i].parameter, p1);
                builder.EndRun();
                builder.StartRun(p1, sample);
            } else {
                // A turn's top between the samples is a point of the run.
                for (; nextPeak < peaks.size() && peaks[nextPeak].sample == sample; ++nextPeak) {
                    builder.ContinueRun(peaks[nextPeak].pixel, -1);
                }
                builder.ContinueRun(p1, sample);
            }
            continue;
        }
        if (!usable0 && !usable1) {
            continue;
        }
        const bool refined = refinement && refinement->finding == CurveRefinement::Finding::Edge;
        if (refined) {
            AddBreak(refinement->kind, sample, refinement->before, refinement->beforePixel,
                     refinement->after, refinement->afterPixel);
        } else if (IsNearPlotArea(usable0 ? p0 : p1)) {
            AddBreak(CurveBreakKind::DomainEdge, sample, samples[i - 1].parameter, p0,
                     samples[i].parameter, p1);
        }
        const int chainLength = refined ? refinement->chainLength : 0;
        if (usable0) {
            for (int k = 0; k < chainLength; ++k) {
                builder.ContinueRun(refinement->chain[static_cast<std::size_t>(k)], -1);
            }
            builder.EndRun();
        } else {
            for (int k = chainLength - 1; k >= 0; --k) {
                builder.ContinueRun(refinement->chain[static_cast<std::size_t>(k)], -1);
            }
            builder.ContinueRun(p1, sample);
        }
    }
    builder.Finish();
}

// Near the zoom limit neighbouring samples are neighbouring doubles, and
// nothing lies between them: a step no larger than those beside it is the
// curve moving on by one double, not a jump.
bool CurveTracer::IsStepOfTheDoubles(std::size_t i) const
{
    const std::vector<CurveSample> &samples = trace->samples;
    const std::vector<QPointF> &pixels = trace->scratch.pixels;
    const double s0 = samples[i - 1].parameter;
    const double s1 = samples[i].parameter;
    const double middle = Middle(s0, s1);
    if (middle != s0 && middle != s1) {
        return false;
    }
    constexpr double likeItsNeighbours = 4;
    double beside = 0;
    for (const std::size_t k : {i - 1, i + 1}) {
        if (k >= 1 && k < pixels.size() && IsFinitePoint(pixels[k - 1]) &&
            IsFinitePoint(pixels[k])) {
            beside = std::max(beside, ChebyshevDistance(pixels[k - 1], pixels[k]));
        }
    }
    return ChebyshevDistance(pixels[i - 1], pixels[i]) <= likeItsNeighbours * beside;
}

bool CurveTracer::IsNearPlotArea(const QPointF &pixel) const
{
    const double reach = std::max(transform.Width(), transform.Height());
    return transform.left - reach <= pixel.x() && pixel.x() <= transform.right + reach &&
           transform.top - reach <= pixel.y() && pixel.y() <= transform.bottom + reach;
}

bool CurveTracer::SegmentReachesArea(const QPointF &a, const QPointF &b) const
{
    if (transform.Contains(a.x(), a.y()) || transform.Contains(b.x(), b.y())) {
        return true;
    }
    double x1 = a.x(), y1 = a.y(), x2 = b.x(), y2 = b.y();
    return IsFinitePair(x1, y1) && IsFinitePair(x2, y2) &&
           ClipToBox(x1, y1, x2, y2, transform.PixelRect());
}

// Halves the segment until every piece is shorter than the tolerance or
// looks smooth: both halves shrank and the middle lies near the chord. A
// piece that keeps its height (a jump) or grows (a pole) is halved again;
// if one is still left when the budget is spent, or a middle has no value,
// the segment breaks there. A piece left only for its bend is smooth.
CurveTracer::SegmentShape CurveTracer::ShapeBetween(double sa, QPointF a, double sb, QPointF b)
{
    struct Piece
    {
        double sa;
        QPointF a;
        double sb;
        QPointF b;
        double length;
        bool grew;
    };
    // Each evaluation takes one piece and leaves at most two.
    std::array<Piece, refinementBudget + 1> pending;
    int count = 0;
    const double segmentLength = ChebyshevDistance(a, b);
    pending[count++] = {sa, a, sb, b, segmentLength, true};
    SegmentShape shape;
    int spent = 0;
    while (count > 0) {
        const Piece piece = pending[--count];
        const double sm = Middle(piece.sa, piece.sb);
        const bool resolvable = spent < refinementBudget && sm != piece.sa && sm != piece.sb;
        if (!resolvable && !piece.grew) {
            continue;
        }
        const QPointF m = resolvable ? PixelAt(sm) : QPointF();
        ++spent;
        if (!resolvable || !IsFinitePoint(m)) {
            shape.continuous = false;
            if (resolvable) {
                // A middle without a value: infinite at a pole, NaN in a hole.
                const bool hole = std::isnan(m.x()) || std::isnan(m.y());
                shape.kind = hole ? CurveBreakKind::DomainEdge : CurveBreakKind::Pole;
            } else {
                // A jump keeps its height as it is halved; a pole outgrows
                // the whole segment.
                shape.kind =
                    piece.length > segmentLength ? CurveBreakKind::Pole : CurveBreakKind::Jump;
            }
            shape.before = piece.sa;
            shape.after = piece.sb;
            shape.beforeBreak = piece.a;
            shape.afterBreak = piece.b;
            return shape;
        }
        const Piece halves[] = {{piece.sa, piece.a, sm, m, ChebyshevDistance(piece.a, m), false},
                                {sm, m, piece.sb, piece.b, ChebyshevDistance(m, piece.b), false}};
        const double shrunk = smoothShrink * piece.length;
        const double bend = ChebyshevDistance(m, (piece.a + piece.b) / 2);
        if (halves[0].length <= std::max(curveJoinTolerance, shrunk) &&
            halves[1].length <= std::max(curveJoinTolerance, shrunk) &&
            bend <= std::max(curveJoinTolerance, smoothBend * piece.length)) {
            continue;
        }
        // The longer half is looked at first: a break is most likely there.
        const bool firstIsLonger = halves[0].length >= halves[1].length;
        for (Piece half : {halves[firstIsLonger ? 1 : 0], halves[firstIsLonger ? 0 : 1]}) {
            if (half.length > curveJoinTolerance) {
                half.grew = half.length > shrunk;
                pending[count++] = half;
            }
        }
    }
    return shape;
}

// The way from a finite sample to the edge of the function's domain, next
// to a sample that has no value: the last finite point found by bisection,
// and points closing in on it in halving steps, as a square root's steep
// end needs. Returns how many points lead from the sample to the edge, and
// the edge's parameter in sEdge.
int CurveTracer::ChainToEdge(double sFinite, double sGap, EdgeChain &chain, double &sEdge)
{
    static_assert(std::tuple_size<EdgeChain>::value == edgeFill + 1);
    const double sSample = sFinite;
    bool found = false;
    QPointF edge;
    for (int k = 0; k < edgeSearch; ++k) {
        const double sm = Middle(sFinite, sGap);
        if (sm == sFinite || sm == sGap) {
            break;
        }
        const QPointF m = PixelAt(sm);
        if (IsFinitePoint(m)) {
            edge = m;
            found = true;
            sFinite = sm;
        } else {
            sGap = sm;
        }
    }
    if (!found) {
        return 0;
    }
    sEdge = sFinite;
    int count = 0;
    double fraction = 0.5;
    for (int k = 0; k < edgeFill; ++k, fraction /= 2) {
        const QPointF m = PixelAt(sFinite + (sSample - sFinite) * fraction);
        if (IsFinitePoint(m)) {
            chain[count++] = m;
        }
    }
    chain[count++] = edge;
    return count;
}

void CurveTracer::AddBreak(CurveBreakKind kind, int sample, double sa, const QPointF &a, double sb,
                           const QPointF &b)
{
    trace->breaks.push_back({kind, sample, sa, sb, a, b});
}
