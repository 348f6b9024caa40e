#include "plot/functionvis.h"

#include <QBrush>
#include <QPainter>
#include <QPen>

#include <cmath>
#include <limits>

namespace {

// Which letter is the independent variable and which letters are assigned:
// the curve forms a formula can describe.
enum class PlotMode {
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
        {x, y, PlotMode::YofX},         {x, r, PlotMode::RofX},
        {x, a, PlotMode::AofX},         {y, x, PlotMode::XofY},
        {y, r, PlotMode::RofY},         {y, a, PlotMode::AofY},
        {r, x, PlotMode::XofR},         {r, y, PlotMode::YofR},
        {r, a, PlotMode::AofR},         {a, x, PlotMode::XofA},
        {a, y, PlotMode::YofA},         {a, r, PlotMode::RofA},
        {t, x | y, PlotMode::ParametricXY}, {t, x | r, PlotMode::ParametricXR},
        {t, y | r, PlotMode::ParametricYR}, {t, x | a, PlotMode::ParametricXA},
        {t, y | a, PlotMode::ParametricYA}, {t, r | a, PlotMode::ParametricRA},
    };
    for (const Row &row : rows) {
        if (row.used == used && row.assigned == assigned) {
            return row.mode;
        }
    }
    return PlotMode::None;
}

const QString &LetterName(int letter)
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

// The other coordinate of the point at the given abscissa or ordinate on the
// circle of the given radius. It takes the radius's sign, so a negative
// radius gives the other half of the circle.
double CircleCoordinate(double coordinate, double radius)
{
    const double q = coordinate / radius;
    return std::sqrt(1 - q * q) * radius;
}

// The pixel position of a world point; usable when both are finite.
QPointF ToPixel(double x, double y, double scaleX, double offsetX, double scaleY, double offsetY)
{
    return {x * scaleX + offsetX, offsetY - y * scaleY};
}

QPen CurvePen()
{
    constexpr double curveWidth = 1.5;
    return QPen(QBrush(Qt::black, Qt::SolidPattern), curveWidth, Qt::SolidLine, Qt::FlatCap,
                Qt::RoundJoin);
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
        const double lowest = rangeMin[LetterName(LetterX)];
        const double highest = rangeMax[LetterName(LetterX)];
        sampleStart = window.left > lowest ? window.left : lowest;
        sampleEnd = window.right > highest ? highest : window.right;
        break;
    }
    case LetterY: {
        const double lowest = rangeMin[LetterName(LetterY)];
        const double highest = rangeMax[LetterName(LetterY)];
        const double bottomY = -window.bottom;
        const double topY = -window.top;
        sampleStart = bottomY > lowest ? bottomY : lowest;
        sampleEnd = topY > highest ? highest : topY;
        break;
    }
    case LetterR:
    case LetterA:
    case LetterT:
        sampleStart = rangeMin[LetterName(usedMask)];
        sampleEnd = rangeMax[LetterName(usedMask)];
        break;
    default:
        break;
    }
}

void FunctionVis::ParametricPoint(double &x, double &y, double &r, double &a)
{
    const auto result = [this](int letter) { return resultValues[LetterName(letter)]; };
    switch (ModeOf(usedMask, assignedMask)) {
    case PlotMode::ParametricXY:
        x = result(LetterX);
        y = result(LetterY);
        break;
    case PlotMode::ParametricXR:
        x = result(LetterX);
        r = result(LetterR);
        y = CircleCoordinate(x, r);
        break;
    case PlotMode::ParametricYR:
        y = result(LetterY);
        r = result(LetterR);
        x = CircleCoordinate(y, r);
        break;
    case PlotMode::ParametricXA:
        x = result(LetterX);
        a = result(LetterA);
        y = x * std::tan(a);
        break;
    case PlotMode::ParametricYA:
        y = result(LetterY);
        a = result(LetterA);
        x = y / std::tan(a);
        break;
    case PlotMode::ParametricRA:
        r = result(LetterR);
        a = result(LetterA);
        x = r * std::cos(a);
        y = r * std::sin(a);
        break;
    default:
        break;
    }
}

