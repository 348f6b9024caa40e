#ifndef PINDEFINITION_H
#define PINDEFINITION_H

#include "formula/valuetable.h"
#include "formula/variableletters.h"

#include <QString>

// Everything a curve is traced from, apart from the view: the formula text,
// its plot mode, the values of every name it reads but the independent
// variable, that variable's range (or the axis it follows) and the sample
// count.
struct PinDefinition
{
    QString formula;
    UsedMask independent = 0;
    AssignedMask assigned = 0;
    ValueTable parameters;
    // The axis a graph is sampled across the view along, as a following
    // range or a constant is; 0 where the range below is sampled.
    UsedMask followedAxis = 0;
    double rangeMin = 0;
    double rangeMax = 0;
    int resolution = 0;
    // A derivative pin draws the order-th derivative of the curve above
    // (the slope along it, for a curve other than a graph); 0 the curve.
    int order = 0;
};

#endif // PINDEFINITION_H
