#include "plot/functionvis.h"
#include "tests/allocationcounter.h"

#include <QImage>
#include <QTest>
#include <QThreadPool>

#include <algorithm>
#include <string>

namespace {

// A shown 1280 x 800 plot view with the formula's curve in the default view,
// grid and axes on, the way the benchmarks paint it.
struct PaintedCurve
{
    FunctionVis view;
    QImage image;
    bool exposed = false;

    PaintedCurve(const QString &formula, int samples)
    {
        view.resize(1280, 800);
        view.show();
        exposed = QTest::qWaitForWindowExposed(&view);
        view.CheckFormula(formula);
        view.inputValues[QStringLiteral("k")] = 3;
        view.resolution = samples;
        // Every paint waits for its trace, as a fast curve's does.
        view.traceWait = 60000;
        view.showGrid = true;
        view.showAxes = true;
        view.s_def();
        image = QImage(view.size(), QImage::Format_ARGB32_Premultiplied);
    }

    void Paint() { view.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground); }
};

// As long as the window traces.
QString LongFormula()
{
    QString formula = "y=k*sin(x+1)";
    for (int i = 1; formula.size() + 11 <= FormulaCheck::maxTracedFormulaLength; ++i)
        formula += "+k*sin(x+" + QString::number(i % 9 + 1) + ")";
    return formula;
}

} // namespace

class tst_PaintAllocations : public QObject
{
    Q_OBJECT

private slots:
    void repeatedPaints_data();
    void repeatedPaints();
};

void tst_PaintAllocations::repeatedPaints_data()
{
    QTest::addColumn<QString>("formula");

    QTest::newRow("graph") << "y=sin(x)*k+1";
    QTest::newRow("parametric") << "x=cos(t)*k;y=sin(t)*k";
    QTest::newRow("a thousand characters") << LongFormula();
}

void tst_PaintAllocations::repeatedPaints()
{
#ifdef FUNCPLOT_COUNTS_ALLOCATIONS
    QFETCH(QString, formula);
    PaintedCurve few(formula, 10);
    PaintedCurve many(formula, 10000);
    QVERIFY(few.exposed && many.exposed);
    QVERIFY(few.view.formulaValid && many.view.formulaValid);
    QVERIFY(many.view.parser.EvaluatesCompiled(many.view.inputValues, many.view.resultValues));

    // The same view without its curve: what the painter itself takes.
    PaintedCurve none(formula, 10000);
    none.view.formulaValid = false;

    // Pool threads that never expire are not started again between paints.
    QThreadPool::globalInstance()->setExpiryTimeout(-1);
    constexpr int warmUp = 3;
    constexpr int counted = 5;
    long perPaint[3][counted];
    PaintedCurve *curves[3] = {&few, &many, &none};
    for (int c = 0; c < 3; ++c) {
        for (int i = 0; i < warmUp; ++i)
            curves[c]->Paint();
        for (int i = 0; i < counted; ++i) {
            const long before = allocationCount.load();
            curves[c]->Paint();
            perPaint[c][i] = allocationCount.load() - before;
        }
    }
    qInfo("allocations per paint: %ld with 10 samples, %ld with 10000, %ld without a curve",
          perPaint[0][0], perPaint[1][0], perPaint[2][0]);
    // The curve's samples and segments add nothing to what a paint takes,
    // however many it has: its worker takes the same few blocks for every
    // job (the job, its own parse and tables), its traces reuse their
    // buffers, and the evaluator takes nothing.
    // Counted over the whole process: the pool may start a thread now and
    // then (which allocates) while another is on its way to idle, so each
    // case is judged by its leanest paint.
    const auto leanest = [&](int c) {
        return *std::min_element(perPaint[c], perPaint[c] + counted);
    };
    QCOMPARE(leanest(1), leanest(0));
#else
    QSKIP("allocations are counted only with the plain glibc allocator");
#endif
}

QTEST_MAIN(tst_PaintAllocations)
#include "tst_paintallocations.moc"
