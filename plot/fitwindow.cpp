#include "plot/fitwindow.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace {

// The values between these quantiles are the curve's middle part; the fence
// lies this many times its spread beyond them.
constexpr double lowQuantile = 0.1;
constexpr double highQuantile = 0.9;
constexpr double fenceReach = 3;

double Quantile(std::vector<double> &values, double share)
{
    const auto index = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(index),
                     values.end());
    return values[index];
}

double Centre(const FitWindow::Extent &extent)
{
    return extent.low / 2 + extent.high / 2;
}

// Half the size: the whole size of a curve spanning most of the doubles
// would overflow, its half never does.
double HalfSize(const FitWindow::Extent &extent)
{
    return extent.high / 2 - extent.low / 2;
}

// The farthest a window edge may reach. A little short of the largest
// double, so that the view's edges, worked out again from its scale and
// offset, stay finite after rounding.
constexpr double farthestEdge = std::numeric_limits<double>::max() * (1 - 0x1p-20);

double WithinReach(double value)
{
    return std::clamp(value, -farthestEdge, farthestEdge);
}

// The extent of the given half size about the centre of another.
FitWindow::Extent Resized(const FitWindow::Extent &extent, double halfSize)
{
    const double centre = Centre(extent);
    return {WithinReach(centre - halfSize), WithinReach(centre + halfSize)};
}

// The extent with its margin, or the view's extent centred on it where it
// has none.
FitWindow::Extent Framed(const FitWindow::Extent &extent, double viewHalfSize)
{
    if (FitWindow::IsFlat(extent)) {
        return Resized(extent, std::fabs(viewHalfSize));
    }
    const double room = 2 * FitWindow::margin * HalfSize(extent);
    return {WithinReach(extent.low - room), WithinReach(extent.high + room)};
}

double ViewHalfWidth(const WorldWindow &window)
{
    return window.right / 2 - window.left / 2;
}

double ViewHalfHeight(const WorldWindow &window)
{
    return window.top / 2 - window.bottom / 2;
}

} // namespace

FitWindow::Extent FitWindow::ExtentOf(std::vector<double> &values, bool trimPoles)
{
    if (values.empty()) {
        const double none = std::numeric_limits<double>::quiet_NaN();
        return {none, none};
    }
    const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
    Extent extent{*lowest, *highest};
    if (!trimPoles) {
        return extent;
    }
    const double low = Quantile(values, lowQuantile);
    const double high = Quantile(values, highQuantile);
    const double reach = fenceReach * (high - low);
    if (!(reach > 0) || !std::isfinite(reach)) {
        return extent;
    }
    extent = {high, low};
    for (const double v : values) {
        if (low - reach <= v && v <= high + reach) {
            extent.low = std::min(extent.low, v);
            extent.high = std::max(extent.high, v);
        }
    }
    return extent;
}

bool FitWindow::IsFlat(const Extent &extent)
{
    const double magnitude = std::max(std::fabs(extent.low), std::fabs(extent.high));
    const double rounding = flatUlps * std::numeric_limits<double>::epsilon() * magnitude;
    // Also a single point; any finite extent has a finite half.
    const double half = HalfSize(extent);
    return !(half > rounding / 2) || !(half > 0);
}

FitWindow::Window FitWindow::Choose(Extent x, Extent y, const View &view)
{
    Window window;
    if (!std::isfinite(x.low) || !std::isfinite(x.high) || !std::isfinite(y.low) ||
        !std::isfinite(y.high)) {
        return window;
    }
    Extent across = Framed(x, ViewHalfWidth(view.window));
    Extent up = Framed(y, ViewHalfHeight(view.window));
    if (view.locked) {
        // A flat axis shows at any scale; only where neither has extent
        // does the view's scale stay.
        const bool flatAcross = IsFlat(x);
        const bool flatUp = IsFlat(y);
        const double scaleAcross = std::fabs(view.width) / 2 / HalfSize(across);
        const double scaleUp = std::fabs(view.height) / 2 / HalfSize(up);
        double scale = std::min(scaleAcross, scaleUp);
        if (flatAcross != flatUp) {
            scale = flatAcross ? scaleUp : scaleAcross;
        }
        across = Resized(across, std::fabs(view.width) / 2 / scale);
        up = Resized(up, std::fabs(view.height) / 2 / scale);
    }
    window.usable = true;
    window.window = {across.low, across.high, up.low, up.high};
    return window;
}
