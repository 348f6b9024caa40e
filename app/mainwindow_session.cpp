#include "app/mainwindow.h"

#include "app/sessionbar.h"
#include "app/sessionkeeper.h"
#include "app/workhistory.h"

#include <QUndoStack>
#include <QVBoxLayout>

void MainWindow::KeepSessionBetweenRuns()
{
    if (session)
        return;
    // The plot's place in the grid takes the bar above it.
    sessionBar = new SessionBar(groupBox);
    gridLayout_2->removeWidget(VisWnd);
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(sessionBar);
    column->addWidget(VisWnd);
    gridLayout_2->addLayout(column, 1, 0, 1, 2);

    session = new SessionKeeper(
        SessionKeeper::DefaultFolder(), [this] { return StateBytes(); },
        [this](const QString &fileName, QByteArray &content, QString &reason) {
            return ReadStateFileBytes(fileName, content, reason);
        },
        [this](const QString &fileName, QString &reason) {
            return LoadStateFile(fileName, &reason);
        },
        *sessionBar, this);
    // Every change of the work is a step of the history, or merges into one.
    connect(history->Stack(), &QUndoStack::indexChanged, session, &SessionKeeper::Changed);
    session->Start();
}
