// Printing the plot: the page shows the exported picture with vector lines,
// as large as the printable area allows with its aspect kept, in the middle;
// the preview paints the same. The print dialog is answered by the test with
// a PDF printer.

#include "export/printactions.h"
#include "plot/functionvis.h"

#include <QAction>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

// A shown plot view with a sine curve, x from -5 to 5 and y from -3 to 3.
struct PrintedPlot
{
    // The members are declared in the order they depend on each other: actions is made from the
    // view and pdf from the folder. Reordering them would use a member before it is constructed.
    FunctionVis view;
    PrintActions *actions = new PrintActions(view);
    QTemporaryDir folder;
    QString pdf = folder.filePath(QStringLiteral("page.pdf"));
    int dialogs = 0;
    // The answer given to the print dialog; false acts as a cancel.
    bool accept = true;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    // Title and text of each reported failure, joined by a line break; the tests expect the list
    // to stay empty.
    QStringList failures;

    PrintedPlot()
    {
        view.resize(440, 340);
        view.show();
        if (!QTest::qWaitForWindowExposed(&view))
            qFatal("the plot view was never exposed");
        view.showGrid = true;
        view.showAxes = true;
        if (!view.CheckFormula(QStringLiteral("y=sin(x)")).IsCorrect())
            qFatal("the formula is not correct");
        view.rangeMin["x"] = -5;
        view.rangeMax["x"] = 5;
        view.resolution = 1000;
        view.SetViewRange(-5, -3, 5, 3);
        // Answers in place of the modal dialog, which would wait for a user. The printer is set up
        // even when the answer is a refusal, so a cancelled run has a file name it could have
        // written to, and the missing file means something.
        actions->askPrinter = [this](QWidget *, QPrinter &printer) {
            ++dialogs;
            ToPdf(printer);
            return accept;
        };
        actions->reportFailure = [this](QWidget *, const QString &title, const QString &text) {
            failures << title + '\n' + text;
        };
    }

    // Used for the dialog, the preview and the expected geometry, so that all of them speak of the
    // same page. The margins leave 180 x 257 mm of an upright A4 page and 267 x 170 mm of a
    // landscape one.
    void ToPdf(QPrinter &printer) const
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(orientation);
        printer.setPageMargins(QMarginsF(15, 20, 15, 20), QPageLayout::Millimeter);
    }

    // The pixel of a curve point in the view's coordinates.
    QPointF PixelOf(double x, double y) const
    {
        // Curve y grows upward and pixel y downward, hence the minus.
        return QPointF(x * view.scaleX + view.offsetX, view.offsetY - y * view.scaleY);
    }
};

