// A turn of the curve narrower than its samples' spacing, a spike between
// two samples, is drawn up to its top: on the screen's pixel columns and in
// the geometry of a vector picture.

#include "formula/formulacheck.h"
#include "plot/curvetracer.h"
#include "tests/plotsupport.h"
#include "tests/tracesupport.h"

#include <QImage>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace {

// The curve's lines and bands traced over the default view, with the
// world coordinate across its columns that lies furthest in the given
// direction.
double FurthestReach(const QString &formula, CurveLines lines, bool acrossX, bool toward)
{
    FormulaParser parser;
    ValueTable inputs;
    ValueTable results;
    const FormulaCheck check = FormulaCheck::Of(formula, parser, inputs, results);
    if (!check.IsCorrect()) {
        return notANumber;
    }
    const ViewTransform transform = DefaultViewTransform();
    CurveTracer tracer(parser, inputs, results, check.independent, check.assigned, transform,
                       lines);
    CurveTrace trace;
    tracer.Trace(-10, 10, 1000, trace);
    double furthest = toward ? -infinity : infinity;
    for (const std::vector<QLineF> *drawn : {&trace.lines, &trace.bands}) {
        for (const QLineF &line : *drawn) {
            for (const QPointF &pixel : {line.p1(), line.p2()}) {
                const QPointF world = transform.ToWorld(pixel);
                const double v = acrossX ? world.x() : world.y();
                furthest = toward ? std::max(furthest, v) : std::min(furthest, v);
            }
        }
    }
    return furthest;
}

} // namespace

class tst_TurnPeaks : public QObject
{
    Q_OBJECT

private slots:
    void spikeIsDrawnToItsTop_data();
    void spikeIsDrawnToItsTop();
    void spikeShowsOnTheScreen();
    void noTopsWhereNothingHides_data();
    void noTopsWhereNothingHides();
};

void tst_TurnPeaks::spikeIsDrawnToItsTop_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<bool>("acrossX");
    QTest::addColumn<bool>("maximum");
    QTest::addColumn<double>("top");
    QTest::addColumn<int>("lines");
    const struct
    {
        const char *name;
        const char *formula;
        bool acrossX;
        bool maximum;
        double top;
    } spikes[] = {
        // Between the samples at 0 and 0.02, which give 0 and 0.30.
        {"maximum of a graph", "y=exp(-1000000*(x-0.0189)^2)", false, true, 1},
        {"minimum of a graph", "y=-2*exp(-1000000*(x-0.0189)^2)", false, false, -2},
        {"maximum of a graph of y", "x=exp(-1000000*(y-0.0189)^2)", true, true, 1},
    };
    for (const auto &spike : spikes) {
        for (const CurveLines lines : {CurveLines::PixelColumns, CurveLines::Geometry}) {
            const char *kind = lines == CurveLines::Geometry ? "geometry" : "columns";
            QTest::addRow("%s, %s", spike.name, kind)
                << QString::fromLatin1(spike.formula) << spike.acrossX << spike.maximum << spike.top
                << static_cast<int>(lines);
        }
    }
}

// The drawn curve reaches the spike's top within a pixel, as the explore
// search finds it.
void tst_TurnPeaks::spikeIsDrawnToItsTop()
{
    QFETCH(QString, formula);
    QFETCH(bool, acrossX);
    QFETCH(bool, maximum);
    QFETCH(double, top);
    QFETCH(int, lines);
    const double reach = FurthestReach(formula, static_cast<CurveLines>(lines), acrossX, maximum);
    const double pixel = 1 / 64.0;
    QVERIFY2(std::fabs(reach - top) <= pixel, qPrintable(QString::number(reach)));
}

// In the start-up view the spike's top is a pixel of the curve.
void tst_TurnPeaks::spikeShowsOnTheScreen()
{
    FunctionVis view;
    view.resize(640, 480);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.showGrid = false;
    view.showAxes = false;
    view.resolution = 1000;
    QVERIFY(AcceptFormula(view, QStringLiteral("y=exp(-1000000*(x-0.0189)^2)")));
    view.rangeMin[QStringLiteral("x")] = -10;
    view.rangeMax[QStringLiteral("x")] = 10;
    view.s_def();
    const QImage image = view.grab().toImage();
    const QPointF top = view.Transform().ToPixel(QPointF(0.0189, 1));
    bool inked = false;
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            inked = inked || IsDark(image.pixel(qRound(top.x()) + dx, qRound(top.y()) + dy));
        }
    }
    QVERIFY(inked);
}

void tst_TurnPeaks::noTopsWhereNothingHides_data()
{
    QTest::addColumn<QString>("formula");
    // Steps of several pixels beside its turns, but every top lies within
    // half a pixel of its sample.
    QTest::newRow("a sampled sine") << "y=sin(10*x)";
    // Another value at every evaluation: there is no top to find.
    QTest::newRow("random") << "y=random(1)+x*0";
}

// Where the samples hide no top, the drawn curve gains no point between
// them.
void tst_TurnPeaks::noTopsWhereNothingHides()
{
    QFETCH(QString, formula);
    FormulaParser parser;
    ValueTable inputs;
    ValueTable results;
    const FormulaCheck check = FormulaCheck::Of(formula, parser, inputs, results);
    QVERIFY(check.IsCorrect());
    CurveTracer tracer(parser, inputs, results, check.independent, check.assigned,
                       DefaultViewTransform());
    CurveTrace trace;
    tracer.Trace(-10, 10, 1000, trace);
    QVERIFY(!trace.scratch.turns.empty());
    QCOMPARE(trace.scratch.peaks.size(), std::size_t(0));
}

QTEST_MAIN(tst_TurnPeaks)
#include "tst_turnpeaks.moc"
