#include "plot/functionvis.h"

#include "formula/formulabinding.h"

#include <QBrush>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

namespace {

// Which letter is the independent variable and which letters are assigned:
// the curve forms a formula can describe.
enum class PlotMode
{
    None,
    YofX,
    RofX,
    AofX,
    XofY,
    RofY,
    AofY,
    XofR,
    YofR,
    AofR,
    XofA,
    YofA,
    RofA,
    ParametricXY,
    ParametricXR,
    ParametricYR,
    ParametricXA,
    ParametricYA,
    ParametricRA,
};

PlotMode ModeOf(int used, int assigned)
{
    constexpr int x = LetterX, y = LetterY, r = LetterR, a = LetterA, t = LetterT;
    struct Row
    {
        int used;
        int assigned;
        PlotMode mode;
    };
    static constexpr Row rows[] = {
        {x, y, PlotMode::YofX},
        {x, r, PlotMode::RofX},
        {x, a, PlotMode::AofX},
        {y, x, PlotMode::XofY},
        {y, r, PlotMode::RofY},
        {y, a, PlotMode::AofY},
        {r, x, PlotMode::XofR},
        {r, y, PlotMode::YofR},
        {r, a, PlotMode::AofR},
        {a, x, PlotMode::XofA},
        {a, y, PlotMode::YofA},
        {a, r, PlotMode::RofA},
        {t, x | y, PlotMode::ParametricXY},
        {t, x | r, PlotMode::ParametricXR},
        {t, y | r, PlotMode::ParametricYR},
        {t, x | a, PlotMode::ParametricXA},
        {t, y | a, PlotMode::ParametricYA},
        {t, r | a, PlotMode::ParametricRA},
    };
    for (const Row &row : rows) {
        if (row.used == used && row.assigned == assigned) {
            return row.mode;
        }
    }
    return PlotMode::None;
}

// The other coordinate of the point at the given abscissa or ordinate on the
// circle of the given radius. It takes the radius's sign, so a negative
// radius gives the other half of the circle.
double CircleCoordinate(double coordinate, double radius)
{
    const double q = coordinate / radius;
    return std::sqrt(1 - q * q) * radius;
}

bool IsParametric(PlotMode mode)
{
    return mode >= PlotMode::ParametricXY;
}

// The values the last evaluation stored for the assigned letters.
struct AssignedValues
{
    double x = 0;
    double y = 0;
    double r = 0;
    double a = 0;
};

AssignedValues ReadAssigned(ValueTable &results, int assigned)
{
    AssignedValues values;
    const auto read = [&](int letter, double &value) {
        if (assigned & letter) {
            value = results[VariableLetterName(letter)];
        }
    };
    read(LetterX, values.x);
    read(LetterY, values.y);
    read(LetterR, values.r);
    read(LetterA, values.a);
    return values;
}

// The point of the plane for sample value s in the given mode. A mode
// without a point leaves x and y as they are.
void PointOfMode(PlotMode mode, double s, const AssignedValues &v, double &x, double &y)
{
    switch (mode) {
    case PlotMode::YofX:
        x = s;
        y = v.y;
        break;
    case PlotMode::RofX:
        x = s;
        y = CircleCoordinate(s, v.r);
        break;
    case PlotMode::AofX:
        x = s;
        y = s * std::tan(v.a);
        break;
    case PlotMode::XofY:
        x = v.x;
        y = s;
        break;
    case PlotMode::RofY:
        x = CircleCoordinate(s, v.r);
        y = s;
        break;
    case PlotMode::AofY:
        x = s / std::tan(v.a);
        y = s;
        break;
    case PlotMode::XofR:
        x = v.x;
        y = CircleCoordinate(v.x, s);
        break;
    case PlotMode::YofR:
        x = CircleCoordinate(v.y, s);
        y = v.y;
        break;
    case PlotMode::AofR:
        x = s * std::cos(v.a);
        y = s * std::sin(v.a);
        break;
    case PlotMode::XofA:
        x = v.x;
        y = v.x * std::tan(s);
        break;
    case PlotMode::YofA:
        x = v.y / std::tan(s);
        y = v.y;
        break;
    case PlotMode::RofA:
        x = v.r * std::cos(s);
        y = v.r * std::sin(s);
        break;
    case PlotMode::ParametricXY:
        x = v.x;
        y = v.y;
        break;
    case PlotMode::ParametricXR:
        x = v.x;
        y = CircleCoordinate(v.x, v.r);
        break;
    case PlotMode::ParametricYR:
        x = CircleCoordinate(v.y, v.r);
        y = v.y;
        break;
    case PlotMode::ParametricXA:
        x = v.x;
        y = v.x * std::tan(v.a);
        break;
    case PlotMode::ParametricYA:
        x = v.y / std::tan(v.a);
        y = v.y;
        break;
    case PlotMode::ParametricRA:
        x = v.r * std::cos(v.a);
        y = v.r * std::sin(v.a);
        break;
    case PlotMode::None:
        break;
    }
}

// The table entries one trace writes and reads, found once per trace rather
// than by name at every sample: no key is added or removed while it runs.
struct SampleSlots
{
    PlotMode mode = PlotMode::None;
    double *independent = nullptr;
    const double *x = nullptr;
    const double *y = nullptr;
    const double *r = nullptr;
    const double *a = nullptr;

