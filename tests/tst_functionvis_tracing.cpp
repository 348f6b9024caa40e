/*
 * Drives a FunctionVis without showing it on screen and checks its state from outside: which
 * letters a formula may read and assign, where a sample lands, which samples a trace takes, and
 * which window a fit chooses. A typical test accepts a formula, shows a known world window, sets
 * the letter's range and the resolution, traces into an image, presses s_opt and reads the visible
 * world back. That order matters, because the trace takes its range and step from what was set
 * before it. The plot area stays at 400 by 300 pixels, so expected windows follow from a 4:3
 * shape.
 */
#include "plot/functionvis.h"
#include "tests/plotsupport.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Half of pi, for angles in radians. Half of it equals atan(1), the 45 degree ray on which x and y
// are equal.
constexpr double quarterTurn = 1.5707963267948966;

// A view with a 401 x 301 plot area showing the given world window.
void ShowWindow(FunctionVis &view, double xLeft, double xRight, double yBottom, double yTop)
{
    view.resize(420, 320);
    view.plotLeft = 0;
    view.plotRight = 400;
    view.plotTop = 0;
    view.plotBottom = 300;
    view.ShowWindow({xLeft, xRight, yBottom, yTop});
}

// Stores the ends as given, without ordering them; rows below rely on this to pass 30 to -30. It
// touches one letter, so the ranges of the others stay as the view made them.
void SetRange(FunctionVis &view, const QString &letter, double from, double to)
{
    view.rangeMin[letter] = from;
    view.rangeMax[letter] = to;
}

