// Cost of working out the tick labels of a ruler and of the plot's axes
// (digits, boxes, thinning) against the tick computation the rulers did
// before, and against a whole ruler paint, measured side by side in one run.

#include "plot/functionvis.h"
#include "widgets/ruler.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

namespace {

constexpr int viewWidth = 1280;
constexpr int viewHeight = 800;

struct ViewCase
{
    const char *name;
    // x from left to right, v = -y from top to bottom; all zero: the default view.
    double left;
    double top;
    double right;
    double bottom;
};

const ViewCase views[] = {
    {"default", 0, 0, 0, 0},
    // Every second ruler label is left out.
    {"hundreds", -600, 400, 600, -400},
    // Four digits on the horizontal ruler and axis.
    {"far", 1000, 10, 1020, -10},
    // Grid lines 3.2 pixels apart: every one may carry an axis label.
    {"dense", -200, 125, 200, -125},
};

// A shown plot view in the given window, grid and axes on.
class Scene
{
public:
    explicit Scene(const ViewCase &window)
    {
        view.resize(viewWidth, viewHeight);
        view.show();
        QApplication::processEvents();
        view.showGrid = true;
        view.showAxes = true;
        if (window.left == window.right) {
            view.s_def();
        } else {
            view.SetViewRange(window.left, window.top, window.right, window.bottom);
        }
    }

    FunctionVis view;
};

void RulerTicks(benchmark::State &state, const ViewCase &window)
{
    Scene scene(window);
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene.view.HRuler->TickMarks());
    }
}

void RulerLabels(benchmark::State &state, const ViewCase &window)
{
    Scene scene(window);
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene.view.HRuler->Labels());
    }
    state.counters["labels"] = double(scene.view.HRuler->Labels().size());
}

void RulerPaint(benchmark::State &state, const ViewCase &window)
{
    Scene scene(window);
    Ruler &ruler = *scene.view.HRuler;
    QImage image(ruler.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        ruler.render(&image);
        benchmark::ClobberMemory();
    }
}

void AxisLabels(benchmark::State &state, const ViewCase &window)
{
    Scene scene(window);
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene.view.XAxisLabels());
        benchmark::DoNotOptimize(scene.view.YAxisLabels());
    }
    state.counters["labels"] =
        double(scene.view.XAxisLabels().size() + scene.view.YAxisLabels().size());
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    for (const ViewCase &window : views) {
        const QString name = QString::fromLatin1(window.name);
        benchmark::RegisterBenchmark(qPrintable("RulerTicks/" + name), RulerTicks, window)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(qPrintable("RulerLabels/" + name), RulerLabels, window)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(qPrintable("RulerPaint/" + name), RulerPaint, window)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(qPrintable("AxisLabels/" + name), AxisLabels, window)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
