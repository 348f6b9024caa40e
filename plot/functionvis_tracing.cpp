#include "plot/functionvis.h"

#include <QBrush>
#include <QPainter>
#include <QPen>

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

// The pixel position of a world point; usable when both are finite.
QPointF ToPixel(double x, double y, double scaleX, double offsetX, double scaleY, double offsetY)
{
    return {x * scaleX + offsetX, offsetY - y * scaleY};
}

// Built once: a new pen and brush would cost two allocations every paint.
const QPen &CurvePen()
{
    constexpr double curveWidth = 1.5;
    static const QPen pen(QBrush(Qt::black, Qt::SolidPattern), curveWidth, Qt::SolidLine,
                          Qt::FlatCap, Qt::RoundJoin);
    return pen;
}

void ExtendRange(double &minimum, double &maximum, double v)
{
    if (std::isfinite(minimum) && std::isfinite(maximum)) {
        // A pole or a gap must not spoil the box of the rest of the curve.
        if (!std::isfinite(v)) {
            return;
        }
        if (v <= minimum) {
            minimum = v;
        }
        if (v >= maximum) {
            maximum = v;
        }
    } else if (std::isfinite(v)) {
        minimum = maximum = v;
    } else {
        minimum = maximum = std::numeric_limits<double>::quiet_NaN();
    }
}

// Far ends of segments are pulled in to this distance from the plot area
// before they become ints: far beyond anything visible, far within int.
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

} // namespace

const QString &VariableLetterName(int letter)
{
    static const QString x = QStringLiteral("x");
    static const QString y = QStringLiteral("y");
    static const QString r = QStringLiteral("r");
    static const QString a = QStringLiteral("a");
    static const QString t = QStringLiteral("t");
    static const QString none;
    switch (letter) {
    case LetterX:
        return x;
    case LetterY:
        return y;
    case LetterR:
        return r;
    case LetterA:
        return a;
    case LetterT:
        return t;
    default:
        return none;
    }
}

int VariableLetterMask(const ValueTable &table)
{
    int mask = 0;
    for (const int letter : {LetterX, LetterY, LetterR, LetterA, LetterT}) {
        if (table.contains(VariableLetterName(letter)))
            mask |= letter;
    }
    return mask;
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

void FunctionVis::ExtendBoundingBox(double x, double y)
{
    ExtendRange(boxMinX, boxMaxX, x);
    ExtendRange(boxMinY, boxMaxY, y);
}

void FunctionVis::TraceCurve()
{
    const int n = resolution;
    ComputeSampleRange();
    const double span = sampleEnd - sampleStart;

    // A mode without a point leaves the sample not finite: no curve.
    double x = std::numeric_limits<double>::quiet_NaN();
    double y = x;
    EvaluatePoint(sampleStart, x, y);
    boxMinX = boxMaxX = x;
    boxMinY = boxMaxY = y;
    QPointF previous = ToPixel(x, y, scaleX, offsetX, scaleY, offsetY);
    bool previousUsable = IsUsablePixel(previous);

    activePainter->setPen(CurvePen());
    if (n < 1) {
        return;
    }
    const double step = span * (1.0 / n);
    const SampleSlots entries(inputValues, resultValues, usedMask, assignedMask);
    // No key of either table is added or removed while the curve is traced.
    parser.Bind(inputValues, resultValues);
    pendingSegments.clear();
    collectingSegments = true;
    for (int i = 1; i <= n; ++i) {
        const double s = sampleStart + i * step;
        x = y = std::numeric_limits<double>::quiet_NaN();
        if (entries.independent) {
            *entries.independent = s;
            parser.EvaluateBound();
            PointOfMode(entries.mode, s, entries.Values(), x, y);
        }
        ExtendBoundingBox(x, y);
        const QPointF current = ToPixel(x, y, scaleX, offsetX, scaleY, offsetY);
        const bool currentUsable = IsUsablePixel(current);
        if (previousUsable && currentUsable) {
            DrawClippedSegment(previous.x(), previous.y(), current.x(), current.y());
        }
        previous = current;
        previousUsable = currentUsable;
    }
    collectingSegments = false;
    parser.Unbind();
    // With a flat-capped solid pen the painter rasterises every line of a
    // batch on its own, as separate calls would, only with less overhead.
    FlushSegments();
}

void FunctionVis::DrawClippedSegment(double px1, double py1, double px2, double py2)
{
    if (!IsInPlotArea(px1, py1) && !IsInPlotArea(px2, py2)) {
        return;
    }
    if (!IsFinitePair(px1, py1) || !IsFinitePair(px2, py2)) {
        return;
    }
    const QRectF conversionBox(
        QPointF(plotLeft - conversionMargin, plotTop - conversionMargin),
        QPointF(plotRight + conversionMargin, plotBottom + conversionMargin));
    const bool endsInBox = IsInBox(px1, py1, conversionBox) && IsInBox(px2, py2, conversionBox);
    if (!endsInBox && !ClipToBox(px1, py1, px2, py2, conversionBox)) {
        return;
    }
    const QLine segment(static_cast<int>(px1), static_cast<int>(py1), static_cast<int>(px2),
                        static_cast<int>(py2));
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

void FunctionVis::FlushSegments()
{
    activePainter->drawLines(pendingSegments.data(), static_cast<int>(pendingSegments.size()));
    pendingSegments.clear();
}
