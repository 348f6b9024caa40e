// Cost of one full paint of the plot view (white area, grid, axes with
// labels, curve) against a floor: the same samples computed by compiled C++
// and drawn with the same pen as the same segments in one drawLines call,
// measured side by side in one run.

#include "formula/formulabinding.h"
#include "formula/formulacheck.h"
#include "formula/vectorstate.h"
#include "plot/functionvis.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace {

const QSize viewSize(1280, 800);
// A 4K screen, where the backdrop has eight times the pixels.
const QSize largeViewSize(3840, 2160);
constexpr int segmentCount = 10000;
constexpr double parameterK = 3;
constexpr double parameterB = 1;
constexpr double fullTurn = 6.283185307179586;

// A formula of about a thousand characters: 100 terms k*sin(x+d), d from 1
// to 9 over and over; the floor adds the same terms in the same order.
constexpr int longTerms = 100;

std::string LongFormula()
{
    std::string formula = "y=";
    for (int i = 0; i < longTerms; ++i) {
        formula += i == 0 ? "" : "+";
        formula += "k*sin(x+" + std::to_string(i % 9 + 1) + ")";
    }
    return formula;
}

const std::string longFormula = LongFormula();

QPointF LongSum(double s)
{
    double sum = parameterK * std::sin(s + 1);
    for (int i = 1; i < longTerms; ++i)
        sum = sum + parameterK * std::sin(s + (i % 9 + 1));
    return QPointF(s, sum);
}

struct CurveCase
{
    const char *name;
    const char *formula;
    const char *independent;
    double from;
    double to;
    QPointF (*native)(double sample);
};

const CurveCase cases[] = {
    {"graph", "y=sin(x)*k+b", "x", -10, 10,
     [](double s) { return QPointF(s, std::sin(s) * parameterK + parameterB); }},
    {"parametric", "x=cos(t)*k;y=sin(t)*k", "t", 0, fullTurn,
     [](double s) { return QPointF(std::cos(s) * parameterK, std::sin(s) * parameterK); }},
    {"long", longFormula.c_str(), "x", -10, 10, LongSum},
};

QImage BlankImage(const QSize &size = viewSize)
{
    return QImage(size, QImage::Format_ARGB32_Premultiplied);
}

// A shown plot view with the case's curve in the default view, grid and
// axes on. Shown, so that rendering does not lay it out again.
class Scene
{
public:
    explicit Scene(const CurveCase &curve, const QSize &size = viewSize)
        : image(BlankImage(size)), curve(curve)
    {
        view.resize(size);
        view.show();
        QApplication::processEvents();
        // The long formula is longer than the window traces; its paint is
        // measured all the same, as it always was.
        const qsizetype noLengthCap = std::numeric_limits<qsizetype>::max();
        if (!view.CheckFormula(QString::fromLatin1(curve.formula), noLengthCap).IsCorrect())
            qFatal("formula refused: %s", curve.formula);
        view.inputValues[QStringLiteral("k")] = parameterK;
        view.inputValues[QStringLiteral("b")] = parameterB;
        view.rangeMin[QString::fromLatin1(curve.independent)] = curve.from;
        view.rangeMax[QString::fromLatin1(curve.independent)] = curve.to;
        view.resolution = segmentCount;
        // Every paint waits for its whole trace, so that tracing is what is timed.
        view.traceWait = 600000;
        view.s_def();
        SetLayers(true);
        Paint(image);
    }

    void SetLayers(bool on)
    {
        view.showGrid = on;
        view.showAxes = on;
    }

