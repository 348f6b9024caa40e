#ifndef FORMULAEDITCYCLE_H
#define FORMULAEDITCYCLE_H

#include "formula/formulacheck.h"

#include <QString>

class FunctionVis;

// The window's part of every formula edit: the plot view checks the text
// with the formula's own check and takes the plot mode of a correct one;
// the window shows the outcome and builds the controls the check names.
class FormulaEditCycle
{
public:
    // The longest formula the window traces, in characters other than blanks.
    static constexpr int maxTracedFormulaLength = FormulaCheck::maxTracedFormulaLength;

    static FormulaCheck CheckForView(FunctionVis &view, const QString &text);
};

#endif // FORMULAEDITCYCLE_H
