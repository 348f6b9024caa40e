#include "plot/functionvis.h"

#include "formula/plotmodecheck.h"
#include "plot/curveclipping.h"
#include "plot/curvetracer.h"
#include "plot/movedtrace.h"
#include "plot/plotmodes.h"
#include "plot/plotpainters.h"

#include <QPainter>

#include <algorithm>
#include <cstring>
#include <vector>

#ifndef FUNCPLOT_TRACE_WAIT_MS
#define FUNCPLOT_TRACE_WAIT_MS 16
#endif

// One frame at 60 Hz; longer where a sanitizer slows everything down.
const int FunctionVis::defaultTraceWait = FUNCPLOT_TRACE_WAIT_MS;

namespace {

// Copies a value only where it differs, so that a table that already holds
// it is not copied away from what shares it.
void Put(ValueTable &table, const QString &name, double value)
{
    const auto found = table.constFind(name);
    if (found != table.constEnd() && std::memcmp(&*found, &value, sizeof value) != 0) {
        table[name] = value;
    }
}

} // namespace

const QPen &FunctionVis::CurvePen()
{
    return ::CurvePen();
}

int FunctionVis::CountBits(int m)
{
    return CountMaskBits(m);
}

bool FunctionVis::ValidatePlotMode(UsedMask &used, AssignedMask &assigned)
{
    if (!CheckPlotMode(used, assigned)) {
        return false;
    }
    TakePlotMode(used, assigned);
    return true;
}

FormulaCheck FunctionVis::CheckFormula(const QString &text, qsizetype lengthCap)
{
    // Shared copies of what the curve on screen was drawn from, kept only
    // if the check fails.
    const bool shownValid = formulaValid;
    const QString shownText = parser.text;
    const ValueTable shownInputs = inputValues;
    const ValueTable shownResults = resultValues;
    const StaleCurve::Range shownRange = ShownRange();
    formulaValid = false;
    checkedFormula = text;
    const FormulaCheck check = FormulaCheck::Of(text, parser, inputValues, resultValues, lengthCap);
    if (check.IsCorrect()) {
        TakePlotMode(check.independent, check.assigned, (check.read & check.independent) != 0);
        staleCurve.Drop();
    } else if (shownValid) {
        staleCurve.Keep(shownText, shownInputs, shownResults, usedMask, assignedMask, shownRange);
    }
    return check;
}

void FunctionVis::TakePlotMode(UsedMask independent, AssignedMask assigned, bool readsIndependent)
{
    usedMask = independent;
    assignedMask = assigned;
    independentRead = readsIndependent;
    formulaValid = true;
    lastTraceValid = false;
}

void FunctionVis::ComputeSampleRange()
{
    switch (usedMask) {
    case LetterX:
    case LetterY:
    case LetterR:
    case LetterA:
    case LetterT: {
        const SampleRange range = SampledRange();
        sampleStart = range.start;
        sampleEnd = range.end;
        break;
    }
    default:
        break;
    }
}

void FunctionVis::ParametricPoint(double &x, double &y, double &r, double &a)
{
    const PlotMode mode = ModeOf(usedMask, assignedMask);
    if (!IsParametric(mode)) {
        return;
    }
    const AssignedValues values = ReadAssigned(resultValues, assignedMask);
    PointOfMode(mode, 0, values, x, y);
    if (assignedMask & LetterR) {
        r = values.r;
    }
    if (assignedMask & LetterA) {
        a = values.a;
    }
}

void FunctionVis::EvaluatePoint(double s, double &x, double &y)
{
    EvaluatePointByName(parser, inputValues, resultValues, usedMask, assignedMask, s, x, y);
}

void FunctionVis::TraceCurve()
{
    TraceLastCurve();
    PaintCurve(*activePainter, lastTrace);
}

