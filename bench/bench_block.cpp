// Cost of one sample of a traced curve's regular samples: the compiled
// programs a block of 64 samples at a time, the same programs one sample at
// a time, and the floor, a hand-written loop over the block that makes the
// same library calls (pow where the program calls pow), measured side by
// side in one run. Every loop starts with the vector guard, as the
// evaluation's entry points do. Then a whole trace of 10000 samples, its
// regular samples by blocks and one by one.

#include "formula/builtinfunctions.h"
#include "formula/formulabinding.h"
#include "formula/formulacheck.h"
#include "formula/formulaparser.h"
#include "formula/sampleblock.h"
#include "formula/vectorstate.h"
#include "plot/curvetracer.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr std::size_t lanes = SampleBlock::lanes;
using Lanes = std::array<double, lanes>;

// The samples sweep a range, as a traced curve's do.
constexpr double sampleStep = 0.001;
constexpr double sampleWrap = 10.0;

void Advance(Lanes &samples)
{
    const double next = samples[lanes - 1] + sampleStep;
    const double first = next < sampleWrap ? next : -sampleWrap;
    for (std::size_t i = 0; i < lanes; ++i)
        samples[i] = first + sampleStep * double(i);
}

constexpr double k = 2.0;
constexpr double b = 0.5;

// The exponent of x^2 as the program has it, a value read at run time: with
// the constant the compiler would square x instead of calling pow. (The
// benchmark library's DoNotOptimize on a local here lets GCC 12 skip the
// store, and pow then reads whatever the stack held.)
double Two()
{
    static volatile double two = 2.0;
    return two;
}

// The floor of each case: one block's samples into one or two rows.
using Floor = void (*)(const Lanes &samples, Lanes &first, Lanes &second);

double Max2(double a, double c)
{
    return a > c ? a : c;
}

double Min2(double a, double c)
{
    return a > c ? c : a;
}

// The 100 terms k*sin(x+d), d from 1 to 9 over and over, of bench_formula.
constexpr int longTerms = 100;

QString LongSum()
{
    QString sum = QStringLiteral("y=");
    for (int i = 0; i < longTerms; ++i) {
        sum += i == 0 ? "" : "+";
        sum += "k*sin(x+" + QString::number(i % 9 + 1) + ")";
    }
    return sum;
}

struct BlockCase
{
    std::string name;
    QString formula;
    QString variable;
    Floor floor;
};

std::vector<BlockCase> Cases()
{
    return {
        {"graph", "y=sin(x)*k+b", "x",
         [](const Lanes &x, Lanes &y, Lanes &) {
             for (std::size_t i = 0; i < lanes; ++i)
                 y[i] = std::sin(x[i]) * k + b;
         }},
        {"square", "y=x^2", "x",
         [](const Lanes &x, Lanes &y, Lanes &) {
             const double two = Two();
             for (std::size_t i = 0; i < lanes; ++i)
                 y[i] = std::pow(x[i], two);
         }},
        {"parametric", "x=cos(t)*k;y=sin(t)*k", "t",
         [](const Lanes &t, Lanes &x, Lanes &y) {
             for (std::size_t i = 0; i < lanes; ++i) {
                 x[i] = std::cos(t[i]) * k;
                 y[i] = std::sin(t[i]) * k;
             }
         }},
        {"polar", "r=1+powi(cos(a*k),3)-frac(a)", "a",
         [](const Lanes &a, Lanes &r, Lanes &) {
             for (std::size_t i = 0; i < lanes; ++i)
                 r[i] = 1 + IntegerPower(std::cos(a[i] * k), 3) - std::fmod(a[i], 1.0);
         }},
        {"clamped", "y=max(min(x^2,4),-4)/(1+abs(x))", "x",
         [](const Lanes &x, Lanes &y, Lanes &) {
             const double two = Two();
             for (std::size_t i = 0; i < lanes; ++i) {
                 const double v = x[i];
                 y[i] = Max2(Min2(std::pow(v, two), 4), -4) / (1 + (v > 0 ? v : -v));
             }
         }},
        {"long", LongSum(), "x",
         [](const Lanes &x, Lanes &y, Lanes &) {
             for (std::size_t i = 0; i < lanes; ++i) {
                 double sum = k * std::sin(x[i] + 1);
                 for (int term = 1; term < longTerms; ++term)
                     sum = sum + k * std::sin(x[i] + (term % 9 + 1));
                 y[i] = sum;
             }
         }},
    };
}

