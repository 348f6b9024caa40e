// Cost of the explore mode: one full paint of the plot view at N = 10000
// with the mode off and on, side by side in one run; the search for the
// special points of a curve on its own; and paints of the formulas that
// give the search the most trouble.

#include "formula/formulacheck.h"
#include "plot/curvetracer.h"
#include "plot/exploremode.h"
#include "plot/functionvis.h"
#include "plot/plotframe.h"
#include "plot/specialpoints.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <string>

namespace {

const QSize viewSize(1280, 800);
constexpr int segmentCount = 10000;

// As long as the window traces: k*sin(x+d) over and over.
std::string FormulaAtTheLengthCap()
{
    std::string formula = "y=k*sin(x+1)";
    for (int d = 2; formula.size() + 11 <= FormulaCheck::maxTracedFormulaLength; d = d % 9 + 1) {
        formula += "+k*sin(x+" + std::to_string(d) + ")";
    }
    return formula;
}

const std::string cappedFormula = FormulaAtTheLengthCap();

// A shown plot view with the formula in the default view, grid and axes on,
// and the mouse over the plot's middle.
class Scene
{
public:
    Scene(const char *formula, bool explore) : image(viewSize, QImage::Format_ARGB32_Premultiplied)
    {
        view.resize(viewSize);
        view.show();
        QApplication::processEvents();
        if (!view.CheckFormula(QString::fromLatin1(formula)).IsCorrect())
            qFatal("formula refused: %s", formula);
        view.inputValues[QStringLiteral("k")] = 3;
        view.inputValues[QStringLiteral("b")] = 1;
        view.rangeMin[QStringLiteral("x")] = -10;
        view.rangeMax[QStringLiteral("x")] = 10;
        view.resolution = segmentCount;
        // Every paint waits for its whole trace, so that tracing is what is timed.
        view.traceWait = 600000;
        view.showGrid = view.showAxes = true;
        view.s_def();
        mode->SetOn(explore);
        const QPointF middle = view.Transform().Centre() + QPointF(0.5, 0.5);
        QMouseEvent move(QEvent::MouseMove, middle, view.mapToGlobal(middle), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &move);
        Paint();
    }

    void Paint()
    {
        view.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        benchmark::DoNotOptimize(image.constBits());
    }

    FunctionVis view;
    // Installed as the window installs it, whether on or off.
    ExploreMode *mode = new ExploreMode(view);
    QImage image;
};

// The mouse moves over a still view: the special points are those of the
// last paint.
void PaintWithMode(benchmark::State &state, const char *formula, bool explore)
{
    Scene scene(formula, explore);
    for (auto _ : state) {
        scene.Paint();
    }
}

// Every paint shows a new view (a drag moves it a pixel), so the special
// points are found anew each time.
void PaintOfNewView(benchmark::State &state, const char *formula, bool explore)
{
    Scene scene(formula, explore);
    double direction = 1;
    for (auto _ : state) {
        scene.view.ChangeH(scene.view.scaleX, scene.view.offsetX + direction);
        direction = -direction;
        scene.Paint();
    }
}

// The search alone, on the samples and breaks of the default view's trace,
// refining on the compiled formula.
void FindPoints(benchmark::State &state, const char *formula)
{
    Scene scene(formula, false);
    FunctionVis &view = scene.view;
    const CurveTrace &trace = view.LastTrace();
    const ViewTransform transform = view.Transform();
    SpecialPointSearch search;
    search.window = transform.VisibleWindow();
    search.pixel = QSizeF(1 / view.scaleX, 1 / view.scaleY);
    CurveTracer tracer(view.parser, view.inputValues, view.resultValues, view.usedMask,
                       view.assignedMask, transform);
    const CurveEvaluation curve = [&tracer](double s) { return tracer.WorldAt(s); };
    std::size_t found = 0;
    const long long before = tracer.Evaluations();
    for (auto _ : state) {
        const std::vector<SpecialPoint> points =
            FindSpecialPoints(trace.samples, trace.breaks, curve, search);
        found = points.size();
        benchmark::DoNotOptimize(points.data());
    }
    state.counters["points"] = double(found);
    state.counters["evaluations"] =
        double(tracer.Evaluations() - before) / double(state.iterations());
}

// The overlay alone, on the last paint's trace: what the mode adds to a
// paint of a still view.
void OverlayOnly(benchmark::State &state, const char *formula)
{
    Scene scene(formula, true);
    FunctionVis &view = scene.view;
    CurveTracer tracer(view.parser, view.inputValues, view.resultValues, view.usedMask,
                       view.assignedMask, view.Transform());
    PlotFrame frame = view.Frame();
    frame.curves.push_back({&view.LastTrace(), FunctionVis::CurvePen()});
    frame.evaluate = [&tracer](double s) { return tracer.WorldAt(s); };
    for (auto _ : state) {
        QPainter painter(&scene.image);
        scene.mode->PaintOver(painter, frame);
    }
}

void RegisterAll()
{
    struct Case
    {
        const char *name;
        const char *formula;
    };
    static const Case paints[] = {
        {"graph", "y=sin(x)*k+b"},     {"sin10x", "y=sin(10*x)"},
        {"random", "y=random(1)+0*x"}, {"sin1x", "y=sin(1/x)"},
        {"nowhere", "y=sqrt(-1-x^2)"}, {"lengthcap", cappedFormula.c_str()},
    };
    for (const Case &paint : paints) {
        for (const bool on : {false, true}) {
            const std::string mode = on ? "/on" : "/off";
            benchmark::RegisterBenchmark(("Paint/" + std::string(paint.name) + mode).c_str(),
                                         PaintWithMode, paint.formula, on)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(("NewView/" + std::string(paint.name) + mode).c_str(),
                                         PaintOfNewView, paint.formula, on)
                ->Unit(benchmark::kMicrosecond);
        }
        benchmark::RegisterBenchmark(("FindPoints/" + std::string(paint.name)).c_str(), FindPoints,
                                     paint.formula)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("OverlayOnly/" + std::string(paint.name)).c_str(),
                                     OverlayOnly, paint.formula)
            ->Unit(benchmark::kMicrosecond);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    RegisterAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
