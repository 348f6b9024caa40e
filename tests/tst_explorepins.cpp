/*
 * Checks how the explore mode treats a current curve together with a pinned one: where they meet,
 * what a hover over a meeting says, and how the Page keys carry the trace point between them.
 * PinnedPlot builds the view, the formula and the pin and switches the mode on, so a test starts
 * with the meetings already found. The tests then read the overlay's meetings or its trace point,
 * or move the view and look at the frame shown.
 */
#include "plot/exploremode.h"
#include "plot/functionvis.h"
#include "tests/plotsupport.h"

#include <QMouseEvent>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

// A shown view of the world from -10 to 10 with the explore mode on, the
// current curve of one formula and one pin of another.
struct PinnedPlot
{
    FunctionVis view;
    ExploreMode *explore = new ExploreMode(view);

    // The order matters: the formula is accepted before its letter is asked for, and the pin is
    // added before PinsChanged() is called. Tests read the meetings right after this constructor
    // without a repaint, so they have to be ready by its end.
    PinnedPlot(const QString &formula, const PinDefinition &pin)
    {
        view.resize(420, 320);
        view.show();
        if (!QTest::qWaitForWindowExposed(&view)) {
            qFatal("the plot view was never exposed");
        }
        view.resolution = 1000;
        if (!AcceptFormula(view, formula)) {
            qFatal("the formula is not drawn");
        }
        const QString letter = VariableLetterName(view.usedMask);
        view.rangeMin[letter] = -10;
        view.rangeMax[letter] = 10;
        view.SetViewRange(-10, -10, 10, 10);
        if (!view.pins.Add(pin)) {
            qFatal("the pin is refused");
        }
        explore->SetOn(true);
        view.PinsChanged();
    }

    // Hovers with no button held and paints before reading. The result refers to the overlay's own
    // reading, so it is good only until the next event.
    const Reading &TraceAt(const QPointF &at)
    {
        QMouseEvent move(QEvent::MouseMove, at, view.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &move);
        view.repaint();
        return explore->Overlay().TracePoint();
    }

    QPointF PixelOf(const QPointF &world) const { return view.Transform().ToPixel(world); }
};

// Describes y as a graph over x with the range and resolution that the view gives its current
// curve, so the two overlap over the whole window.
PinDefinition GraphPin(const QString &formula)
{
    PinDefinition pin;
    pin.formula = formula;
    pin.independent = LetterX;
    pin.assigned = LetterY;
    pin.rangeMin = -10;
    pin.rangeMax = 10;
    pin.resolution = 1000;
    return pin;
}

// Doubles between a and b.
double UlpsApart(double a, double b)
{
    // Divides the distance by the gap above |b|. The second argument of nextafter is greater than
    // |b| even when b is 0, so the step goes upward and the divisor is not 0. Just below a power
    // of two the gaps are half as wide: the double before 2 counts as 0.5 away from it.
    return std::fabs(a - b) / (std::nextafter(std::fabs(b), 2 * std::fabs(b) + 1) - std::fabs(b));
}

} // namespace

class tst_ExplorePins : public QObject
{
    Q_OBJECT

private slots:
    void graphsMeetAtTheZerosOfTheirDifference();
    void curvesMeetWhereTheirSegmentsCross();
    void hoverNamesBothFormulas();
    void pageKeysMoveTheTraceFromCurveToCurve();
    void meetingsOfAnotherViewAreNotShown();
};

void tst_ExplorePins::graphsMeetAtTheZerosOfTheirDifference()
{
    PinnedPlot plot("y=x^2", GraphPin("y=2"));
    const std::vector<CurveMeeting> &meetings = plot.explore->Overlay().Meetings();
    QCOMPARE(meetings.size(), std::size_t(2));
    const double root = std::sqrt(2.0);
    // Four steps at 1.414 are about 8.9e-16. The left meeting is expected first, so the list runs
    // by rising x.
    QVERIFY2(UlpsApart(meetings[0].world.x(), -root) <= 4,
             qPrintable(QString::number(meetings[0].world.x(), 'g', 17)));
    QVERIFY2(UlpsApart(meetings[1].world.x(), root) <= 4,
             qPrintable(QString::number(meetings[1].world.x(), 'g', 17)));
    for (const CurveMeeting &meeting : meetings) {
        // An x off by 8.9e-16 changes x^2 by about 2.5e-15, which 1e-14 leaves room for.
        QVERIFY(std::fabs(meeting.world.y() - 2) <= 1e-14);
        QVERIFY(meeting.toLastBit);
        QCOMPARE(meeting.formula, QStringLiteral("y=2"));
    }
}

