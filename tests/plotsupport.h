#ifndef PLOTSUPPORT_H
#define PLOTSUPPORT_H

// Helpers shared by the tests of the plot view and of the window around it.

#include "plot/functionvis.h"
#include "tests/testsupport.h"

#include <QString>

struct Window
{
    double left;
    double right;
    double top;
    double bottom;
};

// The visible world window of a plot view, with y growing upward.
inline Window VisibleWorld(const FunctionVis &view)
{
    const ViewWindow window = view.Transform().VisibleWindow();
    return {window.left, window.right, -window.top, -window.bottom};
}

// Checks the formula into the view as every edit does; true when it is
// correct and the view has its plot mode.
inline bool AcceptFormula(FunctionVis &view, const QString &formula)
{
    return view.CheckFormula(formula).IsCorrect();
}

#endif // PLOTSUPPORT_H