// Traces the curve onto a white image and returns whether anything was drawn.
bool TraceDrawsSomething(FunctionVis &view)
{
    QImage image(view.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    // The copy shares its pixels with the image until the painter writes; the image then detaches
    // and this one stays white for the comparison.
    QImage blank = image;
    {
        // The inner scope ends the painter before the images are compared. The view holds a plain
        // pointer to it, so that pointer is cleared while the painter still exists.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        view.activePainter = &painter;
        view.TraceCurve();
        view.activePainter = nullptr;
    }
    return image != blank;
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot named with _data fills the
// table for the slot without that suffix, which then runs once per row. Tests that need a view
// build their own, so no state passes from one row or test to the next.
class tst_FunctionVisTracing : public QObject
{
    Q_OBJECT

private slots:
    void countBits_data();
    void countBits();
    void acceptedModes_data();
    void acceptedModes();
    void refusedModes_data();
    void refusedModes();
    void checkedFormulaHandsItsMode();
    void pointOfEveryMode_data();
    void pointOfEveryMode();
    void parametricPointReturnsRadiusAndAngle();
    void sampleRange_data();
    void sampleRange();
    void samplesRunFromStartToEnd_data();
    void samplesRunFromStartToEnd();
    void reversedRangeDrawsNothingButKeepsTheBox();
    void zeroResolutionIsOnePoint();
    void boundingBox_data();
    void boundingBox();
    void autoFit_data();
    void autoFit();
    void autoFitLeavesTheViewForAnUnusableBox_data();
    void autoFitLeavesTheViewForAnUnusableBox();
    void autoFitWithoutFormulaIsTheDefaultView_data();
    void autoFitWithoutFormulaIsTheDefaultView();
    void autoFitTakesOnlyFinitePoints_data();
    void autoFitTakesOnlyFinitePoints();
    void autoFitKeepsTheExtentWhereTheBoxHasNone_data();
    void autoFitKeepsTheExtentWhereTheBoxHasNone();
    void refinementLeavesTheLastSampleInTheTables();
    void fitShowsTheWholeCurveInOnePress_data();
    void fitShowsTheWholeCurveInOnePress();
    void fitShowsTallCurves_data();
    void fitShowsTallCurves();
};

void tst_FunctionVisTracing::countBits_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("bits");
    QTest::newRow("empty mask") << 0 << 0;
    // The cast gives the cell the column's type, which Qt Test requires to match exactly. Masks
    // joined with | are int already.
    QTest::newRow("one letter") << int(LetterT) << 1;
    QTest::newRow("three letters") << (LetterX | LetterR | LetterT) << 3;
    // With a 32-bit int, -1 has all its bits set, the sign bit included, so the count must not
    // stop at or stumble over a negative value.
    QTest::newRow("every bit of a negative mask") << -1 << 32;
}

void tst_FunctionVisTracing::countBits()
{
    QFETCH(int, mask);
    // QTEST compares the result with the named column of the current row, so the expected count
    // needs no fetch of its own.
    QTEST(FunctionVis::CountBits(mask), "bits");
}

void tst_FunctionVisTracing::acceptedModes_data()
{
    QTest::addColumn<int>("used");
    QTest::addColumn<int>("assigned");
    QTest::addColumn<int>("independent");
    // Plain int copies keep single letters and combinations the same type in the table, without a
    // cast in each row.
    const int x = LetterX, y = LetterY, r = LetterR, a = LetterA, t = LetterT;
    QTest::newRow("graph y of x") << x << y << x;
    // The check narrows the used letters to the one that is sampled: x and t go in, x comes out,
    // and t is left to be read as a constant. The row for the polar angle of r does the same with
    // r and t.
    QTest::newRow("t read beside x is a parameter") << (x | t) << y << x;
    QTest::newRow("circle r of x") << x << r << x;
    QTest::newRow("ray a of x") << x << a << x;
    QTest::newRow("graph x of y") << y << x << y;
    QTest::newRow("circle r of y") << y << r << y;
    QTest::newRow("ray a of y") << y << a << y;
    QTest::newRow("circle x of r") << r << x << r;
    QTest::newRow("circle y of r") << r << y << r;
    QTest::newRow("polar a of r") << (r | t) << a << r;
    QTest::newRow("ray x of a") << a << x << a;
    QTest::newRow("ray y of a") << a << y << a;
    QTest::newRow("polar r of a") << a << r << a;
    // With t as the sole letter read, two assigned letters make a curve. The six rows from here
    // are the six pairs that can be formed from x, y, r and a.
    QTest::newRow("parametric x and y") << t << (x | y) << t;
    QTest::newRow("parametric x and r") << t << (x | r) << t;
    QTest::newRow("parametric y and r") << t << (y | r) << t;
    QTest::newRow("parametric x and a") << t << (x | a) << t;
    QTest::newRow("parametric y and a") << t << (y | a) << t;
    QTest::newRow("parametric polar r and a") << t << (r | a) << t;
}

void tst_FunctionVisTracing::acceptedModes()
{
    QFETCH(int, used);
    QFETCH(int, assigned);
    QFETCH(int, independent);
    FunctionVis view;
    // The check takes its masks by reference and rewrites them, so it gets local variables that
    // can be compared afterwards. The view must end up with the same two values as the caller.
    UsedMask usedMask = used;
    AssignedMask assignedMask = assigned;

    QVERIFY(view.ValidatePlotMode(usedMask, assignedMask));

    QCOMPARE(usedMask, independent);
    QCOMPARE(assignedMask, assigned);
    QCOMPARE(view.usedMask, independent);
    QCOMPARE(view.assignedMask, assigned);
    QVERIFY(view.formulaValid);
}

void tst_FunctionVisTracing::refusedModes_data()
{
    QTest::addColumn<int>("used");
    QTest::addColumn<int>("assigned");
    const int x = LetterX, y = LetterY, r = LetterR, a = LetterA, t = LetterT;
    QTest::newRow("t alone cannot drive one letter") << t << y;
    QTest::newRow("nothing read") << 0 << y;
    QTest::newRow("nothing assigned") << x << 0;
    QTest::newRow("letter both read and assigned") << x << x;
    // Unlike t, a second coordinate letter cannot be treated as a constant, so x and r together
    // leave no single letter to sample.
    QTest::newRow("two independent letters") << (x | r) << y;
    QTest::newRow("parametric assigning t") << t << (x | t);
    QTest::newRow("only t assigned from x") << x << t;
    QTest::newRow("only t assigned beside t read") << (x | t) << t;
    QTest::newRow("parametric reading another letter") << (t | x) << (y | r);
    QTest::newRow("three assigned letters") << t << (x | y | r);
    QTest::newRow("explicit with two assigned letters") << a << (x | y);
}

void tst_FunctionVisTracing::refusedModes()
{
    QFETCH(int, used);
    QFETCH(int, assigned);
    FunctionVis view;
    // These stand for an earlier accepted mode. They are nonzero and differ from the zeros handed
    // back, so the test can tell a view that kept its mode from one that was cleared along with
    // the arguments.
    view.usedMask = LetterR;
    view.assignedMask = LetterA;
    UsedMask usedMask = used;
    AssignedMask assignedMask = assigned;

    QVERIFY(!view.ValidatePlotMode(usedMask, assignedMask));

    QCOMPARE(usedMask, 0);
    QCOMPARE(assignedMask, 0);
    // The caller's masks are zeroed but the view's are not; the refusal shows in the view through
    // formulaValid alone.
    QCOMPARE(view.usedMask, int(LetterR));
    QCOMPARE(view.assignedMask, int(LetterA));
    QVERIFY(!view.formulaValid);
}

// A correct check gives the view its mode; a refused one takes the curve
// away and leaves the last accepted mode as it was.
void tst_FunctionVisTracing::checkedFormulaHandsItsMode()
{
    FunctionVis view;
    QVERIFY(view.CheckFormula("r=a*t").IsCorrect());
    QVERIFY(view.formulaValid);
    // The formula reads both a and t, yet the stored mask holds just a, the letter that will be
    // sampled.
    QCOMPARE(view.usedMask, int(LetterA));
    QCOMPARE(view.assignedMask, int(LetterR));

    const FormulaCheck refused = view.CheckFormula("y=t");
    QCOMPARE(refused.status, FormulaCheck::Status::WrongVariables);
    QVERIFY(!view.formulaValid);
    QCOMPARE(view.usedMask, int(LetterA));
    QCOMPARE(view.assignedMask, int(LetterR));

    QVERIFY(view.CheckFormula("x=cos(t);y=sin(t)").IsCorrect());
    QVERIFY(view.formulaValid);
    QCOMPARE(view.usedMask, int(LetterT));
    QCOMPARE(view.assignedMask, int(LetterX | LetterY));

    // Text that cannot be parsed gives a different status from a formula with unsuitable letters,
    // but takes the curve away in the same manner.
    QCOMPARE(view.CheckFormula("y=(").status, FormulaCheck::Status::ParserError);
    QVERIFY(!view.formulaValid);
}

void tst_FunctionVisTracing::pointOfEveryMode_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<double>("sample");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::newRow("y of x") << "y=x*x" << 3.0 << 3.0 << 9.0;
    // Terms such as x*0 change no value; they make the formula read the letter, which selects the
    // mode. Here the radius is 2 and x is 1.2, so y is the root of 4 - 1.44, which is 1.6. The
    // next row has radius -2, whose sign picks the lower half, -1.6.
    QTest::newRow("circle r of x, upper half") << "r=x*0+2" << 1.2 << 1.2 << 1.6;
    QTest::newRow("circle r of x, negative radius, lower half") << "r=x*0-2" << 1.2 << 1.2 << -1.6;
    QTest::newRow("ray a of x") << "a=x*0+atan(1)" << 2.0 << 2.0 << 2.0;
    QTest::newRow("x of y") << "x=y+1" << 2.0 << 3.0 << 2.0;
    QTest::newRow("circle r of y") << "r=y*0+5" << 3.0 << 4.0 << 3.0;
    QTest::newRow("ray a of y") << "a=y*0+atan(1)" << 2.0 << 2.0 << 2.0;
    QTest::newRow("circle x of r") << "x=r*0+3" << 5.0 << 3.0 << 4.0;
    QTest::newRow("circle y of r") << "y=r*0+4" << 5.0 << 3.0 << 4.0;
    // The angle is a quarter turn and the radius is the sample, 2, so the point is (0, 2). The
    // cosine of a rounded quarter turn is not exactly zero, which is one reason for comparing with
    // a tolerance.
    QTest::newRow("polar a of r") << "a=r*0+atan(1)*2" << 2.0 << 0.0 << 2.0;
    QTest::newRow("ray x of a") << "x=a*0+2" << quarterTurn / 2 << 2.0 << 2.0;
    QTest::newRow("ray y of a") << "y=a*0+2" << quarterTurn / 2 << 2.0 << 2.0;
    QTest::newRow("polar r of a") << "r=a*0+2" << quarterTurn << 0.0 << 2.0;
    QTest::newRow("parametric x and y") << "x=t;y=t*t" << 3.0 << 3.0 << 9.0;
    QTest::newRow("parametric x and r") << "x=t;r=5" << 3.0 << 3.0 << 4.0;
    // The sample must replace the 3 that the test stores for t: with t = 4 the point is (3, 4),
    // since 25 - 16 is 9. With t left at 3 the two coordinates would come out swapped.
    QTest::newRow("parametric y and r") << "y=t;r=5" << 4.0 << 3.0 << 4.0;
    QTest::newRow("parametric x and a") << "x=t;a=atan(1)" << 2.0 << 2.0 << 2.0;
    QTest::newRow("parametric y and a") << "y=t;a=atan(1)" << 2.0 << 2.0 << 2.0;
    QTest::newRow("parametric polar") << "r=t;a=atan(1)*2" << 3.0 << 0.0 << 3.0;
    // Here t is not sampled and keeps its stored value, so y = 2 * 5 + 3 = 13.
    QTest::newRow("parameter read beside the sample") << "y=x*k+t" << 2.0 << 2.0 << 13.0;
}

