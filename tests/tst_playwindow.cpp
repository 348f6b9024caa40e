/*
 * Plays parameters of a formula in a main window and checks what the frames change: the view, the
 * saved state, the painting, the undo history and a written GIF. Play time is not real time:
 * NewWindow() gives the player and the history clocks that read two counters, and Wait() moves
 * both together. A test therefore clicks a play button, calls Wait(), then Frame(), and looks at
 * the result. The GIF tests replace the progress, file name and failure hooks as they need, so no
 * dialog has to be answered, and one reads the file back through giflib.
 */
#include "app/mainwindow.h"
#include "app/workhistory.h"
#include "export/animationactions.h"
#include "export/gifpalette.h"
#include "export/plotexporter.h"
#include "plot/functionvis.h"
#include "widgets/controlsimple.h"
#include "widgets/parameterplayer.h"

#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

#include <gif_lib.h>

#include <memory>

namespace {

// Counts the paint events of the widgets it watches.
class PaintCounter : public QObject
{
public:
    // Keeps a reference, so the counted integer must outlive the filter; declare it first.
    explicit PaintCounter(int &count) : count(count) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        count += event->type() == QEvent::Paint ? 1 : 0;
        // Returning false passes the event on, so the watched widget still paints as usual.
        return false;
    }

private:
    int &count;
};

} // namespace

// A play in the window: its values reach the view and the state file, it
// is one step of the history, and a formula edit ends it.
class tst_PlayWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void everyParameterHasPlay();
    void framesReachViewAndFile();
    void framePaintsPlotAreaAlone();
    void playIsOneStep();
    void editRemovesPlayingParameter();
    void gifOfOneSecondLoop();
    void cancelledGifLeavesNoFile();
    void gifRefusedWhileNothingPlays();

private:
    std::unique_ptr<MainWindow> NewWindow(const QString &formula);
    // The player's clock counts seconds and the history's milliseconds: Wait(1.5) adds 1.5 to one
    // and 1500 to the other. Moving only one would let the two disagree about when a frame
    // happened.
    void Wait(double seconds)
    {
        now += seconds;
        historyNow += qint64(seconds * 1000);
    }

    std::unique_ptr<QTemporaryDir> dir;
    QString previousDir;
    double now = 0;
    qint64 historyNow = 0;
};

void tst_PlayWindow::init()
{
    previousDir = QDir::currentPath();
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    QVERIFY(QDir::setCurrent(dir->path()));
    now = 0;
    historyNow = 0;
}

void tst_PlayWindow::cleanup()
{
    QDir::setCurrent(previousDir);
    dir.reset();
}

// Builds a window on the test's clocks. They are set before the formula, so that the change it
// makes is already timed by them. They capture the test object, and the window must not outlive
// it.
std::unique_ptr<MainWindow> tst_PlayWindow::NewWindow(const QString &formula)
{
    auto window = std::make_unique<MainWindow>();
    window->resize(800, 600);
    window->player->clock = [this] { return now; };
    window->history->clock = [this] { return historyNow; };
    window->FormulaEdit->setPlainText(formula);
    // Puts five seconds between typing the formula and whatever the test does next, so the two are
    // far apart in the history's time.
    Wait(5);
    return window;
}

void tst_PlayWindow::everyParameterHasPlay()
{
    const auto window = NewWindow(QStringLiteral("y=sin(x)*k+b"));
    for (const QString &name : {QStringLiteral("b"), QStringLiteral("k")}) {
        ControlSimple *control = window->simpleControls.value(name);
        QVERIFY(control);
        QVERIFY(control->findChild<QToolButton *>(QStringLiteral("play_") + name));
    }
    // x is the independent variable with a range, not a parameter, so it gets no play button.
    QVERIFY(!window->findChild<QToolButton *>(QStringLiteral("play_x")));
}

void tst_PlayWindow::framesReachViewAndFile()
{
    const auto window = NewWindow(QStringLiteral("y=sin(x)*k"));
    ControlSimple *k = window->simpleControls.value(QStringLiteral("k"));
    k->spinbox->SetExactValue(-10);
    k->play->click();
    Wait(1.5);
    window->player->Frame();
    // From -10, a wait of 1.5 seconds gives 5: the default play moves by 10 a second.
    // framePaintsPlotAreaAlone() sees the same rate, reaching -5 after half a second.
    QCOMPARE(window->VisWnd->parameterValues.value(QStringLiteral("k")), 5.0);
    QCOMPARE(window->VisWnd->inputValues.value(QStringLiteral("k")), 5.0);

    const QString name = dir->filePath(QStringLiteral("playing.state"));
    QVERIFY(window->SaveStateFile(name));
    // The second window starts with a formula that has no k, so the 5 found afterwards can only
    // come from the file.
    const auto other = NewWindow(QStringLiteral("y=x"));
    QVERIFY(other->LoadStateFile(name));
    QCOMPARE(other->simpleControls.value(QStringLiteral("k"))->spinbox->ExactValue(), 5.0);
}

