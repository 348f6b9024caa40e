/*
 * Exercises FunctionVis and its two rulers as one unit: a view is changed through its slots, its
 * methods, its rulers or sent events, and the resulting scales, offsets, ruler values and paint
 * counts are compared. An axis turns a world value into a pixel as offset + scale * value, with
 * the vertical value growing downward. Tests that need exact numbers use ShownView, which exposes
 * the window first, then overwrites the plot area and starts counting paints. Paint counts are
 * read without returning to the event loop, so they hold only if the view paints within the call
 * and does not merely schedule an update.
 */
#include "plot/functionvis.h"
#include "tests/plotsupport.h"
#include "widgets/ruler.h"

#include <QGridLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Counts the paints a widget receives.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    // Counts the paint and then passes the event on. The base filter returns false, so the watched
    // widget still receives the event and paints as usual.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return QObject::eventFilter(watched, event);
    }
};

// World point under the middle of the plot area, with the second coordinate growing upward. The
// vertical mapping grows downward like pixels, hence the minus sign. With scaleX 35.1 and offsetX
// 30, the centre pixel 205.5 gives (205.5 - 30) / 35.1 = 5.
QPointF WorldAtCentre(const FunctionVis &view)
{
    const double cx = (view.plotLeft + view.plotRight) / 2;
    const double cy = (view.plotTop + view.plotBottom) / 2;
    return {view.HorizontalMapping().toWorld(cx), -view.VerticalMapping().toWorld(cy)};
}

// A shown plot view whose paints are counted; the plot area is the one of
// a 382 x 226 panel with rulers 30 pixels thick.
struct ShownView
{
    // Declared before the counter, so the counter is destroyed first; its QObject destructor takes
    // it off the view's filter list before the view goes away.
    FunctionVis view;
    PaintCounter counter;

    // The order matters: showing the panel lays it out and sets the plot area from the layout, so
    // the fixed area has to be written afterwards. The filter goes on last so that paints caused
    // by showing are not counted and tests start from zero.
    ShownView()
    {
        view.show();
        if (!QTest::qWaitForWindowExposed(&view)) {
            // A QVERIFY here would only return from the constructor and let the test carry on with
            // an unexposed view, so the run is aborted instead.
            qFatal("the plot view was never exposed");
        }
        // The area is 351 pixels wide and 195 high with its centre at (205.5, 97.5). The expected
        // scales and offsets in the tables below are built on these numbers.
        SetPlotArea(30, 381, 0, 195);
        view.installEventFilter(&counter);
    }

    // Writes the edges straight into the view. Scales, offsets and rulers stay as they were until
    // the next call that changes the view.
    void SetPlotArea(double left, double right, double top, double bottom)
    {
        view.plotLeft = left;
        view.plotRight = right;
        view.plotTop = top;
        view.plotBottom = bottom;
    }

    // Gives both axes the same scale without turning the lock on. The range is centred on the
    // origin, so the offsets become 205.5 and 97.5, and keeping them while the scales are replaced
    // leaves the origin in the middle. ChangeH and ChangeV store directly, so the rulers keep the
    // scales of the range.
    void SetEqualScales(double scale)
    {
        view.aspectLocked = false;
        view.SetViewRange(-10, -5, 10, 5);
        view.ChangeH(scale, view.offsetX);
        view.ChangeV(scale, view.offsetY);
    }
};

// low and the doubles above it, count in all.
double DoublesAbove(double low, int count)
{
    // Because low itself is counted, the loop takes count - 1 steps: a count of 16 from 1.0 gives
    // 1 + 15 * 2^-52, and a count of 1 returns low.
    double high = low;
    for (int i = 1; i < count; ++i) {
        high = std::nextafter(high, infinity);
    }
    return high;
}

// Exact comparison for places where QCOMPARE is too lenient: for doubles it accepts a relative
// difference of about 1e-12, which would hide a small pan at a deep zoom. Comparing bytes also
// tells 0.0 from -0.0 and treats a NaN as equal to its own copy.
bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Delivers a wheel event synchronously, so its effect can be checked on return. The delta is in
// eighths of a degree, and 120 is one notch of an ordinary wheel.
void SendWheel(QWidget *widget, int delta)
{
    QWheelEvent wheel(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}

} // namespace

// Qt Test runs the private slots as tests, and a slot named like a test with _data appended fills
// the table whose rows that test is run with. A new test has to be declared here to be run, and
// its column names and types must match the QFETCH calls.
class tst_FunctionVis : public QObject
{
    Q_OBJECT

private slots:
    void freshView();
    void panelForm();
    void setViewRange_data();
    void setViewRange();
    void setViewRangeRefusesUnshowableWindows_data();
    void setViewRangeRefusesUnshowableWindows();
    void zoomKeepsTheCentre();
    void zoomStopsBeforeAnUnusableScale();
    void viewLimitIsSixteenDistinctValues_data();
    void viewLimitIsSixteenDistinctValues();
    void zoomAndPanStopAtTheViewLimit_data();
    void zoomAndPanStopAtTheViewLimit();
    void deepZoomPansReachTheRulers_data();
    void deepZoomPansReachTheRulers();
    void wheel_data();
    void wheel();
    void lockAveragesZoomSteps_data();
    void lockAveragesZoomSteps();
    void panSteps_data();
    void panSteps();
    void oneToOne();
    void defaultView_data();
    void defaultView();
    void changeHAndChangeVOnlyStore();
    void resolutionAndLayerSwitchesRepaint();
    void hvLockAveragesAndCouplesTheRulers();
    void hvLockEchoEndsAfterOneRound();
    void mouseButtonsOnlyRepaint();
    void resizeTakesThePlotAreaFromThePanel();
    void resizeKeepsTheWindow_data();
    void resizeKeepsTheWindow();
    void lockButtonIsInert();
};

