/*
 * Drives real main windows through edits, loads and key presses, and checks that undo and redo
 * restore the work exactly. Two states count as equal when the state files saved from them hold
 * the same bytes, so the tests collect saves along the way and compare them after stepping through
 * the history. Time is a counter in the test object that moves only by explicit waits, which
 * decides without sleeping whether neighbouring edits join into one step. Each test function runs
 * in a fresh temporary working directory and builds its own windows, which are destroyed before
 * that directory is removed.
 */
#include "app/mainwindow.h"
#include "app/workhistory.h"
#include "widgets/controlrange.h"
#include "widgets/controlsimple.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <functional>
#include <memory>

// Every change of the work is a step the history takes back and gives
// again, to the byte of the state file.
class tst_History : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void stepsUndoneOneByOne();
    void typingRunIsOneStep();
    void arrowRunIsOneStepBackToTheGivenValue();
    void byteBudgetDropsOldest();
    void largeWorkKeptPackedAndUndoneExactly();
    void menuAndKeys();

private:
    // Valid only between init() and cleanup(), while dir is set.
    QString Path(const char *name) const { return dir->filePath(QLatin1String(name)); }
    QByteArray Saved(const MainWindow &window) const;
    // A window on a clock that moves only when told.
    std::unique_ptr<MainWindow> NewWindow();
    void Wait(qint64 ms) { now += ms; }

    std::unique_ptr<QTemporaryDir> dir;
    QString previousDir;
    // Milliseconds read by the clock of each window NewWindow() makes, so one Wait() moves them
    // all.
    qint64 now = 0;
};

// Qt Test runs this before each test function. The test object is shared by them all, so the clock
// is set back here or it would carry over.
void tst_History::init()
{
    previousDir = QDir::currentPath();
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    QVERIFY(QDir::setCurrent(dir->path()));
    now = 0;
}

void tst_History::cleanup()
{
    // The working directory has to move out first: a directory still in use as the current one
    // cannot be removed on every platform.
    QDir::setCurrent(previousDir);
    dir.reset();
}

