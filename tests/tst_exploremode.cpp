/*
 * Drives a shown plot view with made-up mouse, wheel and key events and checks what its explore
 * mode finds, paints and does to the view. A plot test builds an ExplorePlot around one formula,
 * usually switches the mode on, sends events, then compares the overlay's trace point or special
 * points, the view's scales and offsets, or grabbed pictures. TraceAt and PointsOf repaint before
 * they read the overlay. Points pass through the view's current transform, to pixels to aim the
 * mouse and back to the world to check a zoom. Plots are built anew in each test; the clipboard
 * and the settings path are shared by the whole process.
 */
#include "app/mainwindow.h"
#include "export/plotexporter.h"
#include "plot/exploremode.h"
#include "plot/functionvis.h"
#include "tests/plotsupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <cmath>
#include <vector>

namespace {

// The nearest double to pi. Its rounding error, even times 3, is far below the 1e-12 that the
// tests of zeros allow.
constexpr double pi = 3.141592653589793;

// A shown plot view with grid and axes, a formula and the default window
// x from -10 to 10.
struct ExplorePlot
{
    // Must stay above explore: members are built in the order they are declared, and the
    // initializer of explore takes this view.
    FunctionVis view;
    // Installed from outside, as the window installs it.
    ExploreMode *explore = new ExploreMode(view);

    // from and to bound the formula's variable, not the window: the circle in t takes 0 to 6.3
    // while the view still shows -10 to 10. The wait is needed because repaint() paints nothing on
    // a widget that is not visible. Failures end the program with qFatal, since a QVERIFY here
    // would only leave the constructor and let the test go on with a half-made plot.
    explicit ExplorePlot(const QString &formula = QStringLiteral("y=sin(x)"), double from = -10,
                         double to = 10)
    {
        view.resize(420, 320);
        view.show();
        if (!QTest::qWaitForWindowExposed(&view)) {
            qFatal("the plot view was never exposed");
        }
        view.showGrid = true;
        view.showAxes = true;
        view.resolution = 1000;
        if (!AcceptFormula(view, formula)) {
            qFatal("the formula is not drawn");
        }
        // Read after the formula is accepted, because the range is kept by letter and the letter
        // depends on the formula: "x" for y=sin(x), "t" for the circle.
        const QString letter = VariableLetterName(view.usedMask);
        view.rangeMin[letter] = from;
        view.rangeMax[letter] = to;
        view.SetViewRange(-10, 10, 10, -10);
    }

    ExploreMode &Explore() { return *explore; }

    // Sends the event straight to the view and returns once it is handled, so a test can check the
    // result on the next line. button is the one that changed and held those down afterwards: a
    // press names the left button in both, a move has no button, a release has none held.
    void Mouse(QEvent::Type type, const QPointF &at, Qt::MouseButton button, Qt::MouseButtons held,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMouseEvent event(type, at, view.mapToGlobal(at), button, held, modifiers);
        QApplication::sendEvent(&view, &event);
    }

    // A whole gesture: press, a move to the halfway point, a move to the end, release there. The
    // two moves show whether steps add up: a handler that added the full distance from the press
    // at each move would pan 150 pixels for a drag of 100.
    void Drag(const QPointF &from, const QPointF &to,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, modifiers);
        Mouse(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton, modifiers);
        Mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, modifiers);
        Mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, modifiers);
    }

    // delta is in the units of a wheel's angle, 120 for one notch of a usual mouse; the tests take
    // a positive one as zooming in. The pixel delta stays null, so the angle alone carries the
    // turn.
    void Wheel(const QPointF &at, int delta)
    {
        QWheelEvent event(at, view.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&view, &event);
    }

    // Moves the mouse there and paints, as the next frame would.
    const Reading &TraceAt(const QPointF &at)
    {
        // No button is held, so this is a hover and not a drag. The result is a reference into the
        // overlay: copy what is needed before the next event or repaint, as the arrow test does
        // with the parameter.
        Mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
        view.repaint();
        return Explore().Overlay().TracePoint();
    }

    // Repaints first, so that the points belong to the formula and view as they are now. The
    // copies keep the overlay's order, on which the tests that number the zeros from the left
    // depend.
    std::vector<SpecialPoint> PointsOf(SpecialPointKind kind)
    {
        view.repaint();
        std::vector<SpecialPoint> found;
        for (const SpecialPoint &point : Explore().Overlay().Points()) {
            if (point.kind == kind) {
                found.push_back(point);
            }
        }
        return found;
    }

    // Both conversions use the transform of the moment. A pixel worked out before a pan or zoom
    // names another world point after it, which is what the wheel test makes use of.
    QPointF PixelOf(const QPointF &world) const { return view.Transform().ToPixel(world); }
    QPointF WorldAt(const QPointF &pixel) const { return view.Transform().ToWorld(pixel); }
};

// A copy of the four numbers that place the world on the screen, taken before an action and
// compared after it.
struct ViewState
{
    double scaleX, scaleY, offsetX, offsetY;

