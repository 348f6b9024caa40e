#include "plot/functionvis.h"

#include "widgets/ruler.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPen>

#include <cmath>
#include <cstdlib>

namespace {

constexpr double minorTick = 3.3;
constexpr double majorTick = 4.5;
constexpr double labelReach = 100;
constexpr double xLabelBottom = 20;
constexpr double yLabelGap = majorTick + minorTick;
// Every tenth grid line is emphasised and labelled.
constexpr long long majorEvery = 10;

const QColor majorGridColour = Qt::gray;
const QColor minorGridColour = Qt::lightGray;
const QColor axisColour = Qt::black;
const QColor labelColour = Qt::black;

double PowerOfTen(int exponent)
{
    double power = 1;
    for (int i = 0; i < std::abs(exponent); ++i) {
        power *= 10;
    }
    return exponent < 0 ? 1 / power : power;
}

bool IsMajor(long long index)
{
    return index % majorEvery == 0;
}

// Width 0: one device pixel at every device pixel ratio.
QPen CosmeticPen(const QColor &colour)
{
    return QPen(colour, 0);
}

} // namespace

void FunctionVis::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!painter.isActive()) {
        return;
    }
    const BackdropKey key = CurrentBackdropKey(painter);
    if (backdrop.isNull() || !(key == backdropKey)) {
        RenderBackdrop(key);
    }
    painter.drawImage(QPointF(0, 0), backdrop);
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (formulaValid) {
        activePainter = &painter;
        TraceCurve();
        activePainter = nullptr;
    }
}

bool FunctionVis::BackdropKey::operator==(const BackdropKey &other) const
{
    return pixels == other.pixels && pixelRatio == other.pixelRatio && font == other.font &&
           geometry == other.geometry && grid == other.grid && axes == other.axes;
}

FunctionVis::BackdropKey FunctionVis::CurrentBackdropKey(const QPainter &painter) const
{
    BackdropKey key;
    // The device painted on, which for render() is not the widget itself.
    const QPaintDevice *target =
        painter.paintEngine() ? painter.paintEngine()->paintDevice() : painter.device();
    key.pixelRatio = target->devicePixelRatio();
    key.pixels = (QSizeF(size()) * key.pixelRatio).toSize();
    key.font = font();
    key.geometry = {plotLeft, plotRight, plotTop, plotBottom, scaleX, scaleY, offsetX, offsetY};
    key.grid = showGrid;
    key.axes = showAxes;
    return key;
}

void FunctionVis::RenderBackdrop(const BackdropKey &key)
{
    backdrop = QImage(key.pixels, QImage::Format_ARGB32_Premultiplied);
    backdrop.setDevicePixelRatio(key.pixelRatio);
    backdrop.fill(Qt::transparent);
    QPainter painter(&backdrop);
    // A painter on an image does not take the widget's font by itself.
    painter.setFont(font());
    activePainter = &painter;
    FillPlotArea();
    painter.setRenderHint(QPainter::Antialiasing, true);
    DrawGridAndAxes();
    activePainter = nullptr;
    backdropKey = key;
}

void FunctionVis::FillPlotArea()
{
    // The edges are pixels of the area: the last column and row are filled too.
    const QRectF area(plotLeft, plotTop, plotRight - plotLeft + 1, plotBottom - plotTop + 1);
    activePainter->fillRect(area, QBrush(Qt::white, Qt::SolidPattern));
}

FunctionVis::GridAxis FunctionVis::GridAxisFor(const AxisMapping &mapping, double lowEdge,
                                               double highEdge)
{
    GridAxis axis;
    if (!mapping.isUsable()) {
        return axis;
    }
    // The step is the power of ten nearest to the world length of 10 pixels.
    constexpr double targetPixels = 10;
    const double exponent = std::log(targetPixels / mapping.scale) / std::log(10.0);
    if (!std::isfinite(exponent)) {
        return axis;
    }
    axis.step = PowerOfTen(RoundHalfUp(exponent));
    if (!(axis.step > 0) || !std::isfinite(axis.step)) {
        return axis;
    }
    const MarkIndexRange range = MarkIndices(lowEdge, highEdge, mapping, axis.step);
    axis.usable = range.usable;
    axis.first = range.first;
    axis.last = range.last;
    return axis;
}

