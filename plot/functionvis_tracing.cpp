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

// Whose curve a request is: the job hands each trace back by it.
constexpr unsigned long long currentCurveTag = 0;
constexpr unsigned long long staleCurveTag = 1;
// A pin's tag is its serial past this.
constexpr unsigned long long pinTagBase = 2;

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
        // The grey curve is the one just shown: until its own trace comes,
        // the last trace stands for it.
        staleTrace = lastTrace;
        staleTraceTransform = lastTraceTransform;
        staleTraced = lastTraceValid;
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
FitWindow::Window FunctionVis::WholeCurveWindow(const CurveTrace &whole,
                                                const std::vector<TracedCurve> &wholePins)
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
    // The job's first curve is the current one; the visible pins follow.
    for (std::size_t i = 1; i < wholePins.size(); ++i) {
        pinPole = AddWholePin(wholePins[i].trace, xs, ys) || pinPole;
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
bool FunctionVis::AddWholePin(const CurveTrace &whole, std::vector<double> &xs,
                              std::vector<double> &ys)
{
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

// The curve and its sample range as the view shows them now, as a request
// of its own values.
CurveRequest FunctionVis::CurrentRequest(const SampleRange &range) const
{
    CurveRequest request = CurveRequest::Of(parser.text, inputValues, resultValues, usedMask,
                                            assignedMask, range.start, range.end, resolution);
    request.tag = currentCurveTag;
    return request;
}

// What the view shows now: the current curve (or the grey one of a formula
// that does not check) and the visible pins, behind it.
TraceJob FunctionVis::CurveJob()
{
    TraceJob job;
    job.transform = Transform();
    if (formulaValid) {
        ComputeSampleRange();
        job.curves.push_back(CurrentRequest({sampleStart, sampleEnd}));
    } else if (staleCurve.IsKept()) {
        CurveRequest stale = staleCurve.RequestFor(job.transform, resolution);
        stale.tag = staleCurveTag;
        job.curves.push_back(std::move(stale));
    }
    pins.AddRequests(job, pinTagBase, false);
    if (formulaValid && pointSearch) {
        job.search.wanted = true;
        const bool polar = usedMask == LetterA && assignedMask == LetterR;
        job.search.extremaOf = polar                 ? CurveAxis::Radius
                               : usedMask == LetterY ? CurveAxis::X
                                                     : CurveAxis::Y;
        job.search.parametric = usedMask != LetterX && usedMask != LetterY;
        job.previous = lastFound;
    }
    return job;
}

TraceJob FunctionVis::FitJob()
{
    TraceJob job;
    job.transform = Transform();
    CurveRequest request = CurrentRequest(WholeRange());
    request.whole = true;
    job.curves.push_back(std::move(request));
    pins.AddRequests(job, pinTagBase, true);
    return job;
}

// Has the worker trace what the view shows and waits a frame's time for
// it; what arrives in time is taken at once.
void FunctionVis::TraceShownCurves()
{
    TraceJob job = CurveJob();
    lastTraceCurrent = false;
    if (job.curves.empty()) {
        curveWorker.Stop();
        return;
    }
    // Slow curves are not traced again for the same view: a mouse move over
    // them would keep the worker busy for nothing.
    if (lastTraceArrivedLate && (lastTraceValid || !formulaValid) && job.SameWorkAs(lastTraceJob)) {
        lastTraceCurrent = formulaValid;
        return;
    }
    if (!curveWorker.IsBusy() || !job.SameWorkAs(curveJob)) {
        curveJob = job;
        curveWorker.Start(std::move(job));
        if (curveWorker.WaitFor(traceWait)) {
            TakeCurve(*curveWorker.Take());
            lastTraceArrivedLate = false;
            lastTraceCurrent = formulaValid;
        }
    }
}

// The trace the paint under way draws: the new one where it is done within
// the wait, else the last one moved to the view; null for none.
const CurveTrace *FunctionVis::CurveToShow()
{
    TraceShownCurves();
    if (!formulaValid) {
        return nullptr;
    }
    return lastTraceCurrent ? &lastTrace : MovedLastTrace();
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

// The grey curve as the paint draws it: its trace of the view, or the last
// one moved to it; null for none.
const CurveTrace *FunctionVis::StaleCurveToShow()
{
    if (formulaValid || !staleCurve.IsKept() || !staleTraced) {
        return nullptr;
    }
    if (SameTransform(staleTraceTransform, Transform())) {
        return &staleTrace;
    }
    MoveTrace(staleTrace, Transform(), movedTrace);
    return &movedTrace;
}

// Hands every trace of the result to the curve it was traced for.
void FunctionVis::TakeCurve(TraceResult &&result)
{
    for (std::size_t i = 0; i < result.curves.size() && i < curveJob.curves.size(); ++i) {
        const unsigned long long tag = curveJob.curves[i].tag;
        TracedCurve &curve = result.curves[i];
        if (tag == currentCurveTag) {
            TakeCurrentCurve(curve, result.transform);
        } else if (tag == staleCurveTag) {
            std::swap(staleTrace, curve.trace);
            staleTraceTransform = result.transform;
            staleTraced = true;
        } else if (curveJob.curves[i].traced) {
            continue;
        } else if (PinnedCurve *pin = pins.WithSerial(tag - pinTagBase)) {
            pin->TakeTrace(curve.trace, result.transform);
        }
    }
    TakeFoundPoints(std::move(result.found));
    lastTraceJob = curveJob;
    curveWorker.Recycle(std::move(result.curves));
}

// The meetings get the pins' formulas as the user wrote them.
void FunctionVis::TakeFoundPoints(FoundPoints &&found)
{
    if (!found.valid) {
        lastFound.reset();
        return;
    }
    for (CurveMeeting &meeting : found.meetings) {
        if (const PinnedCurve *pin = pins.WithSerial(meeting.tag - pinTagBase)) {
            meeting.formula = pin->Definition().formula;
        }
    }
    lastFound = std::make_shared<const FoundPoints>(std::move(found));
}

void FunctionVis::SetPointSearch(bool on)
{
    pointSearch = on;
    if (!on) {
        lastFound.reset();
    }
}

// Keeps the trace as the last one, and its tables' values as a trace on
// the view's own tables would have left them; the parameters the user may
// have changed meanwhile stay.
void FunctionVis::TakeCurrentCurve(TracedCurve &curve, const ViewTransform &transform)
{
    std::swap(lastTrace, curve.trace);
    const QString &letter = VariableLetterName(curveJob.curves.front().used);
    Put(inputValues, letter, curve.inputs.value(letter));
    for (auto it = curve.results.cbegin(); it != curve.results.cend(); ++it) {
        Put(resultValues, it.key(), it.value());
    }
    lastTraceTransform = transform;
    lastTraceValid = true;
    boxMinX = lastTrace.box.minX;
    boxMaxX = lastTrace.box.maxX;
    boxMinY = lastTrace.box.minY;
    boxMaxY = lastTrace.box.maxY;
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
    const FitWindow::Window window = WholeCurveWindow(fitTrace, result.curves);
    if (window.usable) {
        ShowWindow(window.window);
    }
}
