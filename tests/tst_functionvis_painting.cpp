/*
 * Renders a plot widget into off-screen images and checks the pixels of its background, grid,
 * axes, labels and curves. A test builds a view with a hand-set plot area and scales, changes the
 * view's members directly and renders it. It then probes known pixels or compares the picture with
 * a reference, drawn by a plain painter or by the view through another path. For a reference the
 * layer under test is switched off first, so the hand-drawn lines land on the same base picture.
 * In the curve tests the formula is accepted first, then the range and the number of segments are
 * set, then the view is rendered.
 */
#include "plot/functionvis.h"
#include "tests/plotsupport.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Opaque values, because QImage::pixel returns full alpha for an RGB32 image and the tests compare
// whole values for equality. The two grays are taken from Qt's own colours, so they equal what a
// pen of that colour leaves on a fully covered pixel.
const QRgb white = qRgb(255, 255, 255);
const QRgb gray = QColor(Qt::gray).rgb();
const QRgb lightGray = QColor(Qt::lightGray).rgb();
const QRgb black = qRgb(0, 0, 0);

// Both edges of the region count: a QRect built from the points (210, 148) and (210, 152) holds
// five pixels, so a result of 5 means the whole strip is dark. The region has to lie inside the
// image.
int DarkPixels(const QImage &image, const QRect &region)
{
    int count = 0;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            count += IsDark(image.pixel(x, y)) ? 1 : 0;
        }
    }
    return count;
}

// Scans from the right and stops at the first column holding a dark pixel. The result for a region
// without ink is -1, which compares as further left than every real column.
int RightmostDarkColumn(const QImage &image, const QRect &region)
{
    for (int x = region.right(); x >= region.left(); --x) {
        if (DarkPixels(image, QRect(QPoint(x, region.top()), QPoint(x, region.bottom()))) > 0) {
            return x;
        }
    }
    return -1;
}

// A plot view with its plot area and scales set by hand. World lines at
// whole multiples of the grid step fall on pixel centres, so each covers
// exactly one column or row. The view is shown first: rendering a hidden
// widget would lay it out again and take the plot area from the panel.
struct PaintedView
{
    FunctionVis view;

    PaintedView(const QSize &size, const QRectF &area, double scaleX, double scaleY,
                const QPointF &origin)
    {
        // The plot area is written after the window is exposed, because the layout done on showing
        // would overwrite it. The scales come last. qFatal ends the program here, since a QVERIFY
        // inside a constructor would leave just the constructor and let the test go on.
        view.resize(size);
        view.show();
        if (!QTest::qWaitForWindowExposed(&view)) {
            qFatal("the plot view was never exposed");
        }
        view.plotLeft = area.left();
        view.plotRight = area.right();
        view.plotTop = area.top();
        view.plotBottom = area.bottom();
        // The second argument is the pixel at which world zero lies. With scale 10 and origin
        // 200.5, x = 10 falls at 300.5, the centre of column 300.
        view.ChangeH(scaleX, origin.x());
        view.ChangeV(scaleY, origin.y());
    }

    // 400 x 300 area, 10 pixels per unit, origin at the pixel (200, 150).
    PaintedView()
        : PaintedView(QSize(440, 340), QRectF(QPointF(0, 0), QPointF(400, 300)), 10, 10,
                      QPointF(200.5, 150.5))
    {}

    QImage Render(qreal ratio = 1)
    {
        // The image has device pixels while the view paints in logical ones, so the ratio must be
        // set before rendering. The red fill makes a spot that nobody painted differ from the
        // white plot area. Passing DrawWindowBackground alone leaves child widgets out of the
        // picture.
        QImage image(view.size() * ratio, QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::red);
        view.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        return image;
    }

    // Rounds down to the pixel that contains the point: in the default view x = 1 lies at 210.5,
    // so column 210. Rows grow downward, hence the minus in PixelRow: y = 10 lies at 50.5, so row
    // 50.
    int PixelColumn(double x) const { return int(std::floor(view.HorizontalMapping().toPixel(x))); }
    int PixelRow(double y) const { return int(std::floor(view.VerticalMapping().toPixel(-y))); }
};

// The largest difference of one colour channel between two images.
int LargestDifference(const QImage &a, const QImage &b)
{
    // Walks over the size of the first image, so the second must be at least as large. Alpha is
    // not compared. The result is the worst single channel, so one wrong pixel is not averaged
    // away.
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)),
                                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

// The grid of a view drawn line by line with the painter's antialiased
// one-pixel pen over the view's picture without a grid: lines at every
// multiple of the step inside the plot area, every tenth gray.
void DrawGridWithPainter(QImage &image, const FunctionVis &view, double stepX, double stepY)
{
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The remainder of a negative index is zero at multiples of ten too, so -20 is gray just like
    // 20 and 0.
    const auto pen = [&](long long index) {
        const QColor colour = index % 10 == 0 ? QColor(Qt::gray) : QColor(Qt::lightGray);
        // At ratio 2 a line is one device pixel wide, as a cosmetic pen draws it.
        return image.devicePixelRatio() == 1 ? QPen(colour) : QPen(colour, 0);
    };
    // A line stands at each decimal i * step whose pixel lies in the area,
    // placed as the grid places it; one index to spare on both sides.
    const auto first = [](double low, double high, double step) {
        // Taking the smaller bound first allows for a window whose sides are swapped. For a low
        // bound of -2.03 and step 0.1 the quotient is about -20.3, which rounds up to -20, and the
        // spare index makes it -21.
        return static_cast<long long>(std::ceil(std::min(low, high) / step)) - 1;
    };
    const auto last = [](double low, double high, double step) {
        return static_cast<long long>(std::floor(std::max(low, high) / step)) + 1;
    };
    const auto pixel = [](const AxisMapping &mapping, long long i, double step) {
        // The step must be a power of ten: its logarithm is the exponent given to DecimalValue, -1
        // for 0.1 and 0 for 1. Rounding removes the small error log10 may leave.
        return MarkPixel(mapping, DecimalValue(i, int(std::lround(std::log10(step)))));
    };
    // Inverts pixel = offset + world * scale. In the default view the left edge gives (0 - 200.5)
    // / 10 = -20.05, so the loop starts at -21. That line would lie at pixel -9.5 and is dropped
    // by the test inside the loop, which makes the spare indices harmless.
    const double left = (view.plotLeft - view.offsetX) / view.scaleX;
    const double right = (view.plotRight - view.offsetX) / view.scaleX;
    for (long long i = first(left, right, stepX); i <= last(left, right, stepX); ++i) {
        const double px = pixel(view.HorizontalMapping(), i, stepX);
        if (view.plotLeft <= px && px <= view.plotRight) {
            painter.setPen(pen(i));
            painter.drawLine(QPointF(px, view.plotTop), QPointF(px, view.plotBottom));
        }
    }
    // The vertical mapping takes the negated y, so j counts downward and line j stands at y = -j.
    // The sign does not affect which lines are gray. Horizontal lines are drawn after the vertical
    // ones and so lie on top where they cross, which matters because the comparison includes the
    // crossings.
    const double top = (view.plotTop - view.offsetY) / view.scaleY;
    const double bottom = (view.plotBottom - view.offsetY) / view.scaleY;
    for (long long j = first(top, bottom, stepY); j <= last(top, bottom, stepY); ++j) {
        const double py = pixel(view.VerticalMapping(), j, stepY);
        if (view.plotTop <= py && py <= view.plotBottom) {
            painter.setPen(pen(j));
            painter.drawLine(QPointF(view.plotLeft, py), QPointF(view.plotRight, py));
        }
    }
}

