#include "plot/curvetracer.h"

#include "plot/curveclipping.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// Visible to the compiler here, as it runs twice for every sample.
bool IsUsablePixel(const QPointF &pixel)
{
    return std::isfinite(pixel.x()) && std::isfinite(pixel.y());
}

void ExtendRange(double &minimum, double &maximum, double v)
{
    if (std::isfinite(minimum) && std::isfinite(maximum)) {
        minimum = std::min(minimum, v);
        maximum = std::max(maximum, v);
    } else {
        minimum = maximum = v;
    }
}

// Only a point with both coordinates finite belongs to the curve: an
// abscissa whose ordinate is a pole or a gap must not widen the box.
void ExtendBox(CurveBox &box, double x, double y)
{
    if (!IsFinitePair(x, y)) {
        return;
    }
    ExtendRange(box.minX, box.maxX, x);
    ExtendRange(box.minY, box.maxY, y);
}

// A jump or a pole smaller than this many pixels cannot be told from the
// pen's own width, so a segment this short is drawn as it is.
constexpr double joinTolerance = 2;
// Extra evaluations one segment may cost at most, so that no formula can
// make a paint more than a fixed multiple of its samples.
constexpr int refinementBudget = 16;
// Halving a piece halves a smooth one, keeps the height of a jump and lets
// a pole grow; a half that is at most this share of its piece is smooth.
constexpr double smoothShrink = 0.75;
// A smooth piece's middle lies at most this share of its length off its chord.
constexpr double smoothBend = 0.25;

double PixelDistance(const QPointF &a, const QPointF &b)
{
    return std::max(std::fabs(a.x() - b.x()), std::fabs(a.y() - b.y()));
}

// The middle of a parameter interval, also for ends near the largest doubles.
double Middle(double a, double b)
{
    return a * 0.5 + b * 0.5;
}

// Evaluations that find a domain edge and that fill the way to it, within
// the budget of a segment.
constexpr int edgeFill = 4;
constexpr int edgeSearch = refinementBudget - edgeFill;

} // namespace

void CurveTrace::Clear()
{
    samples.clear();
    lines.clear();
    polylines.clear();
    breaks.clear();
    box = CurveBox();
    evaluations = 0;
}

SampleRange SampleRangeFor(UsedMask independent, double lowest, double highest,
                           const ViewTransform &transform)
{
    const ViewWindow window = transform.VisibleWindow();
    switch (independent) {
    case LetterX:
        return {window.left > lowest ? window.left : lowest,
                window.right > highest ? highest : window.right};
    case LetterY: {
        const double bottomY = -window.bottom;
        const double topY = -window.top;
        return {bottomY > lowest ? bottomY : lowest, topY > highest ? highest : topY};
    }
    default:
        return {lowest, highest};
    }
}

void EvaluatePointByName(FormulaParser &parser, ValueTable &inputs, ValueTable &results,
                         UsedMask used, AssignedMask assigned, double s, double &x, double &y)
{
    const QString &independent = VariableLetterName(used);
    if (!independent.isEmpty()) {
        inputs[independent] = s;
    }
    parser.EvaluateAll(inputs, results);
    PointOfMode(ModeOf(used, assigned), s, ReadAssigned(results, assigned), x, y);
}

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
                         UsedMask used, AssignedMask assigned, const ViewTransform &transform)
    : parser(parser), inputs(inputs), results(results), used(used), assigned(assigned),
      mode(ModeOf(used, assigned)), transform(transform)
{}

CurveTracer::~CurveTracer()
{
    if (bound) {
        parser.Unbind();
    }
}

// Done at the first evaluation by the bound entries, after which no key of
// either table may come or go.
void CurveTracer::Bind()
{
    bound = true;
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
    parser.Bind(inputs, results);
}

