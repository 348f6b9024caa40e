#ifndef CURVELINEBUILDER_H
#define CURVELINEBUILDER_H

#include "geometry/viewtransform.h"
#include "plot/columnaggregator.h"
#include "plot/curvetrace.h"

#include <QPointF>

#include <array>
#include <optional>

// How a graph denser than its pixels is drawn: folded into its pixel
// columns, as fast as the screen needs, or through every sample and every
// point found between them, as a picture that may be enlarged needs. Noise
// columns are bands either way.
enum class CurveLines
{
    PixelColumns,
    Geometry
};

// Turns the runs of a curve's pixel points into the lines and bands of its
// trace, in the order of the curve: a graph's points as its pixel columns
// show them, short segments in a row that lie on one line as one line, and
// every line cut to the plot area's reach. A run is a stretch of the curve
// without a break; the caller ends one at every break.
class CurveLineBuilder
{
public:
    // Short segments in a row are drawn as one line while every point they
    // pass lies this close to it, in pixels.
    static constexpr double straightTolerance = 0.05;

    // Folds the points into pixel columns along the given axis, if any.
    explicit CurveLineBuilder(std::optional<ColumnAggregator::Along> along,
                              CurveLines lines = CurveLines::PixelColumns);

    // Starts on the lines of a trace whose samples are in place and whose
    // scratch marks the noise columns; lines are cut to the transform's plot
    // area. Where the curve was found to be noise, a run that joins nothing
    // is drawn as a dot. Both must last until Finish.
    void Begin(CurveTrace &trace, const ViewTransform &transform, bool dotLonePoints);
    // The next point of the curve, which starts a run (ending the one
    // before) or continues it; sample is its regular sample's index, marked
    // aggregated while its column folds it, or -1 for a point the tracer
    // found between the samples.
    void StartRun(const QPointF &pixel, int sample);
    // Inline: a graph's sample in an open run, most of its points, only
    // goes to its column.
    void ContinueRun(const QPointF &pixel, int sample)
    {
        if (runOpen && columns && !keepGeometry && sample >= 0) {
            trace->samples[static_cast<std::size_t>(sample)].aggregated = true;
            const int count = columns->Add({pixel, sample}, columnPoints);
            if (count > 0) {
                EmitColumn(columnPoints, count);
            }
            return;
        }
        ContinueAnyRun(pixel, sample);
    }
    // A break: the run so far is drawn, and the next point is not joined to it.
    void EndRun();
    // Ends the last run and gives the trace every line still held.
    void Finish();

private:
    void ContinueAnyRun(const QPointF &pixel, int sample);
    void EmitColumn(const ColumnAggregator::Points &points, int count);
    void FlushColumn();
    bool IsNoiseSample(int sample) const;
    bool IsNoiseColumn(const ColumnAggregator::Points &points, int count) const;
    void AddBand(const QPointF &from, const QPointF &to);
    void Connect(const QPointF &pixel);
    void DrawDot(const QPointF &pixel);
    void AddLine(double px1, double py1, double px2, double py2);
    void AddCurveSegment(const QPointF &from, const QPointF &to);
    bool ExtendsStraightRun(const QPointF &to) const;
    void FlushStraightRun();
    double Depth(const QPointF &pixel) const;

    const bool alongX;
    const bool keepGeometry;
    CurveTrace *trace = nullptr;
    const ViewTransform *transform = nullptr;
    bool dotLonePoints = false;

    // A continuous run of the curve being drawn: where it was last drawn
    // to, and, for a graph, the pixel column it is folding.
    std::optional<ColumnAggregator> columns;
    // What the aggregator gives of a column, kept to be filled again.
    ColumnAggregator::Points columnPoints{};
    bool runOpen = false;
    bool runStarted = false;
    bool runHasLine = false;
    QPointF runEnd;

    // Short segments in a row that lie on one line, to within a small
    // fraction of a pixel, are drawn as one: thousands of sub-pixel lines
    // would cost the painter several times the formula's evaluations.
    static constexpr int longestStraightRun = 16;
    std::array<QPointF, longestStraightRun> straightRun{};
    int straightRunLength = 0;
};

#endif // CURVELINEBUILDER_H
