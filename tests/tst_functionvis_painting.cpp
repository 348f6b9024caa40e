#include "plot/functionvis.h"
#include "tests/testsupport.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

const QRgb white = qRgb(255, 255, 255);
const QRgb gray = QColor(Qt::gray).rgb();
const QRgb lightGray = QColor(Qt::lightGray).rgb();
const QRgb black = qRgb(0, 0, 0);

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
        view.resize(size);
        view.show();
        if (!QTest::qWaitForWindowExposed(&view)) {
            qFatal("the plot view was never exposed");
        }
        view.plotLeft = area.left();
        view.plotRight = area.right();
        view.plotTop = area.top();
        view.plotBottom = area.bottom();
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
        QImage image(view.size() * ratio, QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::red);
        view.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        return image;
    }

    int PixelColumn(double x) const { return int(std::floor(x * view.scaleX + view.offsetX)); }
    int PixelRow(double y) const { return int(std::floor(view.offsetY - y * view.scaleY)); }
};

// The largest difference of one colour channel between two images.
int LargestDifference(const QImage &a, const QImage &b)
{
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
    const auto pen = [&](long long index) {
        const QColor colour = index % 10 == 0 ? QColor(Qt::gray) : QColor(Qt::lightGray);
        // At ratio 2 a line is one device pixel wide, as a cosmetic pen draws it.
        return image.devicePixelRatio() == 1 ? QPen(colour) : QPen(colour, 0);
    };
    const auto first = [](double low, double high, double step) {
        return static_cast<long long>(std::ceil(std::min(low, high) / step));
    };
    const auto last = [](double low, double high, double step) {
        return static_cast<long long>(std::floor(std::max(low, high) / step));
    };
    const double left = (view.plotLeft - view.offsetX) / view.scaleX;
    const double right = (view.plotRight - view.offsetX) / view.scaleX;
    for (long long i = first(left, right, stepX); i <= last(left, right, stepX); ++i) {
        const double px = (static_cast<double>(i) * stepX) * view.scaleX + view.offsetX;
        painter.setPen(pen(i));
        painter.drawLine(QPointF(px, view.plotTop), QPointF(px, view.plotBottom));
    }
    const double top = (view.plotTop - view.offsetY) / view.scaleY;
    const double bottom = (view.plotBottom - view.offsetY) / view.scaleY;
    for (long long j = first(top, bottom, stepY); j <= last(top, bottom, stepY); ++j) {
        const double py = (static_cast<double>(j) * stepY) * view.scaleY + view.offsetY;
        painter.setPen(pen(j));
        painter.drawLine(QPointF(view.plotLeft, py), QPointF(view.plotRight, py));
    }
}

// The view's grid and axes drawn by its own code, over its picture without
// them, through a painter clipped to the whole image: such a painter draws
// every line itself, as on a device whose pixels cannot be written.
QImage GridAndAxesThroughThePainter(PaintedView &painted, qreal ratio)
{
    FunctionVis &view = painted.view;
    const bool grid = view.showGrid;
    const bool axes = view.showAxes;
    view.showGrid = false;
    view.showAxes = false;
    QImage image = painted.Render(ratio);
    view.showGrid = grid;
    view.showAxes = axes;
    QPainter painter(&image);
    painter.setClipRect(QRectF(QPointF(0, 0), QSizeF(image.size()) / ratio));
    painter.setFont(view.font());
    painter.setRenderHint(QPainter::Antialiasing, true);
    view.activePainter = &painter;
    view.DrawGridAndAxes();
    view.activePainter = nullptr;
    return image;
}

QPen CurvePen()
{
    return QPen(QBrush(Qt::black, Qt::SolidPattern), 1.5, Qt::SolidLine, Qt::FlatCap,
                Qt::RoundJoin);
}

} // namespace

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
};

void tst_FunctionVisPainting::plotAreaIsWhite()
{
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
    QCOMPARE(QColor(image.pixel(pixel)), QColor(colour));
}

void tst_FunctionVisPainting::gridStepFollowsTheScale_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("spacing");
    QTest::newRow("17.55 pixels per unit: lines a unit apart") << 17.55 << 17.55;
    QTest::newRow("one pixel per unit: lines ten units apart") << 1.0 << 10.0;
    QTest::newRow("100 pixels per unit: lines a tenth apart") << 100.0 << 10.0;
    QTest::newRow("3.2 keeps the unit step") << 3.2 << 3.2;
    QTest::newRow("3.1 takes the next power of ten") << 3.1 << 31.0;
}

