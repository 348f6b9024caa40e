/*
 * Runs a trace job and compares jobs bit by bit. Run gives every curve one buffer and fills it
 * through RunOne, which parses the formula and traces it; Search then reads those buffers, so it
 * has to follow Run on the same vector. SameWorkAs joins the comparisons of transform, curves and
 * search. The job itself stays unchanged throughout, and one stop flag is passed down through all
 * the steps.
 */
#include "plot/tracejob.h"

#include "formula/formulaparser.h"
#include "plot/curvetracer.h"

#include <cstring>

namespace {

bool SameBits(double a, double b)
{
    // Unlike ==, a NaN matches a copy with the same bits, so a request holding one still equals
    // itself; 0.0 and -0.0 count as different.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameMapping(const AxisMapping &a, const AxisMapping &b)
{
    return SameBits(a.scale, b.scale) && SameBits(a.offset, b.offset);
}

// The tables alike but for the independent variable, which the trace sets
// itself: what the last trace left there decides nothing.
bool SameInputs(const ValueTable &a, const ValueTable &b, UsedMask used)
{
    // With equal sizes the loop below needs to test only one iterator for its end.
    if (a.size() != b.size()) {
        return false;
    }
    const QString &independent = VariableLetterName(used);
    for (auto i = a.cbegin(), j = b.cbegin(); i != a.cend(); ++i, ++j) {
        // The independent variable must still be present in both tables; only its value is passed
        // over.
        if (i.key() != j.key() || (i.key() != independent && !SameBits(i.value(), j.value()))) {
            return false;
        }
    }
    return true;
}

} // namespace

bool SameTransform(const ViewTransform &a, const ViewTransform &b)
{
    return SameMapping(a.horizontal, b.horizontal) && SameMapping(a.vertical, b.vertical) &&
           SameBits(a.left, b.left) && SameBits(a.top, b.top) && SameBits(a.right, b.right) &&
           SameBits(a.bottom, b.bottom);
}

CurveRequest CurveRequest::Of(const QString &formula, const ValueTable &inputs,
                              const ValueTable &results, UsedMask used, AssignedMask assigned,
                              double start, double end, int resolution)
{
    CurveRequest request;
    request.formula = formula;
    request.inputs = inputs;
    request.results = results;
    request.used = used;
    request.assigned = assigned;
    request.start = start;
    request.end = end;
    request.resolution = resolution;
    return request;
}

bool CurveRequest::operator==(const CurveRequest &other) const
{
    // The results table takes no part. The masks are compared before the inputs, so this request's
    // mask names the independent variable of both.
    return formula == other.formula && used == other.used && assigned == other.assigned &&
           SameBits(start, other.start) && SameBits(end, other.end) &&
           resolution == other.resolution && whole == other.whole && order == other.order &&
           tag == other.tag && SameInputs(inputs, other.inputs, used);
}

bool TraceJob::SameWorkAs(const TraceJob &other) const
{
    return SameTransform(transform, other.transform) && curves == other.curves &&
           search == other.search;
}

void TraceJob::Search(const std::atomic<bool> &stop, const std::vector<TracedCurve> &traced,
                      FoundPoints &found) const
{
    std::vector<const CurveTrace *> traces;
    for (std::size_t i = 0; i < traced.size() && i < curves.size(); ++i) {
        // A trace that came with the request goes first, since Run leaves that curve's buffer as
        // it was. The pointers are borrowed for this call.
        traces.push_back(curves[i].traced ? curves[i].traced.get() : &traced[i].trace);
    }
    SearchPoints(search, curves, traces, transform, stop, previous.get(), found);
}

void TraceJob::Run(const std::atomic<bool> &stop, std::vector<TracedCurve> &traced) const
{
    // Resizing keeps the elements already there, and with them their memory.
    traced.resize(curves.size());
    // Relaxed order is enough: the flag only asks to quit and guards no other data.
    for (std::size_t i = 0; i < curves.size() && !stop.load(std::memory_order_relaxed); ++i) {
        if (!curves[i].traced) {
            RunOne(curves[i], stop, traced[i]);
        }
    }
}

// The same parse the view's check made, on copies of its tables: the same
// programs and values, bit for bit.
void TraceJob::RunOne(const CurveRequest &request, const std::atomic<bool> &stop,
                      TracedCurve &traced) const
{
    FormulaParser parser;
    ValueTable &inputs = traced.inputs;
    ValueTable &results = traced.results;
    // Reused buffers still hold an earlier job's values, so both tables are overwritten before the
    // parse.
    inputs = request.inputs;
    results = request.results;
    CurveTrace &trace = traced.trace;
    if (parser.Parse(request.formula, inputs, results) != FormulaParser::noError) {
        // Without this a reused buffer would pass off its old trace as this curve's.
        trace.Clear();
        return;
    }
    CurveTracer tracer(parser, inputs, results, request.used, request.assigned, transform);
    tracer.StopWhen(&stop);
    tracer.SetDerivativeOrder(request.order);
    if (request.whole) {
        tracer.TraceWhole(request.start, request.end, request.resolution, trace);
    } else {
        tracer.Trace(request.start, request.end, request.resolution, trace);
    }
}
