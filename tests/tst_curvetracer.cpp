/*
 * Traces formulas without a widget and checks what the trace then holds: samples, breaks, lines,
 * bounding box and the number of evaluations spent. TracedFormula owns the parser and the value
 * tables that the check fills and the tracer goes on using, so a test first verifies that the
 * formula was accepted, then calls Trace and reads the result. Cases worked out by hand use a
 * small view of 20 pixels a unit, the dense ones the default view of 64. Where pictures are
 * compared, the painted trace is held against its own samples joined one by one, with a pixel of
 * tolerance.
 */
#include "formula/formulacheck.h"
#include "plot/curvetracer.h"
#include "plot/plotpainters.h"
#include "tests/testsupport.h"
#include "tests/tracesupport.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <vector>

namespace {

// A 401 x 301 pixel plot area showing x from -10 to 10 and y from -7.5 to 7.5.
ViewTransform StandardTransform()
{
    // A scale and an offset for each axis: x goes to 200 + 20x and y to 150 - 20y, so x = -10
    // lands on pixel 0 and y = 7.5 on row 0. Right and bottom are the last pixels inside, not the
    // size.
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
    // These tables outlive the tracer, which Trace creates anew for each call, so a test can still
    // read from results the value the tracer left there.
    FormulaParser parser;
    ValueTable inputs;
    ValueTable results;
    UsedMask used = 0;
    AssignedMask assigned = 0;
    CurveTrace trace;
    // Trace does not consult this, so a test verifies it before relying on what was traced.
    bool accepted = false;

    explicit TracedFormula(const QString &formula)
    {
        // The check and the tracer must share one parser and one pair of tables, and the two masks
        // the tracer needs come out of the check, so nothing can be traced before this has run.
        const FormulaCheck check = FormulaCheck::Of(formula, parser, inputs, results);
        accepted = check.IsCorrect();
        used = check.independent;
        assigned = check.assigned;
    }

    // The trace is filled in place and kept between calls, so a second call can use the memory of
    // the first. A count of n samples means n steps and gives n + 1 points.
    void Trace(double start, double end, int samples,
               const ViewTransform &transform = StandardTransform())
    {
        CurveTracer tracer(parser, inputs, results, used, assigned, transform);
        tracer.Trace(start, end, samples, trace);
    }
};

QImage Blank(const ViewTransform &transform)
{
    // Right and bottom are pixel indices, so a last column of 400 needs a width of 401.
    QImage image(int(transform.right) + 1, int(transform.bottom) + 1, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

QImage Painted(const CurveTrace &trace, const ViewTransform &transform)
{
    QImage image = Blank(transform);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    PaintCurve(painter, trace);
    return image;
}

// Every regular sample joined to the next, one line each, where both have
// a value and the trace found no break between them.
QImage SamplesJoined(const CurveTrace &trace, const ViewTransform &transform)
{
    QImage image = Blank(transform);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(CurvePen());
    // A break carries the index of the later sample of its segment. One between samples 4 and 5 is
    // marked at 5, and the loop below, which draws from i - 1 to i, leaves out just that line.
    std::vector<bool> broken(trace.samples.size(), false);
    for (const CurveBreak &gap : trace.breaks) {
        broken[std::size_t(gap.sample)] = true;
    }
    for (std::size_t i = 1; i < trace.samples.size(); ++i) {
        const CurveSample &a = trace.samples[i - 1];
        const CurveSample &b = trace.samples[i];
        // A sample outside the formula's domain has no finite coordinates and must not reach the
        // painter, so both segments that touch it are left out.
        if (!broken[i] && IsFinitePair(a.x, a.y) && IsFinitePair(b.x, b.y)) {
            painter.drawLine(QLineF(transform.ToPixel(a.x, a.y), transform.ToPixel(b.x, b.y)));
        }
    }
    return image;
}

bool DarkWithinOnePixel(const QImage &image, int x, int y)
{
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            // The bounds test has to come first, since reading a pixel outside the image is not
            // allowed; at the border the neighbourhood is simply smaller.
            if (image.valid(x + dx, y + dy) && IsDark(image.pixel(x + dx, y + dy))) {
                return true;
            }
        }
    }
    return false;
}

// The first dark pixel of one image with no dark pixel of the other within
// one pixel; (-1, -1) where there is none.
QPoint Uncovered(const QImage &image, const QImage &other)
{
    // This looks one way only: dark pixels that only the other image has go unnoticed. To compare
    // both ways, call it twice with the images swapped.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (IsDark(image.pixel(x, y)) && !DarkWithinOnePixel(other, x, y)) {
                return {x, y};
            }
        }
    }
    return {-1, -1};
}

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
    void refinementStaysWithinItsBudget_data();
    void refinementStaysWithinItsBudget();
    void buffersAreReusedAcrossTraces();
    void evaluationEntryPointForRefinement();
    void boxCoversOnlyFinitePoints();
    void sampleRangeIsCutToTheViewForXAndY_data();
    void sampleRangeIsCutToTheViewForXAndY();
    void hostileCurvesStayWithinTheBudget_data();
    void hostileCurvesStayWithinTheBudget();
    void fewSamplesArePlainlyJoined();
    void neighbouringDoublesAreNoJump_data();
    void neighbouringDoublesAreNoJump();
};