QPointF CurveTracer::WorldAt(double s)
{
    if (!bound) {
        Bind();
    }
    double px = std::numeric_limits<double>::quiet_NaN();
    double py = px;
    if (independent) {
        *independent = s;
        parser.EvaluateBound();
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

void CurveTracer::Trace(double start, double end, int resolution, CurveTrace &into)
{
    trace = &into;
    into.Clear();
    into.start = start;
    into.end = end;
    into.resolution = resolution;
    const long long evaluationsBefore = evaluations;
    straightRunLength = 0;

    // The first sample goes by name, before anything is bound. A mode
    // without a point leaves it not finite: no curve.
    double worldX = std::numeric_limits<double>::quiet_NaN();
    double worldY = worldX;
    EvaluatePointByName(parser, inputs, results, used, assigned, start, worldX, worldY);
    ++evaluations;
    into.samples.reserve(static_cast<std::size_t>(std::max(resolution, 0)) + 1);
    into.samples.push_back({start, worldX, worldY});
    ExtendBox(into.box, worldX, worldY);
    QPointF previous = transform.ToPixel(worldX, worldY);
    bool previousUsable = IsUsablePixel(previous);
    double previousSample = start;

    if (resolution >= 1) {
        const double step = (end - start) * (1.0 / resolution);
        bool refined = false;
        double s = start;
        for (int i = 1; i <= resolution; ++i) {
            s = start + i * step;
            const QPointF world = WorldAt(s);
            into.samples.push_back({s, world.x(), world.y()});
            ExtendBox(into.box, world.x(), world.y());
            const QPointF current = transform.ToPixel(world);
            const bool currentUsable = IsUsablePixel(current);
            refined = false;
            if (previousUsable && currentUsable) {
                refined = JoinSamples(i, previousSample, previous, s, current);
            } else if (previousUsable) {
                refined = ReachDomainEdge(i, true, previousSample, previous, s);
            } else if (currentUsable) {
                refined = ReachDomainEdge(i, false, s, current, previousSample);
            }
            previous = current;
            previousUsable = currentUsable;
            previousSample = s;
        }
        if (refined) {
            // The tables keep what the last sample gave, not its refinement.
            WorldAt(s);
        }
        FlushStraightRun();
    }
    into.evaluations = evaluations - evaluationsBefore;
    trace = nullptr;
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

// A segment that looks continuous at the pen's width keeps exactly the two
// samples; a longer one is drawn only where the function has no break.
bool CurveTracer::JoinSamples(int sample, double s0, const QPointF &p0, double s1,
                              const QPointF &p1)
{
    if (!SegmentReachesArea(p0, p1)) {
        return false;
    }
    if (PixelDistance(p0, p1) <= joinTolerance) {
        AddCurveSegment(p0, p1);
        return false;
    }
    const SegmentShape shape = ShapeBetween(s0, p0, s1, p1);
    if (shape.continuous) {
        AddLine(p0.x(), p0.y(), p1.x(), p1.y());
        return true;
    }
    AddBreak(shape.kind, sample, shape.before, shape.beforeBreak, shape.after, shape.afterBreak);
    // Each side runs up to a jump, but not after a pole toward infinity.
    if (IsNearPlotArea(shape.beforeBreak)) {
        AddLine(p0.x(), p0.y(), shape.beforeBreak.x(), shape.beforeBreak.y());
    }
    if (IsNearPlotArea(shape.afterBreak)) {
        AddLine(shape.afterBreak.x(), shape.afterBreak.y(), p1.x(), p1.y());
    }
    return true;
}

// The curve ends where the function does, not up to a sample short of it;
// where it runs off toward a pole at that edge it ends at the sample.
bool CurveTracer::ReachDomainEdge(int sample, bool finiteFirst, double sFinite,
                                  const QPointF &finite, double sGap)
{
    if (!IsNearPlotArea(finite)) {
        return false;
    }
    EdgeChain chain;
    double sEdge = sFinite;
    const int count = ChainToEdge(sFinite, sGap, chain, sEdge);
    const QPointF edge = count == 0 ? finite : chain[count - 1];
    const bool towardPole = count > 0 && !IsNearPlotArea(edge);
    const CurveBreakKind kind = towardPole ? CurveBreakKind::Pole : CurveBreakKind::DomainEdge;
    constexpr double none = std::numeric_limits<double>::quiet_NaN();
    const QPointF gap(none, none);
    if (finiteFirst) {
        AddBreak(kind, sample, sEdge, edge, sGap, gap);
    } else {
        AddBreak(kind, sample, sGap, gap, sEdge, edge);
    }
    if (count == 0 || towardPole) {
        return true;
    }
    QPointF from = finite;
    for (int k = 0; k < count; ++k) {
        AddLine(from.x(), from.y(), chain[k].x(), chain[k].y());
        from = chain[k];
    }
    return true;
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
    const double segmentLength = PixelDistance(a, b);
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
        if (!resolvable || !IsUsablePixel(m)) {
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
        const Piece halves[] = {{piece.sa, piece.a, sm, m, PixelDistance(piece.a, m), false},
                                {sm, m, piece.sb, piece.b, PixelDistance(m, piece.b), false}};
        const double shrunk = smoothShrink * piece.length;
        const double bend = PixelDistance(m, (piece.a + piece.b) / 2);
        if (halves[0].length <= std::max(joinTolerance, shrunk) &&
            halves[1].length <= std::max(joinTolerance, shrunk) &&
            bend <= std::max(joinTolerance, smoothBend * piece.length)) {
            continue;
        }
        // The longer half is looked at first: a break is most likely there.
        const bool firstIsLonger = halves[0].length >= halves[1].length;
        for (Piece half : {halves[firstIsLonger ? 1 : 0], halves[firstIsLonger ? 0 : 1]}) {
            if (half.length > joinTolerance) {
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
        if (IsUsablePixel(m)) {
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
        if (IsUsablePixel(m)) {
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

void CurveTracer::AddLine(double px1, double py1, double px2, double py2)
{
    if (!ClipCurveSegment(transform, px1, py1, px2, py2)) {
        return;
    }
    const QLineF line(px1, py1, px2, py2);
    std::vector<CurvePolyline> &polylines = trace->polylines;
    const bool continues = !trace->lines.empty() && trace->lines.back().p2() == line.p1();
    if (continues) {
        ++polylines.back().count;
    } else {
        polylines.push_back({static_cast<int>(trace->lines.size()), 1});
    }
    trace->lines.push_back(line);
}

void CurveTracer::AddCurveSegment(const QPointF &from, const QPointF &to)
{
    const bool continuesRun = straightRunLength > 0 && straightRun[straightRunLength - 1] == from;
    if (continuesRun && straightRunLength < longestStraightRun && ExtendsStraightRun(to)) {
        straightRun[straightRunLength++] = to;
        return;
    }
    FlushStraightRun();
    straightRun[0] = from;
    straightRun[1] = to;
    straightRunLength = 2;
}

// Whether every sample of the run lies within the tolerance of the line
// from the run's start to the new end, and between its ends.
bool CurveTracer::ExtendsStraightRun(const QPointF &to) const
{
    constexpr double straightTolerance = 0.05;
    const QPointF start = straightRun[0];
    const QPointF chord = to - start;
    const double length = std::sqrt(chord.x() * chord.x() + chord.y() * chord.y());
    if (!(length > straightTolerance)) {
        // A run that has not yet left its start: all of it must stay there.
        for (int i = 1; i < straightRunLength; ++i) {
            if (PixelDistance(straightRun[i], start) > straightTolerance) {
                return false;
            }
        }
        return length <= straightTolerance;
    }
    for (int i = 1; i < straightRunLength; ++i) {
        const QPointF offset = straightRun[i] - start;
        const double across = chord.x() * offset.y() - chord.y() * offset.x();
        const double along = QPointF::dotProduct(chord, offset);
        if (std::fabs(across) > straightTolerance * length || along < -straightTolerance * length ||
            along > length * length + straightTolerance * length) {
            return false;
        }
    }
    return true;
}

void CurveTracer::FlushStraightRun()
{
    if (straightRunLength >= 2) {
        const QPointF &start = straightRun[0];
        const QPointF &end = straightRun[straightRunLength - 1];
        AddLine(start.x(), start.y(), end.x(), end.y());
    }
    straightRunLength = 0;
}
