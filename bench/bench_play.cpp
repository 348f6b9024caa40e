// Cost of one frame of a playing parameter (value set in its box, the view
// traced and painted with its backdrop cached) against a floor: the same
// samples computed by compiled C++ and drawn as the same lines in one
// drawLines call, measured side by side in one run.

#include "app/mainwindow.h"
#include "formula/vectorstate.h"
#include "plot/functionvis.h"
#include "widgets/parameterplayer.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <vector>

namespace {

constexpr int segmentCount = 10000;
const QSize plotSize(1280, 800);

// A window whose plot is plotSize, playing k of y=sin(x)*k+b on a clock
// that moves a 60th of a second per frame.
struct PlayScene
{
    PlayScene()
    {
        window.resize(plotSize + QSize(400, 100));
        window.show();
        QApplication::processEvents();
        window.VisWnd->resize(plotSize);
        window.FormulaEdit->setPlainText(QStringLiteral("y=sin(x)*k+b"));
        window.horizontalSlider->setValue(segmentCount);
        // Every paint waits for its whole trace, so that tracing is what is timed.
        window.VisWnd->traceWait = 600000;
        window.player->clock = [this] { return now; };
        window.player->Play(QStringLiteral("k"));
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

void PlayFrame(benchmark::State &state)
{
    PlayScene scene;
    for (auto _ : state)
        scene.Frame();
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// The floor: the samples of the same curve at the same k, mapped to the
// plot's pixels and drawn with the curve's pen.
void FloorFrame(benchmark::State &state)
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

} // namespace

BENCHMARK(FloorFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PlayFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
