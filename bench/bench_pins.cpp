// Cost of one paint of the plot view at N = 10000 with 0, 1 and 8 pinned
// curves of the example formulas, measured side by side in one run: the
// same view again (the pins' traces are kept) and a new view after a pan
// (every pin is traced again, as the current curve is).

#include "plot/functionvis.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include <array>

namespace {

const QSize viewSize(1280, 800);
constexpr int segmentCount = 10000;

struct Example
{
    const char *formula;
    UsedMask independent;
    AssignedMask assigned;
    double from;
    double to;
};

// The shipped examples' formulas; a ring of them for eight pins.
constexpr std::array<Example, 5> examples = {{
    {"y=k*sin(x)+b", LetterX, LetterY, -10, 10},
    {"x=sin(p*t);y=sin(q*t)", LetterT, LetterX | LetterY, 0, 6.283185307179586},
    {"r=sin(k*a)", LetterA, LetterR, 0, 6.283185307179586},
    {"r=k*a", LetterA, LetterR, 0, 18.84955592153876},
    {"r=k*(1+sin(w*x)/10)", LetterX, LetterR, -10, 10},
}};

class Scene
{
public:
    // Pins of the order-th derivative of the examples, for order above 0.
    explicit Scene(int pins, int order = 0) : image(viewSize, QImage::Format_ARGB32_Premultiplied)
    {
        view.resize(viewSize);
        view.show();
        QApplication::processEvents();
        if (!view.CheckFormula(QStringLiteral("y=k*sin(x)+b")).IsCorrect())
            qFatal("formula refused");
        view.inputValues[QStringLiteral("k")] = 3;
        view.inputValues[QStringLiteral("b")] = 1;
        view.rangeMin[QStringLiteral("x")] = -10;
        view.rangeMax[QStringLiteral("x")] = 10;
        view.resolution = segmentCount;
        view.showGrid = true;
        view.showAxes = true;
        view.s_def();
        for (int i = 0; i < pins; ++i) {
            const Example &example = examples[std::size_t(i) % examples.size()];
            PinDefinition request;
            request.formula = QString::fromLatin1(example.formula);
            request.independent = example.independent;
            request.assigned = example.assigned;
            for (const char *name : {"k", "b", "p", "q", "w"})
                request.parameters.insert(QString::fromLatin1(name), 1 + i * 0.5);
            request.rangeMin = example.from;
            request.rangeMax = example.to;
            request.resolution = segmentCount;
            request.order = order;
            if (!view.pins.Add(request))
                qFatal("pin refused: %s", example.formula);
        }
        Paint();
    }

    void Paint() { view.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground); }

    FunctionVis view;
    QImage image;
};

void SameView(benchmark::State &state)
{
    Scene scene(int(state.range(0)));
    for (auto _ : state) {
        scene.Paint();
        benchmark::DoNotOptimize(scene.image.constBits());
    }
}

void NewView(benchmark::State &state)
{
    Scene scene(int(state.range(0)));
    double direction = 1;
    for (auto _ : state) {
        scene.view.ChangeH(scene.view.scaleX, scene.view.offsetX + direction);
        direction = -direction;
        scene.Paint();
        benchmark::DoNotOptimize(scene.image.constBits());
    }
}

// A new view with one pin of the first example's derivative of an order,
// 0 for the curve itself.
void NewViewOfDerivative(benchmark::State &state)
{
    Scene scene(1, int(state.range(0)));
    double direction = 1;
    for (auto _ : state) {
        scene.view.ChangeH(scene.view.scaleX, scene.view.offsetX + direction);
        direction = -direction;
        scene.Paint();
        benchmark::DoNotOptimize(scene.image.constBits());
    }
}

} // namespace

BENCHMARK(SameView)->Arg(0)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(NewView)->Arg(0)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(NewViewOfDerivative)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
