/*
 * Checks that pins drawing a formula's derivative have the right values, breaks, legends, menus
 * and saved form. The numeric tests build a pin straight from a formula and an order, trace it
 * over a fixed transform and compare the samples with closed forms, finite differences or another
 * tracer. The menu, history and file tests drive a shown MainWindow instead, where a problem
 * report lands in a list the test can read. A pin holds its formula and an order, so raising the
 * order leaves the formula text as it was.
 */
#include "app/mainwindow.h"
#include "formula/formulacheck.h"
#include "plot/pinactions.h"
#include "plot/pinnedcurve.h"
#include "plot/plotlegend.h"
#include "plot/tracejob.h"
#include "tests/plotsupport.h"
#include "tests/samebits.h"
#include "widgets/controlrange.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>

namespace {

// A 401 x 301 pixel plot area showing x from -10 to 10 and y from -7.5 to 7.5.
ViewTransform StandardTransform()
{
    // Both axes have 20 pixels to the unit, with zero at pixel 200 across and 150 down. So x = 10
    // lands on 200 + 10 * 20 = 400, and y = 7.5 on 150 - 7.5 * 20 = 0, the top row.
    ViewTransform transform;
    transform.left = 0;
    transform.top = 0;
    transform.right = 400;
    transform.bottom = 300;
    transform.horizontal = {20, 200};
    transform.vertical = {20, 150};
    return transform;
}

// Maps doubles to integers that rise in the same order, so that neighbouring doubles are one
// apart. Negative doubles have the sign bit set and their bits grow as the value falls, hence the
// reflection: -0.0 maps to 0, as 0.0 does, and the smallest negative subnormal maps to -1.
std::int64_t OrderedBits(double v)
{
    std::int64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return bits < 0 ? std::numeric_limits<std::int64_t>::min() - bits : bits;
}

// Counts the steps between two doubles: 0 for equal values, 1 for neighbours. Zeros of either sign
// are 0 apart, so a limit of 0 ulps still lets -0.0 stand for 0.0.
std::int64_t UlpDistance(double a, double b)
{
    const std::int64_t d = OrderedBits(a) - OrderedBits(b);
    return d < 0 ? -d : d;
}

// A pin of the formula's order-th derivative over the range, checked as the
// window checks a formula.
std::unique_ptr<PinnedCurve> DerivativePin(const QString &formula, int order, double from,
                                           double to, int samples = 1000)
{
    FormulaParser parser;
    ValueTable inputs;
    ValueTable results;
    const FormulaCheck check = FormulaCheck::Of(formula, parser, inputs, results);
    // A refused formula gives null, which a test turns into a failure with QVERIFY(pin).
    if (!check.IsCorrect()) {
        return nullptr;
    }
    PinDefinition definition;
    definition.formula = formula;
    // The letters come from the check, so the formula alone decides whether the pin is a graph
    // over x, a graph over y, a polar curve or a parametric one.
    definition.independent = check.independent;
    definition.assigned = check.assigned;
    definition.rangeMin = from;
    definition.rangeMax = to;
    definition.resolution = samples;
    definition.order = order;
    return PinnedCurve::Make(definition, 0);
}

// Whether a line of the trace runs across the pixel column (or row).
bool LineCrosses(const CurveTrace &trace, double pixel, bool alongX = true)
{
    // A line has to reach more than half a pixel past the given one on both sides. For pixel 200,
    // a line from 199 to 201 crosses, while one from 200 to 205 merely starts there, as a branch
    // beside a break may.
    for (const QLineF &line : trace.lines) {
        const double a = alongX ? line.x1() : line.y1();
        const double b = alongX ? line.x2() : line.y2();
        if (std::min(a, b) < pixel - 0.5 && std::max(a, b) > pixel + 0.5) {
            return true;
        }
    }
    return false;
}

// A break is kept as the parameters on its two sides, so the place asked for has to lie between
// them, ends included, and need not be hit exactly.
bool HasBreakAt(const CurveTrace &trace, double parameter)
{
    for (const CurveBreak &b : trace.breaks) {
        if (b.before <= parameter && parameter <= b.after) {
            return true;
        }
    }
    return false;
}

// A window with a 400 x 300 plot that shows x from -5 to 5.
struct DerivativeWindow
{
    MainWindow window;
    // The texts of the problems the window has reported, oldest first; an empty list means that
    // none was shown.
    QStringList problems;

