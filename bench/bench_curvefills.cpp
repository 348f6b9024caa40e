// The curve's own share of a paint for noise: the lines and bands of one
// trace drawn as the plot view draws them (bands filled) and,
// side by side, every one stroked, as they were drawn before; and the trace
// itself, which holds every evaluation. Dense poles in a 2560 x 1600 and a
// 1280 x 800 default view, and the random cloud in the latter, N = 10000.

#include "formula/formulacheck.h"
#include "plot/curvetracer.h"
#include "plot/plotpainters.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

namespace {

struct FillCase
{
    const char *formula;
    double from;
    double to;
    int width;
    int height;
};

const FillCase denseLarge{"y=tan(1000*x)", -10, 10, 2560, 1600};
const FillCase dense{"y=tan(1000*x)", -10, 10, 1280, 800};
const FillCase cloud{"x=random(1)*20-10+t*0;y=random(1)*12-6", 0, 1, 1280, 800};

// A default view of x from -10 to 10, as wide as the picture.
ViewTransform ViewOf(const FillCase &curve)
{
    ViewTransform transform;
    transform.left = 0;
    transform.top = 0;
    transform.right = curve.width;
    transform.bottom = curve.height;
    const double scale = curve.width / 20.0;
    transform.horizontal = {scale, curve.width / 2.0};
    transform.vertical = {scale, curve.height / 2.0};
    return transform;
}

struct Scene
{
    explicit Scene(const FillCase &curve)
        : transform(ViewOf(curve)),
          image(curve.width + 1, curve.height + 1, QImage::Format_ARGB32_Premultiplied)
    {
        check = FormulaCheck::Of(QString::fromLatin1(curve.formula), parser, inputs, results);
        if (!check.IsCorrect()) {
            qFatal("formula refused");
        }
        Trace(curve);
    }

    void Trace(const FillCase &curve)
    {
        CurveTracer tracer(parser, inputs, results, check.independent, check.assigned, transform);
        tracer.Trace(curve.from, curve.to, 10000, trace);
    }

    ViewTransform transform;
    FormulaParser parser;
    ValueTable inputs;
    ValueTable results;
    FormulaCheck check;
    CurveTrace trace;
    QImage image;
};

void Counters(benchmark::State &state, const CurveTrace &trace)
{
    state.counters["lines"] = double(trace.lines.size());
    state.counters["bands"] = double(trace.bands.size());
    state.counters["evaluations"] = double(trace.evaluations);
}

void DrawCurve(benchmark::State &state, const FillCase *curve)
{
    Scene scene(*curve);
    for (auto _ : state) {
        QPainter painter(&scene.image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        PaintCurve(painter, scene.trace);
    }
    Counters(state, scene.trace);
}

void StrokeCurve(benchmark::State &state, const FillCase *curve)
{
    Scene scene(*curve);
    for (auto _ : state) {
        QPainter painter(&scene.image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(CurvePen());
        painter.drawLines(scene.trace.lines.data(), int(scene.trace.lines.size()));
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.drawLines(scene.trace.bands.data(), int(scene.trace.bands.size()));
    }
    Counters(state, scene.trace);
}

void TraceCurve(benchmark::State &state, const FillCase *curve)
{
    Scene scene(*curve);
    for (auto _ : state) {
        scene.Trace(*curve);
    }
    Counters(state, scene.trace);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const std::pair<const char *, const FillCase *> cases[] = {
        {"dense poles 2560x1600", &denseLarge}, {"dense poles", &dense}, {"random cloud", &cloud}};
    for (const auto &[name, curve] : cases) {
        benchmark::RegisterBenchmark((std::string("Draw/") + name).c_str(), DrawCurve, curve)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("Stroke/") + name).c_str(), StrokeCurve, curve)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("Trace/") + name).c_str(), TraceCurve, curve)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
