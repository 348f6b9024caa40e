/*
 * Traces formulas twice, once with FormulaBinding's blocks switched on and once with them off, and
 * requires the two results to agree bit for bit. A data row gives a formula, its parameters, a
 * range and a sample count. TracedTwice checks the formula, sets the parameters and lets one
 * CurveTracer trace the view and then the whole range; TraceDifference and TableDifference then
 * name the first mismatch, or return an empty string. The switch is static and so shared by both
 * runs, which makes their order matter: the block run must be complete before the switch is turned
 * off.
 */
#include "formula/formulabinding.h"
#include "formula/formulacheck.h"
#include "plot/curvetracer.h"
#include "tracesupport.h"

#include <QTest>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Equal bits; two NaNs are equal whatever their sign, which the block's
// loops and the one-sample run may give differently where a sum or a
// product meets two NaNs.
bool SameDouble(double a, double b)
{
    // Clearing the sign makes NaNs that differ just in that bit compare equal; the other bits of a
    // NaN still count.
    if (std::isnan(a) && std::isnan(b)) {
        a = std::fabs(a);
        b = std::fabs(b);
    }
    // Unlike ==, this tells 0.0 from -0.0 and can find two NaNs equal.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// QPointF's own == tolerates small differences, so the coordinates are compared as bits instead.
bool SamePoint(const QPointF &a, const QPointF &b)
{
    return SameDouble(a.x(), b.x()) && SameDouble(a.y(), b.y());
}

bool SameLines(const std::vector<QLineF> &a, const std::vector<QLineF> &b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!SamePoint(a[i].p1(), b[i].p1()) || !SamePoint(a[i].p2(), b[i].p2()))
            return false;
    }
    return true;
}

// Empty when both traces hold the same samples, lines, bands, polylines,
// breaks and box to the bit, from as many evaluations.
QString TraceDifference(const CurveTrace &a, const CurveTrace &b)
{
    // The first difference found ends the comparison, so its name says that the groups checked
    // before it agree. Sizes come before elements here and below to keep the indexing of b in
    // range.
    if (a.samples.size() != b.samples.size())
        return "sample count";
    for (std::size_t i = 0; i < a.samples.size(); ++i) {
        const CurveSample &p = a.samples[i];
        const CurveSample &q = b.samples[i];
        if (!SameDouble(p.parameter, q.parameter) || !SameDouble(p.x, q.x) ||
            !SameDouble(p.y, q.y) || p.aggregated != q.aggregated)
            return "sample " + QString::number(i);
    }
    if (!SameLines(a.lines, b.lines))
        return "lines";
    if (!SameLines(a.bands, b.bands))
        return "bands";
    if (a.polylines.size() != b.polylines.size())
        return "polyline count";
    for (std::size_t i = 0; i < a.polylines.size(); ++i) {
        if (a.polylines[i].first != b.polylines[i].first ||
            a.polylines[i].count != b.polylines[i].count)
            return "polyline " + QString::number(i);
    }
    if (a.breaks.size() != b.breaks.size())
        return "break count";
    for (std::size_t i = 0; i < a.breaks.size(); ++i) {
        const CurveBreak &p = a.breaks[i];
        const CurveBreak &q = b.breaks[i];
        if (p.kind != q.kind || p.sample != q.sample || !SameDouble(p.before, q.before) ||
            !SameDouble(p.after, q.after) || !SamePoint(p.beforePixel, q.beforePixel) ||
            !SamePoint(p.afterPixel, q.afterPixel))
            return "break " + QString::number(i);
    }
    if (!SameDouble(a.box.minX, b.box.minX) || !SameDouble(a.box.maxX, b.box.maxX) ||
        !SameDouble(a.box.minY, b.box.minY) || !SameDouble(a.box.maxY, b.box.maxY))
        return "box";
    // Traces alike in everything above still differ if one of them took extra evaluations to get
    // there.
    if (a.evaluations != b.evaluations)
        return "evaluations";
    return QString();
}

