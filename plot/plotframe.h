#ifndef PLOTFRAME_H
#define PLOTFRAME_H

#include "formula/variableletters.h"
#include "geometry/viewtransform.h"
#include "plot/plotlegend.h"
#include "plot/pointsearch.h"
#include "plot/specialpoints.h"

#include <QFont>
#include <QPen>
#include <QSize>

#include <functional>
#include <vector>

class QPaintDevice;
struct CurveTrace;

// One curve of a frame: a finished trace and the pen it is drawn with.
struct FrameCurve
{
    const CurveTrace *trace = nullptr;
    QPen pen;
};

// What a reader of a pinned curve needs beside its trace: its independent
// variable, its formula as the user wrote it and its index among the pins.
struct FramePin
{
    UsedMask used = 0;
    QString formula;
    int index = 0;
};

// Everything one paint of the plot shows, as a value: the renderer draws
// from it alone and an overlay reads it, so neither reaches into the view.
struct PlotFrame
{
    ViewTransform transform;
    // The whole widget, rulers included: the backdrop image covers it.
    QSize size;
    // The pinned curves, drawn behind the curves; the first of the curves is
    // the one of the formula, which explore reads.
    std::vector<FrameCurve> pins;
    // One per pin above, in their order.
    std::vector<FramePin> pinDetails;
    std::vector<FrameCurve> curves;
    // The current curve's formula as the user wrote it.
    QString formula;
    // The plot mode and sample count the curves were traced with.
    UsedMask usedMask = 0;
    AssignedMask assignedMask = 0;
    int resolution = 0;
    // The world point of the first curve at a parameter, on the compiled
    // formula; empty where nothing can be evaluated (a picture, no curve).
    CurveEvaluation evaluate;
    // The slope of the first curve's graph at a parameter (dy/dx, or dx/dy
    // for a graph of y); NaN for other curves. Empty where evaluate is.
    CurveSlope slope;
    // The world point of one of the pins (the index into pins) at a
    // parameter, on its own formula; empty where evaluate is.
    std::function<QPointF(std::size_t, double)> evaluatePin;
    // Whether the special points of the first curve and where it meets the
    // pins are searched in the trace worker, and what it found for this
    // view and these traces; null while it has not found it yet.
    bool pointsSearched = false;
    const FoundPoints *found = nullptr;
    QFont font;
    // The device whose resolution the labels are measured at (the view that
    // made the frame, which outlives it); null for the screen's.
    const QPaintDevice *fontDevice = nullptr;
    bool grid = false;
    bool axes = false;
    // With pins: every pin and the current curve; empty draws no legend.
    std::vector<LegendEntry> legend;
};

#endif // PLOTFRAME_H