void tst_FunctionVisPainting::gridStepFollowsTheScale()
{
    QFETCH(double, scale);
    QFETCH(double, spacing);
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
    QVERIFY(columns.size() >= 3);
    QCOMPARE(columns[0], 0);
    // Sub-pixel spacings smear a line over two columns: take line starts.
    std::vector<int> starts{columns[0]};
    for (std::size_t i = 1; i < columns.size(); ++i) {
        if (columns[i] != columns[i - 1] + 1) {
            starts.push_back(columns[i]);
        }
    }
    const double measured = double(starts.back() - starts.front()) / double(starts.size() - 1);
    QVERIFY2(std::fabs(measured - spacing) < 1, qPrintable(QString::number(measured)));
}

void tst_FunctionVisPainting::gridCoversOnlyThePlotArea()
{
    PaintedView painted;
    painted.view.showGrid = true;
    const QImage image = painted.Render();
    const QRgb background = image.pixel(420, 320);
    QCOMPARE(image.pixel(300, 299), gray);
    QCOMPARE(image.pixel(300, 305), background);
    QCOMPARE(image.pixel(405, 250), background);
}

void tst_FunctionVisPainting::gridLooksAsThePaintersLines_data()
{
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

    PaintedView painted(size, area, 1, 1, QPointF(0, 0));
    painted.view.SetViewRange(window.x1(), window.y1(), window.x2(), window.y2());
    QImage expected = painted.Render(ratio);
    DrawGridWithPainter(expected, painted.view, stepX, stepY);
    painted.view.showGrid = true;
    const QImage drawn = painted.Render(ratio);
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
    painted.view.showGrid = true;
    painted.view.showAxes = true;
    const QImage expected = GridAndAxesThroughThePainter(painted, ratio);
    const QImage drawn = painted.Render(ratio);
    QVERIFY(LargestDifference(drawn, expected) <= 1);
}

void tst_FunctionVisPainting::axisLinesLookAsThePaintersLines_data()
{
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
        const double fromTick = std::fabs(std::remainder(centre - originAlong, 10.0));
        return fromTick > 2.5 && std::fabs(centre - originAlong) > 5.5;
    };
    int compared = 0;
    for (int x = 0; x < 400; ++x) {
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
    QVERIFY(compared > 1000);
}

void tst_FunctionVisPainting::axesAndTicks()
{
    PaintedView painted;
    painted.view.showAxes = true;
    const QImage image = painted.Render();
    QCOMPARE(image.pixel(120, 150), black);
    QCOMPARE(image.pixel(200, 40), black);
    // A minor tick at x = 1 reaches 3.3 pixels to each side of the axis,
    // a major tick at x = 10 reaches 4.5.
    QCOMPARE(DarkPixels(image, QRect(QPoint(210, 148), QPoint(210, 152))), 5);
    QVERIFY(!IsDark(image.pixel(210, 146)));
    QVERIFY(!IsDark(image.pixel(210, 155)));
    QCOMPARE(DarkPixels(image, QRect(QPoint(300, 146), QPoint(300, 154))), 9);
    QCOMPARE(DarkPixels(image, QRect(QPoint(196, 50), QPoint(204, 50))), 9);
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
    QCOMPARE(image.pixel(330, 50), black);
    QCOMPARE(DarkPixels(image, QRect(QPoint(300, 46), QPoint(300, 54))), 9);
    // Its labels would stand outside the area, where the rulers cover the
    // view: they are left out. The y axis keeps its labels inside the area.
    QVERIFY(painted.view.XAxisLabels().isEmpty());
    QCOMPARE(DarkPixels(image, QRect(QPoint(290, 56), QPoint(311, 69))), 0);
    QVERIFY(!painted.view.YAxisLabels().isEmpty());
    QVERIFY(DarkPixels(image, QRect(QPoint(208, 144), QPoint(230, 157))) > 5);
    // The grid still covers exactly the area.
    QCOMPARE(image.pixel(300, 150), gray);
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
    painted.view.showAxes = change != "axes";
    const QImage before = painted.Render();
    apply(painted.view);
    const QImage after = painted.Render();

    PaintedView fresh;
    fresh.view.showAxes = change != "axes";
    apply(fresh.view);
    QVERIFY(after != before);
    QCOMPARE(after, fresh.Render());
}

void tst_FunctionVisPainting::unusableScalesDrawNoGrid_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("offset");
    QTest::newRow("zero scale") << 0.0 << 200.5;
    QTest::newRow("negative scale") << -10.0 << 200.5;
    QTest::newRow("infinite scale") << infinity << 200.5;
    QTest::newRow("scale not a number") << notANumber << 200.5;
    QTest::newRow("denormal scale overflows the step") << 1e-320 << 200.5;
    QTest::newRow("offset beyond exact indices") << 10.0 << 1e300;
    QTest::newRow("offset not a number") << 10.0 << notANumber;
}

