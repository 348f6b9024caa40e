// The tracer on a derivative of its curve: the point of each sample, and
// the breaks the curve and each lower derivative hand on to it.

#include "plot/curvetracer.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Clearing the flag makes the next evaluation prepare the programs and look up the statements
// again for the new order. An order outside the range is clamped, so -1 traces the curve itself.
void CurveTracer::SetDerivativeOrder(int order)
{
    derivativeOrder = std::clamp(order, 0, CompiledFormula::maxDerivativeOrder);
    tracedOrder = derivativeOrder;
    derivativesPrepared = false;
}

void CurveTracer::PrepareDerivatives()
{
    // Set before the attempt, so that a formula without derivative programs is tried once and not
    // again at every sample.
    derivativesPrepared = true;
    letterStatements.fill(-1);
    if (!independent || !binding->PrepareDerivatives(VariableLetterName(used), derivativeOrder)) {
        return;
    }
    // A statement's index is its letter's position among the keys of the results table, so adding
    // or removing a key would shift it. A name that is not there gives -1, which the evaluation
    // skips.
    const QStringList names = results.keys();
    const int letters[] = {LetterX, LetterY, LetterR, LetterA};
    for (std::size_t i = 0; i < letterStatements.size(); ++i) {
        if (assigned & letters[i]) {
            letterStatements[i] = int(names.indexOf(VariableLetterName(letters[i])));
        }
    }
}

QPointF CurveTracer::DerivativeWorldAt(double s)
{
    if (!derivativesPrepared) {
        PrepareDerivatives();
    }
    double px = std::numeric_limits<double>::quiet_NaN();
    double py = px;
    if (!independent || Stopped()) {
        return {px, py};
    }
    *independent = s;
    // The programs were prepared for derivativeOrder, but each evaluation goes only as far as
    // tracedOrder, so one preparation also serves the traces of the lower orders.
    const bool derived = binding->EvaluateWithDerivatives(tracedOrder);
    ++evaluations;
    if (!derived) {
        return {px, py};
    }
    LetterDerivatives::Row *const rows[] = {&letterDerivatives.x, &letterDerivatives.y,
                                            &letterDerivatives.r, &letterDerivatives.a};
    for (std::size_t i = 0; i < letterStatements.size(); ++i) {
        if (letterStatements[i] >= 0) {
            // Entry 0 is the letter's plain value, which the polar and circle modes need beside
            // its derivatives.
            for (int k = 0; k <= tracedOrder; ++k) {
                (*rows[i])[std::size_t(k)] =
                    binding->DerivativeOfOrder(std::size_t(letterStatements[i]), k);
            }
        }
    }
    DerivativePointOfMode(mode, tracedOrder, s, letterDerivatives, px, py);
    return {px, py};
}

// Each order from the curve up is traced over the same samples, so that a
// break of one lies in the same segment of the next.
void CurveTracer::TraceLowerOrders(double start, double end, int resolution, bool whole)
{
    // While the loop below runs, a nested call returns here and leaves the tracedOrder and
    // forcedBreaks that the loop has set.
    if (tracingLowerOrders) {
        return;
    }
    forcedBreaks = nullptr;
    tracedOrder = derivativeOrder;
    if (derivativeOrder == 0) {
        return;
    }
    tracingLowerOrders = true;
    while (lowerOrders.size() < std::size_t(derivativeOrder)) {
        lowerOrders.push_back(std::make_unique<CurveTrace>());
    }
    // For order 2 this traces the curve with no forced breaks, then order 1 with the curve's
    // breaks, and leaves those of order 1 for the trace of order 2 itself.
    for (int order = 0; order < derivativeOrder && !Stopped(); ++order) {
        tracedOrder = order;
        CurveTrace &lower = *lowerOrders[std::size_t(order)];
        if (whole) {
            TraceWhole(start, end, resolution, lower);
        } else {
            Trace(start, end, resolution, lower);
        }
        // Set only after the trace of this order, which must still see the breaks of the order
        // before it. The pointer leads into a trace that lowerOrders owns, so that trace must
        // outlive its use.
        forcedBreaks = &lower.breaks;
    }
    tracingLowerOrders = false;
    tracedOrder = derivativeOrder;
}

namespace {

bool BeforeSegment(const CurveBreak &b, int segment)
{
    return b.sample < segment;
}

} // namespace

// Segment i runs from sample i - 1 to sample i, so the caller passes at least 1 and less than the
// number of pixels. The binary search relies on breaks sorted by sample: among 3, 7, 7 a search
// for 5 stops at the first 7 and finds no match.
bool CurveTracer::IsForcedBreak(std::size_t segment) const
{
    if (!forcedBreaks) {
        return false;
    }
    const std::vector<QPointF> &pixels = trace->scratch.pixels;
    const int i = int(segment);
    const auto found =
        std::lower_bound(forcedBreaks->begin(), forcedBreaks->end(), i, BeforeSegment);
    return found != forcedBreaks->end() && found->sample == i &&
           IsFinitePoint(pixels[segment - 1]) && IsFinitePoint(pixels[segment]);
}

// A break of the lower order, in a segment whose ends both have a value,
// is a break here too; one segment may hold several, taken as one.
void CurveTracer::AddForcedBreaks()
{
    if (!forcedBreaks) {
        return;
    }
    std::vector<CurveRefinement> &refinements = trace->scratch.refinements;
    for (auto b = forcedBreaks->begin(); b != forcedBreaks->end() && !Stopped();) {
        const int segment = b->sample;
        CurveRefinement refinement;
        refinement.sample = segment;
        refinement.finding = CurveRefinement::Finding::Break;
        refinement.kind = b->kind;
        refinement.before = b->before;
        refinement.after = b->after;
        // Starts at the current break, so the outer loop advances even when the segment is then
        // skipped. Breaks at 1.2 to 1.3 and 1.6 to 1.7 in one segment become one from 1.2 to 1.7,
        // with the kind of the first.
        for (; b != forcedBreaks->end() && b->sample == segment; ++b) {
            refinement.after = b->after;
        }
        // The bounds come first because IsForcedBreak indexes the pixels unchecked.
        if (segment < 1 || std::size_t(segment) >= trace->scratch.pixels.size() ||
            !IsForcedBreak(std::size_t(segment))) {
            continue;
        }
        // The parameters come from the lower order, but the pixels are evaluated anew, as the
        // break's ends must lie on the curve now traced.
        refinement.beforePixel = PixelAt(refinement.before);
        refinement.afterPixel = PixelAt(refinement.after);
        refinements.push_back(refinement);
    }
}
