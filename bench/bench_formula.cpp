// Cost of one sample point: EvaluateAll running the compiled programs and
// running the interpreter, against a bytecode-compiling expression library
// and against compiled C++ on the same expressions, measured side by side in
// one run.

#include "formula/formulabinding.h"
#include "formula/formulaparser.h"
#include "formula/vectorstate.h"

#include <QHash>
#include <QString>

#include <benchmark/benchmark.h>
#include <muParser.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Sample values sweep a range, as a traced curve does.
constexpr double sampleStep = 0.001;
constexpr double sampleWrap = 10.0;

double Advance(double sample)
{
    sample += sampleStep;
    return sample < sampleWrap ? sample : -sampleWrap;
}

struct FormulaCase
{
    std::string name;
    QString formula;         // this program's language
    std::string libraryForm; // the same expression(s) for the library
    std::string independent; // the variable the sweep writes
    std::vector<std::pair<std::string, double>> parameters;
    double (*native)(double sample, double k);
};

double Frac(double x)
{
    return std::fmod(x, 1.0);
}

double Powi(double x, double n)
{
    return IntegerPower(x, static_cast<int>(n));
}

// The library's min and max take any number of arguments; these take two,
// with the same NaN rule as the formula language.
double Min2(double a, double b)
{
    return a > b ? b : a;
}

double Max2(double a, double b)
{
    return a > b ? a : b;
}

// A formula of about a thousand characters: 100 terms k*sin(x+d), d from 1
// to 9 over and over.
constexpr int longTerms = 100;

std::string LongSum()
{
    std::string sum;
    for (int i = 0; i < longTerms; ++i) {
        sum += i == 0 ? "" : "+";
        sum += "k*sin(x+" + std::to_string(i % 9 + 1) + ")";
    }
    return sum;
}

double NativeLongSum(double x, double k)
{
    double sum = k * std::sin(x + 1);
    for (int i = 1; i < longTerms; ++i)
        sum = sum + k * std::sin(x + (i % 9 + 1));
    return sum;
}

std::vector<FormulaCase> Cases()
{
    return {
        {"graph",
         "y=sin(x)*k+b",
         "sin(x)*k+b",
         "x",
         {{"k", 2.0}, {"b", 0.5}},
         [](double x, double k) { return std::sin(x) * k + 0.5; }},
        {"parametric",
         "x=cos(t)*k;y=sin(t)*k",
         "cos(t)*k, sin(t)*k",
         "t",
         {{"k", 2.0}},
         [](double t, double k) { return std::cos(t) * k + std::sin(t) * k; }},
        {"polar",
         "r=1+powi(cos(a*k),3)-frac(a)",
         "1+powi(cos(a*k),3)-frac(a)",
         "a",
         {{"k", 2.0}},
         [](double a, double k) {
             return 1 + IntegerPower(std::cos(a * k), 3) - std::fmod(a, 1.0);
         }},
        {"clamped",
         "y=max(min(x^2,4),-4)/(1+abs(x))",
         "max2(min2(x^2,4),-4)/(1+abs(x))",
         "x",
         {},
         [](double x, double) {
             return Max2(Min2(std::pow(x, 2.0), 4), -4) / (1 + (x > 0 ? x : -x));
         }},
        {"long",
         QString::fromStdString("y=" + LongSum()),
         LongSum(),
         "x",
         {{"k", 2.0}},
         NativeLongSum},
    };
}

enum class Path
{
    Interpreted,
    Compiled,
    Bound, // the compiled programs bound to the tables, as a traced curve runs them
    // The same after a string hash, which leaves the upper vector state
    // dirty as a paint's fills do, again every thousand samples.
    BoundAfterHash,
};

// A string long enough for the hash's wide path.
const QString &HashedText()
{
    static const QString text = QString(256, QLatin1Char('k'));
    return text;
}

