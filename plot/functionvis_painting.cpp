#include "plot/functionvis.h"

#include "plot/exploremode.h"
#include "plot/plotpainters.h"
#include "widgets/ticklabels.h"
#include "widgets/tickmarks.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>

#include <cmath>

namespace {

constexpr double labelReach = 100;
constexpr double xLabelBottom = 20;
constexpr double yLabelGap = majorTick + minorTick;

} // namespace

void FunctionVis::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!painter.isActive()) {
        return;
    }
    activePainter = &painter;
    PaintPlot(painter, Backdrop::Cached);
    activePainter = nullptr;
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
    if (formulaValid) {
        // A picture shows the curve the screen shows: traced again, a random
        // formula would draw other values.
        if (source == Backdrop::Cached || !LastTraceIsShown()) {
            TraceLastCurve();
        }
        PaintCurve(painter, lastTrace);
    }
    // The explore mode reads the screen's curve; a picture is made without it.
    if (source == Backdrop::Cached && explore->IsOn()) {
        PaintExploreOverlay(painter);
    }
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
    DrawBackdropLayers(painter);
    backdropKey = key;
}

void FunctionVis::DrawBackdropLayers(QPainter &painter)
{
    // A painter on an image does not take the widget's font by itself.
    painter.setFont(font());
    PaintPlotArea(painter, Transform());
    painter.setRenderHint(QPainter::Antialiasing, true);
    PaintGridAndAxes(painter);
}

void FunctionVis::DrawGridAndAxes()
{
    PaintGridAndAxes(*activePainter);
}

void FunctionVis::PaintGridAndAxes(QPainter &painter) const
{
    const ViewTransform transform = Transform();
    const GridAxis xAxis = GridAxisFor(transform.horizontal, transform.left, transform.right);
    const GridAxis yAxis = GridAxisFor(transform.vertical, transform.top, transform.bottom);
    if (showGrid) {
        PaintGrid(painter, transform, xAxis, yAxis);
    }
    painter.setPen(AxisPen());
    if (showAxes) {
        PaintXTicks(painter, transform, xAxis);
        PaintTickLabels(painter, XAxisLabelsFor(xAxis));
        PaintYTicks(painter, transform, yAxis);
        PaintTickLabels(painter, YAxisLabelsFor(yAxis));
        PaintAxisLines(painter, transform);
    }
}

QRectF FunctionVis::LabelArea() const
{
    // The rulers cover what lies beyond the plot area, and the view ends there.
    return QRectF(plotLeft, plotTop, plotRight - plotLeft, plotBottom - plotTop);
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
