/*
 * Checks the pictures exported from a plot view as PNG, SVG and PDF against what the view itself
 * paints. Most tests build a ShownPlot, render it in memory or write it into a temporary folder,
 * and compare the result with a grab of the view, a second rendering, or points computed from the
 * view's scale and offset. Helpers ahead of the test class turn pictures, traces and SVG text into
 * values that compare. Slots ending in _data supply the rows that the test of the same name
 * fetches by column. Tests that read the last trace repaint the view first, because setting a
 * field alone does not trace.
 */
#include "export/plotexporter.h"
#include "plot/curvetracer.h"
#include "plot/functionvis.h"
#include "plot/plotlegend.h"
#include "tests/filesizelimit.h"
#include "tests/specialfiles.h"
#include "widgets/ruler.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// The threshold is on weighted brightness, not on blackness: qGray is (11 red + 16 green + 5 blue)
// / 32, so pure red gives 87 and counts as dark, while a light grey of 200 does not.
bool IsDark(QRgb pixel)
{
    return qGray(pixel) < 128;
}

// Searches a square of 2 * reach + 1 pixels a side, so a reach of 1 looks at 3 x 3 pixels.
// Positions outside the image are skipped, and a centre far off the picture gives false. Any dark
// mark counts, also an axis or a label, so callers must pick points away from those.
bool HasDarkPixelNear(const QImage &image, const QPoint &centre, int reach)
{
    for (int y = centre.y() - reach; y <= centre.y() + reach; ++y) {
        for (int x = centre.x() - reach; x <= centre.x() + reach; ++x) {
            if (image.valid(x, y) && IsDark(image.pixel(x, y))) {
                return true;
            }
        }
    }
    return false;
}

// The largest difference of the three colour channels; alpha is ignored. For (10, 20, 30) and (12,
// 20, 25) the differences are 2, 0 and 5, and the result is 5.
int ChannelDistance(QRgb a, QRgb b)
{
    return qMax(qMax(std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b))),
                std::abs(qBlue(a) - qBlue(b)));
}

// Counts the block x block tiles that hold more than one colour; a tile is left at its first
// differing pixel. Partial tiles at the right and bottom edges are not counted. The block must be
// positive, or the loops would not advance.
int MixedBlocks(const QImage &image, int block)
{
    int mixed = 0;
    for (int top = 0; top + block <= image.height(); top += block) {
        for (int left = 0; left + block <= image.width(); left += block) {
            const QRgb first = image.pixel(left, top);
            bool uniform = true;
            for (int y = top; y < top + block && uniform; ++y) {
                for (int x = left; x < left + block && uniform; ++x) {
                    uniform = image.pixel(x, y) == first;
                }
            }
            mixed += uniform ? 0 : 1;
        }
    }
    return mixed;
}

// A file that cannot be opened and an empty file both give an empty array; a caller that must tell
// them apart has to look at the folder as well.
QByteArray ReadFile(const QString &name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        return QByteArray();
    }
    return file.readAll();
}

// A shown plot view with its panel, a sine curve and the grid and axes, as
// the main window shows it; x from -5 to 5 and y from -3 to 3.
struct ShownPlot
{
    FunctionVis view;

    explicit ShownPlot(const QSize &size = QSize(440, 340))
    {
        view.resize(size);
        view.show();
        // A failed QVERIFY would only return from this constructor and let the test go on with a
        // half-prepared view, so a window that is not exposed ends the whole run instead.
        if (!QTest::qWaitForWindowExposed(&view)) {
            qFatal("the plot view was never exposed");
        }
        view.showGrid = true;
        view.showAxes = true;
        SetFormula("y=sin(x)");
        // The sampled range is set apart from the visible one, which SetViewRange sets below. A
        // resolution of 1000 gives a trace of 1001 samples, as exportNeverTracesIntoTheView
        // checks.
        view.rangeMin["x"] = -5;
        view.rangeMax["x"] = 5;
        view.resolution = 1000;
        view.SetViewRange(-5, -3, 5, 3);
    }

    // A failed check marks the test as failed but returns only from this helper, so the caller
    // goes on. Nothing is painted here: the last trace still belongs to the earlier formula until
    // the next paint.
    void SetFormula(const QString &formula)
    {
        QVERIFY(view.CheckFormula(formula).IsCorrect());
        QVERIFY(view.formulaValid);
    }

    // The pixel of a curve point in the view's coordinates.
    QPointF PixelOf(double x, double y) const
    {
        // Pixel rows grow downwards while y grows upwards, hence the subtraction. With scaleY 50
        // and offsetY 170, y = 1 lies on row 120 and y = -1 on row 220.
        return QPointF(x * view.scaleX + view.offsetX, view.offsetY - y * view.scaleY);
    }
};

// The points of the sine curve that the tests look for, away from the axes.
const QList<double> curveSamples = {-4.2, -2.5, -1.2, 0.7, 1.9, 3.4, 4.6};

// The scale takes view pixels to picture pixels, and reach is counted in the latter: at 2x the
// view's point (120, 80) is looked for around (240, 160). A miss returns from here only, though
// the test still fails.
void VerifyCurveDrawn(const QImage &image, const ShownPlot &plot, double scale, int reach)
{
    for (const double x : curveSamples) {
        const QPointF pixel = plot.PixelOf(x, std::sin(x)) * scale;
        QVERIFY2(HasDarkPixelNear(image, pixel.toPoint(), reach),
                 qPrintable(QStringLiteral("no curve near x = %1").arg(x)));
    }
}

