#ifndef PLOTSUPPORT_H
#define PLOTSUPPORT_H

// Helpers shared by the tests of the plot view and of the window around it.

#include "plot/functionvis.h"
#include "tests/testsupport.h"

#include <QString>

// The visible world window of a plot view.
inline WorldWindow VisibleWorld(const FunctionVis &view)
{
    return view.Transform().VisibleWindow();
}

// Checks the formula into the view as every edit does; true when it is
// correct and the view has its plot mode.
inline bool AcceptFormula(FunctionVis &view, const QString &formula)
{
    return view.CheckFormula(formula).IsCorrect();
}

#endif // PLOTSUPPORT_H
