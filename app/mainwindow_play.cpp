#include "app/mainwindow.h"

#include "app/workhistory.h"
#include "widgets/controlsimple.h"
#include "widgets/parameterplayer.h"

// Each frame of a play goes through the value boxes to the view at once. A
// play is one step of the history, from its start until nothing plays:
// the history keeps the whole work, so plays that overlap are one.
void MainWindow::AddPlayer()
{
    player = new ParameterPlayer(this);
    connect(player, &ParameterPlayer::FrameSet, this, &MainWindow::ControlsChange);
    connect(player, &ParameterPlayer::PlayStarted, this, [this] {
        if (history)
            history->EndRun();
    });
    connect(player, &ParameterPlayer::PlayEnded, this, [this](const QString &name) {
        if (!simpleControls.contains(name) || player->IsAnyPlaying())
            return;
        RecordStep(StepKind::Value, name, tr("проигрывание"));
        if (history)
            history->EndRun();
    });
}
