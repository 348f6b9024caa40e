#include "plot/curvetracer.h"
#include "tests/testsupport.h"

#include <QTest>

namespace {

// A 401 x 301 pixel plot area showing x from -10 to 10 and y from -7.5 to 7.5.
ViewTransform StandardTransform()
{
    ViewTransform transform;
    transform.left = 0;
    transform.top = 0;
    transform.right = 400;
    transform.bottom = 300;
    transform.horizontal = {20, 200};
    transform.vertical = {20, 150};
    return transform;
}

// A formula checked and traced without any widget.
struct TracedFormula
{
    FormulaParser parser;
    ValueTable inputs;
    ValueTable results;
    UsedMask used = 0;
    AssignedMask assigned = 0;
    CurveTrace trace;
    bool accepted = false;

    explicit TracedFormula(const QString &formula)
    {
        accepted = parser.Parse(formula, inputs, results) == FormulaParser::noError;
        used = VariableLetterMask(inputs);
        assigned = VariableLetterMask(results);
        accepted = accepted && CheckPlotMode(used, assigned);
    }

    void Trace(double start, double end, int samples,
               const ViewTransform &transform = StandardTransform())
    {
        CurveTracer tracer(parser, inputs, results, used, assigned, transform);
        tracer.Trace(start, end, samples, trace);
    }
};

} // namespace

class tst_CurveTracer : public QObject
{
    Q_OBJECT

private slots:
    void transformMapsBothWays();
    void samplesHoldParameterAndPoint_data();
    void samplesHoldParameterAndPoint();
    void breaksHaveTheirKind_data();
    void breaksHaveTheirKind();
    void smoothCurveIsOnePolylineAtOneEvaluationPerSample();
    void refinementStaysWithinItsBudget();
    void buffersAreReusedAcrossTraces();
    void evaluationEntryPointForRefinement();
    void boxCoversOnlyFinitePoints();
    void sampleRangeIsCutToTheViewForXAndY_data();
    void sampleRangeIsCutToTheViewForXAndY();
};

void tst_CurveTracer::transformMapsBothWays()
{
    const ViewTransform transform = StandardTransform();
    QCOMPARE(transform.ToPixel(0, 0), QPointF(200, 150));
    // y grows upward, pixels downward.
    QCOMPARE(transform.ToPixel(1, 2), QPointF(220, 110));
    QCOMPARE(transform.ToWorld(QPointF(220, 110)), QPointF(1, 2));
    const ViewWindow window = transform.VisibleWindow();
    QCOMPARE(window.left, -10.0);
    QCOMPARE(window.right, 10.0);
    QCOMPARE(window.top, -7.5);
    QCOMPARE(window.bottom, 7.5);
    QVERIFY(transform.Contains(400, 300));
    QVERIFY(!transform.Contains(400.5, 300));
    QCOMPARE(transform.PixelRect(), QRectF(0, 0, 401, 301));
}

void tst_CurveTracer::samplesHoldParameterAndPoint_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("end");
    QTest::addColumn<double>("parameter");
    QTest::addColumn<QPointF>("point");

    // Sample 3 of 4 steps from start to end.
    QTest::newRow("graph y of x") << "y=x*x" << -2.0 << 2.0 << 1.0 << QPointF(1, 1);
    QTest::newRow("graph x of y") << "x=y+1" << 0.0 << 4.0 << 3.0 << QPointF(4, 3);
    QTest::newRow("polar r of a") << "r=2+a*0" << 0.0 << 4 * 1.5707963267948966
                                  << 3 * 1.5707963267948966 << QPointF(0, -2);
    QTest::newRow("upper half circle") << "r=2+x*0" << -4.0 << 4.0 << 2.0 << QPointF(2, 0);
    QTest::newRow("parametric") << "x=t;y=2*t" << 0.0 << 8.0 << 6.0 << QPointF(6, 12);
}

