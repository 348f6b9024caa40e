#include "plot/functionvis.h"

#include <cmath>

bool FunctionVis::RangeCanFollow(const QString &name) const
{
    const UsedMask axis = FollowableAxis(usedMask, assignedMask);
    return independentRead && axis != 0 && name == VariableLetterName(axis);
}

bool FunctionVis::RangeFollows(const QString &name) const
{
    return RangeCanFollow(name) && followedRanges.contains(name);
}

void FunctionVis::SetRangeFollowing(const QString &name, bool follow)
{
    if (follow)
        followedRanges.insert(name);
    else
        followedRanges.remove(name);
}

RangeEnds FunctionVis::ExtentOfAxis(const QString &name) const
{
    return ExtentAlong(name == QLatin1String("y") ? LetterY : LetterX, VisibleWindow());
}

// The axis the curve is sampled across the view along, or 0: a following
// range, one never stored, or a constant drawn over x or y.
UsedMask FunctionVis::FollowedAxisNow() const
{
    const UsedMask axis = FollowableAxis(usedMask, assignedMask);
    if (axis == 0 || !independentRead)
        return axis;
    const QString &name = VariableLetterName(axis);
    const bool stored = rangeMin.contains(name) && rangeMax.contains(name);
    return followedRanges.contains(name) || !stored ? axis : 0;
}

SampleRange FunctionVis::SampledRange() const
{
    const WorldWindow shown = VisibleWindow();
    const UsedMask axis = FollowedAxisNow();
    if (axis != 0) {
        const RangeEnds extent = ExtentAlong(axis, shown);
        return {extent.low, extent.high};
    }
    const QString &name = VariableLetterName(usedMask);
    // A constant over the angle runs once round, whatever an a range holds.
    const RangeEnds start = StartRangeOf(name, shown);
    if (!independentRead)
        return {start.low, start.high};
    return SampleRangeFor(usedMask, rangeMin.value(name, start.low),
                          rangeMax.value(name, start.high), Transform());
}

StaleCurve::Range FunctionVis::ShownRange() const
{
    StaleCurve::Range range;
    range.followedAxis = FollowedAxisNow();
    const QString &name = VariableLetterName(usedMask);
    const RangeEnds start = StartRangeOf(name, VisibleWindow());
    range.low = independentRead ? rangeMin.value(name, start.low) : start.low;
    range.high = independentRead ? rangeMax.value(name, start.high) : start.high;
    return range;
}

// The fit's range: what the view shows along a followed axis, else the
// stored range whole.
SampleRange FunctionVis::WholeRange() const
{
    if (FollowedAxisNow() != 0)
        return SampledRange();
    const QString &name = VariableLetterName(usedMask);
    const RangeEnds start = StartRangeOf(name, VisibleWindow());
    if (!independentRead)
        return {start.low, start.high};
    return {rangeMin.value(name, start.low), rangeMax.value(name, start.high)};
}

// A curve that follows the view along an axis is fitted across it only:
// that axis keeps what it shows. With 1:1 the kept axis fixes the scale,
// and the other is centred on the curve.
FitWindow::Window FunctionVis::KeepFollowedAxis(FitWindow::Window fitted,
                                                const FitWindow::View &view) const
{
    const UsedMask axis = FollowedAxisNow();
    if (!fitted.usable || axis == 0)
        return fitted;
    WorldWindow &w = fitted.window;
    const double across = std::fabs(view.width);
    const double up = std::fabs(view.height);
    if (axis == LetterX) {
        w.left = view.window.left;
        w.right = view.window.right;
        if (view.locked && across > 0) {
            const double middle = w.bottom / 2 + w.top / 2;
            const double half = view.window.Width() * up / across / 2;
            w.bottom = middle - half;
            w.top = middle + half;
        }
    } else {
        w.bottom = view.window.bottom;
        w.top = view.window.top;
        if (view.locked && up > 0) {
            const double middle = w.left / 2 + w.right / 2;
            const double half = view.window.Height() * across / up / 2;
            w.left = middle - half;
            w.right = middle + half;
        }
    }
    return fitted;
}