void tst_FunctionVisTracing::pointOfEveryMode()
{
    QFETCH(QString, formula);
    QFETCH(double, sample);
    QFETCH(double, x);
    QFETCH(double, y);
    FunctionVis view;
    QVERIFY(AcceptFormula(view, formula));
    view.inputValues["k"] = 5;
    view.inputValues["t"] = 3;
    double px = notANumber;
    double py = px;

    view.EvaluatePoint(sample, px, py);

    QVERIFY2(Near(px, x, 1e-12), qPrintable(QString::number(px)));
    QVERIFY2(Near(py, y, 1e-12), qPrintable(QString::number(py)));
}

void tst_FunctionVisTracing::parametricPointReturnsRadiusAndAngle()
{
    FunctionVis view;
    QVERIFY(AcceptFormula(view, "r=t*2;a=t"));
    view.inputValues["t"] = 0.5;
    // ParametricPoint receives no sample and works from the results already in the table, so the
    // formulas have to be evaluated first. With t = 0.5 they give radius 1 and angle 0.5.
    view.parser.EvaluateAll(view.inputValues, view.resultValues);
    double x = 0, y = 0, r = 0, a = 0;

    view.ParametricPoint(x, y, r, a);

    QCOMPARE(r, 1.0);
    QCOMPARE(a, 0.5);
    QCOMPARE(x, std::cos(0.5));
    QCOMPARE(y, std::sin(0.5));
}

void tst_FunctionVisTracing::sampleRange_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("letter");
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<QRectF>("world"); // x from left to right, y from top to bottom
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("end");
    // QRectF calls its smaller y the top. World y grows upward, so in these rows top() holds the
    // lower edge of the world window and bottom() the upper one.
    const QRectF wide(QPointF(-10, -10), QPointF(10, 10));
    QTest::newRow("x range inside the window") << "y=x"
                                               << "x" << -5.0 << 5.0 << wide << -5.0 << 5.0;
    QTest::newRow("x range clipped to the window")
        << "y=x"
        << "x" << -5.0 << 5.0 << QRectF(QPointF(-2, -2), QPointF(2, 2)) << -2.0 << 2.0;
    QTest::newRow("y range clipped to the visible heights")
        << "x=y"
        << "y" << -5.0 << 5.0 << QRectF(QPointF(-10, 1), QPointF(10, 3)) << 1.0 << 3.0;
    // Clipping raises the start to at least the left edge and lowers the end to at most the right
    // edge, each by itself. For 20 to 30 in a window from -10 to 10 the start stays 20 and the end
    // becomes 10, so the start is above the end.
    QTest::newRow("x range beyond the window runs backward")
        << "y=x"
        << "x" << 20.0 << 30.0 << wide << 20.0 << 10.0;
    // A radius, an angle or t has no direct edge in the window to be clipped against, so these
    // ranges pass through whole, including one given from high to low.
    QTest::newRow("radius range is not clipped") << "a=r"
                                                 << "r" << -50.0 << 50.0 << wide << -50.0 << 50.0;
    QTest::newRow("angle range is not clipped") << "r=a"
                                                << "a" << 0.0 << 70.0 << wide << 0.0 << 70.0;
    QTest::newRow("parameter range is not clipped")
        << "x=t;y=t"
        << "t" << 30.0 << -30.0 << wide << 30.0 << -30.0;
}

