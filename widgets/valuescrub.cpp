/*
 * Turns horizontal mouse drags on one widget into value changes of a spin box. An event filter on
 * the handle passes presses, moves and releases to one handler, which records the value at the
 * press, sums weighted pixel movement and writes the result back on each move. Handled events
 * return true and so don't reach the handle.
 */
#include "widgets/valuescrub.h"

#include "widgets/exactspinbox.h"

#include <QMouseEvent>
#include <QWidget>

// The handle is the QObject parent and deletes this object; the box is only referenced and must
// outlive any drag.
ValueScrub::ValueScrub(QWidget &handle, ExactSpinBox &box)
    : QObject(&handle), handle(handle), box(box)
{
    handle.setCursor(Qt::SizeHorCursor);
    handle.installEventFilter(this);
}

double ValueScrub::StepFactor(Qt::KeyboardModifiers modifiers)
{
    // Ctrl is tested first, so Ctrl and Shift together give 10.
    if (modifiers & Qt::ControlModifier)
        return 10;
    if (modifiers & Qt::ShiftModifier)
        return 0.1;
    return 1;
}

bool ValueScrub::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &handle)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        return MouseEvent(*static_cast<QMouseEvent *>(event));
    default:
        return false;
    }
}

bool ValueScrub::MouseEvent(const QMouseEvent &event)
{
    const QMouseEvent *mouse = &event;
    switch (event.type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() != Qt::LeftButton || !box.isEnabled())
            return false;
        dragging = true;
        lastX = mouse->position().x();
        startValue = box.ExactValue();
        steps = 0;
        // The cursor keeps the drag's look while it is held.
        handle.setCursor(Qt::SplitHCursor);
        emit Started();
        return true;
    case QEvent::MouseMove: {
        if (!dragging)
            return false;
        const double x = mouse->position().x();
        // Each move counts with the keys held during it.
        const double moved = (x - lastX) * StepFactor(mouse->modifiers());
        lastX = x;
        if (moved == 0)
            return true;
        // Counted from the drag's start, so that steps add up without drift.
        steps += moved;
        // With a single step of 0.5, 10 pixels under Shift and then 3 plain ones make steps 4,
        // hence startValue + 2.
        box.SetExactValue(startValue + steps * box.singleStep());
        return true;
    }
    case QEvent::MouseButtonRelease:
        // Releasing another button leaves the drag running.
        if (!dragging || mouse->button() != Qt::LeftButton)
            return false;
        dragging = false;
        handle.setCursor(Qt::SizeHorCursor);
        return true;
    default:
        return false;
    }
}