    explicit ViewState(const FunctionVis &view)
        : scaleX(view.scaleX), scaleY(view.scaleY), offsetX(view.offsetX), offsetY(view.offsetY)
    {}
    // Compares exactly, where QCOMPARE would let two doubles differ by about one part in 10^12. A
    // NaN equals nothing, so a view that has lost its numbers fails the comparison even with
    // itself.
    bool operator==(const ViewState &other) const
    {
        return scaleX == other.scaleX && scaleY == other.scaleY && offsetX == other.offsetX &&
               offsetY == other.offsetY;
    }
};

// Pixels of the blue of the crossing dots, to within a few levels.
int CrossingDotPixels(const QImage &image)
{
    const QColor dot(0, 90, 200);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // The differences of the three channels are added and may reach 6 together: (2, 91,
            // 197) gives 2 + 1 + 3 = 6 and counts, (3, 91, 197) gives 7 and does not. This lets
            // slightly blended pixels in and keeps other blues out.
            count += std::abs(pixel.red() - dot.red()) + std::abs(pixel.green() - dot.green()) +
                                 std::abs(pixel.blue() - dot.blue()) <=
                             6
                         ? 1
                         : 0;
        }
    }
    return count;
}

// Whether the remainder of value / step is within tolerance of 0.
bool IsMultiple(double value, double step, double tolerance)
{
    // Measures the distance to the nearest multiple, so a value just below one passes too: 5.9
    // with step 3 rounds to 2 steps and is 0.1 away, where a plain remainder would say 2.9.
    return std::fabs(value - std::round(value / step) * step) <= tolerance;
}

} // namespace

// Qt Test runs the private slots in the order they are declared. rememberedBetweenRuns stays last:
// it points the settings of the whole process at a temporary directory and leaves them so, and a
// test after it would find that directory gone.
class tst_ExploreMode : public QObject
{
    Q_OBJECT

private slots:
    // A slot ending in _data is no test of its own. It fills the table for the slot of the same
    // name, which runs once for each row and fetches the columns by exactly the names and types
    // given there.
    void offLeavesMouseInert_data();
    void offLeavesMouseInert();
    void switchedOffLooksNeverOn();
    void pictureLeavesTheModeOut();
    void keysSwitchTheMode();
    void traceReadsTheParabola();
    void digitsFollowTheZoom_data();
    void digitsFollowTheZoom();
    void boxStaysInsideThePlot();
    void arrowsStepBySample();
    void copyTakesTheCoordinates_data();
    void copyTakesTheCoordinates();
    void curveTraceShowsItsParameter();
    void zerosOfSine();
    void minimumOfParabola();
    void extremaOfCubicToTheBit();
    void extremaOfOtherCurvesByTheirValues();
    void polesOfTangent();
    void curveEndsOnTheAxis_data();
    void curveEndsOnTheAxis();
    void hoverReadsASpecialPoint();
    void pointOfTwoKindsSaysBoth_data();
    void pointOfTwoKindsSaysBoth();
    void noFalsePoints_data();
    void noFalsePoints();
    void dragPans_data();
    void dragPans();
    void wheelKeepsThePointUnderTheMouse_data();
    void wheelKeepsThePointUnderTheMouse();
    void shiftDragZoomsIntoTheBox();
    void dragAndWheelStopAtTheViewLimit_data();
    void dragAndWheelStopAtTheViewLimit();
    void windowOffersTheSwitch();
    void rememberedBetweenRuns();
};

void tst_ExploreMode::offLeavesMouseInert_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("modifiers");
    // Shift with the left button is in the table because it draws the zoom box when the mode is
    // on; with the mode off it must do as little as a plain drag.
    QTest::newRow("left") << int(Qt::LeftButton) << int(Qt::NoModifier);
    QTest::newRow("left with Shift") << int(Qt::LeftButton) << int(Qt::ShiftModifier);
    QTest::newRow("right") << int(Qt::RightButton) << int(Qt::NoModifier);
}

void tst_ExploreMode::offLeavesMouseInert()
{
    QFETCH(int, button);
    QFETCH(int, modifiers);
    ExplorePlot plot;
    // Taken before the first event, so that a trace mark, a box or a pan caused by the mouse would
    // show as a changed picture at the end.
    const QImage before = plot.view.grab().toImage();
    const ViewState view(plot.view);
    const auto pressed = Qt::MouseButton(button);
    const auto held = Qt::KeyboardModifiers(modifiers);
    plot.Mouse(QEvent::MouseMove, QPointF(120, 90), Qt::NoButton, Qt::NoButton, held);
    plot.Mouse(QEvent::MouseButtonPress, QPointF(120, 90), pressed, pressed, held);
    plot.Mouse(QEvent::MouseMove, QPointF(220, 190), Qt::NoButton, pressed, held);
    plot.Mouse(QEvent::MouseButtonRelease, QPointF(220, 190), pressed, Qt::NoButton, held);
    QVERIFY(ViewState(plot.view) == view);
    QCOMPARE(plot.view.grab().toImage(), before);
    QVERIFY(!plot.view.hasMouseTracking());
}

