// A playing parameter in a whole window (plot 1280 x 800, 10000 segments):
// the cost of one frame (value set in its box, the view traced and painted
// with its backdrop cached) against a floor measured side by side in one
// run; a sweep on the real clock for ten seconds, its frames a second and
// the CPU it takes; and, with a hostile curve playing, how long an input
// event waits and takes.

#include "app/mainwindow.h"
#include "formula/formulabinding.h"
#include "formula/formulacheck.h"
#include "formula/vectorstate.h"
#include "plot/functionvis.h"
#include "widgets/controlsimple.h"
#include "widgets/parameterplayer.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int segmentCount = 10000;
const QSize plotSize(1280, 800);

struct PlayCase
{
    const char *name;
    // A formula, or a state file of the examples (the first parameter plays).
    const char *formula;
    const char *stateFile;
};

const PlayCase cases[] = {
    {"graph", "y=sin(x)*k+b", nullptr},        {"halfcircle", nullptr, "halfcircle.state"},
    {"lissajous", nullptr, "lissajous.state"}, {"rose", nullptr, "rose.state"},
    {"spiral", nullptr, "spiral.state"},       {"wave", nullptr, "wave.state"},
};

// The slow sum of remainders of huge quotients: about a second a trace.
std::string SlowFormula()
{
    std::string formula = "y=sin(x)*k";
    while (formula.size() + 22 <= FormulaCheck::maxTracedFormulaLength) {
        formula += "+fmod(x*1e300,1e-300)";
    }
    return formula;
}

const std::string slowFormula = SlowFormula();
const PlayCase hostileCases[] = {
    {"random", "y=random(1)*k+0*x", nullptr},
    {"slow sum", slowFormula.c_str(), nullptr},
};

// A window whose plot is plotSize, playing the case's first parameter.
// With a clock of its own, a 60th of a second goes by per frame.
struct PlayScene
{
    PlayScene(const PlayCase &curve, bool ownClock, bool waitForTrace)
    {
        window.resize(plotSize + QSize(400, 100));
        window.show();
        QApplication::processEvents();
        window.VisWnd->resize(plotSize);
        if (curve.stateFile) {
            const QString file = QStringLiteral(FUNCPLOT_EXAMPLES) + '/' + curve.stateFile;
            if (!window.LoadStateFile(file)) {
                qFatal("cannot load %s", qPrintable(file));
            }
        } else {
            window.FormulaEdit->setPlainText(QString::fromLatin1(curve.formula));
        }
        window.horizontalSlider->setValue(segmentCount);
        if (waitForTrace) {
            // Every paint waits for its whole trace, so that tracing is what is timed.
            window.VisWnd->traceWait = 600000;
        }
        if (ownClock) {
            window.player->clock = [this] { return now; };
        }
        if (window.simpleControls.isEmpty()) {
            qFatal("nothing to play in %s", curve.name);
        }
        window.player->Play(window.simpleControls.firstKey());
        window.player->Frame();
    }

    void Frame()
    {
        now += 1.0 / 60;
        window.player->Frame();
    }

    MainWindow window;
    double now = 0;
};

void PlayFrame(benchmark::State &state, const PlayCase *curve)
{
    PlayScene scene(*curve, true, true);
    for (auto _ : state) {
        scene.Frame();
    }
    state.counters["lines"] = double(scene.window.VisWnd->LastTrace().lines.size());
}

