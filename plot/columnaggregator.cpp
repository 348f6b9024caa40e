#include "plot/columnaggregator.h"

#include <algorithm>
#include <cmath>

double ColumnAggregator::Column(const QPointF &point) const
{
    return std::floor(along == Along::X ? point.x() : point.y());
}

double ColumnAggregator::Depth(const QPointF &point) const
{
    return along == Along::X ? point.y() : point.x();
}

int ColumnAggregator::Add(const Point &point, Points &out)
{
    const Entry entry{point, taken++};
    const double key = Column(point.pixel);
    int given = 0;
    if (open && key != column) {
        given = Emit(out);
    }
    if (!open) {
        open = true;
        column = key;
        inColumn = 0;
        first = lowest = highest = entry;
    }
    ++inColumn;
    if (Depth(point.pixel) < Depth(lowest.point.pixel)) {
        lowest = entry;
    }
    if (Depth(point.pixel) > Depth(highest.point.pixel)) {
        highest = entry;
    }
    last = entry;
    return given;
}

int ColumnAggregator::Finish(Points &out)
{
    return open ? Emit(out) : 0;
}

// The column's extremes in the order the curve reached them, between its
// first and its last point, each point once.
int ColumnAggregator::Emit(Points &out)
{
    std::array<Entry, mostPoints> entries{first, lowest, highest, last};
    std::sort(entries.begin() + 1, entries.end() - 1,
              [](const Entry &a, const Entry &b) { return a.order < b.order; });
    int count = 0;
    long long previous = -1;
    for (const Entry &entry : entries) {
        if (entry.order != previous) {
            out[count++] = entry.point;
            previous = entry.order;
        }
    }
    folded += inColumn - count;
    lastColumnSize = inColumn;
    open = false;
    return count;
}
