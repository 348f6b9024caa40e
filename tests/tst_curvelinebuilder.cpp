#include "plot/curvelinebuilder.h"

#include <QString>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace {

using Run = std::vector<QPointF>;
using Along = std::optional<ColumnAggregator::Along>;

// A curve's pixel points as the tracer gives them: runs between breaks, and
// whether a graph's columns fold them.
struct Curve
{
    std::vector<Run> runs;
    Along along;
};

// A plot area of 1001 x 801 pixels that holds every point of the curves
// below, so that no line is cut.
ViewTransform Area()
{
    ViewTransform transform;
    transform.right = 1000;
    transform.bottom = 800;
    transform.horizontal = {50, 500};
    transform.vertical = {50, 400};
    return transform;
}

// The points of y = f(x) from one abscissa to another in equal steps.
Run Graph(double (*f)(double), double from, double to, double step)
{
    Run run;
    for (double x = from; x <= to; x += step) {
        run.emplace_back(x, f(x));
    }
    return run;
}

Run Circle(int points)
{
    Run run;
    for (int i = 0; i <= points; ++i) {
        const double angle = 2 * M_PI * i / points;
        run.emplace_back(500 + 300 * std::cos(angle), 400 + 300 * std::sin(angle));
    }
    return run;
}

// Points that follow no curve, the same every run: a small congruential
// generator over a box of 20 x 20 pixels, or along a graph's columns.
Run Noise(int points, double step)
{
    Run run;
    unsigned state = 12345;
    const auto next = [&] {
        state = state * 1103515245u + 12345u;
        return double((state >> 8) & 0xffff) / 0xffff * 20;
    };
    for (int i = 0; i < points; ++i) {
        const double x = step > 0 ? 100 + i * step : 400 + next();
        run.emplace_back(x, 300 + next());
    }
    return run;
}

double Sine(double x)
{
    // sin x at 64 pixels a unit, as the default view shows it.
    return 400 - 64 * std::sin(x / 64);
}

double DistanceToSegment(const QPointF &p, const QLineF &line)
{
    const QPointF chord = line.p2() - line.p1();
    const double squared = QPointF::dotProduct(chord, chord);
    const double along =
        squared > 0 ? std::clamp(QPointF::dotProduct(p - line.p1(), chord) / squared, 0.0, 1.0)
                    : 0.0;
    const QPointF nearest = line.p1() + along * chord;
    return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

// Feeds the curve to a builder as the tracer does, each point tagged with
// its index among all points.
CurveTrace Built(const Curve &curve, const std::vector<char> &noise = {})
{
    CurveTrace trace;
    std::size_t total = 0;
    for (const Run &run : curve.runs) {
        total += run.size();
    }
    trace.samples.resize(total);
    trace.scratch.noise = noise;
    trace.scratch.noise.resize(total, 0);
    const ViewTransform area = Area();
    CurveLineBuilder builder(curve.along);
    builder.Begin(trace, area, false);
    int tag = 0;
    for (const Run &run : curve.runs) {
        for (std::size_t i = 0; i < run.size(); ++i) {
            if (i == 0) {
                builder.StartRun(run[i], tag++);
            } else {
                builder.ContinueRun(run[i], tag++);
            }
        }
        builder.EndRun();
    }
    builder.Finish();
    return trace;
}

// How the lines follow the runs: each starts where the last ended, or at
// the start of the next run, and ends at a later point of its run; the
// last ends at the last point. The largest distance of a point a line
// replaces from that line, or, where the lines leave the points, a text
// that says where.
struct Stray
{
    double worst = 0;
    QString fault;
};

Stray StrayOf(const Curve &curve, const std::vector<QLineF> &lines)
{
    Stray stray;
    std::size_t run = 0;
    std::size_t at = 0;
    const auto skipDone = [&] {
        while (run < curve.runs.size() && at + 1 >= curve.runs[run].size()) {
            ++run;
            at = 0;
        }
    };
    for (std::size_t l = 0; l < lines.size(); ++l) {
        skipDone();
        const QLineF &line = lines[l];
        if (run == curve.runs.size() || curve.runs[run][at] != line.p1()) {
            stray.fault = QStringLiteral("line %1 does not start where the curve goes on").arg(l);
            return stray;
        }
        const Run &points = curve.runs[run];
        std::size_t end = at + 1;
        while (end < points.size() && points[end] != line.p2()) {
            ++end;
        }
        if (end == points.size()) {
            stray.fault = QStringLiteral("line %1 ends at no later point of its run").arg(l);
            return stray;
        }
        for (std::size_t k = at + 1; k < end; ++k) {
            stray.worst = std::max(stray.worst, DistanceToSegment(points[k], line));
        }
        at = end;
    }
    skipDone();
    if (run != curve.runs.size()) {
        stray.fault = QStringLiteral("the lines leave out the curve from run %1 on").arg(run);
    }
    return stray;
}

} // namespace

Q_DECLARE_METATYPE(Curve)

class tst_CurveLineBuilder : public QObject
{
    Q_OBJECT

private slots:
    void everyLineLiesNearThePointsItReplaces_data();
    void everyLineLiesNearThePointsItReplaces();
    void denseColumnIsOneStroke_data();
    void denseColumnIsOneStroke();
};