// Saves to one fixed name and returns the content, so a result stays usable after the next call. A
// failed save or open gives an empty array instead of ending the test here.
QByteArray tst_History::Saved(const MainWindow &window) const
{
    const QString name = Path("saved.state");
    if (!window.SaveStateFile(name))
        return QByteArray();
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::unique_ptr<MainWindow> tst_History::NewWindow()
{
    auto window = std::make_unique<MainWindow>();
    window->resize(800, 600);
    // The lambda reads now through this, so the window must not outlive the test object; the tests
    // hold it in a local variable.
    window->history->clock = [this] { return now; };
    return window;
}

void tst_History::stepsUndoneOneByOne()
{
    const auto window = NewWindow();
    MainWindow &w = *window;
    FunctionVis &view = *w.VisWnd;
    {
        // A second window prepares the file for the "load" step; its edits must not show up in the
        // step count of the window under test.
        const auto other = NewWindow();
        other->FormulaEdit->setPlainText(QStringLiteral("r=k*sin(3*a)"));
        other->simpleControls.value("k")->spinbox->setValue(2.5);
        QVERIFY(other->SaveStateFile(Path("other.state")));
    }
    const QList<QPair<const char *, std::function<void()>>> steps = {
        {"formula", [&] { w.FormulaEdit->setPlainText(QStringLiteral("y=k*sin(x)+pi")); }},
        {"parameter", [&] { w.simpleControls.value("k")->spinbox->setValue(3); }},
        {"range end", [&] { w.rangeControls.value("x")->spinbox_max->setValue(2); }},
        {"samples", [&] { w.horizontalSlider->setValue(250); }},
        {"zoom", [&] { view.s_in(); }},
        {"pan", [&] { view.s_left(); }},
        {"1:1 off", [&] { w.button_1x1->setChecked(false); }},
        {"stretch", [&] { view.s_hin(); }},
        {"wheel", [&] { view.WheelZoom(QPoint(0, 240), QPointF(100, 80)); }},
        {"fit", [&] { view.s_opt(); }},
        {"default view", [&] { view.s_def(); }},
        {"grid", [&] { w.button_grid->setChecked(false); }},
        {"load", [&] { QVERIFY(w.LoadStateFile(Path("other.state"))); }},
        {"formula again", [&] { w.FormulaEdit->setPlainText(QStringLiteral("y=x")); }},
    };
    QList<QByteArray> before;
    for (const auto &[name, step] : steps) {
        // Two seconds is past the pause that ends a run, so no step can join the one before it.
        Wait(2000);
        before << Saved(w);
        step();
        // Each step must change the saved bytes, or its undo would prove nothing. The grid is
        // exempt because its switch may leave the file unchanged; the button itself is checked
        // after the undos.
        QVERIFY2(Saved(w) != before.last() || QByteArray(name) == "grid", name);
    }
    QCOMPARE(w.history->Stack()->count(), steps.size());
    const QByteArray last = Saved(w);

    // before[i] is the state ahead of step i, so undoing step i must give exactly that, from the
    // last step down to the first.
    for (qsizetype i = steps.size() - 1; i >= 0; --i) {
        QVERIFY2(w.undoAction->isEnabled(), steps[i].first);
        w.undoAction->trigger();
        QVERIFY2(Saved(w) == before[i], steps[i].first);
    }
    QVERIFY(w.button_grid->isChecked());
    QVERIFY(!w.undoAction->isEnabled());
    // Redoing step i - 1 leads to the state ahead of step i, hence the start at 1. The last step
    // has no such entry and is compared with last below.
    for (qsizetype i = 1; i < steps.size(); ++i) {
        w.redoAction->trigger();
        QVERIFY2(Saved(w) == before[i], steps[i].first);
    }
    w.redoAction->trigger();
    QCOMPARE(Saved(w), last);
    QVERIFY(!w.redoAction->isEnabled());
}

// Keys in a row are one step; a pause of a second or leaving the editor
// ends it.
void tst_History::typingRunIsOneStep()
{
    const auto window = NewWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QPlainTextEdit *editor = window->FormulaEdit;
    editor->setFocus();
    const QByteArray empty = Saved(*window);
    for (const QChar c : QStringLiteral("y=k*x")) {
        QTest::keyClicks(editor, QString(c));
        // Five keys 300 ms apart span 1200 ms in all, more than a second, so this also shows that
        // the gap between keys counts and not the length of the run.
        Wait(300);
    }
    QCOMPARE(window->history->Stack()->count(), 1);
    const QByteArray typed = Saved(*window);

    Wait(1000);
    QTest::keyClicks(editor, QStringLiteral("+1"));
    QCOMPARE(window->history->Stack()->count(), 2);
    // No time passes here, so only the change of focus can make the next key a new step.
    window->rangeControls.value("x")->spinbox_min->setFocus();
    editor->setFocus();
    QTest::keyClicks(editor, QStringLiteral("0"));
    QCOMPARE(window->history->Stack()->count(), 3);
    QCOMPARE(editor->toPlainText(), QStringLiteral("y=k*x+10"));

    window->undoAction->trigger();
    QCOMPARE(editor->toPlainText(), QStringLiteral("y=k*x+1"));
    window->undoAction->trigger();
    QCOMPARE(Saved(*window), typed);
    window->undoAction->trigger();
    QCOMPARE(Saved(*window), empty);
}

// Arrows in a row on one box are one step, and its undo gives back the
// value the box was given, not the one it showed.
void tst_History::arrowRunIsOneStepBackToTheGivenValue()
{
    const auto window = NewWindow();
    window->FormulaEdit->setPlainText(QStringLiteral("y=pi*x"));
    Wait(2000);
    QDoubleSpinBox *pi = window->simpleControls.value("pi")->spinbox;
    const QByteArray given = Saved(*window);
    // Setting the formula has already made history, so the arrows are counted from here.
    const int steps = window->history->Stack()->count();
    for (int i = 0; i < 5; ++i) {
        pi->stepUp();
        Wait(200);
    }
    // The arrows start from the shown, rounded 3.14159, and five of 0.1 give 3.64159. Undo must
    // return to M_PI itself; 3.14159 would fail the comparison.
    QCOMPARE(window->VisWnd->parameterValues.value("pi"), 3.64159);
    QCOMPARE(window->history->Stack()->count(), steps + 1);
    window->undoAction->trigger();
    QCOMPARE(window->VisWnd->parameterValues.value("pi"), M_PI);
    QCOMPARE(Saved(*window), given);
}

void tst_History::byteBudgetDropsOldest()
{
    const auto window = NewWindow();
    constexpr qint64 budget = 64 * 1024;
    window->history->SetByteBudget(budget);
    QList<QByteArray> saved;
    constexpr int formulas = 40;
    for (int i = 0; i < formulas; ++i) {
        Wait(2000);
        saved << Saved(*window);
        // Each text has about 2005 characters, some 4 KB in the state file, so forty come to about
        // 160 KB against a budget of 64 KB. The number i makes each text differ from the last, so
        // each is a step.
        window->FormulaEdit->setPlainText(QStringLiteral("y=x+%1").arg(i) +
                                          QString(1000, QLatin1Char('+')).replace("+", "+0"));
        QVERIFY(window->history->HeldBytes() <= budget);
    }
    const int kept = window->history->Stack()->count();
    // More than one step must survive for the undo loop to mean anything, and fewer than all to
    // show that some were dropped. With 10 kept, the loop would undo formulas 39 down to 30.
    QVERIFY(kept > 1);
    QVERIFY(kept < formulas);
    // The steps kept are the newest, each back to the bytes of before it.
    for (int i = formulas - 1; i >= formulas - kept; --i) {
        window->undoAction->trigger();
        QCOMPARE(Saved(*window), saved[i]);
    }
    QVERIFY(!window->undoAction->isEnabled());
}

namespace {

// A state file with many parameters, as a save writes it, each value
// shifted by offset.
void WriteManyNames(const QString &fileName, int count, double offset)
{
    // The count written ahead of the entries must match the loop. Six padded digits give names of
    // equal length, so an entry takes 26 bytes (4 + 14 for the name, 8 for the value) and files
    // with different offsets have the same size.
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QDataStream stream(&file);
    stream << QStringLiteral("y=k*x") << qint32(1000) << false << quint32(0) << quint32(0)
           << quint32(count);
    for (int i = count - 1; i >= 0; --i)
        stream << QStringLiteral("p%1").arg(i, 6, 10, QLatin1Char('0')) << i * 0.25 + offset;
    stream << -10.0 << -7.5 << 10.0 << 7.5;
}

} // namespace

// Work of megabytes: the history keeps what it no longer shows packed, and
// every undo and redo still gives the bytes of before.
void tst_History::largeWorkKeptPackedAndUndoneExactly()
{
    constexpr int names = 100000;
    WriteManyNames(Path("first.state"), names, 0);
    WriteManyNames(Path("second.state"), names, 1);
    const auto window = NewWindow();
    const QByteArray empty = Saved(*window);
    QVERIFY(window->LoadStateFile(Path("first.state")));
    const QByteArray first = Saved(*window);
    // At 26 bytes an entry the save is about 2.6 MB; falling under 16 bytes a name would mean that
    // parameters were lost in loading.
    QVERIFY(first.size() > names * 16);
    QVERIFY(window->LoadStateFile(Path("second.state")));
    const QByteArray second = Saved(*window);
    QCOMPARE(second.size(), first.size());
    QVERIFY(second != first);
    QCOMPARE(window->history->Stack()->count(), 2);
    const qint64 held = window->history->HeldBytes();
    // Two whole copies would be about 5.2 MB, while the bound is about 3.9 MB: the current work
    // may be held whole, but the older one must shrink to less than half.
    QVERIFY2(held < first.size() / 2 + second.size(), qPrintable(QString::number(held)));

    window->undoAction->trigger();
    QCOMPARE(Saved(*window), first);
    window->undoAction->trigger();
    QCOMPARE(Saved(*window), empty);
    window->redoAction->trigger();
    QCOMPARE(Saved(*window), first);
    window->redoAction->trigger();
    QCOMPARE(Saved(*window), second);
    // The same work loaded again is no step.
    QVERIFY(window->LoadStateFile(Path("second.state")));
    QCOMPARE(window->history->Stack()->count(), 2);
}

// The plot's menu names the step; at either end of the history the entry
// is there and disabled. The keys reach the history from the editor too.
void tst_History::menuAndKeys()
{
    const auto window = NewWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QAction *undo = window->findChild<QAction *>(QStringLiteral("undoAction"));
    QAction *redo = window->findChild<QAction *>(QStringLiteral("redoAction"));
    QVERIFY(undo && redo);
    QVERIFY(window->VisWnd->actions().contains(undo));
    QVERIFY(window->VisWnd->actions().contains(redo));
    QVERIFY(!undo->isEnabled());
    QVERIFY(!redo->isEnabled());

    window->FormulaEdit->setFocus();
    // Three keys with no time between them form one step, so a single Ctrl+Z below empties the
    // editor.
    QTest::keyClicks(window->FormulaEdit, QStringLiteral("y=x"));
    QCOMPARE(undo->text(), QStringLiteral("Отменить правку формулы"));
    QVERIFY(undo->isEnabled());
    QTest::keyClick(window->FormulaEdit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(window->FormulaEdit->toPlainText(), QString());
    QCOMPARE(redo->text(), QStringLiteral("Повторить правку формулы"));
    QTest::keyClick(window->FormulaEdit, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(window->FormulaEdit->toPlainText(), QStringLiteral("y=x"));
    QTest::keyClick(window->FormulaEdit, Qt::Key_Z, Qt::ControlModifier);
    // Ctrl+Shift+Z must redo just as Ctrl+Y does.
    QTest::keyClick(window->FormulaEdit, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(window->FormulaEdit->toPlainText(), QStringLiteral("y=x"));
    QVERIFY(!redo->isEnabled());

    Wait(2000);
    QDoubleSpinBox *k = window->rangeControls.value("x")->spinbox_max;
    k->setFocus();
    k->stepUp();
    // Pressed inside the number box, the key must take back the range change and leave the formula
    // alone; the undo entry then names the formula edit again.
    QTest::keyClick(k, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(window->FormulaEdit->toPlainText(), QStringLiteral("y=x"));
    QCOMPARE(undo->text(), QStringLiteral("Отменить правку формулы"));
}

QTEST_MAIN(tst_History)
#include "tst_history.moc"