void tst_CurveTracer::transformMapsBothWays()
{
    const ViewTransform transform = StandardTransform();
    QCOMPARE(transform.ToPixel(0, 0), QPointF(200, 150));
    // y grows upward, pixels downward.
    QCOMPARE(transform.ToPixel(1, 2), QPointF(220, 110));
    QCOMPARE(transform.ToWorld(QPointF(220, 110)), QPointF(1, 2));
    // The window is the pixel area mapped back: pixel 0 gives (0 - 200) / 20 = -10 and row 0 gives
    // (150 - 0) / 20 = 7.5, so top is the larger y.
    const WorldWindow window = transform.VisibleWindow();
    QCOMPARE(window.left, -10.0);
    QCOMPARE(window.right, 10.0);
    QCOMPARE(window.bottom, -7.5);
    QCOMPARE(window.top, 7.5);
    // The edge itself belongs to the area, half a pixel beyond it does not, and the rectangle is
    // one wider and higher than the last indices.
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
    // Here y is the parameter, so sample 3 has y = 3 and x = 3 + 1 = 4.
    QTest::newRow("graph x of y") << "x=y+1" << 0.0 << 4.0 << 3.0 << QPointF(4, 3);
    // The term a*0 leaves the radius at 2 and brings in a as the parameter. Three quarters of a
    // turn at radius 2 is the point (0, -2).
    QTest::newRow("polar r of a") << "r=2+a*0" << 0.0 << 4 * 1.5707963267948966
                                  << 3 * 1.5707963267948966 << QPointF(0, -2);
    // With x as the parameter the height follows from the radius: at x = 2 it is sqrt(4 - 4) = 0.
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
    // The tolerance is needed for the polar row, where the cosine of three quarters of a turn
    // comes out as a tiny number rather than 0.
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

    // The ten steps are 1 wide, so from -5.05 the samples at -0.05 and 0.95 lie on either side of
    // the pole, while the next row, starting at -5, puts a sample right on it.
    QTest::newRow("pole between samples")
        << "y=1/x" << -5.05 << 4.95 << int(CurveBreakKind::Pole) << 0.0;
    QTest::newRow("pole on a sample") << "y=1/x" << -5.0 << 5.0 << int(CurveBreakKind::Pole) << 0.0;
    // Steps of 0.1 put samples at 0.95 and 1.05 around the jump at 1. In the square root row steps
    // of 0.2 put them at -0.05 and 0.15 around the edge at 0.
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
        // Breaks found elsewhere are passed over; only one that reaches within 1e-3 of the
        // expected place is judged, and the flag checked at the end makes sure there was one.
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
                // A line may end at either side of the break or lie wholly beside it. It fails
                // only when it starts left of the gap and ends right of it.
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
    // One evaluation for each of the 1001 samples leaves no room for even a single refinement, nor
    // for an extra one to set the tables back.
    QCOMPARE(traced.trace.evaluations, 1001LL);
    QVERIFY(traced.trace.breaks.empty());
    QCOMPARE(traced.trace.polylines.size(), std::size_t(1));
    const CurvePolyline &polyline = traced.trace.polylines.front();
    QCOMPARE(polyline.first, 0);
    QCOMPARE(std::size_t(polyline.count), traced.trace.lines.size());
    // At x = -10 the value is -5, which is row 150 + 100 = 250; at x = 10 it is 5, row 150 - 100 =
    // 50.
    QCOMPARE(traced.trace.lines.front().p1(), QPointF(0, 250));
    QCOMPARE(traced.trace.lines.back().p2(), QPointF(400, 50));
}