QByteArray ReadFile(const QString &name)
{
    QFile file(name);
    // A file that cannot be opened reads as empty, so a print that wrote nothing fails the content
    // checks of the callers.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The page's drawing commands: every stream of the file, unpacked.
QByteArray ContentStreams(const QByteArray &pdf)
{
    QByteArray content;
    static const QRegularExpression stream(QStringLiteral("stream\\r?\\n"));
    qsizetype at = 0;
    for (;;) {
        const qsizetype start = pdf.indexOf("stream", at);
        if (start < 0)
            break;
        // Six is the length of "stream". The line end after the keyword is not part of the data;
        // left in, it would stand before the zlib header and the unpacking would fail.
        qsizetype begin = start + 6;
        if (pdf.mid(begin, 2) == "\r\n")
            begin += 2;
        else if (pdf.mid(begin, 1) == "\n")
            begin += 1;
        const qsizetype end = pdf.indexOf("endstream", begin);
        if (end < 0)
            break;
        const QByteArray data = pdf.mid(begin, end - begin);
        // qUncompress reads a zlib stream after its expected size.
        const QByteArray unpacked = qUncompress(QByteArray("\x00\x10\x00\x00", 4) + data);
        // An empty result means the stream did not unpack, so its bytes are taken as they stand.
        content += unpacked.isEmpty() ? data : unpacked;
        content += '\n';
        // Nine is the length of "endstream". Resuming inside that word would take its tail for the
        // start of another stream.
        at = end + 9;
    }
    return content;
}

bool IsDark(QRgb pixel)
{
    return qGray(pixel) < 128;
}

// Searches a square of 2 * reach + 1 pixels a side: a reach of 2 looks at 25 pixels. Positions
// beyond the image are skipped, so a centre near the edge is fine.
bool HasDarkPixelNear(const QImage &image, const QPoint &centre, int reach)
{
    for (int y = centre.y() - reach; y <= centre.y() + reach; ++y) {
        for (int x = centre.x() - reach; x <= centre.x() + reach; ++x) {
            if (image.valid(x, y) && IsDark(image.pixel(x, y)))
                return true;
        }
    }
    return false;
}

// The smallest rectangle around every pixel that is not white.
QRect Ink(const QImage &image)
{
    // Starts null, and uniting a null rectangle with another gives the other, so the first ink
    // pixel sets the bounds. A blank page returns the null rectangle.
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

} // namespace

class tst_PrintActions : public QObject
{
    Q_OBJECT

private slots:
    void commandsInTheViewsMenu();
    void pageHoldsTheCurveAsVectorLines();
    void pictureFillsThePageWithItsAspect_data();
    void pictureFillsThePageWithItsAspect();
    void cancelledDialogPrintsNothing();
    void previewPaintsThePage();
};

void tst_PrintActions::commandsInTheViewsMenu()
{
    PrintedPlot plot;
    QVERIFY(plot.view.actions().contains(plot.actions->printAction));
    QVERIFY(plot.view.actions().contains(plot.actions->previewAction));
    QCOMPARE(plot.actions->printAction->objectName(), QStringLiteral("printAction"));
    QCOMPARE(plot.actions->printAction->text(), QStringLiteral("Печать..."));
}

void tst_PrintActions::pageHoldsTheCurveAsVectorLines()
{
    PrintedPlot plot;
    // Prints once and counts the "x y l" operators, which draw a line to a point. Output that is
    // no PDF, has not exactly one page or holds an image gives -1, which fails the final check on
    // either side. Each print goes to the same file, so it is read and counted before the next one
    // replaces it.
    const auto printedLines = [&plot] {
        plot.actions->printAction->trigger();
        const QByteArray pdf = ReadFile(plot.pdf);
        // The word boundary keeps /Pages, the node of the page tree, out of the count.
        static const QRegularExpression page(QStringLiteral("/Type\\s*/Page\\b"));
        static const QRegularExpression lineTo(QStringLiteral("[-\\d.]+ [-\\d.]+ l\\b"));
        if (!pdf.startsWith("%PDF-") || QString::fromLatin1(pdf).count(page) != 1 ||
            pdf.contains("/Subtype /Image"))
            return -1;
        return int(QString::fromLatin1(ContentStreams(pdf)).count(lineTo));
    };
    const int withCurve = printedLines();
    // A failed formula would show the last curve in grey; one beyond the view
    // draws none.
    QVERIFY(plot.view.CheckFormula(QStringLiteral("y=x*0+1e6")).IsCorrect());
    // Grid and axes can add line segments of their own, so this print is the baseline the curve's
    // segments are counted against.
    const int withoutCurve = printedLines();
    QCOMPARE(plot.dialogs, 2);
    QVERIFY(plot.failures.isEmpty());
    // One page of lines, not a picture of them: the curve's hundred and more
    // segments are stroked path segments.
    QVERIFY2(withoutCurve >= 0 && withCurve > withoutCurve + 100,
             qPrintable(QStringLiteral("%1 line segments with the curve, %2 without")
                            .arg(withCurve)
                            .arg(withoutCurve)));
}

void tst_PrintActions::pictureFillsThePageWithItsAspect_data()
{
    QTest::addColumn<QPageLayout::Orientation>("orientation");
    // The view is 440 x 340, about 1.29 to 1. Across 180 mm it needs 139 mm of the 257 mm height,
    // so the width is the limit; in landscape 267 x 170 mm is about 1.57 to 1, wider than the
    // picture, so the height is.
    QTest::newRow("portrait: the width fills") << QPageLayout::Portrait;
    QTest::newRow("landscape: the height fills") << QPageLayout::Landscape;
}

void tst_PrintActions::pictureFillsThePageWithItsAspect()
{
    QFETCH(const QPageLayout::Orientation, orientation);
    PrintedPlot plot;
    plot.orientation = orientation;
    plot.actions->printAction->trigger();
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty())
        QSKIP("pdftoppm not installed (bash scripts/setup.sh installs poppler-utils)");
    // At the screen's resolution one pixel of the page is one unit of the printer.
    const int dpi = plot.view.logicalDpiY();
    QProcess render;
    // With -singlefile the page number is left out of the output name, so the picture is page.png.
    render.start(pdftoppm, {"-png", "-singlefile", "-r", QString::number(dpi), plot.pdf,
                            plot.folder.filePath(QStringLiteral("page"))});
    QVERIFY(render.waitForFinished(60000));
    QCOMPARE(render.exitCode(), 0);
    const QImage drawn(plot.folder.filePath(QStringLiteral("page.png")));
    QVERIFY(!drawn.isNull());

    // This second printer is only asked for its page geometry; nothing is painted on it.
    QPrinter printer(QPrinter::HighResolution);
    plot.ToPdf(printer);
    // Device pixels of the printer now have the size of the rendered image's pixels, so the two
    // can be compared directly.
    printer.setResolution(dpi);
    // The rendered image begins at the corner of the paper, so the printable area is moved to
    // count from there too.
    const QRectF area = printer.pageRect(QPrinter::DevicePixel)
                            .translated(-printer.paperRect(QPrinter::DevicePixel).topLeft());
    const QSizeF picture = plot.view.size();
    // The smaller ratio is the one at which both sides still fit.
    const double scale = std::min(area.width() / picture.width(), area.height() / picture.height());
    const QRectF expected(area.center() - QPointF(picture.width(), picture.height()) * scale / 2,
                          picture * scale);
    const QRect ink = Ink(drawn);
    const auto near = [](double a, double b) { return std::abs(a - b) <= 2; };
    // QRect::right() and bottom() name the last pixel inside, one less than the edge a QRectF
    // gives, so 1 is added. Two pixels of slack take up rounding and line width.
    QVERIFY2(near(ink.left(), expected.left()) && near(ink.top(), expected.top()) &&
                 near(ink.right() + 1, expected.right()) &&
                 near(ink.bottom() + 1, expected.bottom()),
             qPrintable(QStringLiteral("ink %1,%2 %3x%4, expected %5,%6 %7x%8")
                            .arg(ink.x())
                            .arg(ink.y())
                            .arg(ink.width())
                            .arg(ink.height())
                            .arg(expected.x())
                            .arg(expected.y())
                            .arg(expected.width())
                            .arg(expected.height())));
    const bool widthFills = near(expected.width(), area.width());
    QCOMPARE(widthFills, orientation == QPageLayout::Portrait);
    // At these places the curve lies clear of the x axis, for example sin(3.4) is about -0.26, so
    // the axis does not pass for the curve.
    for (const double x : {-4.2, -2.5, -1.2, 0.7, 1.9, 3.4, 4.6}) {
        const QPointF pixel = expected.topLeft() + plot.PixelOf(x, std::sin(x)) * scale;
        QVERIFY2(HasDarkPixelNear(drawn, pixel.toPoint(), 2),
                 qPrintable(QStringLiteral("no curve near x = %1").arg(x)));
    }
}

