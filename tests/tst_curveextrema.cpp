#include "formula/formulacheck.h"
#include "plot/curvetracer.h"
#include "plot/exploremode.h"
#include "plot/exploreoverlay.h"
#include "plot/specialpoints.h"
#include "tests/plotsupport.h"
#include "tests/tracesupport.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <cmath>
#include <vector>

namespace {

const double pi = std::acos(-1.0);

// Parameters in units of pi, as the closed forms give them.
using Turns = QList<double>;

// The extrema the explore search finds on a curve traced over the default
// view.
std::vector<SpecialPoint> ExtremaOf(const QString &formula, double from, double to, int samples)
{
    std::vector<SpecialPoint> extrema;
    for (const SpecialPoint &point : SpecialPointsOf(formula, from, to, samples)) {
        if (point.kind == SpecialPointKind::Minimum || point.kind == SpecialPointKind::Maximum) {
            extrema.push_back(point);
        }
    }
    return extrema;
}

// The parameter in units of pi within one turn, so that the seam's two
// ends read alike.
double TurnOf(double parameter)
{
    const double turn = std::fmod(parameter / pi, 2.0);
    return turn > 2 - 1e-6 ? turn - 2 : turn;
}

// Whether the found parameters are the expected ones, each once.
bool SameTurns(Turns found, Turns expected)
{
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    if (found.size() != expected.size()) {
        return false;
    }
    for (qsizetype k = 0; k < found.size(); ++k) {
        if (std::fabs(found[k] - expected[k]) > 1e-6) {
            return false;
        }
    }
    return true;
}

QString Listed(const Turns &turns)
{
    QStringList texts;
    for (const double t : turns) {
        texts << QString::number(t, 'g', 10);
    }
    return texts.join(QStringLiteral(", "));
}

} // namespace

class tst_CurveExtrema : public QObject
{
    Q_OBJECT

private slots:
    void extremaAtTheirClosedForms_data();
    void extremaAtTheirClosedForms();
    void petalTipsAreMarkedOnTheView();
};

void tst_CurveExtrema::extremaAtTheirClosedForms_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<Turns>("ofX");
    QTest::addColumn<Turns>("ofY");
    QTest::addColumn<Turns>("ofRadius");
    // The tips at a = pi/8 + k pi/4 are its farthest points, |r| = 1; where
    // it reaches the origin between its petals it passes through rather
    // than turns, and its x and y turn beside the tips, not at them.
    QTest::newRow("rose") << "r=sin(4*a)" << Turns{} << Turns{}
                          << Turns{0.125, 0.375, 0.625, 0.875, 1.125, 1.375, 1.625, 1.875};
    // Farthest at a = 0, where the range's two ends meet; the cusp at the
    // origin is no turn.
    QTest::newRow("cardioid") << "r=1+cos(a)" << Turns{} << Turns{} << Turns{0};
    QTest::newRow("circle, r constant") << "r=2+0*a" << Turns{} << Turns{} << Turns{};
    // x turns at t = k pi / 3, the first at the seam; y at pi/4 + k pi/2.
    QTest::newRow("Lissajous 3:2")
        << "x=3*cos(3*t);y=2*sin(2*t)" << Turns{0, 1 / 3.0, 2 / 3.0, 1, 4 / 3.0, 5 / 3.0}
        << Turns{0.25, 0.75, 1.25, 1.75} << Turns{};
    QTest::newRow("circle, parametric")
        << "x=2*cos(t);y=2*sin(t)" << Turns{0, 1} << Turns{0.5, 1.5} << Turns{};
}

// Over a whole turn, a = 0 to 2 pi, each extremum once at its closed form.
void tst_CurveExtrema::extremaAtTheirClosedForms()
{
    QFETCH(QString, formula);
    QFETCH(Turns, ofX);
    QFETCH(Turns, ofY);
    QFETCH(Turns, ofRadius);
    Turns found[3];
    for (const SpecialPoint &point : ExtremaOf(formula, 0, 2 * pi, 1000)) {
        found[static_cast<int>(point.axis)].push_back(TurnOf(point.parameter));
        if (point.axis == CurveAxis::Radius) {
            const double expected = formula == QLatin1String("r=sin(4*a)") ? 1 : 2;
            QVERIFY(std::fabs(std::hypot(point.world.x(), point.world.y()) - expected) <= 1e-12);
            QCOMPARE(point.kind, SpecialPointKind::Maximum);
        }
    }
    QVERIFY2(SameTurns(found[0], ofX), qPrintable(Listed(found[0])));
    QVERIFY2(SameTurns(found[1], ofY), qPrintable(Listed(found[1])));
    QVERIFY2(SameTurns(found[2], ofRadius), qPrintable(Listed(found[2])));
}

// The explore mode of a polar view marks the rose's eight tips and no
// other extremum.
void tst_CurveExtrema::petalTipsAreMarkedOnTheView()
{
    FunctionVis view;
    ExploreMode *explore = new ExploreMode(view);
    view.resize(420, 320);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.resolution = 1000;
    QVERIFY(AcceptFormula(view, QStringLiteral("r=sin(4*a)")));
    view.rangeMin[QStringLiteral("a")] = 0;
    view.rangeMax[QStringLiteral("a")] = 2 * pi;
    view.SetViewRange(-2, 2, 1.5, -1.5);
    explore->SetOn(true);
    view.repaint();
    Turns tips;
    for (const SpecialPoint &point : explore->Overlay().Points()) {
        if (point.kind == SpecialPointKind::Minimum || point.kind == SpecialPointKind::Maximum) {
            QCOMPARE(point.kind, SpecialPointKind::Maximum);
            tips.push_back(TurnOf(point.parameter));
        }
    }
    QVERIFY2(SameTurns(tips, {0.125, 0.375, 0.625, 0.875, 1.125, 1.375, 1.625, 1.875}),
             qPrintable(Listed(tips)));
    // A tip is known by its distance, not by either coordinate: both are
    // shown to the digits a search by values gives.
    const QPointF tip = view.Transform().ToPixel(QPointF(std::cos(pi / 8), std::sin(pi / 8)));
    QMouseEvent move(QEvent::MouseMove, tip, view.mapToGlobal(tip), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&view, &move);
    view.repaint();
    const QString text = explore->Overlay().TracePoint().text;
    QVERIFY2(text.startsWith(QStringLiteral("максимум\n")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("x = 0.92387953\n")), qPrintable(text));
    QVERIFY2(text.endsWith(QStringLiteral("y = 0.38268343")), qPrintable(text));
}

QTEST_MAIN(tst_CurveExtrema)
#include "tst_curveextrema.moc"