void tst_FunctionVis::freshView()
{
    // This view is not shown, so no layout has replaced the initial plot area of -1 to 1 in both
    // directions.
    const FunctionVis view;
    QCOMPARE(view.scaleX, 0.5);
    QCOMPARE(view.scaleY, 0.5);
    QCOMPARE(view.offsetX, 0.0);
    QCOMPARE(view.offsetY, 0.0);
    QCOMPARE(view.HRuler->c, 0.5);
    QCOMPARE(view.HRuler->m, 0.0);
    QCOMPARE(view.VRuler->c, 0.5);
    QCOMPARE(view.VRuler->m, 0.0);
    QVERIFY(view.HRuler->horizontal);
    QVERIFY(!view.VRuler->horizontal);
    QCOMPARE(view.panStep, 20.0);
    QCOMPARE(view.zoomFactor, 1.1);
    QCOMPARE(view.resolution, 0);
    QVERIFY(!view.aspectLocked && !view.showGrid && !view.showAxes && !view.formulaValid);
    QCOMPARE(view.plotLeft, -1.0);
    QCOMPARE(view.plotRight, 1.0);
    QCOMPARE(view.plotTop, -1.0);
    QCOMPARE(view.plotBottom, 1.0);
}

void tst_FunctionVis::panelForm()
{
    const FunctionVis view;
    QCOMPARE(view.objectName(), QString("FunctionVis"));
    QCOMPARE(view.windowTitle(), QString("Form"));
    // Looking the children up by object name checks both that the names are set and that they
    // belong to the same objects as the members.
    QCOMPARE(view.findChild<QGridLayout *>("gridLayout"), view.gridLayout);
    QCOMPARE(view.findChild<QGridLayout *>("dummy"), view.dummy);
    QCOMPARE(view.findChild<Ruler *>("VRuler"), view.VRuler);
    QCOMPARE(view.findChild<Ruler *>("HRuler"), view.HRuler);
    QCOMPARE(view.findChild<QPushButton *>("LockButton"), view.LockButton);
    QCOMPARE(view.gridLayout->spacing(), 0);
    QCOMPARE(view.gridLayout->contentsMargins(), QMargins());
    // The layout cell holds no item: it only reserves the space whose geometry becomes the plot
    // area, as the resize test shows.
    QCOMPARE(view.dummy->count(), 0);
    QVERIFY(!view.LockButton->isEnabled());
    QVERIFY(view.LockButton->isCheckable());
    QVERIFY(view.LockButton->text().isEmpty());
    QCOMPARE(view.LockButton->maximumSize(), QSize(50, 30));
    QCOMPARE(view.LockButton->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(view.LockButton->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(view.VRuler->frameShape(), QFrame::StyledPanel);
    QCOMPARE(view.HRuler->frameShadow(), QFrame::Raised);
}

void tst_FunctionVis::setViewRange_data()
{
    QTest::addColumn<bool>("locked");
    QTest::addColumn<double>("xa");
    QTest::addColumn<double>("va");
    QTest::addColumn<double>("xb");
    QTest::addColumn<double>("vb");
    QTest::addColumn<double>("scaleX");
    QTest::addColumn<double>("scaleY");
    QTest::addColumn<double>("offsetX");
    QTest::addColumn<double>("offsetY");
    // With the lock, the vertical scale is taken from the width: 351 / 20 = 17.55 for both axes.
    // The height of the window then only fixes its centre.
    QTest::newRow("lock gives both axes the horizontal scale")
        << true << -10.0 << 10.0 << 10.0 << -10.0 << 17.55 << 17.55 << 205.5 << 97.5;
    // Each axis is fitted on its own: 351 / 20 = 17.55 across and 195 / 20 = 9.75 down.
    QTest::newRow("without lock the window fills the area")
        << false << -10.0 << 10.0 << 10.0 << -10.0 << 17.55 << 9.75 << 205.5 << 97.5;
    QTest::newRow("reversed window shows the same view")
        << false << 10.0 << -10.0 << -10.0 << 10.0 << 17.55 << 9.75 << 205.5 << 97.5;
    // The centre is x = 5, so the offset is 205.5 - 5 * 35.1 = 30. Vertically the centre is 0 and
    // the offset stays at 97.5.
    QTest::newRow("window off the origin puts its centre in the middle")
        << false << 0.0 << -5.0 << 10.0 << 5.0 << 35.1 << 19.5 << 30.0 << 97.5;
    // Both vertical ends are 3, which leaves no height to divide by, but the lock needs only their
    // centre. Pixels grow with the vertical value, so the offset is 97.5 - 3 * 17.55.
    QTest::newRow("locked window without height needs only its width")
        << true << -10.0 << 3.0 << 10.0 << 3.0 << 17.55 << 17.55 << 205.5 << 97.5 - 3 * 17.55;
    // The width 2e308 exceeds the largest double, about 1.8e308, so xb - xa is infinite. The
    // expected scale is written with half the area over half the width to stay finite.
    QTest::newRow("window wider than a double's range is shown")
        << false << -1e308 << -1.0 << 1e308 << 1.0 << 175.5 / 1e308 << 97.5 << 205.5 << 97.5;
}

void tst_FunctionVis::setViewRange()
{
    QFETCH(bool, locked);
    QFETCH(double, xa);
    QFETCH(double, va);
    QFETCH(double, xb);
    QFETCH(double, vb);
    ShownView shown;
    FunctionVis &view = shown.view;
    view.aspectLocked = locked;

    // One call must set both axes, bring both rulers into agreement and paint exactly once,
    // whatever the order of the ends.
    view.SetViewRange(xa, va, xb, vb);

    QTEST(view.scaleX, "scaleX");
    QTEST(view.scaleY, "scaleY");
    QTEST(view.offsetX, "offsetX");
    QTEST(view.offsetY, "offsetY");
    QCOMPARE(view.HRuler->c, view.scaleX);
    QCOMPARE(view.HRuler->m, view.offsetX);
    QCOMPARE(view.VRuler->c, view.scaleY);
    QCOMPARE(view.VRuler->m, view.offsetY);
    QCOMPARE(shown.counter.paints, 1);
}

void tst_FunctionVis::setViewRangeRefusesUnshowableWindows_data()
{
    QTest::addColumn<QRectF>("area");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<double>("xa");
    QTest::addColumn<double>("va");
    QTest::addColumn<double>("xb");
    QTest::addColumn<double>("vb");
    // QRectF keeps the corners as given, so right() is 381 and bottom() is 195; an integer QRect
    // would need its off-by-one edges taken into account.
    const QRectF area(QPointF(30, 0), QPointF(381, 195));
    QTest::newRow("window without width") << area << false << 2.0 << -1.0 << 2.0 << 1.0;
    // The lock excuses a missing height but not a missing width, because the width supplies the
    // scale for both axes.
    QTest::newRow("locked window without width") << area << true << 2.0 << -1.0 << 2.0 << 1.0;
    QTest::newRow("unlocked window without height") << area << false << -1.0 << 4.0 << 1.0 << 4.0;
    QTest::newRow("four zeros of a short state file") << area << false << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("end not a number") << area << false << notANumber << -1.0 << 1.0 << 1.0;
    // Although the lock takes no scale from the vertical ends, their centre still enters the
    // vertical offset, so they must be finite.
    QTest::newRow("locked vertical end not a number")
        << area << true << -1.0 << notANumber << 1.0 << 1.0;
    QTest::newRow("infinite end") << area << false << -1.0 << -1.0 << infinity << 1.0;
    // An area of zero width would give a scale of 0, and a zero scale cannot be turned back into
    // world values.
    QTest::newRow("plot area without width")
        << QRectF(QPointF(30, 0), QPointF(30, 195)) << true << -1.0 << -1.0 << 1.0 << 1.0;
    QTest::newRow("unlocked plot area without height")
        << QRectF(QPointF(30, 0), QPointF(381, 0)) << false << -1.0 << -1.0 << 1.0 << 1.0;
}

void tst_FunctionVis::setViewRangeRefusesUnshowableWindows()
{
    QFETCH(QRectF, area);
    QFETCH(bool, locked);
    QFETCH(double, xa);
    QFETCH(double, va);
    QFETCH(double, xb);
    QFETCH(double, vb);
    ShownView shown;
    FunctionVis &view = shown.view;
    // A valid view has to be in place before the area is spoiled, so that a refusal can be
    // recognised by the old numbers surviving.
    view.SetViewRange(-4, -3, 4, 3);
    shown.SetPlotArea(area.left(), area.right(), area.top(), area.bottom());
    view.aspectLocked = locked;
    const double scaleX = view.scaleX, scaleY = view.scaleY;
    const double offsetX = view.offsetX, offsetY = view.offsetY;
    // The spies are created after the first range, so they record only what the refused call
    // sends. A refusal must be silent: no ruler signal and no paint.
    QSignalSpy horizontalSpy(view.HRuler, &Ruler::OnChange);
    QSignalSpy verticalSpy(view.VRuler, &Ruler::OnChange);
    const int paintsBefore = shown.counter.paints;

    view.SetViewRange(xa, va, xb, vb);

    QCOMPARE(view.scaleX, scaleX);
    QCOMPARE(view.scaleY, scaleY);
    QCOMPARE(view.offsetX, offsetX);
    QCOMPARE(view.offsetY, offsetY);
    QCOMPARE(horizontalSpy.count(), 0);
    QCOMPARE(verticalSpy.count(), 0);
    QCOMPARE(shown.counter.paints, paintsBefore);
}

void tst_FunctionVis::zoomKeepsTheCentre()
{
    ShownView shown;
    FunctionVis &view = shown.view;
    // The centre lies off the origin, at x = 4, and the two scales differ, about 25.07 and 21.67.
    // Scaling alone would therefore shift the centre; the offsets have to be corrected on each
    // axis with its own scale.
    view.SetViewRange(-3, -7, 11, 2);
    const double scaleX = view.scaleX, scaleY = view.scaleY;
    const QPointF centre = WorldAtCentre(view);

    view.s_in();
    QCOMPARE(view.scaleX, scaleX * 1.1);
    QCOMPARE(view.scaleY, scaleY * 1.1);
    QVERIFY(Near(WorldAtCentre(view).x(), centre.x()));
    QVERIFY(Near(WorldAtCentre(view).y(), centre.y()));
    QCOMPARE(view.HRuler->c, view.scaleX);
    QCOMPARE(view.VRuler->m, view.offsetY);

    // Zooming out is the exact inverse of zooming in, so the scales return to their start. Near is
    // used for the centre because it goes through offsets that have been rounded twice.
    view.s_out();
    QCOMPARE(view.scaleX, scaleX);
    QCOMPARE(view.scaleY, scaleY);
    QVERIFY(Near(WorldAtCentre(view).x(), centre.x()));
    QVERIFY(Near(WorldAtCentre(view).y(), centre.y()));
    // One paint for the range and one for each of the two zoom steps.
    QCOMPARE(shown.counter.paints, 3);
}

void tst_FunctionVis::zoomStopsBeforeAnUnusableScale()
{
    ShownView shown;
    FunctionVis &view = shown.view;
    view.SetViewRange(-1, -1, 1, 1);
    // ChangeH stores whatever it is given, which puts the scale near the top of the double range
    // without having to zoom there.
    view.ChangeH(1e300, view.offsetX);
    const double scaleY = view.scaleY;
    const int paintsBefore = shown.counter.paints;

    // 1e300 * 1e10 overflows to infinity, and the factor 0 below would give a scale of zero. Both
    // steps must be dropped whole, without a paint.
    view.ZoomBy(1e10, 1);
    QCOMPARE(view.scaleX, 1e300);
    view.ZoomBy(1, 0);
    QCOMPARE(view.scaleY, scaleY);
    QCOMPARE(shown.counter.paints, paintsBefore);
}

void tst_FunctionVis::wheel_data()
{
    QTest::addColumn<int>("delta");
    QTest::addColumn<double>("factor");
    QTest::newRow("one notch away zooms in") << 120 << 1.1;
    // Notches compound: two give 1.1 * 1.1 = 1.21, not 1.2.
    QTest::newRow("two notches zoom by the square") << 240 << 1.1 * 1.1;
    QTest::newRow("three notches toward zoom out") << -360 << 1 / (1.1 * 1.1 * 1.1);
    QTest::newRow("less than a notch does not zoom") << 100 << 1.0;
    // -119 / 120 has to be cut toward zero. Rounding down would make it -1 and zoom out by a full
    // notch.
    QTest::newRow("less than a notch toward does not zoom") << -119 << 1.0;
}

void tst_FunctionVis::wheel()
{
    QFETCH(int, delta);
    QFETCH(double, factor);
    ShownView shown;
    FunctionVis &view = shown.view;
    view.SetViewRange(-10, -10, 10, 10);
    const double scaleX = view.scaleX, scaleY = view.scaleY;
    const int paintsBefore = shown.counter.paints;

    SendWheel(&view, delta);

    QCOMPARE(view.scaleX, scaleX * factor);
    QCOMPARE(view.scaleY, scaleY * factor);
    // A movement of less than a notch leaves the scales alone but still paints once, unlike a
    // refused zoom.
    QCOMPARE(shown.counter.paints, paintsBefore + 1);
}

void tst_FunctionVis::lockAveragesZoomSteps_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<double>("factor");
    // A horizontal step asks for the factors 1.1 and 1; under the lock both axes get their mean,
    // 1.05, so a scale of 8 becomes 8.4.
    QTest::newRow("horizontal step enlarges both by half of it") << "s_hin" << 1.05;
    QTest::newRow("vertical step out averages one and its inverse")
        << "s_vout" << (1 + 1 / 1.1) / 2;
    // Both factors are already 1.1, so averaging changes nothing.
    QTest::newRow("full step stays a full step") << "s_in" << 1.1;
}

void tst_FunctionVis::lockAveragesZoomSteps()
{
    QFETCH(QString, slot);
    QFETCH(double, factor);
    ShownView shown;
    FunctionVis &view = shown.view;
    // The scales start equal, as they would be under a lock; otherwise the averaged factor could
    // not leave them equal.
    shown.SetEqualScales(8);
    view.aspectLocked = true;

    // The slot is called by name, and invokeMethod returns false when there is no such slot, so a
    // misspelt table entry fails here.
    QVERIFY(QMetaObject::invokeMethod(&view, slot.toLatin1().constData()));

    QVERIFY(Near(view.scaleX, 8 * factor, 1e-12));
    QCOMPARE(view.scaleY, view.scaleX);
}

void tst_FunctionVis::viewLimitIsSixteenDistinctValues_data()
{
    QTest::addColumn<double>("low");
    QTest::addColumn<int>("doubles");
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<bool>("shown");
    QTest::newRow("sixteen doubles from 1") << 1.0 << 16 << false << true;
    QTest::newRow("fifteen doubles from 1") << 1.0 << 15 << false << false;
    QTest::newRow("fifteen doubles from 1 upright") << 1.0 << 15 << true << false;
    // Near 1e15 doubles are 0.125 apart, so sixteen of them span 1.875, while at 1 they span about
    // 3.3e-15. The limit follows the spacing of the doubles and is no fixed width or scale.
    QTest::newRow("sixteen doubles from 1e15") << 1e15 << 16 << false << true;
    QTest::newRow("fifteen doubles from 1e15") << 1e15 << 15 << false << false;
    QTest::newRow("fifteen doubles from -1e300") << -1e300 << 15 << false << false;
    QTest::newRow("sixteen doubles from -1e300") << -1e300 << 16 << true << true;
    // Sixteen denormals wide: enough doubles, but the scale overflows.
    QTest::newRow("a scale that overflows beside zero")
        << -7 * std::numeric_limits<double>::denorm_min() << 17 << false << false;
}

// A window is shown where the plot holds at least sixteen distinct values
// across it, and refused with no change otherwise.
void tst_FunctionVis::viewLimitIsSixteenDistinctValues()
{
    QFETCH(double, low);
    QFETCH(int, doubles);
    QFETCH(bool, vertical);
    QFETCH(bool, shown);
    ShownView shownView;
    FunctionVis &view = shownView.view;
    // An ordinary view to fall back on; a refused window must leave exactly these numbers.
    view.SetViewRange(-4, -3, 4, 3);
    const double scaleX = view.scaleX, offsetX = view.offsetX;
    const double scaleY = view.scaleY, offsetY = view.offsetY;
    // For the row beside zero, 16 steps from -7 denormals reach +9. That is 17 doubles, with -0.0
    // as one of them, but 351 / 7.9e-323 is about 4.4e324 and overflows.
    const double high = DoublesAbove(low, doubles);
    if (vertical) {
        view.SetViewRange(-4, low, 4, high);
    } else {
        view.SetViewRange(low, -3, high, 3);
    }
    // All four numbers are compared, so a refusal that had already altered the other axis would
    // count as a change.
    const bool changed = !SameBits(view.scaleX, scaleX) || !SameBits(view.offsetX, offsetX) ||
                         !SameBits(view.scaleY, scaleY) || !SameBits(view.offsetY, offsetY);
    QCOMPARE(changed, shown);
    // Accepted or refused, the view that remains must itself pass the limit check.
    QCOMPARE(view.IsWithinViewLimits(view.scaleX, view.scaleY, view.offsetX, view.offsetY), true);
}

void tst_FunctionVis::zoomAndPanStopAtTheViewLimit_data()
{
    QTest::addColumn<double>("centre");
    QTest::addColumn<QString>("slot");
    QTest::addColumn<double>("pan");
    QTest::newRow("zooming in at 1") << 1.0 << "s_in" << 0.0;
    QTest::newRow("zooming in at 1e15") << 1e15 << "s_in" << 0.0;
    QTest::newRow("zooming in at -1e300") << -1e300 << "s_in" << 0.0;
    QTest::newRow("stretching one axis at 1") << 1.0 << "s_hin" << 0.0;
    QTest::newRow("zooming out") << 1.0 << "s_out" << 0.0;
    // At the starting scale of 17.55, a pan of 1e307 pixels moves the window to about 5.7e305,
    // where doubles are far more than the window's 20 units apart. The very first step must
    // therefore be refused.
    QTest::newRow("panning off the doubles") << 0.0 << "" << 1e307;
}

// However far a button is pressed, the view stops at the last one that holds
// enough distinct values and finite numbers; one more step changes nothing.
void tst_FunctionVis::zoomAndPanStopAtTheViewLimit()
{
    QFETCH(double, centre);
    QFETCH(QString, slot);
    QFETCH(double, pan);
    ShownView shown;
    FunctionVis &view = shown.view;
    // The vertical range is centred on -centre because its values grow downward; counted upward,
    // both axes then sit at the same distance from zero and meet the same spacing of doubles.
    view.SetViewRange(centre - 10, -centre - 10, centre + 10, -centre + 10);
    const auto step = [&] {
        if (slot.isEmpty()) {
            view.PanBy(pan, pan);
        } else {
            QVERIFY(QMetaObject::invokeMethod(&view, slot.toLatin1().constData()));
        }
    };
    // Enough steps to run into the limit in every row. Zooming out takes the most: growing from 10
    // to 1.8e308 by a factor of 1.1 needs about 7,400 steps.
    for (int i = 0; i < 20000; ++i) {
        step();
    }
    const WorldWindow window = VisibleWorld(view);
    QVERIFY(std::isfinite(window.left) && std::isfinite(window.right));
    QVERIFY(std::isfinite(window.top) && std::isfinite(window.bottom));
    QVERIFY(DistinctDoubles(window.left, window.right) >= 16);
    QVERIFY(DistinctDoubles(window.top, window.bottom) >= 16);
    const double scaleX = view.scaleX, offsetX = view.offsetX;
    const double scaleY = view.scaleY, offsetY = view.offsetY;
    QSignalSpy horizontalSpy(view.HRuler, &Ruler::OnChange);
    const int paintsBefore = shown.counter.paints;
    step();
    QVERIFY(SameBits(view.scaleX, scaleX) && SameBits(view.offsetX, offsetX));
    QVERIFY(SameBits(view.scaleY, scaleY) && SameBits(view.offsetY, offsetY));
    QCOMPARE(horizontalSpy.count(), 0);
    QCOMPARE(shown.counter.paints, paintsBefore);
    // The rulers still show their scale.
    QVERIFY(view.HRuler->TickMarks().size() >= 2);
    QVERIFY(view.VRuler->TickMarks().size() >= 2);
}

void tst_FunctionVis::deepZoomPansReachTheRulers_data()
{
    QTest::addColumn<double>("centre");
    QTest::addColumn<double>("width");
    QTest::addColumn<QString>("slot");
    QTest::addColumn<int>("pans");
    // The offset here is about -1.8e14, so a pan of 20 pixels changes it by roughly 1e-13 of its
    // size. A fuzzy comparison with a tolerance of 1e-12 would take the old and new offsets as
    // equal.
    QTest::newRow("2e-12 wide at 1, three pans right") << 1.0 << 2e-12 << "s_right" << 3;
    QTest::newRow("2e-12 wide at 1, three pans up") << 1.0 << 2e-12 << "s_up" << 3;
    QTest::newRow("1e-9 wide at 1000, five pans left") << 1000.0 << 1e-9 << "s_left" << 5;
    QTest::newRow("8 wide at 1e15, four pans down") << 1e15 << 8.0 << "s_down" << 4;
    QTest::newRow("1e-310 wide at 0, two pans right") << 0.0 << 1e-310 << "s_right" << 2;
}

// Every pan of a deep zoom reaches the rulers: the echo compares exactly, so
// a change far below a millionth of a millionth of the offset is not dropped.
void tst_FunctionVis::deepZoomPansReachTheRulers()
{
    QFETCH(double, centre);
    QFETCH(double, width);
    QFETCH(QString, slot);
    QFETCH(int, pans);
    ShownView shown;
    FunctionVis &view = shown.view;
    view.SetViewRange(centre - width / 2, -centre - width / 2, centre + width / 2,
                      -centre + width / 2);
    QVERIFY(Near(view.scaleX, (view.plotRight - view.plotLeft) / width, 1e-3));
    // Each row pans along one axis, so the sum of both movements below is the distance of the pans
    // in either direction.
    const double startX = view.offsetX, startY = view.offsetY;
    for (int i = 0; i < pans; ++i) {
        QVERIFY(QMetaObject::invokeMethod(&view, slot.toLatin1().constData()));
        QVERIFY(SameBits(view.HRuler->m, view.offsetX));
        QVERIFY(SameBits(view.VRuler->m, view.offsetY));
        QVERIFY(SameBits(view.HRuler->c, view.scaleX));
        QVERIFY(SameBits(view.VRuler->c, view.scaleY));
    }
    // The picture moved by every step, to within the offsets' rounding.
    const double moved = std::fabs(view.offsetX - startX) + std::fabs(view.offsetY - startY);
    // Large offsets cannot hold every pixel step exactly, so the tolerance grows with them. In the
    // first row it is about 0.27 pixels against 60 moved, while one lost pan would be off by 20.
    QVERIFY2(std::fabs(moved - 20.0 * pans) <=
                 1e-15 * std::fabs(startX) + 1e-15 * std::fabs(startY) + 1e-9,
             qPrintable(QString::number(moved)));
}

void tst_FunctionVis::panSteps_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<double>("dx");
    QTest::addColumn<double>("dy");
    // Looking further left means the picture slides right, so the offset grows by the pan step of
    // 20 pixels. Vertical offsets grow downward, so looking up adds as well.
    QTest::newRow("left moves the picture right") << "s_left" << 20.0 << 0.0;
    QTest::newRow("right moves it left") << "s_right" << -20.0 << 0.0;
    QTest::newRow("up moves the picture down") << "s_up" << 0.0 << 20.0;
    QTest::newRow("down moves it up") << "s_down" << 0.0 << -20.0;
}