// What a trace holds, as values that compare.
QList<double> TraceValues(const CurveTrace &trace)
{
    // Three leading numbers, then three for each sample and four for each line, so traces of
    // different sizes give lists of different lengths. The numbers are copies, which a later paint
    // of the view cannot change.
    QList<double> values{double(trace.resolution), trace.start, trace.end};
    for (const CurveSample &sample : trace.samples) {
        values << sample.parameter << sample.x << sample.y;
    }
    for (const QLineF &line : trace.lines) {
        values << line.x1() << line.y1() << line.x2() << line.y2();
    }
    return values;
}

// The polylines an SVG draws with the curve's pen, each as its points.
QList<QPolygonF> CurvePolylines(const QByteArray &svg)
{
    // The list works as a stack with one flag for each open group, and the innermost group decides
    // whether a polyline is the curve's. The width is compared as text, so a pen written as "1.50"
    // would not match.
    QXmlStreamReader xml(svg);
    QList<bool> curveGroups;
    QList<QPolygonF> polylines;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("g")) {
            // Groups with another pen are pushed too, as false; otherwise the closing tag of such
            // a group would remove the flag of the one around it.
            curveGroups.append(xml.attributes().value("stroke-width") == QLatin1String("1.5"));
        } else if (xml.isEndElement() && xml.name() == QLatin1String("g")) {
            curveGroups.removeLast();
        } else if (xml.isStartElement() && xml.name() == QLatin1String("polyline") &&
                   !curveGroups.isEmpty() && curveGroups.last()) {
            QPolygonF points;
            const QString text = xml.attributes().value("points").toString();
            // The text "10,20 30,40 " gives two points, the trailing blank being dropped. A pair
            // without a comma gets 0 for its second coordinate, since value() returns an empty
            // string beyond the end.
            for (const QString &pair : text.split(' ', Qt::SkipEmptyParts)) {
                const QStringList xy = pair.split(',');
                points.append(QPointF(xy.value(0).toDouble(), xy.value(1).toDouble()));
            }
            polylines.append(points);
        }
    }
    return polylines;
}

// Projects the point onto the line and clamps the position to the segment's ends. For the segment
// (0, 0) to (10, 0) and the point (13, 4), t is 130 / 100, clamped to 1, so the nearest point is
// (10, 0) and the distance 5. A segment of no length keeps t at 0 and is measured as a point.
double DistanceToSegment(const QPointF &p, const QLineF &line)
{
    const QPointF d = line.p2() - line.p1();
    const double length2 = QPointF::dotProduct(d, d);
    const double t =
        length2 > 0 ? std::clamp(QPointF::dotProduct(p - line.p1(), d) / length2, 0.0, 1.0) : 0;
    const QPointF nearest = line.p1() + t * d;
    return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

// With no lines the distance is infinite, so a check for "at most one pixel" fails on an empty
// curve instead of passing.
double DistanceToLines(const QPointF &p, const std::vector<QLineF> &lines)
{
    double nearest = std::numeric_limits<double>::infinity();
    for (const QLineF &line : lines) {
        nearest = std::min(nearest, DistanceToSegment(p, line));
    }
    return nearest;
}

// Files left in a folder: what a failed write must not leave behind.
QStringList Entries(const QString &folder)
{
    // Hidden entries are listed so that a temporary file with a leading dot would show up too. The
    // list comes sorted by name, so one taken before a write and one taken after it compare
    // directly.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

// Qt Test calls the private slots one by one, and a test with a _data slot once for each of its
// rows. There are no fields: each test builds its own view and folder, so none depends on another
// having run.
class TestPlotExporter : public QObject
{
    Q_OBJECT

private slots:
    void pngAtOneEqualsTheScreen_data();
    void pngAtOneEqualsTheScreen();
    void largerPngRedrawsAtItsScale_data();
    void largerPngRedrawsAtItsScale();
    void bandedPngHasTheOneImagePixels_data();
    void bandedPngHasTheOneImagePixels();
    void steppedPngKeepsTheViewItBegan();
    void svgHoldsVectorLinesAndText();
    void svgCurveKeepsItsSlopes_data();
    void svgCurveKeepsItsSlopes();
    void pdfOpensAndShowsTheCurve();
    void failedFormulaShowsTheGreyCurve_data();
    void failedFormulaShowsTheGreyCurve();
    void exportLeavesTheScreenAsItWas();
    void exportNeverTracesIntoTheView_data();
    void exportNeverTracesIntoTheView();
    void scaleCappedUnderTheLimit_data();
    void scaleCappedUnderTheLimit();
    void hugeViewIsCapped();
    void unwritableNamesFail_data();
    void unwritableNamesFail();
    void fullDiskLeavesNothingHalfWritten_data();
    void fullDiskLeavesNothingHalfWritten();
};

// The texts in the column select a branch in the test. "centred" matches none of them and keeps
// the view as ShownPlot built it.
void TestPlotExporter::pngAtOneEqualsTheScreen_data()
{
    QTest::addColumn<QString>("layout");
    QTest::newRow("grid, axes and curve") << "centred";
    QTest::newRow("origin outside the area, labels beside it") << "origin outside";
    QTest::newRow("layers off, curve only") << "layers off";
    QTest::newRow("no valid formula") << "no formula";
    QTest::newRow("random noise, the values the screen shows") << "random";
}

void TestPlotExporter::pngAtOneEqualsTheScreen()
{
    QFETCH(QString, layout);
    ShownPlot plot;
    if (layout == "origin outside") {
        // With x from 2 to 12 the line x = 0 lies left of the area, while y = 0 stays inside it,
        // between -6 and 1.
        plot.view.SetViewRange(2, -6, 12, 1);
    } else if (layout == "layers off") {
        plot.view.b_grid(false);
        plot.view.b_axes(false);
    } else if (layout == "no formula") {
        plot.view.formulaValid = false;
    } else if (layout == "random") {
        // A new trace may draw other random values, so the comparison holds only if the picture
        // takes over the samples the grab has just shown. The term x*0 brings x into the formula
        // without changing its value.
        plot.SetFormula("y=random(1)*4-2+x*0");
    }
    // The grab has to come first: it paints the view, and that paint leaves the trace the picture
    // is then compared with.
    const QImage screen = plot.view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage picture = PlotExporter(plot.view).Render(1);
    QCOMPARE(picture.size(), screen.size());
    // A grab is measured in device pixels and the view in logical ones, so this and the line above
    // hold together only at a device pixel ratio of 1.
    QCOMPARE(picture.size(), plot.view.size());

    // The lock button is no part of the picture.
    const QRect button = plot.view.LockButton->geometry();
    // The whole picture is scanned instead of stopping at the first difference, so the message
    // names the largest deviation and the first place where it occurs.
    int worst = 0;
    QPoint worstAt;
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            if (button.contains(x, y)) {
                continue;
            }
            const int distance = ChannelDistance(screen.pixel(x, y), picture.pixel(x, y));
            if (distance > worst) {
                worst = distance;
                worstAt = QPoint(x, y);
            }
        }
    }
    // Antialiased marks outside the white area may compose one level apart.
    QVERIFY2(worst <= 1, qPrintable(QStringLiteral("%1 levels apart at (%2, %3)")
                                        .arg(worst)
                                        .arg(worstAt.x())
                                        .arg(worstAt.y())));
}