    DerivativeWindow()
    {
        // The handler writes into this object, so the problem text can be tested after the call
        // that caused it.
        window.showProblem = [this](const QString &, const QString &text) { problems << text; };
        window.resize(900, 600);
        window.show();
        // QVERIFY would merely return from the constructor and let the test go on with a window
        // that is not ready; qFatal ends the run.
        if (!QTest::qWaitForWindowExposed(&window)) {
            qFatal("the window was never exposed");
        }
        View().SetViewRange(-5, 5, 5, -5);
    }
    FunctionVis &View() { return *window.VisWnd; }
    PinActions &Pins() { return *window.pinActions; }
    // The status is read straight after the text is set, so the formula has to be checked within
    // that call. A failing QCOMPARE leaves this helper alone: the failure is recorded, but the
    // calling test runs on.
    void SetFormula(const QString &formula)
    {
        window.FormulaEdit->setPlainText(formula);
        QCOMPARE(window.LabelStatus->text(), QStringLiteral("correct"));
    }
    // Triggers «Производная» in the menu of a legend line.
    bool PinDerivativeOfLine(int line)
    {
        // repaint() draws before it returns, unlike update(), so the menu is asked for after the
        // plot has been drawn with the latest pins and formula.
        View().repaint();
        QMenu *menu = Pins().LegendMenu(line);
        if (!menu) {
            return false;
        }
        // The action is found by its object name, so a change to the visible text does not matter
        // here.
        QAction *derivative = menu->findChild<QAction *>(QStringLiteral("pinDerivativeAction"));
        const int before = View().pins.Count();
        if (derivative) {
            derivative->trigger();
        }
        // The menu belongs to the caller of LegendMenu, and is deleted here whether or not the
        // action was found.
        delete menu;
        // Success is one more pin than before, so a missing action and an action that pins nothing
        // both give false.
        return View().pins.Count() == before + 1;
    }
};

} // namespace

// Qt Test runs init and cleanup around each test function and around each row of its _data twin,
// so no row sees files left by another.
class tst_DerivativePins : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void graphDerivativesAreTheFormulas_data();
    void graphDerivativesAreTheFormulas();
    void traceJobTracesTheOrderAskedFor();
    void breaksOfTheCurveStay_data();
    void breaksOfTheCurveStay();
    void slopeAlongACurve_data();
    void slopeAlongACurve();
    void everyModeHasItsSlope_data();
    void everyModeHasItsSlope();
    void badInputBreaksWithoutFalseLines_data();
    void badInputBreaksWithoutFalseLines();
    void menusPinDerivatives();
    void derivativePinsRoundTrip();
    void legendNamesTheDerivative_data();
    void legendNamesTheDerivative();
    void ordersBeyondTheLastAreRefused();
    void badOrdersInAFileAreSkipped_data();
    void badOrdersInAFileAreSkipped();

private:
    // Needs the directory that init makes, so it can be called only between init and cleanup.
    QString Path(const char *name) const { return dir->filePath(QLatin1String(name)); }
    std::unique_ptr<QTemporaryDir> dir;
    QString previousDir;
};

// Makes a fresh directory the current one, so that a file written under a relative name also lands
// there and goes away with it.
void tst_DerivativePins::init()
{
    previousDir = QDir::currentPath();
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    QVERIFY(QDir::setCurrent(dir->path()));
}

// The old current directory comes back before the temporary one is removed, since some platforms
// refuse to delete a directory that a process stands in.
void tst_DerivativePins::cleanup()
{
    QDir::setCurrent(previousDir);
    dir.reset();
}

// Names the closed form a row is compared with, as a test table holds values and not formulas in
// C++.
enum class Reference
{
    CubicSlope,
    Exp,
    Cos,
    Sin,
    Double
};
// Lets the enum travel through QVariant, which the columns of a test table and QFETCH rely on.
Q_DECLARE_METATYPE(Reference)

double ReferenceAt(Reference reference, double s)
{
    switch (reference) {
    case Reference::CubicSlope:
        // The slope of x^3-x; at s = 2 it is 3 * 4 - 1 = 11.
        return 3 * (s * s) - 1;
    case Reference::Exp:
        return std::exp(s);
    case Reference::Cos:
        return std::cos(s);
    case Reference::Sin:
        return std::sin(s);
    case Reference::Double:
        // The slope of y^2 along y. Doubling is exact in binary, so its row can ask for 0 ulps.
        return 2 * s;
    }
    return 0;
}

