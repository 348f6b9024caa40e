#ifndef PNGBANDPLAN_H
#define PNGBANDPLAN_H

#include <QSize>

#include <vector>

struct PlotFrame;

// Which rows each band of a PNG file written a band at a time paints, so
// that its pixels are those of the picture painted as one image. The
// painter cuts an antialiased sloped line or filled box at the image's edge
// and draws the rest from the cut, which shifts its coverage by a level
// here and there; so each band is painted over the whole of every sloped
// curve line and the legend's box where they reach its rows, with rows to
// spare around them, within a bound on the rows of its image.
class PngBandPlan
{
public:
    struct Band
    {
        // The rows written, in the picture's rows.
        int top = 0;
        int rows = 0;
        // The picture's row the band's image starts at.
        int paintedTop = 0;
    };

    PngBandPlan(const PlotFrame &frame, const QSize &pixels, double scale, int rowsPerBand,
                int maxImageRows);

    // The rows of the image every band is painted into.
    int ImageRows() const { return imageRows; }
    const std::vector<Band> &Bands() const { return bands; }

private:
    struct Extent
    {
        double top = 0;
        double bottom = 0;
    };

    static std::vector<Extent> SlopedLineExtents(const PlotFrame &frame, double scale);
    static Extent Needed(const std::vector<Extent> &extents, int top, int bottom);

    int imageRows = 0;
    std::vector<Band> bands;
};

#endif // PNGBANDPLAN_H
