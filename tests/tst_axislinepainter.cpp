/*
 * Draws lines over one backdrop twice, through AxisLinePainter and through plain QPainter, and
 * compares the two images pixel by pixel. The data slots give the lines as rows; the tests draw on
 * copies of the backdrop and measure what differs. Upright and level opaque lines may deviate by
 * one level per channel, other lines and painter states must match exactly, and lines beyond the
 * image must leave it untouched. Lines go in through DrawLine, and Flush follows the last one
 * before the image is read. The random data come from fixed seeds, so a failing row fails again
 * alike.
 */
#include "plot/axislinepainter.h"

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// An aggregate filled by position, so the order of line and colour matters to Vertical, Horizontal
// and the rows that write the braces out themselves.
struct ColouredLine
{
    QLineF line;
    QColor colour;
};

using LineList = std::vector<ColouredLine>;

enum class Reference
{
    // QPainter's pen from a colour: one pixel wide at ratio 1, scaled with it.
    ColourPen,
    // A cosmetic pen: one device pixel at every ratio.
    CosmeticPen
};

// These three are opaque. The test row for a translucent colour makes its own, since such a line
// is expected to go to the painter.
const QColor gray(Qt::gray);
const QColor lightGray(Qt::lightGray);
const QColor black(Qt::black);

enum class Ground
{
    // A white area on a transparent image, as the plot's backdrop starts.
    WhiteArea,
    // Pixels of random colours and transparency, alike in no two rows.
    Noise
};

// The size is in device pixels, while the white area is laid out in logical units. For 60 x 40 at
// ratio 1 it is 53 x 35 from (3, 2), so it ends at (56, 37), the corner the small grids are given;
// 120 x 80 at ratio 2 has the same logical area.
QImage Backdrop(const QSize &size, qreal ratio, QImage::Format format,
                Ground ground = Ground::WhiteArea)
{
    QImage image(size, format);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    if (ground == Ground::Noise) {
        QRandomGenerator random(7);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb colour = random.generate();
                // setPixel stores the value as it is in both formats, so it must already be valid
                // there: opaque for RGB32, and with no channel above alpha for the premultiplied
                // format.
                image.setPixel(x, y,
                               format == QImage::Format_RGB32 ? colour | 0xff000000u
                                                              : qPremultiply(colour));
            }
        }
        return image;
    }
    QPainter painter(&image);
    const QSizeF logical = QSizeF(size) / ratio;
    painter.fillRect(QRectF(QPointF(3, 2), logical - QSizeF(7, 5)), Qt::white);
    return image;
}

// The image comes by value, so the painter detaches a copy of its own and the caller's backdrop
// stays as it was for the next drawing.
QImage DrawnByPainter(QImage image, const LineList &lines, Reference reference)
{
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const ColouredLine &each : lines) {
        if (reference == Reference::ColourPen) {
            painter.setPen(each.colour);
        } else {
            // Width 0 is what makes a QPen cosmetic.
            painter.setPen(QPen(each.colour, 0));
        }
        painter.drawLine(each.line);
    }
    return image;
}

QImage DrawnByAxisLines(QImage image, const LineList &lines, bool *wrotePixels = nullptr)
{
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    AxisLinePainter axisLines(painter);
    for (const ColouredLine &each : lines) {
        axisLines.DrawLine(each.line.p1(), each.line.p2(), each.colour);
    }
    // Flush comes after the last line and before the image is handed back, so that no line still
    // held by axisLines is missing from the comparison.
    axisLines.Flush();
    if (wrotePixels) {
        *wrotePixels = axisLines.WritesPixels();
    }
    return image;
}

// The largest difference of one colour channel (alpha included) between
// two images of one size, and where it is.
struct Difference
{
    int levels = 0;
    QPoint where;
};

// Both images must have the same size and 32 bits a pixel, as the rows are read as QRgb without a
// check. A pixel counts by its worst channel, not by the sum: off by 3 in red and 1 in alpha, it
// gives 3.
Difference LargestDifference(const QImage &a, const QImage &b)
{
    Difference largest;
    for (int y = 0; y < a.height(); ++y) {
        const auto *rowA = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *rowB = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int levels = std::max({std::abs(qRed(rowA[x]) - qRed(rowB[x])),
                                         std::abs(qGreen(rowA[x]) - qGreen(rowB[x])),
                                         std::abs(qBlue(rowA[x]) - qBlue(rowB[x])),
                                         std::abs(qAlpha(rowA[x]) - qAlpha(rowB[x]))});
            // The strict comparison keeps the first of several equal differences in row order. For
            // equal images, levels stays 0 and the position has no meaning.
            if (levels > largest.levels) {
                largest = {levels, QPoint(x, y)};
            }
        }
    }
    return largest;
}

