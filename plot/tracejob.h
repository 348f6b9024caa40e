#ifndef TRACEJOB_H
#define TRACEJOB_H

#include "formula/valuetable.h"
#include "formula/variableletters.h"
#include "geometry/viewtransform.h"
#include "plot/curvetrace.h"

#include <QString>

#include <atomic>
#include <vector>

// One curve a job traces: everything its tracer reads, as values of its own.
struct CurveRequest
{
    // The checked formula; the job compiles a parser of its own from it.
    QString formula;
    ValueTable inputs;
    ValueTable results;
    UsedMask used = 0;
    AssignedMask assigned = 0;
    double start = 0;
    double end = 0;
    int resolution = 0;
    // Over the whole range through a map of its own, for a fit.
    bool whole = false;
    // The derivative traced in place of the curve; 0 for the curve.
    int order = 0;

    bool operator==(const CurveRequest &other) const;
    bool operator!=(const CurveRequest &other) const { return !(*this == other); }
};

// What a job made of one curve: its trace, and the tables as its last
// regular sample left them.
struct TracedCurve
{
    CurveTrace trace;
    ValueTable inputs;
    ValueTable results;
};

// Traces a list of curves for one view transform, on any thread: it owns
// copies of everything it reads and touches nothing else, so that it can
// run on while the view that asked for it is gone.
class TraceJob
{
public:
    ViewTransform transform;
    std::vector<CurveRequest> curves;
    // Which request of its caller this job answers.
    unsigned long long generation = 0;

    // One finished trace per curve, in the order of the curves, into the
    // given buffers (reused, resized to fit). Stops within one evaluation
    // once stop is set; what it leaves then is unfinished.
    void Run(const std::atomic<bool> &stop, std::vector<TracedCurve> &traced) const;

    // Whether a job traces the same curves through the same transform.
    bool SameWorkAs(const TraceJob &other) const;

private:
    void RunOne(const CurveRequest &request, const std::atomic<bool> &stop,
                TracedCurve &traced) const;
};

// Whether two transforms map and cut alike, to the bit.
bool SameTransform(const ViewTransform &a, const ViewTransform &b);

#endif // TRACEJOB_H