void TestPlotExporter::largerPngRedrawsAtItsScale_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("twice") << 2.0;
    QTest::newRow("four times") << 4.0;
}

void TestPlotExporter::largerPngRedrawsAtItsScale()
{
    QFETCH(double, scale);
    ShownPlot plot;
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString name = folder.filePath("plot.png");
    QString reason;
    QVERIFY2(PlotExporter(plot.view).Write(name, PictureFormat::Png, scale, reason),
             qPrintable(reason));
    QImageReader reader(name);
    QCOMPARE(reader.format(), QByteArray("png"));
    const QImage picture = reader.read();
    // The view of 440 x 340 must give 880 x 680 pixels at 2x and 1760 x 1360 at 4x.
    QCOMPARE(picture.size(), plot.view.size() * scale);
    // The reach grows with the scale, which keeps the tolerance at one pixel of the view.
    VerifyCurveDrawn(picture, plot, scale, qRound(scale));

    // Redrawn, not enlarged: an enlarged copy would be made of uniform
    // blocks of scale x scale pixels, while antialiased edges drawn at the
    // picture's own size fall inside them.
    QVERIFY2(MixedBlocks(picture, int(scale)) > 100,
             qPrintable(QString::number(MixedBlocks(picture, int(scale)))));
}

// A view that traces another curve while its PNG file is written in steps
// leaves in the file the picture of the view as it was when the file began.
void TestPlotExporter::steppedPngKeepsTheViewItBegan()
{
    ShownPlot plot;
    // Paints the sine before the reference is drawn, so the view's own trace is that of the curve
    // the file has to show.
    plot.view.repaint();
    const QImage before = PlotExporter(plot.view).Render(2);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString name = folder.filePath("plot.png");
    PlotExporter exporter(plot.view);
    // The picture has 680 rows at 2x, which makes 53 bands of at most 13 rows, so a change on the
    // first callback comes while much of the file is still to be written.
    exporter.SetBandRows(13);
    bool changed = false;
    // Called between bands. The first call switches the view to another formula and repaints it,
    // which replaces the view's trace in the middle of the export; the flag keeps later calls from
    // doing it again. It returns true throughout, as this file is to be written to its end.
    exporter.SetBandProgress([&plot, &changed](int, int) {
        if (!changed) {
            changed = plot.view.CheckFormula(QStringLiteral("y=cos(x)*2")).IsCorrect();
            plot.view.repaint();
        }
        return true;
    });
    QString reason;
    QVERIFY2(exporter.Write(name, PictureFormat::Png, 2, reason), qPrintable(reason));
    // Without these two checks the test could pass for nothing: the callback might not have run,
    // the formula might have been refused, or the new curve might look like the old one.
    QVERIFY(changed);
    QVERIFY(PlotExporter(plot.view).Render(2) != before);
    const QImage written = QImage(name).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(written.size(), before.size());
    int differing = 0;
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x) {
            // One level of difference is tolerated, as in the other pixel comparisons; only larger
            // ones are counted, and none may occur.
            differing += ChannelDistance(written.pixel(x, y), before.pixel(x, y)) > 1 ? 1 : 0;
        }
    }
    QCOMPARE(differing, 0);
}

