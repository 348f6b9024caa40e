#ifndef QUICKTRACE_H
#define QUICKTRACE_H

#include "plot/tracejob.h"

#include <vector>

// Decides whether a job may run on the caller's thread instead of the
// worker: only when the last job of the same curves (the same formulas,
// sample counts and search, whatever their parameters and view) took well
// under a frame and few evaluations. A play's frames then skip the hand-over
// to the worker and back; a slow curve, or one not yet measured, still goes
// to the worker, and a job that turns out slow sends the next to it.
class QuickTrace
{
public:
    // A job's own time at most this, in nanoseconds: a quarter of a frame.
    static constexpr long long costBound = 4'000'000;
    // And at most this many evaluations, refinement and search included.
    static constexpr long long evaluationBound = 60'000;

    bool Allows(const TraceJob &job, long long bound = costBound) const;
    // What the last job of these curves cost, wherever it ran.
    void Record(const TraceJob &job, long long nanoseconds, const std::vector<TracedCurve> &traced);
    void Forget() { measured = false; }

private:
    static bool SameCurves(const TraceJob &a, const TraceJob &b);

    bool measured = false;
    TraceJob last;
    long long lastNanoseconds = 0;
    long long lastEvaluations = 0;
};

#endif // QUICKTRACE_H
