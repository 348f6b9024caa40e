#include "export/pngbandplan.h"

#include "plot/curvetrace.h"
#include "plot/plotframe.h"
#include "plot/plotlegend.h"

#include <algorithm>
#include <cmath>

namespace {

// Rows painted beyond a band's own on either side: the painter draws along
// an image's edge a little otherwise than inside it.
constexpr int margin = 16;

} // namespace

PngBandPlan::PngBandPlan(const PlotFrame &frame, const QSize &pixels, double scale, int rowsPerBand,
                         int maxImageRows)
{
    const int height = pixels.height();
    const int rows = std::clamp(rowsPerBand, 1, std::max(1, height));
    const std::vector<Extent> extents = SlopedLineExtents(frame, scale);
    int wanted = std::min(height, rows + 2 * margin);
    for (int top = 0; top < height; top += rows) {
        const int count = std::min(rows, height - top);
        const Extent needed = Needed(extents, top, top + count);
        const int paintedTop = std::max(0, static_cast<int>(std::floor(needed.top)));
        const double paintedBottom = std::min(double(height), std::ceil(needed.bottom));
        bands.push_back({top, count, paintedTop});
        wanted = std::max(wanted, static_cast<int>(paintedBottom) - paintedTop);
    }
    imageRows = std::min({height, wanted, std::max(maxImageRows, rows + 2 * margin)});
    for (Band &band : bands) {
        // Past the bound, the band's own rows and margins come first.
        int paintedTop = std::max(band.paintedTop, band.top + band.rows + margin - imageRows);
        // The image ends at the picture's bottom at the latest.
        paintedTop = std::min(paintedTop, height - imageRows);
        band.paintedTop = std::max(paintedTop, 0);
    }
}

// The device rows each sloped line's stroke may cover, its pen included,
// and those of the legend's box.
std::vector<PngBandPlan::Extent> PngBandPlan::SlopedLineExtents(const PlotFrame &frame,
                                                                double scale)
{
    std::vector<Extent> extents;
    for (const std::vector<FrameCurve> *layer : {&frame.pins, &frame.curves}) {
        for (const FrameCurve &curve : *layer) {
            if (!curve.trace) {
                continue;
            }
            const double reach = std::max(1.0, curve.pen.widthF()) * scale + 1;
            for (const QLineF &line : curve.trace->lines) {
                if (line.x1() == line.x2() || line.y1() == line.y2()) {
                    continue;
                }
                const double top = std::min(line.y1(), line.y2()) * scale - reach;
                const double bottom = std::max(line.y1(), line.y2()) * scale + reach;
                if (std::isfinite(top) && std::isfinite(bottom)) {
                    extents.push_back({top, bottom});
                }
            }
        }
    }
    // The legend's translucent box is filled the same way.
    if (!frame.legend.empty()) {
        const QRectF box = LayOutLegend(frame).box;
        extents.push_back({box.top() * scale - 2, box.bottom() * scale + 2});
    }
    return extents;
}

// The rows a band from `top` to `bottom` is painted over: its margins and
// the whole of every sloped line that reaches into it, as the painter moves
// the ends of a line it cuts at the image's edge.
PngBandPlan::Extent PngBandPlan::Needed(const std::vector<Extent> &extents, int top, int bottom)
{
    Extent needed{double(top - margin), double(bottom + margin)};
    for (const Extent &extent : extents) {
        if (extent.bottom >= top && extent.top < bottom) {
            needed.top = std::min(needed.top, extent.top);
            needed.bottom = std::max(needed.bottom, extent.bottom);
        }
    }
    return needed;
}