void tst_FunctionVis::panSteps()
{
    QFETCH(QString, slot);
    QFETCH(double, dx);
    QFETCH(double, dy);
    ShownView shown;
    FunctionVis &view = shown.view;
    // Pan steps are pixels, whatever the zoom.
    view.SetViewRange(-0.001, -3, 0.002, 3);
    const double offsetX = view.offsetX, offsetY = view.offsetY;
    const double scaleX = view.scaleX, scaleY = view.scaleY;
    const int paintsBefore = shown.counter.paints;

    QVERIFY(QMetaObject::invokeMethod(&view, slot.toLatin1().constData()));

    QCOMPARE(view.offsetX, offsetX + dx);
    QCOMPARE(view.offsetY, offsetY + dy);
    QCOMPARE(view.scaleX, scaleX);
    QCOMPARE(view.scaleY, scaleY);
    QCOMPARE(view.HRuler->m, view.offsetX);
    QCOMPARE(view.VRuler->m, view.offsetY);
    QCOMPARE(shown.counter.paints, paintsBefore + 1);
}

void tst_FunctionVis::oneToOne()
{
    ShownView shown;
    FunctionVis &view = shown.view;
    // The scales differ here, 17.55 across and 195 / 8 = 24.375 down, and the vertical centre is
    // off the origin, so locking has to change both the vertical scale and its offset.
    view.SetViewRange(-10, -2, 10, 6);
    const double scaleX = view.scaleX, scaleY = view.scaleY;
    const QPointF centre = WorldAtCentre(view);
    int paintsBefore = shown.counter.paints;

    // Switching off a lock that was not on is no change and must not paint.
    view.s_1x1(false);
    QVERIFY(!view.aspectLocked);
    QCOMPARE(view.scaleX, scaleX);
    QCOMPARE(view.scaleY, scaleY);
    QCOMPARE(shown.counter.paints, paintsBefore);

    // The horizontal scale wins. To keep the value 2 at the middle, the vertical offset moves from
    // 97.5 - 2 * 24.375 = 48.75 to 97.5 - 2 * 17.55 = 62.4.
    view.s_1x1(true);
    QVERIFY(view.aspectLocked);
    QCOMPARE(view.scaleX, scaleX);
    QCOMPARE(view.scaleY, scaleX);
    QVERIFY(Near(WorldAtCentre(view).x(), centre.x()));
    QVERIFY(Near(WorldAtCentre(view).y(), centre.y()));
    QCOMPARE(shown.counter.paints, paintsBefore + 1);

    // Unlocking leaves the scales equal until the next change.
    paintsBefore = shown.counter.paints;
    view.s_1x1(false);
    QCOMPARE(view.scaleY, view.scaleX);
    QCOMPARE(shown.counter.paints, paintsBefore);
}

