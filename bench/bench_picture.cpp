// Cost of a PNG picture of a maximised plot on a 4K screen, side by side in
// one run: the file written band by band at 2x and at 4x, and, for scale,
// the picture drawn whole as one image at 2x (what the file took before,
// without its encoding). The peak memory of the 4x file is tst_picturememory's.

#include "export/plotexporter.h"
#include "plot/functionvis.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>

namespace {

const QSize viewSize(3840, 2160);

class Scene
{
public:
    Scene()
    {
        view.resize(viewSize);
        view.showGrid = true;
        view.showAxes = true;
        if (!view.CheckFormula(QStringLiteral("y=sin(x)*x")).IsCorrect())
            qFatal("formula refused");
        view.resolution = 10000;
        view.SetViewRange(-20, -20, 20, 20);
        if (!view.pins.Add(*view.CurrentSpec()))
            qFatal("pin refused");
        if (!view.CheckFormula(QStringLiteral("y=x^3/400-x")).IsCorrect())
            qFatal("formula refused");
    }

    FunctionVis view;
    QTemporaryDir folder;
};

void BandedFile(benchmark::State &state)
{
    Scene scene;
    const double scale = double(state.range(0));
    const QString name = scene.folder.filePath(QStringLiteral("plot.png"));
    for (auto _ : state) {
        QString reason;
        if (!PlotExporter(scene.view).Write(name, PictureFormat::Png, scale, reason))
            qFatal("%s", qPrintable(reason));
    }
    state.counters["MB"] = double(QFileInfo(name).size()) / 1e6;
}

// The same file with the event loop's turn between its small bands, as the
// save command writes it: the longest time the interface thread goes
// without one (from the start to the first band, between bands, from the
// last band to the end), in milliseconds.
void SteppedFile(benchmark::State &state)
{
    Scene scene;
    const double scale = double(state.range(0));
    const QString name = scene.folder.filePath(QStringLiteral("plot.png"));
    double longest = 0;
    int bands = 0;
    for (auto _ : state) {
        QElapsedTimer sinceTurn;
        sinceTurn.start();
        PlotExporter exporter(scene.view);
        exporter.SetBandProgress([&](int, int total) {
            const double ms = sinceTurn.nsecsElapsed() / 1e6;
            longest = std::max(longest, ms);
            bands = total;
            QCoreApplication::processEvents();
            sinceTurn.restart();
            return true;
        });
        QString reason;
        if (!exporter.Write(name, PictureFormat::Png, scale, reason))
            qFatal("%s", qPrintable(reason));
        longest = std::max(longest, sinceTurn.nsecsElapsed() / 1e6);
    }
    state.counters["longest_ms"] = longest;
    state.counters["bands"] = bands;
}

void WholeImage(benchmark::State &state)
{
    Scene scene;
    const double scale = double(state.range(0));
    for (auto _ : state) {
        const QImage image = PlotExporter(scene.view).Render(scale);
        benchmark::DoNotOptimize(image.constBits());
    }
}

} // namespace

BENCHMARK(BandedFile)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(SteppedFile)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(WholeImage)->Arg(2)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
