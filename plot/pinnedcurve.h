#ifndef PINNEDCURVE_H
#define PINNEDCURVE_H

#include "formula/formulaparser.h"
#include "formula/valuetable.h"
#include "geometry/viewtransform.h"
#include "plot/curvetrace.h"
#include "plot/curvetracer.h"
#include "plot/pindefinition.h"

#include <QPointF>

#include <memory>

// A curve kept beside the one being edited: its request, checked once into a
// parser and tables of its own, and its trace of the last view it was
// asked for. A pin is a function, not a picture: every new view traces it
// again, as the current curve is traced.
class PinnedCurve
{
public:
    // Null where the request's formula does not check into the request's plot mode.
    static std::unique_ptr<PinnedCurve> Make(const PinDefinition &request, int colourIndex);

    const PinDefinition &Definition() const { return request; }
    int ColourIndex() const { return colourIndex; }
    bool IsVisible() const { return visible; }
    // What the legend calls it: the formula, or which derivative of it.
    QString LegendText() const;
    void SetVisible(bool on) { visible = on; }

    // The trace of the view, traced again only when the view is another one.
    const CurveTrace &TraceFor(const ViewTransform &transform);
    // The trace of the view with lines of a kind, without the cache: a
    // vector picture keeps the pin's slopes, as the current curve's.
    void TraceInto(const ViewTransform &transform, CurveLines lines, CurveTrace &into);
    // The whole range, as a fit sees it.
    void TraceWhole(const ViewTransform &transform, CurveTrace &whole);
    // The world point at parameter s, on the pin's own formula.
    QPointF WorldAt(double s, const ViewTransform &transform);

    // What a trace of the view samples: the view's extent along a followed
    // axis, else the pin's range as the mode cuts it.
    SampleRange RangeFor(const ViewTransform &transform) const;

private:
    PinnedCurve(const PinDefinition &request, int colourIndex);

    PinDefinition request;
    int colourIndex = 0;
    bool visible = true;
    FormulaParser parser;
    ValueTable inputs;
    ValueTable results;
    CurveTrace trace;
    ViewTransform tracedFor;
    bool traced = false;
};

#endif // PINNEDCURVE_H
