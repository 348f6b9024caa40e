#include "plot/plotrenderer.h"

#include "plot/curvetracer.h"
#include "widgets/tickmarks.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>

#include <cmath>

namespace {

constexpr double labelReach = 100;
constexpr double xLabelBottom = 20;
constexpr double yLabelGap = majorTick + minorTick;

} // namespace

void PlotRenderer::Paint(QPainter &painter, const PlotFrame &frame, Target target) const
{
    if (target == Target::Screen) {
        const BackdropKey key = KeyFor(painter, frame);
        if (backdrop.isNull() || !(key == backdropKey)) {
            RenderBackdrop(key, frame);
        }
        painter.drawImage(QPointF(0, 0), backdrop);
    } else {
        DrawBackdropLayers(painter, frame);
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const FrameCurve &curve : frame.curves) {
        if (curve.trace) {
            PaintCurve(painter, *curve.trace, curve.pen);
        }
    }
}

bool PlotRenderer::BackdropKey::operator==(const BackdropKey &other) const
{
    return pixels == other.pixels && pixelRatio == other.pixelRatio && font == other.font &&
           geometry == other.geometry && grid == other.grid && axes == other.axes;
}

PlotRenderer::BackdropKey PlotRenderer::KeyFor(const QPainter &painter, const PlotFrame &frame)
{
    BackdropKey key;
    // The device painted on, which for render() is not the widget itself.
    const QPaintDevice *target =
        painter.paintEngine() ? painter.paintEngine()->paintDevice() : painter.device();
    key.pixelRatio = target->devicePixelRatio();
    key.pixels = (QSizeF(frame.size) * key.pixelRatio).toSize();
    key.font = frame.font;
    const ViewTransform &t = frame.transform;
    key.geometry = {t.left,
                    t.right,
                    t.top,
                    t.bottom,
                    t.horizontal.scale,
                    t.vertical.scale,
                    t.horizontal.offset,
                    t.vertical.offset};
    key.grid = frame.grid;
    key.axes = frame.axes;
    return key;
}

void PlotRenderer::RenderBackdrop(const BackdropKey &key, const PlotFrame &frame) const
{
    backdrop = QImage(key.pixels, QImage::Format_ARGB32_Premultiplied);
    backdrop.setDevicePixelRatio(key.pixelRatio);
    backdrop.fill(Qt::transparent);
    QPainter painter(&backdrop);
    DrawBackdropLayers(painter, frame);
    backdropKey = key;
}

void PlotRenderer::DrawBackdropLayers(QPainter &painter, const PlotFrame &frame)
{
    // A painter on an image does not take the widget's font by itself.
    painter.setFont(frame.font);
    PaintPlotArea(painter, frame.transform);
    painter.setRenderHint(QPainter::Antialiasing, true);
    PaintGridAndAxes(painter, frame);
}

void PlotRenderer::PaintGridAndAxes(QPainter &painter, const PlotFrame &frame)
{
    const ViewTransform &transform = frame.transform;
    const GridAxis xAxis = GridAxisFor(transform.horizontal, transform.left, transform.right);
    const GridAxis yAxis = GridAxisFor(transform.vertical, transform.top, transform.bottom);
    if (frame.grid) {
        PaintGrid(painter, transform, xAxis, yAxis);
    }
    painter.setPen(AxisPen());
    if (frame.axes) {
        PaintXTicks(painter, transform, xAxis);
        PaintTickLabels(painter, XAxisLabelsFor(frame, xAxis));
        PaintYTicks(painter, transform, yAxis);
        PaintTickLabels(painter, YAxisLabelsFor(frame, yAxis));
        PaintAxisLines(painter, transform);
    }
}

QList<TickLabel> PlotRenderer::XAxisLabels(const PlotFrame &frame)
{
    const ViewTransform &t = frame.transform;
    return XAxisLabelsFor(frame, GridAxisFor(t.horizontal, t.left, t.right));
}

QList<TickLabel> PlotRenderer::YAxisLabels(const PlotFrame &frame)
{
    const ViewTransform &t = frame.transform;
    return YAxisLabelsFor(frame, GridAxisFor(t.vertical, t.top, t.bottom));
}

QList<TickLabel> PlotRenderer::XAxisLabelsFor(const PlotFrame &frame, const GridAxis &xAxis)
{
    const double originY = frame.transform.vertical.toPixel(0);
    if (!xAxis.usable || !std::isfinite(originY)) {
        return {};
    }
    LabelStrip strip;
    strip.orientation = Qt::Horizontal;
    strip.acrossStart = originY + majorTick;
    strip.acrossEnd = originY + xLabelBottom;
    strip.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    return LayOutAxisLabels(frame, xAxis, frame.transform.horizontal, 1, strip);
}

QList<TickLabel> PlotRenderer::YAxisLabelsFor(const PlotFrame &frame, const GridAxis &yAxis)
{
    const double originX = frame.transform.horizontal.toPixel(0);
    if (!yAxis.usable || !std::isfinite(originX)) {
        return {};
    }
    LabelStrip strip;
    strip.orientation = Qt::Vertical;
    strip.acrossStart = originX + yLabelGap;
    strip.acrossEnd = originX + labelReach;
    strip.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // The index counts downward; the label shows the world y.
    return LayOutAxisLabels(frame, yAxis, frame.transform.vertical, -1, strip);
}

// Any line but the origin's may be labelled, with its value times labelSign,
// inside the plot area (the rulers cover what lies beyond it); crowded
// labels are thinned evenly.
QList<TickLabel> PlotRenderer::LayOutAxisLabels(const PlotFrame &frame, const GridAxis &axis,
                                                const AxisMapping &mapping, double labelSign,
                                                LabelStrip strip)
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
    const ViewTransform &t = frame.transform;
    strip.bounds = QRectF(t.left, t.top, t.right - t.left, t.bottom - t.top);
    strip.pixelSpacing = axis.step.Value() * mapping.scale;
    const QFontMetricsF metrics =
        frame.fontDevice ? QFontMetricsF(frame.font, frame.fontDevice) : QFontMetricsF(frame.font);
    return LayOutTickLabels(ticks, strip, metrics);
}
