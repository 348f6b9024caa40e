/*
 * Holds a formula with the values it was drawn with and traces it again for whatever view is
 * asked. Keep fills the state the other methods read; after Drop or a failed parse, both traces
 * give an empty result. Parsing resets table values, so the drawn inputs are put back after each
 * parse, before a tracer runs. Trace works on the member parser and tables, while TraceOwn builds
 * local ones and leaves the members as they were.
 */
#include "plot/stalecurve.h"

#include "plot/curvetracer.h"
#include "plot/plotpainters.h"
#include "plot/viewranges.h"

StaleCurve::StaleCurve() : parser(std::make_unique<FormulaParser>()) {}

StaleCurve::~StaleCurve() = default;

void StaleCurve::Keep(const QString &text, const ValueTable &keptInputs,
                      const ValueTable &keptResults, UsedMask keptUsed, AssignedMask keptAssigned,
                      const Range &keptRange)
{
    inputs = keptInputs;
    results = keptResults;
    // Parsed again on tables of its own: the check that failed emptied the
    // view's and left its parser with the new text.
    kept = parser->Parse(text, inputs, results) == FormulaParser::noError;
    // The tables hold the values the curve was drawn with, which parsing reset.
    for (auto it = keptInputs.cbegin(); it != keptInputs.cend(); ++it)
        inputs.insert(it.key(), it.value());
    used = keptUsed;
    assigned = keptAssigned;
    range = keptRange;
}

// The parser keeps its text; the cleared flag is what stops both traces.
void StaleCurve::Drop()
{
    kept = false;
    inputs.clear();
    results.clear();
}

void StaleCurve::Trace(const ViewTransform &transform, int resolution, CurveTrace &into)
{
    if (!kept) {
        into.Clear();
        return;
    }
    const SampleRange sampled = SampledFor(transform);
    CurveTracer tracer(*parser, inputs, results, used, assigned, transform);
    tracer.Trace(sampled.start, sampled.end, resolution, into);
}

void StaleCurve::TraceOwn(const ViewTransform &transform, int resolution, CurveLines lines,
                          CurveTrace &into) const
{
    FormulaParser own;
    ValueTable ownInputs = inputs;
    ValueTable ownResults = results;
    if (!kept || own.Parse(parser->text, ownInputs, ownResults) != FormulaParser::noError) {
        into.Clear();
        return;
    }
    // Parsing reset the values the curve was drawn with.
    for (auto it = inputs.cbegin(); it != inputs.cend(); ++it)
        ownInputs.insert(it.key(), it.value());
    const SampleRange sampled = SampledFor(transform);
    CurveTracer tracer(own, ownInputs, ownResults, used, assigned, transform, lines);
    tracer.Trace(sampled.start, sampled.end, resolution, into);
}

// With a followed axis the stored low and high are ignored and the visible window's extent gives
// the ends, so the samples move with the view.
SampleRange StaleCurve::SampledFor(const ViewTransform &transform) const
{
    if (range.followedAxis != 0) {
        const RangeEnds extent = ExtentAlong(range.followedAxis, transform.VisibleWindow());
        return {extent.low, extent.high};
    }
    return SampleRangeFor(used, range.low, range.high, transform);
}

// Takes its ends from SampledFor, as both traces do, so the request names the range they would
// sample for this view.
CurveRequest StaleCurve::RequestFor(const ViewTransform &transform, int resolution) const
{
    const SampleRange sampled = SampledFor(transform);
    return CurveRequest::Of(parser->text, inputs, results, used, assigned, sampled.start,
                            sampled.end, resolution);
}

// Built once, on the first call, and shared by later ones.
const QPen &StaleCurve::Pen()
{
    static const QPen pen = [] {
        QPen grey = CurvePen();
        grey.setColor(QColor(200, 200, 200));
        return grey;
    }();
    return pen;
}
