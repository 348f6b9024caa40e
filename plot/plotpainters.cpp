#include "plot/plotpainters.h"

#include "plot/curvetracer.h"

#include <QBrush>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cstddef>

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
    painter.setPen(CurvePen());
    // With a flat-capped solid pen the painter rasterises every line of a
    // batch on its own, as separate calls would, only with less overhead;
    // bounded batches keep what the painter allocates for them small.
    constexpr std::size_t batchSize = 4096;
    const std::size_t count = trace.lines.size();
    for (std::size_t first = 0; first < count; first += batchSize) {
        const std::size_t size = std::min(batchSize, count - first);
        painter.drawLines(trace.lines.data() + first, static_cast<int>(size));
    }
    if (trace.bands.empty()) {
        return;
    }
    const bool antialiased = painter.testRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const std::size_t bands = trace.bands.size();
    for (std::size_t first = 0; first < bands; first += batchSize) {
        const std::size_t size = std::min(batchSize, bands - first);
        painter.drawLines(trace.bands.data() + first, static_cast<int>(size));
    }
    painter.setRenderHint(QPainter::Antialiasing, antialiased);
}
