#ifndef COLUMNAGGREGATOR_H
#define COLUMNAGGREGATOR_H

#include <QPointF>

#include <array>

// Folds a continuous run of a graph's pixel points, where they are denser
// than the pixels, into what one pixel column (one row, for x = f(y)) can
// show: the first, the lowest, the highest and the last point that fall in
// it, in the order the curve passes them. A polyline through the points it
// gives covers the same pixels as the polyline through all of them, up to
// a pixel, with at most four points a column.
class ColumnAggregator
{
public:
    // A point of the run and what the caller knows it by (a sample's
    // index, say).
    struct Point
    {
        QPointF pixel;
        int tag = 0;
    };
    // Up to this many points come out of one call.
    static constexpr int mostPoints = 4;
    using Points = std::array<Point, mostPoints>;

    // Columns run along x (a graph y = f(x)) or along y (x = f(y)).
    enum class Along
    {
        X,
        Y
    };

    explicit ColumnAggregator(Along along) : along(along) {}

    // Takes the run's next point; where it starts a new column, gives the
    // points of the column before it. Returns how many it gave. Inline: a
    // point in the open column, most of a dense run's, costs a few compares.
    int Add(const Point &point, Points &out)
    {
        const double across = along == Along::X ? point.pixel.x() : point.pixel.y();
        if (!open || !InColumn(across, column)) {
            return StartColumn(point, across, out);
        }
        Take(point);
        return 0;
    }
    // Ends the run: gives the points of its last column.
    int Finish(Points &out);
    // How many of the points taken were left out of what was given, and
    // how many points the column last given held.
    long long Folded() const { return folded; }
    long long LastColumnSize() const { return lastColumnSize; }

    // Whether floor(across) is the given column, the floor of a coordinate,
    // without computing the floor: the column's half-open unit interval,
    // or the value itself where the doubles are further apart than 1.
    static bool InColumn(double across, double column)
    {
        return (column <= across && across < column + 1) || across == column;
    }

private:
    struct Entry
    {
        Point point;
        long long order = 0;
    };

    double Depth(const QPointF &point) const { return along == Along::X ? point.y() : point.x(); }
    int StartColumn(const Point &point, double across, Points &out);
    void Take(const Point &point)
    {
        const Entry entry{point, taken++};
        ++inColumn;
        const double depth = Depth(point.pixel);
        if (depth < lowestDepth) {
            lowest = entry;
            lowestDepth = depth;
        }
        if (depth > highestDepth) {
            highest = entry;
            highestDepth = depth;
        }
        last = entry;
    }
    int Emit(Points &out);

    const Along along;
    bool open = false;
    double column = 0;
    long long taken = 0;
    long long inColumn = 0;
    long long folded = 0;
    long long lastColumnSize = 0;
    Entry first;
    Entry lowest;
    Entry highest;
    Entry last;
    double lowestDepth = 0;
    double highestDepth = 0;
};

#endif // COLUMNAGGREGATOR_H
