#ifndef CURVETRACE_H
#define CURVETRACE_H

#include "geometry/viewtransform.h"
#include "plot/turnpeaks.h"

#include <QLineF>
#include <QPointF>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

// A jump or a pole smaller than this many pixels cannot be told from the
// pen's own width, so a segment this short is drawn as it is.
constexpr double curveJoinTolerance = 2;

// The larger of the two coordinates' differences: how many pixel columns or
// rows lie between two pixels.
inline double ChebyshevDistance(const QPointF &a, const QPointF &b)
{
    return std::max(std::fabs(a.x() - b.x()), std::fabs(a.y() - b.y()));
}

// One regular sample of a trace: the independent variable's value and the
// world point it gives (not finite where the curve has no point).
struct CurveSample
{
    double parameter = 0;
    double x = 0;
    double y = 0;
    // Drawn only as part of what its pixel column shows, where a graph's
    // samples are denser than its pixels: no line starts or ends at it.
    bool aggregated = false;
};

enum class CurveBreakKind
{
    // The curve runs off toward infinity (1/x at 0, tan at a quarter turn).
    Pole,
    // It leaps between two finite values (floor at an integer).
    Jump,
    // It ends where its function has no value (sqrt below 0, a circle's rim).
    DomainEdge,
};

// Where the curve is not joined between two neighbouring samples. Found only
// where the segment between them comes near the plot area; far away the
// tracer does not look.
struct CurveBreak
{
    CurveBreakKind kind = CurveBreakKind::Jump;
    // The break lies between samples sample - 1 and sample.
    int sample = 0;
    // The innermost parameters found on either side, in the order of the
    // samples, and their pixels. At a domain edge the one side is the last
    // point with a value and the other the first without one.
    double before = 0;
    double after = 0;
    QPointF beforePixel;
    QPointF afterPixel;
};

// A run of lines in CurveTrace::lines, each starting where the last ended.
struct CurvePolyline
{
    int first = 0;
    int count = 0;
};

// The world box of every finite point of a trace; NaN while it has none.
struct CurveBox
{
    double minX = std::numeric_limits<double>::quiet_NaN();
    double maxX = std::numeric_limits<double>::quiet_NaN();
    double minY = std::numeric_limits<double>::quiet_NaN();
    double maxY = std::numeric_limits<double>::quiet_NaN();

    bool IsFinite() const { return IsFinitePair(minX, minY) && IsFinitePair(maxX, maxY); }
    // Only a point with both coordinates finite belongs to the curve: an
    // abscissa whose ordinate is a pole or a gap must not widen the box.
    void Extend(double x, double y)
    {
        if (!IsFinitePair(x, y)) {
            return;
        }
        ExtendRange(minX, maxX, x);
        ExtendRange(minY, maxY, y);
    }

private:
    // Both ends are NaN until the first point and finite, in order, after it.
    static void ExtendRange(double &minimum, double &maximum, double v)
    {
        if (minimum <= maximum) {
            minimum = std::min(minimum, v);
            maximum = std::max(maximum, v);
        } else {
            minimum = maximum = v;
        }
    }
};

// A segment between two samples that the tracer looked into, and what it
// found there.
struct CurveRefinement
{
    enum class Finding
    {
        Continuous,
        Break,
        Edge
    };
    // The segment ends at this sample.
    int sample = 0;
    // How much of the picture the segment can change, in pixels.
    double weight = 0;
    Finding finding = Finding::Continuous;
    CurveBreakKind kind = CurveBreakKind::Jump;
    // At a break, the innermost points on either side, in the order of the
    // samples; at an edge, before is the last point with a value.
    double before = 0;
    double after = 0;
    QPointF beforePixel;
    QPointF afterPixel;
    // At an edge: the points from the finite sample to the edge.
    std::array<QPointF, 5> chain{};
    int chainLength = 0;
};

// What one trace found. The caller keeps it between traces: every trace
// empties the buffers but keeps their memory, so that repeated paints of a
// curve allocate nothing.
struct CurveTrace
{
    double start = 0;
    double end = 0;
    int resolution = 0;
    // resolution + 1 samples from start to end, sample 0 included.
    std::vector<CurveSample> samples;
    // The lines to draw, in pixels, in drawing order, already cut to the
    // plot area's reach.
    std::vector<QLineF> lines;
    // Where a graph's pixel columns are noise, one stroke each over their
    // extent: a band whose every pixel is dark, drawn without antialiasing,
    // which would only cost the painter time at its two ends.
    std::vector<QLineF> bands;
    std::vector<CurvePolyline> polylines;
    std::vector<CurveBreak> breaks;
    CurveBox box;
    // Every evaluation of the formula the trace took, refinement included,
    // and how many beyond the samples it could take at most.
    long long evaluations = 0;
    long long budget = 0;

    // The tracer's working memory, kept here for the same reason.
    struct Scratch
    {
        std::vector<QPointF> pixels;
        // Per sample: whether its pixel column shows only noise.
        std::vector<char> noise;
        // Per sample: the refinement of the segment ending there, or -1.
        std::vector<int> refinementOf;
        std::vector<CurveRefinement> refinements;
        // The turns the samples may not show in full, and the tops found
        // between them, in the order of the samples.
        std::vector<TurnSample> turns;
        std::vector<CurveTurnPeak> peaks;
    } scratch;

    void Clear();
};

#endif // CURVETRACE_H