void tst_ExploreMode::switchedOffLooksNeverOn()
{
    ExplorePlot never;
    ExplorePlot once;
    // Only this plot goes through on and off. The other has the same size, formula and ranges, so
    // any difference between the pictures comes from the mode having been on.
    once.Explore().SetOn(true);
    once.TraceAt(QPointF(150, 100));
    // Shows that there were dots to remove; without it, the count of 0 further down would also
    // pass if dots were never painted.
    QVERIFY(CrossingDotPixels(once.view.grab().toImage()) > 0);
    once.Explore().SetOn(false);
    const QImage off = once.view.grab().toImage();
    QCOMPARE(off, never.view.grab().toImage());
    QCOMPARE(CrossingDotPixels(off), 0);
    QVERIFY(!once.view.hasMouseTracking());
    QCOMPARE(once.view.cursor().shape(), never.view.cursor().shape());
}

// A saved or copied picture shows the curve, not where the mouse was.
void tst_ExploreMode::pictureLeavesTheModeOut()
{
    ExplorePlot plot;
    const QImage off = PlotExporter(plot.view).Render(1);
    plot.Explore().SetOn(true);
    // Makes sure that there is a trace point at the time of the second rendering; otherwise equal
    // pictures would prove nothing.
    QVERIFY(plot.TraceAt(QPointF(150, 100)).valid);
    QCOMPARE(PlotExporter(plot.view).Render(1), off);
}

void tst_ExploreMode::keysSwitchTheMode()
{
    ExplorePlot plot;
    QAction &action = *plot.Explore().action;
    QVERIFY(action.isCheckable());
    QCOMPARE(action.text(), QStringLiteral("Исследовать"));
    QVERIFY(!action.toolTip().isEmpty());
    QCOMPARE(action.shortcut(), QKeySequence(Qt::Key_E));
    // The letter E works through the shortcut of a QAction, and shortcuts fire only in the active
    // window, so the view is made active and given the focus before the key is sent.
    QApplication::setActiveWindow(&plot.view);
    plot.view.setFocus();
    QTest::keyClick(&plot.view, Qt::Key_E);
    QVERIFY(plot.Explore().IsOn());
    QVERIFY(plot.view.hasMouseTracking());
    QTest::keyClick(&plot.view, Qt::Key_Escape);
    QVERIFY(!plot.Explore().IsOn());
    // The action is checked as well as the mode, because leaving by Escape does not go through a
    // click on it and the two must still agree.
    QVERIFY(!action.isChecked());
}

void tst_ExploreMode::traceReadsTheParabola()
{
    ExplorePlot plot(QStringLiteral("y=x^2"));
    // 20 pixels per unit: pixel 130 is x = 1.5.
    plot.view.ChangeH(20, 100);
    // Pixel rows count downward from y = 0 at row 250, so the value 2.25 lies 45 pixels higher, at
    // row 205. The mouse at row 60 is far from it on purpose: for a graph the column alone picks
    // the point.
    plot.view.ChangeV(20, 250);
    plot.Explore().SetOn(true);
    const Reading &reading = plot.TraceAt(QPointF(130, 60));
    QVERIFY(reading.valid);
    QCOMPARE(reading.point.world, QPointF(1.5, 2.25));
    QCOMPARE(reading.text, QStringLiteral("x = 1.5\ny = 2.25"));
    // The mark sits on the curve, not under the mouse.
    QCOMPARE(reading.pixel, QPointF(130, 250 - 2.25 * 20));
    // Beyond the sampled range there is nothing to read.
    plot.view.rangeMax[QStringLiteral("x")] = 1;
    QVERIFY(!plot.TraceAt(QPointF(130, 60)).valid);
}

void tst_ExploreMode::digitsFollowTheZoom_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("pixel");
    QTest::addColumn<QString>("text");
    QTest::newRow("a pixel of 0.05 needs hundredths") << 2.25 << 0.05 << "2.25";
    QTest::newRow("trailing zeros go") << 1.5 << 0.05 << "1.5";
    QTest::newRow("a pixel of 0.1 needs tenths") << 3.14159 << 0.1 << "3.1";
    QTest::newRow("a pixel of 0.5 needs tenths") << 3.14159 << 0.5 << "3.1";
    QTest::newRow("whole numbers") << 3.14159 << 1.0 << "3";
    // The last digit kept is the largest power of ten that is no bigger than the pixel: for 20 it
    // is the tens, so 1234.5 becomes 1230; for 0.5 it is the tenths.
    QTest::newRow("a pixel of 20 rounds to tens") << 1234.5 << 20.0 << "1230";
    QTest::newRow("zoomed far in") << 1.000000123456 << 1e-9 << "1.000000123";
    QTest::newRow("no minus zero") << -0.001 << 0.1 << "0";
    QTest::newRow("below a pixel is zero") << 1e-5 << 0.01 << "0";
    // The same rule fixes the digits when the form changes: a pixel of 1e-9 keeps the ninth
    // decimal, 0.000000123, which is written as 1.23e-07.
    QTest::newRow("tiny values in powers of ten") << 1.2345e-7 << 1e-9 << "1.23e-07";
    QTest::newRow("huge values in powers of ten") << 1.2344e20 << 1e17 << "1.234e+20";
    QTest::newRow("zero at a fine pixel") << 0.0 << 1e-9 << "0";
    QTest::newRow("zero at a coarse pixel") << 0.0 << 20.0 << "0";
    // A pixel of 1e-30 would ask for thirty decimals; the text stops at 17 significant digits,
    // enough to read back the same double.
    QTest::newRow("never more digits than a double holds")
        << 0.1 + 0.2 << 1e-30 << "0.30000000000000004";
}