QString TableDifference(const ValueTable &a, const ValueTable &b)
{
    // With equal key lists, order included, the two iterators below walk in step and b's cannot
    // run past its end.
    if (a.keys() != b.keys())
        return "keys";
    for (auto it = a.begin(), other = b.begin(); it != a.end(); ++it, ++other) {
        if (!SameDouble(it.value(), other.value()))
            return it.key();
    }
    return QString();
}

// A checked formula, its parameters set, traced twice over the same range
// by tracers of its own: a trace of the view and one of the whole range.
struct TracedTwice
{
    FormulaParser parser;
    ValueTable inputs;
    ValueTable results;
    FormulaCheck check;
    CurveTrace view;
    CurveTrace whole;

    bool Trace(const QString &formula, const QList<std::pair<QString, double>> &parameters,
               double start, double end, int samples)
    {
        check = FormulaCheck::Of(formula, parser, inputs, results);
        if (!check.IsCorrect())
            return false;
        // Set after the check, which is given the same tables, so that the traces start from these
        // values.
        for (const auto &[name, value] : parameters)
            inputs[name] = value;
        CurveTracer tracer(parser, inputs, results, check.independent, check.assigned,
                           DefaultViewTransform());
        tracer.Trace(start, end, samples, view);
        // A second trace on the same tracer, its binding and block kept.
        tracer.TraceWhole(start, end, samples, whole);
        return true;
    }
};

} // namespace

class tst_BlockTrace : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each data row, also when a failed QVERIFY left the test with blocks off; without
    // it the next row would compare two runs made one by one.
    void cleanup() { FormulaBinding::SetBlocksEnabled(true); }
    void blocksTraceAsSamplesOneByOne_data();
    void blocksTraceAsSamplesOneByOne();
};

void tst_BlockTrace::blocksTraceAsSamplesOneByOne_data()
{
    using Parameters = QList<std::pair<QString, double>>;
    QTest::addColumn<QString>("formula");
    QTest::addColumn<Parameters>("parameters");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("end");
    QTest::addColumn<int>("samples");

    // The example files' formulas, the benchmark's and the hostile ones.
    QTest::newRow("wave") << "y=k*sin(x)+b" << Parameters{{"k", 2}, {"b", 0.5}} << -10.0 << 10.0
                          << 1000;
    QTest::newRow("half circle") << "r=k*(1+sin(w*x)/10)" << Parameters{{"k", 5}, {"w", 7}} << -10.0
                                 << 10.0 << 2000;
    QTest::newRow("lissajous") << "x=sin(p*t);y=sin(q*t)" << Parameters{{"p", 3}, {"q", 2}} << 0.0
                               << 6.3 << 2000;
    QTest::newRow("rose") << "r=sin(k*a)" << Parameters{{"k", 4}} << 0.0 << 6.3 << 2000;
    QTest::newRow("spiral") << "r=k*a" << Parameters{{"k", 0.3}} << 0.0 << 30.0 << 3000;
    QTest::newRow("square") << "y=x^2" << Parameters{} << -10.0 << 10.0 << 1000;
    QTest::newRow("parametric circle")
        << "x=cos(t)*k;y=sin(t)*k" << Parameters{{"k", 2}} << 0.0 << 6.3 << 1000;
    QTest::newRow("polar example")
        << "r=1+powi(cos(a*k),3)-frac(a)" << Parameters{{"k", 2}} << 0.0 << 6.3 << 1000;
    QTest::newRow("clamped") << "y=max(min(x^2,4),-4)/(1+abs(x))" << Parameters{} << -10.0 << 10.0
                             << 1000;
    // Undefined below -3, where the root's argument is negative, with a pole at 0 and steps at
    // whole numbers.
    QTest::newRow("poles and edges")
        << "y=1/x+sqrt(x+3)+floor(x)" << Parameters{} << -10.0 << 10.0 << 997;
    // The rows with random can pass only if a second run draws the same values and each lands on
    // the same sample; 0*x brings x into the formula without changing the value.
    QTest::newRow("random cloud") << "y=random(1)+0*x" << Parameters{} << -10.0 << 10.0 << 10000;
    QTest::newRow("random at two places")
        << "y=random(x)-random(1)" << Parameters{} << -10.0 << 10.0 << 500;
    QTest::newRow("fast sine") << "y=sin(1000000*x)" << Parameters{} << -10.0 << 10.0 << 10000;
    QTest::newRow("fast tangent") << "y=tan(1000*x)" << Parameters{} << -10.0 << 10.0 << 10000;
    QTest::newRow("noise along y") << "x=tan(1000*y)" << Parameters{} << -10.0 << 10.0 << 10000;
    QTest::newRow("edges along y") << "x=sqrt(4-y*y)+1/y" << Parameters{} << -10.0 << 10.0 << 999;
    QTest::newRow("log of a fast sine")
        << "y=ln(sin(1000*x))" << Parameters{} << -10.0 << 10.0 << 10000;
    QTest::newRow("random cloud of two statements")
        << "x=random(1)*20-10+t*0;y=random(1)*12-6" << Parameters{} << 0.0 << 1.0 << 2000;
    QString noisySum = "y=random(1)";
    // The 11 is nine characters for a term and two for the closing +x, so the finished formula
    // comes to the limit or at most eight characters short of it.
    while (noisySum.size() + 11 <= FormulaCheck::maxTracedFormulaLength)
        noisySum += "+k*sin(x)";
    QTest::newRow("noisy sum at the length limit")
        << noisySum + "+x" << Parameters{{"k", 0.5}} << -10.0 << 10.0 << 2000;
    QString slowSum = "y=sin(x)";
    // A term has 21 characters, so the sum stays under the limit. Its operands are some 600
    // decimal orders apart, which makes a remainder long to work out.
    while (slowSum.size() + 22 <= FormulaCheck::maxTracedFormulaLength)
        slowSum += "+fmod(x*1e300,1e-300)";
    QTest::newRow("slow remainders") << slowSum << Parameters{} << -10.0 << 10.0 << 200;
    QTest::newRow("one sample") << "y=sin(x)" << Parameters{} << -10.0 << 10.0 << 1;
    QTest::newRow("no samples") << "y=sin(x)" << Parameters{} << -10.0 << 10.0 << 0;
}

