#include "plot/pinnedcurve.h"

#include "formula/formulacheck.h"
#include "geometry/bitidentical.h"
#include "plot/curvetracer.h"
#include "plot/viewranges.h"

namespace {

bool SameView(const ViewTransform &a, const ViewTransform &b)
{
    return BitIdentical(a.horizontal.scale, b.horizontal.scale) &&
           BitIdentical(a.horizontal.offset, b.horizontal.offset) &&
           BitIdentical(a.vertical.scale, b.vertical.scale) &&
           BitIdentical(a.vertical.offset, b.vertical.offset) && BitIdentical(a.left, b.left) &&
           BitIdentical(a.top, b.top) && BitIdentical(a.right, b.right) &&
           BitIdentical(a.bottom, b.bottom);
}

} // namespace

PinnedCurve::PinnedCurve(const PinDefinition &request, int colourIndex)
    : request(request), colourIndex(colourIndex)
{}

std::unique_ptr<PinnedCurve> PinnedCurve::Make(const PinDefinition &request, int colourIndex)
{
    std::unique_ptr<PinnedCurve> pin(new PinnedCurve(request, colourIndex));
    const FormulaCheck check =
        FormulaCheck::Of(request.formula, pin->parser, pin->inputs, pin->results);
    if (!check.IsCorrect() || check.independent != request.independent ||
        check.assigned != request.assigned) {
        return nullptr;
    }
    // Only the names the formula reads: a name it never reads is dropped.
    ValueTable kept;
    const QString &letter = VariableLetterName(request.independent);
    for (auto it = pin->inputs.begin(); it != pin->inputs.end(); ++it) {
        if (it.key() != letter) {
            it.value() = request.parameters.value(it.key());
            kept.insert(it.key(), it.value());
        }
    }
    pin->request.parameters = kept;
    return pin;
}

const CurveTrace &PinnedCurve::TraceFor(const ViewTransform &transform)
{
    if (traced && SameView(transform, tracedFor)) {
        return trace;
    }
    const SampleRange range = RangeFor(transform);
    CurveTracer tracer(parser, inputs, results, request.independent, request.assigned, transform);
    tracer.Trace(range.start, range.end, request.resolution, trace);
    tracedFor = transform;
    traced = true;
    return trace;
}

void PinnedCurve::TraceInto(const ViewTransform &transform, CurveLines lines, CurveTrace &into)
{
    const SampleRange range = RangeFor(transform);
    CurveTracer tracer(parser, inputs, results, request.independent, request.assigned, transform,
                       lines);
    tracer.Trace(range.start, range.end, request.resolution, into);
}

void PinnedCurve::TraceWhole(const ViewTransform &transform, CurveTrace &whole)
{
    CurveTracer tracer(parser, inputs, results, request.independent, request.assigned, transform);
    const bool follows = request.followedAxis != 0;
    const SampleRange range =
        follows ? RangeFor(transform) : SampleRange{request.rangeMin, request.rangeMax};
    tracer.TraceWhole(range.start, range.end, request.resolution, whole);
}

SampleRange PinnedCurve::RangeFor(const ViewTransform &transform) const
{
    if (request.followedAxis != 0) {
        const RangeEnds extent = ExtentAlong(request.followedAxis, transform.VisibleWindow());
        return {extent.low, extent.high};
    }
    return SampleRangeFor(request.independent, request.rangeMin, request.rangeMax, transform);
}

QPointF PinnedCurve::WorldAt(double s, const ViewTransform &transform)
{
    CurveTracer tracer(parser, inputs, results, request.independent, request.assigned, transform);
    return tracer.WorldAt(s);
}
