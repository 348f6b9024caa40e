#ifndef SPECIALPOINTS_H
#define SPECIALPOINTS_H

#include "geometry/worldwindow.h"
#include "plot/curvetracer.h"

#include <QPointF>
#include <QSizeF>

#include <functional>
#include <vector>

// The points of a traced curve that a reader looks for: where it crosses
// the axes, its local extrema, its poles and jumps. They are found from the
// samples a trace already has (sign changes, slope sign changes) and each
// refined with a few dozen evaluations of the curve, within a fixed total,
// so that a paint's cost stays bounded whatever the formula. The samples
// and breaks are a trace's (CurveTrace); a sample whose x or y is not
// finite is a gap.

enum class SpecialPointKind
{
    XAxisCrossing, // y = 0
    YAxisCrossing, // x = 0
    Minimum,
    Maximum,
    Pole,
    Jump
};

enum class CurveAxis
{
    X,
    Y,
    // The distance from the origin: a polar curve's |r|.
    Radius
};

struct SpecialPoint
{
    SpecialPointKind kind = SpecialPointKind::XAxisCrossing;
    // For an extremum, the coordinate that is extreme.
    CurveAxis axis = CurveAxis::Y;
    double parameter = 0;
    QPointF world;
    // An extremum found as the zero of the slope, or a pole found by the
    // sign change of the values or on a sample, to the last bit the doubles
    // give, rather than by the shape of the values alone.
    bool toLastBit = false;
};

// The world point of the curve at a parameter value; not finite where the
// curve has none.
using CurveEvaluation = std::function<QPointF(double parameter)>;

// The derivative, with respect to the parameter, of the coordinate whose
// extrema are wanted; NaN where it has none (a break) or none is known.
using CurveSlope = std::function<double(double parameter)>;

struct SpecialPointSearch
{
    // Only points inside this world window are wanted.
    WorldWindow window;
    // The coordinate whose extrema are wanted: y for a graph of x and for
    // curves in general, x for a graph of y, the radius for a polar curve
    // (whose petal tips are its farthest points, wherever they point).
    CurveAxis extremaOf = CurveAxis::Y;
    // The world size of one pixel in x and y; points closer than a few
    // pixels are noise on screen. Empty: only the samples' spacing counts.
    QSizeF pixel;
    // A curve whose parameter is neither x nor y (parametric, polar): its
    // extrema in both coordinates are wanted (but for a polar curve's
    // radius), points are told apart by their distance in pixels, and one
    // that ends where it began turns at that seam too.
    bool parametric = false;
    // Evaluations the whole search may spend.
    int budget = 8192;
    // Where given, an extremum is sought as a zero of the slope; empty or
    // without a sign change across a turn, by the values alone.
    CurveSlope slope;
};

// One point of the curve with the parameter value it belongs to.
struct CurvePoint
{
    double parameter = 0;
    QPointF world;
};

// Bisection on a sign change of one coordinate between a and b: the point
// where it is zero, to the last bit the doubles give or within a few dozen
// halvings. Each evaluation takes one from budget. Fails when the bracket
// holds no zero: a value without a number inside it, or values that grow
// toward the sign change, which is a pole.
bool BisectCrossing(const CurveEvaluation &curve, CurveAxis axis, CurvePoint a, CurvePoint b,
                    int &budget, CurvePoint &found);

// Bisection on a sign change of the slope between parameters a and b: the
// parameter where it is zero, to the last bit. Each evaluation takes one
// from budget. Fails where the slope has no sign change there or no number
// on the way.
bool BisectSlopeZero(const CurveSlope &slope, double a, double b, int &budget, double &found);

// Golden-section search for the point of the curve on [a, b] where cost is
// least, to about the square root of the double precision relative to the
// parameter. Fails when a point inside the bracket has no number or the
// budget runs out.
using PointCost = std::function<double(const QPointF &world)>;
bool GoldenSectionMinimum(const CurveEvaluation &curve, const PointCost &cost, double a, double b,
                          int &budget, CurvePoint &found);
// The extremum of one coordinate, by the same search.
bool GoldenSectionExtremum(const CurveEvaluation &curve, CurveAxis axis, bool maximum, double a,
                           double b, int &budget, CurvePoint &found);

// Every special point of the curve inside the search window, in order of
// the parameter within each kind. None for a curve that is noise at pixel
// scale: one that does not give the same value twice at one parameter, or
// whose crossings and turns lie closer than a few samples or pixels apart.
std::vector<SpecialPoint> FindSpecialPoints(const std::vector<CurveSample> &samples,
                                            const std::vector<CurveBreak> &breaks,
                                            const CurveEvaluation &curve,
                                            const SpecialPointSearch &search);

#endif // SPECIALPOINTS_H
