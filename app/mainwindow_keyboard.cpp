#include "app/mainwindow.h"

#include "widgets/focusframe.h"

#include <QAbstractButton>
#include <QAction>
#include <QKeySequence>

namespace {

// What a control does, followed by the keys that do it too.
QString WithShortcut(QString text, const QKeySequence &keys)
{
    if (text.endsWith(QLatin1String("...")))
        text.chop(3);
    return QStringLiteral("%1 (%2)").arg(text, keys.toString(QKeySequence::NativeText));
}

} // namespace

// Every button works from the keyboard anywhere in the window; a text box
// keeps the keys it has a meaning for (Ctrl and the arrows move its cursor
// by words). The view's own buttons also answer the plot's keys, which
// their tooltips name.
void MainWindow::AddButtonShortcuts()
{
    const struct
    {
        QAbstractButton *button;
        QKeySequence keys;
    } shortcuts[] = {
        {pushButton_Load, QKeySequence(Qt::CTRL | Qt::Key_O)},
        {pushButton_Save, QKeySequence(Qt::CTRL | Qt::Key_S)},
        {pushButton_help, QKeySequence(Qt::Key_F1)},
        {previewEditButton, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E)},
        {button_grid, QKeySequence(Qt::CTRL | Qt::Key_G)},
        {button_axes, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A)},
        {button_1x1, QKeySequence(Qt::CTRL | Qt::Key_1)},
        {button_hin, QKeySequence(Qt::CTRL | Qt::Key_Right)},
        {button_hout, QKeySequence(Qt::CTRL | Qt::Key_Left)},
        {button_vin, QKeySequence(Qt::CTRL | Qt::Key_Up)},
        {button_vout, QKeySequence(Qt::CTRL | Qt::Key_Down)},
    };
    for (const auto &[button, keys] : shortcuts) {
        button->setShortcut(keys);
        const QString what = button->toolTip().isEmpty() ? button->text() : button->toolTip();
        button->setToolTip(WithShortcut(what, keys));
    }
}

// The plot's commands are offered by its menu, which shows their keys; the
// same keys stand in their tooltips.
void MainWindow::ShowActionShortcuts()
{
    for (QAction *action : VisWnd->actions()) {
        if (!action->shortcut().isEmpty() && !action->toolTip().contains(QLatin1Char('(')))
            action->setToolTip(WithShortcut(action->text(), action->shortcut()));
    }
}

// The plot takes the focus by a click and by Tab; its keys work while it
// holds it, and the frame around it says so.
void MainWindow::ShowPlotFocus()
{
    new FocusFrame(*VisWnd);
}
