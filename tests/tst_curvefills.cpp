/*
 * Paints the same curve twice and requires the two pictures to agree in every channel of every
 * pixel: Stroked draws each line and band with its own pen stroke, Painted hands the whole trace
 * to PaintCurve. A data row carries a finished trace, a pen and a painter transform, so a curve
 * made of random numbers is evaluated once and both pictures show the same points. The traces are
 * either built by hand from bands or traced from formulas over the default view.
 */
#include "formula/formulacheck.h"
#include "plot/curvetracer.h"
#include "plot/plotpainters.h"
#include "tests/tracesupport.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <cstdlib>

namespace {

// A filled band rounds its edges to pixels as its stroke did.
constexpr int antialiasingLevel = 0;

CurveTrace TraceOf(const QString &formula, double start, double end, int samples)
{
    FormulaParser parser;
    ValueTable inputs;
    ValueTable results;
    const FormulaCheck check = FormulaCheck::Of(formula, parser, inputs, results);
    // A failed QVERIFY returns without a value, which this function cannot do, so a refused
    // formula ends the whole run here.
    if (!check.IsCorrect()) {
        qFatal("formula refused");
    }
    CurveTrace trace;
    CurveTracer tracer(parser, inputs, results, check.independent, check.assigned,
                       DefaultViewTransform());
    tracer.Trace(start, end, samples, trace);
    return trace;
}

QImage Blank()
{
    // Thirty-two bits a pixel let the scan lines be read as QRgb. On an opaque white ground alpha
    // stays 255, so premultiplied colours equal plain ones.
    QImage image(1281, 801, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// The way every line and band was drawn before: each one stroked.
QImage Stroked(const CurveTrace &trace, const QPen &pen, const QTransform &transform)
{
    QImage image = Blank();
    QPainter painter(&image);
    painter.setTransform(transform);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(pen);
    painter.drawLines(trace.lines.data(), int(trace.lines.size()));
    // Bands come after the lines and without antialiasing, so their edges fall on whole pixels and
    // they lie on top where the two meet.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.drawLines(trace.bands.data(), int(trace.bands.size()));
    return image;
}

QImage Painted(const CurveTrace &trace, const QPen &pen, const QTransform &transform)
{
    QImage image = Blank();
    QPainter painter(&image);
    painter.setTransform(transform);
    painter.setRenderHint(QPainter::Antialiasing, true);
    PaintCurve(painter, trace, pen);
    return image;
}

// The largest difference of any channel of any pixel.
int LargestDifference(const QImage &a, const QImage &b)
{
    // The loops run over the size of a, so b must be at least as large; both pictures come from
    // Blank.
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb *rowA = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const QRgb *rowB = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = rowA[x];
            const QRgb q = rowB[x];
            largest =
                std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return largest;
}

// Pure red has a gray of 87 and pure blue 39, so both count as dark. One coat of blue with alpha
// 100 on white gives about 170 and does not, which is why the test asks for dark pixels only of a
// black pen.
int DarkPixels(const QImage &image)
{
    int dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        dark += int(
            std::count_if(row, row + image.width(), [](QRgb pixel) { return qGray(pixel) < 128; }));
    }
    return dark;
}

// Columns and rows of every kind of extent and place.
CurveTrace Bands()
{
    CurveTrace trace;
    // The fixed seed gives every row that calls this the same bands.
    QRandomGenerator random(26);
    for (int i = 0; i < 600; ++i) {
        const double across = 2 + i * 2 + random.generateDouble();
        const double from = random.generateDouble() * 400;
        const double to = from + random.generateDouble() * 400;
        if (i % 2 == 0) {
            trace.bands.emplace_back(across, from, across, to);
        } else {
            // Rows run from right to left while columns run downward, so both orders of end points
            // are covered.
            trace.bands.emplace_back(to, across / 2, from, across / 2);
        }
    }
    return trace;
}

// Columns one beside the other, of one extent or of two, nearer or further
// apart than the pen is wide, and rows above each other likewise.
CurveTrace NeighbouringBands()
{
    CurveTrace trace;
    // Under a pen 1.5 wide the first three spacings overlap, 1.5 just touches, and 1.6 and 2.3
    // leave gaps; a pen 3 wide overlaps at all six.
    const double spacings[] = {0.4, 0.7, 1.0, 1.5, 1.6, 2.3};
    double across = 5.25;
    for (int run = 0; run < 40; ++run) {
        const double spacing = spacings[run % 6];
        const double from = run % 4 == 0 ? 100.3 : 80.6;
        for (int k = 0; k < 8; ++k) {
            trace.bands.emplace_back(across, from, across, 700.7);
            across += spacing;
        }
        across += 3 + 0.37 * run;
    }
    // The rows start above the columns and go down to about y = 350, so the lower ones cross the
    // columns, which begin at 80.6 or 100.3.
    double down = 3.1;
    for (int run = 0; run < 30; ++run) {
        for (int k = 0; k < 6; ++k) {
            trace.bands.emplace_back(30.2, down, 900.9, down);
            down += spacings[run % 6];
        }
        down += 4.3;
    }
    return trace;
}

} // namespace

class TestCurveFills : public QObject
{
    Q_OBJECT

private slots:
    void FillsLookLikeStrokes_data();
    void FillsLookLikeStrokes();
};

void TestCurveFills::FillsLookLikeStrokes_data()
{
    QTest::addColumn<CurveTrace>("trace");
    QTest::addColumn<QPen>("pen");
    QTest::addColumn<QTransform>("transform");
    const QTransform none;
    const QTransform shifted = QTransform::fromTranslate(-3, 7);
    const QTransform fractional = QTransform::fromTranslate(0.3, -0.4);
    const QTransform scaled = QTransform::fromScale(1.25, 0.8);
    const QPen red(QBrush(Qt::red, Qt::SolidPattern), 1.5, Qt::SolidLine, Qt::FlatCap,
                   Qt::RoundJoin);
    const QPen wide(QBrush(Qt::blue, Qt::SolidPattern), 3, Qt::SolidLine, Qt::FlatCap,
                    Qt::RoundJoin);
    QTest::newRow("bands") << Bands() << CurvePen() << none;
    QTest::newRow("bands off the pixels") << Bands() << CurvePen() << fractional;
    QTest::newRow("bands scaled") << Bands() << CurvePen() << scaled;
    QTest::newRow("wide bands") << Bands() << wide << none;
    QTest::newRow("neighbouring bands") << NeighbouringBands() << CurvePen() << none;
    QTest::newRow("neighbouring bands off the pixels")
        << NeighbouringBands() << CurvePen() << fractional;
    QTest::newRow("neighbouring wide bands") << NeighbouringBands() << wide << shifted;
    // An opaque pen hides a place painted twice; a translucent one shows it as a darker coat.
    QTest::newRow("neighbouring translucent bands")
        << NeighbouringBands() << QPen(QColor(0, 0, 255, 100), 1.5, Qt::SolidLine, Qt::FlatCap)
        << none;
    QTest::newRow("red bands shifted") << Bands() << red << shifted;
    // With 10000 samples over 1280 pixels, nearly eight fall into each pixel column.
    QTest::newRow("dense poles") << TraceOf("y=tan(1000*x)", -10, 10, 10000) << CurvePen() << none;
    QTest::newRow("noise") << TraceOf("y=random(1)+x*0", -10, 10, 10000) << CurvePen() << none;
    QTest::newRow("random cloud") << TraceOf("x=random(1)*20-10+t*0;y=random(1)*12-6", 0, 1, 10000)
                                  << CurvePen() << none;
}

void TestCurveFills::FillsLookLikeStrokes()
{
    QFETCH(CurveTrace, trace);
    QFETCH(QPen, pen);
    QFETCH(QTransform, transform);
    // An empty trace would leave both pictures white and equal, and the comparison would prove
    // nothing.
    QVERIFY(!trace.lines.empty() || !trace.bands.empty());
    const QImage stroked = Stroked(trace, pen, transform);
    const QImage painted = Painted(trace, pen, transform);
    // Something was drawn, and where it was drawn.
    QVERIFY(DarkPixels(stroked) > 0 || pen.color() != Qt::black);
    QVERIFY2(LargestDifference(stroked, painted) <= antialiasingLevel,
             qPrintable(QString::number(LargestDifference(stroked, painted))));
}

QTEST_MAIN(TestCurveFills)
#include "tst_curvefills.moc"