// Stricter than LargestDifference with its tolerance of one level: a pixel counts as soon as its
// value differs at all.
int ChangedPixels(const QImage &before, const QImage &after)
{
    int count = 0;
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x) {
            count += before.pixel(x, y) != after.pixel(x, y) ? 1 : 0;
        }
    }
    return count;
}

ColouredLine Vertical(double x, double from, double to, const QColor &colour = gray)
{
    return {QLineF(x, from, x, to), colour};
}

ColouredLine Horizontal(double y, double from, double to, const QColor &colour = gray)
{
    return {QLineF(from, y, to, y), colour};
}

// A grid as the plot draws it: vertical lines first, then horizontal ones,
// every fifth darker, at a spacing that is no whole number of pixels.
LineList Grid(double left, double top, double right, double bottom, double spacing)
{
    LineList lines;
    int index = 0;
    // From left 3 at spacing 3.3 the lines fall on 3.37, 6.67, 9.97 and so on, 16 of them up to
    // 56; those with index 0, 5, 10 and 15 are the gray ones. The fractional part shifts from line
    // to line, which tries many coverages of a pixel.
    for (double x = left + 0.37; x <= right; x += spacing, ++index) {
        lines.push_back(Vertical(x, top, bottom, index % 5 == 0 ? gray : lightGray));
    }
    index = 0;
    for (double y = top + 0.81; y <= bottom; y += spacing, ++index) {
        lines.push_back(Horizontal(y, left, right, index % 5 == 0 ? gray : lightGray));
    }
    return lines;
}

// Lines at random positions, with random fractional ends, in either
// direction, some reaching beyond the image.
LineList RandomLines(const QSizeF &logical, int count)
{
    QRandomGenerator random(20261221);
    const auto within = [&random](double low, double high) {
        return low + random.generateDouble() * (high - low);
    };
    LineList lines;
    for (int k = 0; k < count; ++k) {
        // Colours go round by three and directions by two, so six lines in a row pair every colour
        // with both directions.
        const QColor colour = k % 3 == 0 ? black : (k % 3 == 1 ? gray : lightGray);
        const double a = within(-3, logical.height() + 3);
        const double b = within(-3, logical.height() + 3);
        const double c = within(-3, logical.width() + 3);
        const double d = within(-3, logical.width() + 3);
        // All four ends are drawn for either direction, so every line takes five numbers from the
        // generator. Skipping the unused two would change all the lines that follow.
        const double across =
            k % 2 == 0 ? within(-2, logical.width() + 2) : within(-2, logical.height() + 2);
        lines.push_back(k % 2 == 0 ? Vertical(across, a, b, colour)
                                   : Horizontal(across, c, d, colour));
    }
    return lines;
}

} // namespace

// QTest columns and QFETCH carry these types through QVariant, which needs them declared as
// metatypes, outside the unnamed namespace and before the first use.
Q_DECLARE_METATYPE(ColouredLine)
Q_DECLARE_METATYPE(LineList)

class TestAxisLinePainter : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds the data slot by the test's name plus _data, runs it first and then calls the
    // test once for each row. Rename the two together.
    void samePixelsAsThePainter_data();
    void samePixelsAsThePainter();
    void otherLinesAndDevicesGoToThePainter_data();
    void otherLinesAndDevicesGoToThePainter();
    void linesOutsideTheImageChangeNothing_data();
    void linesOutsideTheImageChangeNothing();
};

