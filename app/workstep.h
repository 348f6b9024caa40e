#ifndef WORKSTEP_H
#define WORKSTEP_H

#include "app/worksnapshot.h"

#include <QUndoCommand>

class WorkHistory;

// What a step of the history changed.
enum class StepKind
{
    Formula = 1,
    Value,
    Samples,
    View,
    Load,
    // A step of any other feature, pushed as it is.
    Whole,
};

// One step of the history: the whole work before and after it. A run of
// changes of one kind (typing, arrows on one box, a run of zooms) is one
// step: a change of the same run merges into the step on top.
class WorkStep : public QUndoCommand
{
public:
    WorkStep(WorkHistory &history, StepKind kind, quint64 run, const WorkSnapshot &before,
             const WorkSnapshot &after, const QString &text);

    int id() const override { return int(kind); }
    bool mergeWith(const QUndoCommand *other) override;
    void undo() override;
    void redo() override;

    // What the step holds, counting the work before it only for the oldest
    // step: every other shares it with the step below.
    qint64 Bytes(bool oldest) const;
    // Packs the large snapshots it holds.
    void Pack() const;
    WorkStep *Copy() const;

private:
    WorkHistory &history;
    const StepKind kind;
    const quint64 run;
    const WorkSnapshot before;
    WorkSnapshot after;
};

#endif // WORKSTEP_H
