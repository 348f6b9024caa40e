/*
 * Drives value boxes from a clock: Play records a sweep and its start time, and Frame, on each
 * timeout, writes the sweep's value for the seconds since then into the control's box. Plays,
 * controls and settings are keyed by parameter name; settings outlive a control, so a new one of
 * the same name finds them. Code that adds or removes a play calls KeepTimer afterwards, which
 * stops the timer once no play is left.
 */
#include "widgets/parameterplayer.h"

#include "widgets/controlsimple.h"
#include "widgets/sweepsettingsdialog.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>
#include <memory>

ParameterPlayer::ParameterPlayer(QObject *parent) : QObject(parent)
{
    auto elapsed = std::make_shared<QElapsedTimer>();
    elapsed->start();
    clock = [elapsed] { return double(elapsed->nsecsElapsed()) / 1e9; };
    framePainted = [] { return true; };
    askSettings = [](QWidget *parent, const QString &name, SweepSettings &settings) {
        return SweepSettingsDialog::Ask(parent, name, settings);
    };
    // Single shot, started again after each frame: a frame that takes
    // longer than the interval delays the next instead of piling them up.
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    connect(&timer, &QTimer::timeout, this, &ParameterPlayer::Frame);
}

int ParameterPlayer::FrameInterval() const
{
    double rate = maxFrameRate;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        rate = std::clamp(screen->refreshRate(), 1.0, maxFrameRate);
    // Rounded up so that the rate is not exceeded: at 60 a second, 16.67 ms becomes 17.
    return int(std::ceil(1000 / rate));
}

void ParameterPlayer::Add(ControlSimple *control)
{
    const QString name = control->Name();
    // Drops any play still running under this name, which would otherwise go on moving the old
    // control's box.
    Forget(name);
    controls.insert(name, control);
    controlObjects.insert(name, control);
    connect(control, &ControlSimple::PlayToggled, this, [this, name] { Toggle(name); });
    connect(control, &ControlSimple::Touched, this, [this, name] { Pause(name); });
    connect(control, &ControlSimple::SettingsAsked, this,
            [this, control] { AskSettings(control); });
    // A control that goes (every formula edit) ends its play.
    // Compared as objects: while it is destroyed it is no control any more.
    connect(control, &QObject::destroyed, this, [this, name](QObject *gone) {
        // An old control may be destroyed after a new one took its name; then neither test holds
        // and the new entry stays.
        if (controlObjects.value(name) == gone || controls.value(name).isNull())
            Forget(name);
    });
}

// Without PlayEnded: the control is going, and its last value with it.
void ParameterPlayer::Forget(const QString &name)
{
    plays.remove(name);
    controls.remove(name);
    controlObjects.remove(name);
    KeepTimer();
}

void ParameterPlayer::Toggle(const QString &name)
{
    if (IsPlaying(name))
        Pause(name);
    else
        Play(name);
}

void ParameterPlayer::Play(const QString &name)
{
    ControlSimple *control = controls.value(name);
    if (!control || IsPlaying(name))
        return;
    const double value = control->spinbox->ExactValue();
    // The first play fixes the settings around the value of that moment; later plays reuse them
    // even if the value has since moved.
    if (!settings.contains(name))
        settings.insert(name, SweepSettings::For(value));
    plays.insert(name, {control, ParameterSweep(settings.value(name), value), clock()});
    control->ShowPlaying(true);
    emit PlayStarted(name);
    KeepTimer();
}

void ParameterPlayer::Pause(const QString &name)
{
    const auto run = plays.constFind(name);
    if (run == plays.constEnd())
        return;
    if (run->control)
        run->control->ShowPlaying(false);
    // Erased before the signal, so that a listener asking IsPlaying already gets false.
    plays.erase(run);
    emit PlayEnded(name);
    KeepTimer();
}

void ParameterPlayer::PauseAll()
{
    // PlayingNames returns a copy of the keys, so Pause can erase from plays during the loop.
    for (const QString &name : PlayingNames())
        Pause(name);
}

