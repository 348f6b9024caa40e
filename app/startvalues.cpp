#include "app/startvalues.h"

#include "plot/functionvis.h"

#include <QtMath>

namespace {

struct Range
{
    double low;
    double high;
};

Range StartRange(const FunctionVis &view, const QString &name)
{
    const WorldWindow shown = view.Transform().VisibleWindow();
    if (name == QLatin1String("x"))
        return {shown.left, shown.right};
    if (name == QLatin1String("y"))
        return {shown.bottom, shown.top};
    if (name == QLatin1String("r"))
        return {0.0, shown.Width() / 2};
    return {0.0, 2 * M_PI};
}

} // namespace

void AddMissingRange(FunctionVis &view, const QString &name)
{
    if (view.rangeMin.contains(name) && view.rangeMax.contains(name))
        return;
    const Range start = StartRange(view, name);
    if (!view.rangeMin.contains(name))
        view.rangeMin.insert(name, start.low);
    if (!view.rangeMax.contains(name))
        view.rangeMax.insert(name, start.high);
}

void AddMissingParameter(ValueTable &parameters, const QString &name)
{
    if (parameters.contains(name))
        return;
    double value = 1.0;
    if (name == QLatin1String("pi"))
        value = M_PI;
    else if (name == QLatin1String("e"))
        value = M_E;
    parameters.insert(name, value);
}