void tst_CurveTracer::refinementStaysWithinItsBudget_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("samples");
    QTest::addColumn<long long>("budget");
    QTest::addColumn<bool>("spendsAll");
    // Below 2048 samples the budget is 2048 evaluations, above as many as
    // there are samples.
    QTest::newRow("jumps and oscillation") << "y=floor(x*3)*sin(1/x)" << 200 << 2048LL << false;
    // The function tan(20x) has a pole every pi/20, about 0.157, so some 127 of them lie between
    // -10 and 10.
    QTest::newRow("poles, few samples") << "y=tan(x*20)" << 200 << 2048LL << true;
    QTest::newRow("poles, many samples") << "y=tan(x*20)" << 3000 << 3000LL << true;
}

void tst_CurveTracer::refinementStaysWithinItsBudget()
{
    QFETCH(QString, formula);
    QFETCH(int, samples);
    QFETCH(long long, budget);
    QFETCH(bool, spendsAll);
    TracedFormula traced(formula);
    QVERIFY(traced.accepted);
    traced.Trace(-10, 10, samples);
    // With 200 samples and a budget of 2048 the count may reach 201 + 2048 = 2249, and a row that
    // spends all must exceed 201 + 1843 = 2044.
    const long long evaluations = traced.trace.evaluations;
    QCOMPARE(traced.trace.budget, budget);
    QCOMPARE(CurveTracer::RefinementBudget(samples), budget);
    // The budget includes setting the tables back to the last sample.
    QVERIFY2(evaluations > samples + 1, qPrintable(QString::number(evaluations)));
    QVERIFY2(evaluations <= samples + 1 + budget, qPrintable(QString::number(evaluations)));
    if (spendsAll) {
        // Poles in every segment: it is the budget that ends the refinement.
        QVERIFY2(evaluations > samples + 1 + budget * 9 / 10,
                 qPrintable(QString::number(evaluations)));
    }
    // Refinement evaluates at places between the samples and overwrites the tables as it goes.
    // Whoever reads them after a trace still has to find the values of the last sample there.
    QCOMPARE(traced.results.value("y"), traced.trace.samples.back().y);
}

void tst_CurveTracer::buffersAreReusedAcrossTraces()
{
    TracedFormula traced("y=tan(x)");
    QVERIFY(traced.accepted);
    traced.Trace(-10, 10, 1000);
    // These addresses are only compared, not read through, after the second trace. They stay equal
    // as long as the vectors are refilled within the capacity they have and not replaced by new
    // ones.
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
    // Each call evaluates the formula once and leaves its values in the tables, so after these two
    // the count is 2 and y holds 1, from the later call. The pixel is (200 + 20, 150 - 20) for the
    // point (1, 1).
    QCOMPARE(tracer.WorldAt(3), QPointF(3, 9));
    QCOMPARE(tracer.PixelAt(1), QPointF(220, 130));
    QCOMPARE(tracer.Evaluations(), 2LL);
    QCOMPARE(traced.results.value("y"), 1.0);
}

