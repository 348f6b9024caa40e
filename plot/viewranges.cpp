/*
 * Picks ranges by plain comparison, of the variable's name or of its mask.
 */
#include "plot/viewranges.h"

#include <QtMath>

RangeEnds StartRangeOf(const QString &name, const WorldWindow &shown)
{
    if (name == QLatin1String("x"))
        return {shown.left, shown.right};
    if (name == QLatin1String("y"))
        return {shown.bottom, shown.top};
    // A view from -10 to 10 gives r from 0 to 10.
    if (name == QLatin1String("r"))
        return {0.0, shown.Width() / 2};
    return {0.0, 2 * M_PI};
}

UsedMask FollowableAxis(UsedMask independent, AssignedMask assigned)
{
    // A mask with further bits set matches neither case.
    if (independent == LetterX && assigned == LetterY)
        return LetterX;
    if (independent == LetterY && assigned == LetterX)
        return LetterY;
    return 0;
}

RangeEnds ExtentAlong(UsedMask axis, const WorldWindow &shown)
{
    if (axis == LetterY)
        return {shown.bottom, shown.top};
    return {shown.left, shown.right};
}
