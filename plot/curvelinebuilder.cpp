#include "plot/curvelinebuilder.h"

#include "plot/curveclipping.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// A pixel column of at least this many points of a run is drawn as one
// stroke over its extent.
constexpr long long denseColumn = 5;

} // namespace

CurveLineBuilder::CurveLineBuilder(std::optional<ColumnAggregator::Along> along, CurveLines lines)
    : alongX(along == ColumnAggregator::Along::X), keepGeometry(lines == CurveLines::Geometry)
{
    if (along) {
        columns.emplace(*along);
    }
}

void CurveLineBuilder::Begin(CurveTrace &into, const ViewTransform &map, bool dotLone)
{
    trace = &into;
    transform = &map;
    dotLonePoints = dotLone;
    straightRunLength = 0;
    runOpen = false;
}

void CurveLineBuilder::Finish()
{
    EndRun();
    FlushStraightRun();
    trace = nullptr;
    transform = nullptr;
}

void CurveLineBuilder::StartRun(const QPointF &pixel, int sample)
{
    EndRun();
    runOpen = true;
    runHasLine = false;
    runStarted = false;
    ContinueRun(pixel, sample);
}

// A graph's run goes through its pixel columns; any other curve's straight
// from point to point.
void CurveLineBuilder::ContinueAnyRun(const QPointF &pixel, int sample)
{
    if (!runOpen) {
        StartRun(pixel, sample);
        return;
    }
    if (!columns) {
        Connect(pixel);
        return;
    }
    if (keepGeometry && !IsNoiseSample(sample)) {
        FlushColumn();
        Connect(pixel);
        return;
    }
    if (sample >= 0) {
        trace->samples[static_cast<std::size_t>(sample)].aggregated = true;
    }
    const int count = columns->Add({pixel, sample}, columnPoints);
    if (count > 0) {
        EmitColumn(columnPoints, count);
    }
}

// A column of few points is drawn through them. A denser one is drawn as
// one stroke over its extent, which takes in where the run came from: the
// same pixels, up to one, as the lines through all its points and the one
// that led into it, and the fewest the painter has to fill.
void CurveLineBuilder::EmitColumn(const ColumnAggregator::Points &points, int count)
{
    for (int k = 0; k < count; ++k) {
        const int tag = points[static_cast<std::size_t>(k)].tag;
        if (tag >= 0) {
            trace->samples[static_cast<std::size_t>(tag)].aggregated = false;
        }
    }
    if (count == 0) {
        return;
    }
    const QPointF &first = points[0].pixel;
    double lowest = runStarted ? Depth(runEnd) : Depth(first);
    double highest = lowest;
    for (int k = 0; k < count; ++k) {
        lowest = std::min(lowest, Depth(points[static_cast<std::size_t>(k)].pixel));
        highest = std::max(highest, Depth(points[static_cast<std::size_t>(k)].pixel));
    }
    // Where the column is about as high as the pen is wide, its points
    // draw its width as well.
    const bool noise = IsNoiseColumn(points, count);
    if ((!noise && columns->LastColumnSize() < denseColumn) ||
        highest - lowest <= curveJoinTolerance) {
        for (int k = 0; k < count; ++k) {
            Connect(points[static_cast<std::size_t>(k)].pixel);
        }
        return;
    }
    const double across = alongX ? first.x() : first.y();
    const QPointF from = alongX ? QPointF(across, lowest) : QPointF(lowest, across);
    const QPointF to = alongX ? QPointF(across, highest) : QPointF(highest, across);
    FlushStraightRun();
    if (noise) {
        AddBand(from, to);
    } else {
        AddLine(from.x(), from.y(), to.x(), to.y());
    }
    runStarted = true;
    runHasLine = true;
    runEnd = points[static_cast<std::size_t>(count - 1)].pixel;
}

// Draws the column being folded, if any.
void CurveLineBuilder::FlushColumn()
{
    EmitColumn(columnPoints, columns->Finish(columnPoints));
}

bool CurveLineBuilder::IsNoiseSample(int sample) const
{
    return sample >= 0 && trace->scratch.noise[static_cast<std::size_t>(sample)];
}

// Whether the column's samples were found to be noise at the pixel's scale.
bool CurveLineBuilder::IsNoiseColumn(const ColumnAggregator::Points &points, int count) const
{
    for (int k = 0; k < count; ++k) {
        const int tag = points[static_cast<std::size_t>(k)].tag;
        if (tag >= 0 && trace->scratch.noise[static_cast<std::size_t>(tag)]) {
            return true;
        }
    }
    return false;
}

