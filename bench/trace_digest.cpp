// Prints a digest of every trace of a fixed set of formulas, views, sample
// counts and line kinds, one line each and a total, so that two trees can be
// compared to the bit: build each, run it, diff the outputs.
//
//   ./build/bench/trace_digest > before.txt

#include "formula/formulacheck.h"
#include "plot/curvetracer.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Folds values into one 64-bit number. Each byte is xored in and the result multiplied modulo
// 2^64, so the order of the calls counts as much as the values, and two digests can be compared
// only if both were fed the same fields in the same order.
struct Digest
{
    std::uint64_t value = 1469598103934665603ull;

    void Bytes(const void *data, std::size_t size)
    {
        // Unsigned bytes widen to 0..255 before the xor; a signed char would widen 0x80 and above
        // to a negative number and flip the high bits of value too.
        const auto *bytes = static_cast<const unsigned char *>(data);
        for (std::size_t i = 0; i < size; ++i) {
            value = (value ^ bytes[i]) * 1099511628211ull;
        }
    }
    // Takes the bits of the double and not its value, so 0.0 and -0.0 give different digests, and
    // so do NaNs with different payloads.
    void Number(double v) { Bytes(&v, sizeof v); }
    void Integer(long long v) { Bytes(&v, sizeof v); }
    void Point(const QPointF &p)
    {
        Number(p.x());
        Number(p.y());
    }
    void Lines(const std::vector<QLineF> &lines)
    {
        // The length goes in before the contents. Without it, a line moved from the end of
        // trace.lines to the start of trace.bands would feed the same coordinates and go
        // unnoticed.
        Integer(static_cast<long long>(lines.size()));
        for (const QLineF &line : lines) {
            Point(line.p1());
            Point(line.p2());
        }
    }
};

// Goes through the trace member by member, since hashing whole structs would take in padding bytes
// of no fixed value. A member added to CurveTrace must be added here as well, or a change in it
// does not show.
std::uint64_t DigestOf(const CurveTrace &trace)
{
    Digest d;

    d.Integer(static_cast<long long>(trace.samples.size()));
    for (const CurveSample &s : trace.samples) {
        d.Number(s.parameter);
        d.Number(s.x);
        d.Number(s.y);
        d.Integer(s.aggregated ? 1 : 0);
    }
    d.Lines(trace.lines);
    d.Lines(trace.bands);
    d.Integer(static_cast<long long>(trace.polylines.size()));
    for (const CurvePolyline &p : trace.polylines) {
        d.Integer(p.first);
        d.Integer(p.count);
    }
    d.Integer(static_cast<long long>(trace.breaks.size()));
    for (const CurveBreak &b : trace.breaks) {
        d.Integer(static_cast<long long>(b.kind));
        d.Integer(b.sample);
        d.Number(b.before);
        d.Number(b.after);
        d.Point(b.beforePixel);
        d.Point(b.afterPixel);
    }
    d.Number(trace.box.minX);
    d.Number(trace.box.maxX);
    d.Number(trace.box.minY);
    d.Number(trace.box.maxY);
    d.Integer(trace.evaluations);
    return d.value;
}

ViewTransform View(double scaleX, double offsetX, double scaleY, double offsetY)
{
    ViewTransform transform;
    transform.left = 0;
    transform.top = 0;
    transform.right = 1280;
    transform.bottom = 800;
    transform.horizontal = {scaleX, offsetX};
    transform.vertical = {scaleY, offsetY};
    return transform;
}

struct Curve
{
    QString formula;
    std::vector<std::pair<QString, double>> parameters;
    double start;
    double end;
};