// A count of 0 leaves the height of a band to the exporter. Bands of 7, 13 and 29 rows do not
// divide the picture's height, so the last one is shorter: 340 rows are 48 bands of 7 and 4 rows
// over, 680 are 52 of 13 and 4 over, 1360 are 46 of 29 and 26 over.
void TestPlotExporter::bandedPngHasTheOneImagePixels_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("bandRows");
    // Each band followed by a turn of the event loop, on copies of the traces.
    QTest::addColumn<bool>("stepped");
    QTest::newRow("1x, one row a band") << 1.0 << 1 << false;
    QTest::newRow("1x, bands of 7 rows") << 1.0 << 7 << false;
    QTest::newRow("2x, bands of 13 rows") << 2.0 << 13 << false;
    QTest::newRow("4x, bands of 29 rows") << 4.0 << 29 << false;
    QTest::newRow("4x, as many rows as fit") << 4.0 << 0 << false;
    QTest::newRow("4x, bands of 29 rows, stepped") << 4.0 << 29 << true;
    QTest::newRow("4x, small bands, stepped") << 4.0 << 0 << true;
}

// A file written band by band holds the pixels of the picture drawn as one
// image, also where a band's edge runs through the curve, a pin, the legend
// and the rulers' labels.
void TestPlotExporter::bandedPngHasTheOneImagePixels()
{
    QFETCH(double, scale);
    QFETCH(int, bandRows);
    QFETCH(bool, stepped);
    ShownPlot plot;
    // The pin is made from the current formula, so the parabola is set first, pinned, and then
    // replaced by the sine. The parabola runs from -2 at x = 0 to the top of the view near x =
    // 4.47 on both sides, so many band edges cut it.
    plot.SetFormula("y=x^2/4-2");
    QVERIFY(plot.view.pins.Add(*plot.view.CurrentSpec()));
    plot.SetFormula("y=sin(x)");
    // The pin was added to the list directly, so the view is told of the change before its frame
    // is read.
    plot.view.PinsChanged();
    const PlotFrame frame = plot.view.ShownFrame();
    const LegendLayout legend = LayOutLegend(frame);
    // Without a line in the legend, the case of a band's edge running through it would not be
    // tested at all.
    QVERIFY(!legend.lines.empty());
    // With 0 the exporter chooses the height, and there is no number here to compare the layers
    // with.
    if (bandRows > 0) {
        // Every layer taller than a band is cut by a band's edge.
        QVERIFY(legend.box.height() * scale > bandRows);
        QVERIFY(plot.view.HRuler->height() * scale > bandRows);
    }

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString name = folder.filePath("plot.png");
    PlotExporter exporter(plot.view);
    exporter.SetBandRows(bandRows);
    int steps = 0;
    int lastTotal = 0;
    if (stepped) {
        // Expects the count of written bands to rise by one with each call. A skipped or repeated
        // band makes the callback return false instead of true.
        exporter.SetBandProgress([&steps, &lastTotal](int written, int total) {
            ++steps;
            lastTotal = total;
            QCoreApplication::processEvents();
            return written == steps;
        });
    }
    QString reason;
    QVERIFY2(exporter.Write(name, PictureFormat::Png, scale, reason), qPrintable(reason));
    // In the rows without steps both counts stay 0 and this says nothing; in the stepped ones it
    // shows that the callback came once for each announced band.
    QCOMPARE(steps, lastTotal);
    const QImage whole = exporter.Render(scale);
    QImage written(name);
    QVERIFY(!written.isNull());
    // The resolution is stored beside the pixels, so the comparison of pixels below would not
    // notice a wrong one.
    QCOMPARE(written.dotsPerMeterX(), whole.dotsPerMeterX());
    written = written.convertToFormat(QImage::Format_RGB32);
    QCOMPARE(written.size(), whole.size());
    int differing = 0;
    int worst = 0;
    QPoint worstAt;
    for (int y = 0; y < whole.height(); ++y) {
        for (int x = 0; x < whole.width(); ++x) {
            const int distance = ChannelDistance(written.pixel(x, y), whole.pixel(x, y));
            // Two measures are kept because the tolerance has two parts: how many pixels differ at
            // all, and by how much the worst one does.
            differing += distance > 0 ? 1 : 0;
            if (distance > worst) {
                worst = distance;
                worstAt = QPoint(x, y);
            }
        }
    }
    // The painter cuts a one-pixel grid line at a band's edge and may give
    // it one level less where the legend's edge crosses it; everything else,
    // the curves above all, is the same to the bit.
    QVERIFY2(worst <= 1 && differing <= 8,
             qPrintable(QStringLiteral("%1 pixels differ, %2 levels at (%3, %4)")
                            .arg(differing)
                            .arg(worst)
                            .arg(worstAt.x())
                            .arg(worstAt.y())));
    VerifyCurveDrawn(written, plot, scale, qRound(scale));
}

