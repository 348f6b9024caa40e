/*
 * Turns shortcuts, legend clicks and legend menus into changes of the view's pinned curves. The
 * object sits as an event filter on the view, maps a pointer position to a legend line and that
 * line to a pin index, and passes the index to the methods that pin, unpin, show or hide. A
 * negative index stands for the curve being edited. A successful change first tells the view that
 * its pins changed and then emits Changed with a description, while a refused pin request emits
 * Refused with the reason.
 */
#include "plot/pinactions.h"

#include "formula/compiledformula.h"
#include "plot/functionvis.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QToolTip>

// The view is the QObject parent, so this object and the actions it owns are destroyed with it.
PinActions::PinActions(FunctionVis &view) : QObject(&view), view(view)
{
    pinCurveAction = new QAction(tr("Закрепить кривую"), this);
    pinCurveAction->setObjectName(QStringLiteral("pinCurveAction"));
    pinCurveAction->setToolTip(tr("Закрепить кривую (P): оставить её на графике рядом с "
                                  "изменяемой, в своём цвете; не больше %1 кривых")
                                   .arg(CurvePins::maxPins));
    pinCurveAction->setShortcut(QKeySequence(Qt::Key_P));
    // P types a letter elsewhere in the window; only the plot takes it.
    pinCurveAction->setShortcutContext(Qt::WidgetShortcut);
    unpinAllAction = new QAction(tr("Открепить все"), this);
    unpinAllAction->setObjectName(QStringLiteral("unpinAllAction"));
    unpinAllAction->setToolTip(tr("Открепить все (Shift+P): убрать все закреплённые кривые"));
    unpinAllAction->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_P));
    unpinAllAction->setShortcutContext(Qt::WidgetShortcut);
    pinDerivativeAction = NewDerivativeAction(this);
    pinDerivativeAction->setShortcut(QKeySequence(Qt::Key_D));
    pinDerivativeAction->setShortcutContext(Qt::WidgetShortcut);
    // A widget-context shortcut works while a widget holding the action has focus, so without
    // these calls the keys would do nothing.
    view.addAction(pinCurveAction);
    view.addAction(pinDerivativeAction);
    view.addAction(unpinAllAction);
    connect(pinCurveAction, &QAction::triggered, this, &PinActions::PinCurrent);
    connect(unpinAllAction, &QAction::triggered, this, &PinActions::UnpinAll);
    connect(pinDerivativeAction, &QAction::triggered, this, [this] { PinDerivative(-1); });
    view.installEventFilter(this);
}

// Each call makes a new action owned by the given parent. The shortcut is left to the constructor,
// so the copies in legend menus do not compete for the same key.
QAction *PinActions::NewDerivativeAction(QObject *parent)
{
    auto *action = new QAction(tr("Производная"), parent);
    action->setObjectName(QStringLiteral("pinDerivativeAction"));
    action->setToolTip(tr("Производная (D): закрепить производную кривой; у параметрической и "
                          "полярной кривой — её наклон dy/dx против x"));
    return action;
}

bool PinActions::PinCurrent()
{
    const std::optional<PinDefinition> request = view.CurrentSpec();
    if (!request) {
        emit Refused(tr("Закрепить можно только правильную формулу."));
        return false;
    }
    if (!AddPin(*request)) {
        return false;
    }
    emit Changed(tr("закрепление кривой"));
    return true;
}

// A negative pin takes the curve being edited, and an index past the last pin leaves the request
// empty, which is refused like an incorrect formula.
bool PinActions::PinDerivative(int pin)
{
    std::optional<PinDefinition> request;
    if (pin < 0) {
        request = view.CurrentSpec();
    } else if (pin < view.pins.Count()) {
        request = view.pins.At(pin).Definition();
    }
    if (!request) {
        emit Refused(tr("Производную можно закрепить только у правильной формулы."));
        return false;
    }
    // Tested before the increment, so a curve one order below the limit can still be derived once
    // more, up to the limit itself.
    if (request->order >= CompiledFormula::maxDerivativeOrder) {
        emit Refused(tr("Производные выше %1-го порядка не строятся.")
                         .arg(CompiledFormula::maxDerivativeOrder));
        return false;
    }
    // The request is a copy, so the source pin keeps its order: deriving a pin of order 1 adds a
    // separate curve of order 2.
    ++request->order;
    if (!AddPin(*request)) {
        return false;
    }
    emit Changed(tr("закрепление производной"));
    return true;
}

// Changed is left to the callers, since each describes its own action; a false return means the
// user has already been told why.
bool PinActions::AddPin(const PinDefinition &request)
{
    if (view.pins.IsFull()) {
        emit Refused(tr("Закреплено уже %1 кривых, больше нельзя. Открепите одну из них "
                        "крестиком в легенде или все сразу командой «Открепить все».")
                         .arg(CurvePins::maxPins));
        return false;
    }
    if (!view.pins.Add(request)) {
        emit Refused(tr("Эту кривую не удалось закрепить."));
        return false;
    }
    view.PinsChanged();
    return true;
}

void PinActions::UnpinAll()
{
    if (view.pins.IsEmpty()) {
        return;
    }
    view.pins.Clear();
    view.PinsChanged();
    emit Changed(tr("открепление всех кривых"));
}

// Legend menus carry the index they were opened with, so it is checked against the present count,
// and a stale one past the end does nothing.
void PinActions::Remove(int pin)
{
    if (pin < 0 || pin >= view.pins.Count()) {
        return;
    }
    view.pins.Remove(pin);
    view.PinsChanged();
    emit Changed(tr("открепление кривой"));
}