// The view's grid and axes drawn by its own code, over its picture without
// them, through a painter clipped to the whole image: such a painter draws
// every line itself, as on a device whose pixels cannot be written.
QImage GridAndAxesThroughThePainter(PaintedView &painted, qreal ratio)
{
    FunctionVis &view = painted.view;
    // Both flags are saved and put back before DrawGridAndAxes runs. The caller can therefore
    // render the view normally afterwards and get the same layers.
    const bool grid = view.showGrid;
    const bool axes = view.showAxes;
    view.showGrid = false;
    view.showAxes = false;
    QImage image = painted.Render(ratio);
    view.showGrid = grid;
    view.showAxes = axes;
    QPainter painter(&image);
    // The clip is given in logical coordinates, hence the division: an 880 x 680 image at ratio 2
    // is clipped to 440 x 340.
    painter.setClipRect(QRectF(QPointF(0, 0), QSizeF(image.size()) / ratio));
    // A painter on an image starts with the application's font, not the widget's, so without this
    // the labels could differ from those of a normal paint.
    painter.setFont(view.font());
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The view borrows a pointer to a local painter. It has to be cleared before this function
    // returns, or the view would keep pointing at a destroyed object.
    view.activePainter = &painter;
    view.DrawGridAndAxes();
    view.activePainter = nullptr;
    return image;
}

// Shows the world window x from left to right, y from bottom to top on the
// 400 x 300 area of a default PaintedView.
void ShowWorld(PaintedView &painted, const QRectF &world)
{
    // For x from -5 to 5 and y from -3.75 to 3.75 both scales are 40 and the offsets are 200 and
    // 150. QRectF calls the larger y bottom, so world.bottom() is the upper end of the window: y =
    // 3.75 maps to 150 - 150 = 0, the top row.
    const double scaleX = 400 / world.width();
    const double scaleY = 300 / world.height();
    painted.view.ChangeH(scaleX, -world.left() * scaleX);
    painted.view.ChangeV(scaleY, world.bottom() * scaleY);
}

// Keeps the fraction of the pixel position, for callers that draw with it or need to round in
// their own way.
QPointF PixelOf(const FunctionVis &view, const QPointF &world)
{
    return {view.HorizontalMapping().toPixel(world.x()),
            view.VerticalMapping().toPixel(-world.y())};
}

// Looks at a square of 2 * reach + 1 pixels a side around the pixel holding the point, so a reach
// of 2 checks 25 pixels. The whole square must lie inside the image.
bool DarkNear(const QImage &image, const QPointF &pixel, int reach)
{
    const QPoint centre(int(std::floor(pixel.x())), int(std::floor(pixel.y())));
    return DarkPixels(image, QRect(centre - QPoint(reach, reach), centre + QPoint(reach, reach))) >
           0;
}

// A curve of each plot mode with its true points, all inside the view of
// x from -5 to 5 and y from -3.75 to 3.75.
struct ModeCase
{
    const char *name;
    const char *formula;
    // The key under which the range is stored in the view's rangeMin and rangeMax, with from and
    // to as its two ends.
    const char *letter;
    double from;
    double to;
    // Computes the world point for a parameter value independently of the view's parser. A plain
    // function pointer is enough because the lambdas in the table capture nothing.
    QPointF (*point)(double s);
};

// Terms such as x*0 bring the letter into a formula whose value is constant. Where the formula
// fixes a radius, the expected point takes the positive root: x = r/2 at distance r gives y = r *
// sqrt(1 - 1/4), hence sqrt(0.75). Where it fixes an angle, negative values continue the line
// through the origin, so x = -4 at angle 0.5 gives y = -4 * tan(0.5).
const ModeCase modeCases[] = {
    {"y of x", "y=x*x/4-2", "x", -3, 3, [](double s) { return QPointF(s, s * s / 4 - 2); }},
    {"circle r of x", "r=3+x*0", "x", -3, 3,
     [](double s) { return QPointF(s, std::sqrt(9 - s * s)); }},
    {"ray a of x", "a=0.5+x*0", "x", -4, 4, [](double s) { return QPointF(s, s * std::tan(0.5)); }},
    {"x of y", "x=y*y/4-2", "y", -3, 3, [](double s) { return QPointF(s * s / 4 - 2, s); }},
    {"circle r of y", "r=3+y*0", "y", -3, 3,
     [](double s) { return QPointF(std::sqrt(9 - s * s), s); }},
    {"ray a of y", "a=1+y*0", "y", -3, 3, [](double s) { return QPointF(s / std::tan(1.0), s); }},
    {"circle x of r", "x=r/2", "r", 0.5, 4,
     [](double s) { return QPointF(s / 2, s * std::sqrt(0.75)); }},
    {"circle y of r", "y=r/2", "r", 0.5, 4,
     [](double s) { return QPointF(s * std::sqrt(0.75), s / 2); }},
    {"polar a of r", "a=r", "r", 0, 3.5,
     [](double s) { return QPointF(s * std::cos(s), s * std::sin(s)); }},
    {"ray x of a", "x=2+a*0", "a", -0.9, 0.9, [](double s) { return QPointF(2, 2 * std::tan(s)); }},
    {"ray y of a", "y=2+a*0", "a", 0.5, 2.6, [](double s) { return QPointF(2 / std::tan(s), 2); }},
    {"polar r of a", "r=2+cos(a)", "a", 0, 6.283185307179586,
     [](double s) {
         const double r = 2 + std::cos(s);
         return QPointF(r * std::cos(s), r * std::sin(s));
     }},
    {"parametric x and y", "x=3*cos(t);y=2*sin(t)", "t", 0, 6.283185307179586,
     [](double s) { return QPointF(3 * std::cos(s), 2 * std::sin(s)); }},
    {"parametric x and r", "x=t;r=3", "t", -3, 3,
     [](double s) { return QPointF(s, std::sqrt(9 - s * s)); }},
    {"parametric y and r", "y=t;r=3", "t", -3, 3,
     [](double s) { return QPointF(std::sqrt(9 - s * s), s); }},
    {"parametric x and a", "x=t;a=0.5", "t", -4, 4,
     [](double s) { return QPointF(s, s * std::tan(0.5)); }},
    {"parametric y and a", "y=t;a=1", "t", -3, 3,
     [](double s) { return QPointF(s / std::tan(1.0), s); }},
    {"parametric polar r and a", "r=t;a=t", "t", 0, 3.5,
     [](double s) { return QPointF(s * std::cos(s), s * std::sin(s)); }},
};

} // namespace

// Qt Test runs each slot without the _data suffix as a test, once for each row added by the _data
// slot of the same name, or once if there is none. Every test body builds its own view, so no row
// depends on an earlier one.
class tst_FunctionVisPainting : public QObject
{
    Q_OBJECT

private slots:
    void plotAreaIsWhite();
    void gridColours_data();
    void gridColours();
    void gridStepFollowsTheScale_data();
    void gridStepFollowsTheScale();
    void gridCoversOnlyThePlotArea();
    void gridLooksAsThePaintersLines_data();
    void gridLooksAsThePaintersLines();
    void backdropLooksAsThroughThePainter_data();
    void backdropLooksAsThroughThePainter();
    void axisLinesLookAsThePaintersLines_data();
    void axisLinesLookAsThePaintersLines();
    void axesAndTicks();
    void labelsLeaveTheOriginOut();
    void axesFollowTheOriginOutsideTheArea();
    void viewChangesReachTheNextPaint_data();
    void viewChangesReachTheNextPaint();
    void unusableScalesDrawNoGrid_data();
    void unusableScalesDrawNoGrid();
    void curveRunsThroughItsPoints();
    void batchedCurveEqualsSegmentBySegment();
    void zeroSegmentsDrawNoCurve();
    void poles_data();
    void poles();
    void segmentClipping_data();
    void segmentClipping();
    void farSegmentEndKeepsItsDirection_data();
    void farSegmentEndKeepsItsDirection();
    void fillCoversTheLastColumnAndRow();
    void linesAreOneDevicePixelWide_data();
    void linesAreOneDevicePixelWide();
    void curveEndsStayInFloatingPoint();
    void everyModeIsDrawnOnItsCurve_data();
    void everyModeIsDrawnOnItsCurve();
    void breaksAndEdges_data();
    void breaksAndEdges();
    void continuousCurveKeepsItsSamples_data();
    void continuousCurveKeepsItsSamples();
};

