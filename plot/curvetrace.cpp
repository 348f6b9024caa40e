/*
 * Empties a trace's results before it is sampled anew.
 */
#include "plot/curvetrace.h"

void CurveTrace::Clear()
{
    budget = 0;
    samples.clear();
    lines.clear();
    bands.clear();
    polylines.clear();
    breaks.clear();
    // Back to NaN, so old extents cannot widen it.
    box = CurveBox();
    evaluations = 0;
}