void EvaluateAllPerSample(benchmark::State &state, const FormulaCase &formulaCase, Path path)
{
    const bool compiled = path != Path::Interpreted;
    FormulaParser parser;
    ValueTable inputs;
    ValueTable results;
    if (parser.Parse(formulaCase.formula, inputs, results) != 0) {
        state.SkipWithError("formula rejected");
        return;
    }
    // An equal text with data of its own is a change behind Parse's back:
    // EvaluateAll then interprets the text.
    if (!compiled)
        parser.text = QString(parser.text.constData(), parser.text.size());
    if (parser.EvaluatesCompiled(inputs, results) != compiled) {
        state.SkipWithError("not the evaluation path asked for");
        return;
    }
    for (const auto &[name, value] : formulaCase.parameters)
        inputs[QString::fromStdString(name)] = value;
    double &sample = inputs[QString::fromStdString(formulaCase.independent)];
    const double &first = results.first();
    if (path == Path::Bound || path == Path::BoundAfterHash) {
        const int hashEvery = path == Path::BoundAfterHash ? 1000 : 0;
        int untilHash = 0;
        FormulaBinding binding(parser, inputs, results);
        for (auto _ : state) {
            if (hashEvery && --untilHash <= 0) {
                benchmark::DoNotOptimize(qHash(HashedText()));
                untilHash = hashEvery;
            }
            sample = Advance(sample);
            binding.Evaluate();
            benchmark::DoNotOptimize(first);
        }
        return;
    }
    for (auto _ : state) {
        sample = Advance(sample);
        parser.EvaluateAll(inputs, results);
        benchmark::DoNotOptimize(first);
    }
}

void LibraryPerSample(benchmark::State &state, const FormulaCase &formulaCase)
{
    mu::Parser library;
    double sample = 0.0;
    std::vector<double> parameters;
    parameters.reserve(formulaCase.parameters.size());
    try {
        library.DefineFun("powi", Powi);
        library.DefineFun("frac", Frac);
        library.DefineFun("min2", Min2);
        library.DefineFun("max2", Max2);
        library.DefineVar(formulaCase.independent, &sample);
        for (const auto &[name, value] : formulaCase.parameters) {
            parameters.push_back(value);
            library.DefineVar(name, &parameters.back());
        }
        library.SetExpr(formulaCase.libraryForm);
        library.Eval(); // compiles the bytecode
    } catch (const mu::Parser::exception_type &error) {
        state.SkipWithError(error.GetMsg().c_str());
        return;
    }
    int resultCount = 0;
    VectorState::ClearUpper();
    for (auto _ : state) {
        sample = Advance(sample);
        const double *values = library.Eval(resultCount);
        benchmark::DoNotOptimize(values[0]);
    }
}

void NativePerSample(benchmark::State &state, const FormulaCase &formulaCase)
{
    double sample = 0.0;
    double k = 2.0;
    // The floor runs clean, as the guarded evaluation does.
    VectorState::ClearUpper();
    for (auto _ : state) {
        sample = Advance(sample);
        benchmark::DoNotOptimize(k);
        benchmark::DoNotOptimize(formulaCase.native(sample, k));
    }
}

void RegisterAll()
{
    static const std::vector<FormulaCase> cases = Cases();
    for (const FormulaCase &formulaCase : cases) {
        benchmark::RegisterBenchmark(("interpreter/" + formulaCase.name).c_str(),
                                     EvaluateAllPerSample, formulaCase, Path::Interpreted);
        benchmark::RegisterBenchmark(("compiled/" + formulaCase.name).c_str(), EvaluateAllPerSample,
                                     formulaCase, Path::Compiled);
        benchmark::RegisterBenchmark(("bound/" + formulaCase.name).c_str(), EvaluateAllPerSample,
                                     formulaCase, Path::Bound);
        benchmark::RegisterBenchmark(("bound-after-hash/" + formulaCase.name).c_str(),
                                     EvaluateAllPerSample, formulaCase, Path::BoundAfterHash);
        benchmark::RegisterBenchmark(("muparser/" + formulaCase.name).c_str(), LibraryPerSample,
                                     formulaCase);
        benchmark::RegisterBenchmark(("native/" + formulaCase.name).c_str(), NativePerSample,
                                     formulaCase);
    }
}

} // namespace

int main(int argc, char **argv)
{
    // FUNCPLOT_NO_VECTOR_GUARD=1 measures the evaluation as it runs without
    // the guard, for the figures beside it.
    if (qEnvironmentVariableIntValue("FUNCPLOT_NO_VECTOR_GUARD"))
        VectorState::SetGuardEnabled(false);
    RegisterAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