// A frame repaints the plot area and not the rulers, and what the window
// shows afterwards is the view as a whole paint draws it: nothing of the
// curve before is left beside the plot area.
void tst_PlayWindow::framePaintsPlotAreaAlone()
{
    const auto window = NewWindow(QStringLiteral("y=sin(x)*k"));
    FunctionVis &view = *window->VisWnd;
    view.traceWait = 600000;
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCoreApplication::processEvents();
    ControlSimple *k = window->simpleControls.value(QStringLiteral("k"));
    k->spinbox->SetExactValue(-10);
    // Handles the paints caused by setting the value before the counters are installed, or they
    // would be counted as the frame's.
    QCoreApplication::processEvents();
    int rulerPaints = 0;
    PaintCounter counter(rulerPaints);
    view.HRuler->installEventFilter(&counter);
    view.VRuler->installEventFilter(&counter);
    k->play->click();
    Wait(0.5);
    window->player->Frame();
    QCOMPARE(view.inputValues.value(QStringLiteral("k")), -5.0);
    QCOMPARE(rulerPaints, 0);

    const QPoint origin = view.mapTo(window.get(), QPoint(0, 0));
    const auto shownView = [&] {
        // Reads the pixels from the screen. A grab() of the view would paint it anew and hide
        // anything left over from the frame before.
        return window->screen()
            ->grabWindow(window->winId(), origin.x(), origin.y(), view.width(), view.height())
            .toImage();
    };
    const QImage shown = shownView();
    // Paints the whole view at the same value; any difference from the earlier picture is
    // something the partial paint missed.
    view.repaint();
    QVERIFY(shownView() == shown);
}

// However many frames and parameters, undo takes the whole play back at once.
void tst_PlayWindow::playIsOneStep()
{
    const auto window = NewWindow(QStringLiteral("y=sin(x)*k+b"));
    ControlSimple *k = window->simpleControls.value(QStringLiteral("k"));
    ControlSimple *b = window->simpleControls.value(QStringLiteral("b"));
    k->spinbox->SetExactValue(1);
    const double bBefore = b->spinbox->ExactValue();
    // Sets the play apart in time from the change of k above, so that the step count taken next is
    // settled.
    Wait(5);
    const int steps = window->history->Stack()->count();
    k->play->click();
    b->play->click();
    for (int frame = 0; frame < 30; ++frame) {
        Wait(0.05);
        window->player->Frame();
    }
    // A second click on the same button stops that parameter's play.
    k->play->click();
    b->play->click();
    QVERIFY(k->spinbox->ExactValue() != 1);
    QVERIFY(b->spinbox->ExactValue() != bBefore);
    // Thirty frames of two parameters changed sixty values, yet the history grows by one step.
    QCOMPARE(window->history->Stack()->count(), steps + 1);
    window->undoAction->trigger();
    // The controls are looked up again, so the check does not depend on the old pointers surviving
    // the undo.
    QCOMPARE(window->simpleControls.value(QStringLiteral("k"))->spinbox->ExactValue(), 1.0);
    QCOMPARE(window->simpleControls.value(QStringLiteral("b"))->spinbox->ExactValue(), bBefore);
}

// Removes k from the formula while k and b both play. The edit must end both, although b is still
// in the formula, and stop the timer.
void tst_PlayWindow::editRemovesPlayingParameter()
{
    const auto window = NewWindow(QStringLiteral("y=sin(x)*k+b"));
    window->simpleControls.value(QStringLiteral("k"))->play->click();
    window->simpleControls.value(QStringLiteral("b"))->play->click();
    Wait(0.5);
    window->player->Frame();
    window->FormulaEdit->setPlainText(QStringLiteral("y=sin(x)+b"));
    QVERIFY(!window->player->IsPlaying(QStringLiteral("k")));
    QVERIFY(!window->player->IsPlaying(QStringLiteral("b")));
    QVERIFY(!window->player->FrameTimer().isActive());
    Wait(1);
    // A late frame after the end must do nothing harmful, with k's control no longer part of the
    // formula.
    window->player->Frame();
    QCOMPARE(window->simpleControls.value(QStringLiteral("b"))->play->text(), QStringLiteral("▶"));
    window->VisWnd->repaint();
}

namespace {

// The frames of a GIF file as colours, decoded by giflib.
struct DecodedGif
{
    QList<QRgb> palette;
    QList<QImage> frames;
};

// Reads a whole GIF through its global colour table. If the file does not open or decode, the
// result has no frames, and the caller's count of frames fails.
DecodedGif Decode(const QString &fileName)
{
    DecodedGif decoded;
    int error = 0;
    GifFileType *gif = DGifOpenFileName(QFile::encodeName(fileName).constData(), &error);
    if (!gif)
        return decoded;
    if (DGifSlurp(gif) == GIF_OK && gif->SColorMap) {
        for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
            const GifColorType &c = gif->SColorMap->Colors[i];
            decoded.palette.append(qRgb(c.Red, c.Green, c.Blue));
        }
        for (int f = 0; f < gif->ImageCount; ++f) {
            const SavedImage &saved = gif->SavedImages[f];
            // The raster holds one palette index per pixel, row after row. An index beyond the
            // palette gives 0 through value() instead of reading outside the list.
            QImage frame(saved.ImageDesc.Width, saved.ImageDesc.Height, QImage::Format_RGB32);
            for (int y = 0; y < frame.height(); ++y)
                for (int x = 0; x < frame.width(); ++x)
                    frame.setPixel(x, y,
                                   decoded.palette.value(saved.RasterBits[y * frame.width() + x]));
            decoded.frames.append(frame);
        }
    }
    DGifCloseFile(gif, &error);
    return decoded;
}

} // namespace

