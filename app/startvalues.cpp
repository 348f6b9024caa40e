#include "app/startvalues.h"

#include "plot/functionvis.h"

#include <QPointF>
#include <QtMath>

namespace {

struct Range
{
    double low;
    double high;
};

Range StartRange(const FunctionVis &view, const QString &name)
{
    const ViewTransform transform = view.Transform();
    const QPointF lowest = transform.ToWorld(QPointF(transform.left, transform.bottom));
    const QPointF highest = transform.ToWorld(QPointF(transform.right, transform.top));
    if (name == QLatin1String("x"))
        return {lowest.x(), highest.x()};
    if (name == QLatin1String("y"))
        return {lowest.y(), highest.y()};
    if (name == QLatin1String("r"))
        return {0.0, (highest.x() - lowest.x()) / 2};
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