void tst_FunctionVis::defaultView_data()
{
    QTest::addColumn<bool>("locked");
    QTest::newRow("1:1 off stays off") << false;
    QTest::newRow("1:1 on stays on") << true;
}

void tst_FunctionVis::defaultView()
{
    QFETCH(bool, locked);
    ShownView shown;
    FunctionVis &view = shown.view;
    view.aspectLocked = locked;
    // Starts from a view with different position and proportions, so the result cannot come from
    // what was there before.
    view.SetViewRange(3, 3, 4, 8);

    // The default view shows -10 to 10 across with equal scales even when the lock is off, and
    // must leave the lock as it found it. Vertically it shows whatever fits, 97.5 / 17.55 or about
    // 5.56 to each side of zero.
    view.s_def();

    QCOMPARE(view.aspectLocked, locked);
    QCOMPARE(view.scaleX, 17.55);
    QCOMPARE(view.scaleY, 17.55);
    const WorldWindow window = VisibleWorld(view);
    QVERIFY(Near(window.left, -10));
    QVERIFY(Near(window.right, 10));
    QVERIFY(Near(window.top, 97.5 / 17.55));
    QVERIFY(Near(window.bottom, -97.5 / 17.55));
}

void tst_FunctionVis::changeHAndChangeVOnlyStore()
{
    ShownView shown;
    FunctionVis &view = shown.view;
    const double rulerScale = view.HRuler->c;
    const int paintsBefore = shown.counter.paints;

    // These calls change the view's own numbers alone: the horizontal ruler is not told and
    // nothing is painted. A caller that wants either has to do it separately.
    view.ChangeH(2, 3);
    view.ChangeV(4, 5);

    QCOMPARE(view.scaleX, 2.0);
    QCOMPARE(view.offsetX, 3.0);
    QCOMPARE(view.scaleY, 4.0);
    QCOMPARE(view.offsetY, 5.0);
    QCOMPARE(view.HRuler->c, rulerScale);
    QCOMPARE(shown.counter.paints, paintsBefore);
}