// The pin's sampled values are the derivative's, to the ulp given, at the
// samples' own parameters.
void tst_DerivativePins::graphDerivativesAreTheFormulas_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("order");
    QTest::addColumn<Reference>("reference");
    QTest::addColumn<int>("ulps");
    // The one row with room for rounding: the cubic's slope takes several rounded operations, and
    // another order of them may end one ulp away. The others compare a single library call or an
    // exact doubling.
    QTest::newRow("x^3-x has 3x^2-1") << "y=x^3-x" << 1 << Reference::CubicSlope << 1;
    QTest::newRow("sin has cos to the bit") << "y=sin(x)" << 1 << Reference::Cos << 0;
    QTest::newRow("f'' of exp is exp to the bit") << "y=exp(x)" << 2 << Reference::Exp << 0;
    // The derivatives of sin go round in four steps, cos, -sin, -cos, sin, so two changes of sign
    // have to cancel exactly.
    QTest::newRow("fourth of sin is sin to the bit") << "y=sin(x)" << 4 << Reference::Sin << 0;
    QTest::newRow("graph of y: dx/dy") << "x=y^2" << 1 << Reference::Double << 0;
}

void tst_DerivativePins::graphDerivativesAreTheFormulas()
{
    QFETCH(QString, formula);
    QFETCH(int, order);
    QFETCH(Reference, reference);
    QFETCH(int, ulps);
    const auto pin = DerivativePin(formula, order, -4.3, 5.7);
    QVERIFY(pin);
    const CurveTrace &trace = pin->TraceFor(StandardTransform());
    // In a graph over y the parameter is the sample's y and the derivative is its x, so the two
    // coordinates change places.
    const bool ofY = pin->Definition().independent == LetterY;
    // The resolution counts steps, not points: 1000 steps have 1001 samples.
    QCOMPARE(trace.samples.size(), std::size_t(1001));
    for (const CurveSample &sample : trace.samples) {
        const double along = ofY ? sample.y : sample.x;
        const double value = ofY ? sample.x : sample.y;
        // The coordinate along the axis has to be the parameter itself; a value recomputed on the
        // way could differ in its last bit.
        QVERIFY(SameBits(along, sample.parameter));
        const double expected = ReferenceAt(reference, sample.parameter);
        QVERIFY2(UlpDistance(value, expected) <= ulps,
                 qPrintable(QStringLiteral("at %1: %2, not %3")
                                .arg(sample.parameter, 0, 'g', 17)
                                .arg(value, 0, 'g', 17)
                                .arg(expected, 0, 'g', 17)));
    }
    QVERIFY(!trace.lines.empty());
    // These functions are smooth over the whole range, so any break here would be a false one.
    QVERIFY(trace.breaks.empty());
    // A vector picture traces the same derivative.
    CurveTrace picture;
    pin->TraceInto(StandardTransform(), CurveLines::Geometry, picture);
    QCOMPARE(picture.samples.size(), trace.samples.size());
    for (std::size_t i = 0; i < picture.samples.size(); ++i) {
        QVERIFY(SameBits(picture.samples[i].y, trace.samples[i].y));
    }
}

// A job off the interface thread traces the derivative its request names,
// as the pin's own tracer does, and tells two orders apart.
void tst_DerivativePins::traceJobTracesTheOrderAskedFor()
{
    const auto pin = DerivativePin(QStringLiteral("y=x^3-x"), 1, -2, 2, 200);
    QVERIFY(pin);
    // The request is filled by hand and has to repeat the pin's formula, letters, range,
    // resolution and order, or the two traces could not agree sample for sample.
    CurveRequest request;
    request.formula = QStringLiteral("y=x^3-x");
    request.used = LetterX;
    request.assigned = LetterY;
    request.inputs.insert(QStringLiteral("x"), 0);
    request.results.insert(QStringLiteral("y"), 0);
    request.start = -2;
    request.end = 2;
    request.resolution = 200;
    request.order = 1;
    TraceJob job;
    job.transform = StandardTransform();
    job.curves = {request};
    std::vector<TracedCurve> traced;
    // The flag is never set, so nothing asks the run to end early. Run is called directly here, on
    // the test's own thread.
    const std::atomic<bool> stop{false};
    job.Run(stop, traced);
    QCOMPARE(traced.size(), std::size_t(1));
    const CurveTrace &own = pin->TraceFor(StandardTransform());
    QCOMPARE(traced[0].trace.samples.size(), own.samples.size());
    for (std::size_t i = 0; i < own.samples.size(); ++i) {
        QVERIFY(SameBits(traced[0].trace.samples[i].y, own.samples[i].y));
    }
    // The copy differs in its order alone. If SameWorkAs passed over the order, a curve and its
    // derivative over one range would count as the same work.
    TraceJob curve = job;
    curve.curves[0].order = 0;
    QVERIFY(!curve.SameWorkAs(job));
}

