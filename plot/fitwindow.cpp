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

double Size(const FitWindow::Extent &extent)
{
    return extent.high - extent.low;
}

// The extent with its margin, or the view's extent centred on it where it
// has none.
FitWindow::Extent Framed(const FitWindow::Extent &extent, double viewSize)
{
    if (FitWindow::IsFlat(extent)) {
        const double half = std::fabs(viewSize) / 2;
        return {Centre(extent) - half, Centre(extent) + half};
    }
    const double room = FitWindow::margin * Size(extent);
    return {extent.low - room, extent.high + room};
}

// The extent of the given size about the centre of another.
FitWindow::Extent Resized(const FitWindow::Extent &extent, double size)
{
    return {Centre(extent) - size / 2, Centre(extent) + size / 2};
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
    // Also a single point, and an extent no scale can show.
    const double size = Size(extent);
    return !(size > rounding) || !std::isfinite(size) || !(size > 0);
}

FitWindow::Window FitWindow::Choose(Extent x, Extent y, const View &view)
{
    Window window;
    if (!std::isfinite(x.low) || !std::isfinite(x.high) || !std::isfinite(y.low) ||
        !std::isfinite(y.high)) {
        return window;
    }
    Extent across = Framed(x, view.window.Width());
    Extent up = Framed(y, view.window.Height());
    if (view.locked) {
        // A flat axis shows at any scale; only where neither has extent
        // does the view's scale stay.
        const bool flatAcross = IsFlat(x);
        const bool flatUp = IsFlat(y);
        const double scaleAcross = std::fabs(view.width) / Size(across);
        const double scaleUp = std::fabs(view.height) / Size(up);
        double scale = std::min(scaleAcross, scaleUp);
        if (flatAcross != flatUp) {
            scale = flatAcross ? scaleUp : scaleAcross;
        }
        across = Resized(across, std::fabs(view.width) / scale);
        up = Resized(up, std::fabs(view.height) / scale);
    }
    window.usable = true;
    window.window = {across.low, across.high, up.low, up.high};
    return window;
}