void FunctionVis::DrawGridAndAxes()
{
    const GridAxis xAxis = GridAxisFor(HorizontalMapping(), plotLeft, plotRight);
    const GridAxis yAxis = GridAxisFor(VerticalMapping(), plotTop, plotBottom);
    if (showGrid) {
        DrawGrid(xAxis, yAxis);
    }
    activePainter->setPen(CosmeticPen(axisColour));
    if (showAxes) {
        DrawXTicks(xAxis);
        DrawYTicks(yAxis);
        DrawAxisLines();
    }
}

void FunctionVis::DrawGrid(const GridAxis &xAxis, const GridAxis &yAxis)
{
    if (xAxis.usable) {
        for (long long i = xAxis.first; i <= xAxis.last; ++i) {
            const double px = HorizontalMapping().toPixel(static_cast<double>(i) * xAxis.step);
            activePainter->setPen(CosmeticPen(IsMajor(i) ? majorGridColour : minorGridColour));
            activePainter->drawLine(QPointF(px, plotTop), QPointF(px, plotBottom));
        }
    }
    if (yAxis.usable) {
        for (long long j = yAxis.first; j <= yAxis.last; ++j) {
            const double py = VerticalMapping().toPixel(static_cast<double>(j) * yAxis.step);
            activePainter->setPen(CosmeticPen(IsMajor(j) ? majorGridColour : minorGridColour));
            activePainter->drawLine(QPointF(plotLeft, py), QPointF(plotRight, py));
        }
    }
}

void FunctionVis::DrawXTicks(const GridAxis &xAxis)
{
    const AxisMapping horizontal = HorizontalMapping();
    const double originY = VerticalMapping().offset;
    if (!xAxis.usable || !std::isfinite(originY)) {
        return;
    }
    for (long long i = xAxis.first; i <= xAxis.last; ++i) {
        const double value = static_cast<double>(i) * xAxis.step;
        const double px = horizontal.toPixel(value);
        if (!IsMajor(i)) {
            activePainter->drawLine(QPointF(px, originY - minorTick),
                                    QPointF(px, originY + minorTick));
            continue;
        }
        activePainter->drawLine(QPointF(px, originY - majorTick), QPointF(px, originY + majorTick));
        if (i == 0) {
            continue;
        }
        const QRectF box(QPointF(px - labelReach, originY + majorTick),
                         QPointF(px + labelReach, originY + xLabelBottom));
        activePainter->setPen(CosmeticPen(labelColour));
        activePainter->drawText(box, Qt::AlignHCenter | Qt::AlignVCenter, NumberToText(value));
        activePainter->setPen(CosmeticPen(axisColour));
    }
}

void FunctionVis::DrawYTicks(const GridAxis &yAxis)
{
    const AxisMapping vertical = VerticalMapping();
    const double originX = HorizontalMapping().offset;
    if (!yAxis.usable || !std::isfinite(originX)) {
        return;
    }
    for (long long j = yAxis.first; j <= yAxis.last; ++j) {
        const double v = static_cast<double>(j) * yAxis.step;
        const double py = vertical.toPixel(v);
        if (!IsMajor(j)) {
            activePainter->drawLine(QPointF(originX - minorTick, py),
                                    QPointF(originX + minorTick, py));
            continue;
        }
        activePainter->drawLine(QPointF(originX - majorTick, py), QPointF(originX + majorTick, py));
        if (j == 0) {
            continue;
        }
        const QRectF box(QPointF(originX + yLabelGap, py - labelReach),
                         QPointF(originX + labelReach, py + labelReach));
        activePainter->setPen(CosmeticPen(labelColour));
        // The index counts downward; the label shows the world y.
        activePainter->drawText(box, Qt::AlignLeft | Qt::AlignVCenter, NumberToText(-v));
        activePainter->setPen(CosmeticPen(axisColour));
    }
}

void FunctionVis::DrawAxisLines()
{
    const double originX = HorizontalMapping().offset;
    const double originY = VerticalMapping().offset;
    if (std::isfinite(originY)) {
        activePainter->drawLine(QPointF(plotRight, originY), QPointF(plotLeft, originY));
    }
    if (std::isfinite(originX)) {
        activePainter->drawLine(QPointF(originX, plotTop), QPointF(originX, plotBottom));
    }
}