// Samples of a derivative cannot see the jumps of floor, nor, at the
// second order, the corner of abs: the lower orders' breaks are its own.
void tst_DerivativePins::breaksOfTheCurveStay_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("order");
    QTest::addColumn<QList<double>>("breaks");
    QList<double> integers;
    // The integers inside the range -4.31 to 5.77, where floor jumps.
    for (int i = -4; i <= 5; ++i) {
        integers << i;
    }
    QTest::newRow("abs' at 0") << "y=abs(x)" << 1 << QList<double>{0};
    // On both sides of 0 the second derivative of abs is 0, so its values show no trace of the
    // corner.
    QTest::newRow("abs'' at 0") << "y=abs(x)" << 2 << QList<double>{0};
    QTest::newRow("floor' at every integer") << "y=floor(x)" << 1 << integers;
    QTest::newRow("floor'' at every integer") << "y=floor(x)" << 2 << integers;
    // The listed breaks have to be found, but further ones do not fail the test: tan also has a
    // pole at 3π/2, about 4.71, within the range.
    QTest::newRow("tan' at its poles") << "y=tan(x)" << 1 << QList<double>{-M_PI / 2, M_PI / 2};
}

void tst_DerivativePins::breaksOfTheCurveStay()
{
    QFETCH(QString, formula);
    QFETCH(int, order);
    QFETCH(QList<double>, breaks);
    // No sample falls on a break: the break is found, not met.
    const auto pin = DerivativePin(formula, order, -4.31, 5.77);
    QVERIFY(pin);
    const ViewTransform transform = StandardTransform();
    const CurveTrace &trace = pin->TraceFor(transform);
    QVERIFY(!trace.lines.empty());
    // The step is 10.08 / 1000 = 0.01008, so 0 lies between sample 427, at about -0.0058, and
    // sample 428, at about 0.0042. A sample without a finite value would mean that one had met a
    // break.
    for (const CurveSample &sample : trace.samples) {
        QVERIFY(std::isfinite(sample.y));
    }
    for (const double at : breaks) {
        // Two separate demands: the break is recorded in the trace, and no line is drawn over its
        // pixel column, which for 0 is column 200.
        QVERIFY2(HasBreakAt(trace, at), qPrintable(QString::number(at)));
        QVERIFY2(!LineCrosses(trace, transform.ToPixel(at, 0).x()),
                 qPrintable(QString::number(at)));
    }
}

// A parametric or polar curve's derivative is its slope dy/dx, against x:
// for the unit circle -cot(t) against cos(t), with a pole where the
// tangent stands upright.
void tst_DerivativePins::slopeAlongACurve_data()
{
    QTest::addColumn<QString>("formula");
    QTest::newRow("parametric circle") << "x=cos(t);y=sin(t)";
    // The term 0*a brings the angle into the formula while the radius stays 1, so both rows trace
    // the same circle.
    QTest::newRow("polar circle") << "r=1+0*a";
}

void tst_DerivativePins::slopeAlongACurve()
{
    QFETCH(QString, formula);
    // The range keeps clear of 0 and 2π, about 6.283, where the tangent also stands upright, so π
    // is the one pole inside it.
    const auto pin = DerivativePin(formula, 1, 0.05, 6.2);
    QVERIFY(pin);
    const ViewTransform transform = StandardTransform();
    const CurveTrace &trace = pin->TraceFor(transform);
    for (const CurveSample &sample : trace.samples) {
        const double t = sample.parameter;
        // The derivative is drawn over the curve's own x, which is cos(t) and not the parameter.
        QVERIFY(SameBits(sample.x, std::cos(t)));
        // dy/dx is the ratio of the two rates, cos(t) / -sin(t).
        QVERIFY2(UlpDistance(sample.y, -std::cos(t) / std::sin(t)) <= 1,
                 qPrintable(QString::number(t, 'g', 17)));
    }
    QVERIFY(HasBreakAt(trace, M_PI));
    // Upright at t = pi: no line joins the branch going up to the one
    // coming down.
    const double high = transform.ToPixel(0, 5).y();
    const double low = transform.ToPixel(0, -5).y();
    for (const QLineF &line : trace.lines) {
        QVERIFY(!(std::min(line.y1(), line.y2()) < high && std::max(line.y1(), line.y2()) > low));
    }
}