void tst_CurveTracer::samplesHoldParameterAndPoint()
{
    QFETCH(QString, formula);
    QFETCH(double, start);
    QFETCH(double, end);
    QFETCH(double, parameter);
    QFETCH(QPointF, point);
    TracedFormula traced(formula);
    QVERIFY(traced.accepted);
    traced.Trace(start, end, 4);
    QCOMPARE(traced.trace.samples.size(), std::size_t(5));
    QCOMPARE(traced.trace.samples.front().parameter, start);
    const CurveSample &sample = traced.trace.samples[3];
    QVERIFY(Near(sample.parameter, parameter));
    QVERIFY(Near(sample.x, point.x(), 1e-12));
    QVERIFY(Near(sample.y, point.y(), 1e-12));
}

void tst_CurveTracer::breaksHaveTheirKind_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("end");
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("where");

    QTest::newRow("pole between samples")
        << "y=1/x" << -5.05 << 4.95 << int(CurveBreakKind::Pole) << 0.0;
    QTest::newRow("pole on a sample") << "y=1/x" << -5.0 << 5.0 << int(CurveBreakKind::Pole) << 0.0;
    QTest::newRow("jump") << "y=floor(x)" << 0.55 << 1.55 << int(CurveBreakKind::Jump) << 1.0;
    QTest::newRow("domain edge") << "y=sqrt(x)" << -1.05 << 0.95 << int(CurveBreakKind::DomainEdge)
                                 << 0.0;
    QTest::newRow("hole between samples")
        << "y=sqrt(x*x-0.0001)" << -0.5 << 0.5 << int(CurveBreakKind::DomainEdge) << 0.0;
}

void tst_CurveTracer::breaksHaveTheirKind()
{
    QFETCH(QString, formula);
    QFETCH(double, start);
    QFETCH(double, end);
    QFETCH(int, kind);
    QFETCH(double, where);
    TracedFormula traced(formula);
    QVERIFY(traced.accepted);
    traced.Trace(start, end, 10);
    QVERIFY(!traced.trace.breaks.empty());
    bool found = false;
    for (const CurveBreak &gap : traced.trace.breaks) {
        const double low = std::min(gap.before, gap.after);
        const double high = std::max(gap.before, gap.after);
        if (low - 1e-3 <= where && where <= high + 1e-3) {
            QCOMPARE(int(gap.kind), kind);
            // The break lies in the segment of its sample.
            const double s0 = traced.trace.samples[std::size_t(gap.sample - 1)].parameter;
            const double s1 = traced.trace.samples[std::size_t(gap.sample)].parameter;
            QVERIFY(s0 <= low && high <= s1);
            found = true;
            // The curve is not joined across it: no line reaches from one
            // side of the break to the other.
            const double left = StandardTransform().horizontal.toPixel(low);
            const double right = StandardTransform().horizontal.toPixel(high);
            for (const QLineF &line : traced.trace.lines) {
                const double from = std::min(line.x1(), line.x2());
                const double to = std::max(line.x1(), line.x2());
                QVERIFY2(!(from < left - 1e-9 && to > right + 1e-9),
                         qPrintable(QStringLiteral("line from x %1 to %2").arg(from).arg(to)));
            }
        }
    }
    QVERIFY(found);
}

void tst_CurveTracer::smoothCurveIsOnePolylineAtOneEvaluationPerSample()
{
    TracedFormula traced("y=x/2");
    QVERIFY(traced.accepted);
    // Samples 0.4 pixels apart need no refinement.
    traced.Trace(-10, 10, 1000);
    QCOMPARE(traced.trace.evaluations, 1001LL);
    QVERIFY(traced.trace.breaks.empty());
    QCOMPARE(traced.trace.polylines.size(), std::size_t(1));
    const CurvePolyline &polyline = traced.trace.polylines.front();
    QCOMPARE(polyline.first, 0);
    QCOMPARE(std::size_t(polyline.count), traced.trace.lines.size());
    QCOMPARE(traced.trace.lines.front().p1(), QPointF(0, 250));
    QCOMPARE(traced.trace.lines.back().p2(), QPointF(400, 50));
}

