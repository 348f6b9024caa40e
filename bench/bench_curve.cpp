// How faithfully the plot view draws a curve, and what a paint of it costs.
//
// For each case and sample count the view's picture (grid and axes off, the
// default view) is compared with a reference drawn in floating point from
// the view's own samples: joined except across the function's poles and
// jumps, and carried along the true curve to the edges of its domain. False
// pixels are dark pixels of the view farther than 2 pixels from both the
// reference and the densely sampled true curve; coverage is the share of
// the reference's pixels in the plot area with a dark view pixel within
// 1 pixel. The table goes to stderr; the program exits non-zero when a case
// has a false pixel or less than 99% coverage. Then the benchmarks time
// one paint at N = 10000 (also of hostile formulas, whose refinement must
// stay bounded).
//
// It uses only what the view offered before its curve could break, so the
// same file builds against an older tree for a side-by-side comparison.

#include "plot/functionvis.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int viewWidth = 1280;
constexpr int viewHeight = 800;
constexpr double pi = 3.141592653589793;
constexpr double poleOffset = 0.3137;
constexpr int denseSamples = 200000;
constexpr double falseDistance = 2;
constexpr double coverDistance = 1;
constexpr double requiredCoverage = 0.99;

struct CurveCase
{
    const char *name;
    const char *formula;
    const char *independent;
    double from;
    double to;
    // The true curve at a parameter value; NaN outside its domain.
    std::function<QPointF(double)> point;
    // Whether a pole or a jump lies between two parameter values.
    std::function<bool(double, double)> breaksBetween;
};

bool NoBreak(double, double)
{
    return false;
}

QPointF NoPoint(double)
{
    return {qQNaN(), qQNaN()};
}

const std::vector<CurveCase> &Cases()
{
    static const std::vector<CurveCase> cases = {
        {"y=tan(x)", "y=tan(x)", "x", -10, 10, [](double s) { return QPointF(s, std::tan(s)); },
         [](double a, double b) {
             return std::floor((a - pi / 2) / pi) != std::floor((b - pi / 2) / pi);
         }},
        {"y=1/(x-0.3137)", "y=1/(x-0.3137)", "x", -10, 10,
         [](double s) { return QPointF(s, 1 / (s - poleOffset)); },
         [](double a, double b) { return (a - poleOffset) * (b - poleOffset) <= 0; }},
        {"y=floor(x)", "y=floor(x)", "x", -10, 10,
         [](double s) { return QPointF(s, std::floor(s)); },
         [](double a, double b) { return std::floor(a) != std::floor(b); }},
        {"y=sqrt(x)", "y=sqrt(x)", "x", -10, 10, [](double s) { return QPointF(s, std::sqrt(s)); },
         NoBreak},
        {"y=sqrt(25-x^2)", "y=sqrt(25-x^2)", "x", -10, 10,
         [](double s) { return QPointF(s, std::sqrt(25 - std::pow(s, 2))); }, NoBreak},
        {"r=4*sin(4*a)", "r=4*sin(4*a)", "a", 0, 2 * pi,
         [](double s) {
             const double r = 4 * std::sin(4 * s);
             return QPointF(r * std::cos(s), r * std::sin(s));
         },
         NoBreak},
        {"x=cos(3*t)*4;y=sin(2*t)*4", "x=cos(3*t)*4;y=sin(2*t)*4", "t", 0, 2 * pi,
         [](double s) { return QPointF(std::cos(3 * s) * 4, std::sin(2 * s) * 4); }, NoBreak},
        {"y=x", "y=x", "x", -10, 10, [](double s) { return QPointF(s, s); }, NoBreak},
        {"y=sin(x)*3+1", "y=sin(x)*3+1", "x", -10, 10,
         [](double s) { return QPointF(s, std::sin(s) * 3 + 1); }, NoBreak},
        // Hostile formulas, timed only: their refinement must stay bounded.
        // The noise reads x, as the window wants a graph of x to.
        {"y=random(1)*1e308", "y=random(1)*1e308+0*x", "x", -10, 10, NoPoint, NoBreak},
        {"y=1/sin(1/x)", "y=1/sin(1/x)", "x", -10, 10, NoPoint, NoBreak},
        {"y=sqrt(-abs(x))", "y=sqrt(-abs(x))", "x", -10, 10, NoPoint, NoBreak},
    };
    return cases;
}

