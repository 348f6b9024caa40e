#include "plot/axislinepainter.h"

#include "plot/pixelblend.h"

#include <QColor>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <cstring>

// The painter rasterises a one-pixel antialiased line in 26.6 fixed point:
// the line's centre, less half a pixel, splits its coverage between two
// neighbouring columns (or rows) in steps of 1/64 pixel, and the square cap
// lengthens it by half a pixel at each end, whose partial pixels are covered
// in proportion. The code below follows those rules step by step, so that
// the pixels come out as the painter's own.

namespace {

using PixelBlend::Blend;

constexpr int subpixels = 64;
constexpr int halfPixel = subpixels / 2;
constexpr int fullCover = 255;
// Coverage runs from 0 to 255, sub-pixel positions from 0 to 63.
constexpr int coverPerSubpixel = 4;

int ToSubpixels(double device)
{
    return static_cast<int>(device * subpixels);
}

int FloorDiv(int value, int divisor)
{
    const int quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

int FloorMod(int value, int divisor)
{
    return value - FloorDiv(value, divisor) * divisor;
}

// Along a row most pixels are alike (the white area between lines), and
// alike pixels under alike coverage come out alike: the row's commonest pixel
// and the last one written are remembered.
void BlendRun(quint32 *pixels, int begin, int end, quint32 colour, int cover)
{
    if (begin >= end) {
        return;
    }
    const quint32 commonBefore = pixels[begin];
    quint32 commonAfter = commonBefore;
    Blend(commonAfter, colour, cover);
    quint32 lastBefore = commonBefore;
    quint32 lastAfter = commonAfter;
    for (int column = begin; column < end; ++column) {
        quint32 &pixel = pixels[column];
        if (pixel == commonBefore) {
            pixel = commonAfter;
        } else if (pixel == lastBefore) {
            pixel = lastAfter;
        } else {
            lastBefore = pixel;
            Blend(pixel, colour, cover);
            lastAfter = pixel;
        }
    }
}

// The pixels along a capped line: the first and the last, and how much of
// each it covers, in 1/64 (the pixels between are covered whole).
struct LineExtent
{
    int first = 0;
    int last = 0;
    int firstPart = 0;
    int lastPart = 0;
};

// The extent of a line between two sub-pixel positions, each end lengthened
// by half a pixel as the pen's square cap does.
LineExtent ExtentAlong(int start, int end)
{
    if (start > end) {
        std::swap(start, end);
    }
    start -= halfPixel;
    end += halfPixel;
    LineExtent extent;
    extent.first = FloorDiv(start, subpixels);
    extent.last = FloorDiv(end, subpixels);
    if (extent.first == extent.last) {
        extent.firstPart = end - start;
        extent.lastPart = 0;
    } else {
        extent.firstPart = subpixels - FloorMod(start, subpixels);
        extent.lastPart = FloorMod(end, subpixels);
    }
    return extent;
}

int PartOf(int cover, int part)
{
    return (cover * part) >> 6;
}

// The painter's rough clipping of a line end to the device, one pixel beyond
// its edges; false when the whole line lies beyond one edge.
bool ClipToDevice(double &start, double &end, double low, double high)
{
    if ((start < low && end <= low) || (start > high && end >= high) ||
        (end < low && start <= low) || (end > high && start >= high)) {
        return false;
    }
    start = std::clamp(start, low, high);
    end = std::clamp(end, low, high);
    return true;
}

} // namespace

AxisLinePainter::AxisLinePainter(QPainter &painter) : painter(painter)
{
    if (CanWritePixels(painter)) {
        image = static_cast<QImage *>(painter.device());
        firstPixel = image->bits();
        bytesPerLine = image->bytesPerLine();
        toDevice = painter.deviceTransform();
    }
}

bool AxisLinePainter::CanWritePixels(const QPainter &painter)
{
    const QPaintEngine *engine = painter.paintEngine();
    QPaintDevice *device = painter.device();
    if (!painter.isActive() || !engine || engine->type() != QPaintEngine::Raster || !device ||
        device->devType() != QInternal::Image) {
        return false;
    }
    const QImage::Format format = static_cast<const QImage *>(device)->format();
    return (format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_RGB32) &&
           painter.deviceTransform().type() <= QTransform::TxScale && !painter.hasClipping() &&
           painter.opacity() == 1.0 &&
           painter.compositionMode() == QPainter::CompositionMode_SourceOver &&
           painter.testRenderHint(QPainter::Antialiasing);
}

void AxisLinePainter::DrawLine(const QPointF &from, const QPointF &to, const QColor &colour)
{
    if (image && colour.alpha() == 255 && from != to) {
        const QPointF start = toDevice.map(from);
        const QPointF end = toDevice.map(to);
        if (start.x() == end.x() && WriteVertical(start, end, colour.rgba())) {
            return;
        }
        if (start.y() == end.y() && WriteHorizontal(start, end, colour.rgba())) {
            return;
        }
    }
    Flush();
    painter.setPen(QPen(colour, 0));
    painter.drawLine(from, to);
}

bool AxisLinePainter::WriteVertical(const QPointF &from, const QPointF &to, quint32 colour)
{
    const double x = from.x();
    double top = from.y();
    double bottom = to.y();
    if (!std::isfinite(x) || !std::isfinite(top) || !std::isfinite(bottom)) {
        return false;
    }
    // Nothing of a line beyond a side edge is drawn.
    if (x < -1 || x > image->width() + 1) {
        return true;
    }
    if (!ClipToDevice(top, bottom, -1, image->height() + 1)) {
        return true;
    }
    const int start = ToSubpixels(top);
    const int end = ToSubpixels(bottom);
    // A line shorter than 1/64 pixel draws nothing.
    if (start == end) {
        return true;
    }
    const int across = ToSubpixels(x) - halfPixel;
    const LineExtent rows = ExtentAlong(start, end);
    const int rightCover = FloorMod(across, subpixels) * coverPerSubpixel;
    ColumnPair pair;
    pair.left = FloorDiv(across, subpixels);
    pair.firstRow = rows.first;
    pair.lastRow = rows.last;
    pair.rightCover = rightCover;
    pair.firstPart = rows.firstPart;
    pair.lastPart = rows.lastPart;
    pair.colour = colour;
    pendingColumns.push_back(pair);
    return true;
}

bool AxisLinePainter::WriteHorizontal(const QPointF &from, const QPointF &to, quint32 colour)
{
    const double y = from.y();
    double left = from.x();
    double right = to.x();
    if (!std::isfinite(y) || !std::isfinite(left) || !std::isfinite(right)) {
        return false;
    }
    Flush();
    if (y < -1 || y > image->height() + 1) {
        return true;
    }
    if (!ClipToDevice(left, right, -1, image->width() + 1)) {
        return true;
    }
    const int start = ToSubpixels(left);
    const int end = ToSubpixels(right);
    if (start == end) {
        return true;
    }
    const int across = ToSubpixels(y) - halfPixel;
    const LineExtent columns = ExtentAlong(start, end);
    const int lowerCover = FloorMod(across, subpixels) * coverPerSubpixel;
    const int upperRow = FloorDiv(across, subpixels);
    const int upperCover = fullCover - lowerCover;
    WriteRow(upperRow, columns.first, columns.last, PartOf(upperCover, columns.firstPart),
             upperCover, PartOf(upperCover, columns.lastPart), colour);
    WriteRow(upperRow + 1, columns.first, columns.last, PartOf(lowerCover, columns.firstPart),
             lowerCover, PartOf(lowerCover, columns.lastPart), colour);
    return true;
}

void AxisLinePainter::WriteRow(int row, int firstColumn, int lastColumn, int firstCover,
                               int innerCover, int lastCover, quint32 colour)
{
    if (row < 0 || row >= image->height()) {
        return;
    }
    quint32 *pixels = RowPixels(row);
    const int width = image->width();
    if (firstColumn >= 0 && firstColumn < width) {
        Blend(pixels[firstColumn], colour, firstCover);
    }
    if (firstColumn == lastColumn) {
        return;
    }
    BlendRun(pixels, std::max(firstColumn + 1, 0), std::min(lastColumn, width), colour, innerCover);
    if (lastColumn >= 0 && lastColumn < width) {
        Blend(pixels[lastColumn], colour, lastCover);
    }
}

void AxisLinePainter::Flush()
{
    if (pendingColumns.empty()) {
        return;
    }
    const int height = image->height();
    int firstRow = height;
    int lastRow = -1;
    int firstColumn = image->width();
    int lastColumn = -1;
    for (const ColumnPair &pair : pendingColumns) {
        firstRow = std::min(firstRow, pair.firstRow);
        lastRow = std::max(lastRow, pair.lastRow);
        firstColumn = std::min(firstColumn, pair.left);
        lastColumn = std::max(lastColumn, pair.left + 1);
    }
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, height - 1);
    firstColumn = std::max(firstColumn, 0);
    lastColumn = std::min(lastColumn, image->width() - 1);
    if (firstRow > lastRow || firstColumn > lastColumn) {
        pendingColumns.clear();
        return;
    }
    MarkPatternChanges(firstRow, lastRow);
    // Rows in which every line covers the same part, over pixels that were
    // alike before, come out alike: such a row is a copy of the last one
    // written. The rows are written one by one, every line's pixels of a row
    // together, and each pixel still sees the lines in their order.
    const int span = lastColumn - firstColumn + 1;
    const size_t spanBytes = size_t(span) * sizeof(quint32);
    rowBefore.resize(size_t(span));
    const quint32 *lastWritten = nullptr;
    for (int row = firstRow; row <= lastRow; ++row) {
        quint32 *pixels = RowPixels(row) + firstColumn;
        if (patternChanges[size_t(row - firstRow)]) {
            lastWritten = nullptr;
        }
        if (lastWritten && std::memcmp(pixels, rowBefore.data(), spanBytes) == 0) {
            std::memcpy(pixels, lastWritten, spanBytes);
            continue;
        }
        std::memcpy(rowBefore.data(), pixels, spanBytes);
        WriteColumnsOfRow(row);
        lastWritten = pixels;
    }
    pendingColumns.clear();
}

