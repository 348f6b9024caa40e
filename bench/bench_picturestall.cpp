// The longest time the interface thread goes without a turn of its event
// loop while a picture is made, side by side in one run: through the save
// command (which waits for the view's worker and writes a PNG a small band
// at a time) and through the exporter alone, as the command wrote before.
// A timer that fires at every turn of the loop measures the gaps.

#include "export/pictureactions.h"
#include "export/plotexporter.h"
#include "formula/formulacheck.h"
#include "plot/functionvis.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace {

// Notes the longest gap between two turns of the event loop.
class Heartbeat
{
public:
    Heartbeat()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] { Beat(); });
        timer.start(0);
        sinceBeat.start();
    }

    void Beat()
    {
        longest = std::max(longest, sinceBeat.nsecsElapsed() / 1e6);
        sinceBeat.restart();
    }

    double longest = 0;

private:
    QTimer timer;
    QElapsedTimer sinceBeat;
};

// About 0.2 s a trace at 2000 samples.
QString HostileFormula(int lift)
{
    QString formula = QStringLiteral("y=sin(x)+%1").arg(lift);
    while (formula.size() + 22 <= FormulaCheck::maxTracedFormulaLength) {
        formula += QStringLiteral("+fmod(x*1e300,1e-300)");
    }
    return formula;
}

class Scene
{
public:
    explicit Scene(bool hostilePins)
    {
        view.resize(hostilePins ? QSize(1280, 800) : QSize(3840, 2160));
        view.showGrid = true;
        view.showAxes = true;
        view.show();
        // Only an exposed view paints, and so traces on its worker.
        while (!view.windowHandle() || !view.windowHandle()->isExposed())
            QCoreApplication::processEvents();
        view.resolution = hostilePins ? 2000 : 10000;
        view.SetViewRange(-20, -20, 20, 20);
        for (int i = 0; hostilePins && i < 8; ++i) {
            if (!view.CheckFormula(HostileFormula(i)).IsCorrect() ||
                !view.pins.Add(*view.CurrentSpec()))
                qFatal("pin refused");
        }
        if (!hostilePins && (!view.CheckFormula(QStringLiteral("y=sin(x)*x")).IsCorrect() ||
                             !view.pins.Add(*view.CurrentSpec())))
            qFatal("pin refused");
        if (!view.CheckFormula(QStringLiteral("y=x^3/400-x")).IsCorrect())
            qFatal("formula refused");
        view.PinsChanged();
        actions.askFileName = [this](QWidget *, const QStringList &filters, const QString &,
                                     const QString &) {
            return PictureFileAnswer{name, filters.value(chosenFilter)};
        };
        actions.confirmReplace = [](QWidget *, const QString &) { return true; };
        actions.reportFailure = [](QWidget *, const QString &, const QString &text) {
            qFatal("%s", qPrintable(text));
        };
    }

    // A new view, so that the worker traces every curve afresh.
    void Pan()
    {
        shift = -shift;
        view.SetViewRange(-20 + shift, -20, 20 + shift, 20);
        view.repaint();
    }

    FunctionVis view;
    PictureActions actions{view};
    QTemporaryDir folder;
    QString name = folder.filePath(QStringLiteral("plot.png"));
    // The dialog's types: PNG 2x, 1x, 4x first.
    int chosenFilter = 0;
    double shift = 0.5;
};

void Measure(benchmark::State &state, bool hostilePins, bool throughCommand)
{
    Scene scene(hostilePins);
    const double scale = hostilePins ? 1 : 4;
    scene.chosenFilter = hostilePins ? 1 : 2;
    double longest = 0;
    for (auto _ : state) {
        scene.Pan();
        Heartbeat heartbeat;
        if (throughCommand) {
            scene.actions.SavePicture();
        } else {
            QString reason;
            if (!PlotExporter(scene.view).Write(scene.name, PictureFormat::Png, scale, reason))
                qFatal("%s", qPrintable(reason));
        }
        heartbeat.Beat();
        longest = std::max(longest, heartbeat.longest);
    }
    state.counters["longest_ms"] = longest;
}

void Png4xOf4K_Command(benchmark::State &state)
{
    Measure(state, false, true);
}
void Png4xOf4K_Exporter(benchmark::State &state)
{
    Measure(state, false, false);
}
void EightHostilePins_Command(benchmark::State &state)
{
    Measure(state, true, true);
}
void EightHostilePins_Exporter(benchmark::State &state)
{
    Measure(state, true, false);
}

} // namespace

BENCHMARK(Png4xOf4K_Command)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(Png4xOf4K_Exporter)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(EightHostilePins_Command)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(EightHostilePins_Exporter)->Unit(benchmark::kMillisecond)->Iterations(2);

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
