// Cost of one paint of the plot view at N = 10000 segments against the
// length of the formula, to place the window's cap on the length of a formula
// it traces (FormulaCheck::maxTracedFormulaLength). Each formula is a graph
// y = f(x) built from one repeated term, so its cost grows with its length.

#include "formula/formulacheck.h"
#include "plot/functionvis.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include <cstdlib>
#include <limits>

namespace {

constexpr int viewWidth = 1280;
constexpr int viewHeight = 800;
constexpr int segmentCount = 10000;

// A term with a call, a product and a sum, as typed formulas mix them, and
// one of plain operators on two names; the same call term after noise and
// after poles too dense to draw, which the tracer refines, as far as its
// budget lets it, at every paint: the dearest formulas of a length.
struct Series
{
    const char *prefix;
    const char *term;
};
const Series series[] = {
    {"", "k*sin(x)+"},
    {"", "x*k-b+"},
    {"random(1)+", "k*sin(x)+"},
    {"tan(1000*x)+", "k*sin(x)+"},
};

QString GraphOfLength(const QString &prefix, const QString &term, int length)
{
    QString formula = QStringLiteral("y=") + prefix;
    while (formula.size() + term.size() + 1 <= length)
        formula += term;
    return formula + QLatin1Char('x');
}

void PaintOfLength(benchmark::State &state, const Series *kind)
{
    // The window's own limit comes as a negative length, to tell it apart.
    const QString formula =
        GraphOfLength(QString::fromLatin1(kind->prefix), QString::fromLatin1(kind->term),
                      int(std::abs(state.range(0))));
    FunctionVis view;
    view.resize(viewWidth, viewHeight);
    view.show();
    QApplication::processEvents();
    // Past the window's cap too: the cost there is what placed the cap.
    const qsizetype noLengthCap = std::numeric_limits<qsizetype>::max();
    if (!view.CheckFormula(formula, noLengthCap).IsCorrect()) {
        state.SkipWithError("formula refused");
        return;
    }
    view.inputValues[QStringLiteral("k")] = 0.001;
    view.inputValues[QStringLiteral("b")] = 0.001;
    view.rangeMin[QStringLiteral("x")] = -10;
    view.rangeMax[QStringLiteral("x")] = 10;
    view.resolution = segmentCount;
    // Every paint waits for its whole trace, so that tracing is what is timed.
    view.traceWait = 600000;
    view.showGrid = view.showAxes = true;
    view.s_def();
    QImage image(viewWidth, viewHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        view.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["chars"] = double(formula.size());
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (const Series &kind : series) {
        auto *benchmark = benchmark::RegisterBenchmark(
            (QByteArray("PaintOfLength/") + kind.prefix + kind.term).constData(), PaintOfLength,
            &kind);
        benchmark->Unit(benchmark::kMillisecond);
        for (const int length : {12, 256, 512, 768, 896, 1024, 1280, 1536, 2048, 4096})
            benchmark->Arg(length);
        benchmark->Arg(-FormulaCheck::maxTracedFormulaLength);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
