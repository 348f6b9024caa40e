#include "plot/wheelnotches.h"

#include <QPoint>

int WheelNotches::Take(const QPoint &angleDelta)
{
    const long long delta = angleDelta.y() != 0 ? angleDelta.y() : angleDelta.x();
    if ((delta > 0 && carry < 0) || (delta < 0 && carry > 0))
        carry = 0;
    // In 64 bits, so no delta of an int and no carry below a notch overflow.
    const long long total = carry + delta;
    const long long notches = total / notch;
    carry = total - notches * notch;
    return static_cast<int>(notches);
}