void tst_ExploreMode::digitsFollowTheZoom()
{
    QFETCH(double, value);
    QFETCH(double, pixel);
    QFETCH(QString, text);
    QCOMPARE(TextAtResolution(value, pixel), text);
}

void tst_ExploreMode::boxStaysInsideThePlot()
{
    ExplorePlot plot(QStringLiteral("y=x"));
    plot.Explore().SetOn(true);
    const QRectF area(QPointF(plot.view.plotLeft, plot.view.plotTop),
                      QPointF(plot.view.plotRight, plot.view.plotBottom));
    // The corners are the hard cases, as a box hung on a fixed side of the mark would stick out at
    // some of them. y=x runs from one corner of the window to the opposite one, so the mark itself
    // gets into two corners.
    for (const QPointF &corner :
         {area.topLeft(), area.topRight(), area.bottomLeft(), area.bottomRight(), area.center()}) {
        const Reading &reading = plot.TraceAt(corner);
        QVERIFY(reading.valid);
        QVERIFY2(area.contains(reading.box),
                 qPrintable(QString("%1 %2").arg(corner.x()).arg(corner.y())));
    }
}

void tst_ExploreMode::arrowsStepBySample()
{
    ExplorePlot plot(QStringLiteral("y=x^2"));
    plot.Explore().SetOn(true);
    // Copied out as a number, since the key presses below move the trace point that the reference
    // would show.
    const double traced = plot.TraceAt(plot.PixelOf(QPointF(1.5, 0))).point.parameter;
    const std::vector<CurveSample> &samples = plot.view.LastTrace().samples;
    int next = 0;
    // Finds the first sample past the traced point, which may lie between two samples. The loop
    // has no bound of its own: it ends because the curve is sampled up to x = 10, well past 1.5.
    while (samples[next].parameter <= traced) {
        ++next;
    }
    QTest::keyClick(&plot.view, Qt::Key_Right);
    const Reading &reading = plot.Explore().Overlay().TracePoint();
    QCOMPARE(reading.point.parameter, samples[next].parameter);
    QCOMPARE(reading.point.world, QPointF(samples[next].x, samples[next].y));
    QTest::keyClick(&plot.view, Qt::Key_Left);
    // Two steps back from sample next end at next - 2. That the first one lands on a sample shows
    // that Right left the trace on the grid of samples, not a fixed distance further on.
    QTest::keyClick(&plot.view, Qt::Key_Left);
    QCOMPARE(plot.Explore().Overlay().TracePoint().point.parameter, samples[next - 2].parameter);
    // The side arrows move the trace point, not the view; the other plot
    // keys do what they do outside the mode.
    const ViewState view(plot.view);
    QTest::keyClick(&plot.view, Qt::Key_Right);
    QVERIFY(ViewState(plot.view) == view);
    QTest::keyClick(&plot.view, Qt::Key_Up);
    // Up still pans: the offset grows by one panStep, which moves the picture down, since pixel
    // rows count downward.
    QCOMPARE(plot.view.offsetY, view.offsetY + plot.view.panStep);
}

void tst_ExploreMode::copyTakesTheCoordinates_data()
{
    QTest::addColumn<double>("pixelX");
    QTest::addColumn<QString>("copied");
    QTest::newRow("round values") << 130.0 << "1.5, 2.25";
    // The box shows the digits of a pixel; the copy reads back to the bit.
    QTest::newRow("all the digits") << 131.0 << "1.55, 2.4025000000000003";
    QTest::newRow("at the origin") << 100.0 << "0, 0";
}

void tst_ExploreMode::copyTakesTheCoordinates()
{
    QFETCH(double, pixelX);
    QFETCH(QString, copied);
    ExplorePlot plot(QStringLiteral("y=x^2"));
    plot.view.ChangeH(20, 100);
    plot.view.ChangeV(20, 250);
    plot.Explore().SetOn(true);
    plot.TraceAt(QPointF(pixelX, 60));
    QApplication::clipboard()->clear();
    // The clipboard is emptied just before, so the text found after the key press cannot be left
    // from an earlier row.
    QTest::keyClick(&plot.view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), copied);
    const QStringList parts = copied.split(QStringLiteral(", "));
    const double x = parts[0].toDouble();
    // Ties the second number to the first: the copy must hold a point of the parabola and not the
    // place of the mouse.
    QCOMPARE(parts[1].toDouble(), x * x);
}