void tst_FunctionVis::resolutionAndLayerSwitchesRepaint()
{
    ShownView shown;
    FunctionVis &view = shown.view;
    // A negative resolution is stored unchanged.
    view.Resolution(-5);
    QCOMPARE(view.resolution, -5);
    view.b_grid(true);
    QVERIFY(view.showGrid);
    view.b_axes(true);
    QVERIFY(view.showAxes);
    QCOMPARE(shown.counter.paints, 3);
}

void tst_FunctionVis::hvLockAveragesAndCouplesTheRulers()
{
    ShownView shown;
    FunctionVis &view = shown.view;
    // A change made on a ruler reaches the view's matching axis, which is how the two different
    // scales get in.
    view.HRuler->Change(10, 40);
    view.VRuler->Change(20, 60);
    QCOMPARE(view.scaleX, 10.0);
    QCOMPARE(view.scaleY, 20.0);
    const int paintsBefore = shown.counter.paints;

    // HVLock meets in the middle, (10 + 20) / 2 = 15, whereas s_1x1 gives both axes the horizontal
    // scale. The offsets stay, and although both rulers change, there is a single paint.
    view.HVLock(true);

    QCOMPARE(view.HRuler->c, 15.0);
    QCOMPARE(view.VRuler->c, 15.0);
    QCOMPARE(view.scaleX, 15.0);
    QCOMPARE(view.scaleY, 15.0);
    QCOMPARE(view.offsetX, 40.0);
    QCOMPARE(view.offsetY, 60.0);
    QCOMPARE(shown.counter.paints, paintsBefore + 1);

    // A scale sent to one ruler now reaches the other.
    view.HRuler->Change(30, 40);
    QCOMPARE(view.VRuler->c, 30.0);
    QCOMPARE(view.scaleY, 30.0);

    // Unlocking ends the coupling but restores nothing and does not paint; the vertical scale
    // stays at 30 when the horizontal ruler next changes.
    view.HVLock(false);
    QCOMPARE(shown.counter.paints, paintsBefore + 1);
    view.HRuler->Change(7, 40);
    QCOMPARE(view.VRuler->c, 30.0);
    QCOMPARE(view.scaleY, 30.0);
}

