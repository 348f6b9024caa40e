#ifndef VIEWRANGES_H
#define VIEWRANGES_H

#include "formula/variableletters.h"
#include "geometry/worldwindow.h"

#include <QString>

// The ends of an independent variable's range.
struct RangeEnds
{
    double low = 0;
    double high = 0;
};

// The range a name gets when none is stored, so that a formula typed into
// a fresh window draws at once: an angle or a curve parameter runs once
// round, x and y across the view, r from the centre to the view's side.
RangeEnds StartRangeOf(const QString &name, const WorldWindow &shown);

// The axis whose range may follow the view: x of a graph y = f(x), y of a
// graph x = f(y); 0 for every other mode (polar, parametric, circle and ray
// forms sample the range as it stands).
UsedMask FollowableAxis(UsedMask independent, AssignedMask assigned);

// The part of the visible window along an axis (x or y).
RangeEnds ExtentAlong(UsedMask axis, const WorldWindow &shown);

#endif // VIEWRANGES_H
