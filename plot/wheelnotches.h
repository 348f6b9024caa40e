#ifndef WHEELNOTCHES_H
#define WHEELNOTCHES_H

class QPoint;

// Turns wheel angle deltas into whole notches of 120 eighths of a degree.
// Touchpads and fine wheels send fractions of a notch; what is left below a
// notch carries over to the next event in the same direction, so many small
// deltas zoom as far as one large one. A turn of direction drops the carry.
class WheelNotches
{
public:
    static constexpr int notch = 120;

    // The notches of one event: its vertical delta, or its horizontal one
    // when the vertical is 0.
    int Take(const QPoint &angleDelta);

private:
    long long carry = 0;
};

#endif // WHEELNOTCHES_H
