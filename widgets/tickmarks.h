#ifndef TICKMARKS_H
#define TICKMARKS_H

#include "geometry/axismapping.h"

#include <QtGlobal>

// The arithmetic of tick marks, shared by the rulers and the plot's grid and
// axes: no widget in it.

// Lengths of a labelled (major) and an unlabelled (minor) tick, in pixels.
constexpr double majorTick = 4.5;
constexpr double minorTick = 3.3;

// The double nearest to mantissa * 10^exponent. Marks are placed at these
// values, so a mark's label can name its value exactly and two strips that
// mark the same decimal put it at the same pixel.
double DecimalValue(qint64 mantissa, int exponent);

// The pixel of a mark's value, rounded once: far from the origin the product
// and the offset nearly cancel, and rounding the product first would move
// each mark by its own part of a pixel, so that evenly spaced marks would not
// look so.
double MarkPixel(const AxisMapping &mapping, double value);

// A number written as an integer times a power of ten.
struct DecimalNumber
{
    qint64 mantissa = 0;
    int exponent = 0;
};

// The distance between marks: mantissa * 10^exponent, the mantissa 1, 2 or 5.
struct MarkStep
{
    int mantissa = 1;
    int exponent = 0;

    // The mark with the given index stands for index * mantissa * 10^exponent.
    double ValueAt(qint64 index) const { return DecimalValue(index * mantissa, exponent); }
    double Value() const { return ValueAt(1); }
    DecimalNumber DecimalAt(qint64 index) const { return {index * mantissa, exponent}; }
};

// How a step grows when its marks cannot be told apart: the grid keeps to
// powers of ten, the rulers go 1, 2, 5, 10, 20, ...
enum class StepGrowth
{
    Decades,
    OneTwoFive
};

// The step 1, 2 or 5 * 10^k whose marks lie nearest to pixels apart, by
// ratio; at an exact tie the coarser one. Not usable (mantissa 0) for a scale
// that gives no finite world length.
MarkStep NearestOneTwoFiveStep(double scale, double pixels);

// The indices i of the marks at ValueAt(i) whose pixels lie between two
// pixel edges, in ascending order, and the step they were found with. Where
// the given step would need indices beyond the exact integers of a double or
// more than maxMarks marks, it grows until they fit: far from the origin the
// marks get coarser instead of vanishing. Not usable when no step fits; the
// rulers and the plot grid draw nothing then.
struct MarkIndexRange
{
    bool usable = false;
    MarkStep step;
    qint64 first = 0;
    qint64 last = 0;
};

MarkIndexRange MarkIndices(double lowEdge, double highEdge, const AxisMapping &mapping,
                           MarkStep step, StepGrowth growth);

// The nearest integer, halves rounded upward (-0.5 gives 0, -2.5 gives -2),
// for the exponent of a mark step. v must lie well within int.
int RoundHalfUp(double v);

#endif // TICKMARKS_H