void tst_FunctionVisPainting::plotAreaIsWhite()
{
    // No layer is switched on here. The last of the three white pixels is the one where the axes
    // would cross, so it also shows that grid and axes are off in a new view.
    PaintedView painted;
    const QImage image = painted.Render();
    QCOMPARE(image.pixel(0, 0), white);
    QCOMPARE(image.pixel(399, 299), white);
    QCOMPARE(image.pixel(200, 150), white);
    // Outside the area the widget keeps its own background.
    QVERIFY(image.pixel(420, 150) != white);
    QVERIFY(image.pixel(200, 320) != white);
}

void tst_FunctionVisPainting::gridColours_data()
{
    // Columns follow from 200.5 + 10 * x: line -15 lies at 50.5, in column 50. The other
    // coordinate of each probe is row 155 or column 205, halfway between two lines, so a crossing
    // line cannot supply the colour.
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QRgb>("colour");
    QTest::newRow("vertical line -20 is major") << QPoint(0, 155) << gray;
    QTest::newRow("vertical line -15 is minor") << QPoint(50, 155) << lightGray;
    QTest::newRow("vertical line 0 is major") << QPoint(200, 155) << gray;
    QTest::newRow("vertical line 5 is minor") << QPoint(250, 155) << lightGray;
    QTest::newRow("vertical line 10 is major") << QPoint(300, 155) << gray;
    QTest::newRow("horizontal line y 10 is major") << QPoint(205, 50) << gray;
    QTest::newRow("horizontal line y -5 is minor") << QPoint(205, 200) << lightGray;
    QTest::newRow("horizontal line y 0 is major") << QPoint(205, 150) << gray;
    QTest::newRow("between lines stays white") << QPoint(205, 155) << white;
}

void tst_FunctionVisPainting::gridColours()
{
    QFETCH(QPoint, pixel);
    QFETCH(QRgb, colour);
    PaintedView painted;
    painted.view.showGrid = true;
    const QImage image = painted.Render();
    // Wrapped in QColor so that a failure is reported as a colour and not as a bare integer.
    QCOMPARE(QColor(image.pixel(pixel)), QColor(colour));
}

void tst_FunctionVisPainting::gridStepFollowsTheScale_data()
{
    // The step is ten to the rounded value of log10(10 / scale). At 3.2 the logarithm is 0.495,
    // which rounds to 0 and gives step 1, so lines are 3.2 pixels apart. At 3.1 it is 0.509, which
    // rounds to 1 and gives step 10, so they are 31 pixels apart.
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("spacing");
    QTest::newRow("17.55 pixels per unit: lines a unit apart") << 17.55 << 17.55;
    QTest::newRow("one pixel per unit: lines ten units apart") << 1.0 << 10.0;
    QTest::newRow("100 pixels per unit: lines a tenth apart") << 100.0 << 10.0;
    QTest::newRow("3.2 keeps the unit step") << 3.2 << 3.2;
    QTest::newRow("3.1 takes the next power of ten") << 3.1 << 31.0;
    // ln(10 / scale) / ln 10 is exactly -0.5 here: halves go upward, to 0.
    QTest::newRow("an exact half rounds upward to the unit step")
        << 31.622776601683796 << 31.622776601683796;
}

void tst_FunctionVisPainting::gridStepFollowsTheScale()
{
    QFETCH(double, scale);
    QFETCH(double, spacing);
    // World zero sits at pixel 0.5, so the first line fills column 0 and the measurement starts
    // from a known place.
    PaintedView painted(QSize(440, 340), QRectF(QPointF(0, 0), QPointF(400, 300)), scale, 10,
                        QPointF(0.5, 150.5));
    painted.view.showGrid = true;
    const QImage image = painted.Render();
    // Pixels of the first row that carry some vertical line; row 155 is
    // between horizontal lines.
    std::vector<int> columns;
    for (int x = 0; x < 400; ++x) {
        if (image.pixel(x, 155) != white) {
            columns.push_back(x);
        }
    }
    // Checked before the vector is indexed, and so that the average below has more than one gap to
    // work with.
    QVERIFY(columns.size() >= 3);
    QCOMPARE(columns[0], 0);
    // Sub-pixel spacings smear a line over two columns: take line starts.
    std::vector<int> starts{columns[0]};
    for (std::size_t i = 1; i < columns.size(); ++i) {
        if (columns[i] != columns[i - 1] + 1) {
            starts.push_back(columns[i]);
        }
    }
    // Averaging over the whole row evens out the rounding to columns. At 17.55 the last line
    // starts near column 386 after 22 gaps, which gives about 17.5. A step chosen one power of ten
    // off would miss by far more than a pixel.
    const double measured = double(starts.back() - starts.front()) / double(starts.size() - 1);
    QVERIFY2(std::fabs(measured - spacing) < 1, qPrintable(QString::number(measured)));
}

void tst_FunctionVisPainting::gridCoversOnlyThePlotArea()
{
    PaintedView painted;
    painted.view.showGrid = true;
    const QImage image = painted.Render();
    // Sampled where neither grid nor plot area reaches, as the colour the widget leaves outside.
    // The two background probes lie on the continuation of gray lines, column 300 below the area
    // and row 250 to its right, where an overlong line would show.
    const QRgb background = image.pixel(420, 320);
    QCOMPARE(image.pixel(300, 299), gray);
    QCOMPARE(image.pixel(300, 305), background);
    QCOMPARE(image.pixel(405, 250), background);
}

void tst_FunctionVisPainting::gridLooksAsThePaintersLines_data()
{
    // The step columns state what the view must choose by itself. The first window spreads 20.2
    // units over 400 pixels, about 19.8 pixels each, so the step is 1. The reversed one has 8
    // units over the same width, 50 pixels each, and log10(10 / 50) = -0.7 rounds to -1, a step of
    // 0.1.
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRectF>("area");
    QTest::addColumn<QLineF>("window");
    QTest::addColumn<double>("stepX");
    QTest::addColumn<double>("stepY");
    QTest::addColumn<qreal>("ratio");

    const QSize size(440, 340);
    const QRectF area(QPointF(0, 0), QPointF(400, 300));
    const QLineF units(-10.3, -7.7, 9.9, 8.1);
    const QLineF tenths(-2.03, -1.51, 1.97, 1.49);
    QTest::newRow("unit lines at fractional pixels") << size << area << units << 1.0 << 1.0 << 1.0;
    QTest::newRow("tenths on whole and half pixels") << size << area << tenths << 0.1 << 0.1 << 1.0;
    QTest::newRow("a window given in reverse")
        << size << area << QLineF(3.3, 2.1, -4.7, -1.9) << 0.1 << 0.1 << 1.0;
    QTest::newRow("an area away from the corner, far from the origin")
        << QSize(640, 420) << QRectF(QPointF(30, 12), QPointF(611, 395))
        << QLineF(100.37, -55.2, 131.1, -35.0) << 1.0 << 1.0 << 1.0;
    QTest::newRow("unit lines at ratio 2") << size << area << units << 1.0 << 1.0 << 2.0;
    QTest::newRow("tenths at ratio 2") << size << area << tenths << 0.1 << 0.1 << 2.0;
}

void tst_FunctionVisPainting::gridLooksAsThePaintersLines()
{
    QFETCH(QSize, size);
    QFETCH(QRectF, area);
    QFETCH(QLineF, window);
    QFETCH(double, stepX);
    QFETCH(double, stepY);
    QFETCH(qreal, ratio);

    // The scales and origin given here are placeholders that SetViewRange replaces.
    PaintedView painted(size, area, 1, 1, QPointF(0, 0));
    painted.view.SetViewRange(window.x1(), window.y1(), window.x2(), window.y2());
    // Rendered while the grid is still off, so the painter's lines go onto an empty plot.
    // Switching the grid on earlier would draw the lines twice and the comparison would prove
    // nothing.
    QImage expected = painted.Render(ratio);
    DrawGridWithPainter(expected, painted.view, stepX, stepY);
    painted.view.showGrid = true;
    const QImage drawn = painted.Render(ratio);
    // One level of difference per channel is allowed for rounding when partly covered pixels are
    // blended.
    QVERIFY(LargestDifference(drawn, expected) <= 1);
}

