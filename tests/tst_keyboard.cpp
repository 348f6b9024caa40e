// Every command from the keyboard: a Tab walk through the window reaches
// every box, button and the plot, the plot shows when it holds the focus,
// and every button and menu command has keys that its tooltip names.

#include "app/mainwindow.h"
#include "export/printactions.h"
#include "plot/exploremode.h"
#include "widgets/controlrange.h"
#include "widgets/controlsimple.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// A window started where there is no help file and no start-up state, with
// one parameter and one range, and the focus in the editor.
std::unique_ptr<MainWindow> ShownWindow()
{
    // The letters in this formula name the controls that the tests look up later: k in
    // simpleControls and x in rangeControls. Change the formula and those lookups must change with
    // it.
    auto window = std::make_unique<MainWindow>();
    window->FormulaEdit->setPlainText(QStringLiteral("y=k*x"));
    window->show();
    // QApplication::focusWidget() is null while no window of the program is active, so the key
    // walks need an active window first. On a timeout the null result stops the caller at its
    // QVERIFY(window).
    if (!QTest::qWaitForWindowActive(window.get()))
        return nullptr;
    window->FormulaEdit->setFocus();
    return window;
}

// The widgets that take the focus in turn, from the focused one, until the
// walk comes back to it.
QList<QWidget *> FocusWalk(Qt::Key key)
{
    // Needs a focused widget to start from; right after ShownWindow() that is the editor.
    QList<QWidget *> walk;
    QWidget *const start = QApplication::focusWidget();
    QWidget *current = start;
    // The test comes after the step because current equals start at the outset. The cap of 100
    // ends a walk that falls into a ring which never returns to start.
    do {
        walk << current;
        // Shift+Tab arrives from a real keyboard as Key_Backtab with Shift held, so the modifier
        // goes along with that key.
        QTest::keyClick(current, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        current = QApplication::focusWidget();
    } while (current && current != start && walk.size() < 100);
    return walk;
}

bool TabTo(QWidget *target)
{
    // No key is sent if the target already has the focus. After 100 presses the loop gives up and
    // the result is false.
    for (int i = 0; i < 100 && QApplication::focusWidget() != target; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    return QApplication::focusWidget() == target;
}

} // namespace

// Qt Test runs the private slots as tests, calling init() before each one and once for each data
// row. Each test builds its own window, so no focus or plot state passes from one to the next.
class tst_Keyboard : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void tabWalkReachesEveryControl();
    void shiftTabWalksBack();
    void editorGivesTabUp();
    void tabToPlotThenExplore();
    void plotShowsFocusFrame();
    void everyButtonNamesItsKeys();
    void buttonKeysWorkFromThePlot_data();
    void buttonKeysWorkFromThePlot();
    void everyMenuCommandHasKeys();
    void printKeysWorkFromTheEditor();

private:
    // A member, because QTemporaryDir deletes its directory when destroyed and the test still runs
    // in it after init() returns.
    std::unique_ptr<QTemporaryDir> home;
};

void tst_Keyboard::init()
{
    home = std::make_unique<QTemporaryDir>();
    // The current directory belongs to the whole process, so it is set here, before the test
    // constructs its window.
    QDir::setCurrent(home->path());
}

void tst_Keyboard::tabWalkReachesEveryControl()
{
    const auto window = ShownWindow();
    QVERIFY(window);
    const QList<QWidget *> walk = FocusWalk(Qt::Key_Tab);
    QList<QWidget *> expected{window->FormulaEdit,     window->VisWnd,
                              window->pushButton_Load, window->pushButton_Save,
                              window->pushButton_help, window->horizontalSlider};
    expected << window->simpleControls.value(QStringLiteral("k"))->spinbox;
    expected << window->rangeControls.value(QStringLiteral("x"))->spinbox_min;
    expected << window->rangeControls.value(QStringLiteral("x"))->spinbox_max;
    // findChildren() searches all levels, so buttons nested in inner boxes count too. Disabled
    // ones are left out because Tab skips them.
    for (QPushButton *button : window->groupBox->findChildren<QPushButton *>()) {
        if (button->isEnabled() && button != window->VisWnd->LockButton)
            expected << button;
    }
    // Only membership is checked, not order; a failure prints the object name of the widget that
    // was missed.
    for (QWidget *widget : expected)
        QVERIFY2(walk.contains(widget), qPrintable(widget->objectName()));
}

