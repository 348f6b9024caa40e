#ifndef PLOTMODECHECK_H
#define PLOTMODECHECK_H

#include "formula/variableletters.h"

int CountMaskBits(int m);
// Whether the letters a formula reads and assigns make a plot mode. On
// success used keeps only the independent variable's bit; on refusal both
// become 0.
bool CheckPlotMode(UsedMask &used, AssignedMask &assigned);

// A formula that reads no special letter and assigns y, x or r alone draws
// a constant: over x, over y or round the angle a. The letter it is drawn
// over, or 0 for any other formula.
UsedMask ConstantCurveAxis(UsedMask read, AssignedMask assigned);

#endif // PLOTMODECHECK_H