void FunctionVis::EvaluatePoint(double s, double &x, double &y)
{
    const QString &independent = LetterName(usedMask);
    if (!independent.isEmpty()) {
        inputValues[independent] = s;
    }
    parser.EvaluateAll(inputValues, resultValues);
    const auto result = [this](int letter) { return resultValues[LetterName(letter)]; };
    switch (ModeOf(usedMask, assignedMask)) {
    case PlotMode::YofX:
        x = s;
        y = result(LetterY);
        break;
    case PlotMode::RofX:
        x = s;
        y = CircleCoordinate(s, result(LetterR));
        break;
    case PlotMode::AofX:
        x = s;
        y = s * std::tan(result(LetterA));
        break;
    case PlotMode::XofY:
        x = result(LetterX);
        y = s;
        break;
    case PlotMode::RofY:
        x = CircleCoordinate(s, result(LetterR));
        y = s;
        break;
    case PlotMode::AofY:
        x = s / std::tan(result(LetterA));
        y = s;
        break;
    case PlotMode::XofR: {
        const double abscissa = result(LetterX);
        x = abscissa;
        y = CircleCoordinate(abscissa, s);
        break;
    }
    case PlotMode::YofR: {
        const double ordinate = result(LetterY);
        x = CircleCoordinate(ordinate, s);
        y = ordinate;
        break;
    }
    case PlotMode::AofR: {
        const double angle = result(LetterA);
        x = s * std::cos(angle);
        y = s * std::sin(angle);
        break;
    }
    case PlotMode::XofA: {
        const double abscissa = result(LetterX);
        x = abscissa;
        y = abscissa * std::tan(s);
        break;
    }
    case PlotMode::YofA: {
        const double ordinate = result(LetterY);
        x = ordinate / std::tan(s);
        y = ordinate;
        break;
    }
    case PlotMode::RofA: {
        const double radius = result(LetterR);
        x = radius * std::cos(s);
        y = radius * std::sin(s);
        break;
    }
    case PlotMode::None:
        break;
    default: {
        double r = 0;
        double a = 0;
        ParametricPoint(x, y, r, a);
        break;
    }
    }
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
    bool previousUsable = IsFinitePair(previous.x(), previous.y());

    activePainter->setPen(CurvePen());
    if (n < 1) {
        return;
    }
    const double step = span * (1.0 / n);
    pendingSegments.clear();
    collectingSegments = true;
    for (int i = 1; i <= n; ++i) {
        const double s = sampleStart + i * step;
        x = y = std::numeric_limits<double>::quiet_NaN();
        EvaluatePoint(s, x, y);
        ExtendBoundingBox(x, y);
        const QPointF current = ToPixel(x, y, scaleX, offsetX, scaleY, offsetY);
        const bool currentUsable = IsFinitePair(current.x(), current.y());
        if (previousUsable && currentUsable) {
            DrawClippedSegment(previous.x(), previous.y(), current.x(), current.y());
        }
        previous = current;
        previousUsable = currentUsable;
    }
    collectingSegments = false;
    // One call for the whole curve: with a flat-capped solid pen the painter
    // rasterises every line of the batch on its own, as separate calls would.
    activePainter->drawLines(pendingSegments.data(), static_cast<int>(pendingSegments.size()));
}

void FunctionVis::DrawClippedSegment(double px1, double py1, double px2, double py2)
{
    if (!IsInPlotArea(px1, py1) && !IsInPlotArea(px2, py2)) {
        return;
    }
    if (!IsFinitePair(px1, py1) || !IsFinitePair(px2, py2)) {
        return;
    }
    const QRectF conversionBox(QPointF(plotLeft - conversionMargin, plotTop - conversionMargin),
                               QPointF(plotRight + conversionMargin, plotBottom + conversionMargin));
    if (!conversionBox.contains(px1, py1) || !conversionBox.contains(px2, py2)) {
        ClipToBox(px1, py1, px2, py2, conversionBox);
    }
    const QLine segment(static_cast<int>(px1), static_cast<int>(py1), static_cast<int>(px2),
                        static_cast<int>(py2));
    if (collectingSegments) {
        pendingSegments.push_back(segment);
    } else {
        activePainter->drawLine(segment);
    }
}
