#include "plot/functionvis.h"

#include "formula/plotmodecheck.h"
#include "plot/curveclipping.h"
#include "plot/curvetracer.h"
#include "plot/plotmodes.h"
#include "plot/plotpainters.h"

#include <QPainter>

#include <algorithm>
#include <vector>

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
    boxMinX = lastTrace.box.minX;
    boxMaxX = lastTrace.box.maxX;
    boxMinY = lastTrace.box.minY;
    boxMaxY = lastTrace.box.maxY;
}

// The curve over the independent variable's whole range, traced through a
// map of its own, and the window that shows it.
FitWindow::Window FunctionVis::WholeCurveWindow()
{
    CurveTrace &whole = fitTrace;
    {
        const SampleRange range = WholeRange();
        CurveTracer tracer(parser, inputValues, resultValues, usedMask, assignedMask, Transform());
        tracer.TraceWhole(range.start, range.end, resolution, whole);
    }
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
    FitWindow::View view;
    view.window = VisibleWindow();
    view.width = plotRight - plotLeft;
    view.height = plotBottom - plotTop;
    view.locked = aspectLocked;
    return KeepFollowedAxis(
        FitWindow::Choose(FitWindow::ExtentOf(xs, pole), FitWindow::ExtentOf(ys, pole), view),
        view);
}

void FunctionVis::DrawClippedSegment(double px1, double py1, double px2, double py2)
{
    if (ClipCurveSegment(Transform(), px1, py1, px2, py2)) {
        activePainter->drawLine(QLineF(px1, py1, px2, py2));
    }
}

// On a formula and tables of its own: the view's tables and its trace stay
// as they are.
void FunctionVis::TraceOwnCurve(CurveTrace &trace) const
{
    FormulaParser ownParser;
    ValueTable inputs = inputValues;
    ValueTable results = resultValues;
    if (ownParser.Parse(parser.text, inputs, results) != FormulaParser::noError) {
        trace.Clear();
        return;
    }
    const SampleRange range = SampledRange();
    CurveTracer tracer(ownParser, inputs, results, usedMask, assignedMask, Transform());
    tracer.Trace(range.start, range.end, resolution, trace);
}
