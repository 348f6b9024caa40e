#ifndef PLOTMODES_H
#define PLOTMODES_H

#include "formula/valuetable.h"
#include "formula/variableletters.h"

// Which letter is the independent variable and which letters are assigned:
// the curve forms a formula can describe.
enum class PlotMode
{
    None,
    YofX,
    RofX,
    AofX,
    XofY,
    RofY,
    AofY,
    XofR,
    YofR,
    AofR,
    XofA,
    YofA,
    RofA,
    ParametricXY,
    ParametricXR,
    ParametricYR,
    ParametricXA,
    ParametricYA,
    ParametricRA,
};

// The mode of an independent letter and the assigned letters; None for a
// pair that no row of the table names.
PlotMode ModeOf(int used, int assigned);
bool IsParametric(PlotMode mode);

// The other coordinate of the point at the given abscissa or ordinate on the
// circle of the given radius. It takes the radius's sign, so a negative
// radius gives the other half of the circle.
double CircleCoordinate(double coordinate, double radius);

// The values the last evaluation stored for the assigned letters.
struct AssignedValues
{
    double x = 0;
    double y = 0;
    double r = 0;
    double a = 0;
};

// Reads the assigned letters' entries by name (inserting absent ones).
AssignedValues ReadAssigned(ValueTable &results, int assigned);

// The point of the plane for sample value s in the given mode. A mode
// without a point leaves x and y as they are.
void PointOfMode(PlotMode mode, double s, const AssignedValues &v, double &x, double &y);

#endif // PLOTMODES_H
