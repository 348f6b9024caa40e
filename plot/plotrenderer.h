#ifndef PLOTRENDERER_H
#define PLOTRENDERER_H

#include "plot/plotframe.h"
#include "plot/plotpainters.h"
#include "widgets/ticklabels.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QSize>

#include <array>
#include <limits>

class QPainter;

// Draws a frame: the white plot area, grid, axes with their labels, and the
// curves. It changes nothing it is given; what it keeps is the image of the
// layers under the curves, which change only with the view, while most
// paints (a parameter, the sample count) change only a curve, and the
// antialiased grid costs far more than the curve.
class PlotRenderer
{
public:
    // The screen reuses the image of the layers under the curves; a picture
    // draws them afresh, so that a vector file holds lines and text and a
    // larger raster is not an enlarged copy.
    enum class Target
    {
        Screen,
        Picture
    };

    void Paint(QPainter &painter, const PlotFrame &frame, Target target) const;

    // The grid and the axes with their ticks and labels, as a paint draws them.
    static void PaintGridAndAxes(QPainter &painter, const PlotFrame &frame);
    // The axis labels a paint of the frame draws; where they are relative to
    // an offset, its text is the last label, with this index.
    static constexpr qint64 offsetIndex = std::numeric_limits<qint64>::min();
    static QList<TickLabel> XAxisLabels(const PlotFrame &frame);
    static QList<TickLabel> YAxisLabels(const PlotFrame &frame);

private:
    // Everything the image depends on; a paint with the same key reuses it.
    struct BackdropKey
    {
        QSize pixels;
        qreal pixelRatio = 0;
        QFont font;
        std::array<double, 8> geometry{};
        bool grid = false;
        bool axes = false;

        bool operator==(const BackdropKey &other) const;
    };

    static BackdropKey KeyFor(const QPainter &painter, const PlotFrame &frame);
    void RenderBackdrop(const BackdropKey &key, const PlotFrame &frame) const;
    static void DrawBackdropLayers(QPainter &painter, const PlotFrame &frame);
    static QList<TickLabel> XAxisLabelsFor(const PlotFrame &frame, const GridAxis &xAxis);
    static QList<TickLabel> YAxisLabelsFor(const PlotFrame &frame, const GridAxis &yAxis);
    static QList<TickLabel> LayOutAxisLabels(const PlotFrame &frame, const AxisMapping &mapping,
                                             double labelSign, LabelStrip strip);

    // A cache: painting the same frame twice shows the same picture.
    mutable QImage backdrop;
    mutable BackdropKey backdropKey;
};

#endif // PLOTRENDERER_H
