#include "plot/rasterlinefill.h"

#include "plot/pixelblend.h"

#include <QImage>
#include <QLineF>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

// The painter's rasteriser, followed here in its geometry: a line that
// reaches beyond the clip (widened by the stroke's slant) is first cut to it;
// a line within 1/64 pixel of a row or a column is the rectangle its stroke
// covers. Each pixel is covered by the area of the
// shape within it, times 255, rounded down, and blended as the painter blends
// a solid colour.

namespace {

using PixelBlend::Blend;

constexpr double gridSteps = 64;
// Coverage is rounded down; an area of 1 summed from parts may fall short of
// 1 by a rounding error, which must not cost a level.
constexpr double coverSlack = 1e-7;
// The widest row a steep stroke of the widest pen can touch, in pixels.
constexpr double widestPen = 16;

inline int CoverOf(double area)
{
    return static_cast<int>(std::min(1.0, area) * 255 + coverSlack);
}

// Whether a difference is below the rasteriser's 1/64 pixel.
inline bool WithinGridStep(double difference)
{
    return static_cast<int>(difference * gridSteps) == 0;
}

} // namespace

RasterLineFill::RasterLineFill(QPainter &painter, const QPen &pen)
{
    if (!CanWritePixels(painter, pen)) {
        return;
    }
    QPaintEngine *engine = painter.paintEngine();
    auto *image = static_cast<QImage *>(engine->paintDevice());
    clip = image->rect();
    const QRegion system = engine->systemClip();
    if (!system.isEmpty()) {
        if (system.rectCount() != 1) {
            return;
        }
        clip &= system.boundingRect();
    }
    if (clip.isEmpty()) {
        return;
    }
    pixels = image->bits();
    bytesPerLine = image->bytesPerLine();
    const QTransform toDevice = painter.deviceTransform();
    shift = QPointF(toDevice.dx(), toDevice.dy());
    colour = pen.color().rgba();
    width = pen.widthF();
}

bool RasterLineFill::CanWritePixels(const QPainter &painter, const QPen &pen)
{
    const QPaintEngine *engine = painter.paintEngine();
    if (!painter.isActive() || !engine || engine->type() != QPaintEngine::Raster) {
        return false;
    }
    const QPaintDevice *device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image) {
        return false;
    }
    const QImage::Format format = static_cast<const QImage *>(device)->format();
    const bool plainPainter =
        (format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_RGB32) &&
        painter.deviceTransform().type() <= QTransform::TxTranslate && !painter.hasClipping() &&
        painter.opacity() == 1.0 &&
        painter.compositionMode() == QPainter::CompositionMode_SourceOver &&
        painter.testRenderHint(QPainter::Antialiasing);
    const bool plainPen = pen.style() == Qt::SolidLine && pen.capStyle() == Qt::FlatCap &&
                          !pen.isCosmetic() && pen.widthF() > 0 && pen.widthF() <= widestPen &&
                          pen.brush().style() == Qt::SolidPattern &&
                          pen.brush().transform().isIdentity() && pen.color().alpha() == 255;
    return plainPainter && plainPen;
}

quint32 *RasterLineFill::Row(int row) const
{
    return reinterpret_cast<quint32 *>(pixels + row * bytesPerLine);
}

bool RasterLineFill::Takes(const QLineF &line) const
{
    const double dx = line.dx();
    const double dy = line.dy();
    return WithinGridStep(dy) || WithinGridStep(dx);
}