void AxisLinePainter::MarkPatternChanges(int firstRow, int lastRow)
{
    patternChanges.assign(size_t(lastRow - firstRow + 1), 0);
    const auto mark = [&](int row) {
        if (row >= firstRow && row <= lastRow) {
            patternChanges[size_t(row - firstRow)] = 1;
        }
    };
    // A line's part changes at its first row, after it, at its last row and
    // after that.
    for (const ColumnPair &pair : pendingColumns) {
        mark(pair.firstRow);
        mark(pair.firstRow + 1);
        mark(pair.lastRow);
        mark(pair.lastRow + 1);
    }
}

void AxisLinePainter::WriteColumnsOfRow(int row)
{
    quint32 *pixels = RowPixels(row);
    const int width = image->width();
    for (const ColumnPair &pair : pendingColumns) {
        if (row < pair.firstRow || row > pair.lastRow) {
            continue;
        }
        const int part = row == pair.firstRow  ? pair.firstPart
                         : row == pair.lastRow ? pair.lastPart
                                               : subpixels;
        const int rightCover = pair.rightCover;
        if (pair.left >= 0 && pair.left < width) {
            Blend(pixels[pair.left], pair.colour, PartOf(fullCover - rightCover, part));
        }
        if (pair.left + 1 >= 0 && pair.left + 1 < width) {
            Blend(pixels[pair.left + 1], pair.colour, PartOf(rightCover, part));
        }
    }
}

quint32 *AxisLinePainter::RowPixels(int row)
{
    return reinterpret_cast<quint32 *>(firstPixel + qsizetype(row) * bytesPerLine);
}
