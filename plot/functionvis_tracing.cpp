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
    formulaValid = false;
    const FormulaCheck check = FormulaCheck::Of(text, parser, inputValues, resultValues, lengthCap);
    if (check.IsCorrect()) {
        TakePlotMode(check.independent, check.assigned);
    }
    return check;
}

void FunctionVis::TakePlotMode(UsedMask independent, AssignedMask assigned)
{
    usedMask = independent;
    assignedMask = assigned;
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
        // Read, never inserted: a paint between a load's tables and its
        // formula must not add the old formula's name to the tables saved.
        const double lowest = rangeMin.value(VariableLetterName(usedMask));
        const double highest = rangeMax.value(VariableLetterName(usedMask));
        const SampleRange range = SampleRangeFor(usedMask, lowest, highest, Transform());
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
    const QString &letter = VariableLetterName(usedMask);
    CurveTrace &whole = fitTrace;
    {
        CurveTracer tracer(parser, inputValues, resultValues, usedMask, assignedMask, Transform());
        tracer.TraceWhole(rangeMin.value(letter), rangeMax.value(letter), resolution, whole);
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
    return FitWindow::Choose(FitWindow::ExtentOf(xs, pole), FitWindow::ExtentOf(ys, pole), view);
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
    const QString &letter = VariableLetterName(usedMask);
    const SampleRange range =
        SampleRangeFor(usedMask, rangeMin.value(letter), rangeMax.value(letter), Transform());
    CurveTracer tracer(ownParser, inputs, results, usedMask, assignedMask, Transform(), lines);
    tracer.Trace(range.start, range.end, resolution, trace);
}