// A loop of a second is 25 frames; the first is the still picture in the
// file's colours, the curve moves in the others, and the plot shows the
// values of before afterwards.
void tst_PlayWindow::gifOfOneSecondLoop()
{
    const auto window = NewWindow(QStringLiteral("y=sin(x)*k"));
    window->show();
    ControlSimple *k = window->simpleControls.value(QStringLiteral("k"));
    k->spinbox->SetExactValue(2);
    SweepSettings loop;
    loop.period = 1;
    loop.mode = SweepMode::Loop;
    QVERIFY(window->player->SetSettings(QStringLiteral("k"), loop).isEmpty());
    k->play->click();
    int told = 0;
    // Returning false cancels the writing, so a total other than 25 makes Write() itself fail.
    window->animationActions->progress = [&told](int done, int total) {
        told = done;
        return total == 25;
    };
    // Taken before writing, while k is still 2, to be compared with the first frame.
    const QImage still = PlotExporter(*window->VisWnd).Render(1);
    const QString name = dir->filePath(QStringLiteral("loop.gif"));
    QString reason;
    QVERIFY2(window->animationActions->Write(name, 1, reason), qPrintable(reason));
    QCOMPARE(told, 25);

    const DecodedGif gif = Decode(name);
    QCOMPARE(gif.frames.size(), 25);
    QVERIFY(gif.palette.size() <= 256);
    QCOMPARE(gif.frames.first().size(), still.size());
    // A GIF holds at most 256 colours, so the still picture is first reduced to the nearest ones
    // in the file's palette. The first frame must then match pixel for pixel.
    QImage inPalette = still.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < inPalette.height(); ++y)
        for (int x = 0; x < inPalette.width(); ++x)
            inPalette.setPixel(
                x, y, gif.palette.value(GifPalette::Nearest(gif.palette, inPalette.pixel(x, y))));
    QVERIFY(gif.frames.first() == inPalette);
    // Frame 12 of 25 is 0.48 seconds into the loop, about half way, where the curve must have
    // moved.
    QVERIFY(gif.frames[12] != gif.frames.first());
    // Writing leaves k at its old value in the control and in the view, and the play is still on.
    QCOMPARE(k->spinbox->ExactValue(), 2.0);
    QCOMPARE(window->VisWnd->parameterValues.value(QStringLiteral("k")), 2.0);
    QVERIFY(window->player->IsPlaying(QStringLiteral("k")));
}

// Cancelled at any frame, the name keeps what it held: nothing, or the
// file of before.
void tst_PlayWindow::cancelledGifLeavesNoFile()
{
    const auto window = NewWindow(QStringLiteral("y=sin(x)*k"));
    window->simpleControls.value(QStringLiteral("k"))->play->click();
    window->animationActions->progress = [](int done, int) { return done < 3; };
    const QString name = dir->filePath(QStringLiteral("cancelled.gif"));
    QString reason;
    QVERIFY(!window->animationActions->Write(name, 2, reason));
    // An empty reason with a false result means cancelled; a failure would carry a text.
    QVERIFY(reason.isEmpty());
    QVERIFY(!QFile::exists(name));
    // Looks for a leftover under any name containing the word, so a partial file written beside
    // the target is found as well.
    QVERIFY(QDir(dir->path()).entryList(QDir::Files).filter(QStringLiteral("cancelled")).isEmpty());

    QFile old(name);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    // The target exists this time. Cancelling must leave its old content, so it cannot be
    // overwritten before the writing is complete.
    QVERIFY(!window->animationActions->Write(name, 1, reason));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old"));
}

void tst_PlayWindow::gifRefusedWhileNothingPlays()
{
    const auto window = NewWindow(QStringLiteral("y=sin(x)*k"));
    QString told;
    window->animationActions->reportFailure = [&told](QWidget *, const QString &,
                                                      const QString &text) { told = text; };
    bool asked = false;
    window->animationActions->askFileName = [&asked](QWidget *, const QStringList &,
                                                     const QString &, const QString &) {
        // Only records that the question was asked. The refusal has to come before it, so the flag
        // must stay false.
        asked = true;
        return PictureFileAnswer();
    };
    QVERIFY(window->VisWnd->actions().contains(window->animationActions->saveAnimationAction));
    QCOMPARE(window->animationActions->saveAnimationAction->text(),
             QStringLiteral("Сохранить анимацию..."));
    window->animationActions->saveAnimationAction->trigger();
    QVERIFY(!asked);
    QVERIFY(told.contains(QStringLiteral("Ничего не проигрывается")));
}

// Defines a main() of its own, so these tests build as a program separate from the pin tests.
QTEST_MAIN(tst_PlayWindow)
#include "tst_playwindow.moc"