std::vector<Curve> Curves()
{
    QString noisySum = "y=random(1)";
    // Leaves room for the "+x" that is appended below: a term has 9 characters and the ending 2,
    // hence 11, so that the loop does not take the finished formula past maxTracedFormulaLength.
    while (noisySum.size() + 11 <= FormulaCheck::maxTracedFormulaLength) {
        noisySum += "+k*sin(x)";
    }
    QString slowSum = "y=sin(x)";
    // Starting from 8 characters, terms of 21 are added while the length is at most 178, which
    // gives nine terms and 197 characters.
    while (slowSum.size() + 22 <= 200) {
        slowSum += "+fmod(x*1e300,1e-300)";
    }
    return {
        {"y=sin(x)", {}, -10, 10},
        {"y=k*sin(x)+b", {{"k", 2}, {"b", 0.5}}, -10, 10},
        {"r=k*(1+sin(w*x)/10)", {{"k", 5}, {"w", 7}}, -10, 10},
        {"x=sin(p*t);y=sin(q*t)", {{"p", 3}, {"q", 2}}, 0, 6.3},
        {"r=sin(k*a)", {{"k", 4}}, 0, 6.3},
        {"r=k*a", {{"k", 0.3}}, 0, 30},
        {"y=x^2", {}, -10, 10},
        {"x=y^3-y", {}, -10, 10},
        {"x=cos(t)*k;y=sin(t)*k", {{"k", 2}}, 0, 6.3},
        {"r=1+powi(cos(a*k),3)-frac(a)", {{"k", 2}}, 0, 6.3},
        {"y=max(min(x^2,4),-4)/(1+abs(x))", {}, -10, 10},
        {"y=1/x+sqrt(x+3)+floor(x)", {}, -10, 10},
        {"y=sqrt(1-x*x)", {}, -10, 10},
        {"y=tan(x)", {}, -10, 10},
        {"y=random(1)+0*x", {}, -10, 10},
        {"y=random(x)-random(1)", {}, -10, 10},
        {"y=sin(1000000*x)", {}, -10, 10},
        {"y=tan(1000*x)", {}, -10, 10},
        {"y=ln(sin(1000*x))", {}, -10, 10},
        {"x=random(1)*20-10+t*0;y=random(1)*12-6", {}, 0, 1},
        {noisySum + "+x", {{"k", 0.5}}, -10, 10},
        {slowSum, {}, -10, 10},
        {"y=1e-300*x", {}, -10, 10},
        {"r=1/a", {}, -10, 10},
    };
}

} // namespace

// Runs 24 curves through 6 views, 4 resolutions, 2 line kinds and 2 ways of tracing, which makes
// 2304 digests. A refused formula ends the run with 1 and without the total line.
int main()
{
    const ViewTransform views[] = {
        View(64, 640, 64, 400),    View(6400, 640, 6400, 400), View(0.64, 640, 0.64, 400),
        View(64, -6000, 64, 3000), View(64e12, 640, 64, 400),  View(3, 1240, 200, 40),
    };
    const int resolutions[] = {1, 7, 1000, 10000};
    Digest total;
    int count = 0;
    for (const Curve &curve : Curves()) {
        for (std::size_t v = 0; v < std::size(views); ++v) {
            for (const int resolution : resolutions) {
                for (const CurveLines lines : {CurveLines::PixelColumns, CurveLines::Geometry}) {
                    // New objects in each round, so that no parser or table state passes from one
                    // combination to the next.
                    FormulaParser parser;
                    ValueTable inputs;
                    ValueTable results;
                    const FormulaCheck check =
                        FormulaCheck::Of(curve.formula, parser, inputs, results);
                    if (!check.IsCorrect()) {
                        std::printf("refused %s\n", qPrintable(curve.formula));
                        return 1;
                    }
                    for (const auto &[name, value] : curve.parameters) {
                        inputs[name] = value;
                    }
                    CurveTracer tracer(parser, inputs, results, check.independent, check.assigned,
                                       views[v], lines);
                    CurveTrace view;
                    CurveTrace whole;
                    // Traced twice into one object, and only the second result is digested, so
                    // that anything the tracer or view keeps from the first pass has its chance to
                    // show.
                    tracer.Trace(curve.start, curve.end, resolution, view);
                    tracer.Trace(curve.start, curve.end, resolution, view);
                    tracer.TraceWhole(curve.start, curve.end, resolution, whole);
                    for (const CurveTrace *trace : {&view, &whole}) {
                        const std::uint64_t d = DigestOf(*trace);
                        total.Integer(static_cast<long long>(d));
                        ++count;
                        std::printf("%s view %zu N %d lines %d %s %016llx\n",
                                    qPrintable(curve.formula.left(40)), v, resolution, int(lines),
                                    trace == &view ? "view" : "whole",
                                    static_cast<unsigned long long>(d));
                    }
                }
            }
        }
    }
    std::printf("%d traces, total %016llx\n", count, static_cast<unsigned long long>(total.value));
    return 0;
}