// In every plot mode the derivative of order n is the slope of the order
// below along the curve, as differences of its points show it: dy/dx
// against x, or dx/dy against y where the curve is sampled along y.
void tst_DerivativePins::everyModeHasItsSlope_data()
{
    // The rows pair up x, y, r and a, as functions of one another or of t. The flag is set where y
    // is the independent letter, as the slope is then dx/dy.
    QTest::addColumn<QString>("formula");
    QTest::addColumn<bool>("alongY");
    QTest::newRow("y of x") << "y=sin(x)*x" << false;
    QTest::newRow("r of x") << "r=2+x/5" << false;
    QTest::newRow("a of x") << "a=x/3" << false;
    QTest::newRow("x of y") << "x=y^3" << true;
    QTest::newRow("r of y") << "r=2+y/5" << true;
    QTest::newRow("a of y") << "a=1+y/5" << true;
    QTest::newRow("x of r") << "x=r/2" << false;
    QTest::newRow("y of r") << "y=r/2" << false;
    QTest::newRow("a of r") << "a=r" << false;
    QTest::newRow("x of a") << "x=1+a/5" << false;
    QTest::newRow("y of a") << "y=1+a/5" << false;
    QTest::newRow("r of a") << "r=1+a" << false;
    QTest::newRow("x and y of t") << "x=cos(t);y=sin(2*t)" << false;
    QTest::newRow("x and r of t") << "x=cos(t);r=2" << false;
    QTest::newRow("y and r of t") << "y=sin(t);r=2" << false;
    QTest::newRow("x and a of t") << "x=1+t;a=t/2" << false;
    QTest::newRow("y and a of t") << "y=1+t;a=t/2" << false;
    QTest::newRow("r and a of t") << "r=1+t;a=t" << false;
}

void tst_DerivativePins::everyModeHasItsSlope()
{
    QFETCH(QString, formula);
    QFETCH(bool, alongY);
    const ViewTransform transform = StandardTransform();
    // For central differences the error of the method is of the order of h², 1e-12 here, and the
    // rounding error about 1e-16 / 1e-6 = 1e-10. Both stay far below the 1e-5 allowed further
    // down; a much smaller h would let rounding take over.
    constexpr double h = 1e-6;
    // Order 1 is compared with differences of the curve itself, order 2 with differences of the
    // order 1 pin, which the first round has just checked.
    for (int order = 1; order <= 2; ++order) {
        const auto below = DerivativePin(formula, order - 1, 0, 2);
        const auto pin = DerivativePin(formula, order, 0, 2);
        QVERIFY(below && pin);
        for (const double s : {0.3, 0.7, 1.1}) {
            const QPointF at = below->WorldAt(s, transform);
            const QPointF ahead = below->WorldAt(s + h, transform);
            const QPointF behind = below->WorldAt(s - h, transform);
            const QPointF derivative = pin->WorldAt(s, transform);
            const double along = alongY ? derivative.y() : derivative.x();
            const double slope = alongY ? derivative.x() : derivative.y();
            // Raising the order may change the value but not the place it is drawn at.
            QVERIFY(SameBits(along, alongY ? at.y() : at.x()));
            // Dividing one coordinate's change by the other's cancels the step in the parameter,
            // so the same quotient serves graphs, polar and parametric curves. For x=y^3 at 0.7 it
            // gives about 3 * 0.49 = 1.47.
            const double expected = alongY ? (ahead.x() - behind.x()) / (ahead.y() - behind.y())
                                           : (ahead.y() - behind.y()) / (ahead.x() - behind.x());
            // The tolerance is relative for slopes above 1 and absolute below: a slope of 200 may
            // be off by 0.002, one of 0.1 by 0.00001.
            QVERIFY2(std::fabs(slope - expected) <= 1e-5 * std::max(1.0, std::fabs(expected)),
                     qPrintable(QStringLiteral("order %1 at %2: %3, not %4")
                                    .arg(order)
                                    .arg(s)
                                    .arg(slope, 0, 'g', 17)
                                    .arg(expected, 0, 'g', 17)));
        }
    }
}

