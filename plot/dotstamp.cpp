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

void DotStamp::Stamp(QPainter &painter, const QLineF &line, const QColor &colour)
{
    Prepare(colour);
    const QPointF centre((line.x1() + line.x2()) / 2, line.y1());
    const GridPlace x = PlaceOf(centre.x());
    const GridPlace y = PlaceOf(centre.y());
    const QRect source = CellOf(x.step, y.step);
    // The cell starts one pixel before the dot's pixel.
    painter.drawImage(QPoint(x.pixel - 1, y.pixel - 1), pictures, source);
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