void TestAxisLinePainter::samePixelsAsThePainter_data()
{
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("format");
    QTest::addColumn<LineList>("lines");
    QTest::addColumn<bool>("noise");

    const QSize small(60, 40);
    const int premultiplied = int(QImage::Format_ARGB32_Premultiplied);
    // Adds the same logical lines at both ratios. Doubling the pixels along with the ratio keeps
    // the logical size at 60 x 40, so the coordinates need no change.
    const auto both = [&](const char *name, const LineList &lines, bool noise = false) {
        QTest::newRow(qPrintable(QString::fromLatin1(name) + " at ratio 1"))
            << small << qreal(1) << premultiplied << lines << noise;
        QTest::newRow(qPrintable(QString::fromLatin1(name) + " at ratio 2"))
            << small * 2 << qreal(2) << premultiplied << lines << noise;
    };
    // At ratio 1 a line at 10.5 covers column 10 exactly, from 10 to 11; the next row's line at 10
    // covers half of column 9 and half of column 10.
    both("on a pixel centre", {Vertical(10.5, 5, 30), Horizontal(20.5, 5, 50)});
    both("on a pixel edge", {Vertical(10, 5, 30), Horizontal(20, 5, 50)});
    both("fractional positions and ends",
         {Vertical(10.3, 4.27, 30.61), Vertical(17.77, 5.5, 29.02), Horizontal(20.13, 3.9, 48.4),
          Horizontal(25.91, 7.33, 41.5)});
    both("reversed ends", {Vertical(12.6, 33.3, 2.2), Horizontal(14.2, 51.7, 1.05)});
    // Vertical 6.2 to 6.7 stays within one pixel row, 6.9 to 7.3 crosses the edge at 7, and 10.001
    // to 10.02 covers about a fiftieth of a row.
    both("shorter than a pixel", {Vertical(8.4, 6.2, 6.7), Vertical(9.4, 6.9, 7.3),
                                  Horizontal(30.6, 12.1, 12.8), Vertical(20.2, 10.001, 10.02)});
    // The horizontal lines at 15.75 and 16.25 share pixel rows 15 and 16 at ratio 1. Black covers
    // three quarters of row 15 and light gray a quarter of it, so drawing them in another order
    // gives other colours.
    both("crossing lines of several colours",
         {Vertical(15.25, 0, 40, lightGray), Vertical(16.75, 0, 40, gray),
          Horizontal(15.75, 0, 60, black), Horizontal(16.25, 0, 60, lightGray)});
    // With a width of one pixel, the line at -0.4 spans -0.9 to 0.1 and still touches column 0,
    // while the one at 60.6 starts at 60.1 and misses an image 60 wide.
    both("at and beyond the image edges",
         {Vertical(-0.4, -5, 50), Vertical(0.2, 3, 20), Vertical(59.7, -1, 41),
          Vertical(60.6, 0, 40), Horizontal(-0.3, -2, 70), Horizontal(39.8, 10, 61)});
    // 1e12 does not fit a 32-bit int, so this row catches ends that are converted to whole pixels
    // before they are limited to the image.
    both("ends far outside the image", {Vertical(22.2, -1e9, 1e9), Horizontal(11.1, 1e12, -1e12)});
    both("a plot's grid", Grid(3, 2, 56, 37, 3.3));
    both("random lines", RandomLines(QSizeF(small), 400));
    both("a grid over noise", Grid(3, 2, 56, 37, 3.3), true);
    both("random lines over noise", RandomLines(QSizeF(small), 400), true);
    QTest::newRow("an opaque image")
        << small << qreal(1) << int(QImage::Format_RGB32) << Grid(3, 2, 56, 37, 6.1) << false;
    QTest::newRow("an opaque image with noise")
        << small << qreal(1) << int(QImage::Format_RGB32) << Grid(3, 2, 56, 37, 6.1) << true;
    QTest::newRow("a large plot's grid")
        << QSize(1280, 800) << qreal(1) << premultiplied << Grid(30, 20, 1250, 780, 6.4) << false;
}

void TestAxisLinePainter::samePixelsAsThePainter()
{
    QFETCH(QSize, pixels);
    QFETCH(qreal, ratio);
    QFETCH(int, format);
    QFETCH(LineList, lines);
    QFETCH(bool, noise);

    const QImage backdrop =
        Backdrop(pixels, ratio, QImage::Format(format), noise ? Ground::Noise : Ground::WhiteArea);
    bool wrotePixels = false;
    const QImage written = DrawnByAxisLines(backdrop, lines, &wrotePixels);
    // Lines handed on to the painter would match the reference by themselves and prove nothing, so
    // the row must have taken the pixel-writing path.
    QVERIFY2(wrotePixels, "the lines went to the painter");

    const Difference cosmetic =
        LargestDifference(written, DrawnByPainter(backdrop, lines, Reference::CosmeticPen));
    QVERIFY2(cosmetic.levels <= 1, qPrintable(QStringLiteral("%1 levels at (%2, %3)")
                                                  .arg(cosmetic.levels)
                                                  .arg(cosmetic.where.x())
                                                  .arg(cosmetic.where.y())));
    // At ratio 2 the colour pen is two device pixels wide and the cosmetic pen one, so the written
    // lines can match both references at ratio 1 but not at 2.
    if (ratio == 1) {
        const Difference colourPen =
            LargestDifference(written, DrawnByPainter(backdrop, lines, Reference::ColourPen));
        QVERIFY2(colourPen.levels <= 1, qPrintable(QStringLiteral("%1 levels at (%2, %3)")
                                                       .arg(colourPen.levels)
                                                       .arg(colourPen.where.x())
                                                       .arg(colourPen.where.y())));
    }
}