void tst_FunctionVis::hvLockEchoEndsAfterOneRound()
{
    ShownView shown;
    FunctionVis &view = shown.view;
    view.SetViewRange(-10, -10, 10, 10);
    view.HVLock(true);
    // Locking twice must not double the coupling.
    view.HVLock(true);
    // Read after locking, since only the step below is under test.
    const double verticalOffset = view.VRuler->m;
    QSignalSpy horizontalSpy(view.HRuler, &Ruler::OnChange);
    QSignalSpy verticalSpy(view.VRuler, &Ruler::OnChange);

    view.s_hin();

    // The coupled ruler answers a change with one of its own. One signal from each shows that the
    // exchange stops once the values agree.
    QCOMPARE(horizontalSpy.count(), 1);
    QCOMPARE(verticalSpy.count(), 1);
    QCOMPARE(view.scaleY, view.scaleX);
    // The vertical axis took the scale but kept the offset its ruler held.
    QCOMPARE(view.offsetY, verticalOffset);
}

void tst_FunctionVis::mouseButtonsOnlyRepaint()
{
    ShownView shown;
    FunctionVis &view = shown.view;
    const double scaleX = view.scaleX, offsetX = view.offsetX;

    // In a move event the buttons being held are in the second button argument; the first is
    // NoButton for moves. This is what sets the free move apart from the drag below.
    QMouseEvent freeMove(QEvent::MouseMove, QPointF(100, 100), QPointF(100, 100), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &freeMove);
    QCOMPARE(shown.counter.paints, 0);

    QMouseEvent drag(QEvent::MouseMove, QPointF(120, 90), QPointF(120, 90), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &drag);
    QCOMPARE(shown.counter.paints, 1);

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(120, 90), QPointF(120, 90), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &press);
    QCOMPARE(shown.counter.paints, 2);
    QCOMPARE(view.scaleX, scaleX);
    QCOMPARE(view.offsetX, offsetX);
}

