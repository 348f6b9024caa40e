#ifndef PLOTEXPORTER_H
#define PLOTEXPORTER_H

#include <QImage>
#include <QSize>
#include <QString>
#include <QtGlobal>

class FunctionVis;
class QIODevice;
class QPainter;

enum class PictureFormat
{
    Png,
    Svg,
    Pdf
};

// The picture of a plot view as it is shown: the plot area with its grid,
// axes, labels and curve, and both rulers, painted by the same code as the
// screen onto any painter. Raster pictures are drawn at a multiple of the
// shown size; vector pictures keep lines and text, and the curve its slopes
// through every sample. Files are written whole
// or not at all. The view is only read: the curve is the one its last
// paint traced, or one traced on the exporter's own.
class PlotExporter
{
public:
    explicit PlotExporter(const FunctionVis &view);

    // A raster picture never has more pixels than this, whatever the view's
    // size and the scale asked for: a maximised view on a 4K screen at 4x
    // would take well over 100 million.
    static constexpr qint64 maxPixels = 64'000'000;

    // The largest scale up to the one asked for at which a picture of the
    // given size stays within maxPixels.
    static double CappedScale(const QSize &size, double scale);

    QSize PictureSize() const;
    double CappedScale(double scale) const { return CappedScale(PictureSize(), scale); }
    // The pixel size of a raster picture at a scale, after the cap.
    QSize PixelSize(double scale) const;

    // Paints the whole picture in the view's coordinates.
    void Paint(QPainter &painter) const;
    // The picture as an image at a scale, after the cap; null when there is
    // nothing to draw or no memory for it.
    QImage Render(double scale) const;
    // Writes the picture in a format (the scale counts for PNG only). On
    // failure nothing is left under the name and the reason is given.
    bool Write(const QString &fileName, PictureFormat format, double scale, QString &reason) const;

private:
    bool WriteTo(QIODevice &device, PictureFormat format, double scale, QString &reason) const;
    bool WritePng(QIODevice &device, double scale, QString &reason) const;
    bool WriteSvg(QIODevice &device, QString &reason) const;
    bool WritePdf(QIODevice &device, QString &reason) const;
    void PaintRulers(QPainter &painter) const;
    void CoverCorner(QPainter &painter) const;
    int Resolution() const;

    const FunctionVis &view;
};

#endif // PLOTEXPORTER_H
