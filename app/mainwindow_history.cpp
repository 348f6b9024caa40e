#include "app/mainwindow.h"

#include "app/workhistory.h"
#include "widgets/controlrange.h"
#include "widgets/controlsimple.h"

#include <QAction>
#include <QEvent>

// One history for the whole work: the editor keeps none of its own, and
// the plot's menu and the window's keys undo and redo every kind of change.
void MainWindow::AddHistory()
{
    FormulaEdit->setUndoRedoEnabled(false);
    history =
        new WorkHistory([this] { return Snapshot(); },
                        [this](const WorkSnapshot &snapshot) { ShowSnapshot(snapshot); }, this);
    undoAction = history->Stack()->createUndoAction(this, tr("Отменить"));
    undoAction->setObjectName(QStringLiteral("undoAction"));
    undoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    redoAction = history->Stack()->createRedoAction(this, tr("Повторить"));
    redoAction->setObjectName(QStringLiteral("redoAction"));
    redoAction->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    VisWnd->addAction(undoAction);
    VisWnd->addAction(redoAction);
    // The editor and the value boxes would take the keys for their own undo.
    FormulaEdit->installEventFilter(this);

    connect(FormulaEdit, &QPlainTextEdit::textChanged, this,
            [this] { RecordStep(StepKind::Formula, QString(), tr("правку формулы")); });
    connect(horizontalSlider, &QSlider::valueChanged, this,
            [this] { RecordStep(StepKind::Samples, QString(), tr("число отрезков")); });
    const auto viewChanged = [this] { RecordStep(StepKind::View, QString(), tr("вид")); };
    for (QPushButton *button : {button_1x1, button_grid, button_axes})
        connect(button, &QPushButton::toggled, this, viewChanged);
    // Every change of scale or offset reaches the rulers.
    connect(VisWnd->HRuler, &Ruler::OnChange, this, viewChanged);
    connect(VisWnd->VRuler, &Ruler::OnChange, this, viewChanged);
    historyPlotSize = VisWnd->size();
    history->Start();
}

// A new size of the plot moves its window's edges, but it is no step of
// the work: the history takes the work as it now is.
void MainWindow::RecordStep(StepKind kind, const QString &thing, const QString &text)
{
    if (!history)
        return;
    if (VisWnd->size() != historyPlotSize) {
        historyPlotSize = VisWnd->size();
        history->Rebase();
        if (kind == StepKind::View)
            return;
    }
    history->Record(kind, thing, text);
}

void MainWindow::RecordWholeStep(const QString &text)
{
    RecordStep(StepKind::Whole, QString(), text);
}

// A value box's changes are a step of their own per box.
void MainWindow::RecordValueSteps(QDoubleSpinBox *box, const QString &thing, const QString &text)
{
    connect(box, &QDoubleSpinBox::valueChanged, this,
            [this, thing, text] { RecordStep(StepKind::Value, thing, text); });
    box->installEventFilter(this);
}

WorkSnapshot MainWindow::Snapshot() const
{
    const FunctionVis &view = *VisWnd;
    return {SnapshotBytes(StateBytes()),
            view.scaleX,
            view.scaleY,
            view.offsetX,
            view.offsetY,
            button_grid->isChecked(),
            button_axes->isChecked()};
}

// The saved part goes back as a load puts it, the rest as it was to the
// bit: the scales and offsets through the rulers, which pass them on to
// the view unchanged.
void MainWindow::ShowSnapshot(const WorkSnapshot &snapshot)
{
    ApplyStateBytes(snapshot.state.Plain());
    button_grid->setChecked(snapshot.grid);
    button_axes->setChecked(snapshot.axes);
    VisWnd->HRuler->Change(snapshot.scaleX, snapshot.offsetX);
    VisWnd->VRuler->Change(snapshot.scaleY, snapshot.offsetY);
    VisWnd->repaint();
}

// The keys of undo and redo are the history's wherever the focus is; a
// formula edit ends its run when the editor loses the focus.
bool MainWindow::TakeHistoryEvent(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && watched == FormulaEdit && history)
        history->EndRun();
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    const QKeySequence pressed(key->keyCombination());
    for (const QAction *action : {undoAction, redoAction}) {
        if (action && action->shortcuts().contains(pressed)) {
            // Ignored, the event goes on to the window's shortcuts.
            event->ignore();
            return true;
        }
    }
    return false;
}
