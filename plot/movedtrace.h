#ifndef MOVEDTRACE_H
#define MOVEDTRACE_H

#include "geometry/viewtransform.h"
#include "plot/curvetrace.h"

// A finished trace shown through another view while that view's own trace
// is on its way: its world samples mapped through the new transform and
// joined where the trace joined them, cut to the plot area. Nothing is
// evaluated; the samples, breaks and box stay those of the trace.
void MoveTrace(const CurveTrace &from, const ViewTransform &to, CurveTrace &into);

#endif // MOVEDTRACE_H
