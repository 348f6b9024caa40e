#ifndef TRACEDCURVE_H
#define TRACEDCURVE_H

#include "plot/specialpoints.h"

#include <QPointF>

#include <vector>

// What one trace sampled, kept for reading values off the curve after the
// paint: every sample in order and the breaks found between them. The
// arrays keep their capacity from paint to paint.
struct TracedCurve
{
    std::vector<double> parameter;
    std::vector<double> x;
    std::vector<double> y;
    std::vector<CurveBreak> breaks;

    void Clear()
    {
        parameter.clear();
        x.clear();
        y.clear();
        breaks.clear();
    }
    void Add(double s, const QPointF &world)
    {
        parameter.push_back(s);
        x.push_back(world.x());
        y.push_back(world.y());
    }
    // A break between the last two samples added.
    void AddBreak(BreakKind kind, const QPointF &before, const QPointF &beyond)
    {
        breaks.push_back({Count() - 2, kind, before, beyond});
    }
    int Count() const { return static_cast<int>(parameter.size()); }
    QPointF World(int i) const { return {x[i], y[i]}; }
    CurveSamples Samples() const { return {parameter.data(), x.data(), y.data(), Count()}; }
};

#endif // TRACEDCURVE_H
