#ifndef TURNPEAKS_H
#define TURNPEAKS_H

#include "geometry/viewtransform.h"
#include "plot/columnaggregator.h"

#include <QPointF>
#include <QRectF>

#include <functional>
#include <optional>
#include <vector>

struct CurveTrace;

// A turn of the curve that its samples may not show in full: a sample
// beyond both its neighbours in one pixel coordinate, a step of more than
// a pixel from either. A spike narrower than the samples' spacing is seen
// only as such a sample, well below its top.
struct TurnSample
{
    int sample = 0;
    // The pixel coordinate that turns: 0 for x, 1 for y.
    int coordinate = 1;
    // Whether the turn goes toward smaller pixel values (up on screen, for y).
    bool towardLess = true;
    // The longer step to a neighbour, in pixels: what the turn can hide.
    double reach = 0;
};

// The turns of a trace's pixel points worth looking into, the ones that can
// hide the most first: in the pixel coordinate across a graph's columns, in
// both for other curves; not in noise, nor where the turn already lies
// beyond the plot area on its way out.
void FindTurnSamples(const std::vector<QPointF> &pixels, const std::vector<char> &noise,
                     std::optional<ColumnAggregator::Along> along, const QRectF &area,
                     std::vector<TurnSample> &turns);

// The top of a turn found between two samples, drawn as a point of the
// segment that ends at sample.
struct CurveTurnPeak
{
    int sample = 0;
    double parameter = 0;
    QPointF pixel;
    // How far along its segment it lies, in the parameter.
    double along = 0;
};

// Evaluations that one turn may take: enough to close in on a spike a
// thousandth of the samples' bracket wide.
constexpr int turnPeakEvaluations = 16;

// What a trace keeps of its refinement budget for its turns, at most a
// quarter: the breaks need it more.
long long TurnShare(std::size_t turns, long long budget);

// The curve's pixel point at a parameter; not finite where it has none.
using PixelEvaluation = std::function<QPointF(double parameter)>;

// The parameters of a turn's sample and its two neighbours, in the order of
// the samples, and their pixels.
struct TurnBracket
{
    double before = 0;
    double at = 0;
    double after = 0;
    QPointF beforePixel;
    QPointF pixel;
    QPointF afterPixel;
};

// The point of the bracket furthest in the turn's direction, within
// turnPeakEvaluations evaluations: none where the turn is smooth (its
// middles on the parabola through the three samples) and that parabola's
// top lies within half a pixel of the sample, else by golden-section
// search. Fails where a point has no value or none lies half a pixel
// beyond the turn's sample.
bool FindTurnPeak(const PixelEvaluation &pixelAt, const TurnSample &turn,
                  const TurnBracket &bracket, CurveTurnPeak &peak);

// The tops of the trace's turns (in its scratch), the likeliest first while
// mayGoOn allows another turn, into its scratch's peaks in the order of the
// curve. None beside a segment its refinement broke, nor on a curve that
// gives another value at every evaluation (random): the likeliest turn is
// looked at again first.
void FindTurnPeaks(CurveTrace &trace, const PixelEvaluation &pixelAt,
                   const std::function<bool()> &mayGoOn);

#endif // TURNPEAKS_H