void tst_Keyboard::shiftTabWalksBack()
{
    const auto window = ShownWindow();
    QVERIFY(window);
    const QList<QWidget *> forward = FocusWalk(Qt::Key_Tab);
    // The forward walk ended with the focus back at the editor, so this one starts there too.
    // Forward gives editor, A, B, C and back gives editor, C, B, A; reversing from index 1 makes
    // them equal.
    QList<QWidget *> back = FocusWalk(Qt::Key_Backtab);
    // Both start at the editor; the rest comes in the opposite order.
    std::reverse(back.begin() + 1, back.end());
    QCOMPARE(back, forward);
}

void tst_Keyboard::editorGivesTabUp()
{
    const auto window = ShownWindow();
    QVERIFY(window);
    QTest::keyClick(window->FormulaEdit, Qt::Key_Tab);
    // An editor that kept Tab for itself would have a tab character in its text.
    QCOMPARE(window->FormulaEdit->toPlainText(), QStringLiteral("y=k*x"));
    QVERIFY(!window->FormulaEdit->hasFocus());
}

void tst_Keyboard::tabToPlotThenExplore()
{
    const auto window = ShownWindow();
    QVERIFY(window);
    QVERIFY(TabTo(window->VisWnd));
    // Checked before the key press, so that the E below is what turns the mode on.
    QVERIFY(!window->explore->IsOn());
    QTest::keyClick(window->VisWnd, Qt::Key_E);
    QVERIFY(window->explore->IsOn());
}

void tst_Keyboard::plotShowsFocusFrame()
{
    const auto window = ShownWindow();
    QVERIFY(window);
    FunctionVis &view = *window->VisWnd;
    // Just outside the view's left edge, halfway down.
    const QPoint edge = view.geometry().topLeft() + QPoint(-1, view.height() / 2);
    const QColor highlight = view.palette().color(QPalette::Highlight);
    // Each call grabs the box afresh, so the answer follows the focus at that moment. The edge
    // point is in the coordinates of the view's parent, which must be groupBox for the pixel to
    // match. A view at (10, 20) with height 200 is sampled at (9, 120).
    const auto frameShown = [&] {
        return window->groupBox->grab().toImage().pixelColor(edge) == highlight;
    };
    QVERIFY(!frameShown());
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, view.rect().center());
    QVERIFY(view.hasFocus());
    QVERIFY(frameShown());
    // The view's own picture is what it paints, without the frame.
    const QImage own = view.grab().toImage();
    QVERIFY(own.pixelColor(0, view.height() / 2) != highlight);
    // Inside its edge the frame lets the plot show through.
    const QImage shown = window->groupBox->grab().toImage();
    // The last point mirrors the first: in a view 300 by 200 it is (297, 197), two pixels in from
    // the far corner (299, 199).
    for (const QPoint inside :
         {QPoint(2, 2), view.rect().center(), QPoint(view.width() - 3, view.height() - 3)})
        QCOMPARE(shown.pixel(view.geometry().topLeft() + inside), own.pixel(inside));
    // The frame must go with the focus and return by Tab as well as by mouse.
    window->FormulaEdit->setFocus();
    QVERIFY(!frameShown());
    QVERIFY(TabTo(&view));
    QVERIFY(frameShown());
}

// The view's own buttons answer the plot's keys, which their tooltips name;
// every other button has keys of its own.
void tst_Keyboard::everyButtonNamesItsKeys()
{
    const auto window = ShownWindow();
    QVERIFY(window);
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (button == window->VisWnd->LockButton)
            continue;
        const QString tip = button->toolTip();
        QKeySequence shortcut = button->shortcut();
        // A tool button with a default action is judged by the action's keys, not its own.
        if (const auto *tool = qobject_cast<QToolButton *>(button); tool && tool->defaultAction())
            shortcut = tool->defaultAction()->shortcut();
        // A play button answers Space in its value box.
        if (button->objectName().startsWith(QLatin1String("play_"))) {
            // "Пробел" is Russian for Space. Only the opening bracket is matched, so more text may
            // follow the key inside the brackets.
            QVERIFY2(tip.contains(QStringLiteral("(Пробел")), qPrintable(tip));
            continue;
        }
        if (shortcut.isEmpty()) {
            // A button without a shortcut must say "на графике", "on the plot", in its tooltip.
            QVERIFY2(tip.contains(QStringLiteral("на графике")), qPrintable(button->objectName()));
            continue;
        }
        // NativeText spells keys as the platform does, so Ctrl with G is sought as "(Ctrl+G)" on
        // Windows and Linux but with the Command sign on macOS.
        const QString keys = shortcut.toString(QKeySequence::NativeText);
        QVERIFY2(tip.contains(QStringLiteral("(%1)").arg(keys)), qPrintable(tip));
    }
}

