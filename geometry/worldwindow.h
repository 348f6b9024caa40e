#ifndef WORLDWINDOW_H
#define WORLDWINDOW_H

#include <QPointF>

// A window on the formula's world: x from left to right, y growing upward
// from bottom to top. Only the view's window call, the vertical ruler and
// the state file use the downward value v = -y; they convert at the edge.
struct WorldWindow
{
    double left = 0;
    double right = 0;
    double bottom = 0;
    double top = 0;

    double Width() const { return right - left; }
    double Height() const { return top - bottom; }
    // Edges included.
    bool Contains(const QPointF &world) const
    {
        return left <= world.x() && world.x() <= right && bottom <= world.y() && world.y() <= top;
    }
    bool operator==(const WorldWindow &other) const
    {
        return left == other.left && right == other.right && bottom == other.bottom &&
               top == other.top;
    }
    bool operator!=(const WorldWindow &other) const { return !(*this == other); }
};

#endif // WORLDWINDOW_H
