#include "plot/dotstamp.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

constexpr double sameLength = 1e-9;

// The whole pixel and the grid step within it of a coordinate.
struct GridPlace
{
    int pixel = 0;
    int step = 0;
};

GridPlace PlaceOf(double coordinate)
{
    const double steps = std::round(coordinate * DotStamp::steps);
    const double pixel = std::floor(steps / DotStamp::steps);
    return {int(pixel), int(steps - pixel * DotStamp::steps)};
}

// Premultiplied source over destination, in the painter's own rounding.
unsigned ByteMultiply(unsigned value, unsigned alpha)
{
    const unsigned product = value * alpha + 0x80;
    return (product + (product >> 8)) >> 8;
}

QRgb Over(QRgb source, QRgb destination)
{
    const unsigned remaining = 255 - qAlpha(source);
    return qRgba(int(qRed(source) + ByteMultiply(qRed(destination), remaining)),
                 int(qGreen(source) + ByteMultiply(qGreen(destination), remaining)),
                 int(qBlue(source) + ByteMultiply(qBlue(destination), remaining)),
                 int(qAlpha(source) + ByteMultiply(qAlpha(destination), remaining)));
}

bool IsWholePixel(double value)
{
    return value == std::floor(value);
}

} // namespace

bool DotStamp::IsDot(const QLineF &line)
{
    return line.y1() == line.y2() && std::fabs(line.dx() - penWidth) < sameLength;
}

bool DotStamp::CanStamp(const QPainter &painter)
{
    const QPaintEngine *engine = painter.paintEngine();
    const QTransform &device = painter.deviceTransform();
    // Far coordinates lose the grid's precision; the stroke handles them.
    constexpr double reach = 1 << 20;
    return engine && engine->type() == QPaintEngine::Raster &&
           device.type() <= QTransform::TxTranslate && IsWholePixel(device.dx()) &&
           IsWholePixel(device.dy()) && std::fabs(device.dx()) < reach &&
           std::fabs(device.dy()) < reach &&
           painter.testRenderHint(QPainter::Antialiasing) &&
           painter.compositionMode() == QPainter::CompositionMode_SourceOver &&
           painter.opacity() == 1.0;
}

void DotStamp::StampDots(QPainter &painter, const std::vector<QLineF> &lines,
                         const QColor &colour)
{
    Prepare(colour);
    const QRect extent = DotsExtent(lines, VisibleArea(painter));
    if (extent.isEmpty()) {
        return;
    }
    if (layer.width() < extent.width() || layer.height() < extent.height()) {
        layer = QImage(std::max(layer.width(), extent.width()),
                       std::max(layer.height(), extent.height()),
                       QImage::Format_ARGB32_Premultiplied);
    }
    for (int row = 0; row < extent.height(); ++row) {
        QRgb *pixels = reinterpret_cast<QRgb *>(layer.scanLine(row));
        std::fill(pixels, pixels + extent.width(), QRgb(0));
    }
    for (const QLineF &line : lines) {
        if (IsDot(line)) {
            LayOver(line, extent);
        }
    }
    painter.drawImage(extent.topLeft(), layer, QRect(QPoint(0, 0), extent.size()));
}

// Where the painter's device shows, in the painter's coordinates.
QRect DotStamp::VisibleArea(const QPainter &painter)
{
    const QPaintDevice *device = painter.paintEngine()->paintDevice();
    const QTransform &transform = painter.deviceTransform();
    return QRect(int(-transform.dx()), int(-transform.dy()), device->width(), device->height());
}

// The cells of every dot that shows, within the visible area.
QRect DotStamp::DotsExtent(const std::vector<QLineF> &lines, const QRect &visible) const
{
    int left = visible.right() + 1;
    int top = visible.bottom() + 1;
    int right = visible.left() - 1;
    int bottom = visible.top() - 1;
    for (const QLineF &line : lines) {
        if (!IsDot(line)) {
            continue;
        }
        const GridPlace x = PlaceOf(line.x1() + penWidth / 2);
        const GridPlace y = PlaceOf(line.y1());
        left = std::min(left, x.pixel - 1);
        right = std::max(right, x.pixel + cell - 2);
        top = std::min(top, y.pixel - 1);
        bottom = std::max(bottom, y.pixel + cell - 2);
    }
    return QRect(QPoint(left, top), QPoint(right, bottom)) & visible;
}

// One dot's picture over what the layer holds, as the painter lays a
// picture over another.
void DotStamp::LayOver(const QLineF &dot, const QRect &extent)
{
    const GridPlace x = PlaceOf(dot.x1() + penWidth / 2);
    const GridPlace y = PlaceOf(dot.y1());
    const QRect source = CellOf(x.step, y.step);
    const QPoint origin(x.pixel - 1 - extent.left(), y.pixel - 1 - extent.top());
    for (int row = 0; row < cell; ++row) {
        const int layerRow = origin.y() + row;
        if (layerRow < 0 || layerRow >= extent.height()) {
            continue;
        }
        const QRgb *from =
            reinterpret_cast<const QRgb *>(pictures.constScanLine(source.top() + row)) +
            source.left();
        QRgb *to = reinterpret_cast<QRgb *>(layer.scanLine(layerRow));
        for (int column = 0; column < cell; ++column) {
            const int layerColumn = origin.x() + column;
            if (layerColumn >= 0 && layerColumn < extent.width()) {
                to[layerColumn] = Over(from[column], to[layerColumn]);
            }
        }
    }
}

void DotStamp::Prepare(const QColor &colour)
{
    if (!pictures.isNull() && colour == pictureColour) {
        return;
    }
    pictures = QImage(steps * cell, steps * cell, QImage::Format_ARGB32_Premultiplied);
    pictureColour = colour;
    std::array<std::array<double, cell>, steps> coverage{};
    for (int step = 0; step < steps; ++step) {
        coverage[std::size_t(step)] = CoverageAt(double(step) / steps);
    }
    const QRgb rgba = colour.rgba();
    for (int row = 0; row < steps * cell; ++row) {
        QRgb *pixels = reinterpret_cast<QRgb *>(pictures.scanLine(row));
        const double down = coverage[std::size_t(row / cell)][std::size_t(row % cell)];
        for (int column = 0; column < steps * cell; ++column) {
            const double across =
                coverage[std::size_t(column / cell)][std::size_t(column % cell)];
            const int alpha = int(across * down * qAlpha(rgba));
            pixels[column] = qPremultiply(qRgba(qRed(rgba), qGreen(rgba), qBlue(rgba), alpha));
        }
    }
}

// How much of each pixel of a cell, along one axis, the dot covers whose
// centre lies the given fraction past the start of the cell's middle pixel.
std::array<double, DotStamp::cell> DotStamp::CoverageAt(double fraction)
{
    const double low = 1 + fraction - penWidth / 2;
    const double high = 1 + fraction + penWidth / 2;
    std::array<double, cell> coverage{};
    for (int k = 0; k < cell; ++k) {
        coverage[std::size_t(k)] = std::max(0.0, std::min(high, k + 1.0) - std::max(low, double(k)));
    }
    return coverage;
}

QRect DotStamp::CellOf(int column, int row)
{
    return QRect(column * cell, row * cell, cell, cell);
}