void tst_CurveTracer::refinementStaysWithinItsBudget()
{
    TracedFormula traced("y=floor(x*3)*sin(1/x)");
    QVERIFY(traced.accepted);
    constexpr int samples = 200;
    traced.Trace(-10, 10, samples);
    // Each segment costs at most 16 more evaluations, and the tables are
    // set back to the last sample once.
    QVERIFY(traced.trace.evaluations > samples + 1);
    QVERIFY(traced.trace.evaluations <= samples + 1 + samples * 16 + 1);
    QCOMPARE(traced.results.value("y"), std::floor(10 * 3.0) * std::sin(1 / 10.0));
}

void tst_CurveTracer::buffersAreReusedAcrossTraces()
{
    TracedFormula traced("y=tan(x)");
    QVERIFY(traced.accepted);
    traced.Trace(-10, 10, 1000);
    const CurveSample *samples = traced.trace.samples.data();
    const QLineF *lines = traced.trace.lines.data();
    const std::size_t lineCount = traced.trace.lines.size();
    traced.Trace(-10, 10, 1000);
    QCOMPARE(traced.trace.samples.data(), samples);
    QCOMPARE(traced.trace.lines.data(), lines);
    QCOMPARE(traced.trace.lines.size(), lineCount);
}

void tst_CurveTracer::evaluationEntryPointForRefinement()
{
    TracedFormula traced("y=x*x");
    QVERIFY(traced.accepted);
    CurveTracer tracer(traced.parser, traced.inputs, traced.results, traced.used, traced.assigned,
                       StandardTransform());
    QCOMPARE(tracer.WorldAt(3), QPointF(3, 9));
    QCOMPARE(tracer.PixelAt(1), QPointF(220, 130));
    QCOMPARE(tracer.Evaluations(), 2LL);
    QCOMPARE(traced.results.value("y"), 1.0);
}

void tst_CurveTracer::boxCoversOnlyFinitePoints()
{
    TracedFormula traced("y=sqrt(x)");
    QVERIFY(traced.accepted);
    traced.Trace(-4, 4, 8);
    QVERIFY(traced.trace.box.IsFinite());
    QCOMPARE(traced.trace.box.minX, 0.0);
    QCOMPARE(traced.trace.box.maxX, 4.0);
    QCOMPARE(traced.trace.box.minY, 0.0);
    QCOMPARE(traced.trace.box.maxY, 2.0);

    TracedFormula nowhere("y=sqrt(x)");
    nowhere.Trace(-4, -1, 3);
    QVERIFY(!nowhere.trace.box.IsFinite());
    QVERIFY(nowhere.trace.lines.empty());
}

void tst_CurveTracer::sampleRangeIsCutToTheViewForXAndY_data()
{
    QTest::addColumn<int>("letter");
    QTest::addColumn<double>("lowest");
    QTest::addColumn<double>("highest");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("end");

    QTest::newRow("x inside the view") << int(LetterX) << -5.0 << 5.0 << -5.0 << 5.0;
    QTest::newRow("x beyond the view") << int(LetterX) << -50.0 << 50.0 << -10.0 << 10.0;
    QTest::newRow("x right of the view") << int(LetterX) << 20.0 << 30.0 << 20.0 << 10.0;
    QTest::newRow("y beyond the view") << int(LetterY) << -50.0 << 50.0 << -7.5 << 7.5;
    QTest::newRow("angle is never cut") << int(LetterA) << -50.0 << 50.0 << -50.0 << 50.0;
    QTest::newRow("t is never cut") << int(LetterT) << 50.0 << -50.0 << 50.0 << -50.0;
}

void tst_CurveTracer::sampleRangeIsCutToTheViewForXAndY()
{
    QFETCH(int, letter);
    QFETCH(double, lowest);
    QFETCH(double, highest);
    QFETCH(double, start);
    QFETCH(double, end);
    const SampleRange range = SampleRangeFor(letter, lowest, highest, StandardTransform());
    QCOMPARE(range.start, start);
    QCOMPARE(range.end, end);
}

QTEST_GUILESS_MAIN(tst_CurveTracer)
#include "tst_curvetracer.moc"
