#include "app/workhistory.h"

#include <QElapsedTimer>

#include <memory>
#include <utility>
#include <vector>

WorkHistory::WorkHistory(Capture capture, Restore restore, QObject *parent)
    : QObject(parent), capture(std::move(capture)), restore(std::move(restore))
{
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    clock = [started] { return started->elapsed(); };
}

void WorkHistory::Start()
{
    stack.clear();
    current = capture();
    runOpen = false;
}

void WorkHistory::Rebase()
{
    if (paused == 0)
        current = capture();
}

void WorkHistory::Record(StepKind kind, const QString &thing, const QString &text)
{
    if (paused > 0)
        return;
    WorkSnapshot now = capture();
    if (now == current)
        return;
    const qint64 time = clock();
    const bool ownStep = kind == StepKind::Load || kind == StepKind::Whole;
    const bool continues =
        runOpen && !ownStep && kind == runKind && thing == runThing && time - runTime < runPauseMs;
    if (!continues)
        ++runNumber;
    runOpen = !ownStep;
    runKind = kind;
    runThing = thing;
    runTime = time;
    WorkSnapshot before = std::exchange(current, std::move(now));
    stack.push(new WorkStep(*this, kind, runNumber, before, current, text));
    KeepWithinBudget();
}

// An undo or redo ends any run: the next change is a step of its own. A
// step first pushed shows what the work already shows, and its run goes on.
void WorkHistory::Show(const WorkSnapshot &snapshot)
{
    if (rebuilding || snapshot == current)
        return;
    runOpen = false;
    PackHeld();
    Pause();
    restore(snapshot);
    Resume();
    current = capture();
}

void WorkHistory::PackHeld()
{
    current.state.Pack();
    for (int i = 0; i < stack.count(); ++i)
        static_cast<const WorkStep *>(stack.command(i))->Pack();
}

qint64 WorkHistory::HeldBytes() const
{
    qint64 bytes = 0;
    for (int i = 0; i < stack.count(); ++i)
        bytes += static_cast<const WorkStep *>(stack.command(i))->Bytes(i == 0);
    return bytes;
}

// A step larger than the whole budget goes too: the budget bounds what
// the history holds, whatever one step weighs.
void WorkHistory::KeepWithinBudget()
{
    const int count = stack.count();
    int drop = 0;
    qint64 bytes = HeldBytes();
    while (bytes > byteBudget && drop < count) {
        const auto *oldest = static_cast<const WorkStep *>(stack.command(drop));
        bytes -= oldest->Bytes(true);
        if (drop + 1 < count) {
            const auto *next = static_cast<const WorkStep *>(stack.command(drop + 1));
            bytes += next->Bytes(true) - next->Bytes(false);
        }
        ++drop;
    }
    if (drop > 0)
        DropOldest(drop);
}

// The stack cannot let go of its oldest steps alone: it is filled again
// with copies of the others, which share their snapshots' bytes. Nothing is
// shown meanwhile: the work already is where the newest step left it.
void WorkHistory::DropOldest(int count)
{
    std::vector<WorkStep *> kept;
    for (int i = count; i < stack.count(); ++i)
        kept.push_back(static_cast<const WorkStep *>(stack.command(i))->Copy());
    const int index = stack.index() - count;
    rebuilding = true;
    stack.clear();
    for (WorkStep *step : kept)
        stack.push(step);
    stack.setIndex(index);
    rebuilding = false;
}