void tst_FunctionVisTracing::sampleRange()
{
    QFETCH(QString, formula);
    QFETCH(QString, letter);
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(QRectF, world);
    QFETCH(double, start);
    QFETCH(double, end);
    FunctionVis view;
    QVERIFY(AcceptFormula(view, formula));
    // The rectangle's top() goes in as the lower world edge and bottom() as the upper one,
    // matching how the rows are written.
    ShowWindow(view, world.left(), world.right(), world.top(), world.bottom());
    SetRange(view, letter, from, to);

    view.ComputeSampleRange();

    QVERIFY(Near(view.sampleStart, start));
    QVERIFY(Near(view.sampleEnd, end));
}

void tst_FunctionVisTracing::samplesRunFromStartToEnd_data()
{
    QTest::addColumn<double>("visible");
    QTest::addColumn<double>("first");
    QTest::addColumn<double>("last");
    QTest::newRow("whole range visible") << 10.0 << -5.0 << 5.0;
    // The range from -5 to 5 is first cut to the window, and the ten segments then divide what is
    // left: the step is 0.4 from -2 to 2, not 1 from -5 to 5.
    QTest::newRow("range wider than the window") << 2.0 << -2.0 << 2.0;
}

void tst_FunctionVisTracing::samplesRunFromStartToEnd()
{
    QFETCH(double, visible);
    QFETCH(double, first);
    QFETCH(double, last);
    FunctionVis view;
    QVERIFY(AcceptFormula(view, "y=x"));
    ShowWindow(view, -visible, visible, -visible, visible);
    SetRange(view, "x", -5, 5);
    view.resolution = 10;

    QVERIFY(TraceDrawsSomething(view));

    // The last sample stays in the table; the box spans the first to the last.
    QVERIFY(Near(view.inputValues["x"], last, 1e-12));
    QVERIFY(Near(view.boxMinX, first, 1e-12));
    QVERIFY(Near(view.boxMaxX, last, 1e-12));
    QVERIFY(Near(view.boxMinY, first, 1e-12));
    QVERIFY(Near(view.resultValues["y"], last, 1e-12));
}

void tst_FunctionVisTracing::reversedRangeDrawsNothingButKeepsTheBox()
{
    FunctionVis view;
    // High above the window, so that no sample lies in the plot area.
    QVERIFY(AcceptFormula(view, "y=x+100"));
    ShowWindow(view, -10, 10, -10, 10);
    SetRange(view, "x", 20, 30);
    view.resolution = 10;

    QVERIFY(!TraceDrawsSomething(view));

    // The samples run from 20 down to 10, with y from 120 to 110. The box sorts the ends, so its
    // minimum is the last sample and its maximum the first.
    QVERIFY(Near(view.boxMinX, 10));
    QVERIFY(Near(view.boxMaxX, 20));
    QVERIFY(Near(view.inputValues["x"], 10));
}

void tst_FunctionVisTracing::zeroResolutionIsOnePoint()
{
    FunctionVis view;
    QVERIFY(AcceptFormula(view, "y=x*x"));
    ShowWindow(view, -10, 10, -10, 10);
    SetRange(view, "x", -3, 5);
    view.resolution = 0;

    // Zero segments still leave one sample, at the start of the range. It draws nothing, having no
    // second point to join, but it enters the box as the point (-3, 9).
    QVERIFY(!TraceDrawsSomething(view));

    QCOMPARE(view.boxMinX, -3.0);
    QCOMPARE(view.boxMaxX, -3.0);
    QCOMPARE(view.boxMinY, 9.0);
    QCOMPARE(view.boxMaxY, 9.0);
}

void tst_FunctionVisTracing::boundingBox_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<int>("segments");
    QTest::addColumn<QRectF>("box"); // x from left to right, y from top to bottom
    // Two segments put samples at -1, 0 and 1. The middle one has no finite value and is skipped,
    // and the box stays at -1 to 1 although 1/x is far larger between the samples.
    QTest::newRow("pole inside the range is skipped")
        << "y=1/x" << -1.0 << 1.0 << 2 << QRectF(QPointF(-1, -1), QPointF(1, 1));
    QTest::newRow("pole on the first sample is left out")
        << "y=1/x" << 0.0 << 1.0 << 2 << QRectF(QPointF(0.5, 1), QPointF(1, 2));
    // The range is first clipped to -10 to 3, so 13 segments give a step of 1. At x = -10 the
    // height is 100, ten times the window's upper edge, and it still counts.
    QTest::newRow("box covers samples outside the window")
        << "y=x*x" << -20.0 << 3.0 << 13 << QRectF(QPointF(-10, 0), QPointF(3, 100));
    // The samples are the whole numbers from -3 to 3. At -3 and 3 a circle of radius 2 has no
    // point, so neither coordinate of those samples may widen the box.
    QTest::newRow("upper half circle of positive radius, without the gaps beside it")
        << "r=x*0+2" << -3.0 << 3.0 << 6 << QRectF(QPointF(-2, 0), QPointF(2, 2));
    QTest::newRow("lower half circle of negative radius, without the gaps beside it")
        << "r=x*0-2" << -3.0 << 3.0 << 6 << QRectF(QPointF(-2, -2), QPointF(2, 0));
    QTest::newRow("abscissas of a square root's gap are left out")
        << "y=sqrt(x)" << -4.0 << 4.0 << 8 << QRectF(QPointF(0, 0), QPointF(4, 2));
}

