#include "plot/dotstamp.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPen>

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
    pictures.fill(Qt::transparent);
    pictureColour = colour;
    drawn.reset();
}

// The picture of the dot at a grid place, drawn with the stroke the first
// time it is asked for.
QRect DotStamp::CellOf(int column, int row)
{
    const QRect rect(column * cell, row * cell, cell, cell);
    const std::size_t index = std::size_t(row * steps + column);
    if (drawn[index]) {
        return rect;
    }
    QPainter painter(&pictures);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setClipRect(rect);
    painter.setPen(QPen(QBrush(pictureColour, Qt::SolidPattern), penWidth, Qt::SolidLine,
                        Qt::FlatCap, Qt::RoundJoin));
    const double x = rect.left() + 1 + double(column) / steps;
    const double y = rect.top() + 1 + double(row) / steps;
    painter.drawLine(QLineF(x - penWidth / 2, y, x + penWidth / 2, y));
    drawn[index] = true;
    return rect;
}
