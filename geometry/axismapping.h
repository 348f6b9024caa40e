#ifndef AXISMAPPING_H
#define AXISMAPPING_H

#include <cmath>

// One axis's map between world values and pixels: pixel = value * scale +
// offset, with scale in pixels per unit. The plot's vertical axis maps the
// downward value v = -y, so its pixels grow downward like the widget's. The
// plot view and both rulers build theirs from their own members, so the map
// is a copy, never the state itself.
struct AxisMapping
{
    double scale = 1.0;
    double offset = 0.0;

    constexpr double toPixel(double value) const { return value * scale + offset; }
    constexpr double toWorld(double pixel) const { return (pixel - offset) / scale; }

    // A map that can be drawn with: a finite, positive scale and a finite
    // offset. Anything else would give no pixels or no values.
    bool isUsable() const { return scale > 0 && std::isfinite(scale) && std::isfinite(offset); }
};

#endif // AXISMAPPING_H
