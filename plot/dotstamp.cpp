/*
 * Draws short horizontal pen strokes by adding up tabulated pixel coverage instead of stroking
 * them. The constructor fills a table of coverage along one axis, and laying a dot multiplies one
 * entry for its columns by another for its rows. StampDots finds the extent of the dots first,
 * because clearing, sorting and laying over all work relative to it, then composites into a reused
 * layer and draws that layer once. It does not ask CanStamp itself, so a caller has to: the
 * arithmetic holds for a raster painter shifted by whole pixels.
 */
#include "plot/dotstamp.h"

#include "formula/vectorstate.h"

#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The length comes from subtracting two rounded coordinates, so it can miss the pen width by the
// last bits.
constexpr double sameLength = 1e-9;

// The whole pixel and the step within it of a coordinate.
struct GridPlace
{
    int pixel = 0;
    // From 0 to 255, an index into the overlap table.
    int step = 0;
};

// Rounds to 1/256 pixel before splitting, so a coordinate just short of a pixel carries over:
// 2.999 gives 768 steps, hence pixel 3 and step 0, never step 256. Flooring keeps the step
// positive left of zero too: -0.25 gives -64 steps, hence pixel -1 and step 192.
GridPlace PlaceOf(double coordinate)
{
    const double steps = std::round(coordinate * DotStamp::steps);
    const double pixel = std::floor(steps / DotStamp::steps);
    return {int(pixel), int(steps - pixel * DotStamp::steps)};
}

// Premultiplied source over destination, in the painter's own rounding.
unsigned ByteMultiply(unsigned value, unsigned alpha)
{
    // Division by 255 with rounding, in integers: 255 * 128 becomes 32768 with the half added, and
    // (32768 + 128) >> 8 is 128.
    const unsigned product = value * alpha + 0x80;
    return (product + (product >> 8)) >> 8;
}

QRgb Over(QRgb source, QRgb destination)
{
    const unsigned remaining = 255 - unsigned(qAlpha(source));
    // A premultiplied channel is no larger than its alpha, so the source plus the scaled
    // destination stays within 255.
    return qRgba(int(unsigned(qRed(source)) + ByteMultiply(qRed(destination), remaining)),
                 int(unsigned(qGreen(source)) + ByteMultiply(qGreen(destination), remaining)),
                 int(unsigned(qBlue(source)) + ByteMultiply(qBlue(destination), remaining)),
                 int(unsigned(qAlpha(source)) + ByteMultiply(qAlpha(destination), remaining)));
}

bool IsWholePixel(double value)
{
    return value == std::floor(value);
}

} // namespace

DotStamp::DotStamp()
{
    for (int step = 0; step < steps; ++step) {
        overlaps[std::size_t(step)] = OverlapsAt(double(step) / steps);
    }
}

bool DotStamp::IsDot(const QLineF &line)
{
    return line.y1() == line.y2() && std::fabs(line.dx() - penWidth) < sameLength;
}

bool DotStamp::CanStamp(const QPainter &painter)
{
    const QPaintEngine *engine = painter.paintEngine();
    const QTransform &device = painter.deviceTransform();
    // Far coordinates lose the steps' precision; the stroke handles them.
    constexpr double reach = 1 << 20;
    // A shift by whole pixels keeps a dot's step within its pixel the same on the device. The
    // hint, the composition mode and the opacity must be those that LayOver's arithmetic
    // reproduces.
    return engine && engine->type() == QPaintEngine::Raster &&
           device.type() <= QTransform::TxTranslate && IsWholePixel(device.dx()) &&
           IsWholePixel(device.dy()) && std::fabs(device.dx()) < reach &&
           std::fabs(device.dy()) < reach && painter.testRenderHint(QPainter::Antialiasing) &&
           painter.compositionMode() == QPainter::CompositionMode_SourceOver &&
           painter.opacity() == 1.0;
}

// How much of each pixel of a cell, along one axis, the dot covers whose
// centre lies the given fraction past the start of the cell's middle pixel.
DotStamp::Overlaps DotStamp::OverlapsAt(double fraction)
{
    // The middle pixel of the cell spans 1 to 2. Fraction 0.5 puts the dot from 0.75 to 2.25, with
    // overlaps 0.25, 1 and 0.25; fraction 0 gives 0.75, 0.75 and 0. A fraction below 1 ends the
    // dot before 2.75, so three pixels hold it.
    const double low = 1 + fraction - penWidth / 2;
    const double high = 1 + fraction + penWidth / 2;
    Overlaps overlap{};
    for (int k = 0; k < cell; ++k) {
        overlap[std::size_t(k)] = std::max(0.0, std::min(high, k + 1.0) - std::max(low, double(k)));
    }
    return overlap;
}

void DotStamp::StampDots(QPainter &painter, const std::vector<QLineF> &lines,
                         const QColor &colour)
{
    // The toolkit's fills before leave a state that slows every scalar step.
    VectorState::ClearUpper();
    const QRect extent = DotsExtent(lines, VisibleArea(painter));
    if (extent.isEmpty()) {
        return;
    }
    ClearLayer(extent.size());
    const QRgb rgba = colour.rgba();
    SortByRow(lines, extent);
    for (const int index : dotsByRow) {
        LayOver(lines[std::size_t(index)], extent, rgba);
    }
    // The layer may be larger than this extent, with old pixels beyond it, so only the part
    // cleared for this paint is drawn.
    painter.drawImage(extent.topLeft(), layer, QRect(QPoint(0, 0), extent.size()));
}