void tst_FunctionVisPainting::backdropLooksAsThroughThePainter_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRectF>("area");
    QTest::addColumn<QLineF>("window");
    QTest::addColumn<qreal>("ratio");

    const QSize size(440, 340);
    const QRectF area(QPointF(0, 0), QPointF(400, 300));
    const QLineF units(-10.3, -7.7, 9.9, 8.1);
    QTest::newRow("units at fractional pixels") << size << area << units << 1.0;
    QTest::newRow("tenths") << size << area << QLineF(-2.03, -1.51, 1.97, 1.49) << 1.0;
    QTest::newRow("a window given in reverse")
        << size << area << QLineF(3.3, 2.1, -4.7, -1.9) << 1.0;
    QTest::newRow("the origin left of and below the area")
        << QSize(640, 420) << QRectF(QPointF(30, 12), QPointF(611, 395))
        << QLineF(0.37, -22.2, 31.1, -1.0) << 1.0;
    QTest::newRow("units at ratio 2") << size << area << units << 2.0;
}

void tst_FunctionVisPainting::backdropLooksAsThroughThePainter()
{
    QFETCH(QSize, size);
    QFETCH(QRectF, area);
    QFETCH(QLineF, window);
    QFETCH(qreal, ratio);

    PaintedView painted(size, area, 1, 1, QPointF(0, 0));
    painted.view.SetViewRange(window.x1(), window.y1(), window.x2(), window.y2());
    // Both flags are set before the reference is made, because the helper draws with the flags it
    // finds and leaves them that way for the normal rendering that follows.
    painted.view.showGrid = true;
    painted.view.showAxes = true;
    const QImage expected = GridAndAxesThroughThePainter(painted, ratio);
    const QImage drawn = painted.Render(ratio);
    QVERIFY(LargestDifference(drawn, expected) <= 1);
}

void tst_FunctionVisPainting::axisLinesLookAsThePaintersLines_data()
{
    // The fraction of the origin decides how a one-pixel line is shared between neighbours. At
    // 200.5 it fills column 200, at 200 it covers columns 199 and 200 by half each, and at 200.25
    // it covers them by about a quarter and three quarters.
    QTest::addColumn<QPointF>("origin");
    QTest::newRow("on pixel centres") << QPointF(200.5, 150.5);
    QTest::newRow("on pixel edges") << QPointF(200, 150);
    QTest::newRow("at quarter pixels") << QPointF(200.25, 150.75);
    QTest::newRow("at odd fractions, near a corner") << QPointF(37.62, 18.31);
}

void tst_FunctionVisPainting::axisLinesLookAsThePaintersLines()
{
    QFETCH(QPointF, origin);
    PaintedView painted(QSize(440, 340), QRectF(QPointF(0, 0), QPointF(400, 300)), 10, 10, origin);
    QImage expected = painted.Render();
    {
        // The block ends the painter before the image is read. The base picture was rendered with
        // the axes off, so these two lines are the only ones on it.
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(Qt::black, 0));
        painter.drawLine(QPointF(400, origin.y()), QPointF(0, origin.y()));
        painter.drawLine(QPointF(origin.x(), 0), QPointF(origin.x(), 300));
    }
    painted.view.showAxes = true;
    const QImage drawn = painted.Render();
    // Along each axis, away from its ticks (every 10 pixels from the origin)
    // and from the other axis with its ticks at the origin.
    const auto awayFromTicks = [](double centre, double originAlong) {
        // The remainder is the signed distance to the nearest tick: a centre 8 pixels from the
        // origin gives -2 and is skipped as too close to the tick at 10. The second condition
        // keeps clear of the other axis, whose ticks at the origin reach 4.5 pixels.
        const double fromTick = std::fabs(std::remainder(centre - originAlong, 10.0));
        return fromTick > 2.5 && std::fabs(centre - originAlong) > 5.5;
    };
    int compared = 0;
    for (int x = 0; x < 400; ++x) {
        // The tick test does not depend on y, so a column near a tick ends the loop at once and
        // adds nothing to the count.
        for (int y = int(origin.y()) - 2;
             y <= int(origin.y()) + 2 && awayFromTicks(x + 0.5, origin.x()); ++y) {
            QVERIFY2(LargestDifference(drawn.copy(x, y, 1, 1), expected.copy(x, y, 1, 1)) <= 1,
                     qPrintable(QStringLiteral("x axis at (%1, %2)").arg(x).arg(y)));
            ++compared;
        }
    }
    for (int y = 0; y < 300; ++y) {
        for (int x = int(origin.x()) - 2;
             x <= int(origin.x()) + 2 && awayFromTicks(y + 0.5, origin.y()); ++x) {
            QVERIFY2(LargestDifference(drawn.copy(x, y, 1, 1), expected.copy(x, y, 1, 1)) <= 1,
                     qPrintable(QStringLiteral("y axis at (%1, %2)").arg(x).arg(y)));
            ++compared;
        }
    }
    // Guards against a filter that rejects everything, which would pass without comparing a pixel.
    // With the origin at (200.5, 150.5), 194 columns and 144 rows remain, five pixels each, 1690
    // in all.
    QVERIFY(compared > 1000);
}

void tst_FunctionVisPainting::axesAndTicks()
{
    PaintedView painted;
    painted.view.showAxes = true;
    const QImage image = painted.Render();
    // Expected counts follow from the axis centre at 150.5. A major tick covers 146 to 155,
    // exactly rows 146 to 154, nine pixels. A minor one covers 147.2 to 153.8, so rows 148 to 152
    // are full and the rows on either side are covered by 0.8.
    QCOMPARE(image.pixel(120, 150), black);
    QCOMPARE(image.pixel(200, 40), black);
    // A minor tick at x = 1 reaches 3.3 pixels to each side of the axis,
    // a major tick at x = 10 reaches 4.5.
    QCOMPARE(DarkPixels(image, QRect(QPoint(210, 148), QPoint(210, 152))), 5);
    QVERIFY(!IsDark(image.pixel(210, 146)));
    QVERIFY(!IsDark(image.pixel(210, 155)));
    QCOMPARE(DarkPixels(image, QRect(QPoint(300, 146), QPoint(300, 154))), 9);
    QCOMPARE(DarkPixels(image, QRect(QPoint(196, 50), QPoint(204, 50))), 9);
    // Here the partly covered ends are counted as well: at y = 5 the tick spans columns 197 to
    // 203, and the outer two, covered by 0.8, are still dark. That makes seven of the nine columns
    // probed.
    QCOMPARE(DarkPixels(image, QRect(QPoint(196, 100), QPoint(204, 100))), 7);
    // No grid: between the ticks the area stays white.
    QCOMPARE(image.pixel(205, 155), white);
}