void tst_PrintActions::cancelledDialogPrintsNothing()
{
    PrintedPlot plot;
    plot.accept = false;
    plot.actions->printAction->trigger();
    QCOMPARE(plot.dialogs, 1);
    QVERIFY(!QFile::exists(plot.pdf));
    QVERIFY(plot.failures.isEmpty());
}

void tst_PrintActions::previewPaintsThePage()
{
    PrintedPlot plot;
    int previews = 0;
    // Paints into the PDF file instead of opening a window. The output has to be set before paint
    // runs, because a printer's format and file cannot change once painting has begun.
    plot.actions->showPreview = [&](QWidget *, QPrinter &printer,
                                    const std::function<void(QPrinter &)> &paint) {
        ++previews;
        plot.ToPdf(printer);
        paint(printer);
    };
    plot.actions->previewAction->trigger();
    QCOMPARE(previews, 1);
    // The preview must not pass through the print dialog.
    QCOMPARE(plot.dialogs, 0);
    QVERIFY(plot.failures.isEmpty());
    const QByteArray content = ContentStreams(ReadFile(plot.pdf));
    static const QRegularExpression lineTo(QStringLiteral("[-\\d.]+ [-\\d.]+ l\\b"));
    QVERIFY(QString::fromLatin1(content).count(lineTo) > 100);
}

QTEST_MAIN(tst_PrintActions)
#include "tst_printactions.moc"
