// The tracer's own work against the evaluations it traces: one trace of
// y=sin(x) at N = 10000 in a 1280 x 800 default view, and the same samples
// evaluated alone through the bound programs, as the tracer runs them.
// bench/tracer_instructions.sh counts both under callgrind.

#include "formula/formulabinding.h"
#include "formula/formulacheck.h"
#include "plot/curvetracer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

constexpr int segmentCount = 10000;

ViewTransform DefaultView()
{
    ViewTransform transform;
    transform.left = 0;
    transform.top = 0;
    transform.right = 1280;
    transform.bottom = 800;
    const double scale = 1280 / 20.0;
    transform.horizontal = {scale, 640};
    transform.vertical = {scale, 400};
    return transform;
}

struct TracerCase
{
    const char *formula;
    double from;
    double to;
};

const TracerCase cases[] = {
    {"y=sin(x)", -10, 10},
    {"y=tan(1000*x)", -10, 10},
    {"x=random(1)*20-10+t*0;y=random(1)*12-6", 0, 1},
};

struct Scene
{
    explicit Scene(const TracerCase &curve) : curve(curve)
    {
        check = FormulaCheck::Of(QString::fromLatin1(curve.formula), parser, inputs, results);
        if (!check.IsCorrect()) {
            qFatal("formula refused: %s", curve.formula);
        }
    }

    void Trace()
    {
        CurveTracer tracer(parser, inputs, results, check.independent, check.assigned, transform);
        tracer.Trace(curve.from, curve.to, segmentCount, trace);
    }

    const TracerCase &curve;
    const ViewTransform transform = DefaultView();
    FormulaParser parser;
    ValueTable inputs;
    ValueTable results;
    FormulaCheck check;
    CurveTrace trace;
};

// The traces that are timed, apart from the first, which also grows the
// trace's buffers: tracer_instructions.sh counts the instructions of this
// function alone.
__attribute__((noinline)) void MeasuredTrace(Scene &scene)
{
    scene.Trace();
}

void TraceCurve(benchmark::State &state, const TracerCase *curve)
{
    Scene scene(*curve);
    scene.Trace();
    for (auto _ : state) {
        MeasuredTrace(scene);
        benchmark::DoNotOptimize(scene.trace.lines.data());
    }
    state.counters["evaluations"] = double(scene.trace.evaluations);
    state.counters["lines"] = double(scene.trace.lines.size());
    state.counters["bands"] = double(scene.trace.bands.size());
}

// As many evaluations as a trace took, at the regular samples.
void EvaluateOnly(benchmark::State &state, const TracerCase *curve)
{
    Scene scene(*curve);
    scene.Trace();
    const long long count = scene.trace.evaluations;
    double &independent = scene.inputs[VariableLetterName(scene.check.independent)];
    FormulaBinding binding(scene.parser, scene.inputs, scene.results);
    const double step = (curve->to - curve->from) / segmentCount;
    for (auto _ : state) {
        for (long long i = 0; i < count; ++i) {
            independent = curve->from + double(i % (segmentCount + 1)) * step;
            binding.Evaluate();
        }
        benchmark::ClobberMemory();
    }
    state.counters["evaluations"] = double(count);
}

const char *const names[] = {"sin", "dense poles", "random cloud"};

// --count NAME: the first trace of the case and one more, for callgrind to
// count the second, then no benchmark.
bool CountOnly(int argc, char **argv)
{
    if (argc != 3 || std::string(argv[1]) != "--count") {
        return false;
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        if (argv[2] == std::string(names[i])) {
            Scene scene(cases[i]);
            scene.Trace();
            MeasuredTrace(scene);
            std::printf("%s: %lld evaluations, %zu lines, %zu bands\n", names[i],
                        scene.trace.evaluations, scene.trace.lines.size(),
                        scene.trace.bands.size());
        }
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (CountOnly(argc, argv)) {
        return 0;
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        benchmark::RegisterBenchmark((std::string("Trace/") + names[i]).c_str(), TraceCurve,
                                     &cases[i])
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("EvaluateOnly/") + names[i]).c_str(),
                                     EvaluateOnly, &cases[i])
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
