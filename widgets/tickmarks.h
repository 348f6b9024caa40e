#ifndef TICKMARKS_H
#define TICKMARKS_H

#include "widgets/axismapping.h"

#include <QtGlobal>

// The arithmetic of tick marks, shared by the rulers and the plot's grid and
// axes: no widget in it.

// Lengths of a labelled (major) and an unlabelled (minor) tick, in pixels.
constexpr double majorTick = 4.5;
constexpr double minorTick = 3.3;

// The indices i of the marks at world values i * step that fall between two
// pixel edges, for the given map, in ascending order. Not usable when the
// values cannot give an exact, bounded set of at most maxMarks marks; the
// rulers and the plot grid both draw nothing then.
struct MarkIndexRange
{
    bool usable = false;
    qint64 first = 0;
    qint64 last = 0;
};

MarkIndexRange MarkIndices(double lowEdge, double highEdge, const AxisMapping &mapping,
                           double step);

// The nearest integer, halves rounded upward (-0.5 gives 0, -2.5 gives -2),
// for the exponent of a mark step. v must lie well within int.
int RoundHalfUp(double v);

#endif // TICKMARKS_H
