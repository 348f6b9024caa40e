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
    pins.AddToFrame(shownFrame);
    if (shown) {
        AddCurrentCurve(shownFrame, *shown);
    } else if (!formulaValid && staleCurve.IsKept()) {
        shownFrame.curves.push_back({&staleTrace, StaleCurve::Pen()});
    }
    renderer.Paint(painter, shownFrame, PlotRenderer::Target::Screen);
    shownLegend = LayOutLegend(shownFrame);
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

void FunctionVis::RepaintWithoutRulers()
{
    QRegion region(rect());
    for (const QWidget *child : {static_cast<QWidget *>(HRuler), static_cast<QWidget *>(VRuler),
                                 static_cast<QWidget *>(LockButton)}) {
        region -= child->geometry();
    }
    repaint(region);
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

PlotFrame FunctionVis::PictureFrame(CurveTrace &ownTrace, CurveLines lines) const
{
    PlotFrame frame = Frame();
    AddPicturePins(frame, lines);
    if (!formulaValid) {
        // The last correct curve in grey, as the screen shows it.
        if (staleCurve.IsKept()) {
            staleCurve.TraceOwn(frame.transform, resolution, lines, pictureStaleTrace);
            frame.curves.push_back({&pictureStaleTrace, StaleCurve::Pen()});
        }
        return frame;
    }
    const bool hasColumns = usedMask == LetterX || usedMask == LetterY;
    if (LastTraceIsShown() && (lines == CurveLines::PixelColumns || !hasColumns)) {
        AddCurrentCurve(frame, lastTrace);
    } else {
        TraceOwnCurve(ownTrace, lines);
        AddCurrentCurve(frame, ownTrace);
    }
    return frame;
}

// A picture that keeps the curves' geometry traces the pins so too; the
// screen's traces are column strokes.
void FunctionVis::AddPicturePins(PlotFrame &frame, CurveLines lines) const
{
    pins.AddToFrame(frame);
    if (lines != CurveLines::Geometry) {
        return;
    }
    picturePinTraces.resize(frame.pins.size());
    std::size_t shown = 0;
    for (int i = 0; i < pins.Count() && shown < frame.pins.size(); ++i) {
        PinnedCurve &pin = pins.At(i);
        if (pin.IsVisible()) {
            pin.TraceInto(frame.transform, lines, picturePinTraces[shown]);
            frame.pins[shown].trace = &picturePinTraces[shown];
            ++shown;
        }
    }
}

// Last, over the pins; in the legend only beside a pin.
void FunctionVis::AddCurrentCurve(PlotFrame &frame, const CurveTrace &trace) const
{
    frame.curves.push_back({&trace, CurvePen()});
    if (!frame.legend.empty()) {
        frame.legend.push_back({QColor(Qt::black), CurrentFormulaText(), true, -1});
    }
}

QString FunctionVis::CurrentFormulaText() const
{
    return checkedFormula.isEmpty() ? parser.text : checkedFormula;
}

// The frame's curves may point at pins no longer there: the next paint
// fills it again, and until then the legend takes no click.
void FunctionVis::PinsChanged()
{
    shownFrame.curves.clear();
    shownFrame.pins.clear();
    shownFrame.legend.clear();
    shownLegend = LegendLayout();
    repaint();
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
