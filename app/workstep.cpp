#include "app/workstep.h"

#include "app/workhistory.h"

WorkStep::WorkStep(WorkHistory &history, StepKind kind, quint64 run, const WorkSnapshot &before,
                   const WorkSnapshot &after, const QString &text)
    : QUndoCommand(text), history(history), kind(kind), run(run), before(before), after(after)
{}

bool WorkStep::mergeWith(const QUndoCommand *other)
{
    const auto *next = static_cast<const WorkStep *>(other);
    if (history.IsRebuilding() || next->run != run)
        return false;
    after = next->after;
    // A run that ends where it began changed nothing.
    setObsolete(after == before);
    return true;
}

// The work already shows the change when the step is first pushed; showing
// it again does nothing then.
void WorkStep::redo()
{
    history.Show(after);
}

void WorkStep::undo()
{
    history.Show(before);
}

qint64 WorkStep::Bytes(bool oldest) const
{
    return after.Bytes() + (oldest ? before.Bytes() : 0);
}

void WorkStep::Pack() const
{
    before.state.Pack();
    after.state.Pack();
}

WorkStep *WorkStep::Copy() const
{
    return new WorkStep(history, kind, run, before, after, text());
}