// The same traces, segments, breaks and evaluations, and the same tables
// afterwards, whether the regular samples go by blocks or one by one.
void tst_BlockTrace::blocksTraceAsSamplesOneByOne()
{
    QFETCH(QString, formula);
    using Parameters = QList<std::pair<QString, double>>;
    QFETCH(Parameters, parameters);
    QFETCH(double, start);
    QFETCH(double, end);
    QFETCH(int, samples);

    TracedTwice byBlocks;
    // Relies on blocks being on at this point: the test does not switch them on first, and cleanup
    // puts them back after each row.
    QVERIFY(byBlocks.Trace(formula, parameters, start, end, samples));
    FormulaBinding::SetBlocksEnabled(false);
    TracedTwice oneByOne;
    QVERIFY(oneByOne.Trace(formula, parameters, start, end, samples));
    FormulaBinding::SetBlocksEnabled(true);

    // Two empty traces would agree and prove nothing, so something must have been drawn, except
    // with no samples, where a single point gives no segment.
    QVERIFY(!byBlocks.view.lines.empty() || !byBlocks.view.bands.empty() || samples < 1);
    // The count is of steps, whose ends are one more: 1000 steps give 1001 samples, and 0 give 1.
    QCOMPARE(byBlocks.view.samples.size(), std::size_t(samples + 1));
    const QString view = TraceDifference(byBlocks.view, oneByOne.view);
    QVERIFY2(view.isEmpty(), qPrintable(view));
    const QString whole = TraceDifference(byBlocks.whole, oneByOne.whole);
    QVERIFY2(whole.isEmpty(), qPrintable(whole));
    QVERIFY(TableDifference(byBlocks.inputs, oneByOne.inputs).isEmpty());
    QVERIFY(TableDifference(byBlocks.results, oneByOne.results).isEmpty());
}

QTEST_GUILESS_MAIN(tst_BlockTrace)
#include "tst_blocktrace.moc"