void tst_ExploreMode::curveTraceShowsItsParameter()
{
    // The range 0 to 6.3 is slightly more than one turn, 6.283, so only the angles up to about
    // 0.017 are passed twice. The point at t = 1 is reached once, and its parameter is therefore
    // unambiguous.
    ExplorePlot plot(QStringLiteral("x=4*cos(t);y=4*sin(t)"), 0, 6.3);
    // Equal scales, so that the nearest pixel is the nearest point.
    plot.view.s_1x1(true);
    plot.Explore().SetOn(true);
    // Off the circle, toward the point at t = 1.
    const QPointF mouse = plot.PixelOf(QPointF(5 * std::cos(1.0), 5 * std::sin(1.0)));
    const Reading &reading = plot.TraceAt(mouse);
    QVERIFY(reading.valid);
    QVERIFY2(reading.text.startsWith(QStringLiteral("t = ")), qPrintable(reading.text));
    QVERIFY(std::fabs(reading.point.parameter - 1) < 1e-6);
    QVERIFY(std::fabs(std::hypot(reading.point.world.x(), reading.point.world.y()) - 4) < 1e-12);
}

void tst_ExploreMode::zerosOfSine()
{
    ExplorePlot plot(QStringLiteral("y=sin(x)"));
    plot.Explore().SetOn(true);
    const std::vector<SpecialPoint> zeros = plot.PointsOf(SpecialPointKind::XAxisCrossing);
    // The multiples of pi from -3 pi = -9.42 to 3 pi = 9.42 fit between -10 and 10, and 4 pi =
    // 12.57 does not. That makes seven, and zero number k must be (k - 3) pi, so the list has to
    // run from left to right.
    QCOMPARE(zeros.size(), std::size_t(7));
    for (std::size_t k = 0; k < zeros.size(); ++k) {
        QVERIFY2(std::fabs(zeros[k].world.x() - (double(k) - 3) * pi) <= 1e-12,
                 qPrintable(QString::number(zeros[k].world.x(), 'g', 17)));
    }
}

void tst_ExploreMode::minimumOfParabola()
{
    ExplorePlot plot(QStringLiteral("y=(x-1)^2+2"));
    plot.Explore().SetOn(true);
    const std::vector<SpecialPoint> minima = plot.PointsOf(SpecialPointKind::Minimum);
    QCOMPARE(minima.size(), std::size_t(1));
    // The tolerance for the turn is looser than the 1e-12 for zeros: near a minimum the values
    // hardly change, so x is harder to fix from them.
    QVERIFY(std::fabs(minima[0].world.x() - 1) <= 1e-7);
    QVERIFY(std::fabs(minima[0].world.y() - 2) <= 1e-7);
    // The curve stays at 2 or above, so a crossing found here would be invented.
    QVERIFY(plot.PointsOf(SpecialPointKind::XAxisCrossing).empty());
}

// The maximum of x^3 - x is the zero of its derivative, to the bit, and
// reads like a zero.
void tst_ExploreMode::extremaOfCubicToTheBit()
{
    ExplorePlot plot(QStringLiteral("y=x^3-x"));
    plot.Explore().SetOn(true);
    // The derivative 3x^2 - 1 is zero at plus and minus 1 / sqrt(3); the maximum is the left one.
    const double root = 1 / std::sqrt(3.0);
    const std::vector<SpecialPoint> maxima = plot.PointsOf(SpecialPointKind::Maximum);
    const std::vector<SpecialPoint> minima = plot.PointsOf(SpecialPointKind::Minimum);
    QCOMPARE(maxima.size(), std::size_t(1));
    QCOMPARE(minima.size(), std::size_t(1));
    // Walks at most four neighbouring doubles toward the expected value and asks whether it was
    // reached. This counts in representable steps, so it needs no tolerance chosen for the size of
    // x.
    const auto withinFourDoubles = [](double x, double expected) {
        for (int k = 0; k < 4 && x != expected; ++k)
            x = std::nextafter(x, expected);
        return x == expected;
    };
    QVERIFY2(withinFourDoubles(maxima[0].world.x(), -root),
             qPrintable(QString::number(maxima[0].world.x(), 'g', 17)));
    QVERIFY(withinFourDoubles(minima[0].world.x(), root));
    const Reading &reading = plot.TraceAt(plot.PixelOf(maxima[0].world));
    QVERIFY2(reading.text.startsWith(QStringLiteral("максимум\n")), qPrintable(reading.text));
    // The root is 0.5773502691896258; the text must round it to 15 digits, ending in 626, far
    // finer than a pixel of this view would allow for an ordinary point.
    QVERIFY2(reading.text.contains(QStringLiteral("x = -0.577350269189626")),
             qPrintable(reading.text));
}