const CurveCase &CaseNamed(const char *name)
{
    for (const CurveCase &curve : Cases()) {
        if (qstrcmp(curve.name, name) == 0) {
            return curve;
        }
    }
    qFatal("no case %s", name);
}

bool IsDark(QRgb pixel)
{
    return qGray(pixel) < 128;
}

// A shown plot view with the case's curve in the default view, layers off.
class Scene
{
public:
    Scene(const CurveCase &curve, int segments) : curve(curve)
    {
        view.resize(viewWidth, viewHeight);
        view.show();
        QApplication::processEvents();
        if (!view.CheckFormula(QString::fromLatin1(curve.formula)).IsCorrect())
            qFatal("formula refused: %s", curve.formula);
        view.rangeMin[QString::fromLatin1(curve.independent)] = curve.from;
        view.rangeMax[QString::fromLatin1(curve.independent)] = curve.to;
        view.resolution = segments;
        // Every paint waits for its whole trace, so that tracing is what is timed.
        view.traceWait = 600000;
        view.showGrid = false;
        view.showAxes = false;
        view.s_def();
    }

    QImage Paint()
    {
        QImage image(viewWidth, viewHeight, QImage::Format_RGB32);
        image.fill(Qt::white);
        view.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        return image;
    }

    QRect Area() const
    {
        return QRect(QPoint(int(view.plotLeft), int(view.plotTop)),
                     QPoint(int(view.plotRight), int(view.plotBottom)));
    }

    QPointF Pixel(const QPointF &world) const
    {
        return {view.HorizontalMapping().toPixel(world.x()),
                view.VerticalMapping().toPixel(-world.y())};
    }

    bool Usable(const QPointF &world) const
    {
        return std::isfinite(world.x()) && std::isfinite(world.y());
    }

    void DrawReference(QPainter &painter) const
    {
        const int n = view.resolution;
        const double step = (view.sampleEnd - view.sampleStart) * (1.0 / n);
        double previousS = view.sampleStart;
        QPointF previous = curve.point(previousS);
        for (int i = 1; i <= n; ++i) {
            const double s = view.sampleStart + i * step;
            const QPointF current = curve.point(s);
            if (Usable(previous) && Usable(current)) {
                if (!curve.breaksBetween(previousS, s)) {
                    painter.drawLine(QLineF(Pixel(previous), Pixel(current)));
                }
            } else if (Usable(previous) != Usable(current)) {
                const double finite = Usable(previous) ? previousS : s;
                const double gap = Usable(previous) ? s : previousS;
                DrawTrueCurve(painter, finite, EdgeOf(finite, gap), 2000);
            }
            previous = current;
            previousS = s;
        }
    }

    double EdgeOf(double finite, double gap) const
    {
        for (int k = 0; k < 60; ++k) {
            const double middle = (finite + gap) / 2;
            (Usable(curve.point(middle)) ? finite : gap) = middle;
        }
        return finite;
    }

    // One stroke per unbroken run: thousands of separate sub-pixel lines
    // would each round their coverage away.
    void DrawTrueCurve(QPainter &painter, double from, double to, int samples) const
    {
        const double step = (to - from) / samples;
        double previousS = from;
        QPointF previous = curve.point(from);
        QPolygonF run;
        const auto flush = [&] {
            if (run.size() > 1) {
                painter.drawPolyline(run);
            }
            run.clear();
        };
        for (int i = 1; i <= samples; ++i) {
            const double s = i == samples ? to : from + i * step;
            const QPointF current = curve.point(s);
            if (Usable(previous) && Usable(current) && !curve.breaksBetween(previousS, s)) {
                if (run.isEmpty()) {
                    run.append(Pixel(previous));
                }
                run.append(Pixel(current));
            } else {
                flush();
            }
            previous = current;
            previousS = s;
        }
        flush();
    }

    FunctionVis view;

private:
    const CurveCase &curve;
};

