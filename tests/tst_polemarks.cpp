#include "formula/formulacheck.h"
#include "plot/curvetracer.h"
#include "plot/specialpoints.h"
#include "tests/tracesupport.h"

#include <QTest>

#include <cmath>
#include <vector>

namespace {

const double pi = std::acos(-1.0);

// The poles a graph's trace over the default view marks, by position.
std::vector<double> PolesOf(const QString &formula, int samples)
{
    std::vector<double> poles;
    for (const SpecialPoint &point : SpecialPointsOf(formula, -10, 10, samples)) {
        if (point.kind == SpecialPointKind::Pole) {
            poles.push_back(point.world.x());
        }
    }
    return poles;
}

QString Listed(const std::vector<double> &values)
{
    QStringList texts;
    for (const double v : values) {
        texts << QString::number(v, 'g', 17);
    }
    return texts.join(", ");
}

} // namespace

class tst_PoleMarks : public QObject
{
    Q_OBJECT

private slots:
    void eachPoleOnceAtItsPlace_data();
    void eachPoleOnceAtItsPlace();
    void oneSidedPoleAtItsPeak();
};

void tst_PoleMarks::eachPoleOnceAtItsPlace_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("samples");
    QTest::addColumn<std::vector<double>>("expected");
    QTest::newRow("1/x, x = 0 a sample") << "y=1/x" << 1000 << std::vector<double>{0};
    QTest::newRow("1/x, between samples") << "y=1/x" << 999 << std::vector<double>{0};
    QTest::newRow("1/(x*x-4), both on samples")
        << "y=1/(x*x-4)" << 1000 << std::vector<double>{-2, 2};
    QTest::newRow("1/(x*x-4), between samples")
        << "y=1/(x*x-4)" << 999 << std::vector<double>{-2, 2};
    QTest::newRow("tan, between samples")
        << "y=tan(x)" << 1000
        << std::vector<double>{-5 * pi / 2, -3 * pi / 2, -pi / 2, pi / 2, 3 * pi / 2, 5 * pi / 2};
    QTest::newRow("1/(x*x), one-sided, on a sample")
        << "y=1/(x*x)" << 1000 << std::vector<double>{0};
    QTest::newRow("sin(1/x), bounded") << "y=sin(1/x)" << 1000 << std::vector<double>{};
    QTest::newRow("sin(1/x), bounded, 0 between samples")
        << "y=sin(1/x)" << 999 << std::vector<double>{};
}

// Where a graph grows without bound it has one pole, at its place to a
// few units of the last bit, whether a sample falls on it or not; a
// bounded swing is none.
void tst_PoleMarks::eachPoleOnceAtItsPlace()
{
    QFETCH(QString, formula);
    QFETCH(int, samples);
    QFETCH(std::vector<double>, expected);
    const std::vector<double> poles = PolesOf(formula, samples);
    QVERIFY2(poles.size() == expected.size(), qPrintable(Listed(poles)));
    for (std::size_t k = 0; k < poles.size(); ++k) {
        const double tolerance =
            4 * std::numeric_limits<double>::epsilon() * std::max(1.0, std::fabs(expected[k]));
        QVERIFY2(std::fabs(poles[k] - expected[k]) <= tolerance, qPrintable(Listed(poles)));
    }
}

// A pole the values grow toward from both sides with one sign, between two
// samples, is found at the peak of the values, to the square root of the
// precision.
void tst_PoleMarks::oneSidedPoleAtItsPeak()
{
    const auto f = [](double x) { return 1 / ((x - 1) * (x - 1)); };
    const CurveEvaluation curve = [&f](double s) { return QPointF(s, f(s)); };
    std::vector<CurveSample> samples;
    for (int i = 0; i <= 999; ++i) {
        const double s = -10 + i * (20.0 / 999);
        samples.push_back({s, s, f(s)});
    }
    CurveBreak gap;
    gap.kind = CurveBreakKind::Pole;
    gap.sample = 1 + static_cast<int>(std::floor(11 / (20.0 / 999)));
    SpecialPointSearch search;
    search.window = {-10, 10, -10, 10};
    std::vector<double> poles;
    for (const SpecialPoint &point : FindSpecialPoints(samples, {gap}, curve, search)) {
        if (point.kind == SpecialPointKind::Pole) {
            poles.push_back(point.world.x());
        }
    }
    QVERIFY2(poles.size() == 1, qPrintable(Listed(poles)));
    QVERIFY2(std::fabs(poles[0] - 1) <= 1e-7, qPrintable(Listed(poles)));
}

QTEST_GUILESS_MAIN(tst_PoleMarks)
#include "tst_polemarks.moc"