    SampleSlots(ValueTable &inputs, ValueTable &results, int used, int assigned)
        : mode(ModeOf(used, assigned))
    {
        if (mode == PlotMode::None) {
            return;
        }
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

    AssignedValues Values() const
    {
        AssignedValues values;
        values.x = x ? *x : 0;
        values.y = y ? *y : 0;
        values.r = r ? *r : 0;
        values.a = a ? *a : 0;
        return values;
    }
};

// Visible to the compiler here, as it runs twice for every sample.
bool IsUsablePixel(const QPointF &pixel)
{
    return std::isfinite(pixel.x()) && std::isfinite(pixel.y());
}

// The pixel position of a world point; usable when both are finite. The
// vertical map takes the downward value -y.
QPointF ToPixel(double x, double y, const AxisMapping &horizontal, const AxisMapping &vertical)
{
    return {horizontal.toPixel(x), vertical.toPixel(-y)};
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

// Far ends of segments are pulled in to this distance from the plot area:
// far beyond anything visible, near enough for the painter's fixed point.
constexpr double conversionMargin = 1 << 20;

bool IsInBox(double x, double y, const QRectF &box)
{
    return box.left() <= x && x <= box.right() && box.top() <= y && y <= box.bottom();
}

// Cuts the segment to the box by its parameter, so that its direction stays.
bool ClipToBox(double &x1, double &y1, double &x2, double &y2, const QRectF &box)
{
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    double enter = 0;
    double leave = 1;
    const double denominators[] = {-dx, dx, -dy, dy};
    const double distances[] = {x1 - box.left(), box.right() - x1, y1 - box.top(),
                                box.bottom() - y1};
    for (int i = 0; i < 4; ++i) {
        if (denominators[i] == 0) {
            if (distances[i] < 0) {
                return false;
            }
            continue;
        }
        const double ratio = distances[i] / denominators[i];
        if (denominators[i] < 0) {
            enter = std::max(enter, ratio);
        } else {
            leave = std::min(leave, ratio);
        }
    }
    if (enter > leave) {
        return false;
    }
    const double startX = x1;
    const double startY = y1;
    if (leave < 1) {
        x2 = startX + leave * dx;
        y2 = startY + leave * dy;
    }
    if (enter > 0) {
        x1 = startX + enter * dx;
        y1 = startY + enter * dy;
    }
    return true;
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
using EdgeChain = std::array<QPointF, edgeFill + 1>;

// What lies between two neighbouring finite samples. For a break (a jump,
// a pole, a hole), the innermost points found on either side of it.
struct SegmentShape
{
    bool continuous = true;
    QPointF beforeBreak;
    QPointF afterBreak;
};

} // namespace

// The curve at any parameter value, evaluated as a sample is: the
// independent variable's entry set, then all statements evaluated through
// the entries bound once, as no key of either table changes while it lives.
class FunctionVis::CurveSampler
{
public:
    CurveSampler(FormulaParser &parser, ValueTable &inputs, ValueTable &results,
                 const SampleSlots &entries, const AxisMapping &horizontal,
                 const AxisMapping &vertical)
        : binding(parser, inputs, results), entries(entries), horizontal(horizontal),
          vertical(vertical)
    {}
    CurveSampler(const CurveSampler &) = delete;
    CurveSampler &operator=(const CurveSampler &) = delete;

    // The world point; not finite for a mode without a point.
    QPointF WorldAt(double s)
    {
        double x = std::numeric_limits<double>::quiet_NaN();
        double y = x;
        if (entries.independent) {
            *entries.independent = s;
            binding.Evaluate();
            PointOfMode(entries.mode, s, entries.Values(), x, y);
        }
        return {x, y};
    }

    QPointF PixelOf(const QPointF &world) const
    {
        return ToPixel(world.x(), world.y(), horizontal, vertical);
    }

    QPointF PixelAt(double s) { return PixelOf(WorldAt(s)); }

    SegmentShape ShapeBetween(double sa, QPointF a, double sb, QPointF b);
    int ChainToEdge(double sFinite, double sGap, EdgeChain &chain);

private:
    FormulaBinding binding;
    const SampleSlots &entries;
    const AxisMapping horizontal;
    const AxisMapping vertical;
};

// Halves the segment until every piece is shorter than the tolerance or
// looks smooth: both halves shrank and the middle lies near the chord. A
// piece that keeps its height (a jump) or grows (a pole) is halved again;
// if one is still left when the budget is spent, or a middle has no value,
// the segment breaks there. A piece left only for its bend is smooth.
SegmentShape FunctionVis::CurveSampler::ShapeBetween(double sa, QPointF a, double sb, QPointF b)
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
    pending[count++] = {sa, a, sb, b, PixelDistance(a, b), true};
    SegmentShape shape;
    int evaluations = 0;
    while (count > 0) {
        const Piece piece = pending[--count];
        const double sm = Middle(piece.sa, piece.sb);
        const bool resolvable = evaluations < refinementBudget && sm != piece.sa && sm != piece.sb;
        if (!resolvable && !piece.grew) {
            continue;
        }
        const QPointF m = resolvable ? PixelAt(sm) : QPointF();
        ++evaluations;
        if (!resolvable || !IsUsablePixel(m)) {
            shape.continuous = false;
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
// end needs. Returns how many points lead from the sample to the edge.
int FunctionVis::CurveSampler::ChainToEdge(double sFinite, double sGap, EdgeChain &chain)
{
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

// Built once: a new pen and brush would cost two allocations every paint.
const QPen &FunctionVis::CurvePen()
{
    constexpr double curveWidth = 1.5;
    static const QPen pen(QBrush(Qt::black, Qt::SolidPattern), curveWidth, Qt::SolidLine,
                          Qt::FlatCap, Qt::RoundJoin);
    return pen;
}

int FunctionVis::CountBits(int m)
{
    int count = 0;
    for (auto bits = static_cast<unsigned>(m); bits != 0; bits >>= 1) {
        count += static_cast<int>(bits & 1u);
    }
    return count;
}

bool FunctionVis::ValidatePlotMode(UsedMask &used, AssignedMask &assigned)
{
    const int assignedCount = CountBits(assigned);
    bool accepted = false;
    if (used == LetterT && (assigned & LetterT) == 0 && assignedCount == 2) {
        accepted = true;
    } else if (assignedCount == 1 && assigned != LetterT) {
        // A lone assigned t has no curve: no mode turns it into a point.
        const int independent = used & ~LetterT;
        if (independent != 0 && CountBits(independent) == 1 && (used & assigned) == 0) {
            used = independent;
            accepted = true;
        }
    }
    if (!accepted) {
        used = 0;
        assigned = 0;
        return false;
    }
    usedMask = used;
    assignedMask = assigned;
    formulaValid = true;
    return true;
}

void FunctionVis::ComputeSampleRange()
{
    const ViewWindow window = VisibleWindow();
    switch (usedMask) {
    case LetterX: {
        const double lowest = rangeMin[VariableLetterName(LetterX)];
        const double highest = rangeMax[VariableLetterName(LetterX)];
        sampleStart = window.left > lowest ? window.left : lowest;
        sampleEnd = window.right > highest ? highest : window.right;
        break;
    }
    case LetterY: {
        const double lowest = rangeMin[VariableLetterName(LetterY)];
        const double highest = rangeMax[VariableLetterName(LetterY)];
        const double bottomY = -window.bottom;
        const double topY = -window.top;
        sampleStart = bottomY > lowest ? bottomY : lowest;
        sampleEnd = topY > highest ? highest : topY;
        break;
    }
    case LetterR:
    case LetterA:
    case LetterT:
        sampleStart = rangeMin[VariableLetterName(usedMask)];
        sampleEnd = rangeMax[VariableLetterName(usedMask)];
        break;
    default:
        break;
    }
}

void FunctionVis::ParametricPoint(double &x, double &y, double &r, double &a)
{
    const PlotMode mode = ModeOf(usedMask, assignedMask);
    if (!IsParametric(mode)) {
        return;
    }
    const AssignedValues values = ReadAssigned(resultValues, assignedMask);
    PointOfMode(mode, 0, values, x, y);
    if (assignedMask & LetterR) {
        r = values.r;
    }
    if (assignedMask & LetterA) {
        a = values.a;
    }
}

void FunctionVis::EvaluatePoint(double s, double &x, double &y)
{
    const QString &independent = VariableLetterName(usedMask);
    if (!independent.isEmpty()) {
        inputValues[independent] = s;
    }
    parser.EvaluateAll(inputValues, resultValues);
    const PlotMode mode = ModeOf(usedMask, assignedMask);
    if (IsParametric(mode)) {
        double r = 0;
        double a = 0;
        ParametricPoint(x, y, r, a);
        return;
    }
    PointOfMode(mode, s, ReadAssigned(resultValues, assignedMask), x, y);
}

// Only a point with both coordinates finite belongs to the curve: an
// abscissa whose ordinate is a pole or a gap must not widen the box.
void FunctionVis::ExtendBoundingBox(double x, double y)
{
    if (!IsFinitePair(x, y)) {
        return;
    }
    ExtendRange(boxMinX, boxMaxX, x);
    ExtendRange(boxMinY, boxMaxY, y);
}

void FunctionVis::TraceCurve()
{
    const int n = resolution;
    const AxisMapping horizontal = HorizontalMapping();
    const AxisMapping vertical = VerticalMapping();
    ComputeSampleRange();
    const double span = sampleEnd - sampleStart;

    // A mode without a point leaves the sample not finite: no curve.
    double x = std::numeric_limits<double>::quiet_NaN();
    double y = x;
    EvaluatePoint(sampleStart, x, y);
    boxMinX = boxMaxX = boxMinY = boxMaxY = std::numeric_limits<double>::quiet_NaN();
    ExtendBoundingBox(x, y);
    QPointF previous = ToPixel(x, y, horizontal, vertical);
    bool previousUsable = IsUsablePixel(previous);
    double previousSample = sampleStart;

    activePainter->setPen(CurvePen());
    if (n < 1) {
        return;
    }
    const double step = span * (1.0 / n);
    const SampleSlots entries(inputValues, resultValues, usedMask, assignedMask);
    CurveSampler sampler(parser, inputValues, resultValues, entries, horizontal, vertical);
    pendingSegments.clear();
    collectingSegments = true;
    bool refined = false;
    double s = sampleStart;
    for (int i = 1; i <= n; ++i) {
        s = sampleStart + i * step;
        const QPointF world = sampler.WorldAt(s);
        ExtendBoundingBox(world.x(), world.y());
        const QPointF current = sampler.PixelOf(world);
        const bool currentUsable = IsUsablePixel(current);
        refined = false;
        if (previousUsable && currentUsable) {
            refined = JoinSamples(sampler, previousSample, previous, s, current);
        } else if (previousUsable) {
            refined = ReachDomainEdge(sampler, previousSample, previous, s);
        } else if (currentUsable) {
            refined = ReachDomainEdge(sampler, s, current, previousSample);
        }
        previous = current;
        previousUsable = currentUsable;
        previousSample = s;
    }
    if (refined) {
        // The tables keep what the last sample gave, not its refinement.
        sampler.WorldAt(s);
    }
    FlushStraightRun();
    collectingSegments = false;
    // With a flat-capped solid pen the painter rasterises every line of a
    // batch on its own, as separate calls would, only with less overhead.
    FlushSegments();
}

QRectF FunctionVis::DrawableArea() const
{
    // The area's edges are pixels: the last column and row are drawn on too.
    return QRectF(QPointF(plotLeft, plotTop), QPointF(plotRight + 1, plotBottom + 1));
}

bool FunctionVis::IsNearPlotArea(const QPointF &pixel) const
{
    const double reach = std::max(plotRight - plotLeft, plotBottom - plotTop);
    return plotLeft - reach <= pixel.x() && pixel.x() <= plotRight + reach &&
           plotTop - reach <= pixel.y() && pixel.y() <= plotBottom + reach;
}

bool FunctionVis::SegmentReachesArea(const QPointF &a, const QPointF &b) const
{
    if (IsInPlotArea(a.x(), a.y()) || IsInPlotArea(b.x(), b.y())) {
        return true;
    }
    double x1 = a.x(), y1 = a.y(), x2 = b.x(), y2 = b.y();
    return IsFinitePair(x1, y1) && IsFinitePair(x2, y2) &&
           ClipToBox(x1, y1, x2, y2, DrawableArea());
}

// A segment that looks continuous at the pen's width keeps exactly the two
// samples; a longer one is drawn only where the function has no break.
bool FunctionVis::JoinSamples(CurveSampler &sampler, double s0, const QPointF &p0, double s1,
                              const QPointF &p1)
{
    if (!SegmentReachesArea(p0, p1)) {
        return false;
    }
    if (PixelDistance(p0, p1) <= joinTolerance) {
        AddCurveSegment(p0, p1);
        return false;
    }
    const SegmentShape shape = sampler.ShapeBetween(s0, p0, s1, p1);
    if (shape.continuous) {
        DrawClippedSegment(p0.x(), p0.y(), p1.x(), p1.y());
        return true;
    }
    // Each side runs up to a jump, but not after a pole toward infinity.
    if (IsNearPlotArea(shape.beforeBreak)) {
        DrawClippedSegment(p0.x(), p0.y(), shape.beforeBreak.x(), shape.beforeBreak.y());
    }
    if (IsNearPlotArea(shape.afterBreak)) {
        DrawClippedSegment(shape.afterBreak.x(), shape.afterBreak.y(), p1.x(), p1.y());
    }
    return true;
}

// The curve ends where the function does, not up to a sample short of it;
// where it runs off toward a pole at that edge it ends at the sample.
bool FunctionVis::ReachDomainEdge(CurveSampler &sampler, double sFinite, const QPointF &finite,
                                  double sGap)
{
    if (!IsNearPlotArea(finite)) {
        return false;
    }
    EdgeChain chain;
    const int count = sampler.ChainToEdge(sFinite, sGap, chain);
    if (count == 0 || !IsNearPlotArea(chain[count - 1])) {
        return true;
    }
    QPointF from = finite;
    for (int k = 0; k < count; ++k) {
        DrawClippedSegment(from.x(), from.y(), chain[k].x(), chain[k].y());
        from = chain[k];
    }
    return true;
}

// A segment with an end in the area is drawn to its far end; one that only
// crosses the area is drawn where it crosses it.
void FunctionVis::DrawClippedSegment(double px1, double py1, double px2, double py2)
{
    if (!IsFinitePair(px1, py1) || !IsFinitePair(px2, py2)) {
        return;
    }
    if (!IsInPlotArea(px1, py1) && !IsInPlotArea(px2, py2)) {
        if (!ClipToBox(px1, py1, px2, py2, DrawableArea())) {
            return;
        }
    } else {
        const QRectF conversionBox(
            QPointF(plotLeft - conversionMargin, plotTop - conversionMargin),
            QPointF(plotRight + conversionMargin, plotBottom + conversionMargin));
        const bool endsInBox = IsInBox(px1, py1, conversionBox) && IsInBox(px2, py2, conversionBox);
        if (!endsInBox && !ClipToBox(px1, py1, px2, py2, conversionBox)) {
            return;
        }
    }
    const QLineF segment(px1, py1, px2, py2);
    if (!collectingSegments) {
        activePainter->drawLine(segment);
        return;
    }
    pendingSegments.push_back(segment);
    // Drawn in bounded batches, so that no sample count can make it grow.
    constexpr std::size_t batchSize = 4096;
    if (pendingSegments.size() == batchSize) {
        FlushSegments();
    }
}

void FunctionVis::AddCurveSegment(const QPointF &from, const QPointF &to)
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
bool FunctionVis::ExtendsStraightRun(const QPointF &to) const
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

void FunctionVis::FlushStraightRun()
{
    if (straightRunLength >= 2) {
        const QPointF &start = straightRun[0];
        const QPointF &end = straightRun[straightRunLength - 1];
        DrawClippedSegment(start.x(), start.y(), end.x(), end.y());
    }
    straightRunLength = 0;
}

void FunctionVis::FlushSegments()
{
    activePainter->drawLines(pendingSegments.data(), static_cast<int>(pendingSegments.size()));
    pendingSegments.clear();
}