void tst_FunctionVisTracing::boundingBox()
{
    QFETCH(QString, formula);
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(int, segments);
    QFETCH(QRectF, box);
    FunctionVis view;
    QVERIFY(AcceptFormula(view, formula));
    ShowWindow(view, -10, 10, -10, 10);
    SetRange(view, "x", from, to);
    view.resolution = segments;

    // The result is ignored on purpose: the box is filled by tracing, whether or not a pixel
    // changes.
    TraceDrawsSomething(view);

    QVERIFY(Near(view.boxMinX, box.left()));
    QVERIFY(Near(view.boxMaxX, box.right()));
    QVERIFY(Near(view.boxMinY, box.top()));
    QVERIFY(Near(view.boxMaxY, box.bottom()));
}

void tst_FunctionVisTracing::autoFit_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("right");
    QTest::addColumn<double>("centreY");
    QTest::addColumn<double>("height");
    // The box with 5% of its extent on each side; the area is 400 x 300.
    QTest::newRow("parabola fills the area with a margin")
        << "y=x*x" << -2.0 << 2.0 << false << -2.2 << 2.2 << 2.0 << 4.4;
    // A height of 4.4 in 300 pixels allows about 68 pixels per unit, and the same width in 400
    // pixels about 91. The smaller scale serves both axes, so the width grows to 4.4 * 4 / 3.
    QTest::newRow("parabola with 1:1 is fitted by its height, the smaller scale")
        << "y=x*x" << -2.0 << 2.0 << true << -2.2 * 4 / 3 << 2.2 * 4 / 3 << 2.0 << 4.4;
    // The curve has no height, so the width of 6.6 sets the scale and the height follows from the
    // 4:3 area as 4.95, centred on y = 1.
    QTest::newRow("flat segment with 1:1 fills the width on the middle")
        << "y=x*0+1" << -3.0 << 3.0 << true << -3.3 << 3.3 << 1.0 << 6.6 * 3 / 4;
}

void tst_FunctionVisTracing::autoFit()
{
    QFETCH(QString, formula);
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(bool, locked);
    QFETCH(double, left);
    QFETCH(double, right);
    QFETCH(double, centreY);
    QFETCH(double, height);
    FunctionVis view;
    QVERIFY(AcceptFormula(view, formula));
    ShowWindow(view, -10, 10, -10, 10);
    SetRange(view, "x", from, to);
    view.resolution = 1000;
    view.aspectLocked = locked;
    TraceDrawsSomething(view);

    view.s_opt();

    const WorldWindow window = VisibleWorld(view);
    QVERIFY2(Near(window.left, left, 1e-6), qPrintable(QString::number(window.left)));
    QVERIFY2(Near(window.right, right, 1e-6), qPrintable(QString::number(window.right)));
    // World top is the larger value here, unlike in QRectF, so the height is top minus bottom.
    QVERIFY(Near((window.top + window.bottom) / 2, centreY, 1e-6));
    QVERIFY2(Near(window.top - window.bottom, height, 1e-6),
             qPrintable(QString::number(window.top - window.bottom)));
    if (locked) {
        QCOMPARE(view.scaleY, view.scaleX);
    }
}

void tst_FunctionVisTracing::autoFitLeavesTheViewForAnUnusableBox_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::newRow("no sample is finite") << "y=sqrt(x)" << -2.0 << -1.0;
    // The abscissas are finite in this row, but a point needs both coordinates to count, so the
    // box stays as unusable as in the row above.
    QTest::newRow("no sample has a finite ordinate") << "y=1/(x-x)" << -2.0 << 2.0;
}

void tst_FunctionVisTracing::autoFitLeavesTheViewForAnUnusableBox()
{
    QFETCH(QString, formula);
    QFETCH(double, from);
    QFETCH(double, to);
    FunctionVis view;
    QVERIFY(AcceptFormula(view, formula));
    ShowWindow(view, -10, 10, -10, 10);
    SetRange(view, "x", from, to);
    view.resolution = 10;
    TraceDrawsSomething(view);
    // Taken after the trace and before the fit, so a difference can come from s_opt alone.
    const double scaleX = view.scaleX, scaleY = view.scaleY;
    const double offsetX = view.offsetX, offsetY = view.offsetY;

    view.s_opt();

    QCOMPARE(view.scaleX, scaleX);
    QCOMPARE(view.scaleY, scaleY);
    QCOMPARE(view.offsetX, offsetX);
    QCOMPARE(view.offsetY, offsetY);
}

void tst_FunctionVisTracing::autoFitWithoutFormulaIsTheDefaultView_data()
{
    QTest::addColumn<bool>("locked");
    QTest::newRow("1:1 off") << false;
    QTest::newRow("1:1 on") << true;
}

void tst_FunctionVisTracing::autoFitWithoutFormulaIsTheDefaultView()
{
    QFETCH(bool, locked);
    FunctionVis fitted;
    FunctionVis reference;
    // Both views start from the same window, so they can differ only by the command used. Its 4 by
    // 5 units give 100 and 60 pixels per unit, so the equal scales checked at the end cannot be
    // left over from it.
    for (FunctionVis *view : {&fitted, &reference}) {
        ShowWindow(*view, -1, 3, 2, 7);
        view->aspectLocked = locked;
    }

    fitted.s_opt();
    reference.s_def();

    QCOMPARE(fitted.aspectLocked, locked);
    QCOMPARE(fitted.scaleX, reference.scaleX);
    QCOMPARE(fitted.scaleY, reference.scaleY);
    QCOMPARE(fitted.offsetX, reference.offsetX);
    QCOMPARE(fitted.offsetY, reference.offsetY);
    QCOMPARE(fitted.scaleY, fitted.scaleX);
}

