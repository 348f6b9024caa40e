#ifndef TRACEJOB_H
#define TRACEJOB_H

#include "formula/valuetable.h"
#include "formula/variableletters.h"
#include "geometry/viewtransform.h"
#include "plot/curvetrace.h"
#include "plot/pointsearch.h"

#include <QString>

#include <atomic>
#include <memory>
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
    // Whose curve it is, so that the caller can hand its trace back; the
    // job does not read it.
    unsigned long long tag = 0;
    // A trace of this request made already, shared and never changed: the
    // job reads it (for its search) rather than tracing again, and hands
    // nothing back for it. Null to trace. Requests alike but for it do the
    // same work.
    std::shared_ptr<const CurveTrace> traced;

    // A curve over [start, end] at a resolution, the rest left as made.
    static CurveRequest Of(const QString &formula, const ValueTable &inputs,
                           const ValueTable &results, UsedMask used, AssignedMask assigned,
                           double start, double end, int resolution);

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
    // The points looked for once the curves are traced; the last search's
    // result, shared and never changed, whose points are kept where the
    // traces are the same.
    PointSearchRequest search;
    std::shared_ptr<const FoundPoints> previous;

    // One finished trace per curve, in the order of the curves, into the
    // given buffers (reused, resized to fit). Stops within one evaluation
    // once stop is set; what it leaves then is unfinished.
    void Run(const std::atomic<bool> &stop, std::vector<TracedCurve> &traced) const;

    // The points the search asks for, on the traces Run made (or was given).
    void Search(const std::atomic<bool> &stop, const std::vector<TracedCurve> &traced,
                FoundPoints &found) const;

    // Whether a job traces the same curves through the same transform and
    // looks for the same points.
    bool SameWorkAs(const TraceJob &other) const;

private:
    void RunOne(const CurveRequest &request, const std::atomic<bool> &stop,
                TracedCurve &traced) const;
};

// Whether two transforms map and cut alike, to the bit.
bool SameTransform(const ViewTransform &a, const ViewTransform &b);

#endif // TRACEJOB_H
