#include "export/plotexporter.h"

#include "export/ownedframe.h"
#include "export/pngbandplan.h"
#include "export/pngstreamwriter.h"
#include "export/savefile.h"
#include "plot/curvetracer.h"
#include "plot/functionvis.h"
#include "plot/plotrenderer.h"
#include "widgets/ruler.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr double pointsPerInch = 72;
// The memory of one band of a PNG file's rows.
constexpr qint64 bandBytes = 48 << 20;
// A band's image may grow to this, to hold the whole of the lines it shows.
constexpr qint64 maxBandBytes = 96 << 20;
constexpr double metersPerInch = 0.0254;

// The picture's messages are translated in the exporter's context.
struct Text
{
    Q_DECLARE_TR_FUNCTIONS(PlotExporter)
};

int DotsPerMeter(double dotsPerInch)
{
    return qRound(dotsPerInch / metersPerInch);
}

// A raster picture shows the screen's pixels; a vector one (a file, a page)
// may be enlarged, so its curve keeps its slopes rather than the columns the
// screen folds it into.
CurveLines LinesFor(const QPainter &painter)
{
    const QPaintEngine *engine = painter.paintEngine();
    return engine && engine->type() == QPaintEngine::Raster ? CurveLines::PixelColumns
                                                            : CurveLines::Geometry;
}

} // namespace

PlotExporter::PlotExporter(const FunctionVis &view) : view(view) {}

double PlotExporter::CappedScale(const QSize &size, double scale, qint64 limit)
{
    if (!(scale > 0) || !std::isfinite(scale)) {
        scale = 1;
    }
    const double pixels = static_cast<double>(size.width()) * size.height();
    if (!(pixels > 0) || pixels * scale * scale <= static_cast<double>(limit)) {
        return scale;
    }
    return std::sqrt(static_cast<double>(limit) / pixels);
}

QSize PlotExporter::PictureSize() const
{
    return view.size();
}

QSize PlotExporter::PixelSize(double scale, qint64 limit) const
{
    const QSize size = PictureSize();
    const double capped = CappedScale(size, scale, limit);
    return QSize(static_cast<int>(std::floor(size.width() * capped)),
                 static_cast<int>(std::floor(size.height() * capped)));
}

int PlotExporter::Resolution() const
{
    return view.logicalDpiY();
}

void PlotExporter::Paint(QPainter &painter) const
{
    CurveTrace ownTrace;
    PaintFrame(painter, view.PictureFrame(ownTrace, LinesFor(painter)));
}

void PlotExporter::PaintFrame(QPainter &painter, const PlotFrame &frame) const
{
    const QRect whole(QPoint(0, 0), PictureSize());
    // Around the white plot area the screen shows the window's background.
    painter.fillRect(whole, view.palette().window());
    painter.save();
    painter.setClipRect(whole);
    PlotRenderer().Paint(painter, frame, PlotRenderer::Target::Picture);
    painter.restore();
    PaintRulers(painter);
    CoverCorner(painter);
}

void PlotExporter::PaintRulers(QPainter &painter) const
{
    for (const Ruler *ruler : {view.VRuler, view.HRuler}) {
        painter.save();
        painter.translate(ruler->pos());
        painter.setClipRect(ruler->rect());
        ruler->Paint(painter);
        painter.restore();
    }
}

// On the screen the lock button hides what the plot's and the rulers'
// labels draw into its corner; a device that cannot clip would show it.
void PlotExporter::CoverCorner(QPainter &painter) const
{
    painter.fillRect(view.LockButton->geometry(), view.palette().window());
}

// The picture's rows from `top` down at a scale, as many as the image has:
// the whole picture, or one band of it, painted shifted by whole pixels.
void PlotExporter::PaintBand(QImage &band, const PlotFrame &frame, int top, double scale) const
{
    band.setDevicePixelRatio(scale);
    // The fonts take the pixel size they have on the screen.
    const int screenDots = DotsPerMeter(Resolution());
    band.setDotsPerMeterX(screenDots);
    band.setDotsPerMeterY(screenDots);
    QPainter painter(&band);
    painter.translate(0, -top / scale);
    PaintFrame(painter, frame);
}

QImage PlotExporter::Render(double scale) const
{
    const QSize pixels = PixelSize(scale);
    if (pixels.isEmpty()) {
        return QImage();
    }
    QImage image(pixels, QImage::Format_RGB32);
    if (image.isNull()) {
        return image;
    }
    const double capped = CappedScale(scale);
    CurveTrace ownTrace;
    PaintBand(image, view.PictureFrame(ownTrace, CurveLines::PixelColumns), 0, capped);
    // The finished picture prints at the size the screen shows it.
    const int screenDots = DotsPerMeter(Resolution());
    image.setDevicePixelRatio(1);
    image.setDotsPerMeterX(qRound(screenDots * capped));
    image.setDotsPerMeterY(qRound(screenDots * capped));
    return image;
}

bool PlotExporter::Write(const QString &fileName, PictureFormat format, double scale,
                         QString &reason) const
{
    if (PictureSize().isEmpty()) {
        reason = Text::tr("Рисунок пуст: у графика нет размера.");
        return false;
    }
    if (format == PictureFormat::Png) {
        // Written as it is made: a large picture is never held whole, as
        // pixels or encoded.
        return SaveWholeFileFrom(
            fileName,
            [this, scale](QIODevice &file, QString &why) { return WritePng(file, scale, why); },
            reason);
    }
    // Encoded whole first: the encoders ignore a device that takes only part
    // of what they write, which a nearly full disk does.
    QBuffer encoded;
    encoded.open(QIODevice::WriteOnly);
    if (!WriteTo(encoded, format, scale, reason))
        return false;
    return SaveWholeFile(fileName, encoded.data(), reason);
}

