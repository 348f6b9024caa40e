// How long the window takes to answer while a slow curve is traced: the
// time from posting a key (a pan) to the end of its handling, with a trace
// of about a second under way, side by side with a fast curve; and the
// time a view takes to close (be destroyed) with such a trace under way.
// A shown 1280 x 800 view at N = 10000, the world from -10 to 10.

#include "formula/formulacheck.h"
#include "plot/exploremode.h"
#include "plot/functionvis.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QThreadPool>

#include <memory>
#include <string>
#include <vector>

namespace {

const QSize viewSize(1280, 800);
constexpr int segmentCount = 10000;

// The remainder of a huge quotient takes the library long: about a second
// a trace at N = 10000.
std::string SlowFormula()
{
    std::string formula = "y=sin(x)";
    while (formula.size() + 22 <= FormulaCheck::maxTracedFormulaLength) {
        formula += "+fmod(x*1e300,1e-300)";
    }
    return formula;
}

const std::string slowFormula = SlowFormula();
const std::string fastFormula = "y=sin(x)";

// A sum of a term repeated up to the length limit.
QString SumTo(const QString &start, const QString &term)
{
    QString formula = start;
    while (formula.size() + term.size() <= FormulaCheck::maxTracedFormulaLength) {
        formula += term;
    }
    return formula;
}

// Eight pins that are hard on the tracer: noise, waves far narrower than a
// pixel, poles closer than a pixel, and the slow sums.
std::vector<PinDefinition> HostilePins()
{
    const QStringList formulas = {
        "y=random(1)",
        "y=sin(1000000*x)",
        "y=tan(1000*x)",
        QString::fromStdString(slowFormula),
        SumTo("y=0", "+fmod(1e308,x*1e-300)"),
        SumTo("y=0", "+x^x^x"),
        "y=tan(1000*x)+random(1)",
        "y=sin(1000000*x)*random(1)",
    };
    std::vector<PinDefinition> pins;
    for (const QString &formula : formulas) {
        PinDefinition pin;
        pin.formula = formula;
        pin.independent = LetterX;
        pin.assigned = LetterY;
        pin.rangeMin = -10;
        pin.rangeMax = 10;
        pin.resolution = segmentCount;
        pins.push_back(pin);
    }
    return pins;
}

std::unique_ptr<FunctionVis> ShownView(const std::string &formula)
{
    auto view = std::make_unique<FunctionVis>();
    view->resize(viewSize);
    view->show();
    QApplication::processEvents();
    view->resolution = segmentCount;
    view->rangeMin[QStringLiteral("x")] = -10;
    view->rangeMax[QStringLiteral("x")] = 10;
    view->showGrid = view->showAxes = true;
    view->SetViewRange(-10, -10, 10, 10);
    if (!view->CheckFormula(QString::fromStdString(formula)).IsCorrect()) {
        qFatal("formula refused: %s", formula.c_str());
    }
    view->repaint();
    return view;
}

// From posting a pan key to the end of its handling, the repaint included;
// a slow curve's trace is under way all the while.
void BM_KeyDuringTrace(benchmark::State &state, const std::string &formula)
{
    const std::unique_ptr<FunctionVis> view = ShownView(formula);
    int key = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QCoreApplication::postEvent(
            view.get(), new QKeyEvent(QEvent::KeyPress, key++ % 2 ? Qt::Key_Left : Qt::Key_Right,
                                      Qt::NoModifier));
        QCoreApplication::sendPostedEvents(view.get(), QEvent::KeyPress);
        state.SetIterationTime(double(timer.nsecsElapsed()) * 1e-9);
    }
    state.counters["tracing"] = view->IsTracing() ? 1 : 0;
}

// The same with a fast current curve and eight hostile pins, which the
// worker traces with it; with the argument 1 every paint waits for the
// whole trace, as the pins were traced before the worker took them.
void BM_KeyWithHostilePins(benchmark::State &state)
{
    const std::unique_ptr<FunctionVis> view = ShownView(fastFormula);
    if (state.range(0) == 1) {
        view->traceWait = 600000;
    }
    for (const PinDefinition &pin : HostilePins()) {
        if (!view->pins.Add(pin)) {
            qFatal("pin refused: %s", qPrintable(pin.formula));
        }
    }
    view->PinsChanged();
    int key = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QCoreApplication::postEvent(
            view.get(), new QKeyEvent(QEvent::KeyPress, key++ % 2 ? Qt::Key_Left : Qt::Key_Right,
                                      Qt::NoModifier));
        QCoreApplication::sendPostedEvents(view.get(), QEvent::KeyPress);
        state.SetIterationTime(double(timer.nsecsElapsed()) * 1e-9);
    }
    state.counters["tracing"] = view->IsTracing() ? 1 : 0;
}

// A mouse move in the explore mode over the slow curve at N = 1000, a pixel
// across the view each time, from posting it to the end of its handling;
// the view is panned by a pixel too, so that the points are searched anew.
// With the argument 1 the paint waits for the trace and the search, as
// they ran on the interface thread before.
void BM_ExploreMoveOverSlowCurve(benchmark::State &state)
{
    const std::unique_ptr<FunctionVis> view = ShownView(slowFormula);
    view->resolution = 1000;
    if (state.range(0) == 1) {
        view->traceWait = 600000;
    }
    auto *explore = new ExploreMode(*view);
    explore->SetOn(true);
    QPointF at = view->Transform().Centre();
    double direction = 1;
    for (auto _ : state) {
        at.rx() += direction;
        view->ChangeH(view->scaleX, view->offsetX + direction);
        direction = -direction;
        QElapsedTimer timer;
        timer.start();
        QCoreApplication::postEvent(view.get(),
                                    new QMouseEvent(QEvent::MouseMove, at, view->mapToGlobal(at),
                                                    Qt::NoButton, Qt::NoButton, Qt::NoModifier));
        QCoreApplication::sendPostedEvents(view.get(), QEvent::MouseMove);
        view->repaint();
        state.SetIterationTime(double(timer.nsecsElapsed()) * 1e-9);
    }
}

// From the start of the view's destruction to its end, its trace under way.
void BM_CloseDuringTrace(benchmark::State &state, const std::string &formula)
{
    for (auto _ : state) {
        std::unique_ptr<FunctionVis> view = ShownView(formula);
        view->s_right();
        QElapsedTimer timer;
        timer.start();
        view.reset();
        state.SetIterationTime(double(timer.nsecsElapsed()) * 1e-9);
        // The stopped job ends on its own; the next view does not share the pool with it.
        QThreadPool::globalInstance()->waitForDone();
    }
}

} // namespace

BENCHMARK_CAPTURE(BM_KeyDuringTrace, fast, fastFormula)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KeyDuringTrace, slow, slowFormula)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyWithHostilePins)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExploreMoveOverSlowCurve)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CloseDuringTrace, fast, fastFormula)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CloseDuringTrace, slow, slowFormula)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