void tst_CurveTracer::boxCoversOnlyFinitePoints()
{
    TracedFormula traced("y=sqrt(x)");
    QVERIFY(traced.accepted);
    // The samples fall on whole numbers from -4 to 4. The four below 0 have no value and must not
    // widen the box, which therefore starts at x = 0 and ends at (4, 2).
    traced.Trace(-4, 4, 8);
    QVERIFY(traced.trace.box.IsFinite());
    QCOMPARE(traced.trace.box.minX, 0.0);
    QCOMPARE(traced.trace.box.maxX, 4.0);
    QCOMPARE(traced.trace.box.minY, 0.0);
    QCOMPARE(traced.trace.box.maxY, 2.0);

    // A range wholly outside the domain leaves the box without a single point, so it must report
    // that it is not finite.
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
    // Each end is cut on its own: the start stays at 20 and the end is pulled back to 10. A range
    // out of view thus comes out with its start beyond its end, which callers have to expect.
    QTest::newRow("x right of the view") << int(LetterX) << 20.0 << 30.0 << 20.0 << 10.0;
    QTest::newRow("y beyond the view") << int(LetterY) << -50.0 << 50.0 << -7.5 << 7.5;
    QTest::newRow("angle is never cut") << int(LetterA) << -50.0 << 50.0 << -50.0 << 50.0;
    // The bounds are given in falling order and must come back that way, neither swapped nor cut.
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

void tst_CurveTracer::hostileCurvesStayWithinTheBudget_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("end");
    // Where the curve's points lie, x from left to right, y from top to
    // bottom; no dark pixel may lie farther than 2 pixels outside.
    QTest::addColumn<QRectF>("truth");
    // Whether the lines cover what the samples joined one by one cover
    // (but across the breaks found), to a pixel, both ways.
    QTest::addColumn<bool>("samePixels");
    // How many evaluations beyond the samples it may take: noise in pixel
    // columns is not refined.
    QTest::addColumn<int>("extra");
    // For 10000 samples the budget is 10000 evaluations, so the rows below allow 0, 1000, 8000 or
    // all 10000 beyond the samples.
    const int budget = int(CurveTracer::RefinementBudget(10000));
    // A bound this large puts no limit on the height, yet stays finite when the tolerance is added
    // to it.
    const double everywhere = 1e300;
    QTest::newRow("sine") << "y=sin(x)" << -10.0 << 10.0 << QRectF(QPointF(-10, -1), QPointF(10, 1))
                          << true << 0;
    QTest::newRow("noise") << "y=random(1)+x*0" << -10.0 << 10.0
                           << QRectF(QPointF(-10, 0), QPointF(10, 1)) << true << budget * 4 / 5;
    // Samples are 0.002 apart, which is 2000 radians here, so more than 300 full oscillations pass
    // between two of them.
    QTest::newRow("oscillation far finer than the samples")
        << "y=sin(1000000*x)" << -10.0 << 10.0 << QRectF(QPointF(-10, -1), QPointF(10, 1)) << true
        << budget / 10;
    // The poles lie pi/1000 apart, about five to a pixel column, so the samples cannot show them
    // one by one.
    QTest::newRow("dense poles") << "y=tan(1000*x)" << -10.0 << 10.0
                                 << QRectF(QPointF(-10, -everywhere), QPointF(10, everywhere))
                                 << false << budget;
    // The logarithm exists only where the sine is positive, and a sine of at most 1 keeps it at or
    // below 0, the upper bound of the region.
    QTest::newRow("a domain full of holes")
        << "y=ln(sin(1000*x))" << -10.0 << 10.0 << QRectF(QPointF(-10, -everywhere), QPointF(10, 0))
        << false << budget / 10;
    QTest::newRow("random cloud") << "x=random(1)*20-10+t*0;y=random(1)*12-6" << 0.0 << 1.0
                                  << QRectF(QPointF(-10, -6), QPointF(10, 6)) << false << budget;
    // The random part lies between 0 and 1 above the slope, hence a region from -10 to 11. The
    // terms multiplied by 0 make the formula longer without changing its value.
    QTest::newRow("noise on a slope, long")
        << "y=random(1)+x+0*sin(x)+0*sin(x)+0*sin(x)+0*sin(x)" << -10.0 << 10.0
        << QRectF(QPointF(-10, -10), QPointF(10, 11)) << false << budget;
}

// However hostile the curve, a trace evaluates at most its samples and its
// budget, and what it draws lies where the curve is.
void tst_CurveTracer::hostileCurvesStayWithinTheBudget()
{
    QFETCH(QString, formula);
    QFETCH(double, start);
    QFETCH(double, end);
    QFETCH(QRectF, truth);
    QFETCH(bool, samePixels);
    QFETCH(int, extra);
    TracedFormula traced(formula);
    QVERIFY(traced.accepted);
    const ViewTransform transform = DefaultViewTransform();
    constexpr int samples = 10000;
    traced.Trace(start, end, samples, transform);
    const CurveTrace &trace = traced.trace;

    QCOMPARE(trace.budget, CurveTracer::RefinementBudget(samples));
    QVERIFY2(trace.evaluations <= samples + 1 + extra,
             qPrintable(QString::number(trace.evaluations)));
    // Far fewer lines than samples: what the pixels can show.
    const std::size_t strokes = trace.lines.size() + trace.bands.size();
    QVERIFY2(strokes <= std::size_t(samples), qPrintable(QString::number(strokes)));

    const QImage image = Painted(trace, transform);
    // Two pixels in world units at 64 pixels a unit, 0.03125.
    const double reach = 2.0 / 64;
    const QRectF allowed = truth.adjusted(-reach, -reach, reach, reach);
    int falsePixels = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The half takes the centre of the pixel rather than its corner.
            const QPointF world = transform.ToWorld(QPointF(x + 0.5, y + 0.5));
            // The rectangle holds world coordinates, so its top is the smallest y allowed and its
            // bottom the largest.
            const bool inside = allowed.left() <= world.x() && world.x() <= allowed.right() &&
                                allowed.top() <= world.y() && world.y() <= allowed.bottom();
            falsePixels += IsDark(image.pixel(x, y)) && !inside ? 1 : 0;
        }
    }
    QCOMPARE(falsePixels, 0);
    if (samePixels) {
        const QImage joined = SamplesJoined(trace, transform);
        // Nothing the samples show is lost; where no refinement added a
        // point, nothing is added either.
        QCOMPARE(Uncovered(joined, image), QPoint(-1, -1));
        if (trace.breaks.empty()) {
            QCOMPARE(Uncovered(image, joined), QPoint(-1, -1));
        }
        // Samples folded into their column are marked so.
        QVERIFY(std::any_of(trace.samples.begin(), trace.samples.end(),
                            [](const CurveSample &sample) { return sample.aggregated; }));
    }
}