void tst_FunctionVisPainting::labelsLeaveTheOriginOut()
{
    // 31 and 20 pixels per unit keep the ticks next to the origin away from
    // where its labels would be.
    PaintedView painted(QSize(820, 620), QRectF(QPointF(0, 0), QPointF(801, 601)), 31, 20,
                        QPointF(400.5, 300.5));
    painted.view.showAxes = true;
    const QImage image = painted.Render();
    // x labels stand 4.5 to 20 pixels below the axis, y labels right of it.
    const QRect xLabelOfTen(QPoint(700, 306), QPoint(721, 318));
    // The rectangles follow from the scales: x = -10 lies at 400.5 - 310 = 90.5 and y = 10 at
    // 300.5 - 200 = 100.5. They start at row 306 and column 408, beyond the major ticks that end
    // at 305 and 405, so the ink found in them belongs to a label.
    const QRect xLabelOfMinusTen(QPoint(80, 306), QPoint(101, 318));
    const QRect yLabelOfTen(QPoint(408, 92), QPoint(430, 108));
    const QRect yLabelOfMinusTen(QPoint(408, 492), QPoint(430, 508));
    QVERIFY(DarkPixels(image, xLabelOfTen) > 5);
    QVERIFY(DarkPixels(image, xLabelOfMinusTen) > 5);
    QVERIFY(DarkPixels(image, yLabelOfTen) > 5);
    // Below the origin the labels carry the minus sign, so they reach further.
    QVERIFY(RightmostDarkColumn(image, yLabelOfMinusTen) > RightmostDarkColumn(image, yLabelOfTen));
    // Where the origin's labels would be there is nothing but the axes.
    QCOMPARE(DarkPixels(image, QRect(QPoint(394, 306), QPoint(399, 318))), 0);
    // The pairs of rectangles leave out column 400 and row 300, where the axes themselves are
    // dark.
    QCOMPARE(DarkPixels(image, QRect(QPoint(401, 306), QPoint(407, 318))), 0);
    QCOMPARE(DarkPixels(image, QRect(QPoint(408, 290), QPoint(420, 299))), 0);
    QCOMPARE(DarkPixels(image, QRect(QPoint(408, 301), QPoint(420, 310))), 0);
}

void tst_FunctionVisPainting::axesFollowTheOriginOutsideTheArea()
{
    // The origin lies 50 pixels above the top of the plot area.
    PaintedView painted(QSize(440, 340), QRectF(QPointF(0, 100), QPointF(400, 300)), 10, 10,
                        QPointF(200.5, 50.5));
    painted.view.showAxes = true;
    painted.view.showGrid = true;
    const QImage image = painted.Render();
    // The x axis and its ticks are still drawn at row 50, above the plot area. The tick at x = 10
    // keeps its full nine pixels there.
    QCOMPARE(image.pixel(330, 50), black);
    QCOMPARE(DarkPixels(image, QRect(QPoint(300, 46), QPoint(300, 54))), 9);
    // Its labels would stand outside the area, where the rulers cover the
    // view: they are left out. The y axis keeps its labels inside the area.
    QVERIFY(painted.view.XAxisLabels().isEmpty());
    // The place below the tick at x = 10 where its label would stand, five and more pixels under
    // the axis.
    QCOMPARE(DarkPixels(image, QRect(QPoint(290, 56), QPoint(311, 69))), 0);
    QVERIFY(!painted.view.YAxisLabels().isEmpty());
    QVERIFY(DarkPixels(image, QRect(QPoint(208, 144), QPoint(230, 157))) > 5);
    // The grid still covers exactly the area.
    QCOMPARE(image.pixel(300, 150), gray);
    // Column 300 carries a gray line inside the area, so a grid reaching above the top edge at 100
    // would show here.
    QVERIFY(image.pixel(300, 80) != gray);
}

void tst_FunctionVisPainting::viewChangesReachTheNextPaint_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("grid switched on by the member") << "grid";
    QTest::newRow("axes switched on by the member") << "axes";
    QTest::newRow("scale from the ruler echo") << "scale";
    QTest::newRow("offset from the ruler echo") << "offset";
    QTest::newRow("plot area") << "area";
    QTest::newRow("font of the labels") << "font";
}

void tst_FunctionVisPainting::viewChangesReachTheNextPaint()
{
    QFETCH(QString, change);
    // Applied to two views: one that has already painted and one that has not. The plot area and
    // the layer flags are changed by plain assignment, so no setter is called that could announce
    // the change to the view.
    const auto apply = [&change](FunctionVis &view) {
        if (change == "grid") {
            view.showGrid = true;
        } else if (change == "axes") {
            view.showAxes = true;
        } else if (change == "scale") {
            view.ChangeH(13, view.offsetX);
        } else if (change == "offset") {
            view.ChangeV(view.scaleY, 120.5);
        } else if (change == "area") {
            view.plotRight = 300;
        } else if (change == "font") {
            QFont font = view.font();
            font.setPointSize(font.pointSize() * 2);
            view.setFont(font);
        }
    };
    PaintedView painted;
    // The axes start on so that a change of scale, offset or font has ticks and labels to alter.
    // The axes row starts with them off, or its change would do nothing.
    painted.view.showAxes = change != "axes";
    const QImage before = painted.Render();
    apply(painted.view);
    const QImage after = painted.Render();

    PaintedView fresh;
    fresh.view.showAxes = change != "axes";
    apply(fresh.view);
    // The first check proves that the change is visible at all. The second compares with a view
    // that had the change before its first paint, so anything kept from the earlier painting would
    // show as a difference.
    QVERIFY(after != before);
    QCOMPARE(after, fresh.Render());
}

void tst_FunctionVisPainting::unusableScalesDrawNoGrid_data()
{
    // Each value spoils the computation of the step or of a line's place. Zero makes 10 / scale
    // infinite, a negative scale has no logarithm, and 10 / 1e-320 exceeds the largest double. In
    // the last row the step is fine but no line has a position.
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("offset");
    QTest::newRow("zero scale") << 0.0 << 200.5;
    QTest::newRow("negative scale") << -10.0 << 200.5;
    QTest::newRow("infinite scale") << infinity << 200.5;
    QTest::newRow("scale not a number") << notANumber << 200.5;
    QTest::newRow("denormal scale overflows the step") << 1e-320 << 200.5;
    QTest::newRow("offset not a number") << 10.0 << notANumber;
}

void tst_FunctionVisPainting::unusableScalesDrawNoGrid()
{
    QFETCH(double, scale);
    QFETCH(double, offset);
    PaintedView painted(QSize(440, 340), QRectF(QPointF(0, 0), QPointF(400, 300)), scale, scale,
                        QPointF(offset, offset));
    // Taken with the same unusable scale, so the grid flag is the one difference between the two
    // pictures. The scale is applied in both directions, which means no set of lines may appear.
    const QImage plain = painted.Render();
    painted.view.showGrid = true;
    QCOMPARE(painted.Render(), plain);
}

void tst_FunctionVisPainting::curveRunsThroughItsPoints()
{
    PaintedView painted(QSize(440, 340), QRectF(QPointF(0, 0), QPointF(400, 300)), 40, 40,
                        QPointF(200.5, 150.5));
    QVERIFY(AcceptFormula(painted.view, "y=sin(x)"));
    painted.view.rangeMin["x"] = -10;
    painted.view.rangeMax["x"] = 10;
    // The range of 20 units in 1000 segments gives steps of 0.02, or 0.8 pixels at 40 pixels per
    // unit. The samples are therefore dense enough for the curve to be looked up at any x.
    painted.view.resolution = 1000;
    const QImage image = painted.Render();
    for (const double x : {-4.5, -2.0, -0.5, 0.0, 1.0, 3.0, 4.5}) {
        // For x = 1 the column is 240 and the row is the one holding 150.5 - 40 * 0.84 = 116.8, so
        // 116. The slope of a sine is at most 1, so the curve spans few rows within a column and
        // 12 rows away is clear of it.
        const int column = painted.PixelColumn(x);
        const int row = painted.PixelRow(std::sin(x));
        QVERIFY2(DarkPixels(image, QRect(QPoint(column, row - 2), QPoint(column, row + 2))) > 0,
                 qPrintable(QString::number(x)));
        // Layers off: away from the curve only the white area.
        QCOMPARE(image.pixel(column, row - 12), white);
        QCOMPARE(image.pixel(column, row + 12), white);
    }
}

