#ifndef PLOTMODECHECK_H
#define PLOTMODECHECK_H

#include "formula/variableletters.h"

int CountMaskBits(int m);
// Whether the letters a formula reads and assigns make a plot mode. On
// success used keeps only the independent variable's bit; on refusal both
// become 0.
bool CheckPlotMode(UsedMask &used, AssignedMask &assigned);

#endif // PLOTMODECHECK_H