bool PlotExporter::WriteTo(QIODevice &device, PictureFormat format, double scale,
                           QString &reason) const
{
    switch (format) {
    case PictureFormat::Png:
        return WritePng(device, scale, reason);
    case PictureFormat::Svg:
        return WriteSvg(device, reason);
    case PictureFormat::Pdf:
        return WritePdf(device, reason);
    }
    return false;
}

// The frame is traced once and every band paints it again, shifted, so
// that the file holds the pixels of the picture painted as one image.
bool PlotExporter::WritePng(QIODevice &device, double scale, QString &reason) const
{
    const QSize pixels = PixelSize(scale, maxFilePixels);
    const double capped = CappedScale(scale, maxFilePixels);
    if (pixels.isEmpty()) {
        reason = Text::tr("Рисунок пуст: у графика нет размера.");
        return false;
    }
    CurveTrace ownTrace;
    const PlotFrame frame = view.PictureFrame(ownTrace, CurveLines::PixelColumns);
    if (!bandProgress) {
        return WriteBands(device, frame, pixels, capped, reason);
    }
    const OwnedFrame owned(frame);
    return WriteBands(device, owned.Frame(), pixels, capped, reason);
}

int PlotExporter::RowsPerBand(const QSize &pixels) const
{
    const qint64 rowBytes = qint64(pixels.width()) * 4;
    qint64 rowsThatFit = bandBytes / qMax<qint64>(1, rowBytes);
    if (bandRows > 0) {
        rowsThatFit = bandRows;
    } else if (bandProgress) {
        rowsThatFit = steppedBandPixels / qMax(1, pixels.width());
    }
    return static_cast<int>(std::clamp<qint64>(rowsThatFit, 1, pixels.height()));
}

bool PlotExporter::WriteBands(QIODevice &device, const PlotFrame &frame, const QSize &pixels,
                              double scale, QString &reason) const
{
    const qint64 rowBytes = qint64(pixels.width()) * 4;
    const int maxImageRows =
        static_cast<int>(std::clamp<qint64>(maxBandBytes / qMax<qint64>(1, rowBytes), 1, INT_MAX));
    const PngBandPlan plan(frame, pixels, scale, RowsPerBand(pixels), maxImageRows);
    QImage band(pixels.width(), plan.ImageRows(), QImage::Format_RGB32);
    if (band.isNull()) {
        reason = Text::tr("Не хватает памяти для рисунка %1 × %2 точек.")
                     .arg(pixels.width())
                     .arg(pixels.height());
        return false;
    }
    PngStreamWriter png(device);
    if (!png.Begin(pixels, qRound(DotsPerMeter(Resolution()) * scale))) {
        reason = png.ErrorString();
        return false;
    }
    const int total = static_cast<int>(plan.Bands().size());
    int written = 0;
    for (const PngBandPlan::Band &each : plan.Bands()) {
        PaintBand(band, frame, each.paintedTop, scale);
        if (!png.WriteRows(band, each.top - each.paintedTop, each.rows)) {
            reason = png.ErrorString();
            return false;
        }
        ++written;
        if (bandProgress && !bandProgress(written, total)) {
            reason = Text::tr("Рисунок отменён.");
            return false;
        }
    }
    if (!png.Finish()) {
        reason = png.ErrorString();
        return false;
    }
    return true;
}

bool PlotExporter::WriteSvg(QIODevice &device, QString &reason) const
{
    const QSize size = PictureSize();
    QSvgGenerator generator;
    generator.setOutputDevice(&device);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    // Fonts keep the pixel size they have on the screen.
    generator.setResolution(Resolution());
    generator.setTitle(QStringLiteral("funcplot"));
    QPainter painter;
    if (!painter.begin(&generator)) {
        reason = Text::tr("Не удалось начать рисунок SVG.");
        return false;
    }
    Paint(painter);
    if (!painter.end()) {
        reason = Text::tr("Не удалось закончить рисунок SVG.");
        return false;
    }
    return true;
}

bool PlotExporter::WritePdf(QIODevice &device, QString &reason) const
{
    const QSize size = PictureSize();
    const int dotsPerInch = Resolution();
    // Page sizes are whole points; the page is the picture's size rounded up.
    const QSize points(static_cast<int>(std::ceil(size.width() * pointsPerInch / dotsPerInch)),
                       static_cast<int>(std::ceil(size.height() * pointsPerInch / dotsPerInch)));
    QPdfWriter writer(&device);
    writer.setCreator(QStringLiteral("funcplot"));
    writer.setTitle(QStringLiteral("funcplot"));
    // One device unit is one pixel of the screen, and fonts keep their size.
    writer.setResolution(dotsPerInch);
    const QPageLayout layout(QPageSize(points, QString(), QPageSize::ExactMatch),
                             QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
    if (!writer.setPageLayout(layout)) {
        reason = Text::tr("Размер страницы PDF не подходит к рисунку.");
        return false;
    }
    QPainter painter;
    if (!painter.begin(&writer)) {
        reason = Text::tr("Не удалось начать документ PDF.");
        return false;
    }
    Paint(painter);
    if (!painter.end()) {
        reason = Text::tr("Не удалось закончить документ PDF.");
        return false;
    }
    return true;
}
