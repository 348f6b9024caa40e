#include "plot/functionvis.h"

#include "plot/axislinepainter.h"
#include "plot/plotpainters.h"

#include "widgets/ticklabels.h"
#include "widgets/tickmarks.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>

#include <cmath>
#include <cstdlib>

namespace {

constexpr double labelReach = 100;
constexpr double xLabelBottom = 20;
constexpr double yLabelGap = majorTick + minorTick;
// Every tenth grid line is emphasised.
constexpr long long majorEvery = 10;

const QColor majorGridColour = Qt::gray;
const QColor minorGridColour = Qt::lightGray;
const QColor axisColour = Qt::black;
const QColor labelColour = Qt::black;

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
    PaintPlot(painter, Backdrop::Cached);
}

void FunctionVis::PaintPlot(QPainter &painter, Backdrop source)
{
    if (source == Backdrop::Cached) {
        const BackdropKey key = CurrentBackdropKey(painter);
        if (backdrop.isNull() || !(key == backdropKey)) {
            RenderBackdrop(key);
        }
        painter.drawImage(QPointF(0, 0), backdrop);
    } else {
        DrawBackdropLayers(painter);
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (!formulaValid) {
        return;
    }
    // A picture shows the curve the screen shows: traced again, a random
    // formula would draw other values.
    if (source == Backdrop::Drawn && LastTraceIsShown()) {
        PaintCurve(painter, lastTrace);
        return;
    }
    activePainter = &painter;
    TraceCurve();
    activePainter = nullptr;
}

bool FunctionVis::LastTraceIsShown() const
{
    const ViewTransform now = Transform();
    const auto same = [](const AxisMapping &a, const AxisMapping &b) {
        return a.scale == b.scale && a.offset == b.offset;
    };
    return lastTraceValid && isVisible() && lastTrace.resolution == resolution &&
           same(now.horizontal, lastTraceTransform.horizontal) &&
           same(now.vertical, lastTraceTransform.vertical) && now.left == lastTraceTransform.left &&
           now.top == lastTraceTransform.top && now.right == lastTraceTransform.right &&
           now.bottom == lastTraceTransform.bottom;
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

void FunctionVis::DrawBackdropLayers(QPainter &painter)
{
    painter.setFont(font());
    activePainter = &painter;
    FillPlotArea();
    painter.setRenderHint(QPainter::Antialiasing, true);
    DrawGridAndAxes();
    activePainter = nullptr;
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
    const MarkIndexRange range = MarkIndices(
        lowEdge, highEdge, mapping, MarkStep{1, RoundHalfUp(exponent)}, StepGrowth::Decades);
    axis.usable = range.usable;
    axis.step = range.step;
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
    // Into the backdrop image the lines are written as pixels; on any other
    // device (a vector file) they stay lines.
    AxisLinePainter lines(*activePainter);
    if (xAxis.usable) {
        for (long long i = xAxis.first; i <= xAxis.last; ++i) {
            const double px = MarkPixel(HorizontalMapping(), xAxis.step.ValueAt(i));
            lines.DrawLine(QPointF(px, plotTop), QPointF(px, plotBottom),
                           IsMajor(i) ? majorGridColour : minorGridColour);
        }
    }
    if (yAxis.usable) {
        for (long long j = yAxis.first; j <= yAxis.last; ++j) {
            const double py = MarkPixel(VerticalMapping(), yAxis.step.ValueAt(j));
            lines.DrawLine(QPointF(plotLeft, py), QPointF(plotRight, py),
                           IsMajor(j) ? majorGridColour : minorGridColour);
        }
    }
    lines.Flush();
}

void FunctionVis::DrawXTicks(const GridAxis &xAxis)
{
    const AxisMapping horizontal = HorizontalMapping();
    const double originY = VerticalMapping().offset;
    if (!xAxis.usable || !std::isfinite(originY)) {
        return;
    }
    for (long long i = xAxis.first; i <= xAxis.last; ++i) {
        const double value = xAxis.step.ValueAt(i);
        const double px = MarkPixel(horizontal, value);
        if (!IsMajor(i)) {
            activePainter->drawLine(QPointF(px, originY - minorTick),
                                    QPointF(px, originY + minorTick));
            continue;
        }
        activePainter->drawLine(QPointF(px, originY - majorTick), QPointF(px, originY + majorTick));
    }
    DrawTickLabels(XAxisLabelsFor(xAxis));
}

void FunctionVis::DrawYTicks(const GridAxis &yAxis)
{
    const AxisMapping vertical = VerticalMapping();
    const double originX = HorizontalMapping().offset;
    if (!yAxis.usable || !std::isfinite(originX)) {
        return;
    }
    for (long long j = yAxis.first; j <= yAxis.last; ++j) {
        const double v = yAxis.step.ValueAt(j);
        const double py = MarkPixel(vertical, v);
        if (!IsMajor(j)) {
            activePainter->drawLine(QPointF(originX - minorTick, py),
                                    QPointF(originX + minorTick, py));
            continue;
        }
        activePainter->drawLine(QPointF(originX - majorTick, py), QPointF(originX + majorTick, py));
    }
    DrawTickLabels(YAxisLabelsFor(yAxis));
}

QRectF FunctionVis::LabelArea() const
{
    // The rulers cover what lies beyond the plot area, and the view ends there.
    return QRectF(plotLeft, plotTop, plotRight - plotLeft, plotBottom - plotTop);
}

void FunctionVis::DrawTickLabels(const QList<TickLabel> &labels)
{
    for (const TickLabel &label : labels) {
        activePainter->setPen(CosmeticPen(labelColour));
        activePainter->drawText(label.box, Qt::AlignCenter, label.text);
        activePainter->setPen(CosmeticPen(axisColour));
    }
}

QList<TickLabel> FunctionVis::XAxisLabels() const
{
    return XAxisLabelsFor(GridAxisFor(HorizontalMapping(), plotLeft, plotRight));
}

QList<TickLabel> FunctionVis::YAxisLabels() const
{
    return YAxisLabelsFor(GridAxisFor(VerticalMapping(), plotTop, plotBottom));
}

QList<TickLabel> FunctionVis::XAxisLabelsFor(const GridAxis &xAxis) const
{
    const double originY = VerticalMapping().toPixel(0);
    if (!xAxis.usable || !std::isfinite(originY)) {
        return {};
    }
    LabelStrip strip;
    strip.orientation = Qt::Horizontal;
    strip.acrossStart = originY + majorTick;
    strip.acrossEnd = originY + xLabelBottom;
    strip.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    return LayOutAxisLabels(xAxis, HorizontalMapping(), 1, strip);
}

QList<TickLabel> FunctionVis::YAxisLabelsFor(const GridAxis &yAxis) const
{
    const double originX = HorizontalMapping().toPixel(0);
    if (!yAxis.usable || !std::isfinite(originX)) {
        return {};
    }
    LabelStrip strip;
    strip.orientation = Qt::Vertical;
    strip.acrossStart = originX + yLabelGap;
    strip.acrossEnd = originX + labelReach;
    strip.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // The index counts downward; the label shows the world y.
    return LayOutAxisLabels(yAxis, VerticalMapping(), -1, strip);
}

// Any line but the origin's may be labelled, with its value times labelSign,
// inside the plot area; crowded labels are thinned evenly.
QList<TickLabel> FunctionVis::LayOutAxisLabels(const GridAxis &axis, const AxisMapping &mapping,
                                               double labelSign, LabelStrip strip) const
{
    QList<LabelledTick> ticks;
    for (long long i = axis.first; i <= axis.last; ++i) {
        if (i != 0) {
            const double value = axis.step.ValueAt(i);
            DecimalNumber decimal = axis.step.DecimalAt(i);
            decimal.mantissa = labelSign < 0 ? -decimal.mantissa : decimal.mantissa;
            ticks.append({i, labelSign * value, MarkPixel(mapping, value), decimal});
        }
    }
    strip.bounds = LabelArea();
    strip.pixelSpacing = axis.step.Value() * mapping.scale;
    return LayOutTickLabels(ticks, strip, QFontMetricsF(font(), this));
}

void FunctionVis::DrawAxisLines()
{
    const double originX = HorizontalMapping().offset;
    const double originY = VerticalMapping().offset;
    AxisLinePainter lines(*activePainter);
    if (std::isfinite(originY)) {
        lines.DrawLine(QPointF(plotRight, originY), QPointF(plotLeft, originY), axisColour);
    }
    if (std::isfinite(originX)) {
        lines.DrawLine(QPointF(originX, plotTop), QPointF(originX, plotBottom), axisColour);
    }
    lines.Flush();
}