void tst_FunctionVisTracing::autoFitTakesOnlyFinitePoints_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("right");
    QTest::newRow("square root's empty half is left out") << "y=sqrt(x)" << 0.0 << 10.0;
    // The step of 0.02 puts a sample at zero, where the logarithm is not finite. The first usable
    // sample is therefore the next one, 0.02.
    QTest::newRow("logarithm's empty half is left out") << "y=ln(x)" << 0.02 << 10.0;
    QTest::newRow("circle r of x spans its radius") << "r=3+x*0" << -3.0 << 3.0;
}

void tst_FunctionVisTracing::autoFitTakesOnlyFinitePoints()
{
    QFETCH(QString, formula);
    QFETCH(double, left);
    QFETCH(double, right);
    FunctionVis view;
    QVERIFY(AcceptFormula(view, formula));
    ShowWindow(view, -10, 10, -10, 10);
    SetRange(view, "x", -10, 10);
    view.resolution = 1000;
    TraceDrawsSomething(view);

    view.s_opt();

    // The samples lie 0.02 apart; the box ends at the outermost finite one,
    // and the window adds 5% of it on each side.
    const WorldWindow window = VisibleWorld(view);
    const double room = 0.05 * (right - left);
    // Rounding can drop the outermost sample, moving an end of the box by one step of 0.02. With
    // the 5% margin the window's edge then moves by 0.021, and the factor 1.1 leaves a little
    // slack on top.
    QVERIFY2(std::fabs(window.left - (left - room)) <= 0.021 * 1.1,
             qPrintable(QString::number(window.left)));
    QVERIFY2(std::fabs(window.right - (right + room)) <= 0.021 * 1.1,
             qPrintable(QString::number(window.right)));
}

void tst_FunctionVisTracing::autoFitKeepsTheExtentWhereTheBoxHasNone_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("letter");
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QRectF>("window"); // x from left to right, y from bottom to top
    // The view before the fit shows x from -10 to 10 and y from -7.5 to 7.5.
    // Where the box has extent the window adds 5% of it on each side.
    QTest::newRow("flat curve without 1:1 is centred at the old height")
        << "y=3+x*0"
        << "x" << -2.0 << 4.0 << false << QRectF(QPointF(-2.3, -4.5), QPointF(4.3, 10.5));
    QTest::newRow("vertical curve keeps the old width")
        << "x=2+y*0"
        << "y" << -1.0 << 3.0 << false << QRectF(QPointF(-8, -1.2), QPointF(12, 3.2));
    // About ten doubles high, fewer than the view could show across its
    // height: flat up to rounding.
    QTest::newRow("a curve a few doubles high is flat")
        << "y=1+x*0.0000000000000002"
        << "x" << -3.0 << 3.0 << false << QRectF(QPointF(-3.3, -6.5), QPointF(3.3, 8.5));
    QTest::newRow("single point is centred at the old extent")
        << "y=x"
        << "x" << 1.0 << 1.0 << false << QRectF(QPointF(-9, -6.5), QPointF(11, 8.5));
    QTest::newRow("single point with 1:1 keeps the common scale")
        << "y=x"
        << "x" << 1.0 << 1.0 << true << QRectF(QPointF(-9, -6.5), QPointF(11, 8.5));
    // The height of 4.4 decides the common scale. The width is then 4.4 * 4 / 3, of which half
    // lies on each side of x = 2.
    QTest::newRow("vertical curve with 1:1 is fitted by its height, centred on it")
        << "x=2+y*0"
        << "y" << -1.0 << 3.0 << true
        << QRectF(QPointF(2 - 4.4 * 2 / 3, -1.2), QPointF(2 + 4.4 * 2 / 3, 3.2));
}

void tst_FunctionVisTracing::autoFitKeepsTheExtentWhereTheBoxHasNone()
{
    QFETCH(QString, formula);
    QFETCH(QString, letter);
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(bool, locked);
    QFETCH(QRectF, window);
    FunctionVis view;
    QVERIFY(AcceptFormula(view, formula));
    ShowWindow(view, -10, 10, -7.5, 7.5);
    SetRange(view, letter, from, to);
    view.resolution = 10;
    view.aspectLocked = locked;
    TraceDrawsSomething(view);

    view.s_opt();

    const WorldWindow shown = VisibleWorld(view);
    QVERIFY2(Near(shown.left, window.left(), 1e-9), qPrintable(QString::number(shown.left)));
    QVERIFY2(Near(shown.right, window.right(), 1e-9), qPrintable(QString::number(shown.right)));
    QVERIFY2(Near(shown.bottom, window.top(), 1e-9), qPrintable(QString::number(shown.bottom)));
    QVERIFY2(Near(shown.top, window.bottom(), 1e-9), qPrintable(QString::number(shown.top)));
}

// Refining a break evaluates between the samples; the tables still hold
// what the last sample gave, as the formula's controls expect.
void tst_FunctionVisTracing::refinementLeavesTheLastSampleInTheTables()
{
    FunctionVis view;
    QVERIFY(AcceptFormula(view, "y=floor(x)"));
    ShowWindow(view, -10, 10, -10, 10);
    SetRange(view, "x", -2, 1.5);
    // One segment from -2 to 1.5 crosses the jumps of floor at -1, 0 and 1. Evaluations made while
    // searching for them would leave some x between the ends in the tables unless the last sample
    // is put back.
    view.resolution = 1;

    QVERIFY(TraceDrawsSomething(view));

    QCOMPARE(view.inputValues["x"], 1.5);
    QCOMPARE(view.resultValues["y"], 1.0);
}

