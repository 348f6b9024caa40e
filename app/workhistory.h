#ifndef WORKHISTORY_H
#define WORKHISTORY_H

#include "app/worksnapshot.h"
#include "app/workstep.h"

#include <QObject>
#include <QString>
#include <QUndoStack>

#include <functional>

// The one history of the whole work. Whoever changes the work records the
// change after it; the history takes a snapshot and pushes a step when the
// work differs from the last one. A change of the same kind and the same
// thing (one box, the formula, the view) within a second of the one before
// continues its step; EndRun ends it sooner. Past the byte budget the
// oldest steps go.
class WorkHistory : public QObject
{
    Q_OBJECT

public:
    using Capture = std::function<WorkSnapshot()>;
    using Restore = std::function<void(const WorkSnapshot &)>;

    WorkHistory(Capture capture, Restore restore, QObject *parent = nullptr);

    // The work as it is now is where the history starts; older steps go.
    void Start();
    void Record(StepKind kind, const QString &thing, const QString &text);
    void EndRun() { runOpen = false; }
    // The work as it is now is what the next step starts from, without a step.
    void Rebase();
    // Changes the work makes while restoring or loading are none of the user's.
    void Pause() { ++paused; }
    void Resume() { --paused; }

    // Packs the large snapshots it holds, before a whole new state is built
    // beside them: each is then kept in a fraction of its room.
    void PackHeld();

    QUndoStack *Stack() { return &stack; }
    qint64 HeldBytes() const;
    void SetByteBudget(qint64 bytes) { byteBudget = bytes; }

    static constexpr qint64 defaultByteBudget = 32 * 1024 * 1024;
    // Changes further apart than this are steps of their own.
    static constexpr qint64 runPauseMs = 1000;
    // Milliseconds on a clock that only goes forward; tests set their own.
    std::function<qint64()> clock;

    // For the steps.
    void Show(const WorkSnapshot &snapshot);
    bool IsRebuilding() const { return rebuilding; }

private:
    void KeepWithinBudget();
    void DropOldest(int count);

    QUndoStack stack;
    Capture capture;
    Restore restore;
    WorkSnapshot current;
    qint64 byteBudget = defaultByteBudget;
    int paused = 0;
    bool rebuilding = false;

    bool runOpen = false;
    StepKind runKind = StepKind::Formula;
    QString runThing;
    qint64 runTime = 0;
    quint64 runNumber = 0;
};

#endif // WORKHISTORY_H