void tst_FunctionVis::resizeTakesThePlotAreaFromThePanel()
{
    // Uses a bare view because ShownView would overwrite the plot area that the layout is supposed
    // to supply here.
    FunctionVis view;
    view.resize(382, 226);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    const QRect area = view.dummy->geometry();
    QCOMPARE(view.plotLeft, double(area.left()));
    // QRect::right() is left + width - 1, so a panel 382 pixels wide ends at 381 and one of 600 at
    // 599.
    QCOMPARE(view.plotRight, 381.0);
    QCOMPARE(view.plotTop, 0.0);
    QCOMPARE(view.plotBottom, double(area.bottom()));
    QCOMPARE(view.HRuler->alongStart, view.plotLeft);
    QCOMPARE(view.HRuler->alongEnd, view.plotRight);
    QCOMPARE(view.VRuler->alongStart, view.plotTop);
    QCOMPARE(view.VRuler->alongEnd, view.plotBottom);
    QCOMPARE(view.VRuler->geometry().topLeft(), QPoint(0, 0));
    QVERIFY(view.LockButton->width() <= 50 && view.LockButton->height() <= 30);

    // The new geometry is read straight after the call, so the plot area and both rulers must be
    // updated during the resize itself.
    view.resize(600, 400);
    const QRect larger = view.dummy->geometry();
    QCOMPARE(view.plotRight, 599.0);
    QCOMPARE(view.plotBottom, double(larger.bottom()));
    QCOMPARE(view.HRuler->alongEnd, 599.0);
    QCOMPARE(view.VRuler->alongEnd, view.plotBottom);
    QVERIFY(view.LockButton->width() <= 50 && view.LockButton->height() <= 30);
}

