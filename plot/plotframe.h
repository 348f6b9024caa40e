#ifndef PLOTFRAME_H
#define PLOTFRAME_H

#include "formula/variableletters.h"
#include "geometry/viewtransform.h"
#include "plot/specialpoints.h"

#include <QFont>
#include <QPen>
#include <QSize>

#include <vector>

class QPaintDevice;
struct CurveTrace;

// One curve of a frame: a finished trace and the pen it is drawn with.
struct FrameCurve
{
    const CurveTrace *trace = nullptr;
    QPen pen;
};

// Everything one paint of the plot shows, as a value: the renderer draws
// from it alone and an overlay reads it, so neither reaches into the view.
struct PlotFrame
{
    ViewTransform transform;
    // The whole widget, rulers included: the backdrop image covers it.
    QSize size;
    std::vector<FrameCurve> curves;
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
    QFont font;
    // The device whose resolution the labels are measured at (the view that
    // made the frame, which outlives it); null for the screen's.
    const QPaintDevice *fontDevice = nullptr;
    bool grid = false;
    bool axes = false;
};

#endif // PLOTFRAME_H