// The floor of a frame: the same count of evaluations of the same formula
// at its samples, bound as the tracer binds them, and the lines of the
// frame's trace drawn in one drawLines call with the curve's pen.
void FloorFrame(benchmark::State &state, const PlayCase *curve)
{
    PlayScene scene(*curve, true, true);
    scene.Frame();
    const FunctionVis &view = *scene.window.VisWnd;
    const CurveTrace &trace = view.LastTrace();
    const std::vector<QLineF> lines = trace.lines;
    const long long count = trace.evaluations;
    FormulaParser parser;
    ValueTable inputs = view.inputValues;
    ValueTable results;
    FormulaCheck::Of(view.parser.text, parser, inputs, results);
    inputs = view.inputValues;
    const QString independent = VariableLetterName(view.usedMask);
    double &variable = inputs[independent];
    const double start = trace.start;
    const double step = (trace.end - trace.start) * (1.0 / segmentCount);
    FormulaBinding binding(parser, inputs, results);
    QImage image(plotSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        for (long long i = 0; i < count; ++i) {
            variable = start + double(i % (segmentCount + 1)) * step;
            binding.Evaluate();
        }
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(FunctionVis::CurvePen());
        painter.drawLines(lines.data(), int(lines.size()));
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["lines"] = double(lines.size());
}

// The old floor of y=sin(x)*k+b: the samples in compiled C++, mapped to the
// plot's pixels and drawn as every segment.
void NativeFloorFrame(benchmark::State &state)
{
    QImage image(plotSize, QImage::Format_ARGB32_Premultiplied);
    std::vector<QLineF> lines;
    double k = -10;
    for (auto _ : state) {
        k = k < 10 ? k + 0.1 : -10;
        // Clean, as the view's evaluations run.
        VectorState::ClearUpper();
        lines.clear();
        const auto pixel = [&](int i) {
            const double x = -10 + 20.0 * i / segmentCount;
            const double y = std::sin(x) * k + 1;
            return QPointF((x + 10) * plotSize.width() / 20, plotSize.height() / 2 - y * 40);
        };
        QPointF previous = pixel(0);
        for (int i = 1; i <= segmentCount; ++i) {
            const QPointF current = pixel(i);
            lines.emplace_back(previous, current);
            previous = current;
        }
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(FunctionVis::CurvePen());
        painter.drawLines(lines.data(), int(lines.size()));
        benchmark::DoNotOptimize(image.constBits());
    }
}

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + t.tv_usec * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Key presses timed from their posting to the end of their handling.
class TimingApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !posted.isValid()) {
            return QApplication::notify(receiver, event);
        }
        const bool handled = QApplication::notify(receiver, event);
        latencies.push_back(double(posted.nsecsElapsed()) * 1e-6);
        posted.invalidate();
        return handled;
    }

    void PostKey(QObject *receiver, Qt::Key key)
    {
        posted.start();
        postEvent(receiver, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    }

    QElapsedTimer posted;
    std::vector<double> latencies;
};

// A play on the real clock, with the window's own frame wait, for the given
// seconds of the event loop; with keys, a pan key is posted to the view
// every 97 ms meanwhile. Frames a second, the CPU in cores over the sweep
// and the keys' latencies, as counters.
void Sweep(benchmark::State &state, const PlayCase *curve, double seconds, bool keys)
{
    auto *app = static_cast<TimingApplication *>(QCoreApplication::instance());
    for (auto _ : state) {
        PlayScene scene(*curve, false, false);
        int frames = 0;
        QObject::connect(scene.window.player, &ParameterPlayer::FrameSet, [&frames] { ++frames; });
        QTimer keyTimer;
        int key = 0;
        QObject::connect(&keyTimer, &QTimer::timeout, [&] {
            app->PostKey(scene.window.VisWnd, key++ % 2 ? Qt::Key_Left : Qt::Key_Right);
        });
        app->latencies.clear();
        if (keys) {
            keyTimer.start(97);
        }
        QEventLoop loop;
        QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
        QElapsedTimer wall;
        const double cpuBefore = CpuSeconds();
        wall.start();
        loop.exec();
        const double elapsed = double(wall.nsecsElapsed()) * 1e-9;
        const double cpu = CpuSeconds() - cpuBefore;
        keyTimer.stop();
        state.counters["fps"] = frames / elapsed;
        state.counters["cores"] = cpu / elapsed;
        if (!app->latencies.empty()) {
            std::vector<double> sorted = app->latencies;
            std::sort(sorted.begin(), sorted.end());
            state.counters["key_ms_median"] = sorted[sorted.size() / 2];
            state.counters["key_ms_max"] = sorted.back();
            state.counters["keys"] = double(sorted.size());
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    TimingApplication application(argc, argv);
    benchmark::RegisterBenchmark("NativeFloorFrame/graph", NativeFloorFrame)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    for (const PlayCase &curve : cases) {
        const std::string name = curve.name;
        benchmark::RegisterBenchmark(("FloorFrame/" + name).c_str(), FloorFrame, &curve)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("PlayFrame/" + name).c_str(), PlayFrame, &curve)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    for (const PlayCase &curve : cases) {
        benchmark::RegisterBenchmark((std::string("Sweep10s/") + curve.name).c_str(), Sweep, &curve,
                                     10.0, false)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    for (const PlayCase &curve : hostileCases) {
        benchmark::RegisterBenchmark((std::string("KeysWhilePlaying/") + curve.name).c_str(), Sweep,
                                     &curve, 5.0, true)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
