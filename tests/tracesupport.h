#ifndef TRACESUPPORT_H
#define TRACESUPPORT_H

// Helpers shared by the tests that trace curves without a view.

#include "geometry/viewtransform.h"

// A 1281 x 801 area showing x from -10 to 10 and y from -6.25 to 6.25, as
// the default view of a large window does.
inline ViewTransform DefaultViewTransform()
{
    ViewTransform transform;
    transform.left = 0;
    transform.top = 0;
    transform.right = 1280;
    transform.bottom = 800;
    transform.horizontal = {64, 640};
    transform.vertical = {64, 400};
    return transform;
}

#endif // TRACESUPPORT_H