void tst_FunctionVisPainting::batchedCurveEqualsSegmentBySegment()
{
    PaintedView painted(QSize(440, 340), QRectF(QPointF(0, 0), QPointF(400, 300)), 40, 40,
                        QPointF(200.5, 150.5));
    QVERIFY(AcceptFormula(painted.view, "y=sin(x)"));
    FunctionVis &view = painted.view;
    view.rangeMin["x"] = -10;
    view.rangeMax["x"] = 10;
    // More segments than one batch holds.
    view.resolution = 9000;
    const QImage batched = painted.Render();

    // The same samples and segments, drawn one by one onto the plain view.
    view.formulaValid = false;
    // With the formula marked invalid the view paints its background without a curve, which gives
    // the reference its base. The range of samples is read from the view after it has rendered.
    QImage reference = painted.Render();
    QPainter painter(&reference);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(FunctionVis::CurvePen());
    const int n = view.resolution;
    // Each sample is computed from its index and not by adding the step repeatedly, so rounding
    // errors do not build up over 9000 samples.
    const double step = (view.sampleEnd - view.sampleStart) * (1.0 / n);
    const AxisMapping horizontal = view.HorizontalMapping();
    const AxisMapping vertical = view.VerticalMapping();
    const auto pixel = [&](double x) {
        return QPointF(horizontal.toPixel(x), vertical.toPixel(-std::sin(x)));
    };
    QPointF previous = pixel(view.sampleStart);
    for (int i = 1; i <= n; ++i) {
        const QPointF current = pixel(view.sampleStart + i * step);
        if (view.IsInPlotArea(previous.x(), previous.y()) ||
            view.IsInPlotArea(current.x(), current.y())) {
            painter.drawLine(QLineF(previous, current));
        }
        previous = current;
    }
    // Ends the painting before the image is read pixel by pixel below.
    painter.end();

    // Sub-pixel segments that lie on one line within a twentieth of a
    // pixel are drawn as one line, so the shading differs where abutting
    // segments met; no batch may be lost, so the lines cover each other.
    const auto coveredBy = [](const QImage &image, const QImage &other) {
        // A dark pixel is covered if the other image has a dark one among it and its eight
        // neighbours. This is one-sided, so it is asked in both directions: one catches lost
        // pieces, the other catches extra ones.
        for (int y = 0; y <= 300; ++y) {
            for (int x = 0; x <= 400; ++x) {
                if (IsDark(image.pixel(x, y)) &&
                    DarkPixels(other, QRect(QPoint(x - 1, y - 1), QPoint(x + 1, y + 1))) == 0) {
                    return false;
                }
            }
        }
        return true;
    };
    // Two blank pictures would cover each other, so the curve must first be shown to exist. It
    // crosses about 400 columns.
    QVERIFY(DarkPixels(batched, QRect(0, 0, 401, 301)) > 300);
    QVERIFY(coveredBy(batched, reference));
    QVERIFY(coveredBy(reference, batched));
}

void tst_FunctionVisPainting::zeroSegmentsDrawNoCurve()
{
    PaintedView painted;
    QVERIFY(AcceptFormula(painted.view, "y=x"));
    painted.view.rangeMin["x"] = -10;
    painted.view.rangeMax["x"] = 10;
    painted.view.showGrid = true;
    painted.view.resolution = 0;
    // With no segments the step would be a division by zero. The picture must equal the one
    // painted with the formula marked invalid, and the grid is on so that the rest of the view is
    // seen to be painted as usual.
    const QImage withoutSegments = painted.Render();
    painted.view.formulaValid = false;
    QCOMPARE(withoutSegments, painted.Render());
}

void tst_FunctionVisPainting::poles_data()
{
    QTest::addColumn<int>("segments");
    QTest::addColumn<bool>("gap");
    // Ten segments from -5 to 5 put a sample on every integer, so one falls on x = 0, where 1/x
    // has no finite value. Eleven put the nearest samples at -0.45 and 0.45 with values of about
    // -2.2 and 2.2. Both are inside the view, so a joining line would be plainly visible.
    QTest::newRow("sample on the pole breaks the curve") << 10 << true;
    QTest::newRow("samples beside the pole are not joined") << 11 << true;
}

void tst_FunctionVisPainting::poles()
{
    QFETCH(int, segments);
    QFETCH(bool, gap);
    PaintedView painted(QSize(440, 340), QRectF(QPointF(0, 0), QPointF(400, 300)), 40, 40,
                        QPointF(200.5, 150.5));
    QVERIFY(AcceptFormula(painted.view, "y=1/x"));
    painted.view.rangeMin["x"] = -5;
    painted.view.rangeMax["x"] = 5;
    painted.view.resolution = segments;
    const QImage image = painted.Render();
    // The samples next to the pole lie beyond x = -0.4 and x = 0.4.
    const int darkNearPole = DarkPixels(
        image, QRect(QPoint(painted.PixelColumn(-0.3), 0), QPoint(painted.PixelColumn(0.3), 299)));
    QCOMPARE(darkNearPole == 0, gap);
    // Away from the pole the curve is there in both cases.
    const int column = painted.PixelColumn(2.5);
    // The tolerance of two rows takes in the chord between samples. With ten segments the chord
    // from (2, 0.5) to (3, 0.333) passes 0.417 where the curve has 0.4, which is 0.7 pixels away.
    const int row = painted.PixelRow(1 / 2.5);
    QVERIFY(DarkPixels(image, QRect(QPoint(column, row - 2), QPoint(column, row + 2))) > 0);
}

void tst_FunctionVisPainting::segmentClipping_data()
{
    // Segments are given in pixels of the 400 x 300 area, whose edges count as inside. The two
    // diagonals near the corner differ in x + y: at 10 the line cuts the corner from (0, 10) to
    // (10, 0), at -45 it passes by. Its bounding box still overlaps the area, so comparing boxes
    // would not tell them apart.
    QTest::addColumn<QLineF>("segment");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("both ends inside") << QLineF(50, 50, 150, 120) << true;
    QTest::newRow("first end on the right edge, second far out")
        << QLineF(400, 100, 5000, 3000) << true;
    QTest::newRow("second end on the bottom right corner") << QLineF(430, 330, 400, 300) << true;
    QTest::newRow("both ends outside across the area") << QLineF(-100, 150, 500, 150) << true;
    QTest::newRow("both ends outside across a corner") << QLineF(-20, 30, 30, -20) << true;
    QTest::newRow("both ends outside past a corner") << QLineF(-50, 5, 5, -50) << false;
    QTest::newRow("both ends outside beside the area") << QLineF(410, 0, 410, 300) << false;
    QTest::newRow("end not a number") << QLineF(100, 100, notANumber, 50) << false;
    QTest::newRow("end infinite") << QLineF(100, 100, infinity, 50) << false;
}

