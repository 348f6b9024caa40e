#ifndef FITWINDOW_H
#define FITWINDOW_H

#include "geometry/worldwindow.h"

#include <vector>

// Where a fit puts the view, worked out from the points of the whole curve.
// The window holds every point with a margin on each side. Where the curve
// runs off toward a pole, its exploding tails do not decide the window: the
// values beyond a fence around their middle part are left out. An axis on
// which the points have no extent, up to rounding, keeps the view's extent
// there, centred on them. With 1:1 the smaller of the two scales wins, so
// the whole box fits in both directions.
class FitWindow
{
public:
    // Share of the curve's extent added on each side.
    static constexpr double margin = 0.05;
    // An extent below this many units in the last place of its values is
    // rounding, not a curve.
    static constexpr double flatUlps = 256;

    struct Extent
    {
        double low = 0;
        double high = 0;
    };

    // The view before the fit: its world window and the plot area's size
    // in pixels.
    struct View
    {
        WorldWindow window;
        double width = 0;
        double height = 0;
        bool locked = false;
    };

    // What to show; not usable when no point was finite.
    struct Window
    {
        bool usable = false;
        WorldWindow window;
    };

    // The extent of the values, reordered in place; without the exploding
    // tails where trimPoles is set. Values must be finite.
    static Extent ExtentOf(std::vector<double> &values, bool trimPoles);
    static bool IsFlat(const Extent &extent);
    static Window Choose(Extent x, Extent y, const View &view);
};

#endif // FITWINDOW_H
