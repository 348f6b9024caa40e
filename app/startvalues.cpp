/*
 * Fills only the gaps in a view's ranges or a parameter table, so a repeated call with the same
 * name changes nothing.
 */
#include "app/startvalues.h"

#include "plot/functionvis.h"
#include "plot/viewranges.h"

#include <QtMath>

void AddMissingRange(FunctionVis &view, const QString &name)
{
    // With both ends stored, whether the range follows the view is left alone too.
    if (view.rangeMin.contains(name) && view.rangeMax.contains(name))
        return;
    const RangeEnds start = StartRangeOf(name, view.Transform().VisibleWindow());
    if (!view.rangeMin.contains(name))
        view.rangeMin.insert(name, start.low);
    if (!view.rangeMax.contains(name))
        view.rangeMax.insert(name, start.high);
    // A new range of a graph's axis shows what the view shows, wherever it goes.
    if (view.RangeCanFollow(name))
        view.SetRangeFollowing(name, true);
}

void AddMissingParameter(ValueTable &parameters, const QString &name)
{
    // A stored value wins even for pi: set to 3, it stays 3.
    if (parameters.contains(name))
        return;
    double value = 1.0;
    if (name == QLatin1String("pi"))
        value = M_PI;
    else if (name == QLatin1String("e"))
        value = M_E;
    parameters.insert(name, value);
}