// Where the derivative has no value, nothing is drawn, and no line spans a
// parameter without one.
void tst_DerivativePins::badInputBreaksWithoutFalseLines_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<bool>("drawsSomething");
    QString longest = QStringLiteral("y=x");
    // Each term adds 7 characters, and the loop stops when another would pass the limit, so the
    // formula ends at most 6 characters short of it.
    while (longest.size() + 7 <= FormulaCheck::maxTracedFormulaLength) {
        longest += QStringLiteral("+sin(x)");
    }
    QTest::newRow("random(1)") << "y=random(1)" << false;
    QTest::newRow("NaN everywhere") << "y=x*(0/0)" << false;
    // A fractional power of a negative number has no real value, so this row has gaps left of 0
    // and a curve to draw on the right.
    QTest::newRow("x^x^x") << "y=x^x^x" << true;
    QTest::newRow("formula at the length limit") << longest << true;
}

void tst_DerivativePins::badInputBreaksWithoutFalseLines()
{
    QFETCH(QString, formula);
    QFETCH(bool, drawsSomething);
    const ViewTransform transform = StandardTransform();
    for (int order = 1; order <= 2; ++order) {
        const auto pin = DerivativePin(formula, order, -3, 3, 300);
        QVERIFY(pin);
        const CurveTrace &trace = pin->TraceFor(transform);
        // The pin is made even where its derivative has no value; what shows this is a trace
        // without lines.
        QCOMPARE(!trace.lines.empty(), drawsSomething);
        for (const QLineF &line : trace.lines) {
            const double from = transform.ToWorld(line.p1()).x();
            const double to = transform.ToWorld(line.p2()).x();
            // Probes seven points inside each line, at 1/8 to 7/8 of its width, because finite
            // values at both ends would not show a gap between them. The formulas are graphs over
            // x, so a world x is also the parameter WorldAt takes.
            for (int k = 1; k < 8; ++k) {
                const double s = from + (to - from) * k / 8;
                const QPointF point = pin->WorldAt(s, transform);
                QVERIFY2(std::isfinite(point.y()), qPrintable(QString::number(s, 'g', 17)));
            }
        }
    }
}

// «Производная» in the plot's menu pins f' of the current curve; in a
// legend line's menu the derivative of that line's pin, one order up.
void tst_DerivativePins::menusPinDerivatives()
{
    DerivativeWindow w;
    w.SetFormula(QStringLiteral("y=x^3-x"));
    QAction *action = w.View().findChild<QAction *>(QStringLiteral("pinDerivativeAction"));
    QVERIFY(action);
    QCOMPARE(action->text(), QStringLiteral("Производная"));
    QVERIFY(w.View().actions().contains(action));
    action->trigger();
    QCOMPARE(w.View().pins.Count(), 1);
    QCOMPARE(w.View().pins.At(0).Definition().order, 1);
    QCOMPARE(w.View().pins.At(0).Definition().formula, QStringLiteral("y=x^3-x"));
    QVERIFY(w.PinDerivativeOfLine(0));
    QCOMPARE(w.View().pins.At(1).Definition().order, 2);
    QCOMPARE(w.View().pins.At(1).Definition().formula, QStringLiteral("y=x^3-x"));
    // The current curve's line: its first derivative again.
    w.SetFormula(QStringLiteral("y=sin(x)"));
    QVERIFY(w.PinDerivativeOfLine(2));
    QCOMPARE(w.View().pins.At(2).Definition().formula, QStringLiteral("y=sin(x)"));
    QCOMPARE(w.View().pins.At(2).Definition().order, 1);
    // The right button on a legend line opens that line's menu, not the view's.
    w.View().repaint();
    const QPoint onLine = w.View().ShownLegend().lines[0].row.center().toPoint();
    QContextMenuEvent event(QContextMenuEvent::Mouse, onLine, w.View().mapToGlobal(onLine));
    // sendEvent delivers the event before it returns, so an opened menu can be looked for at once.
    QApplication::sendEvent(&w.View(), &event);
    QMenu *legendMenu = nullptr;
    // The view may have several menus among its children, so the open one is told by being
    // visible.
    for (QMenu *menu : w.View().findChildren<QMenu *>()) {
        legendMenu = menu->isVisible() ? menu : legendMenu;
    }
    QVERIFY(legendMenu);
    QVERIFY(legendMenu->findChild<QAction *>(QStringLiteral("pinDerivativeAction")));
    // Unpinning everything belongs to the view's menu; finding it here would mean that the wrong
    // menu had opened.
    QVERIFY(!legendMenu->actions().contains(w.Pins().unpinAllAction));
    // An open popup takes the keyboard, and the key pressed later has to reach the plot.
    legendMenu->close();
    // A step of the history, as any pin.
    w.window.undoAction->trigger();
    // Of three pins the undo takes back the last, that of sin(x); the pins of f' and f'' keep
    // their places 0 and 1.
    QCOMPARE(w.View().pins.Count(), 2);
    QVERIFY(w.problems.isEmpty());
    // Key D on the plot.
    QApplication::setActiveWindow(&w.window);
    w.View().setFocus();
    QTest::keyClick(&w.View(), Qt::Key_D);
    QCOMPARE(w.View().pins.Count(), 3);
    // The pin draws f'' = 6x.
    const CurveTrace &second = w.View().pins.At(1).TraceFor(w.View().Transform());
    for (const CurveSample &sample : second.samples) {
        QVERIFY(Near(sample.y, 6 * sample.parameter, 1e-12));
    }
}

