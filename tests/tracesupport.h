#ifndef TRACESUPPORT_H
#define TRACESUPPORT_H

// Helpers shared by the tests that trace curves without a view.

#include "formula/formulacheck.h"
#include "geometry/viewtransform.h"
#include "plot/curvetracer.h"
#include "plot/specialpoints.h"

#include <QString>

#include <vector>

// A 1281 x 801 area showing x from -10 to 10 and y from -6.25 to 6.25, as
// the default view of a large window does.
inline ViewTransform DefaultViewTransform()
{
    ViewTransform transform;
    transform.left = 0;
    transform.top = 0;
    transform.right = 1280;
    transform.bottom = 800;
    transform.horizontal = {64, 640};
    transform.vertical = {64, 400};
    return transform;
}

// The special points the explore mode's search finds on a formula's curve
// traced over [from, to] in the default view, on a parser and tables of its
// own, with the extrema the explore mode asks for by the plot mode; none
// for a formula that does not check.
inline std::vector<SpecialPoint> SpecialPointsOf(const QString &formula, double from, double to,
                                                 int samples)
{
    FormulaParser parser;
    ValueTable inputs;
    ValueTable results;
    const FormulaCheck check = FormulaCheck::Of(formula, parser, inputs, results);
    if (!check.IsCorrect()) {
        return {};
    }
    const ViewTransform transform = DefaultViewTransform();
    CurveTracer tracer(parser, inputs, results, check.independent, check.assigned, transform);
    CurveTrace trace;
    tracer.Trace(from, to, samples, trace);
    SpecialPointSearch search;
    search.window = transform.VisibleWindow();
    search.pixel = QSizeF(1 / transform.horizontal.scale, 1 / transform.vertical.scale);
    search.parametric = check.independent != LetterX && check.independent != LetterY;
    const bool polar = check.independent == LetterA && check.assigned == LetterR;
    search.extremaOf = polar                          ? CurveAxis::Radius
                       : check.independent == LetterY ? CurveAxis::X
                                                      : CurveAxis::Y;
    const CurveEvaluation curve = [&tracer](double s) { return tracer.WorldAt(s); };
    return FindSpecialPoints(trace.samples, trace.breaks, curve, search);
}

#endif // TRACESUPPORT_H
