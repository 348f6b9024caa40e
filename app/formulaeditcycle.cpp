/*
 * Hands the text to the view and returns its verdict unchanged.
 */
#include "app/formulaeditcycle.h"

#include "plot/functionvis.h"

FormulaCheck FormulaEditCycle::CheckForView(FunctionVis &view, const QString &text)
{
    return view.CheckFormula(text);
}
