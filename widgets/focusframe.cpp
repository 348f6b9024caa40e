/*
 * Keeps an overlay in step with a sibling widget: an event filter on the target calls Follow,
 * which places and shows the frame or hides it, and paintEvent fills four strips along its edge.
 */
#include "widgets/focusframe.h"

#include <QEvent>
#include <QPainter>

FocusFrame::FocusFrame(QWidget &target) : QWidget(target.parentWidget()), target(&target)
{
    setObjectName(QStringLiteral("focusFrame"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    target.installEventFilter(this);
    Follow();
}

bool FocusFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == target) {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            Follow();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FocusFrame::Follow()
{
    if (!target || !target->hasFocus() || !target->isVisible()) {
        hide();
        return;
    }
    // Both widgets share a parent, so the target's geometry needs no mapping: 100 by 30 at (10,
    // 10) gives 104 by 34 at (8, 8).
    setGeometry(target->geometry().adjusted(-width, -width, width, width));
    raise();
    show();
}

void FocusFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor colour = palette().color(QPalette::Highlight);
    const QRect whole = rect();
    painter.fillRect(whole.x(), whole.y(), whole.width(), width, colour);
    // bottom() is the last row inside: at height 34 it is 33, so the strip covers rows 32 and 33.
    painter.fillRect(whole.x(), whole.bottom() - width + 1, whole.width(), width, colour);
    painter.fillRect(whole.x(), whole.y(), width, whole.height(), colour);
    painter.fillRect(whole.right() - width + 1, whole.y(), width, whole.height(), colour);
}