void tst_Keyboard::buttonKeysWorkFromThePlot_data()
{
    // Column names and types must match the QFETCH lines of the test; the first column holds
    // object names for findChild().
    QTest::addColumn<QString>("button");
    QTest::addColumn<QKeySequence>("keys");
    QTest::newRow("grid") << "button_grid" << QKeySequence(Qt::CTRL | Qt::Key_G);
    QTest::newRow("axes") << "button_axes" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A);
    QTest::newRow("1:1") << "button_1x1" << QKeySequence(Qt::CTRL | Qt::Key_1);
    QTest::newRow("help") << "pushButton_help" << QKeySequence(Qt::Key_F1);
    QTest::newRow("load") << "pushButton_Load" << QKeySequence(Qt::CTRL | Qt::Key_O);
    QTest::newRow("save") << "pushButton_Save" << QKeySequence(Qt::CTRL | Qt::Key_S);
}

void tst_Keyboard::buttonKeysWorkFromThePlot()
{
    QFETCH(const QString, button);
    QFETCH(const QKeySequence, keys);
    const auto window = ShownWindow();
    QVERIFY(window);
    auto *target = window->findChild<QAbstractButton *>(button);
    QVERIFY(target);
    // No dialog opens: the buttons' own commands are cut off.
    target->disconnect(window.get());
    // Only the connections to the window were cut, so clicked() is still emitted and the spy
    // counts it.
    QSignalSpy clicked(target, &QAbstractButton::clicked);
    window->VisWnd->setFocus();
    QTest::keySequence(window->VisWnd, keys);
    // A shortcut presses a button with a short animation and clicked() comes later from a timer,
    // hence the polling.
    QTRY_COMPARE(clicked.count(), 1);
}

void tst_Keyboard::everyMenuCommandHasKeys()
{
    const auto window = ShownWindow();
    QVERIFY(window);
    int commands = 0;
    for (const QAction *action : window->VisWnd->actions()) {
        if (action->isSeparator())
            continue;
        ++commands;
        QVERIFY2(!action->shortcut().isEmpty(), qPrintable(action->text()));
        const QString keys = action->shortcut().toString(QKeySequence::NativeText);
        QVERIFY2(action->toolTip().contains(QStringLiteral("(%1)").arg(keys)),
                 qPrintable(action->toolTip()));
    }
    // With no actions the loop would check nothing and pass; this count prevents that.
    QVERIFY(commands >= 3);
}

void tst_Keyboard::printKeysWorkFromTheEditor()
{
    const auto window = ShownWindow();
    QVERIFY(window);
    int printDialogs = 0;
    int previews = 0;
    // Both hooks are replaced before any key is sent, so counters stand in for the dialogs. They
    // refer to locals and must not be called after this function ends.
    window->printActions->askPrinter = [&](QWidget *, QPrinter &) {
        ++printDialogs;
        return false;
    };
    window->printActions->showPreview =
        [&](QWidget *, QPrinter &, const std::function<void(QPrinter &)> &) { ++previews; };
    QTest::keySequence(window->FormulaEdit, QKeySequence(Qt::CTRL | Qt::Key_P));
    // Compared without waiting, so the command has to run while the keys are being delivered.
    QCOMPARE(printDialogs, 1);
    QTest::keySequence(window->FormulaEdit, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    QCOMPARE(previews, 1);
    // The editor had the focus throughout, yet neither key sequence may alter its text.
    QCOMPARE(window->FormulaEdit->toPlainText(), QStringLiteral("y=k*x"));
}

// Supplies main() with a QApplication, which widgets need. The moc file is included below because
// the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(tst_Keyboard)
#include "tst_keyboard.moc"