    void Paint(QImage &target)
    {
        view.render(&target, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    }

    QRectF PlotArea() const
    {
        return QRectF(view.plotLeft, view.plotTop, view.plotRight - view.plotLeft,
                      view.plotBottom - view.plotTop);
    }

    // The floor's curve: compiled samples, mapped and kept by the same rules.
    void CollectSegments(std::vector<QLineF> &segments) const
    {
        // Measured clean, as the view's evaluations run: the fill before
        // leaves the upper vector state dirty.
        VectorState::ClearUpper();
        segments.clear();
        const double step = (view.sampleEnd - view.sampleStart) * (1.0 / segmentCount);
        const AxisMapping horizontal = view.HorizontalMapping();
        const AxisMapping vertical = view.VerticalMapping();
        const auto pixel = [&](double s) {
            const QPointF world = curve.native(s);
            return QPointF(horizontal.toPixel(world.x()), vertical.toPixel(-world.y()));
        };
        QPointF previous = pixel(view.sampleStart);
        for (int i = 1; i <= segmentCount; ++i) {
            const QPointF current = pixel(view.sampleStart + i * step);
            if (view.IsInPlotArea(previous.x(), previous.y()) ||
                view.IsInPlotArea(current.x(), current.y())) {
                segments.emplace_back(previous, current);
            }
            previous = current;
        }
    }

    void PaintFloor(QImage &target, std::vector<QLineF> &segments, bool batched) const
    {
        QPainter painter(&target);
        painter.fillRect(PlotArea(), QBrush(Qt::white, Qt::SolidPattern));
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(FunctionVis::CurvePen());
        CollectSegments(segments);
        if (batched) {
            painter.drawLines(segments.data(), int(segments.size()));
            return;
        }
        for (const QLineF &segment : segments) {
            painter.drawLine(segment);
        }
    }

    FunctionVis view;
    QImage image;

private:
    const CurveCase &curve;
};

void FullPaint(benchmark::State &state, const CurveCase &curve)
{
    Scene scene(curve);
    for (auto _ : state) {
        scene.Paint(scene.image);
        benchmark::DoNotOptimize(scene.image.constBits());
    }
}

// The same paint with the text changed behind Parse's back (an equal copy
// with its own data), so that every sample is interpreted.
void FullPaintInterpreted(benchmark::State &state, const CurveCase &curve)
{
    Scene scene(curve);
    FormulaParser &parser = scene.view.parser;
    parser.text = QString(parser.text.constData(), parser.text.size());
    if (parser.EvaluatesCompiled(scene.view.inputValues, scene.view.resultValues)) {
        state.SkipWithError("still compiled");
        return;
    }
    for (auto _ : state) {
        scene.Paint(scene.image);
        benchmark::DoNotOptimize(scene.image.constBits());
    }
}

// After a pan or a zoom the white area, grid and axes are drawn anew.
void FullPaintOfNewView(benchmark::State &state, const CurveCase &curve, const QSize &size)
{
    Scene scene(curve, size);
    double direction = 1;
    for (auto _ : state) {
        scene.view.ChangeH(scene.view.scaleX, scene.view.offsetX + direction);
        direction = -direction;
        scene.Paint(scene.image);
        benchmark::DoNotOptimize(scene.image.constBits());
    }
}

// The new view's backdrop and its blit, without the curve.
void NewViewWithoutCurve(benchmark::State &state, const CurveCase &curve, const QSize &size)
{
    Scene scene(curve, size);
    scene.view.formulaValid = false;
    double direction = 1;
    for (auto _ : state) {
        scene.view.ChangeH(scene.view.scaleX, scene.view.offsetX + direction);
        direction = -direction;
        scene.Paint(scene.image);
        benchmark::DoNotOptimize(scene.image.constBits());
    }
}

void GridAndAxesOnly(benchmark::State &state, const CurveCase &curve)
{
    Scene scene(curve);
    scene.view.formulaValid = false;
    for (auto _ : state) {
        scene.Paint(scene.image);
        benchmark::DoNotOptimize(scene.image.constBits());
    }
}

// A stricter floor: the same samples computed in C++, and one drawLines
// of the lines the view's own trace drew, not of every segment.
void FloorOfViewLines(benchmark::State &state, const CurveCase &curve)
{
    Scene scene(curve);
    std::vector<QLineF> segments;
    segments.reserve(segmentCount);
    const std::vector<QLineF> &lines = scene.view.LastTrace().lines;
    for (auto _ : state) {
        QPainter painter(&scene.image);
        painter.fillRect(scene.PlotArea(), QBrush(Qt::white, Qt::SolidPattern));
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(FunctionVis::CurvePen());
        scene.CollectSegments(segments);
        benchmark::DoNotOptimize(segments.data());
        painter.drawLines(lines.data(), int(lines.size()));
        benchmark::DoNotOptimize(scene.image.constBits());
    }
    state.counters["lines"] = double(lines.size());
}

void Floor(benchmark::State &state, const CurveCase &curve, bool batched)
{
    Scene scene(curve);
    std::vector<QLineF> segments;
    segments.reserve(segmentCount);
    for (auto _ : state) {
        scene.PaintFloor(scene.image, segments, batched);
        benchmark::DoNotOptimize(scene.image.constBits());
    }
}

// The view's own evaluations of a paint alone: as many bound evaluations
// as its last trace took, over its samples.
void Evaluation(benchmark::State &state, const CurveCase &curve)
{
    Scene scene(curve);
    FormulaParser parser;
    ValueTable inputs;
    ValueTable results;
    const qsizetype noLengthCap = std::numeric_limits<qsizetype>::max();
    FormulaCheck::Of(QString::fromLatin1(curve.formula), parser, inputs, results, noLengthCap);
    inputs[QStringLiteral("k")] = parameterK;
    inputs[QStringLiteral("b")] = parameterB;
    const long long count = scene.view.LastTrace().evaluations;
    double &independent = inputs[QString::fromLatin1(curve.independent)];
    const double start = scene.view.sampleStart;
    const double step = (scene.view.sampleEnd - start) * (1.0 / segmentCount);
    FormulaBinding binding(parser, inputs, results);
    for (auto _ : state) {
        for (long long i = 0; i < count; ++i) {
            independent = start + double(i % (segmentCount + 1)) * step;
            binding.Evaluate();
        }
        benchmark::ClobberMemory();
    }
    state.counters["evaluations"] = double(count);
}

// Every dark pixel of the image inside the area has a dark neighbour in
// the other image.
bool CoveredBy(const QImage &image, const QImage &other, const QRect &area)
{
    const auto dark = [](QRgb pixel) { return qGray(pixel) < 128; };
    const QRect inner = area.intersected(image.rect().adjusted(1, 1, -1, -1));
    for (int y = inner.top(); y <= inner.bottom(); ++y) {
        for (int x = inner.left(); x <= inner.right(); ++x) {
            if (!dark(image.pixel(x, y))) {
                continue;
            }
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy) {
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    near = dark(other.pixel(x + dx, y + dy));
                }
            }
            if (!near) {
                return false;
            }
        }
    }
    return true;
}

