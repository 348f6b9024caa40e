#include "app/mainwindow.h"
#include "app/workhistory.h"
#include "plot/functionvis.h"
#include "widgets/controlsimple.h"
#include "widgets/parameterplayer.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

#include <memory>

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
    void playIsOneStep();
    void editRemovesPlayingParameter();

private:
    std::unique_ptr<MainWindow> NewWindow(const QString &formula);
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

std::unique_ptr<MainWindow> tst_PlayWindow::NewWindow(const QString &formula)
{
    auto window = std::make_unique<MainWindow>();
    window->resize(800, 600);
    window->player->clock = [this] { return now; };
    window->history->clock = [this] { return historyNow; };
    window->FormulaEdit->setPlainText(formula);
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
    QCOMPARE(window->VisWnd->parameterValues.value(QStringLiteral("k")), 5.0);
    QCOMPARE(window->VisWnd->inputValues.value(QStringLiteral("k")), 5.0);

    const QString name = dir->filePath(QStringLiteral("playing.state"));
    QVERIFY(window->SaveStateFile(name));
    const auto other = NewWindow(QStringLiteral("y=x"));
    QVERIFY(other->LoadStateFile(name));
    QCOMPARE(other->simpleControls.value(QStringLiteral("k"))->spinbox->ExactValue(), 5.0);
}

// However many frames and parameters, undo takes the whole play back at once.
void tst_PlayWindow::playIsOneStep()
{
    const auto window = NewWindow(QStringLiteral("y=sin(x)*k+b"));
    ControlSimple *k = window->simpleControls.value(QStringLiteral("k"));
    ControlSimple *b = window->simpleControls.value(QStringLiteral("b"));
    k->spinbox->SetExactValue(1);
    const double bBefore = b->spinbox->ExactValue();
    Wait(5);
    const int steps = window->history->Stack()->count();
    k->play->click();
    b->play->click();
    for (int frame = 0; frame < 30; ++frame) {
        Wait(0.05);
        window->player->Frame();
    }
    k->play->click();
    b->play->click();
    QVERIFY(k->spinbox->ExactValue() != 1);
    QVERIFY(b->spinbox->ExactValue() != bBefore);
    QCOMPARE(window->history->Stack()->count(), steps + 1);
    window->undoAction->trigger();
    QCOMPARE(window->simpleControls.value(QStringLiteral("k"))->spinbox->ExactValue(), 1.0);
    QCOMPARE(window->simpleControls.value(QStringLiteral("b"))->spinbox->ExactValue(), bBefore);
}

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
    window->player->Frame();
    QCOMPARE(window->simpleControls.value(QStringLiteral("b"))->play->text(), QStringLiteral("▶"));
    window->VisWnd->repaint();
}

QTEST_MAIN(tst_PlayWindow)
#include "tst_playwindow.moc"