void TestPlotExporter::svgHoldsVectorLinesAndText()
{
    ShownPlot plot;
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString name = folder.filePath("plot.svg");
    QString reason;
    QVERIFY2(PlotExporter(plot.view).Write(name, PictureFormat::Svg, 1, reason),
             qPrintable(reason));
    const QByteArray svg = ReadFile(name);

    QXmlStreamReader xml(svg);
    QSet<QString> texts;
    int images = 0;
    int curveShapes = 0;
    QList<bool> curveGroups;
    QString viewBox;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            // Hides the file's name from the outer scope; inside this block it is the name of the
            // element.
            const auto name = xml.name();
            if (name == QLatin1String("svg")) {
                viewBox = xml.attributes().value("viewBox").toString();
            } else if (name == QLatin1String("g")) {
                // One flag for each open group, as in CurvePolylines, so that the innermost
                // group's pen decides below.
                curveGroups.append(xml.attributes().value("stroke-width") == QLatin1String("1.5"));
            } else if (name == QLatin1String("text")) {
                // Reads on to the closing tag of the text element and collects what nested
                // elements hold, so a label is found whole even if it is split up. Trimming lets
                // it match the bare number.
                texts.insert(xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed());
            } else if (name == QLatin1String("image")) {
                ++images;
            } else if ((name == QLatin1String("path") || name == QLatin1String("polyline")) &&
                       !curveGroups.isEmpty() && curveGroups.last()) {
                ++curveShapes;
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("g")) {
            curveGroups.removeLast();
        }
    }
    // A parse error also ends the loop, with whatever was counted up to it, so the counts below
    // mean something only after this check.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    // The drawing's units are the view's pixels, which is why points from PixelOf can be used
    // unscaled further down.
    QCOMPARE(viewBox, QStringLiteral("0 0 440 340"));
    // An embedded image would mean that part of the plot was stored as pixels, which blur when
    // enlarged.
    QCOMPARE(images, 0);
    QVERIFY2(curveShapes > 0, "no shape drawn with the curve's pen");

    // The axis labels at every whole unit, and the rulers' labels.
    for (const char *label : {"1", "2", "3", "4", "-1", "-2", "-4"}) {
        QVERIFY2(texts.contains(label), label);
    }
    // The expected texts are made from the rulers' own ticks instead of a fixed list, so they
    // follow the step a ruler has chosen. Minor ticks are passed over.
    for (const Ruler *ruler : {plot.view.HRuler, plot.view.VRuler}) {
        for (const RulerTick &tick : ruler->TickMarks()) {
            if (tick.major) {
                QVERIFY2(texts.contains(NumberToText(tick.value)),
                         qPrintable(NumberToText(tick.value)));
            }
        }
    }

    // Drawn back, the curve lies where the screen shows it.
    QSvgRenderer renderer(svg);
    QVERIFY(renderer.isValid());
    // At the view's size one unit of the SVG is one pixel. The image has to be filled first,
    // because a new QImage holds undefined pixels.
    QImage drawn(plot.view.size(), QImage::Format_RGB32);
    drawn.fill(Qt::white);
    QPainter painter(&drawn);
    renderer.render(&painter);
    painter.end();
    VerifyCurveDrawn(drawn, plot, 1, 1);

    // The rulers' end labels hang into the lock button's corner, where the
    // screen clips them; an SVG drawing does not clip, and must not show them.
    const QRect corner = plot.view.LockButton->geometry();
    // The window's colour is expected here, not the white the image was filled with, so the SVG
    // also has to paint its background over the corner.
    const QRgb background = plot.view.palette().window().color().rgb();
    int marked = 0;
    for (int y = corner.top(); y <= corner.bottom(); ++y) {
        for (int x = corner.left(); x <= corner.right(); ++x) {
            marked += drawn.pixel(x, y) != background ? 1 : 0;
        }
    }
    QCOMPARE(marked, 0);
}

// alongX tells which coordinate is sampled: true for y as a function of x, false for x as a
// function of y. The test uses it to choose the range to set and the direction in which a stroke
// has no extent.
void TestPlotExporter::svgCurveKeepsItsSlopes_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<bool>("alongX");
    QTest::addColumn<bool>("pinned");
    QTest::newRow("graph of x, denser than its pixels") << "y=x^3-x" << true << false;
    QTest::newRow("graph of y, denser than its pixels") << "x=y^3-y" << false << false;
    QTest::newRow("a pinned graph of x") << "y=x^3-x" << true << true;
    QTest::newRow("a pinned graph of y") << "x=y^3-y" << false << true;
}

// A picture that may be enlarged draws the curve through its samples, not
// as the one stroke per pixel column the screen folds it into: no line of
// it runs straight across its own column, and every point of it lies on
// the curve the screen shows.
void TestPlotExporter::svgCurveKeepsItsSlopes()
{
    QFETCH(QString, formula);
    QFETCH(bool, alongX);
    QFETCH(bool, pinned);
    ShownPlot plot;
    plot.SetFormula(formula);
    const char *letter = alongX ? "x" : "y";
    plot.view.rangeMin[letter] = -10;
    plot.view.rangeMax[letter] = 10;
    // Ten samples a pixel column: the screen folds every column.
    plot.view.resolution = 4000;
    plot.view.s_def();
    // Paints with the new range and resolution, so the trace read next is the one the screen now
    // shows. Its lines are copied, since later paints may replace them.
    plot.view.repaint();
    std::vector<QLineF> screen = plot.view.LastTrace().lines;
    if (pinned) {
        // The pin is the curve drawn; the current one lies beyond the view.
        QVERIFY(plot.view.pins.Add(*plot.view.CurrentSpec()));
        plot.SetFormula(alongX ? "y=x*0+1000" : "x=y*0+1000");
        plot.view.PinsChanged();
        // The reference is the pin's trace for the view's present transform, so its lines are in
        // the same pixels as the picture's.
        screen = plot.view.pins.At(0).TraceFor(plot.view.Transform()).lines;
    }
    // An empty reference would leave the last loop with nothing to check.
    QVERIFY(!screen.empty());
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString name = folder.filePath("plot.svg");
    QString reason;
    QVERIFY2(PlotExporter(plot.view).Write(name, PictureFormat::Svg, 1, reason),
             qPrintable(reason));
    const QList<QPolygonF> polylines = CurvePolylines(ReadFile(name));

    int strokes = 0;
    std::vector<QLineF> picture;
    for (const QPolygonF &polyline : polylines) {
        // A folded column is a polyline of two points with no extent along the sampled direction.
        // For a graph of x, (120, 40) to (120, 90) counts as such a stroke, (120, 40) to (120.4,
        // 90) does not.
        if (polyline.size() == 2) {
            const QPointF along = polyline[1] - polyline[0];
            strokes += (alongX ? along.x() : along.y()) == 0 ? 1 : 0;
        }
        // Points are joined only within their own polyline; joining one polyline to the next would
        // fill gaps with lines that the picture does not draw.
        for (qsizetype k = 0; k < polyline.size(); ++k) {
            const QPointF &point = polyline[k];
            QVERIFY2(DistanceToLines(point, screen) <= 1,
                     qPrintable(QStringLiteral("(%1, %2) is off the screen's curve")
                                    .arg(point.x())
                                    .arg(point.y())));
            if (k > 0) {
                picture.push_back(QLineF(polyline[k - 1], point));
            }
        }
    }
    QCOMPARE(strokes, 0);
    // And all of the screen's curve is there.
    for (const QLineF &line : screen) {
        for (const QPointF &end : {line.p1(), line.p2()}) {
            // The opposite direction is needed too: the loop above would accept a picture without
            // any curve, whereas here the distance to an empty list is infinite and fails.
            QVERIFY2(DistanceToLines(end, picture) <= 1,
                     qPrintable(QStringLiteral("(%1, %2) is missing from the picture")
                                    .arg(end.x())
                                    .arg(end.y())));
        }
    }
}

