#include "plot/functionvis.h"

#include "plot/curvetracer.h"
#include "plot/plotmodes.h"
#include "plot/plotpainters.h"

#include <QPainter>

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
    usedMask = used;
    assignedMask = assigned;
    formulaValid = true;
    return true;
}

void FunctionVis::ComputeSampleRange()
{
    switch (usedMask) {
    case LetterX:
    case LetterY:
    case LetterR:
    case LetterA:
    case LetterT: {
        const double lowest = rangeMin[VariableLetterName(usedMask)];
        const double highest = rangeMax[VariableLetterName(usedMask)];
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
    ComputeSampleRange();
    {
        CurveTracer tracer(parser, inputValues, resultValues, usedMask, assignedMask, Transform());
        tracer.Trace(sampleStart, sampleEnd, resolution, lastTrace);
    }
    boxMinX = lastTrace.box.minX;
    boxMaxX = lastTrace.box.maxX;
    boxMinY = lastTrace.box.minY;
    boxMaxY = lastTrace.box.maxY;
    PaintCurve(*activePainter, lastTrace);
}

void FunctionVis::DrawClippedSegment(double px1, double py1, double px2, double py2)
{
    if (ClipCurveSegment(Transform(), px1, py1, px2, py2)) {
        activePainter->drawLine(QLineF(px1, py1, px2, py2));
    }
}