void CountSamples(benchmark::State &state)
{
    state.counters["per_sample"] =
        benchmark::Counter(double(state.iterations()) * double(lanes),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

enum class Path
{
    Block,
    Scalar,
};

void ProgramPerSample(benchmark::State &state, const BlockCase &blockCase, Path path)
{
    FormulaParser parser;
    ValueTable inputs;
    ValueTable results;
    if (parser.Parse(blockCase.formula, inputs, results) != 0) {
        state.SkipWithError("formula rejected");
        return;
    }
    inputs[QStringLiteral("k")] = k;
    if (inputs.contains(QStringLiteral("b")))
        inputs[QStringLiteral("b")] = b;
    double &sample = inputs[blockCase.variable];
    FormulaBinding binding(parser, inputs, results);
    if (!binding.PrepareBlock(blockCase.variable)) {
        state.SkipWithError("no block evaluation");
        return;
    }
    Lanes samples{};
    Lanes first{};
    Lanes second{};
    const double &firstResult = results.first();
    const double &lastResult = results.last();
    for (auto _ : state) {
        Advance(samples);
        if (path == Path::Block) {
            binding.EvaluateBlock(samples.data(), lanes);
            benchmark::DoNotOptimize(binding.BlockResults(0)[lanes - 1]);
            continue;
        }
        for (std::size_t i = 0; i < lanes; ++i) {
            sample = samples[i];
            binding.Evaluate();
            first[i] = firstResult;
            second[i] = lastResult;
        }
        benchmark::DoNotOptimize(first.data());
        benchmark::DoNotOptimize(second.data());
        benchmark::ClobberMemory();
    }
    CountSamples(state);
}

void FloorPerSample(benchmark::State &state, const BlockCase &blockCase)
{
    Lanes samples{};
    Lanes first{};
    Lanes second{};
    for (auto _ : state) {
        Advance(samples);
        VectorState::ClearUpper();
        blockCase.floor(samples, first, second);
        benchmark::DoNotOptimize(first.data());
        benchmark::DoNotOptimize(second.data());
        benchmark::ClobberMemory();
    }
    CountSamples(state);
}

// A 1281 x 801 area showing x from -10 to 10 and y from -6.25 to 6.25.
ViewTransform DefaultViewTransform()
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

void TracePerSample(benchmark::State &state, const BlockCase &blockCase, bool blocks)
{
    FormulaParser parser;
    ValueTable inputs;
    ValueTable results;
    // The long sum is over the window's cap; a measurement may lift it.
    const FormulaCheck check =
        FormulaCheck::Of(blockCase.formula, parser, inputs, results, blockCase.formula.size());
    if (!check.IsCorrect()) {
        state.SkipWithError("formula rejected");
        return;
    }
    inputs[QStringLiteral("k")] = k;
    if (inputs.contains(QStringLiteral("b")))
        inputs[QStringLiteral("b")] = b;
    constexpr int samples = 10000;
    const bool angle = blockCase.variable != QStringLiteral("x");
    const double start = angle ? 0.0 : -10.0;
    const double end = angle ? 6.3 : 10.0;
    FormulaBinding::SetBlocksEnabled(blocks);
    CurveTrace trace;
    for (auto _ : state) {
        CurveTracer tracer(parser, inputs, results, check.independent, check.assigned,
                           DefaultViewTransform());
        tracer.Trace(start, end, samples, trace);
        benchmark::DoNotOptimize(trace.lines.data());
    }
    FormulaBinding::SetBlocksEnabled(true);
    state.counters["per_sample"] =
        benchmark::Counter(double(state.iterations()) * (samples + 1),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void RegisterAll()
{
    static const std::vector<BlockCase> cases = Cases();
    for (const BlockCase &blockCase : cases) {
        benchmark::RegisterBenchmark(("block/" + blockCase.name).c_str(), ProgramPerSample,
                                     blockCase, Path::Block);
        benchmark::RegisterBenchmark(("scalar/" + blockCase.name).c_str(), ProgramPerSample,
                                     blockCase, Path::Scalar);
        benchmark::RegisterBenchmark(("floor/" + blockCase.name).c_str(), FloorPerSample,
                                     blockCase);
    }
    for (const BlockCase &blockCase : cases) {
        benchmark::RegisterBenchmark(("trace-blocks/" + blockCase.name).c_str(), TracePerSample,
                                     blockCase, true);
        benchmark::RegisterBenchmark(("trace-one-by-one/" + blockCase.name).c_str(), TracePerSample,
                                     blockCase, false);
    }
}

} // namespace

int main(int argc, char **argv)
{
    RegisterAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