void PinActions::ToggleVisible(int pin)
{
    if (pin < 0 || pin >= view.pins.Count()) {
        return;
    }
    PinnedCurve &curve = view.pins.At(pin);
    curve.SetVisible(!curve.IsVisible());
    view.PinsChanged();
    // Read after the flip, so the text names the new state.
    emit Changed(curve.IsVisible() ? tr("показ кривой") : tr("скрытие кривой"));
}

QString PinActions::PinToolTip(int pin) const
{
    if (pin < 0 || pin >= view.pins.Count()) {
        return QString();
    }
    const PinnedCurve &curve = view.pins.At(pin);
    const PinDefinition &request = curve.Definition();
    QStringList lines{request.formula};
    if (request.order > 0) {
        lines.prepend(curve.LegendText());
    }
    // Seventeen significant digits are enough to tell any two doubles apart, at the price of
    // showing 0.1 as 0.10000000000000001.
    for (auto it = request.parameters.cbegin(); it != request.parameters.cend(); ++it) {
        lines << QStringLiteral("%1 = %2").arg(it.key(), QString::number(it.value(), 'g', 17));
    }
    const QString &letter = VariableLetterName(request.independent);
    lines << tr("%1 от %2 до %3, отрезков: %4")
                 .arg(letter, QString::number(request.rangeMin, 'g', 17),
                      QString::number(request.rangeMax, 'g', 17))
                 .arg(request.resolution);
    return lines.join(QLatin1Char('\n'));
}

// Returning true ends the event here; false lets it go on to the view.
bool PinActions::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &view) {
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // Qt delivers the second press of a quick pair as a double click, so handling it too lets two
    // fast clicks toggle a curve twice.
    case QEvent::MouseButtonDblClick:
        return LegendClick(static_cast<const QMouseEvent &>(*event));
    case QEvent::ToolTip:
        return LegendToolTip(static_cast<const QHelpEvent &>(*event));
    case QEvent::ContextMenu:
        return LegendContextMenu(static_cast<const QContextMenuEvent &>(*event));
    default:
        return false;
    }
}

// Gives -1 both for a line outside the legend and for one that belongs to no pin, so callers that
// must tell these apart check the line first.
int PinActions::PinOfLine(int line) const
{
    const PlotFrame &frame = view.ShownFrame();
    if (line < 0 || std::size_t(line) >= frame.legend.size()) {
        return -1;
    }
    return frame.legend[std::size_t(line)].pin;
}

// A click on the legend is the legend's: it never reaches the view or the
// explore mode under it.
bool PinActions::LegendClick(const QMouseEvent &event)
{
    if (event.button() != Qt::LeftButton) {
        return false;
    }
    bool onCross = false;
    const int line = view.ShownLegend().EntryAt(event.position(), &onCross);
    if (line < 0) {
        // Between the lines but inside the box the click is still consumed, with no effect.
        return view.ShownLegend().box.contains(event.position());
    }
    const int pin = PinOfLine(line);
    if (pin >= 0 && onCross) {
        Remove(pin);
    } else if (pin >= 0) {
        ToggleVisible(pin);
    }
    return true;
}

bool PinActions::LegendToolTip(const QHelpEvent &event)
{
    const int line = view.ShownLegend().EntryAt(QPointF(event.pos()));
    if (line < 0) {
        return false;
    }
    // The line is known to exist here, so a negative pin means the edited curve, whose formula is
    // shown instead.
    const int pin = PinOfLine(line);
    const QString text = pin >= 0 ? PinToolTip(pin) : view.CurrentFormulaText();
    QToolTip::showText(event.globalPos(), text, &view);
    return true;
}

// Returns null when there is no such line. The line is checked here because a pin of -1 is valid:
// its menu offers just the derivative of the edited curve.
QMenu *PinActions::LegendMenu(int line)
{
    const PlotFrame &frame = view.ShownFrame();
    if (line < 0 || std::size_t(line) >= frame.legend.size()) {
        return nullptr;
    }
    const int pin = PinOfLine(line);
    auto *menu = new QMenu(&view);
    // The menu is shown without waiting for it to close, so it has to delete itself, taking its
    // actions along.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *derivative = NewDerivativeAction(menu);
    menu->addAction(derivative);
    connect(derivative, &QAction::triggered, this, [this, pin] { PinDerivative(pin); });
    if (pin >= 0) {
        const bool visible = view.pins.At(pin).IsVisible();
        QAction *toggle = menu->addAction(visible ? tr("Скрыть") : tr("Показать"));
        connect(toggle, &QAction::triggered, this, [this, pin] { ToggleVisible(pin); });
        QAction *remove = menu->addAction(tr("Открепить"));
        connect(remove, &QAction::triggered, this, [this, pin] { Remove(pin); });
    }
    return menu;
}

// A legend line has a menu of its own; anywhere else the view's.
bool PinActions::LegendContextMenu(const QContextMenuEvent &event)
{
    // A request from the keyboard is not aimed at a legend line, so it is left to the view.
    if (event.reason() == QContextMenuEvent::Keyboard) {
        return false;
    }
    QMenu *menu = LegendMenu(view.ShownLegend().EntryAt(QPointF(event.pos())));
    if (!menu) {
        return false;
    }
    menu->popup(event.globalPos());
    return true;
}