void tst_FunctionVisTracing::fitShowsTheWholeCurveInOnePress_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("letter");
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QRectF>(
        "before"); // the view before the press: x left to right, y bottom to top
    QTest::addColumn<QRectF>("whole"); // what must be visible, with room to spare on every side
    QTest::addColumn<QSizeF>(
        "largest"); // the window may be no larger; 0 where the other axis decides
    const double turn = 2 * 3.141592653589793;
    const QRectF wide(QPointF(-10, -7.5), QPointF(10, 7.5));
    const QRectF zoomed(QPointF(-2, -1.5), QPointF(2, 1.5));
    // A fitted axis is 1.1 times the curve's extent, so 1.25 leaves slack while still refusing a
    // window that is clearly too large.
    const auto tight = [](const QRectF &box) { return box.size() * 1.25; };
    QTest::newRow("circle with 1:1 shows its top and bottom")
        << "x=3*cos(t);y=3*sin(t)"
        << "t" << 0.0 << turn << true << wide << QRectF(QPointF(-3, -3), QPointF(3, 3))
        << QSizeF(0, 7.5);
    QTest::newRow("Lissajous figure with 1:1 shows all of it")
        << "x=4*cos(3*t);y=4*sin(2*t)"
        << "t" << 0.0 << turn << true << zoomed << QRectF(QPointF(-4, -4), QPointF(4, 4))
        << QSizeF(0, 10.0);
    QTest::newRow("rose with 1:1 shows all its petals")
        << "r=3*cos(2*a)"
        << "a" << 0.0 << turn << true << wide << QRectF(QPointF(-3, -3), QPointF(3, 3))
        << QSizeF(0, 7.5);
    QTest::newRow("tall logarithm with 1:1 is not cut")
        << "y=ln(x)"
        << "x" << 0.01 << 2.0 << true << wide << QRectF(QPointF(0.01, -4.6), QPointF(2, 0.7))
        << QSizeF(0, 6.6);
    // The view before the press shows x from -2 to 2, so the paint traces a third of the range.
    // The fit has to work from the full range of -6 to 6, not from that paint's box.
    QTest::newRow("graph from a zoomed view covers its whole range")
        << "y=sin(x)"
        << "x" << -6.0 << 6.0 << false << zoomed << QRectF(QPointF(-6, -1), QPointF(6, 1))
        << tight(QRectF(QPointF(-6, -1), QPointF(6, 1)));
    QTest::newRow("oscillation near zero covers its whole range")
        << "y=sin(1/x)"
        << "x" << -6.28 << 6.28 << false << zoomed << QRectF(QPointF(-6.28, -1), QPointF(6.28, 1))
        << tight(QRectF(QPointF(-6.28, -1), QPointF(6.28, 1)));
    QTest::newRow("curve off screen is found")
        << "y=x/100+1000"
        << "x" << 1000.0 << 1010.0 << false << wide
        << QRectF(QPointF(1000, 1010), QPointF(1010, 1010.1))
        << tight(QRectF(QPointF(1000, 1010), QPointF(1010, 1010.1)));
    QTest::newRow("curve off screen is found with 1:1")
        << "y=x/100+1000"
        << "x" << 1000.0 << 1010.0 << true << wide
        << QRectF(QPointF(1000, 1010), QPointF(1010, 1010.1)) << QSizeF(12.5, 0);
    // The step is 0.012, and the sample near x = 2.004 already gives about 62. A plain box over
    // the samples would exceed the height limit of 10 and press the branches flat.
    QTest::newRow("poles do not flatten the branches")
        << "y=1/(x*x-4)"
        << "x" << -6.0 << 6.0 << false << wide << QRectF(QPointF(-6, -0.25), QPointF(6, 0.5))
        << QSizeF(15, 10);
    // The step of 0.01 puts a sample at the pole itself, up to rounding, and its neighbours near
    // 100 and -100. With 1:1 such a height would also shrink the width of the branches, hence the
    // limit of 16.
    QTest::newRow("pole with 1:1 leaves both branches wide")
        << "x=t;y=1/(t-0.21)"
        << "t" << -5.0 << 5.0 << true << wide << QRectF(QPointF(-5, -0.5), QPointF(5, 0.5))
        << QSizeF(0, 16);
    // The sum is 1 apart from rounding, so y counts as having no extent and the old height of 15
    // is kept. Fitting the rounding noise would stretch it over the whole area.
    QTest::newRow("curve flat up to rounding keeps a readable height")
        << "y=sqr(sin(x))+sqr(cos(x))"
        << "x" << -6.0 << 6.0 << false << wide << QRectF(QPointF(-6, 1), QPointF(6, 1))
        << QSizeF(15, 15.01);
}

