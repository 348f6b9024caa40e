#include "plot/plotpainters.h"

#include "plot/axislinepainter.h"
#include "plot/curvetracer.h"
#include "plot/rasterlinefill.h"
#include "widgets/tickmarks.h"

#include <QBrush>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

const QColor majorGridColour = Qt::gray;
const QColor minorGridColour = Qt::lightGray;
const QColor axisColour = Qt::black;
const QColor labelColour = Qt::black;

} // namespace

bool IsMajor(long long index)
{
    return index % majorEvery == 0;
}

QPen CosmeticPen(const QColor &colour)
{
    return QPen(colour, 0);
}

QPen AxisPen()
{
    return CosmeticPen(axisColour);
}

GridAxis GridAxisFor(const AxisMapping &mapping, double lowEdge, double highEdge)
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

void PaintPlotArea(QPainter &painter, const ViewTransform &transform)
{
    // The edges are pixels of the area: the last column and row are filled too.
    painter.fillRect(transform.PixelRect(), QBrush(Qt::white, Qt::SolidPattern));
}

void PaintGrid(QPainter &painter, const ViewTransform &transform, const GridAxis &xAxis,
               const GridAxis &yAxis)
{
    // Into the backdrop image the lines are written as pixels; on any other
    // device (a vector file) they stay lines.
    AxisLinePainter lines(painter);
    if (xAxis.usable) {
        for (long long i = xAxis.first; i <= xAxis.last; ++i) {
            const double px = MarkPixel(transform.horizontal, xAxis.step.ValueAt(i));
            lines.DrawLine(QPointF(px, transform.top), QPointF(px, transform.bottom),
                           IsMajor(i) ? majorGridColour : minorGridColour);
        }
    }
    if (yAxis.usable) {
        for (long long j = yAxis.first; j <= yAxis.last; ++j) {
            const double py = MarkPixel(transform.vertical, yAxis.step.ValueAt(j));
            lines.DrawLine(QPointF(transform.left, py), QPointF(transform.right, py),
                           IsMajor(j) ? majorGridColour : minorGridColour);
        }
    }
    lines.Flush();
}

void PaintXTicks(QPainter &painter, const ViewTransform &transform, const GridAxis &xAxis)
{
    const double originY = transform.vertical.offset;
    if (!xAxis.usable || !std::isfinite(originY)) {
        return;
    }
    for (long long i = xAxis.first; i <= xAxis.last; ++i) {
        const double px = MarkPixel(transform.horizontal, xAxis.step.ValueAt(i));
        const double half = IsMajor(i) ? majorTick : minorTick;
        painter.drawLine(QPointF(px, originY - half), QPointF(px, originY + half));
    }
}

void PaintYTicks(QPainter &painter, const ViewTransform &transform, const GridAxis &yAxis)
{
    const double originX = transform.horizontal.offset;
    if (!yAxis.usable || !std::isfinite(originX)) {
        return;
    }
    for (long long j = yAxis.first; j <= yAxis.last; ++j) {
        const double py = MarkPixel(transform.vertical, yAxis.step.ValueAt(j));
        const double half = IsMajor(j) ? majorTick : minorTick;
        painter.drawLine(QPointF(originX - half, py), QPointF(originX + half, py));
    }
}

void PaintTickLabels(QPainter &painter, const QList<TickLabel> &labels)
{
    for (const TickLabel &label : labels) {
        painter.setPen(CosmeticPen(labelColour));
        painter.drawText(label.box, Qt::AlignCenter, label.text);
        painter.setPen(CosmeticPen(axisColour));
    }
}

void PaintAxisLines(QPainter &painter, const ViewTransform &transform)
{
    const double originX = transform.horizontal.offset;
    const double originY = transform.vertical.offset;
    AxisLinePainter lines(painter);
    if (std::isfinite(originY)) {
        lines.DrawLine(QPointF(transform.right, originY), QPointF(transform.left, originY),
                       axisColour);
    }
    if (std::isfinite(originX)) {
        lines.DrawLine(QPointF(originX, transform.top), QPointF(originX, transform.bottom),
                       axisColour);
    }
    lines.Flush();
}

// Built once: a new pen and brush would cost two allocations every paint.
const QPen &CurvePen()
{
    constexpr double curveWidth = 1.5;
    static const QPen pen(QBrush(Qt::black, Qt::SolidPattern), curveWidth, Qt::SolidLine,
                          Qt::FlatCap, Qt::RoundJoin);
    return pen;
}

void PaintCurve(QPainter &painter, const CurveTrace &trace)
{
    PaintCurve(painter, trace, CurvePen());
}