void tst_FunctionVisPainting::unusableScalesDrawNoGrid()
{
    QFETCH(double, scale);
    QFETCH(double, offset);
    PaintedView painted(QSize(440, 340), QRectF(QPointF(0, 0), QPointF(400, 300)), scale, scale,
                        QPointF(offset, offset));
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
    painted.view.resolution = 1000;
    const QImage image = painted.Render();
    for (const double x : {-4.5, -2.0, -0.5, 0.0, 1.0, 3.0, 4.5}) {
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
    QImage reference = painted.Render();
    QPainter painter(&reference);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(CurvePen());
    const int n = view.resolution;
    const double step = (view.sampleEnd - view.sampleStart) * (1.0 / n);
    const auto pixel = [&view](double x) {
        return QPointF(x * view.scaleX + view.offsetX, view.offsetY - std::sin(x) * view.scaleY);
    };
    QPointF previous = pixel(view.sampleStart);
    for (int i = 1; i <= n; ++i) {
        const QPointF current = pixel(view.sampleStart + i * step);
        if (view.IsInPlotArea(previous.x(), previous.y()) ||
            view.IsInPlotArea(current.x(), current.y())) {
            painter.drawLine(int(previous.x()), int(previous.y()), int(current.x()),
                             int(current.y()));
        }
        previous = current;
    }
    painter.end();

    QCOMPARE(batched, reference);
}

void tst_FunctionVisPainting::zeroSegmentsDrawNoCurve()
{
    PaintedView painted;
    QVERIFY(AcceptFormula(painted.view, "y=x"));
    painted.view.rangeMin["x"] = -10;
    painted.view.rangeMax["x"] = 10;
    painted.view.showGrid = true;
    painted.view.resolution = 0;
    const QImage withoutSegments = painted.Render();
    painted.view.formulaValid = false;
    QCOMPARE(withoutSegments, painted.Render());
}

void tst_FunctionVisPainting::poles_data()
{
    QTest::addColumn<int>("segments");
    QTest::addColumn<bool>("gap");
    QTest::newRow("sample on the pole breaks the curve") << 10 << true;
    QTest::newRow("samples beside the pole are joined steeply") << 11 << false;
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
    // Between x = -1 and x = 1 lie only the two segments next to the pole.
    const int darkNearPole = DarkPixels(
        image, QRect(QPoint(painted.PixelColumn(-0.8), 0), QPoint(painted.PixelColumn(0.8), 299)));
    QCOMPARE(darkNearPole == 0, gap);
    // Away from the pole the curve is there in both cases.
    const int column = painted.PixelColumn(2.5);
    const int row = painted.PixelRow(1 / 2.5);
    QVERIFY(DarkPixels(image, QRect(QPoint(column, row - 2), QPoint(column, row + 2))) > 0);
}

void tst_FunctionVisPainting::segmentClipping_data()
{
    QTest::addColumn<QLineF>("segment");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("both ends inside") << QLineF(50, 50, 150, 120) << true;
    QTest::newRow("first end on the right edge, second far out")
        << QLineF(400, 100, 5000, 3000) << true;
    QTest::newRow("second end on the bottom right corner") << QLineF(430, 330, 400, 300) << true;
    QTest::newRow("both ends outside across the area") << QLineF(-100, 150, 500, 150) << false;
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
    const QImage blank = image;
    {
        QPainter painter(&image);
        painter.setPen(CurvePen());
        painted.view.activePainter = &painter;
        painted.view.DrawClippedSegment(segment.x1(), segment.y1(), segment.x2(), segment.y2());
        painted.view.activePainter = nullptr;
    }
    QCOMPARE(image != blank, drawn);
}

void tst_FunctionVisPainting::farSegmentEndKeepsItsDirection_data()
{
    QTest::addColumn<QPointF>("farEnd");
    QTest::addColumn<QPoint>("onLine");
    QTest::addColumn<QPoint>("offLine");
    QTest::newRow("diagonal beyond int")
        << QPointF(1e12, 1e12) << QPoint(250, 250) << QPoint(250, 100);
    QTest::newRow("leftward beyond int")
        << QPointF(-1e15, 100) << QPoint(10, 100) << QPoint(10, 110);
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
        painter.setPen(CurvePen());
        painted.view.activePainter = &painter;
        painted.view.DrawClippedSegment(100, 100, farEnd.x(), farEnd.y());
        painted.view.activePainter = nullptr;
    }
    QVERIFY(DarkPixels(image, QRect(onLine - QPoint(1, 1), onLine + QPoint(1, 1))) > 0);
    QCOMPARE(image.pixel(offLine), white);
}

QTEST_MAIN(tst_FunctionVisPainting)
#include "tst_functionvis_painting.moc"
