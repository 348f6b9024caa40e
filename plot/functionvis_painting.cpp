#include "plot/functionvis.h"

#include "plot/curvetracer.h"
#include "plot/plotrenderer.h"

#include <QPainter>

#include <optional>

void FunctionVis::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!painter.isActive()) {
        return;
    }
    activePainter = &painter;
    const CurveTrace *shown = formulaValid ? CurveToShow() : nullptr;
    if (!formulaValid && staleCurve.IsKept()) {
        staleCurve.Trace(Transform(), resolution, staleTrace);
    }
    FillFrame(shownFrame);
    shownFrame.curves.clear();
    if (shown) {
        shownFrame.curves.push_back({shown, CurvePen()});
    } else if (!formulaValid && staleCurve.IsKept()) {
        shownFrame.curves.push_back({&staleTrace, StaleCurve::Pen()});
    }
    renderer.Paint(painter, shownFrame, PlotRenderer::Target::Screen);
    if (formulaValid && curveWorker.IsBusy()) {
        PaintBusyMark(painter, shownFrame.transform);
    }
    // The grey curve is no curve of the formula: nothing marks or traces it.
    if (!formulaValid) {
        shownFrame.curves.clear();
    }
    if (overlay) {
        PaintOverlay(painter);
    }
    activePainter = nullptr;
}

// Everything but the curves; filled in place, so that a paint of the same
// view allocates nothing for its frame.
void FunctionVis::FillFrame(PlotFrame &frame) const
{
    frame.transform = Transform();
    frame.size = size();
    frame.usedMask = usedMask;
    frame.assignedMask = assignedMask;
    frame.resolution = resolution;
    frame.evaluate = nullptr;
    frame.font = font();
    frame.fontDevice = this;
    frame.grid = showGrid;
    frame.axes = showAxes;
}

PlotFrame FunctionVis::Frame() const
{
    PlotFrame frame;
    FillFrame(frame);
    return frame;
}

PlotFrame FunctionVis::PictureFrame(CurveTrace &ownTrace) const
{
    PlotFrame frame = Frame();
    if (!formulaValid) {
        return frame;
    }
    if (LastTraceIsShown()) {
        frame.curves.push_back({&lastTrace, CurvePen()});
    } else {
        TraceOwnCurve(ownTrace);
        frame.curves.push_back({&ownTrace, CurvePen()});
    }
    return frame;
}

void FunctionVis::SetOverlay(PlotOverlay *newOverlay)
{
    overlay = newOverlay;
}

// The overlay refines on the compiled formula, as the trace does; the
// tracer is made only when it asks, and afterwards the tables hold what the
// last sample gave again.
void FunctionVis::PaintOverlay(QPainter &painter)
{
    std::optional<CurveTracer> tracer;
    if (formulaValid) {
        const auto made = [this, &tracer]() -> CurveTracer & {
            if (!tracer) {
                tracer.emplace(parser, inputValues, resultValues, usedMask, assignedMask,
                               Transform());
            }
            return *tracer;
        };
        shownFrame.evaluate = [made](double s) { return made().WorldAt(s); };
        shownFrame.slope = [made](double s) { return made().SlopeAt(s); };
    }
    overlay->PaintOver(painter, shownFrame);
    shownFrame.evaluate = nullptr;
    shownFrame.slope = nullptr;
    if (tracer && !lastTrace.samples.empty() && tracer->Evaluations() > 0) {
        tracer->WorldAt(lastTrace.samples.back().parameter);
    }
}

bool FunctionVis::LastTraceIsShown() const
{
    const ViewTransform now = Transform();
    const auto same = [](const AxisMapping &a, const AxisMapping &b) {
        return a.scale == b.scale && a.offset == b.offset;
    };
    return lastTraceValid && lastTraceCurrent && isVisible() &&
           lastTrace.resolution == resolution &&
           same(now.horizontal, lastTraceTransform.horizontal) &&
           same(now.vertical, lastTraceTransform.vertical) && now.left == lastTraceTransform.left &&
           now.top == lastTraceTransform.top && now.right == lastTraceTransform.right &&
           now.bottom == lastTraceTransform.bottom;
}

void FunctionVis::DrawGridAndAxes()
{
    PlotRenderer::PaintGridAndAxes(*activePainter, Frame());
}

QList<TickLabel> FunctionVis::XAxisLabels() const
{
    return PlotRenderer::XAxisLabels(Frame());
}

QList<TickLabel> FunctionVis::YAxisLabels() const
{
    return PlotRenderer::YAxisLabels(Frame());
}