// A curve that is no graph has no slope to give: its turns are found by
// their values and read with the digits they have.
void tst_ExploreMode::extremaOfOtherCurvesByTheirValues()
{
    // 0*x puts a variable into the formula without changing the radius, which stays 3. The curve
    // is the upper half circle, with its top at x = 0.
    ExplorePlot plot(QStringLiteral("r=3+0*x"));
    plot.Explore().SetOn(true);
    const std::vector<SpecialPoint> maxima = plot.PointsOf(SpecialPointKind::Maximum);
    QCOMPARE(maxima.size(), std::size_t(1));
    QVERIFY(std::fabs(maxima[0].world.x()) <= 1e-6);
    QVERIFY(!maxima[0].toLastBit);
}

void tst_ExploreMode::polesOfTangent()
{
    ExplorePlot plot(QStringLiteral("y=tan(x)"));
    plot.Explore().SetOn(true);
    const std::vector<SpecialPoint> poles = plot.PointsOf(SpecialPointKind::Pole);
    // The odd multiples of pi / 2 within 10 are 1.57, 4.71 and 7.85 on either side of 0; the next
    // is 10.996, outside the range.
    QCOMPARE(poles.size(), std::size_t(6));
    for (const SpecialPoint &pole : poles) {
        // Taking away pi / 2 turns the poles into whole multiples of pi: 4.712 - 1.571 = 3.142.
        // They are allowed 1e-6, the zeros below only 1e-12.
        QVERIFY2(IsMultiple(pole.world.x() - pi / 2, pi, 1e-6),
                 qPrintable(QString::number(pole.world.x(), 'g', 17)));
    }
    // Counting the zeros as well shows that the jumps from plus to minus infinity at the poles are
    // not taken for crossings.
    const std::vector<SpecialPoint> zeros = plot.PointsOf(SpecialPointKind::XAxisCrossing);
    QCOMPARE(zeros.size(), std::size_t(7));
    for (const SpecialPoint &zero : zeros) {
        QVERIFY(IsMultiple(zero.world.x(), pi, 1e-12));
    }
}

void tst_ExploreMode::curveEndsOnTheAxis_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QList<double>>("zeros");
    // The expected zeros are listed from left to right, because the test compares them with the
    // found ones by position.
    QTest::newRow("a half circle") << "r=3+0*x" << QList<double>{-3, 3};
    QTest::newRow("a square root") << "y=sqrt(x-0.5)" << QList<double>{0.5};
}

// Where the curve ends on the x axis it meets it there, without crossing.
void tst_ExploreMode::curveEndsOnTheAxis()
{
    QFETCH(QString, formula);
    QFETCH(QList<double>, zeros);
    ExplorePlot plot(formula);
    plot.Explore().SetOn(true);
    const std::vector<SpecialPoint> found = plot.PointsOf(SpecialPointKind::XAxisCrossing);
    // Compared before the loop, which indexes the expected list by the number of points found. An
    // end reported twice fails here.
    QCOMPARE(found.size(), std::size_t(zeros.size()));
    for (std::size_t k = 0; k < found.size(); ++k) {
        QVERIFY2(std::fabs(found[k].world.x() - zeros[int(k)]) <= 1e-12,
                 qPrintable(QString::number(found[k].world.x(), 'g', 17)));
    }
}

void tst_ExploreMode::hoverReadsASpecialPoint()
{
    ExplorePlot plot(QStringLiteral("y=sin(x)"));
    plot.Explore().SetOn(true);
    const QPointF zero = plot.PixelOf(QPointF(pi, 0));
    // Stands about 2.8 pixels off the zero: the reading must snap to the special point instead of
    // giving the curve's value under the mouse.
    const Reading &reading = plot.TraceAt(zero + QPointF(2, -2));
    QVERIFY2(reading.text.startsWith(QStringLiteral("нуль\n")), qPrintable(reading.text));
    QVERIFY(reading.text.contains(QStringLiteral("x = 3.14159265358979")));
    const QPointF top = plot.PixelOf(QPointF(pi / 2, 1));
    QVERIFY(plot.TraceAt(top).text.startsWith(QStringLiteral("максимум\n")));
}

void tst_ExploreMode::pointOfTwoKindsSaysBoth_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<QString>("firstLine");
    QTest::newRow("zero at the origin")
        << "y=x" << QPointF(0, 0) << QString::fromUtf8("нуль, пересечение с осью y");
    QTest::newRow("zero of sin at the origin")
        << "y=sin(x)" << QPointF(0, 0) << QString::fromUtf8("нуль, пересечение с осью y");
    // y=x-1 meets the y axis too, but at -1, so the zero at x = 1 must not borrow the second name.
    QTest::newRow("a zero elsewhere is one thing")
        << "y=x-1" << QPointF(1, 0) << QString::fromUtf8("нуль");
}