// A circle is no graph: its crossings with y = 0 are found in both
// parameters, to a 1e-12 part of the view.
void tst_ExplorePins::curvesMeetWhereTheirSegmentsCross()
{
    PinnedPlot plot("x=5*cos(t);y=5*sin(t)", GraphPin("y=x"));
    const std::vector<CurveMeeting> &meetings = plot.explore->Overlay().Meetings();
    // t runs from -10 to 10, more than three turns of the circle, so each meeting is passed
    // several times and must still be listed once.
    QCOMPARE(meetings.size(), std::size_t(2));
    const double corner = 5 / std::sqrt(2.0);
    for (const CurveMeeting &meeting : meetings) {
        // The line y=x cuts the circle of radius 5 at plus and minus 5 / sqrt(2) = 3.536. The
        // absolute value lets either one come first; 20 is the width of the view.
        QVERIFY2(std::fabs(std::fabs(meeting.world.x()) - corner) <= 20 * 1e-12,
                 qPrintable(QString::number(meeting.world.x(), 'g', 17)));
        QVERIFY(std::fabs(meeting.world.y() - meeting.world.x()) <= 20 * 1e-12);
        QVERIFY(!meeting.toLastBit);
    }
}

void tst_ExplorePins::hoverNamesBothFormulas()
{
    PinnedPlot plot("y=x^2", GraphPin("y=2"));
    const Reading &reading = plot.TraceAt(plot.PixelOf(QPointF(std::sqrt(2.0), 2)) + QPointF(1, 1));
    QVERIFY(reading.valid);
    const QStringList lines = reading.text.split('\n');
    // The lines are the kind, x, y, the current formula and the pin's formula, in that order. The
    // count guards the indexing below.
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines[0], QStringLiteral("пересечение"));
    QVERIFY2(lines[1].startsWith(QStringLiteral("x = 1.414213562373")), qPrintable(lines[1]));
    QCOMPARE(lines[3], QStringLiteral("y=x^2"));
    QCOMPARE(lines[4], QStringLiteral("y=2"));
}

// Page Down moves the trace point to the pin at the same abscissa, and on
// round to the current curve; Page Up goes the other way.
void tst_ExplorePins::pageKeysMoveTheTraceFromCurveToCurve()
{
    // Near x = 1 the curves are 2 apart, at 1 and 3, so the value of y tells plainly which of them
    // the trace is on.
    PinnedPlot plot("y=x^2", GraphPin("y=2+x"));
    const Reading &onCurrent = plot.TraceAt(plot.PixelOf(QPointF(1, 1)));
    QVERIFY(onCurrent.valid);
    QVERIFY(std::fabs(plot.explore->Overlay().TracePoint().point.world.y() - 1) < 0.05);

    QTest::keyClick(&plot.view, Qt::Key_PageDown);
    const Reading &onPin = plot.explore->Overlay().TracePoint();
    QVERIFY(onPin.valid);
    const QPointF pin = onPin.point.world;
    // Tests y against the pin's formula at the x actually read, which is exact even if the mouse's
    // pixel is not quite x = 1.
    QVERIFY2(std::fabs(pin.y() - (2 + pin.x())) < 1e-12, qPrintable(onPin.text));
    QVERIFY(std::fabs(pin.x() - 1) < 0.05);

    QTest::keyClick(&plot.view, Qt::Key_PageDown);
    const QPointF back = plot.explore->Overlay().TracePoint().point.world;
    QVERIFY(std::fabs(back.y() - back.x() * back.x()) < 1e-12);

    // From the current curve, going back wraps round to the last pin, here the only one.
    QTest::keyClick(&plot.view, Qt::Key_PageUp);
    const QPointF up = plot.explore->Overlay().TracePoint().point.world;
    QVERIFY(std::fabs(up.y() - (2 + up.x())) < 1e-12);
}

// Once the view moves, the meetings found for the old one are dropped
// until the new view's are found.
void tst_ExplorePins::meetingsOfAnotherViewAreNotShown()
{
    PinnedPlot plot("y=x^2", GraphPin("y=2"));
    // Meetings must exist and fit the view before it moves; otherwise the check after the move
    // could pass with nothing ever found.
    QVERIFY(plot.view.ShownFrame().found);
    QVERIFY(SameTransform(plot.view.ShownFrame().found->transform, plot.view.Transform()));
    plot.view.s_right();
    const FoundPoints *found = plot.view.ShownFrame().found;
    // Either answer is right after the move: nothing yet, or points found for the new transform.
    // Only points of the old transform would be drawn in the wrong place.
    QVERIFY(!found || SameTransform(found->transform, plot.view.Transform()));
}

QTEST_MAIN(tst_ExplorePins)
#include "tst_explorepins.moc"
