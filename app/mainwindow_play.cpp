#include "app/mainwindow.h"

#include "app/workhistory.h"
#include "export/animationactions.h"
#include "plot/functionvis.h"
#include "widgets/controlsimple.h"
#include "widgets/parameterplayer.h"

#include <QAction>
#include <QSignalBlocker>

#include <memory>

// Each frame of a play goes through the value boxes to the view at once. A
// play is one step of the history, from its start until nothing plays:
// the history keeps the whole work, so plays that overlap are one.
void MainWindow::AddPlayer()
{
    player = new ParameterPlayer(this);
    connect(player, &ParameterPlayer::FrameSet, this, &MainWindow::ControlsChange);
    // A curve slower than a frame is still being traced: the next frame
    // waits for it rather than piling up traces.
    player->framePainted = [this] { return !VisWnd->IsTracing(); };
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

namespace {

// What an animation's frames start from and how its plays go on.
struct AnimationShow
{
    QMap<QString, double> startValues;
    QMap<QString, ParameterSweep> sweeps;
};

} // namespace

// The frames of a saved animation go through the value boxes as a play's
// do; the plays on screen wait meanwhile, and the values shown before come
// back at the end.
void MainWindow::AddAnimationCommand()
{
    animationActions = new AnimationActions(*VisWnd);
    QAction *save = animationActions->saveAnimationAction;
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G));
    addAction(save);
    animationActions->period = [this] { return player->LongestPeriod(); };
    const auto show = std::make_shared<AnimationShow>();
    const auto setValues = [this](const QMap<QString, double> &values) {
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            if (ControlSimple *control = simpleControls.value(it.key())) {
                const QSignalBlocker quiet(control->spinbox);
                control->spinbox->SetExactValue(it.value());
            }
        }
        ControlsChange();
    };
    animationActions->beginShow = [this, show] {
        player->SetHeld(true);
        show->sweeps = player->SweepsFromNow();
        show->startValues.clear();
        for (auto it = show->sweeps.cbegin(); it != show->sweeps.cend(); ++it)
            show->startValues.insert(it.key(), it->ValueAt(0));
    };
    animationActions->showTime = [show, setValues](double seconds) {
        QMap<QString, double> values;
        for (auto it = show->sweeps.cbegin(); it != show->sweeps.cend(); ++it)
            values.insert(it.key(), it->ValueAt(seconds));
        setValues(values);
    };
    animationActions->endShow = [this, show, setValues] {
        setValues(show->startValues);
        show->sweeps.clear();
        player->SetHeld(false);
    };
}