void tst_ExploreMode::pointOfTwoKindsSaysBoth()
{
    QFETCH(QString, formula);
    QFETCH(QPointF, at);
    QFETCH(QString, firstLine);
    ExplorePlot plot(formula);
    plot.Explore().SetOn(true);
    const Reading &reading = plot.TraceAt(plot.PixelOf(at) + QPointF(2, -2));
    // Takes the part before the first line break and compares it whole; a mere test of the
    // beginning would accept the two-name line for the row that expects one name.
    QVERIFY2(reading.text.section(QLatin1Char('\n'), 0, 0) == firstLine, qPrintable(reading.text));
}

void tst_ExploreMode::noFalsePoints_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<double>("quietWithin");
    // The window and the range both end at 10, so a limit of 10 forbids any point at all.
    QTest::newRow("random values") << "y=random(1)+0*x" << 10.0;
    QTest::newRow("no value anywhere") << "y=sqrt(-1-x^2)" << 10.0;
    // The zeros are at 1 / (k pi) and crowd together toward 0: 0.106 for k = 3 may be reported,
    // 0.080 for k = 4 may not. The limit leaves the well-separated ones outside 0.1 alone.
    QTest::newRow("sin(1/x) near 0") << "y=sin(1/x)" << 0.1;
}

void tst_ExploreMode::noFalsePoints()
{
    QFETCH(QString, formula);
    QFETCH(double, quietWithin);
    ExplorePlot plot(formula);
    plot.Explore().SetOn(true);
    plot.view.repaint();
    for (const SpecialPoint &point : plot.Explore().Overlay().Points()) {
        QVERIFY2(std::fabs(point.world.x()) > quietWithin, qPrintable(QString("kind %1 at %2, %3")
                                                                          .arg(int(point.kind))
                                                                          .arg(point.world.x())
                                                                          .arg(point.world.y())));
    }
}

void tst_ExploreMode::dragPans_data()
{
    QTest::addColumn<QPointF>("by");
    QTest::newRow("100 px right") << QPointF(100, 0);
    QTest::newRow("up and left") << QPointF(-30, -70);
}

void tst_ExploreMode::dragPans()
{
    QFETCH(QPointF, by);
    ExplorePlot plot;
    plot.Explore().SetOn(true);
    const ViewState before(plot.view);
    // Offsets are in pixels, so they must grow by exactly the distance dragged, whatever the
    // scale: from (150, 120) by (-30, -70) the drag ends at (120, 50).
    plot.Drag(QPointF(150, 120), QPointF(150, 120) + by);
    QCOMPARE(plot.view.offsetX, before.offsetX + by.x());
    QCOMPARE(plot.view.offsetY, before.offsetY + by.y());
    QCOMPARE(plot.view.scaleX, before.scaleX);
    QCOMPARE(plot.view.scaleY, before.scaleY);
    // The rulers follow.
    QCOMPARE(plot.view.HRuler->m, plot.view.offsetX);
    QCOMPARE(plot.view.VRuler->m, plot.view.offsetY);
}

void tst_ExploreMode::wheelKeepsThePointUnderTheMouse_data()
{
    QTest::addColumn<int>("delta");
    QTest::addColumn<bool>("locked");
    QTest::newRow("in") << 240 << false;
    QTest::newRow("out") << -120 << false;
    // With equal scales locked, both axes have to change together and still keep the same point in
    // place.
    QTest::newRow("in with 1:1") << 120 << true;
}

void tst_ExploreMode::wheelKeepsThePointUnderTheMouse()
{
    QFETCH(int, delta);
    QFETCH(bool, locked);
    ExplorePlot plot;
    plot.view.s_1x1(locked);
    plot.Explore().SetOn(true);
    const QPointF mouse(90, 230);
    // Taken before the wheel turns; the same world point is turned back into pixels with the new
    // transform and has to land on the mouse.
    const QPointF world = plot.WorldAt(mouse);
    const double scale = plot.view.scaleX;
    plot.Wheel(mouse, delta);
    // Without this, a wheel that did nothing would pass, as the point would not have moved either.
    QVERIFY(plot.view.scaleX != scale);
    const QPointF after = plot.PixelOf(world);
    QVERIFY(std::fabs(after.x() - mouse.x()) < 1e-9);
    QVERIFY(std::fabs(after.y() - mouse.y()) < 1e-9);
}