void RasterLineFill::Fill(const QLineF &line)
{
    QPointF from = line.p1() + shift;
    QPointF to = line.p2() + shift;
    if (from == to) {
        return;
    }
    if (!CutToReach(from, to)) {
        return;
    }
    // The stroke keeps its width however much of the line the cut left.
    const double length = std::hypot(to.x() - from.x(), to.y() - from.y());
    if (WithinGridStep(to.y() - from.y())) {
        const double x = (from.x() + to.x()) / 2;
        const double halfLength = std::fabs(to.x() - from.x()) / 2;
        const double halfHeight = width * halfLength / length;
        FillRect(x - halfLength, from.y() - halfHeight, x + halfLength, from.y() + halfHeight);
        return;
    }
    if (from.y() > to.y()) {
        std::swap(from, to);
    }
    const double half = width * (to.y() - from.y()) / (2 * length);
    FillRect(from.x() - half, from.y(), from.x() + half, to.y());
}

// Cuts a line that reaches beyond the clip, widened by the stroke's slant,
// to it; false when nothing of it is left.
bool RasterLineFill::CutToReach(QPointF &from, QPointF &to) const
{
    const double dx = to.x() - from.x();
    const double dy = to.y() - from.y();
    const double half = width / 2 / std::hypot(dx, dy);
    const double slantX = std::fabs(dy) * half;
    const double slantY = std::fabs(dx) * half;
    const double low[2] = {clip.left() - slantX, clip.top() - slantY};
    const double high[2] = {clip.right() + 1 + slantX, clip.bottom() + 1 + slantY};
    const double origin[2] = {from.x(), from.y()};
    const double delta[2] = {dx, dy};
    const auto inside = [&](const QPointF &p) {
        return p.x() >= low[0] && p.x() <= high[0] && p.y() >= low[1] && p.y() <= high[1];
    };
    if (inside(from) && inside(to)) {
        return true;
    }
    double t1 = 0;
    double t2 = 1;
    for (int i = 0; i < 2; ++i) {
        if (delta[i] == 0) {
            if (origin[i] <= low[i] || origin[i] >= high[i]) {
                return false;
            }
            continue;
        }
        const double inverse = 1 / delta[i];
        double tLow = (low[i] - origin[i]) * inverse;
        double tHigh = (high[i] - origin[i]) * inverse;
        if (tLow > tHigh) {
            std::swap(tLow, tHigh);
        }
        t1 = std::max(t1, tLow);
        t2 = std::min(t2, tHigh);
        if (t1 >= t2) {
            return false;
        }
    }
    const QPointF start = from;
    from = start + QPointF(dx, dy) * t1;
    to = start + QPointF(dx, dy) * t2;
    return from != to;
}

void RasterLineFill::FillRect(double left, double top, double right, double bottom)
{
    left = std::clamp(left, double(clip.left()), double(clip.right() + 1));
    right = std::clamp(right, double(clip.left()), double(clip.right() + 1));
    top = std::clamp(top, double(clip.top()), double(clip.bottom() + 1));
    bottom = std::clamp(bottom, double(clip.top()), double(clip.bottom() + 1));
    if (WithinGridStep(right - left) || WithinGridStep(bottom - top)) {
        return;
    }
    const int firstColumn = static_cast<int>(std::floor(left));
    const int lastColumn = std::min(static_cast<int>(std::floor(right)), clip.right());
    const int firstRow = static_cast<int>(std::floor(top));
    const int lastRow = std::min(static_cast<int>(std::floor(bottom)), clip.bottom());
    for (int row = firstRow; row <= lastRow; ++row) {
        const double height = std::min(bottom, row + 1.0) - std::max(top, double(row));
        quint32 *pixel = Row(row);
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const double across = std::min(right, column + 1.0) - std::max(left, double(column));
            const int cover = CoverOf(across * height);
            if (cover > 0) {
                Blend(pixel[column], colour, cover);
            }
        }
    }
}

void RasterLineFill::BlendRow(int row, int firstColumn, const double *cover, int count)
{
    quint32 *pixel = Row(row);
    const int begin = std::max(firstColumn, clip.left());
    const int end = std::min(firstColumn + count, clip.right() + 1);
    for (int column = begin; column < end; ++column) {
        const int level = CoverOf(cover[column - firstColumn]);
        if (level > 0) {
            Blend(pixel[column], colour, level);
        }
    }
}
