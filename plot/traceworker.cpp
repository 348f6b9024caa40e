/*
 * Runs jobs on the global thread pool and brings their results back through a Channel, which
 * worker and job share so that it outlives whichever ends first. Start retires the old job and
 * numbers the new one; the job traces, searches and calls Deliver, which keeps the result only
 * while its number is current. Start also counts the caller as waiting, so Finished can come only
 * after a WaitFor has returned, even one of 0 milliseconds. Take then moves the result out.
 */
#include "plot/traceworker.h"

#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

// Shared by the worker and its jobs; everything a job hands over passes
// its mutex.
class TraceWorker::Channel
{
public:
    explicit Channel(TraceWorker *owner) : owner(owner) {}

    std::mutex mutex;
    std::condition_variable finished;
    // Null once the worker is gone.
    TraceWorker *owner;
    // Raised by Start and Stop alike: if job 4 is running and Stop makes this 5, the delivery of 4
    // no longer matches and is dropped.
    unsigned long long generation = 0;
    // The stop flag of the job last started, shared with it.
    std::shared_ptr<std::atomic<bool>> stop;
    bool busy = false;
    // Set from Start until a wait gives up: a job finishing meanwhile is
    // taken by the waiter and not announced.
    bool awaited = false;
    std::optional<TraceResult> result;
    std::vector<TracedCurve> spare;

    std::vector<TracedCurve> TakeSpare()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        // The move leaves spare empty, which lets a later Deliver or Recycle fill it again.
        return std::move(spare);
    }

    void Deliver(TraceResult &&done, const std::atomic<bool> &stopped)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        // A dropped job leaves busy alone, as it may already speak for a newer job; its buffers
        // are still worth keeping.
        if (done.generation != generation || stopped.load() || !owner) {
            if (spare.empty()) {
                spare = std::move(done.curves);
            }
            return;
        }
        busy = false;
        result = std::move(done);
        if (awaited) {
            finished.notify_all();
            return;
        }
        // Under the mutex the worker cannot be destroyed; once it is, Qt
        // drops the queued call with it.
        TraceWorker *const to = owner;
        // Queued because this runs on a pool thread. Another Start or Stop may clear the result
        // before the call arrives, so a receiver must expect Take to return nothing.
        QMetaObject::invokeMethod(
            to, [to] { emit to->Finished(); }, Qt::QueuedConnection);
    }
};

TraceWorker::TraceWorker(QObject *parent)
    : QObject(parent), channel(std::make_shared<Channel>(this))
{}

TraceWorker::~TraceWorker()
{
    const std::lock_guard<std::mutex> lock(channel->mutex);
    channel->owner = nullptr;
    // Null until the first Start.
    if (channel->stop) {
        channel->stop->store(true);
    }
}

unsigned long long TraceWorker::Start(TraceJob job)
{
    // A new flag for each job: resetting a shared one to false could let the old job run on.
    auto stop = std::make_shared<std::atomic<bool>>(false);
    {
        const std::lock_guard<std::mutex> lock(channel->mutex);
        if (channel->stop) {
            channel->stop->store(true);
        }
        channel->stop = stop;
        job.generation = ++channel->generation;
        channel->busy = true;
        channel->awaited = true;
        channel->result.reset();
    }
    // Read before the job is moved into the lambda.
    const unsigned long long generation = job.generation;
    QThreadPool::globalInstance()->start(
        [channel = channel, job = std::move(job), stop = std::move(stop)] {
            TraceResult done;
            done.generation = job.generation;
            done.transform = job.transform;
            done.curves = channel->TakeSpare();
            job.Run(*stop, done.curves);
            job.Search(*stop, done.curves, done.found);
            channel->Deliver(std::move(done), *stop);
        });
    return generation;
}

bool TraceWorker::WaitFor(int milliseconds)
{
    std::unique_lock<std::mutex> lock(channel->mutex);
    channel->awaited = true;
    const bool ready = channel->finished.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                                  [this] { return channel->result.has_value(); });
    // Cleared under the same lock as the last look at the result, so a job finishing later is
    // announced and none slips between.
    channel->awaited = false;
    return ready;
}

std::optional<TraceResult> TraceWorker::Take()
{
    const std::lock_guard<std::mutex> lock(channel->mutex);
    std::optional<TraceResult> taken = std::move(channel->result);
    // A moved-from optional still holds a value, so it has to be emptied by hand.
    channel->result.reset();
    return taken;
}

void TraceWorker::Stop()
{
    const std::lock_guard<std::mutex> lock(channel->mutex);
    if (channel->stop) {
        channel->stop->store(true);
    }
    // Drops even a job that finished its work before it saw the flag.
    ++channel->generation;
    channel->busy = false;
    channel->awaited = false;
    channel->result.reset();
}

bool TraceWorker::IsBusy() const
{
    const std::lock_guard<std::mutex> lock(channel->mutex);
    return channel->busy;
}

void TraceWorker::Recycle(std::vector<TracedCurve> &&curves)
{
    const std::lock_guard<std::mutex> lock(channel->mutex);
    // One set is kept; otherwise the caller's vector is left as it was.
    if (channel->spare.empty()) {
        channel->spare = std::move(curves);
    }
}
