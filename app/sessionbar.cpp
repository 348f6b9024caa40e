/*
 * Shows two independent things on one strip: an offer, whose only state is whether the restore
 * button is hidden, and a list of notes joined into one label. Offer and Note each show the bar,
 * while EndOffer leaves it up as long as notes remain. Clicks go out as RestoreAsked and Closed,
 * and SessionKeeper answers them by calling EndOffer.
 */
#include "app/sessionbar.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

SessionBar::SessionBar(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("sessionBar"));
    setFrameShape(QFrame::StyledPanel);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 2, 2);
    text = new QLabel(this);
    text->setObjectName(QStringLiteral("sessionBarText"));
    text->setWordWrap(true);
    restoreButton = new QPushButton(this);
    restoreButton->setObjectName(QStringLiteral("pushButton_restoreSession"));
    closeButton = new QToolButton(this);
    closeButton->setObjectName(QStringLiteral("button_closeSessionBar"));
    closeButton->setText(QStringLiteral("×"));
    closeButton->setToolTip(tr("Закрыть"));
    closeButton->setAutoRaise(true);
    layout->addWidget(text, 1);
    layout->addWidget(restoreButton);
    layout->addWidget(closeButton);
    restoreButton->hide();
    hide();
    connect(restoreButton, &QPushButton::clicked, this, &SessionBar::RestoreAsked);
    connect(closeButton, &QToolButton::clicked, this, &SessionBar::CloseBar);
}

void SessionBar::Offer(const QDateTime &kept)
{
    restoreButton->setText(tr("Вернуть работу от %1").arg(kept.toString(QStringLiteral("HH:mm"))));
    restoreButton->show();
    show();
}

void SessionBar::EndOffer()
{
    restoreButton->hide();
    setVisible(!notes.isEmpty());
}

bool SessionBar::IsOffering() const
{
    // isHidden, unlike isVisible, ignores the parents, so an offer counts even before the window
    // is shown.
    return !restoreButton->isHidden();
}

void SessionBar::Note(const QString &line)
{
    notes << line;
    ShowNotes();
    show();
}

void SessionBar::ShowNotes()
{
    text->setText(notes.join(u'\n'));
    text->setVisible(!notes.isEmpty());
}

// What it said is said: the notes go with the bar.
void SessionBar::CloseBar()
{
    // Cleared before Closed goes out: a receiver that answers with EndOffer would otherwise find
    // notes and show the bar again.
    notes.clear();
    ShowNotes();
    hide();
    emit Closed();
}
