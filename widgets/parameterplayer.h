#ifndef PARAMETERPLAYER_H
#define PARAMETERPLAYER_H

#include "widgets/parametersweep.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

class ControlSimple;
class QWidget;

// Plays parameters: each playing one moves between its bounds, its value
// worked out from the time since its play began, so that a slow frame
// drops the ones it held up instead of queueing them. One frame timer runs
// while anything plays, at the screen's rate (at most 60 a second), and a
// frame is set only after the one before was painted. The values go into
// the value boxes with their signals held, and FrameSet says once per
// frame that they changed.
class ParameterPlayer : public QObject
{
    Q_OBJECT

public:
    explicit ParameterPlayer(QObject *parent = nullptr);

    static constexpr double maxFrameRate = 60;

    // A control to play; its settings are kept per name across rebuilds.
    void Add(ControlSimple *control);
    void Toggle(const QString &name);
    void Play(const QString &name);
    void Pause(const QString &name);
    void PauseAll();
    bool IsPlaying(const QString &name) const { return plays.contains(name); }
    bool IsAnyPlaying() const { return !plays.isEmpty(); }
    QStringList PlayingNames() const { return plays.keys(); }
    // The longest period among the playing parameters; 0 when none plays.
    double LongestPeriod() const;
    // The value each playing parameter has at a time since its play began.
    QMap<QString, double> ValuesAt(double seconds) const;

    // The plays as they would go on from the values the boxes show now.
    QMap<QString, ParameterSweep> SweepsFromNow() const;
    // While held, no frame is set; the plays go on in time.
    void SetHeld(bool held);

    SweepSettings Settings(const QString &name) const;
    // Settings with a problem are refused and the reason given back.
    QString SetSettings(const QString &name, const SweepSettings &settings);

    // Seconds on a clock that only goes forward; tests set their own.
    std::function<double()> clock;
    // Whether the last frame is painted; until it is, no new one is set.
    std::function<bool()> framePainted;
    // Asks the user for a play's settings; false when cancelled. A dialog
    // unless replaced.
    std::function<bool(QWidget *parent, const QString &name, SweepSettings &settings)> askSettings;
    const QTimer &FrameTimer() const { return timer; }
    int FrameInterval() const;

public slots:
    // Sets the values of the time now, if the last frame is painted.
    void Frame();

signals:
    void FrameSet();
    // A play began or ended (paused, or over); a play is one change of the
    // value. A play whose control goes stops without a word.
    void PlayStarted(const QString &name);
    void PlayEnded(const QString &name);

private:
    struct Run
    {
        QPointer<ControlSimple> control;
        ParameterSweep sweep;
        double startTime = 0;
    };

    void AskSettings(ControlSimple *control);
    void Forget(const QString &name);
    void KeepTimer();

    QMap<QString, Run> plays;
    QMap<QString, QPointer<ControlSimple>> controls;
    QHash<QString, const QObject *> controlObjects;
    QMap<QString, SweepSettings> settings;
    QTimer timer;
    bool held = false;
};

#endif // PARAMETERPLAYER_H
