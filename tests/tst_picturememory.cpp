// The largest picture the export writes stays within the memory the
// program promises, measured as the process's peak resident set. A program
// of its own, so that no other test's memory counts into the peak.

#include "export/plotexporter.h"
#include "plot/functionvis.h"

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

#include "peakmemory.h"

using namespace PeakMemory;

class tst_PictureMemory : public QObject
{
    Q_OBJECT

private slots:
    void largestPngWithinBudget();
    void largestWholeImageWithinBudget();
};

// A maximised plot on a 4K screen at 4x: 133 million pixels, half a
// gigabyte as one image.
void tst_PictureMemory::largestPngWithinBudget()
{
#ifdef FUNCPLOT_ASAN
    QSKIP("the sanitizer's shadow memory and quarantine count into the resident set");
#endif
    FunctionVis view;
    view.resize(3840, 2160);
    view.showGrid = true;
    view.showAxes = true;
    QVERIFY(view.CheckFormula(QStringLiteral("y=sin(x)*x")).IsCorrect());
    view.resolution = 10000;
    view.SetViewRange(-20, -20, 20, 20);
    QVERIFY(view.pins.Add(*view.CurrentSpec()));
    QVERIFY(view.CheckFormula(QStringLiteral("y=random(1)*4-2+x*0")).IsCorrect());
    const double scale = 4;
    PlotExporter exporter(view);
    const QSize pixels = exporter.PixelSize(scale, PlotExporter::maxFilePixels);
    QCOMPARE(pixels, QSize(3840, 2160) * scale);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString name = folder.filePath(QStringLiteral("large.png"));
    QString reason;
    QVERIFY2(exporter.Write(name, PictureFormat::Png, scale, reason), qPrintable(reason));
    const qint64 peak = PeakRssKb();
    if (peak < 0)
        QSKIP("no /proc/self/status to read the peak memory from");
    qInfo("peak resident set %lld kB", peak);
    QVERIFY2(peak < budgetKb, qPrintable(QStringLiteral("peak resident set %1 kB").arg(peak)));

    // Read only for its header: decoding it would take what the file saved.
    QImageReader reader(name);
    QCOMPARE(reader.format(), QByteArray("png"));
    QCOMPARE(reader.size(), pixels);
}

// The clipboard's picture is one image: of a view as large as two 4K
// screens side by side, capped.
void tst_PictureMemory::largestWholeImageWithinBudget()
{
#ifdef FUNCPLOT_ASAN
    QSKIP("the sanitizer's shadow memory and quarantine count into the resident set");
#endif
    FunctionVis view;
    view.resize(7680, 2160);
    view.showGrid = true;
    view.showAxes = true;
    QVERIFY(view.CheckFormula(QStringLiteral("y=random(1)*4-2+x*0")).IsCorrect());
    view.resolution = 10000;
    const QImage image = PlotExporter(view).Render(2);
    QVERIFY(!image.isNull());
    QVERIFY(qint64(image.width()) * image.height() <= PlotExporter::maxPixels);
    const qint64 peak = PeakRssKb();
    if (peak < 0)
        QSKIP("no /proc/self/status to read the peak memory from");
    qInfo("peak resident set %lld kB", peak);
    QVERIFY2(peak < budgetKb, qPrintable(QStringLiteral("peak resident set %1 kB").arg(peak)));
}

QTEST_MAIN(tst_PictureMemory)
#include "tst_picturememory.moc"