// One press shows the whole curve over its range with room around it,
// tightly in at least one axis, whatever was shown before and whatever the
// last paint traced; a second press changes nothing.
void tst_FunctionVisTracing::fitShowsTheWholeCurveInOnePress()
{
    QFETCH(QString, formula);
    QFETCH(QString, letter);
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(bool, locked);
    QFETCH(QRectF, before);
    QFETCH(QRectF, whole);
    QFETCH(QSizeF, largest);
    FunctionVis view;
    QVERIFY(AcceptFormula(view, formula));
    ShowWindow(view, before.left(), before.right(), before.top(), before.bottom());
    SetRange(view, letter, from, to);
    view.resolution = 1000;
    view.aspectLocked = locked;
    TraceDrawsSomething(view);

    view.s_opt();

    const WorldWindow shown = VisibleWorld(view);
    const QString window = QStringLiteral("x %1 .. %2, y %3 .. %4")
                               .arg(shown.left)
                               .arg(shown.right)
                               .arg(shown.bottom)
                               .arg(shown.top);
    const double width = shown.right - shown.left;
    const double height = shown.top - shown.bottom;
    // Room on every side: at least 1% of the window's extent.
    QVERIFY2(shown.left <= whole.left() - 0.01 * width, qPrintable(window));
    QVERIFY2(shown.right >= whole.right() + 0.01 * width, qPrintable(window));
    QVERIFY2(shown.bottom <= whole.top() - 0.01 * height, qPrintable(window));
    QVERIFY2(shown.top >= whole.bottom() + 0.01 * height, qPrintable(window));
    // Never zoomed into rounding: an extent far above its values' last digits.
    const double magnitude = std::max({1.0, std::fabs(shown.left), std::fabs(shown.right),
                                       std::fabs(shown.top), std::fabs(shown.bottom)});
    // The off-screen row shows what this allows: near 1010 the smallest accepted extent is about
    // 0.001, and its fitted height is about 0.11.
    QVERIFY2(width > 1e-6 * magnitude && height > 1e-6 * magnitude, qPrintable(window));
    if (largest.width() > 0) {
        QVERIFY2(width <= largest.width(), qPrintable(window));
    }
    if (largest.height() > 0) {
        QVERIFY2(height <= largest.height(), qPrintable(window));
    }
    if (locked) {
        QCOMPARE(view.scaleY, view.scaleX);
    }
    // The press traced the whole range once, within one trace's budget.
    const CurveTrace &fitted = view.FitTrace();
    QCOMPARE(fitted.start, from);
    QCOMPARE(fitted.end, to);
    // 1000 segments have 1001 samples; the budget is what refining between them may add. A fit
    // that traced the range twice would need at least 2002 evaluations.
    QVERIFY(fitted.evaluations <= 1000 + 1 + CurveTracer::RefinementBudget(1000));

    const double scaleX = view.scaleX, scaleY = view.scaleY;
    const double offsetX = view.offsetX, offsetY = view.offsetY;
    // Painting in between traces the newly fitted window, so the second press starts from a
    // different view and a different last paint than the first, and must still arrive at the same
    // scales and offsets.
    TraceDrawsSomething(view);
    view.s_opt();
    QVERIFY(Near(view.scaleX, scaleX));
    QVERIFY(Near(view.scaleY, scaleY));
    QVERIFY(Near(view.offsetX, offsetX, 1e-6));
    QVERIFY(Near(view.offsetY, offsetY, 1e-6));
}

void tst_FunctionVisTracing::fitShowsTallCurves_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<double>("lowest");
    QTest::addColumn<double>("highest");
    // The values span from minus to plus this number, a distance that a double cannot hold. Sums,
    // differences and margins have to be formed without passing through that distance.
    const double largest = std::numeric_limits<double>::max();
    QTest::newRow("sine of 1e308") << "y=1e308*sin(x)" << false << -1e308 << 1e308;
    QTest::newRow("sine of 1e308 with 1:1") << "y=1e308*sin(x)" << true << -1e308 << 1e308;
    // At the ends of the range floor gives -10 and 10, so the steps reach exactly -1e308 and
    // 1e308.
    QTest::newRow("steps of 1e307") << "y=floor(x)*1e307" << false << -1e308 << 1e308;
    QTest::newRow("up to the largest double")
        << "y=1.7976931348623157e308*sin(x)" << false << -largest << largest;
    QTest::newRow("one side tall") << "y=1e306*x*x" << false << 0.0 << 1e308;
}

// Any finite curve fits: the window holds every value, with its edges
// finite, however close the values come to the largest double.
void tst_FunctionVisTracing::fitShowsTallCurves()
{
    QFETCH(QString, formula);
    QFETCH(bool, locked);
    QFETCH(double, lowest);
    QFETCH(double, highest);
    FunctionVis view;
    QVERIFY(AcceptFormula(view, formula));
    ShowWindow(view, -10, 10, -7.5, 7.5);
    SetRange(view, "x", -10, 10);
    view.resolution = 1000;
    view.aspectLocked = locked;
    TraceDrawsSomething(view);

    view.s_opt();

    const WorldWindow shown = VisibleWorld(view);
    const QString window = QStringLiteral("x %1 .. %2, y %3 .. %4")
                               .arg(shown.left)
                               .arg(shown.right)
                               .arg(shown.bottom)
                               .arg(shown.top);
    QVERIFY2(std::isfinite(shown.bottom) && std::isfinite(shown.top), qPrintable(window));
    // Within a pixel of the values' reach, even where a margin cannot fit.
    const double pixel = (shown.top / 2 - shown.bottom / 2) / 150;
    QVERIFY2(shown.bottom <= lowest + pixel, qPrintable(window));
    QVERIFY2(shown.top >= highest - pixel, qPrintable(window));
    // Fitted, not left at some other height: the values fill most of it.
    QVERIFY2(highest / 2 - lowest / 2 >= 0.8 * (shown.top / 2 - shown.bottom / 2),
             qPrintable(window));
    if (locked) {
        QCOMPARE(view.scaleY, view.scaleX);
    } else {
        // The x range of 20 gains 1 on each side. With 1:1 the huge height sets the scale for x as
        // well, so this is checked for separate scales alone.
        QVERIFY2(Near(shown.left, -11, 1e-6) && Near(shown.right, 11, 1e-6), qPrintable(window));
    }
}

// Supplies main with an application object and runs the slots. The moc output is included below it
// because the class is declared in this source file, and that generated code needs to see the
// declaration.
QTEST_MAIN(tst_FunctionVisTracing)
#include "tst_functionvis_tracing.moc"
