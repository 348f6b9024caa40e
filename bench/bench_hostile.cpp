// What a paint of the plot view costs for curves that defeat a sampler:
// noise, oscillation far finer than the samples, dense poles, a domain full
// of holes, a random cloud, and long formulas of these about the window's
// length limit (their parameter k left at 0, as a new formula has it, so
// that the noise stays in view). Each curve is painted at N = 10000 in the default view of a
// 1280 x 800 view (grid and axes on, the backdrop kept), and again in the
// view a fit gives; the fit itself is timed from the press to the end of
// its repaint.
//
// Each paint also reports how many evaluations its trace took, and how many
// lines and band strokes it drew.

#include "formula/formulacheck.h"
#include "plot/curvetracer.h"
#include "plot/functionvis.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include <limits>
#include <string>
#include <vector>

namespace {

constexpr int viewWidth = 1280;
constexpr int viewHeight = 800;
constexpr int segmentCount = 10000;

// y = random(1) + k*sin(x) + ... + x, as long as the length allows.
std::string RandomSineSum(int length)
{
    std::string formula = "y=random(1)";
    while (int(formula.size()) + 9 + 2 <= length) {
        formula += "+k*sin(x)";
    }
    return formula + "+x";
}

// A fast oscillation and 100 terms k*sin(x+d), d from 1 to 9 over and over.
std::string OscillationWithTerms()
{
    std::string formula = "y=sin(1000000*x)";
    for (int i = 0; i < 100; ++i) {
        formula += "+k*sin(x+" + std::to_string(i % 9 + 1) + ")";
    }
    return formula;
}

struct HostileCase
{
    std::string name;
    std::string formula;
    const char *independent;
    double from;
    double to;
};

const std::vector<HostileCase> &Cases()
{
    static const std::vector<HostileCase> cases = {
        {"sin", "y=sin(x)", "x", -10, 10},
        {"random", "y=random(1)+x*0", "x", -10, 10},
        {"fast sine", "y=sin(1000000*x)", "x", -10, 10},
        {"dense poles", "y=tan(1000*x)", "x", -10, 10},
        {"holes", "y=ln(sin(1000*x))", "x", -10, 10},
        {"random cloud", "x=random(1)*20-10+t*0;y=random(1)*12-6", "t", 0, 1},
        {"random and sines under the limit", RandomSineSum(1273), "x", -10, 10},
        {"fast sine and 100 terms", OscillationWithTerms(), "x", -10, 10},
        {"random and sines at the limit", RandomSineSum(FormulaCheck::maxTracedFormulaLength), "x",
         -10, 10},
    };
    return cases;
}

// A shown plot view with the case's curve in the default view.
class Scene
{
public:
    explicit Scene(const HostileCase &curve)
    {
        view.resize(viewWidth, viewHeight);
        view.show();
        QApplication::processEvents();
        const QString formula = QString::fromStdString(curve.formula);
        // Two cases are longer than the window traces; they are measured
        // all the same, as they always were.
        const qsizetype noLengthCap = std::numeric_limits<qsizetype>::max();
        if (!view.CheckFormula(formula, noLengthCap).IsCorrect()) {
            qFatal("formula refused: %s", curve.formula.c_str());
        }
        view.rangeMin[QString::fromLatin1(curve.independent)] = curve.from;
        view.rangeMax[QString::fromLatin1(curve.independent)] = curve.to;
        view.resolution = segmentCount;
        // Every paint waits for its whole trace, so that tracing is what is timed.
        view.traceWait = 600000;
        view.showGrid = view.showAxes = true;
        view.s_def();
    }

    void Paint()
    {
        view.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        benchmark::DoNotOptimize(image.constBits());
    }

    FunctionVis view;
    QImage image{viewWidth, viewHeight, QImage::Format_ARGB32_Premultiplied};
};

// What the last paint's trace cost and drew.
void CountTrace(benchmark::State &state, const FunctionVis &view)
{
    const CurveTrace &trace = view.LastTrace();
    state.counters["evaluations"] = double(trace.evaluations);
    state.counters["lines"] = double(trace.lines.size());
    state.counters["bands"] = double(trace.bands.size());
}

void PaintDefaultView(benchmark::State &state, const HostileCase *curve)
{
    Scene scene(*curve);
    scene.Paint();
    for (auto _ : state) {
        scene.Paint();
    }
    CountTrace(state, scene.view);
}

void PaintAfterFit(benchmark::State &state, const HostileCase *curve)
{
    Scene scene(*curve);
    scene.view.s_opt();
    scene.Paint();
    for (auto _ : state) {
        scene.Paint();
    }
    CountTrace(state, scene.view);
}

// From the press to the end of the repaint it causes, from the default view.
void Fit(benchmark::State &state, const HostileCase *curve, bool locked)
{
    Scene scene(*curve);
    scene.view.aspectLocked = locked;
    for (auto _ : state) {
        state.PauseTiming();
        scene.view.s_def();
        state.ResumeTiming();
        scene.view.s_opt();
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    for (const HostileCase &curve : Cases()) {
        benchmark::RegisterBenchmark(("Paint/" + curve.name).c_str(), PaintDefaultView, &curve)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("PaintAfterFit/" + curve.name).c_str(), PaintAfterFit, &curve)
            ->Unit(benchmark::kMillisecond);
    }
    for (const HostileCase &curve : Cases()) {
        for (const bool locked : {false, true}) {
            const std::string name = "Fit/" + curve.name + (locked ? "/1:1" : "");
            benchmark::RegisterBenchmark(name.c_str(), Fit, &curve, locked)
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