void TestAxisLinePainter::otherLinesAndDevicesGoToThePainter_data()
{
    QTest::addColumn<LineList>("lines");
    QTest::addColumn<bool>("clipped");
    QTest::addColumn<bool>("rotated");

    const LineList grid = Grid(3, 2, 56, 37, 4.4);
    QTest::newRow("a slanted line")
        << LineList{{QLineF(3.2, 4.1, 50.7, 33.3), black}} << false << false;
    QTest::newRow("a translucent colour")
        << LineList{Vertical(10.3, 2, 30, QColor(0, 0, 255, 100))} << false << false;
    QTest::newRow("a single point") << LineList{Vertical(10.3, 7.2, 7.2)} << false << false;
    QTest::newRow("a position that is not a number")
        << LineList{Vertical(notANumber, 2, 30), Horizontal(5.5, notANumber, 30)} << false << false;
    QTest::newRow("a clipped painter") << grid << true << false;
    QTest::newRow("a rotated painter") << grid << false << true;
}

void TestAxisLinePainter::otherLinesAndDevicesGoToThePainter()
{
    QFETCH(LineList, lines);
    QFETCH(bool, clipped);
    QFETCH(bool, rotated);

    const QImage backdrop = Backdrop(QSize(60, 40), 1, QImage::Format_ARGB32_Premultiplied);
    // Both painters get the same state, and get it before AxisLinePainter is built on the second
    // one. The rotation turns about (30, 20), the middle of the 60 x 40 image, so the grid stays
    // largely in view.
    const auto prepare = [&](QPainter &painter) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        if (clipped) {
            painter.setClipRect(QRectF(5.5, 4.5, 30, 20));
        }
        if (rotated) {
            painter.translate(30, 20);
            painter.rotate(30);
            painter.translate(-30, -20);
        }
    };
    QImage expected = backdrop;
    {
        QPainter painter(&expected);
        prepare(painter);
        for (const ColouredLine &each : lines) {
            painter.setPen(QPen(each.colour, 0));
            painter.drawLine(each.line);
        }
    }
    QImage drawn = backdrop;
    {
        QPainter painter(&drawn);
        prepare(painter);
        AxisLinePainter axisLines(painter);
        // The expected value depends on the painter's state and not on the lines: it is true for
        // the slanted line's row too, where the line itself has to be passed on.
        QCOMPARE(axisLines.WritesPixels(), !clipped && !rotated);
        for (const ColouredLine &each : lines) {
            axisLines.DrawLine(each.line.p1(), each.line.p2(), each.colour);
        }
        axisLines.Flush();
    }
    // No tolerance here, unlike in samePixelsAsThePainter: a line that QPainter draws in both
    // images must come out identical, pen included.
    QCOMPARE(LargestDifference(drawn, expected).levels, 0);
}

void TestAxisLinePainter::linesOutsideTheImageChangeNothing_data()
{
    QTest::addColumn<ColouredLine>("line");

    QTest::newRow("left of the image") << Vertical(-1.7, 0, 40);
    QTest::newRow("right of the image") << Vertical(61.6, 0, 40);
    QTest::newRow("above the image") << Horizontal(-1.6, 0, 60);
    QTest::newRow("below the image") << Horizontal(41.7, 0, 60);
    // The position lies inside the image and the whole extent outside it, so a check of the
    // position alone would not drop this line.
    QTest::newRow("wholly above, vertical") << Vertical(20.5, -30, -2);
    QTest::newRow("wholly right, horizontal") << Horizontal(20.5, 62, 1e6);
    QTest::newRow("far away") << Vertical(1e15, -1e15, 1e15);
}

void TestAxisLinePainter::linesOutsideTheImageChangeNothing()
{
    QFETCH(ColouredLine, line);

    const QImage backdrop = Backdrop(QSize(60, 40), 1, QImage::Format_ARGB32_Premultiplied);
    const QImage drawn = DrawnByAxisLines(backdrop, {line});
    QCOMPARE(ChangedPixels(backdrop, drawn), 0);
    // QPainter must leave the backdrop alone as well, which confirms that the row's line really
    // lies outside, half its width included.
    QCOMPARE(ChangedPixels(backdrop, DrawnByPainter(backdrop, {line}, Reference::CosmeticPen)), 0);
}

QTEST_MAIN(TestAxisLinePainter)
#include "tst_axislinepainter.moc"