// The curve of the current view into lastTrace, and its box into the members.
void FunctionVis::TraceLastCurve()
{
    ComputeSampleRange();
    {
        CurveTracer tracer(parser, inputValues, resultValues, usedMask, assignedMask, Transform());
        tracer.Trace(sampleStart, sampleEnd, resolution, lastTrace);
    }
    lastTraceTransform = Transform();
    lastTraceValid = true;
    lastTraceCurrent = true;
    boxMinX = lastTrace.box.minX;
    boxMaxX = lastTrace.box.maxX;
    boxMinY = lastTrace.box.minY;
    boxMaxY = lastTrace.box.maxY;
}

// The window that shows the whole curve, from its trace over the
// independent variable's whole range through a map of its own.
FitWindow::Window FunctionVis::WholeCurveWindow(const CurveTrace &whole)
{
    const bool pole =
        std::any_of(whole.breaks.begin(), whole.breaks.end(),
                    [](const CurveBreak &b) { return b.kind == CurveBreakKind::Pole; });
    std::vector<double> xs;
    std::vector<double> ys;
    for (const CurveSample &sample : whole.samples) {
        if (IsFinitePair(sample.x, sample.y)) {
            xs.push_back(sample.x);
            ys.push_back(sample.y);
        }
    }
    bool pinPole = false;
    for (int i = 0; i < pins.Count(); ++i) {
        if (pins.At(i).IsVisible()) {
            pinPole = AddWholePin(pins.At(i), xs, ys) || pinPole;
        }
    }
    FitWindow::View view;
    view.window = VisibleWindow();
    view.width = plotRight - plotLeft;
    view.height = plotBottom - plotTop;
    view.locked = aspectLocked;
    return KeepFollowedAxis(FitWindow::Choose(FitWindow::ExtentOf(xs, pole || pinPole),
                                              FitWindow::ExtentOf(ys, pole || pinPole), view),
                            view);
}

// A pin's whole range beside the current curve's, for the fit; whether it
// has a pole.
bool FunctionVis::AddWholePin(PinnedCurve &pin, std::vector<double> &xs, std::vector<double> &ys)
{
    CurveTrace whole;
    pin.TraceWhole(Transform(), whole);
    for (const CurveSample &sample : whole.samples) {
        if (IsFinitePair(sample.x, sample.y)) {
            xs.push_back(sample.x);
            ys.push_back(sample.y);
        }
    }
    return std::any_of(whole.breaks.begin(), whole.breaks.end(),
                       [](const CurveBreak &b) { return b.kind == CurveBreakKind::Pole; });
}

std::optional<PinDefinition> FunctionVis::CurrentSpec() const
{
    if (!formulaValid) {
        return std::nullopt;
    }
    PinDefinition request;
    request.formula = CurrentFormulaText();
    request.independent = usedMask;
    request.assigned = assignedMask;
    const QString &letter = VariableLetterName(usedMask);
    for (auto it = inputValues.cbegin(); it != inputValues.cend(); ++it) {
        if (it.key() != letter) {
            request.parameters.insert(it.key(), it.value());
        }
    }
    const StaleCurve::Range range = ShownRange();
    request.followedAxis = range.followedAxis;
    request.rangeMin = range.low;
    request.rangeMax = range.high;
    request.resolution = resolution;
    return request;
}

void FunctionVis::DrawClippedSegment(double px1, double py1, double px2, double py2)
{
    if (ClipCurveSegment(Transform(), px1, py1, px2, py2)) {
        activePainter->drawLine(QLineF(px1, py1, px2, py2));
    }
}

// On a formula and tables of its own: the view's tables and its trace stay
// as they are.
void FunctionVis::TraceOwnCurve(CurveTrace &trace, CurveLines lines) const
{
    FormulaParser ownParser;
    ValueTable inputs = inputValues;
    ValueTable results = resultValues;
    if (ownParser.Parse(parser.text, inputs, results) != FormulaParser::noError) {
        trace.Clear();
        return;
    }
    const SampleRange range = SampledRange();
    CurveTracer tracer(ownParser, inputs, results, usedMask, assignedMask, Transform(), lines);
    tracer.Trace(range.start, range.end, resolution, trace);
}