void tst_FunctionVisPainting::segmentClipping()
{
    QFETCH(QLineF, segment);
    QFETCH(bool, drawn);
    PaintedView painted;
    QImage image(painted.view.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    // Any pixel that changes against this copy counts as drawn. The segment goes straight to
    // DrawClippedSegment with a borrowed painter, so no formula, grid or background takes part.
    const QImage blank = image;
    {
        QPainter painter(&image);
        painter.setPen(FunctionVis::CurvePen());
        painted.view.activePainter = &painter;
        painted.view.DrawClippedSegment(segment.x1(), segment.y1(), segment.x2(), segment.y2());
        painted.view.activePainter = nullptr;
    }
    QCOMPARE(image != blank, drawn);
}

void tst_FunctionVisPainting::farSegmentEndKeepsItsDirection_data()
{
    // Every segment starts at (100, 100), and the far ends are too large to be converted to an
    // int.
    QTest::addColumn<QPointF>("farEnd");
    QTest::addColumn<QPoint>("onLine");
    QTest::addColumn<QPoint>("offLine");
    QTest::newRow("diagonal beyond int")
        << QPointF(1e12, 1e12) << QPoint(250, 250) << QPoint(250, 100);
    QTest::newRow("leftward beyond int")
        << QPointF(-1e15, 100) << QPoint(10, 100) << QPoint(10, 110);
    // The slope is 2, so the line passes (150, 200). Limiting each coordinate separately to the
    // same bound would turn it into a diagonal through (200, 200), which is the point that must
    // stay white.
    QTest::newRow("steep beyond double precision of pixels")
        << QPointF(100 + 1e300, 100 + 2e300) << QPoint(150, 200) << QPoint(200, 200);
}

void tst_FunctionVisPainting::farSegmentEndKeepsItsDirection()
{
    QFETCH(QPointF, farEnd);
    QFETCH(QPoint, onLine);
    QFETCH(QPoint, offLine);
    PaintedView painted;
    QImage image(painted.view.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setPen(FunctionVis::CurvePen());
        painted.view.activePainter = &painter;
        painted.view.DrawClippedSegment(100, 100, farEnd.x(), farEnd.y());
        painted.view.activePainter = nullptr;
    }
    QVERIFY(DarkPixels(image, QRect(onLine - QPoint(1, 1), onLine + QPoint(1, 1))) > 0);
    QCOMPARE(image.pixel(offLine), white);
}

void tst_FunctionVisPainting::fillCoversTheLastColumnAndRow()
{
    // A fill of 400 x 300 pixels starting at zero would end at column 399 and row 299. The painted
    // area is one pixel larger each way, because a line standing exactly on the edge belongs to
    // the plot.
    PaintedView painted;
    const QImage image = painted.Render();
    // The area's edges are 400 and 300, both pixels of the area.
    QCOMPARE(image.pixel(400, 150), white);
    QCOMPARE(image.pixel(200, 300), white);
    QCOMPARE(image.pixel(400, 300), white);
    QVERIFY(image.pixel(401, 150) != white);
    QVERIFY(image.pixel(200, 301) != white);
}

void tst_FunctionVisPainting::linesAreOneDevicePixelWide_data()
{
    QTest::addColumn<bool>("grid");
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("grid at ratio 2") << true << qreal(2);
    QTest::newRow("axes at ratio 2") << false << qreal(2);
    QTest::newRow("grid at ratio 1.5") << true << qreal(1.5);
    QTest::newRow("axes at ratio 1.5") << false << qreal(1.5);
}

void tst_FunctionVisPainting::linesAreOneDevicePixelWide()
{
    QFETCH(bool, grid);
    QFETCH(qreal, ratio);
    PaintedView painted;
    painted.view.showGrid = grid;
    painted.view.showAxes = !grid;
    // The size is scaled in floating point and then rounded, so ratio 1.5 gives 660 x 510 device
    // pixels.
    QImage image((QSizeF(painted.view.size()) * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    painted.view.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    // The vertical line at x = 0 (logical 200.5) crossed by a row between
    // the horizontal lines and away from the ticks: its ink, in device
    // pixels of full strength, is one pixel whatever the ratio.
    const int row = int(157.5 * ratio);
    // The red channel is enough because the background is white and the line is gray or black.
    // Dividing by the line's own contrast makes a fully covered pixel count as 1 for either
    // colour.
    const QRgb line = grid ? gray : black;
    double ink = 0;
    for (int x = int(195 * ratio); x <= int(206 * ratio); ++x) {
        // Sums partial coverage. At ratio 2 the line is centred on device position 401, the edge
        // between two pixels, so each is half covered and the sum is 1. A line two device pixels
        // wide would give 2. The columns from 195 to 206 hold no other vertical line.
        ink += double(255 - qRed(image.pixel(x, row))) / (255 - qRed(line));
    }
    QVERIFY2(std::fabs(ink - 1) < 0.1, qPrintable(QString::number(ink)));
}

void tst_FunctionVisPainting::curveEndsStayInFloatingPoint()
{
    PaintedView painted;
    QVERIFY(AcceptFormula(painted.view, "y=0.29+x*0"));
    painted.view.rangeMin["x"] = -10;
    painted.view.rangeMax["x"] = 10;
    painted.view.resolution = 20;
    const QImage image = painted.Render();
    // The line lies at pixel 150.5 - 2.9 = 147.6; cut to whole pixels it
    // would lie at 147.
    double ink = 0;
    double weighted = 0;
    for (int y = 140; y <= 155; ++y) {
        const double pixelInk = double(255 - qRed(image.pixel(250, y))) / 255;
        ink += pixelInk;
        // Rows are weighted by their ink at the row's centre, hence the added half. The quotient
        // is the centre of the line to a fraction of a pixel.
        weighted += pixelInk * (y + 0.5);
    }
    // Comes first because the next check divides by the ink, and QVERIFY leaves the test when the
    // curve was not drawn.
    QVERIFY(ink > 1);
    QVERIFY2(std::fabs(weighted / ink - 147.6) < 0.15, qPrintable(QString::number(weighted / ink)));
}

void tst_FunctionVisPainting::everyModeIsDrawnOnItsCurve_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("segments");
    // The rows carry an index into the table, because a test column would need a registered type
    // to hold the struct. Each mode runs with few long segments and with many short ones.
    for (int i = 0; i < int(std::size(modeCases)); ++i) {
        for (const int segments : {50, 1000}) {
            const QByteArray name =
                QByteArray(modeCases[i].name) + " at " + QByteArray::number(segments);
            QTest::newRow(name.constData()) << i << segments;
        }
    }
}

void tst_FunctionVisPainting::everyModeIsDrawnOnItsCurve()
{
    QFETCH(int, mode);
    QFETCH(int, segments);
    const ModeCase &curve = modeCases[mode];
    PaintedView painted(QSize(440, 340), QRectF(QPointF(0, 0), QPointF(400, 300)), 40, 40,
                        QPointF(200.5, 150.5));
    FunctionVis &view = painted.view;
    QVERIFY(AcceptFormula(view, curve.formula));
    view.rangeMin[curve.letter] = curve.from;
    view.rangeMax[curve.letter] = curve.to;
    view.resolution = segments;
    const QImage image = painted.Render();

    // The true curve, widened to 3.5 pixels on each side.
    QImage nearCurve(image.size(), QImage::Format_RGB32);
    // Serves as a mask: ink of the view outside it is an error. The width leaves room for chords
    // at 50 segments. On the circle of radius 3 the chord from x = -3 to -2.88 bows about 1.2
    // pixels away from the arc.
    nearCurve.fill(Qt::white);
    {
        QPainter painter(&nearCurve);
        painter.setPen(QPen(Qt::black, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPolygonF line;
        constexpr int denseSamples = 4000;
        for (int i = 0; i <= denseSamples; ++i) {
            const double s = curve.from + (curve.to - curve.from) * i / denseSamples;
            line.append(PixelOf(view, curve.point(s)));
        }
        painter.drawPolyline(line);
    }
    const QRect area(QPoint(0, 0), QPoint(400, 300));
    // Catches stray ink such as a wrong branch or a line joining separate parts. An empty picture
    // would pass this loop, which is why the points along the curve are checked afterwards.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (IsDark(image.pixel(x, y))) {
                QVERIFY2(
                    IsDark(nearCurve.pixel(x, y)),
                    qPrintable(QStringLiteral("dark pixel %1, %2 off the curve").arg(x).arg(y)));
            }
        }
    }
    // Points spread along the curve are drawn.
    constexpr int checks = 9;
    for (int k = 0; k < checks; ++k) {
        // Takes the middle of each of nine equal parts, so the ends of the range, where a curve
        // may just begin, are not probed. For -3 to 3 the first value is about -2.67.
        const double s = curve.from + (curve.to - curve.from) * (k + 0.5) / checks;
        const QPointF pixel = PixelOf(view, curve.point(s));
        QVERIFY2(DarkNear(image, pixel, 2), qPrintable(QString::number(s)));
    }
}

void tst_FunctionVisPainting::breaksAndEdges_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("segments");
    QTest::addColumn<QRectF>("world"); // x from left to right, y from bottom to top
    QTest::addColumn<QPointF>("drawn");
    QTest::addColumn<QRectF>("empty");
    const QRectF view(QPointF(-5, -3.75), QPointF(5, 3.75));
    // Spans nearly the full height of the view, so that a line crossing a gap at any level is
    // found.
    const auto column = [](double left, double right) {
        return QRectF(QPointF(left, -3.6), QPointF(right, 3.6));
    };
    // Steps of 2 put samples at 0 and 2 with values -3.19 and 0.59, both visible, so a joining
    // line would cross the strip. The true branches have already left the view there: at x = 0.1
    // the value is -4.7 and at 0.5 it is 5.4.
    QTest::newRow("a pole between two samples is not joined")
        << "y=1/(x-0.3137)" << 10 << view << QPointF(2, 1 / (2 - 0.3137)) << column(0.1, 0.5);
    QTest::newRow("the branches of tan are not joined")
        << "y=tan(x)" << 30 << view << QPointF(1, std::tan(1.0)) << column(1.36, 1.55);
    // The samples at -0.909 and 0.909 both have the value -5.8, below the view, and a straight
    // line between them would never enter it. The expected point lies between them at about -1.26,
    // so the curve has to be followed between its samples.
    QTest::newRow("the pole of 1/(x^2-1) is not joined")
        << "y=1/(x^2-1)" << 11 << view << QPointF(5.0 / 11, 1 / (25.0 / 121 - 1))
        << QRectF(QPointF(0.8, -0.8), QPointF(1.2, 0.8));
    // Samples fall on even integers, so a joined line from (0, 0) to (2, 2) would pass through the
    // middle of the empty square. The expected point near x = 0.9 shows that the step runs on
    // almost to its jump at 1, far from a sample.
    QTest::newRow("a step has no riser and reaches its jump")
        << "y=floor(x)" << 10 << view << QPointF(0.9, 0)
        << QRectF(QPointF(0.3, 0.3), QPointF(0.7, 0.7));
    // All samples are even integers, where the fraction is 0, so joining them would draw a flat
    // line at zero. The empty rectangle contains that line, while the true curve is already at 0.3
    // on its left side.
    QTest::newRow("a sawtooth jumping on its samples has no false level")
        << "y=frac(x)" << 10 << view << QPointF(0.5, 0.5)
        << QRectF(QPointF(0.3, -0.2), QPointF(0.8, 0.15));
    QTest::newRow("a comparison steps without a riser")
        << "y=more(x,0.5)" << 10 << view << QPointF(0.45, 0)
        << QRectF(QPointF(0.52, 0.2), QPointF(0.8, 0.8));
    // Nine segments put the nearest samples at -1.11, where the root has no value, and 1.11. The
    // domain edge at 0 lies between them, so the expected point at 0.1 is reached only if the edge
    // is searched for.
    QTest::newRow("a square root reaches its domain edge")
        << "y=sqrt(x)" << 9 << view << QPointF(0.1, std::sqrt(0.1))
        << QRectF(QPointF(-3, -3), QPointF(-0.2, 3));
    QTest::newRow("a half circle reaches its edge")
        << "y=sqrt(9-x^2)" << 9 << view << QPointF(2.97, std::sqrt(9 - 2.97 * 2.97))
        << column(3.2, 4.5);
    // The single segment runs from (-10, -10) to (10, 10), both far outside, so a rule that draws
    // only segments with an end inside would lose it.
    QTest::newRow("a line whose ends are outside crosses the area")
        << "y=x" << 1 << view << QPointF(2, 2) << QRectF(QPointF(1, -2), QPointF(3, 0));
    // The window is 0.2 wide, so one unit is 2000 pixels, and samples are 0.2 apart, as wide as
    // the whole view. The expected point lies just left of the circle's edge at x = 5, at a height
    // of about 0.045.
    QTest::newRow("a zoomed circle crossed by its segments")
        << "r=5+x*0" << 100 << QRectF(QPointF(4.9, -0.075), QPointF(5.1, 0.075))
        << QPointF(4.9998, std::sqrt(25 - 4.9998 * 4.9998))
        << QRectF(QPointF(5.01, -0.07), QPointF(5.09, 0.07));
}