// Where the painter's device shows, in the painter's coordinates.
QRect DotStamp::VisibleArea(const QPainter &painter)
{
    const QPaintDevice *device = painter.paintEngine()->paintDevice();
    const QTransform &transform = painter.deviceTransform();
    // The transform adds its shift to reach the device, so the device's origin lies at minus the
    // shift: a shift of 20 puts the left edge at -20.
    return QRect(int(-transform.dx()), int(-transform.dy()), device->width(), device->height());
}

// The cells of every dot, within the visible area.
QRect DotStamp::DotsExtent(const std::vector<QLineF> &lines, const QRect &visible)
{
    int left = visible.right() + 1;
    int top = visible.bottom() + 1;
    int right = visible.left() - 1;
    int bottom = visible.top() - 1;
    for (const QLineF &line : lines) {
        if (!IsDot(line)) {
            continue;
        }
        // The line starts half a pen width left of the dot's centre.
        const GridPlace x = PlaceOf(line.x1() + penWidth / 2);
        const GridPlace y = PlaceOf(line.y1());
        left = std::min(left, x.pixel - 1);
        // The cell runs from pixel - 1 to pixel + 1, the same three pixels that LayOver writes.
        right = std::max(right, x.pixel + cell - 2);
        top = std::min(top, y.pixel - 1);
        bottom = std::max(bottom, y.pixel + cell - 2);
    }
    return QRect(QPoint(left, top), QPoint(right, bottom)) & visible;
}

void DotStamp::ClearLayer(const QSize &size)
{
    // Grows and never shrinks, so paints of similar size reuse the memory.
    if (layer.width() < size.width() || layer.height() < size.height()) {
        layer = QImage(std::max(layer.width(), size.width()),
                       std::max(layer.height(), size.height()),
                       QImage::Format_ARGB32_Premultiplied);
    }
    uchar *bits = layer.bits();
    const qsizetype stride = layer.bytesPerLine();
    for (int row = 0; row < size.height(); ++row) {
        QRgb *pixels = reinterpret_cast<QRgb *>(bits + row * stride);
        std::fill(pixels, pixels + size.width(), QRgb(0));
    }
}

// A counting sort of the dots by the first layer row they touch; dots
// above the extent start at its first row.
void DotStamp::SortByRow(const std::vector<QLineF> &lines, const QRect &extent)
{
    // Each row is counted one slot further on, so that the running sums turn counts into first
    // positions. Dots in rows 0, 2, 0 of three give 0, 2, 0, 1, then 0, 2, 2, 3, and the order 0,
    // 2, 1.
    rowStarts.assign(std::size_t(extent.height()) + 1, 0);
    const auto rowOf = [&extent](const QLineF &line) {
        // Dots outside the extent are still listed; without the clamp they would index past
        // rowStarts.
        return std::clamp(PlaceOf(line.y1()).pixel - 1 - extent.top(), 0, extent.height() - 1);
    };
    int dots = 0;
    for (const QLineF &line : lines) {
        if (IsDot(line)) {
            ++rowStarts[std::size_t(rowOf(line)) + 1];
            ++dots;
        }
    }
    for (std::size_t row = 1; row < rowStarts.size(); ++row) {
        rowStarts[row] += rowStarts[row - 1];
    }
    dotsByRow.resize(std::size_t(dots));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (IsDot(lines[i])) {
            // The increment moves the row's start on to its next free place, so dots of one row
            // keep the order of the lines.
            dotsByRow[std::size_t(rowStarts[std::size_t(rowOf(lines[i]))]++)] = int(i);
        }
    }
}

// One dot's copy over what the layer holds, as the painter lays a picture
// over another.
void DotStamp::LayOver(const QLineF &dot, const QRect &extent, QRgb colour)
{
    const GridPlace x = PlaceOf(dot.x1() + penWidth / 2);
    const GridPlace y = PlaceOf(dot.y1());
    const Overlaps &across = overlaps[std::size_t(x.step)];
    const Overlaps &down = overlaps[std::size_t(y.step)];
    const int originX = x.pixel - 1 - extent.left();
    const int originY = y.pixel - 1 - extent.top();
    uchar *bits = layer.bits();
    const qsizetype stride = layer.bytesPerLine();
    for (int row = 0; row < cell; ++row) {
        const int layerRow = originY + row;
        // A dot on the edge of the visible area has part of its cell outside the layer; that part
        // is dropped.
        if (layerRow < 0 || layerRow >= extent.height()) {
            continue;
        }
        QRgb *pixels = reinterpret_cast<QRgb *>(bits + layerRow * stride);
        for (int column = 0; column < cell; ++column) {
            const int layerColumn = originX + column;
            const double cover = across[std::size_t(column)] * down[std::size_t(row)];
            if (cover > 0 && layerColumn >= 0 && layerColumn < extent.width()) {
                // At step 0 both ways the cover is 0.75 * 0.75 = 0.5625, which makes an opaque
                // colour's alpha 143.
                const int alpha = int(cover * qAlpha(colour));
                const QRgb copy =
                    qPremultiply(qRgba(qRed(colour), qGreen(colour), qBlue(colour), alpha));
                pixels[layerColumn] = Over(copy, pixels[layerColumn]);
            }
        }
    }
}
