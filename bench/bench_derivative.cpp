// Cost of the derivative per sample against the value alone, both on the
// compiled programs bound to their tables as a traced curve runs them,
// measured side by side in one run.

#include "formula/formulabinding.h"
#include "formula/formulaparser.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Sample values sweep a range, as a traced curve does.
constexpr double sampleStep = 0.001;
constexpr double sampleWrap = 10.0;

// Moves the sample one step on and restarts at -10 once it reaches 10: 3.0 gives 3.001, while
// 9.9995 would give 10.0005 and so gives -10. A NaN fails the comparison too and restarts the
// sweep.
double Advance(double sample)
{
    sample += sampleStep;
    return sample < sampleWrap ? sample : -sampleWrap;
}

struct DerivativeCase
{
    std::string name;
    QString formula;
};

// A formula of about a thousand characters: 100 terms k*sin(x+d).
QString LongSum()
{
    QString sum = QStringLiteral("y=");
    // The shift runs from 1 to 9 and starts over: i = 0 gives k*sin(x+1), i = 8 gives +k*sin(x+9),
    // i = 9 gives +k*sin(x+1) again.
    for (int i = 0; i < 100; ++i)
        sum += QStringLiteral("%1k*sin(x+%2)").arg(i == 0 ? "" : "+").arg(i % 9 + 1);
    return sum;
}

// Every formula, the polar one included, takes x as its variable, because both samplers write and
// differentiate by that name.
std::vector<DerivativeCase> Cases()
{
    return {
        {"graph", QStringLiteral("y=sin(x)*k+b")},
        {"cubic", QStringLiteral("y=x^3-x")},
        {"polar", QStringLiteral("r=1+powi(cos(x*k),3)-frac(x)")},
        {"clamped", QStringLiteral("y=max(min(x^2,4),-4)/(1+abs(x))")},
        {"exp-log", QStringLiteral("y=exp(-x*x)*ln(1+x*x)+sqrt(abs(x))")},
        {"long", LongSum()},
    };
}

enum class Order
{
    Value,
    First,
    Second,
};

void PerSample(benchmark::State &state, const DerivativeCase &derivativeCase, Order order)
{
    FormulaParser parser;
    ValueTable inputs;
    ValueTable results;
    // Leaving here on a refused formula also keeps results.first() below from being reached
    // without results.
    if (parser.Parse(derivativeCase.formula, inputs, results) != 0) {
        state.SkipWithError("formula rejected");
        return;
    }
    // Set for every case, though cubic uses neither, and before the binding is made, so no name is
    // added to the table while samples run.
    inputs[QStringLiteral("k")] = 2.0;
    inputs[QStringLiteral("b")] = 0.5;
    // Held as a reference so that the loop writes x without looking it up by name for each sample.
    double &sample = inputs[QStringLiteral("x")];
    const double &first = results.first();
    FormulaBinding binding(parser, inputs, results);
    // Asked for even when only the value is timed, so a formula without a compiled derivative
    // drops out of all three orders alike.
    if (!binding.PrepareDerivative(QStringLiteral("x"))) {
        state.SkipWithError("no compiled derivative");
        return;
    }
    for (auto _ : state) {
        sample = Advance(sample);
        // Chosen inside the timed loop, so the choice weighs on all three orders alike.
        switch (order) {
        case Order::Value:
            binding.Evaluate();
            break;
        case Order::First:
            binding.EvaluateWithDerivative();
            benchmark::DoNotOptimize(binding.Derivative(0));
            break;
        case Order::Second:
            binding.EvaluateWithSecondDerivative();
            benchmark::DoNotOptimize(binding.SecondDerivative(0));
            break;
        }
        benchmark::DoNotOptimize(first);
    }
}

// Every derivative up to the order, on duals nested as deep, as a
// derivative pin of that order samples.
void NestedPerSample(benchmark::State &state, const DerivativeCase &derivativeCase, int order)
{
    FormulaParser parser;
    ValueTable inputs;
    ValueTable results;
    if (parser.Parse(derivativeCase.formula, inputs, results) != 0) {
        state.SkipWithError("formula rejected");
        return;
    }
    inputs[QStringLiteral("k")] = 2.0;
    inputs[QStringLiteral("b")] = 0.5;
    double &sample = inputs[QStringLiteral("x")];
    FormulaBinding binding(parser, inputs, results);
    if (!binding.PrepareDerivatives(QStringLiteral("x"), order)) {
        state.SkipWithError("no compiled derivative");
        return;
    }
    for (auto _ : state) {
        sample = Advance(sample);
        binding.EvaluateWithDerivatives(order);
        // Reading the highest order is enough to keep the work from being optimized away.
        benchmark::DoNotOptimize(binding.DerivativeOfOrder(0, order));
    }
}

void RegisterAll()
{
    static const std::vector<DerivativeCase> cases = Cases();
    const std::pair<const char *, Order> orders[] = {
        {"value/", Order::Value}, {"first/", Order::First}, {"second/", Order::Second}};
    for (const DerivativeCase &derivativeCase : cases) {
        for (const auto &[prefix, order] : orders) {
            benchmark::RegisterBenchmark((prefix + derivativeCase.name).c_str(), PerSample,
                                         derivativeCase, order);
        }
        // Orders 1 and 2 repeat what first/ and second/ measure, by the nested way, so the two can
        // be compared on one formula, as second/cubic with nested2/cubic.
        for (const int order : {1, 2, 3, 4}) {
            const std::string name = "nested" + std::to_string(order) + "/" + derivativeCase.name;
            benchmark::RegisterBenchmark(name.c_str(), NestedPerSample, derivativeCase, order);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    RegisterAll();
    benchmark::Initialize(&argc, argv);
    // Initialize takes out the flags it knows, so a mistyped one is still here and ends the
    // program before anything is timed.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