void tst_DerivativePins::derivativePinsRoundTrip()
{
    DerivativeWindow saved;
    saved.SetFormula(QStringLiteral("y=x^3-x"));
    QVERIFY(saved.Pins().PinCurrent());
    // An index of -1 stands for the current curve, any other for a pin: the next call raises pin
    // 1, of order 1, to order 2.
    QVERIFY(saved.Pins().PinDerivative(-1));
    QVERIFY(saved.Pins().PinDerivative(1));
    saved.SetFormula(QStringLiteral("x=cos(t);y=sin(t)"));
    QVERIFY(saved.Pins().PinDerivative(-1));
    QVERIFY(saved.window.SaveStateFile(Path("derivatives.state")));

    // A second window, so that what is compared below can have come only from the file. The first
    // stays alive to be compared with.
    DerivativeWindow loaded;
    QVERIFY(loaded.window.LoadStateFile(Path("derivatives.state")));
    QVERIFY(loaded.window.loadNote.isEmpty());
    const CurvePins &pins = loaded.View().pins;
    QCOMPARE(pins.Count(), 4);
    const int orders[] = {0, 1, 2, 1};
    for (int i = 0; i < pins.Count(); ++i) {
        const PinnedCurve &was = saved.View().pins.At(i);
        QCOMPARE(pins.At(i).Definition().formula, was.Definition().formula);
        QCOMPARE(pins.At(i).Definition().order, orders[i]);
        QCOMPARE(pins.At(i).LegendText(), was.LegendText());
    }
    QCOMPARE(pins.At(2).LegendText(), QStringLiteral("y″ = d²/dx²(x^3-x)"));
    QVERIFY(
        loaded.Pins().PinToolTip(2).startsWith(QStringLiteral("y″ = d²/dx²(x^3-x)\ny=x^3-x\n")));
    QVERIFY(loaded.Pins().PinToolTip(0).startsWith(QStringLiteral("y=x^3-x\n")));
    // Saved again, the same bytes; the curve's own pin has no order.
    QVERIFY(loaded.window.SaveStateFile(Path("again.state")));
    QFile a(Path("derivatives.state"));
    QFile b(Path("again.state"));
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    const QByteArray bytes = a.readAll();
    QCOMPARE(b.readAll(), bytes);
    // Four pins of orders 0, 1, 2 and 1 write the key three times.
    QCOMPARE(bytes.count("\"order\""), 3);
}

void tst_DerivativePins::legendNamesTheDerivative_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("legend");
    QTest::newRow("the curve") << "y=x^3-x" << 0 << "y=x^3-x";
    QTest::newRow("f'") << "y=x^3-x" << 1 << "y′ = d/dx(x^3-x)";
    // The spaces around the equals sign are dropped, while those inside the right-hand side stay
    // as typed.
    QTest::newRow("f''") << "y = x^3 - x" << 2 << "y″ = d²/dx²(x^3 - x)";
    QTest::newRow("f'''") << "y=exp(x)" << 3 << "y‴ = d³/dx³(exp(x))";
    // Primes serve up to the third order; from the fourth on the order is a raised number in
    // brackets.
    QTest::newRow("fourth") << "y=exp(x)" << 4 << "y⁽⁴⁾ = d⁴/dx⁴(exp(x))";
    QTest::newRow("graph of y") << "x=y^2" << 1 << "x′ = d/dy(y^2)";
    // The slope of a parametric or polar curve is not the derivative of one right-hand side, so
    // the legend writes dy/dx and the whole formula.
    QTest::newRow("parametric") << "x=cos(t);y=sin(t)" << 1 << "dy/dx (x=cos(t);y=sin(t))";
    QTest::newRow("polar, second") << "r=a" << 2 << "d²y/dx² (r=a)";
}