double ParameterPlayer::LongestPeriod() const
{
    double longest = 0;
    for (const Run &run : plays)
        longest = std::max(longest, run.sweep.Settings().period);
    return longest;
}

QMap<QString, double> ParameterPlayer::ValuesAt(double seconds) const
{
    QMap<QString, double> values;
    for (auto it = plays.cbegin(); it != plays.cend(); ++it)
        values.insert(it.key(), it->sweep.ValueAt(seconds));
    return values;
}

QMap<QString, ParameterSweep> ParameterPlayer::SweepsFromNow() const
{
    QMap<QString, ParameterSweep> sweeps;
    for (auto it = plays.cbegin(); it != plays.cend(); ++it) {
        if (it->control)
            sweeps.insert(it.key(),
                          ParameterSweep(it->sweep.Settings(), it->control->spinbox->ExactValue()));
    }
    return sweeps;
}

void ParameterPlayer::SetHeld(bool hold)
{
    held = hold;
}

SweepSettings ParameterPlayer::Settings(const QString &name) const
{
    if (settings.contains(name))
        return settings.value(name);
    const ControlSimple *control = controls.value(name);
    return SweepSettings::For(control ? control->spinbox->ExactValue() : 0);
}

// A playing parameter goes on from where it is with the new settings.
QString ParameterPlayer::SetSettings(const QString &name, const SweepSettings &given)
{
    const QString problem = given.Problem();
    if (!problem.isEmpty())
        return problem;
    SweepSettings held = given;
    held.period = SweepSettings::HeldPeriod(given.period);
    settings.insert(name, held);
    const auto run = plays.find(name);
    if (run != plays.end() && run->control) {
        // Sweep and start time change together: the new sweep starts at the present value, so a
        // start time left 3 seconds back would make it leap 3 seconds ahead.
        run->sweep = ParameterSweep(held, run->control->spinbox->ExactValue());
        run->startTime = clock();
    }
    return QString();
}

void ParameterPlayer::AskSettings(ControlSimple *control)
{
    const QString name = control->Name();
    SweepSettings asked = Settings(name);
    if (askSettings(control, name, asked))
        SetSettings(name, asked);
}

void ParameterPlayer::Frame()
{
    if (plays.isEmpty())
        return;
    // A skipped frame still rearms the single shot timer, or the plays would stand still from then
    // on. Start times stay as they are, so the next frame set jumps to where the clock puts it.
    if (held || !framePainted()) {
        KeepTimer();
        return;
    }
    const double now = clock();
    QStringList over;
    for (auto it = plays.begin(); it != plays.end(); ++it) {
        if (!it->control)
            continue;
        const double seconds = now - it->startTime;
        // Without this each box would announce its own change, and listeners would run once per
        // parameter rather than once at FrameSet.
        const QSignalBlocker quiet(it->control->spinbox);
        it->control->spinbox->SetExactValue(it->sweep.ValueAt(seconds));
        if (it->sweep.IsOverAt(seconds))
            over.append(it.key());
    }
    emit FrameSet();
    // Ended after the loop, since Pause erases from plays, and after FrameSet, so that listeners
    // have the last value before PlayEnded.
    for (const QString &name : over)
        Pause(name);
    // The next frame is due an interval after this one began, not after it
    // was painted: a frame that takes half the interval still leaves the
    // screen's rate.
    if (!plays.isEmpty()) {
        const double spent = std::max(0.0, clock() - now) * 1000;
        // A frame that took 5.4 ms of 17 leaves 12, and one that took 20 leaves 0. This start also
        // replaces the full interval that KeepTimer may have begun in Pause.
        timer.start(std::max(0, FrameInterval() - int(spent)));
    }
}

// A timer already running is left alone, so that starting a second play does not put off the frame
// that is due.
void ParameterPlayer::KeepTimer()
{
    if (plays.isEmpty())
        timer.stop();
    else if (!timer.isActive())
        timer.start(FrameInterval());
}
