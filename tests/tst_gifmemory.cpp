#include "app/mainwindow.h"
#include "export/animationactions.h"
#include "plot/functionvis.h"
#include "widgets/controlsimple.h"
#include "widgets/parameterplayer.h"
#include "widgets/parametersweep.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "peakmemory.h"

// The animated picture of a large plot at twice its size, for the longest
// period a play takes, encodes each frame as it is drawn: the memory it
// takes stays within a budget while the frames are written, and a cancel
// stops it with no file left. Alone in its binary, so that the peak of the
// resident set is this test's.
class tst_GifMemory : public QObject
{
    Q_OBJECT

private slots:
    void longGifOfLargePlotStaysWithinBudget();
};

using namespace PeakMemory;

void tst_GifMemory::longGifOfLargePlotStaysWithinBudget()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    {
        MainWindow window;
        window.resize(1920, 1080);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        double now = 0;
        window.player->clock = [&now] { return now; };
        window.FormulaEdit->setPlainText(QStringLiteral("y=sin(x)*k"));
        window.horizontalSlider->setValue(10000);
        QCoreApplication::processEvents();
        SweepSettings longest;
        longest.period = SweepSettings::maxPeriod;
        QVERIFY(window.player->SetSettings(QStringLiteral("k"), longest).isEmpty());
        window.simpleControls.value(QStringLiteral("k"))->play->click();
        const QSize plot = window.VisWnd->size();
        QVERIFY2(plot.width() >= 1000 && plot.height() >= 700,
                 qPrintable(QStringLiteral("plot %1 x %2").arg(plot.width()).arg(plot.height())));

        // Twenty frames of twice the plot held whole would be some 200 MB
        // alone; the cancel comes after them.
        constexpr int framesBeforeCancel = 20;
        int told = 0;
        int total = 0;
        window.animationActions->progress = [&](int done, int all) {
            told = done;
            total = all;
            return done < framesBeforeCancel;
        };
        const QString name = dir.filePath(QStringLiteral("long.gif"));
        ResetPeakRss();
        const qint64 before = PeakRssKb();
        if (before < 0)
            QSKIP("no /proc/self/status to read the peak memory from");
        QString reason;
        QVERIFY(!window.animationActions->Write(name, 2, reason));
        const qint64 peak = PeakRssKb();
        QVERIFY(reason.isEmpty());
        QCOMPARE(told, framesBeforeCancel);
        QCOMPARE(total, AnimationActions::FrameCount(SweepSettings::maxPeriod));
        QVERIFY(!QFile::exists(name));
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
        QVERIFY2(
            peak < budgetKb,
            qPrintable(
                QStringLiteral("peak resident set %1 kB, %2 kB before").arg(peak).arg(before)));
    }
    QDir::setCurrent(previous);
}

QTEST_MAIN(tst_GifMemory)
#include "tst_gifmemory.moc"