void tst_DerivativePins::legendNamesTheDerivative()
{
    QFETCH(QString, formula);
    QFETCH(int, order);
    QFETCH(QString, legend);
    const auto pin = DerivativePin(formula, order, 0, 1);
    QVERIFY(pin);
    QCOMPARE(pin->LegendText(), legend);
}

void tst_DerivativePins::ordersBeyondTheLastAreRefused()
{
    DerivativeWindow w;
    w.SetFormula(QStringLiteral("y=sin(x)"));
    QVERIFY(w.Pins().PinDerivative(-1));
    // Each round pins the derivative of the pin before, so pin i has order i + 1. With a highest
    // order of 4, the rounds for pins 0, 1 and 2 add orders 2, 3 and 4, and the last pin is number
    // 3.
    for (int pin = 0; pin + 1 < CompiledFormula::maxDerivativeOrder; ++pin) {
        QVERIFY(w.Pins().PinDerivative(pin));
    }
    const int last = CompiledFormula::maxDerivativeOrder - 1;
    QCOMPARE(w.View().pins.At(last).Definition().order, CompiledFormula::maxDerivativeOrder);
    QVERIFY(w.problems.isEmpty());
    // A refusal has three signs: false is returned, the number of pins stays, and exactly one
    // problem is reported.
    QVERIFY(!w.Pins().PinDerivative(last));
    QCOMPARE(w.View().pins.Count(), CompiledFormula::maxDerivativeOrder);
    QCOMPARE(w.problems.size(), 1);
    QVERIFY(w.problems.first().contains(QStringLiteral("порядка")));
    // The highest order draws: sin to the fourth is sin.
    const CurveTrace &trace = w.View().pins.At(last).TraceFor(w.View().Transform());
    QVERIFY(!trace.lines.empty());
    // This holds because the highest order is a multiple of four; with another limit the expected
    // function has to change too.
    for (const CurveSample &sample : trace.samples) {
        QVERIFY(Near(sample.y, std::sin(sample.parameter), 1e-15));
    }
}

// A pin's order is a whole number from 0 to the highest; any other is a
// pin that is not read, and is counted.
void tst_DerivativePins::badOrdersInAFileAreSkipped_data()
{
    // The column holds a JSON value and not an int, so that a row can carry a fraction, a text or
    // no value.
    QTest::addColumn<QJsonValue>("order");
    QTest::addColumn<bool>("read");
    QTest::newRow("absent is the curve") << QJsonValue(QJsonValue::Undefined) << true;
    QTest::newRow("first") << QJsonValue(1) << true;
    QTest::newRow("highest") << QJsonValue(CompiledFormula::maxDerivativeOrder) << true;
    QTest::newRow("beyond the highest")
        << QJsonValue(CompiledFormula::maxDerivativeOrder + 1) << false;
    QTest::newRow("negative") << QJsonValue(-1) << false;
    QTest::newRow("fraction") << QJsonValue(1.5) << false;
    QTest::newRow("text") << QJsonValue(QStringLiteral("1")) << false;
}

void tst_DerivativePins::badOrdersInAFileAreSkipped()
{
    QFETCH(QJsonValue, order);
    QFETCH(bool, read);
    CurvePins pins;
    QVERIFY(pins.Add(DerivativePin(QStringLiteral("y=x^2"), 0, -1, 1)->Definition()));
    // The object comes from a pin just written, so everything but the order is known to be
    // readable, and a skipped pin can be blamed on the order alone.
    QJsonObject object = pins.ToJson().first().toObject();
    QVERIFY(!object.contains(QStringLiteral("order")));
    if (!order.isUndefined()) {
        object.insert(QStringLiteral("order"), order);
    }
    CurvePins loaded;
    const CurvePins::ReadResult result = loaded.ReadJson(QJsonArray{object});
    QCOMPARE(result.skipped, read ? 0 : 1);
    QCOMPARE(loaded.Count(), read ? 1 : 0);
    if (read) {
        // An undefined value falls back to 0 in toInt, the order of the curve itself.
        QCOMPARE(loaded.At(0).Definition().order, order.toInt(0));
        // Written again, the object is the same: an absent order stays absent and is not turned
        // into a 0.
        QCOMPARE(loaded.ToJson().first().toObject(), object);
    }
}

// Q_OBJECT stands in a .cpp file, so the code moc generates has to be included below the class.
QTEST_MAIN(tst_DerivativePins)
#include "tst_derivativepins.moc"
