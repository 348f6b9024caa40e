/*
 * Closes one pixel column and opens the next. The old column has to be given out before its state
 * is overwritten, and order numbers let Emit sort the extremes and drop repeats.
 */
#include "plot/columnaggregator.h"

#include <algorithm>
#include <cmath>

int ColumnAggregator::StartColumn(const Point &point, double across, Points &out)
{
    const int given = open ? Emit(out) : 0;
    open = true;
    column = std::floor(across);
    inColumn = 0;
    // taken has not advanced yet, so these entries carry the same order number Take gives last: a
    // lone point comes out once, not four times.
    first = lowest = highest = Entry{point, taken};
    lowestDepth = highestDepth = Depth(point.pixel);
    Take(point);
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
    const bool lowestFirst = !(highest.order < lowest.order);
    const Entry *const entries[] = {&first, lowestFirst ? &lowest : &highest,
                                    lowestFirst ? &highest : &lowest, &last};
    int count = 0;
    long long previous = -1;
    for (const Entry *entry : entries) {
        if (entry->order != previous) {
            out[count++] = entry->point;
            previous = entry->order;
        }
    }
    folded += inColumn - count;
    lastColumnSize = inColumn;
    open = false;
    return count;
}