void tst_CurveLineBuilder::everyLineLiesNearThePointsItReplaces_data()
{
    QTest::addColumn<Curve>("curve");
    const Along none;
    const Along columns = ColumnAggregator::Along::X;
    const auto exponential = [](double x) { return 790 - std::exp(x / 30); };
    const auto parabola = [](double x) { return 50 + (x - 500) * (x - 500) / 700; };
    const auto pole = [](double x) { return 400 + 3000 / (x - 500); };
    const auto wiggles = [](double x) { return 200 + 0.3 * x + 0.03 * std::sin(x * 2); };
    const auto ripples = [](double x) { return 200 + 0.3 * x + 0.2 * std::sin(x / 3); };
    // Samples about as far apart as a graph of 1000 samples over 1280
    // pixels has them, and ten times denser.
    QTest::newRow("sine, columns") << Curve{{Graph(Sine, 0, 1000, 1.28)}, columns};
    QTest::newRow("sine") << Curve{{Graph(Sine, 0, 1000, 1.28)}, none};
    QTest::newRow("sine, dense") << Curve{{Graph(Sine, 0, 1000, 0.128)}, none};
    QTest::newRow("steep exponential, columns")
        << Curve{{Graph(exponential, 0, 200, 1.1)}, columns};
    QTest::newRow("steep exponential") << Curve{{Graph(exponential, 0, 200, 0.3)}, none};
    QTest::newRow("parabola, columns") << Curve{{Graph(parabola, 0, 1000, 1.7)}, columns};
    QTest::newRow("parabola") << Curve{{Graph(parabola, 0, 1000, 0.7)}, none};
    QTest::newRow("pole, columns")
        << Curve{{Graph(pole, 10, 490, 1.2), Graph(pole, 510.5, 990, 1.2)}, columns};
    QTest::newRow("pole") << Curve{{Graph(pole, 10, 490, 0.4), Graph(pole, 510.5, 990, 0.4)}, none};
    QTest::newRow("noise, columns") << Curve{{Noise(700, 1.2)}, columns};
    QTest::newRow("noise") << Curve{{Noise(3000, 0)}, none};
    QTest::newRow("nearly straight, tiny wiggles") << Curve{{Graph(wiggles, 0, 1000, 0.2)}, none};
    QTest::newRow("nearly straight, ripples") << Curve{{Graph(ripples, 0, 1000, 0.5)}, none};
    QTest::newRow("circle") << Curve{{Circle(4000)}, none};
    QTest::newRow("circle, coarse") << Curve{{Circle(1200)}, none};
    QTest::newRow("single points and a pair")
        << Curve{{Run{{5, 5}}, Run{{7, 7}, {8, 8}}, Run{{9, 9}}}, none};
}

// The lines run through the points in the curve's order, leave none out,
// join no two runs, and stray no more than a tenth of a pixel from any
// point they pass over.
void tst_CurveLineBuilder::everyLineLiesNearThePointsItReplaces()
{
    QFETCH(Curve, curve);
    const CurveTrace trace = Built(curve);
    QVERIFY(trace.bands.empty());
    const Stray stray = StrayOf(curve, trace.lines);
    QVERIFY2(stray.fault.isEmpty(), qPrintable(stray.fault));
    QVERIFY2(stray.worst <= 0.1, qPrintable(QStringLiteral("a line strays %1 px from a point "
                                                           "it replaces")
                                                .arg(stray.worst)));
    // The polylines cover the lines, each one chained.
    std::size_t covered = 0;
    for (const CurvePolyline &polyline : trace.polylines) {
        QCOMPARE(std::size_t(polyline.first), covered);
        for (int k = 1; k < polyline.count; ++k) {
            const std::size_t line = covered + std::size_t(k);
            QCOMPARE(trace.lines[line].p1(), trace.lines[line - 1].p2());
        }
        covered += std::size_t(polyline.count);
    }
    QCOMPARE(covered, trace.lines.size());
}

void tst_CurveLineBuilder::denseColumnIsOneStroke_data()
{
    QTest::addColumn<bool>("noise");
    QTest::newRow("curve") << false;
    QTest::newRow("noise") << true;
}

// Ten points in one pixel column, between two single points: the column is
// one stroke over its extent, taking in the way into it (a band where it is
// noise), and a line leads out of it.
void tst_CurveLineBuilder::denseColumnIsOneStroke()
{
    QFETCH(bool, noise);
    Run run{{99, 305}};
    for (int i = 0; i < 10; ++i) {
        run.emplace_back(100 + i * 0.09, i % 2 ? 300 : 310);
    }
    run.emplace_back(102, 305);
    const Curve curve{{run}, ColumnAggregator::Along::X};
    // As the tracer marks noise: the column's every sample.
    std::vector<char> flags(run.size(), noise);
    flags.front() = flags.back() = 0;
    const CurveTrace trace = Built(curve, flags);
    const QLineF stroke(100, 300, 100, 310);
    const QLineF out(run[run.size() - 2], run.back());
    if (noise) {
        QCOMPARE(trace.bands.size(), std::size_t(1));
        QCOMPARE(trace.bands.front(), stroke);
        QCOMPARE(trace.lines.size(), std::size_t(1));
        QCOMPARE(trace.lines.front(), out);
    } else {
        QVERIFY(trace.bands.empty());
        QCOMPARE(trace.lines.size(), std::size_t(2));
        QCOMPARE(trace.lines.front(), stroke);
        QCOMPARE(trace.lines.back(), out);
    }
    // Folded into its column, a sample starts or ends no line.
    QVERIFY(trace.samples[5].aggregated);
    QVERIFY(!trace.samples[0].aggregated);
    QVERIFY(!trace.samples.back().aggregated);
}

QTEST_GUILESS_MAIN(tst_CurveLineBuilder)
#include "tst_curvelinebuilder.moc"
