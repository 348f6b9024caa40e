#ifndef PLOTEXPORTER_H
#define PLOTEXPORTER_H

#include <QImage>
#include <QSize>
#include <QString>
#include <QtGlobal>

#include <functional>

class FunctionVis;
class QIODevice;
class QPainter;
struct PlotFrame;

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

    // A raster picture held whole, as one image (the clipboard's, a frame
    // of an animation), never has more pixels than this, whatever the
    // view's size and the scale asked for, so that it stays well within
    // 200 MB: 144 MB at 4 bytes a pixel. A maximised view on a 4K screen
    // keeps its 2x.
    static constexpr qint64 maxPixels = 36'000'000;
    // A PNG file is made a band of rows at a time, so its memory does not
    // grow with its size; this bounds its time and the file, and leaves a
    // maximised view on a 4K screen its 4x.
    static constexpr qint64 maxFilePixels = 150'000'000;

    // The largest scale up to the one asked for at which a picture of the
    // given size stays within the limit.
    static double CappedScale(const QSize &size, double scale, qint64 limit = maxPixels);

    QSize PictureSize() const;
    double CappedScale(double scale, qint64 limit = maxPixels) const
    {
        return CappedScale(PictureSize(), scale, limit);
    }
    // The pixel size of a raster picture at a scale, after the cap.
    QSize PixelSize(double scale, qint64 limit = maxPixels) const;

    // A PNG file's bands of rows: as many as fit a few megabytes by default;
    // a test takes narrow ones, so that their edges cross every layer.
    void SetBandRows(int rows) { bandRows = rows; }

    // Called after every band of a PNG file with the bands written and their
    // count; false stops the file, which is then not written. With it the
    // bands are small, so that the caller can let the event loop run between
    // them, and the picture keeps copies of its traces, so that the view may
    // trace and repaint meanwhile.
    using BandProgress = std::function<bool(int written, int total)>;
    void SetBandProgress(BandProgress progress) { bandProgress = std::move(progress); }
    // The pixels of one such band, so that painting and encoding it stays
    // short.
    static constexpr qint64 steppedBandPixels = 1 << 20;

    // Paints the whole picture in the view's coordinates.
    void Paint(QPainter &painter) const;
    // The picture as an image at a scale, after the cap; null when there is
    // nothing to draw or no memory for it.
    QImage Render(double scale) const;
    // Writes the picture in a format (the scale counts for PNG only, capped
    // at maxFilePixels). On failure nothing is left under the name and the
    // reason is given.
    bool Write(const QString &fileName, PictureFormat format, double scale, QString &reason) const;

private:
    bool WriteTo(QIODevice &device, PictureFormat format, double scale, QString &reason) const;
    bool WritePng(QIODevice &device, double scale, QString &reason) const;
    bool WriteBands(QIODevice &device, const PlotFrame &frame, const QSize &pixels, double scale,
                    QString &reason) const;
    int RowsPerBand(const QSize &pixels) const;
    bool WriteSvg(QIODevice &device, QString &reason) const;
    bool WritePdf(QIODevice &device, QString &reason) const;
    void PaintFrame(QPainter &painter, const PlotFrame &frame) const;
    void PaintBand(QImage &band, const PlotFrame &frame, int top, double scale) const;
    void PaintRulers(QPainter &painter) const;
    void CoverCorner(QPainter &painter) const;
    int Resolution() const;

    const FunctionVis &view;
    int bandRows = 0;
    BandProgress bandProgress;
};

#endif // PLOTEXPORTER_H