void tst_FunctionVis::resizeKeepsTheWindow_data()
{
    QTest::addColumn<bool>("locked");
    QTest::newRow("without lock the whole window stays") << false;
    QTest::newRow("with lock the width and the vertical centre stay") << true;
}

void tst_FunctionVis::resizeKeepsTheWindow()
{
    QFETCH(bool, locked);
    FunctionVis view;
    view.resize(382, 226);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.aspectLocked = locked;
    view.SetViewRange(-3, -4, 5, 2);
    const WorldWindow before = VisibleWorld(view);
    const double scaleX = view.scaleX;

    view.resize(700, 500);

    const WorldWindow after = VisibleWorld(view);
    QVERIFY(view.scaleX > scaleX);
    QVERIFY(Near(after.left, before.left));
    QVERIFY(Near(after.right, before.right));
    if (locked) {
        // With equal scales the width decides the zoom, and the new panel has other proportions,
        // so the top and bottom values may differ. Only their middle is held.
        QCOMPARE(view.scaleY, view.scaleX);
        QVERIFY(Near((after.top + after.bottom) / 2, (before.top + before.bottom) / 2));
    } else {
        QVERIFY(Near(after.top, before.top));
        QVERIFY(Near(after.bottom, before.bottom));
    }
    QCOMPARE(view.HRuler->c, view.scaleX);
    QCOMPARE(view.VRuler->m, view.offsetY);
}

void tst_FunctionVis::lockButtonIsInert()
{
    ShownView shown;
    FunctionVis &view = shown.view;
    // The scales are made unequal so that a click that did couple the rulers would show up in
    // them; a disabled button does not take the click.
    view.HRuler->Change(10, 0);
    view.VRuler->Change(20, 0);

    QTest::mouseClick(view.LockButton, Qt::LeftButton);

    QVERIFY(!view.LockButton->isChecked());
    QCOMPARE(view.HRuler->c, 10.0);
    QCOMPARE(view.VRuler->c, 20.0);

    // What cannot be pressed does not look like a button: the corner is
    // plain window colour.
    const QImage shot = view.grab().toImage();
    const QRect corner = view.LockButton->geometry();
    const QRgb background = view.palette().window().color().rgb();
    int marked = 0;
    // Both ends are included because QRect's bottom() and right() are the last pixels inside it.
    for (int y = corner.top(); y <= corner.bottom(); ++y) {
        for (int x = corner.left(); x <= corner.right(); ++x)
            marked += shot.pixel(x, y) != background ? 1 : 0;
    }
    QCOMPARE(marked, 0);
}

// Supplies a main function that creates the application object widgets need and runs the tests.
// The moc output is included after it because the Q_OBJECT class is defined in a source file, not
// a header.
QTEST_MAIN(tst_FunctionVis)
#include "tst_functionvis.moc"