void CurveLineBuilder::AddBand(const QPointF &from, const QPointF &to)
{
    double px1 = from.x(), py1 = from.y(), px2 = to.x(), py2 = to.y();
    if (ClipCurveSegment(*transform, px1, py1, px2, py2)) {
        trace->bands.emplace_back(px1, py1, px2, py2);
    }
}

void CurveLineBuilder::EndRun()
{
    if (!runOpen) {
        return;
    }
    if (columns) {
        FlushColumn();
    }
    // Noise that is not joined still shows where its points are.
    if (dotLonePoints && runStarted && !runHasLine) {
        DrawDot(runEnd);
    }
    runOpen = false;
}

void CurveLineBuilder::Connect(const QPointF &pixel)
{
    if (!runStarted) {
        runStarted = true;
        runEnd = pixel;
        return;
    }
    if (ChebyshevDistance(runEnd, pixel) <= curveJoinTolerance) {
        AddCurveSegment(runEnd, pixel);
    } else {
        // Drawn in the order of the curve, after what the straight run holds.
        FlushStraightRun();
        AddLine(runEnd.x(), runEnd.y(), pixel.x(), pixel.y());
    }
    runHasLine = true;
    runEnd = pixel;
}

// A point the width of the pen.
void CurveLineBuilder::DrawDot(const QPointF &pixel)
{
    constexpr double halfPen = 0.75;
    FlushStraightRun();
    AddLine(pixel.x() - halfPen, pixel.y(), pixel.x() + halfPen, pixel.y());
}

void CurveLineBuilder::AddLine(double px1, double py1, double px2, double py2)
{
    if (!ClipCurveSegment(*transform, px1, py1, px2, py2)) {
        return;
    }
    const QLineF line(px1, py1, px2, py2);
    std::vector<CurvePolyline> &polylines = trace->polylines;
    const bool continues = !trace->lines.empty() && trace->lines.back().p2() == line.p1();
    if (continues) {
        ++polylines.back().count;
    } else {
        polylines.push_back({static_cast<int>(trace->lines.size()), 1});
    }
    trace->lines.push_back(line);
}

void CurveLineBuilder::AddCurveSegment(const QPointF &from, const QPointF &to)
{
    const bool continuesRun = straightRunLength > 0 && straightRun[straightRunLength - 1] == from;
    if (continuesRun && straightRunLength < longestStraightRun && ExtendsStraightRun(to)) {
        straightRun[straightRunLength++] = to;
        return;
    }
    FlushStraightRun();
    straightRun[0] = from;
    straightRun[1] = to;
    straightRunLength = 2;
}

// Whether every sample of the run lies within the tolerance of the line
// from the run's start to the new end, and between its ends.
bool CurveLineBuilder::ExtendsStraightRun(const QPointF &to) const
{
    const QPointF start = straightRun[0];
    const double chordX = to.x() - start.x();
    const double chordY = to.y() - start.y();
    const double length = std::sqrt(chordX * chordX + chordY * chordY);
    if (!(length > straightTolerance)) {
        // A run that has not yet left its start: all of it must stay there.
        for (int i = 1; i < straightRunLength; ++i) {
            if (ChebyshevDistance(straightRun[i], start) > straightTolerance) {
                return false;
            }
        }
        return length <= straightTolerance;
    }
    const double acrossLimit = straightTolerance * length;
    const double alongLow = -straightTolerance * length;
    const double alongHigh = length * length + straightTolerance * length;
    for (int i = 1; i < straightRunLength; ++i) {
        const double offsetX = straightRun[i].x() - start.x();
        const double offsetY = straightRun[i].y() - start.y();
        const double across = chordX * offsetY - chordY * offsetX;
        const double along = chordX * offsetX + chordY * offsetY;
        if (std::fabs(across) > acrossLimit || along < alongLow || along > alongHigh) {
            return false;
        }
    }
    return true;
}

void CurveLineBuilder::FlushStraightRun()
{
    if (straightRunLength >= 2) {
        const QPointF &start = straightRun[0];
        const QPointF &end = straightRun[straightRunLength - 1];
        AddLine(start.x(), start.y(), end.x(), end.y());
    }
    straightRunLength = 0;
}

// How far into the column a point lies: its ordinate in a graph's column,
// its abscissa in a row.
double CurveLineBuilder::Depth(const QPointF &pixel) const
{
    return alongX ? pixel.y() : pixel.x();
}