void TestPlotExporter::failedFormulaShowsTheGreyCurve_data()
{
    QTest::addColumn<PictureFormat>("format");
    QTest::newRow("PNG") << PictureFormat::Png;
    QTest::newRow("SVG") << PictureFormat::Svg;
}

// While the formula does not check, the screen shows the last correct curve
// in light grey and no black curve; so does the picture.
void TestPlotExporter::failedFormulaShowsTheGreyCurve()
{
    QFETCH(PictureFormat, format);
    ShownPlot plot;
    // The grid and the axes are switched off so that their lines cannot be counted as grey or dark
    // pixels below.
    plot.view.b_grid(false);
    plot.view.b_axes(false);
    // Ends in an operator without an operand, so it must be refused. Before it the view held the
    // sine that ShownPlot set, and that is the curve expected in grey.
    QVERIFY(!plot.view.CheckFormula("y=sin(x)+").IsCorrect());
    plot.view.repaint();
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString name = folder.filePath(format == PictureFormat::Png ? "plot.png" : "plot.svg");
    QString reason;
    QVERIFY2(PlotExporter(plot.view).Write(name, format, 1, reason), qPrintable(reason));
    QImage drawn(plot.view.size(), QImage::Format_RGB32);
    if (format == PictureFormat::Png) {
        drawn = QImage(name).convertToFormat(QImage::Format_RGB32);
    } else {
        QSvgRenderer renderer(name);
        QVERIFY(renderer.isValid());
        drawn.fill(Qt::white);
        // The painter ends with this branch, before the image's pixels are read.
        QPainter painter(&drawn);
        renderer.render(&painter);
    }
    QCOMPARE(drawn.size(), plot.view.size());
    // Leaves out two pixels along each side, so that marks at the border of the area do not count.
    const QRect area = plot.view.Transform().PixelRect().toRect().adjusted(2, 2, -2, -2);
    int grey = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = drawn.pixel(x, y);
            QVERIFY2(!IsDark(pixel),
                     qPrintable(QStringLiteral("a dark pixel at (%1, %2)").arg(x).arg(y)));
            // Dark pixels have already failed the test, so this counts brightness from 128 to 234;
            // anything from 235 up is taken as background.
            grey += qGray(pixel) < 235 ? 1 : 0;
        }
    }
    QVERIFY2(grey > 200, qPrintable(QString::number(grey)));
    // Where the grey curve runs.
    for (const double x : curveSamples) {
        const QPoint pixel = plot.PixelOf(x, std::sin(x)).toPoint();
        bool found = false;
        // Looks one row above and below as well, since the rounded position may miss an
        // antialiased line by a pixel.
        for (int dy = -1; dy <= 1; ++dy) {
            found = found || qGray(drawn.pixel(pixel.x(), pixel.y() + dy)) < 235;
        }
        QVERIFY2(found, qPrintable(QStringLiteral("no grey curve near x = %1").arg(x)));
    }
}

void TestPlotExporter::pdfOpensAndShowsTheCurve()
{
    ShownPlot plot;
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString name = folder.filePath("plot.pdf");
    QString reason;
    QVERIFY2(PlotExporter(plot.view).Write(name, PictureFormat::Pdf, 1, reason),
             qPrintable(reason));
    const QByteArray pdf = ReadFile(name);
    // The first bytes and the end marker together show that the file was written to its end;
    // trimming removes a line break after the marker.
    QVERIFY(pdf.startsWith("%PDF-"));
    QVERIFY(pdf.trimmed().endsWith("%%EOF"));
    // The word boundary keeps "/Type /Pages", the node that groups the pages, from being counted:
    // after "Page" comes an "s", which is no boundary.
    const QRegularExpression page(QStringLiteral("/Type\\s*/Page\\b"));
    QCOMPARE(QString::fromLatin1(pdf).count(page), 1);

    const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
    if (pdftoppm.isEmpty()) {
        QSKIP("pdftoppm not installed (bash scripts/setup.sh installs poppler-utils)");
    }
    // At the screen's resolution one pixel of the page is one of the view.
    const QString resolution = QString::number(plot.view.logicalDpiY());
    QProcess render;
    // With -singlefile no page number is added to the output name, so the result is page.png. The
    // name is given without its suffix, which pdftoppm appends.
    render.start(pdftoppm,
                 {"-png", "-singlefile", "-r", resolution, name, folder.filePath("page")});
    QVERIFY(render.waitForFinished(60000));
    QCOMPARE(render.exitCode(), 0);
    const QImage drawn(folder.filePath("page.png"));
    QVERIFY(!drawn.isNull());
    // Page sizes are whole points: the page may be a pixel larger.
    QVERIFY(qAbs(drawn.width() - plot.view.width()) <= 1);
    QVERIFY(qAbs(drawn.height() - plot.view.height()) <= 1);
    VerifyCurveDrawn(drawn, plot, 1, 1);
}