bool DarkPixelsCoverEachOther(const QImage &a, const QImage &b, const QRect &area)
{
    return CoveredBy(a, b, area) && CoveredBy(b, a, area);
}

// The view's curve must match the floor's curve, and one
// drawLines call must draw what segment-by-segment drawLine calls draw.
bool CheckSameImages(const CurveCase &curve)
{
    Scene scene(curve);
    scene.SetLayers(false);
    QImage traced = BlankImage();
    scene.Paint(traced);

    scene.view.formulaValid = false;
    QImage batched = BlankImage();
    scene.Paint(batched);
    QImage perSegment = batched;
    std::vector<QLineF> segments;
    scene.PaintFloor(batched, segments, true);
    scene.PaintFloor(perSegment, segments, false);

    // The view draws sub-pixel segments that lie on one line as one line,
    // so it matches the floor's dark pixels to within a pixel, not exactly.
    // Only the plot area counts: the view cuts the curve at its edges, the
    // floor draws a segment with one end inside whole, past the edge.
    const QRect area = scene.view.Transform().PixelRect().toAlignedRect();
    const bool sameAsFloor = DarkPixelsCoverEachOther(traced, batched, area);
    const bool batchingKeepsPixels = batched == perSegment;
    std::fprintf(stderr, "%s: %zu segments; view curve %s the floor; drawLines %s drawLine\n",
                 curve.name, segments.size(), sameAsFloor ? "matches" : "DIFFERS FROM",
                 batchingKeepsPixels ? "equals" : "DIFFERS FROM");
    return sameAsFloor && batchingKeepsPixels;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    bool imagesAgree = true;
    for (const CurveCase &curve : cases) {
        imagesAgree = CheckSameImages(curve) && imagesAgree;
        const QString name = QString::fromLatin1(curve.name);
        benchmark::RegisterBenchmark(qPrintable("FullPaint/" + name), FullPaint, curve)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(qPrintable("FullPaintInterpreted/" + name),
                                     FullPaintInterpreted, curve)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(qPrintable("FullPaintOfNewView/" + name), FullPaintOfNewView,
                                     curve, viewSize)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(qPrintable("FullPaintOfNewView/" + name + "/3840x2160"),
                                     FullPaintOfNewView, curve, largeViewSize)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(qPrintable("Floor/" + name), Floor, curve, true)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(qPrintable("FloorPerSegment/" + name), Floor, curve, false)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(qPrintable("FloorOfViewLines/" + name), FloorOfViewLines,
                                     curve)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(qPrintable("Evaluation/" + name), Evaluation, curve)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("GridAndAxesOnly", GridAndAxesOnly, cases[0])
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("NewViewWithoutCurve", NewViewWithoutCurve, cases[0], viewSize)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("NewViewWithoutCurve/3840x2160", NewViewWithoutCurve, cases[0],
                                 largeViewSize)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return imagesAgree ? 0 : 1;
}