namespace {

// With a flat-capped solid pen the painter rasterises every line of a batch
// on its own, as separate calls would, only with less overhead; bounded
// batches keep what the painter allocates for them small.
constexpr std::size_t batchSize = 4096;

void StrokeLines(QPainter &painter, const QLineF *lines, std::size_t count)
{
    for (std::size_t first = 0; first < count; first += batchSize) {
        const std::size_t size = std::min(batchSize, count - first);
        painter.drawLines(lines + first, static_cast<int>(size));
    }
}

// The rectangle a flat-capped stroke of a row or column line covers.
QRectF BandRect(const QLineF &band, double width)
{
    const double half = width / 2;
    if (band.x1() == band.x2()) {
        const double top = std::min(band.y1(), band.y2());
        return QRectF(band.x1() - half, top, width, std::fabs(band.dy()));
    }
    const double left = std::min(band.x1(), band.x2());
    return QRectF(left, band.y1() - half, std::fabs(band.dx()), width);
}

bool IsRowOrColumn(const QLineF &line)
{
    return line.x1() == line.x2() || line.y1() == line.y2();
}

// Whether two rectangles together make one: the same rows, overlapping or
// touching columns, or the same columns, overlapping or touching rows.
bool MakeOneRect(const QRectF &a, const QRectF &b)
{
    const bool sameRows = a.top() == b.top() && a.height() == b.height();
    const bool sameColumns = a.left() == b.left() && a.width() == b.width();
    return (sameRows && b.left() <= a.right() && a.left() <= b.right()) ||
           (sameColumns && b.top() <= a.bottom() && a.top() <= b.bottom());
}

// A band is a column (or row) every pixel of which is dark: filled as the
// rectangle its stroke covers, which the painter fills without a stroker.
// Neighbouring bands of one extent, as dense noise gives, are filled as one
// rectangle: its pixels are those of the bands, at a row's cost rather than
// one per band.
void FillBands(QPainter &painter, const std::vector<QLineF> &bands, const QPen &pen)
{
    // Under a scale, or off the pixel grid, the fill rounds its edges
    // otherwise than the stroke.
    const QTransform &device = painter.deviceTransform();
    const bool fills =
        pen.style() == Qt::SolidLine && pen.capStyle() == Qt::FlatCap && pen.widthF() > 0 &&
        !pen.isCosmetic() && device.type() <= QTransform::TxTranslate &&
        device.dx() == std::floor(device.dx()) && device.dy() == std::floor(device.dy());
    const QBrush brush = pen.brush();
    const bool opaque = brush.isOpaque();
    QRectF pending;
    for (const QLineF &band : bands) {
        if (!fills || !IsRowOrColumn(band)) {
            painter.drawLine(band);
            continue;
        }
        const QRectF rect = BandRect(band, pen.widthF());
        // A translucent pen darkens twice where bands overlap.
        if (opaque && !pending.isNull() && MakeOneRect(pending, rect)) {
            pending = pending.united(rect);
            continue;
        }
        if (!pending.isNull()) {
            painter.fillRect(pending, brush);
        }
        pending = rect;
    }
    if (!pending.isNull()) {
        painter.fillRect(pending, brush);
    }
}

// The lines the pixels can take are filled into them, in the order of the
// curve; the runs between them are stroked.
void DrawLines(QPainter &painter, const std::vector<QLineF> &lines, const QPen &pen)
{
    RasterLineFill fill(painter, pen);
    if (!fill.IsUsable()) {
        StrokeLines(painter, lines.data(), lines.size());
        return;
    }
    std::size_t strokedFrom = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!fill.Takes(lines[i])) {
            continue;
        }
        StrokeLines(painter, lines.data() + strokedFrom, i - strokedFrom);
        fill.Fill(lines[i]);
        strokedFrom = i + 1;
    }
    StrokeLines(painter, lines.data() + strokedFrom, lines.size() - strokedFrom);
}

} // namespace

void PaintCurve(QPainter &painter, const CurveTrace &trace, const QPen &pen)
{
    painter.setPen(pen);
    DrawLines(painter, trace.lines, pen);
    if (trace.bands.empty()) {
        return;
    }
    const bool antialiased = painter.testRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::Antialiasing, false);
    FillBands(painter, trace.bands, pen);
    painter.setRenderHint(QPainter::Antialiasing, antialiased);
}

void PaintBusyMark(QPainter &painter, const ViewTransform &transform)
{
    const QPen pen(QColor(0, 120, 215), 2, Qt::DashLine, Qt::FlatCap);
    painter.save();
    painter.setPen(pen);
    const double y = transform.top + 1;
    painter.drawLine(QLineF(transform.left, y, transform.right, y));
    painter.restore();
}
