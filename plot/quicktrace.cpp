/*
 * Remembers one job, its time and its evaluations summed over the curves, and judges the next job
 * by them. Record overwrites that memory, so a job with other curves is refused until one like it
 * has been recorded in turn.
 */
#include "plot/quicktrace.h"

bool QuickTrace::Allows(const TraceJob &job, long long bound) const
{
    // Both bounds are inclusive, and a caller's bound replaces only the time: evaluationBound
    // holds whatever is passed.
    return measured && lastNanoseconds <= bound && lastEvaluations <= evaluationBound &&
           SameCurves(job, last);
}

void QuickTrace::Record(const TraceJob &job, long long nanoseconds,
                        const std::vector<TracedCurve> &traced)
{
    long long evaluations = 0;
    for (const TracedCurve &curve : traced) {
        evaluations += curve.trace.evaluations;
    }
    measured = true;
    last.curves.clear();
    // Only what decides the cost is kept, not the tables.
    for (const CurveRequest &request : job.curves) {
        CurveRequest shape;
        shape.formula = request.formula;
        shape.used = request.used;
        shape.assigned = request.assigned;
        shape.resolution = request.resolution;
        shape.whole = request.whole;
        shape.order = request.order;
        shape.traced = request.traced;
        last.curves.push_back(std::move(shape));
    }
    last.search = job.search;
    lastNanoseconds = nanoseconds;
    lastEvaluations = evaluations;
}

bool QuickTrace::SameCurves(const TraceJob &a, const TraceJob &b)
{
    if (a.curves.size() != b.curves.size() || !(a.search == b.search)) {
        return false;
    }
    // Curves are compared by position, so the same ones in another order do not match; the size
    // check above keeps b.curves[i] in range.
    for (std::size_t i = 0; i < a.curves.size(); ++i) {
        const CurveRequest &p = a.curves[i];
        const CurveRequest &q = b.curves[i];
        // For traced only its presence counts, not what it holds.
        if (p.formula != q.formula || p.used != q.used || p.assigned != q.assigned ||
            p.resolution != q.resolution || p.whole != q.whole || p.order != q.order ||
            bool(p.traced) != bool(q.traced)) {
            return false;
        }
    }
    return true;
}
