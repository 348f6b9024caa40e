#ifndef TRACEWORKER_H
#define TRACEWORKER_H

#include "plot/tracejob.h"

#include <QObject>

#include <memory>
#include <optional>
#include <vector>

// What a finished job hands back: its curves in the order of its requests,
// and the transform and request it was traced for.
struct TraceResult
{
    unsigned long long generation = 0;
    ViewTransform transform;
    std::vector<TracedCurve> curves;
    // What the job's point search found; not valid where none was asked.
    FoundPoints found;
};

// Runs trace jobs on the thread pool, one request at a time: a new job
// stops the one before it, whose result is never handed out. The caller
// may wait a while for the result; a result nobody waited for is announced
// by Finished(), queued to the caller's thread. The job owns all it reads,
// so the worker never waits for it: once the worker is gone, a running job
// stops at its next evaluation and its result is dropped.
class TraceWorker : public QObject
{
    Q_OBJECT

public:
    explicit TraceWorker(QObject *parent = nullptr);
    ~TraceWorker() override;

    // Stops the running job and starts this one under a new generation,
    // which it returns.
    unsigned long long Start(TraceJob job);
    // Waits up to the given time for the job last started; true when its
    // result is ready to take.
    bool WaitFor(int milliseconds);
    // The finished result of the job last started, once.
    std::optional<TraceResult> Take();
    // Stops the job last started; nothing of it is handed out.
    void Stop();
    // Whether the job last started has neither finished nor been stopped.
    bool IsBusy() const;
    // The buffers of a result no longer needed, for the next job to reuse.
    void Recycle(std::vector<TracedCurve> &&curves);

signals:
    // The job last started finished while nobody waited for it: Take() it.
    void Finished();

private:
    class Channel;
    std::shared_ptr<Channel> channel;
};

#endif // TRACEWORKER_H
