/*
 * Shows a range as two number boxes around an inequality label, with an optional toggle for
 * following the view. The toggle stays null until it is added, and the following state can be
 * shown with or without it. That state and the extent are set by separate calls, both of which
 * keep the controls they change from signalling as if the user had edited them.
 */
#include "widgets/controlrange.h"

#include <QKeySequence>
#include <QSignalBlocker>
#include <QToolButton>

ControlRange::ControlRange(QWidget *parent, const QString &name, double min, double max)
    : QWidget(parent)
{
    setupUi(this);
    label->setText(QStringLiteral(" <= ") + name + QStringLiteral(" <= "));
    spinbox_min->SetExactValue(min);
    spinbox_max->SetExactValue(max);
}

void ControlRange::AddFollowToggle()
{
    if (followToggle)
        return;
    followToggle = new QToolButton(this);
    followToggle->setObjectName(QStringLiteral("followToggle"));
    followToggle->setCheckable(true);
    followToggle->setAutoRaise(true);
    followToggle->setText(QStringLiteral("\u2194"));
    // One range control is on screen at a time, so its keys are the window's.
    followToggle->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    followToggle->setToolTip(
        tr("Диапазон следует за видом: в полях видимая часть оси. "
           "Правка поля закрепляет диапазон, эта кнопка снова включает "
           "следование.") +
        QStringLiteral(" (%1)").arg(followToggle->shortcut().toString(QKeySequence::NativeText)));
    horizontalLayout->addWidget(followToggle);
}

void ControlRange::ShowFollowing(bool following)
{
    showsFollowing = following;
    if (followToggle) {
        // setChecked would otherwise emit toggled, just as a click does.
        const QSignalBlocker blocker(followToggle);
        followToggle->setChecked(following);
    }
    for (QDoubleSpinBox *box : {spinbox_min, spinbox_max}) {
        // Starting from a fresh palette lets a call with false clear the grey left by an earlier
        // call with true.
        QPalette palette;
        if (following)
            palette.setColor(QPalette::Text, palette.color(QPalette::Disabled, QPalette::Text));
        box->setPalette(palette);
    }
}

void ControlRange::ShowExtent(double low, double high)
{
    const QSignalBlocker blockMin(spinbox_min);
    const QSignalBlocker blockMax(spinbox_max);
    spinbox_min->SetExactValue(low);
    spinbox_max->SetExactValue(high);
}