// Renders at four times the size and writes both vector formats between two grabs that must be
// equal in every pixel. A scale, offset or trace changed in the view by an export would show in
// the second one.
void TestPlotExporter::exportLeavesTheScreenAsItWas()
{
    ShownPlot plot;
    const QImage before = plot.view.grab().toImage();
    PlotExporter exporter(plot.view);
    QVERIFY(!exporter.Render(4).isNull());
    QTemporaryDir folder;
    QString reason;
    QVERIFY(exporter.Write(folder.filePath("a.svg"), PictureFormat::Svg, 1, reason));
    QVERIFY(exporter.Write(folder.filePath("a.pdf"), PictureFormat::Pdf, 1, reason));
    QCOMPARE(plot.view.grab().toImage(), before);
}

// Apart from the first, the rows change the view after its last paint, so its trace and its state
// no longer agree or the view is not visible when the picture is taken.
void TestPlotExporter::exportNeverTracesIntoTheView_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("last paint shows the view") << "none";
    QTest::newRow("sample count changed, not painted") << "samples";
    QTest::newRow("scale changed, not painted") << "scale";
    QTest::newRow("view hidden") << "hidden";
    QTest::newRow("random noise, view hidden") << "random";
}

// A picture takes the screen's curve or traces one of its own; the view's
// trace and tables stay as the last paint left them.
void TestPlotExporter::exportNeverTracesIntoTheView()
{
    QFETCH(QString, change);
    ShownPlot plot;
    // Set before the repaint, so that the painted trace holds random values which a second tracing
    // could hardly repeat.
    if (change == "random") {
        plot.SetFormula("y=random(1)*4-2+x*0");
    }
    plot.view.repaint();
    const QList<double> painted = TraceValues(plot.view.LastTrace());
    QVERIFY(plot.view.LastTrace().samples.size() == 1001);
    if (change == "samples") {
        // The view now asks for 400 steps while its last trace still has 1001 samples.
        plot.view.resolution = 400;
    } else if (change == "scale") {
        // As a ruler's echo sets it, without a paint.
        plot.view.ChangeH(plot.view.scaleX / 2, plot.view.offsetX);
    } else if (change == "hidden" || change == "random") {
        plot.view.hide();
    }
    // Copied after the change and before the export, so a difference found later comes from the
    // export alone.
    const ValueTable inputs = plot.view.inputValues;
    const ValueTable results = plot.view.resultValues;

    const QImage picture = PlotExporter(plot.view).Render(1);
    QCOMPARE(TraceValues(plot.view.LastTrace()), painted);
    QCOMPARE(plot.view.inputValues, inputs);
    QCOMPARE(plot.view.resultValues, results);
    // The check looks for points of the sine, which the random curve does not have. In the row
    // with the changed scale, PixelOf uses the new scaleX, so the curve is expected where the view
    // would draw it next, not where it was last painted.
    if (change != "random") {
        VerifyCurveDrawn(picture, plot, 1, 1);
    }
}

// The largest row that fits is 3840 x 2160 at 2x, or 33,177,600 pixels; the smallest that must be
// capped is 10000 x 10000 at 1x, or 100,000,000. Changing the limit beyond these bounds means
// changing the rows.
void TestPlotExporter::scaleCappedUnderTheLimit_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("capped");
    QTest::newRow("shown size at 4x") << QSize(440, 340) << 4.0 << false;
    QTest::newRow("4K screen at 2x fits") << QSize(3840, 2160) << 2.0 << false;
    QTest::newRow("4K screen at 4x") << QSize(3840, 2160) << 4.0 << true;
    QTest::newRow("a tall strip at 4x") << QSize(100, 200000) << 4.0 << true;
    QTest::newRow("beyond the limit at 1x") << QSize(10000, 10000) << 1.0 << true;
}

void TestPlotExporter::scaleCappedUnderTheLimit()
{
    QFETCH(QSize, size);
    QFETCH(double, scale);
    QFETCH(bool, capped);
    const double result = PlotExporter::CappedScale(size, scale);
    // Each side is rounded down to whole pixels before multiplying, and it is this product that
    // has to stay within the limit.
    const double pixels = std::floor(size.width() * result) * std::floor(size.height() * result);
    QVERIFY(pixels <= double(PlotExporter::maxPixels));
    if (capped) {
        QVERIFY(result < scale);
        // Capped to the limit, not far below it.
        QVERIFY(pixels > 0.99 * double(PlotExporter::maxPixels));
    } else {
        QCOMPARE(result, scale);
    }
}