// Samples farther apart than pixels are drawn through, each one a point of
// the lines, and every segment may be refined: every pole is found.
void tst_CurveTracer::fewSamplesArePlainlyJoined()
{
    TracedFormula traced("y=tan(x)");
    QVERIFY(traced.accepted);
    const ViewTransform transform = DefaultViewTransform();
    traced.Trace(-10, 10, 100, transform);
    const CurveTrace &trace = traced.trace;
    QVERIFY(std::none_of(trace.samples.begin(), trace.samples.end(),
                         [](const CurveSample &sample) { return sample.aggregated; }));
    // The poles at odd multiples of a quarter turn, up to 5/2 pi.
    QCOMPARE(trace.breaks.size(), std::size_t(6));
    std::vector<bool> broken(trace.samples.size(), false);
    for (const CurveBreak &gap : trace.breaks) {
        QCOMPARE(int(gap.kind), int(CurveBreakKind::Pole));
        broken[std::size_t(gap.sample)] = true;
    }
    // Every two neighbouring samples in the area with no break between them
    // are one line, 12.8 pixels apart as they are.
    int joined = 0;
    for (std::size_t i = 1; i < trace.samples.size(); ++i) {
        const CurveSample &a = trace.samples[i - 1];
        const CurveSample &b = trace.samples[i];
        const QLineF segment(transform.ToPixel(a.x, a.y), transform.ToPixel(b.x, b.y));
        // A segment that leaves the area may be cut at its edge and then would not be found among
        // the lines with its full length, so only those wholly inside are looked up.
        if (broken[i] || !transform.Contains(segment.x1(), segment.y1()) ||
            !transform.Contains(segment.x2(), segment.y2())) {
            continue;
        }
        QVERIFY2(std::find(trace.lines.begin(), trace.lines.end(), segment) != trace.lines.end(),
                 qPrintable(QStringLiteral("samples %1 and %2 are not joined").arg(i - 1).arg(i)));
        ++joined;
    }
    // Guards against a loop that skipped nearly everything: of the 100 segments six hold a pole,
    // and a few beside the poles leave the area.
    QVERIFY2(joined > 80, qPrintable(QString::number(joined)));
}

void tst_CurveTracer::neighbouringDoublesAreNoJump_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<double>("centre");
    QTest::addColumn<int>("jumps");
    QTest::newRow("parabola, samples repeat doubles") << "y=x^2" << 1.5 << 0;
    QTest::newRow("floor, a real jump between neighbours") << "y=floor(x)" << 1.0 << 1;
}

// In a window 2e-13 wide the samples step by a double or repeat one; the
// curve's steps from one double to the next are no breaks, a jump is.
void tst_CurveTracer::neighbouringDoublesAreNoJump()
{
    QFETCH(QString, formula);
    QFETCH(double, centre);
    QFETCH(int, jumps);
    TracedFormula traced(formula);
    QVERIFY(traced.accepted);
    ViewTransform transform;
    transform.right = 1000;
    transform.bottom = 800;
    // The window holds 1000 steps of 2e-16, while doubles near 1.5 lie about 2.2e-16 apart, so
    // some neighbouring samples are the same number.
    const double scale = 1000 / 2e-13;
    transform.horizontal = {scale, 500 - centre * scale};
    // The offsets put the centre in the middle of the area: x = centre falls on column 500 and y =
    // centre * centre on row 400. For floor at 1 the square is 1 as well, so the upper step is in
    // view.
    transform.vertical = {scale, 400 + (centre * centre) * scale};
    const WorldWindow window = transform.VisibleWindow();
    traced.Trace(window.left, window.right, 1000, transform);
    int found = 0;
    for (const CurveBreak &gap : traced.trace.breaks) {
        // Only jumps are counted; a break of another kind would not fail this test.
        found += gap.kind == CurveBreakKind::Jump ? 1 : 0;
    }
    QCOMPARE(found, jumps);
}

// Drawing lines into a QImage needs no window system, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(tst_CurveTracer)
#include "tst_curvetracer.moc"