QImage BlankImage()
{
    QImage image(viewWidth, viewHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Whether a dark pixel of the image lies within the distance of (x, y).
bool DarkWithin(const QImage &image, int x, int y, double distance)
{
    const int reach = int(std::ceil(distance));
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            if (dx * dx + dy * dy > distance * distance) {
                continue;
            }
            const int px = x + dx;
            const int py = y + dy;
            if (image.valid(px, py) && IsDark(image.pixel(px, py))) {
                return true;
            }
        }
    }
    return false;
}

struct Fidelity
{
    int referencePixels = 0;
    int covered = 0;
    int falsePixels = 0;

    double Coverage() const { return referencePixels ? double(covered) / referencePixels : 1.0; }
};

Fidelity Measure(const CurveCase &curve, int segments)
{
    Scene scene(curve, segments);
    const QImage picture = scene.Paint();
    QImage reference = BlankImage();
    QImage dense = BlankImage();
    {
        QPainter painter(&reference);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(FunctionVis::CurvePen());
        scene.DrawReference(painter);
    }
    {
        QPainter painter(&dense);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(FunctionVis::CurvePen());
        scene.DrawTrueCurve(painter, scene.view.sampleStart, scene.view.sampleEnd, denseSamples);
    }
    Fidelity fidelity;
    const QRect area = scene.Area();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (IsDark(reference.pixel(x, y))) {
                ++fidelity.referencePixels;
                fidelity.covered += DarkWithin(picture, x, y, coverDistance) ? 1 : 0;
            }
            if (IsDark(picture.pixel(x, y)) && !DarkWithin(reference, x, y, falseDistance) &&
                !DarkWithin(dense, x, y, falseDistance)) {
                ++fidelity.falsePixels;
            }
        }
    }
    return fidelity;
}

bool ReportFidelity()
{
    struct Row
    {
        const char *name;
        int segments;
    };
    std::vector<Row> rows;
    for (const char *name : {"y=tan(x)", "y=1/(x-0.3137)", "y=floor(x)", "y=sqrt(x)",
                             "y=sqrt(25-x^2)", "r=4*sin(4*a)", "x=cos(3*t)*4;y=sin(2*t)*4"}) {
        for (const int segments : {30, 100, 1000, 10000}) {
            rows.push_back({name, segments});
        }
    }
    rows.push_back({"y=x", 1});
    bool allGood = true;
    std::fprintf(stderr, "| curve | N | reference pixels | coverage | false pixels |\n");
    std::fprintf(stderr, "|---|---|---|---|---|\n");
    for (const Row &row : rows) {
        const Fidelity fidelity = Measure(CaseNamed(row.name), row.segments);
        const bool good = fidelity.falsePixels == 0 && fidelity.Coverage() >= requiredCoverage;
        allGood = allGood && good;
        std::fprintf(stderr, "| `%s` | %d | %d | %.2f%% | %d |%s\n", row.name, row.segments,
                     fidelity.referencePixels, 100 * fidelity.Coverage(), fidelity.falsePixels,
                     good ? "" : " FAILS");
    }
    return allGood;
}

void PaintAtTenThousand(benchmark::State &state, const char *name)
{
    Scene scene(CaseNamed(name), 10000);
    QImage image = BlankImage();
    for (auto _ : state) {
        scene.view.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        benchmark::DoNotOptimize(image.constBits());
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // --timing-only skips the picture comparison, for repeated timing runs.
    bool timingOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--timing-only") == 0) {
            timingOnly = true;
            for (int j = i; j + 1 < argc; ++j) {
                argv[j] = argv[j + 1];
            }
            --argc;
            break;
        }
    }
    QApplication app(argc, argv);
    const bool faithful = timingOnly || ReportFidelity();
    for (const char *name :
         {"y=sin(x)*3+1", "y=tan(x)", "y=random(1)*1e308", "y=1/sin(1/x)", "y=sqrt(-abs(x))"}) {
        benchmark::RegisterBenchmark((std::string("Paint10000/") + name).c_str(),
                                     PaintAtTenThousand, name)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return faithful ? 0 : 1;
}