void TestPlotExporter::hugeViewIsCapped()
{
    FunctionVis view;
    view.resize(3840, 2160);
    PlotExporter exporter(view);
    // Uncapped this would be 15360 x 8640, or 132,710,400 pixels. The view is not shown in this
    // test; only its size is needed.
    const QSize pixels = exporter.PixelSize(4);
    QVERIFY(qint64(pixels.width()) * pixels.height() <= PlotExporter::maxPixels);
    // The picture keeps the view's proportions.
    QVERIFY(qAbs(double(pixels.width()) / pixels.height() - 3840.0 / 2160.0) < 0.001);
}

void TestPlotExporter::unwritableNamesFail_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("the name is a folder") << "folder";
    QTest::newRow("the folder does not exist") << "missing folder";
    QTest::newRow("the folder cannot be written") << "read-only folder";
    QTest::newRow("the name is a pipe") << "pipe";
    QTest::newRow("the name is a socket") << "socket";
}

void TestPlotExporter::unwritableNamesFail()
{
    QFETCH(QString, kind);
    ShownPlot plot;
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QString name;
    // The folder in which a failed write could leave something; it is compared before and after.
    QString watched = folder.path();
    if (kind == "folder") {
        QVERIFY(QDir(folder.path()).mkdir("taken.png"));
        name = folder.filePath("taken.png");
    } else if (kind == "missing folder") {
        // The folder in this name is not created, so no file can be opened there.
        name = folder.filePath("nowhere/plot.png");
    } else if (kind == "pipe" || kind == "socket") {
        name = folder.filePath("special.png");
        QVERIFY(MakeSpecialFile(name, kind == "pipe" ? SpecialFile::Pipe : SpecialFile::Socket));
    } else {
        const QString locked = folder.filePath("locked");
        QVERIFY(QDir(folder.path()).mkdir(locked));
        // The owner may list and enter the folder but not create anything in it.
        QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
        watched = locked;
        // An administrator writes anywhere; a folder of the kernel's is
        // read-only even for one.
        if (access(qPrintable(locked), W_OK) == 0) {
            watched = "/proc/sys";
        }
        name = watched + "/plot.png";
    }
    // Taken once the folders and special files above exist, so they belong to the expected state.
    const QStringList before = Entries(watched);

    // The same name, with its .png suffix, is used for all three formats: the format comes from
    // the argument. The folder is compared after each of them, so a leftover is noticed at the
    // format that caused it.
    for (const PictureFormat format :
         {PictureFormat::Png, PictureFormat::Svg, PictureFormat::Pdf}) {
        QString reason;
        QVERIFY(!PlotExporter(plot.view).Write(name, format, 2, reason));
        QVERIFY2(!reason.isEmpty(), "a failure must give its reason");
        QCOMPARE(Entries(watched), before);
    }
    // True only for a regular file, so this also fails if the pipe, the socket or the folder was
    // replaced by a picture.
    QCOMPARE(QFileInfo(name).isFile(), false);
    if (kind == "pipe" || kind == "socket")
        QVERIFY(IsSpecialFile(name, kind == "pipe" ? SpecialFile::Pipe : SpecialFile::Socket));
    // Gives the write permission back before the temporary folder is removed. In the rows without
    // a "locked" folder the call changes nothing and its result is not used.
    QFile::setPermissions(folder.filePath("locked"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestPlotExporter::fullDiskLeavesNothingHalfWritten_data()
{
    QTest::addColumn<PictureFormat>("format");
    QTest::addColumn<bool>("existing");
    QTest::newRow("PNG, new name") << PictureFormat::Png << false;
    QTest::newRow("PNG over an older picture") << PictureFormat::Png << true;
    QTest::newRow("SVG, new name") << PictureFormat::Svg << false;
    QTest::newRow("SVG over an older picture") << PictureFormat::Svg << true;
    QTest::newRow("PDF, new name") << PictureFormat::Pdf << false;
    QTest::newRow("PDF over an older picture") << PictureFormat::Pdf << true;
}

void TestPlotExporter::fullDiskLeavesNothingHalfWritten()
{
    QFETCH(PictureFormat, format);
    QFETCH(bool, existing);
    ShownPlot plot;
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The name has no suffix, so the format can come only from the argument.
    const QString name = folder.filePath("plot");
    const QByteArray older = "an older picture";
    if (existing) {
        // Closed at the end of this block, so the 16 bytes are on disk before the folder is listed
        // and the size limit is set.
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(older), older.size());
    }
    const QStringList before = Entries(folder.path());

    bool written = true;
    QString reason;
    {
        // Every picture of this view takes far more than a kilobyte.
        const FileSizeLimit full(1024);
        // The limit exists only within this block, so the checks below read and list files without
        // it.
        written = PlotExporter(plot.view).Write(name, format, 1, reason);
    }
    QVERIFY(!written);
    // The system's own reason, not a guess.
    QCOMPARE(reason, QString::fromLocal8Bit(std::strerror(EFBIG)));
    // The same entries as before mean that no temporary file was left and, for a new name, that no
    // file of that name appeared, not even an empty one, which the next line could not tell from a
    // missing one.
    QCOMPARE(Entries(folder.path()), before);
    QCOMPARE(ReadFile(name), existing ? older : QByteArray());
}

// Creates the application object that widgets need and runs the slots. The generated moc code is
// included after it because the class is declared in a source file, not in a header.
QTEST_MAIN(TestPlotExporter)
#include "tst_plotexporter.moc"