// The curve and its sample range as the view shows them now, as a job of
// its own values.
TraceJob FunctionVis::CurveJob()
{
    ComputeSampleRange();
    TraceJob job;
    job.transform = Transform();
    CurveRequest request;
    request.formula = parser.text;
    request.inputs = inputValues;
    request.results = resultValues;
    request.used = usedMask;
    request.assigned = assignedMask;
    request.start = sampleStart;
    request.end = sampleEnd;
    request.resolution = resolution;
    job.curves.push_back(std::move(request));
    return job;
}

TraceJob FunctionVis::FitJob()
{
    const SampleRange range = WholeRange();
    TraceJob job;
    job.transform = Transform();
    CurveRequest request;
    request.formula = parser.text;
    request.inputs = inputValues;
    request.results = resultValues;
    request.used = usedMask;
    request.assigned = assignedMask;
    request.start = range.start;
    request.end = range.end;
    request.resolution = resolution;
    request.whole = true;
    job.curves.push_back(std::move(request));
    return job;
}

// The trace the paint under way draws: the new one where it is done within
// the wait, else the last one moved to the view; null for none.
const CurveTrace *FunctionVis::CurveToShow()
{
    TraceJob job = CurveJob();
    // A slow curve is not traced again for the same view: a mouse move
    // over it would keep the worker busy for nothing.
    if (lastTraceArrivedLate && lastTraceValid && job.SameWorkAs(lastTraceJob)) {
        lastTraceCurrent = true;
        return &lastTrace;
    }
    if (!curveWorker.IsBusy() || !job.SameWorkAs(curveJob)) {
        curveJob = job;
        curveWorker.Start(std::move(job));
        if (curveWorker.WaitFor(traceWait)) {
            TakeCurve(*curveWorker.Take());
            lastTraceArrivedLate = false;
            lastTraceCurrent = true;
            return &lastTrace;
        }
    }
    lastTraceCurrent = false;
    return MovedLastTrace();
}

const CurveTrace *FunctionVis::MovedLastTrace()
{
    if (!lastTraceValid) {
        return nullptr;
    }
    if (SameTransform(lastTraceTransform, Transform())) {
        return &lastTrace;
    }
    MoveTrace(lastTrace, Transform(), movedTrace);
    return &movedTrace;
}

// Keeps the result's trace as the last one, and its tables' values as a
// trace on the view's own tables would have left them; the parameters the
// user may have changed meanwhile stay.
void FunctionVis::TakeCurve(TraceResult &&result)
{
    TracedCurve &curve = result.curves.front();
    std::swap(lastTrace, curve.trace);
    const QString &letter = VariableLetterName(curveJob.curves.front().used);
    Put(inputValues, letter, curve.inputs.value(letter));
    for (auto it = curve.results.cbegin(); it != curve.results.cend(); ++it) {
        Put(resultValues, it.key(), it.value());
    }
    lastTraceTransform = result.transform;
    lastTraceJob = curveJob;
    lastTraceValid = true;
    boxMinX = lastTrace.box.minX;
    boxMaxX = lastTrace.box.maxX;
    boxMinY = lastTrace.box.minY;
    boxMaxY = lastTrace.box.maxY;
    curveWorker.Recycle(std::move(result.curves));
}

void FunctionVis::CurveFinished()
{
    std::optional<TraceResult> result = curveWorker.Take();
    if (!result) {
        return;
    }
    TakeCurve(std::move(*result));
    lastTraceArrivedLate = true;
    repaint();
    emit TraceArrived();
}

void FunctionVis::FitFinished()
{
    std::optional<TraceResult> result = fitWorker.Take();
    if (!result) {
        return;
    }
    // A fit is for the view and curve it was asked for.
    const bool current = formulaValid && FitJob().SameWorkAs(fitJob);
    if (current) {
        ApplyFit(std::move(*result));
    }
    emit FitEnded(current);
}

void FunctionVis::ApplyFit(TraceResult &&result)
{
    std::swap(fitTrace, result.curves.front().trace);
    const FitWindow::Window window = WholeCurveWindow(fitTrace);
    if (window.usable) {
        ShowWindow(window.window);
    }
}
