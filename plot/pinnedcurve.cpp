/*
 * Turns a stored request into a curve that can be traced again for each view. Make checks the
 * formula once into the pin's own parser and tables and fixes its parameter values there; the
 * later calls run a CurveTracer over these. One trace is cached with the view it was made for:
 * TraceFor and TakeTrace fill the cache, while ShownTrace and RequestFor only read it. RangeFor
 * decides what is sampled for a view, so tracing here and a request handed to a job cover the same
 * range.
 */
#include "plot/pinnedcurve.h"

#include "formula/formulacheck.h"
#include "geometry/bitidentical.h"
#include "plot/curvetracer.h"
#include "plot/movedtrace.h"
#include "plot/viewranges.h"

#include <QRegularExpression>

#include <atomic>

namespace {

// All eight numbers must match, so a pan that changes only an offset already makes another view
// and the cached trace is not reused for it.
bool SameView(const ViewTransform &a, const ViewTransform &b)
{
    return BitIdentical(a.horizontal.scale, b.horizontal.scale) &&
           BitIdentical(a.horizontal.offset, b.horizontal.offset) &&
           BitIdentical(a.vertical.scale, b.vertical.scale) &&
           BitIdentical(a.vertical.offset, b.vertical.offset) && BitIdentical(a.left, b.left) &&
           BitIdentical(a.top, b.top) && BitIdentical(a.right, b.right) &&
           BitIdentical(a.bottom, b.bottom);
}

QString Superscript(int n)
{
    // Indexed by digit value, so 12 becomes ¹². n must not be negative: a minus sign has the digit
    // value -1, outside the table.
    static const char16_t digits[] =
        u"\u2070\u00b9\u00b2\u00b3\u2074\u2075\u2076\u2077\u2078\u2079";
    QString text;
    for (const QChar c : QString::number(n)) {
        text += QChar(digits[c.digitValue()]);
    }
    return text;
}

// f′, f″, f‴, then f⁽⁴⁾ and on.
QString Primes(int order)
{
    // The index is order - 1, so order must be at least 1; LegendText returns earlier for anything
    // lower.
    static const char16_t primes[] = u"\u2032\u2033\u2034";
    return order <= 3 ? QString(QChar(primes[order - 1]))
                      : QChar(u'\u207d') + Superscript(order) + QChar(u'\u207e');
}

// d/dx, d²/dx² and on; with a letter between, d²y/dx².
QString Operator(int order, QChar of, QChar along)
{
    const QString power = order == 1 ? QString() : Superscript(order);
    const QString top = QStringLiteral("d") + power + (of.isNull() ? QString() : QString(of));
    return top + QStringLiteral("/d") + along + power;
}

// The expression of a lone statement of the given letter, else the text.
QString BodyOf(const QString &formula, QChar letter)
{
    // The body may hold no semicolon, so "y = x^2;" gives "x^2", while "k = 2; y = k*x" does not
    // match and is returned whole.
    static const QRegularExpression lone(QStringLiteral("^\\s*([a-z])\\s*=\\s*([^;]*?)\\s*;?\\s*$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = lone.match(formula);
    return match.hasMatch() && match.captured(1) == letter ? match.captured(2) : formula;
}

// Atomic, so pins made on different threads still get different numbers. Make constructs the pin
// before checking it, so a refused request uses up a number too.
std::atomic<unsigned long long> lastSerial{0};

} // namespace

PinnedCurve::PinnedCurve(const PinDefinition &request, int colourIndex)
    : request(request), serial(++lastSerial), colourIndex(colourIndex)
{}

std::unique_ptr<PinnedCurve> PinnedCurve::Make(const PinDefinition &request, int colourIndex)
{
    std::unique_ptr<PinnedCurve> pin(new PinnedCurve(request, colourIndex));
    const FormulaCheck check =
        FormulaCheck::Of(request.formula, pin->parser, pin->inputs, pin->results);
    // A correct formula is still refused when its letters differ from the request's: the stored
    // range belongs to that independent variable and would not fit another one.
    if (!check.IsCorrect() || check.independent != request.independent ||
        check.assigned != request.assigned) {
        return nullptr;
    }
    // Only the names the formula reads: a name it never reads is dropped.
    ValueTable kept;
    const QString &letter = VariableLetterName(request.independent);
    for (auto it = pin->inputs.begin(); it != pin->inputs.end(); ++it) {
        if (it.key() != letter) {
            // Written into the table the tracer evaluates with and into the kept set alike, so the
            // definition shows the values the curve is drawn from.
            it.value() = request.parameters.value(it.key());
            kept.insert(it.key(), it.value());
        }
    }
    // This trims the pin's own copy; the caller's request keeps its full table.
    pin->request.parameters = kept;
    return pin;
}

const CurveTrace &PinnedCurve::TraceFor(const ViewTransform &transform)
{
    if (traced && SameView(transform, tracedFor)) {
        return *trace;
    }
    const SampleRange range = RangeFor(transform);
    CurveTracer tracer(parser, inputs, results, request.independent, request.assigned, transform);
    tracer.SetDerivativeOrder(request.order);
    // A new object rather than the old one refilled: RequestFor may have shared the old trace with
    // a job, which must not see it change. A reference returned by an earlier call may end here.
    auto fresh = std::make_shared<CurveTrace>();
    tracer.Trace(range.start, range.end, request.resolution, *fresh);
    trace = std::move(fresh);
    // The trace, its view and the flag change together; a trace stored beside another view would
    // be returned as that view's.
    tracedFor = transform;
    traced = true;
    return *trace;
}

// Writes only to the caller's trace, so the cached trace and its view stay valid for the screen.
void PinnedCurve::TraceInto(const ViewTransform &transform, CurveLines lines, CurveTrace &into)
{
    const SampleRange range = RangeFor(transform);
    CurveTracer tracer(parser, inputs, results, request.independent, request.assigned, transform,
                       lines);
    tracer.SetDerivativeOrder(request.order);
    tracer.Trace(range.start, range.end, request.resolution, into);
}

void PinnedCurve::TraceWhole(const ViewTransform &transform, CurveTrace &whole)
{
    CurveTracer tracer(parser, inputs, results, request.independent, request.assigned, transform);
    tracer.SetDerivativeOrder(request.order);
    // The range comes from the same request a job would get, so both ways of tracing the whole
    // curve agree.
    const CurveRequest range = WholeRequestFor(transform);
    tracer.TraceWhole(range.start, range.end, request.resolution, whole);
}

CurveRequest PinnedCurve::Request(const SampleRange &range) const
{
    CurveRequest made =
        CurveRequest::Of(parser.text, inputs, results, request.independent, request.assigned,
                         range.start, range.end, request.resolution);
    // Of takes no order, so without this line a derivative pin would be requested as its base
    // curve.
    made.order = request.order;
    return made;
}

CurveRequest PinnedCurve::RequestFor(const ViewTransform &transform) const
{
    CurveRequest made = Request(RangeFor(transform));
    // Traced for the view already: the job reads that trace rather than
    // tracing the pin again.
    if (IsTracedFor(transform)) {
        // Shared, not copied: the trace outlives a later retrace of the pin for as long as the
        // request holds it.
        made.traced = trace;
    }
    return made;
}

CurveRequest PinnedCurve::WholeRequestFor(const ViewTransform &transform) const
{
    // A following pin has no range of its own, so the view's extent counts as its whole; any other
    // pin gives its stored range, not cut to the view.
    const bool follows = request.followedAxis != 0;
    CurveRequest made =
        Request(follows ? RangeFor(transform) : SampleRange{request.rangeMin, request.rangeMax});
    made.whole = true;
    return made;
}

// Empties the caller's trace by moving it. The transform must be the view it was traced for, since
// TraceFor will return it unchecked for that view.
void PinnedCurve::TakeTrace(CurveTrace &from, const ViewTransform &transform)
{
    trace = std::make_shared<const CurveTrace>(std::move(from));
    tracedFor = transform;
    traced = true;
}

bool PinnedCurve::IsTracedFor(const ViewTransform &transform) const
{
    return traced && SameView(transform, tracedFor);
}

const CurveTrace *PinnedCurve::ShownTrace(const ViewTransform &transform)
{
    if (!traced) {
        return nullptr;
    }
    if (IsTracedFor(transform)) {
        return trace.get();
    }
    // Never traces: the cached trace is fitted to the new view in movedTrace, which the next such
    // call overwrites. The cache keeps its old view, so TraceFor still traces afresh.
    MoveTrace(*trace, transform, movedTrace);
    return &movedTrace;
}

SampleRange PinnedCurve::RangeFor(const ViewTransform &transform) const
{
    if (request.followedAxis != 0) {
        // The stored rangeMin and rangeMax are not used for a following pin.
        const RangeEnds extent = ExtentAlong(request.followedAxis, transform.VisibleWindow());
        return {extent.low, extent.high};
    }
    return SampleRangeFor(request.independent, request.rangeMin, request.rangeMax, transform);
}

QPointF PinnedCurve::WorldAt(double s, const ViewTransform &transform)
{
    CurveTracer tracer(parser, inputs, results, request.independent, request.assigned, transform);
    // Without the order the point would lie on the base curve rather than on the derivative drawn.
    tracer.SetDerivativeOrder(request.order);
    return tracer.WorldAt(s);
}

QString PinnedCurve::LegendText() const
{
    const int order = request.order;
    if (order <= 0) {
        return request.formula;
    }
    const PlotMode mode = ModeOf(request.independent, request.assigned);
    if (mode == PlotMode::YofX || mode == PlotMode::XofY) {
        const QChar of = mode == PlotMode::YofX ? u'y' : u'x';
        const QChar along = mode == PlotMode::YofX ? u'x' : u'y';
        // For "y = x^3" and order 2 this gives y″ = d²/dx²(x^3).
        return QString(of) + Primes(order) + QStringLiteral(" = ") +
               Operator(order, QChar(), along) + QLatin1Char('(') + BodyOf(request.formula, of) +
               QLatin1Char(')');
    }
    // Any other curve: its slope along it.
    const bool alongY = mode == PlotMode::RofY || mode == PlotMode::AofY;
    // Curves sampled along y name the slope dx/dy, the rest dy/dx: "r = 5" over x at order 1 reads
    // dy/dx (r = 5).
    return Operator(order, alongY ? u'x' : u'y', alongY ? u'y' : u'x') + QStringLiteral(" (") +
           request.formula + QLatin1Char(')');
}