void tst_ExploreMode::shiftDragZoomsIntoTheBox()
{
    ExplorePlot plot;
    plot.Explore().SetOn(true);
    const QPointF from(100, 80);
    const QPointF to(300, 200);
    // The corners are read before the drag, since the zoom changes what these pixels stand for.
    // The box of 200 by 120 pixels then has to fill the plot.
    const QPointF topLeft = plot.WorldAt(from);
    const QPointF bottomRight = plot.WorldAt(to);
    plot.Drag(from, to, Qt::ShiftModifier);
    const WorldWindow window = VisibleWorld(plot.view);
    QVERIFY(Near(window.left, topLeft.x()));
    QVERIFY(Near(window.right, bottomRight.x()));
    QVERIFY(Near(window.top, topLeft.y()));
    QVERIFY(Near(window.bottom, bottomRight.y()));
    // Once the button is up the box is used and must be gone, or the overlay would still hold it.
    QVERIFY(plot.Explore().Overlay().zoomBox.isEmpty());
    // A click is no box.
    const ViewState view(plot.view);
    // One pixel each way: zooming into so small a box would throw the view far in after a slip of
    // the hand.
    plot.Drag(from, from + QPointF(1, 1), Qt::ShiftModifier);
    QVERIFY(ViewState(plot.view) == view);
}

void tst_ExploreMode::dragAndWheelStopAtTheViewLimit_data()
{
    QTest::addColumn<int>("wheel");
    QTest::addColumn<double>("drag");
    // Ten notches a turn.
    QTest::newRow("wheel in about a point") << 1200 << 0.0;
    QTest::newRow("wheel out about a point") << -1200 << 0.0;
    // The largest double is about 1.8e308, so a single drag of 1e307 is finite but eighteen in a
    // row would pass the end. The overflow thus has to be stopped in the sum, not in one step.
    QTest::newRow("dragging off the doubles") << 0 << 1e307;
}

// However far the mouse goes, the view stops at the last one that holds
// enough distinct values and finite numbers; one more step changes nothing.
void tst_ExploreMode::dragAndWheelStopAtTheViewLimit()
{
    QFETCH(int, wheel);
    QFETCH(double, drag);
    ExplorePlot plot;
    plot.Explore().SetOn(true);
    const QPointF mouse(90, 230);
    const auto step = [&] {
        if (wheel != 0) {
            plot.Wheel(mouse, wheel);
        } else {
            plot.Drag(mouse, mouse + QPointF(drag, drag));
        }
    };
    // Many more steps than are needed to reach a limit, so that most of them push against it; the
    // state must hold under that and not creep.
    for (int i = 0; i < 1000; ++i) {
        step();
    }
    const WorldWindow window = VisibleWorld(plot.view);
    QVERIFY(std::isfinite(window.left) && std::isfinite(window.right));
    QVERIFY(std::isfinite(window.top) && std::isfinite(window.bottom));
    // Fewer than 16 doubles between two edges would leave neighbouring pixels with the same
    // coordinate; a deep zoom ends up there long before the numbers overflow.
    QVERIFY(DistinctDoubles(window.left, window.right) >= 16);
    QVERIFY(DistinctDoubles(window.bottom, window.top) >= 16);
    const ViewState view(plot.view);
    step();
    QVERIFY(ViewState(plot.view) == view);
}

void tst_ExploreMode::windowOffersTheSwitch()
{
    MainWindow window;
    auto *button = window.findChild<QToolButton *>(QStringLiteral("button_explore"));
    QVERIFY(button);
    // The button has to carry the mode's own action and not a copy, as the checks below rely on a
    // change on either side showing on the other.
    QCOMPARE(button->defaultAction(), window.explore->action);
    QCOMPARE(button->text(), QStringLiteral("Исследовать"));
    button->click();
    QVERIFY(window.explore->IsOn());
    QVERIFY(button->isChecked());
    // The other direction: the mode is switched off in code and the button must follow.
    window.explore->SetOn(false);
    QVERIFY(!button->isChecked());
}

void tst_ExploreMode::rememberedBetweenRuns()
{
    // Declared before the plots, so it is destroyed after them and the directory is still there
    // while they exist.
    QTemporaryDir settings;
    QVERIFY(settings.isValid());
    // Both formats are redirected before the first plot is made, so that the stored switch does
    // not end up among the user's own settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    {
        // The block ends the first plot before the next is built, as the end of a run would. What
        // the second one knows can then come only from the stored settings.
        ExplorePlot first;
        first.Explore().KeepBetweenRuns();
        QVERIFY(!first.Explore().IsOn());
        first.Explore().action->trigger();
        QVERIFY(first.Explore().IsOn());
    }
    {
        ExplorePlot second;
        QVERIFY(!second.Explore().IsOn());
        // The stored state is applied by this call and not by the constructor, as the check before
        // it shows.
        second.Explore().KeepBetweenRuns();
        QVERIFY(second.Explore().IsOn());
        // Switching off is stored too, and by way of the key instead of the action; the third plot
        // reads the result.
        QTest::keyClick(&second.view, Qt::Key_Escape);
    }
    ExplorePlot third;
    third.Explore().KeepBetweenRuns();
    QVERIFY(!third.Explore().IsOn());
    // Shows that something was written to the temporary directory, and so that the redirection
    // took effect.
    QVERIFY(!QDir(settings.path()).isEmpty());
}

// Provides main() with a QApplication, which widgets need. The include after it brings in the moc
// code, because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_ExploreMode)
#include "tst_exploremode.moc"
