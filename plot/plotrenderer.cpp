/*
 * Draws plot frames in two parts: a backdrop of plot area, grid, ticks, labels and axis lines, and
 * the curves on top. A screen paint builds a key from device and frame and renders the backdrop
 * into an image only when the key has changed; a picture paint runs the same layer functions
 * straight on its painter. Both axes share one label layout, given a strip beside their own line
 * and a sign. The public label queries take that same path, so they return what a paint draws.
 */
#include "plot/plotrenderer.h"

#include "plot/curvetracer.h"
#include "widgets/labelplan.h"
#include "widgets/tickmarks.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>

#include <cmath>

namespace {

constexpr double labelReach = 100;
constexpr double xLabelBottom = 20;
constexpr double yLabelGap = majorTick + minorTick;
// Pixels between an axis's offset text and its labels.
constexpr double offsetGap = 4;

} // namespace

void PlotRenderer::Paint(QPainter &painter, const PlotFrame &frame, Target target) const
{
    // The key is checked before the cached image is used, so a new size, pixel ratio, font, view
    // or grid setting renders it again first. Curves are not in the key and are painted over the
    // image each time.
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
    // Size in device pixels, rounded: a frame 801 wide at ratio 1.25 gives 1001. The ratio is kept
    // in the key as well, since different ratios can round to the same pixel size.
    key.pixels = (QSizeF(frame.size) * key.pixelRatio).toSize();
    key.font = frame.font;
    const ViewTransform &t = frame.transform;
    // Compared exactly, so a pan or zoom that changes one of these doubles makes a new key. If the
    // layers come to depend on another frame field, it has to join the key, or a stale image is
    // shown.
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
    // Set before the painter opens, so the layers draw in the frame's logical coordinates and
    // drawImage shows the image at its logical size.
    backdrop.setDevicePixelRatio(key.pixelRatio);
    // A new QImage holds uninitialised memory, so it is cleared before the layers are drawn.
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
    // The grid is painted first, so that ticks, labels and axis lines lie over it and its pen does
    // not replace this one.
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
    // The labels hang below the line y = 0 and move with it: with that line at pixel 300 the strip
    // ends at 320. A position that is not finite gives no labels.
    const double originY = frame.transform.vertical.toPixel(0);
    if (!xAxis.usable || !std::isfinite(originY)) {
        return {};
    }
    LabelStrip strip;
    strip.orientation = Qt::Horizontal;
    strip.acrossStart = originY + majorTick;
    strip.acrossEnd = originY + xLabelBottom;
    strip.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    return LayOutAxisLabels(frame, frame.transform.horizontal, 1, strip);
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
    return LayOutAxisLabels(frame, frame.transform.vertical, -1, strip);
}

// Any value but the origin's may be labelled, at the step the ruler beside
// labels, inside the plot area (the rulers cover what lies beyond it). Labels
// relative to an offset have it written once at the axis's far end.
QList<TickLabel> PlotRenderer::LayOutAxisLabels(const PlotFrame &frame, const AxisMapping &mapping,
                                                double labelSign, LabelStrip strip)
{
    const ViewTransform &t = frame.transform;
    strip.bounds = QRectF(t.left, t.top, t.right - t.left, t.bottom - t.top);
    const QFontMetricsF metrics =
        frame.fontDevice ? QFontMetricsF(frame.font, frame.fontDevice) : QFontMetricsF(frame.font);
    const bool horizontal = strip.orientation == Qt::Horizontal;
    const LabelPlan plan =
        horizontal
            ? LabelPlan::For(mapping, t.left, t.right, labelSign, strip.orientation, metrics)
            : LabelPlan::For(mapping, t.top, t.bottom, labelSign, strip.orientation, metrics);
    if (!plan.usable) {
        return {};
    }
    // The offset text is placed before the ticks because it shortens the bounds they are laid out
    // in. On the x axis with the right edge at 800 and a text 60 wide, its box starts at 740 and
    // the labels' bounds end at 736; on the y axis it takes room from the top instead.
    QList<TickLabel> offsetLabel;
    const QString offsetText = plan.OffsetText();
    if (!offsetText.isEmpty()) {
        const QSizeF size(metrics.horizontalAdvance(offsetText), metrics.height());
        TickLabel label;
        label.index = offsetIndex;
        label.text = offsetText;
        if (horizontal) {
            label.box =
                QRectF(t.right - size.width(), strip.acrossStart, size.width(), size.height());
            strip.bounds.setRight(label.box.left() - offsetGap);
        } else {
            label.box = QRectF(strip.acrossStart, t.top, size.width(), size.height());
            strip.bounds.setTop(label.box.bottom() + offsetGap);
        }
        // With the axis line outside the plot area or too near its edge, the box does not fit and
        // the offset text is left out, which also drops relative labels below.
        if (QRectF(t.left, t.top, t.right - t.left, t.bottom - t.top).contains(label.box)) {
            offsetLabel.append(label);
        }
    }
    QList<LabelledTick> ticks;
    for (qint64 i = plan.first; i <= plan.last; ++i) {
        if (i != 0) {
            LabelledTick tick(i, plan.ValueAt(i), MarkPixel(mapping, plan.step.ValueAt(i)),
                              plan.DecimalAt(i));
            tick.text = plan.TextAt(i);
            ticks.append(tick);
        }
    }
    // Pixels between neighbouring labelled values, a distance whatever the sign of the scale: a
    // step of 0.5 at 120 pixels per unit gives 60.
    strip.pixelSpacing = plan.step.Value() * std::fabs(mapping.scale);
    QList<TickLabel> labels = LayOutTickLabels(ticks, strip, metrics);
    // Relative labels are shown only with what they are relative to.
    if (plan.IsRelative() && offsetLabel.isEmpty()) {
        return {};
    }
    return labels + offsetLabel;
}