void tst_FunctionVisPainting::breaksAndEdges()
{
    QFETCH(QString, formula);
    QFETCH(int, segments);
    QFETCH(QRectF, world);
    QFETCH(QPointF, drawn);
    QFETCH(QRectF, empty);
    PaintedView painted;
    // Replaces the default scales. In the ordinary window the origin then lies at (200, 150), on
    // pixel edges and not on centres.
    ShowWorld(painted, world);
    FunctionVis &view = painted.view;
    QVERIFY(AcceptFormula(view, formula));
    view.rangeMin["x"] = -10;
    view.rangeMax["x"] = 10;
    view.resolution = segments;
    const QImage image = painted.Render();

    QVERIFY(DarkNear(image, PixelOf(view, drawn), 2));
    // The smaller world y maps to the larger row: -3.6 becomes 294 and 3.6 becomes 6, so the
    // rectangle has a negative height. Without normalizing it the count would visit no pixel and
    // always be zero.
    const QRectF emptyPixels(PixelOf(view, empty.topLeft()), PixelOf(view, empty.bottomRight()));
    QCOMPARE(DarkPixels(image, emptyPixels.normalized().toRect()), 0);
}

void tst_FunctionVisPainting::continuousCurveKeepsItsSamples_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("segments");
    QTest::newRow("sine with segments of many pixels") << "y=3*sin(x)" << 40;
    // Five segments over ten units are 80 pixels wide and 240 high each, much like a jump, yet
    // they must stay joined.
    QTest::newRow("steep line with segments of hundreds of pixels") << "y=3*x" << 5;
    QTest::newRow("square root's steep start") << "y=sqrt(x+5)" << 30;
    // The difference of the two comparisons supplies the sign, since the power is taken of the
    // absolute value. Segments of half a unit put a sample exactly on zero, where the tangent is
    // vertical.
    QTest::newRow("cube root's vertical tangent")
        << "y=pow(abs(x),1/3)*(more(x,0)-less(x,0))" << 20;
}

// A curve without breaks is drawn exactly through its samples, however
// far apart they lie.
void tst_FunctionVisPainting::continuousCurveKeepsItsSamples()
{
    QFETCH(QString, formula);
    QFETCH(int, segments);
    PaintedView painted(QSize(440, 340), QRectF(QPointF(0, 0), QPointF(400, 300)), 40, 40,
                        QPointF(200.5, 150.5));
    FunctionVis &view = painted.view;
    QVERIFY(AcceptFormula(view, formula));
    view.rangeMin["x"] = -5;
    view.rangeMax["x"] = 5;
    view.resolution = segments;
    // Rendered before the sample range is read, so that the reference uses the range this very
    // picture was drawn with.
    const QImage traced = painted.Render();

    // The same samples, evaluated by the view's own parser and joined.
    const double start = view.sampleStart;
    const double step = (view.sampleEnd - start) * (1.0 / segments);
    std::vector<QPointF> pixels;
    for (int i = 0; i <= segments; ++i) {
        double x = 0;
        double y = 0;
        // Evaluated while the formula is still marked valid. The points go through the same
        // conversion to pixels, unrounded, so they can match the view's own positions exactly.
        view.EvaluatePoint(start + i * step, x, y);
        pixels.push_back(PixelOf(view, QPointF(x, y)));
    }
    view.formulaValid = false;
    QImage reference = painted.Render();
    {
        QPainter painter(&reference);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(FunctionVis::CurvePen());
        for (std::size_t i = 1; i < pixels.size(); ++i) {
            const QPointF &a = pixels[i - 1];
            const QPointF &b = pixels[i];
            // A segment is drawn whole when either end is in the area. For the steep line the
            // samples at -3 and 3 lie outside and those at -1 and 1 inside, so three segments are
            // drawn.
            if (view.IsInPlotArea(a.x(), a.y()) || view.IsInPlotArea(b.x(), b.y())) {
                painter.drawLine(QLineF(a, b));
            }
        }
    }
    // Exact equality, with no tolerance: an added point or a segment split in two could change the
    // antialiased shading, so the view must join these samples and nothing else.
    QCOMPARE(traced, reference);
}

// Creates the application object that widgets need and then runs the tests. The class with
// Q_OBJECT is defined in a source file and not in a header, so its generated code has to be
// included here, after the class.
QTEST_MAIN(tst_FunctionVisPainting)
#include "tst_functionvis_painting.moc"
