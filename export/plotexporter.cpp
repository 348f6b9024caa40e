#include "export/plotexporter.h"

#include "export/savefile.h"
#include "plot/curvetracer.h"
#include "plot/functionvis.h"
#include "plot/plotrenderer.h"
#include "widgets/ruler.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <cmath>

namespace {

constexpr double pointsPerInch = 72;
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

double PlotExporter::CappedScale(const QSize &size, double scale)
{
    if (!(scale > 0) || !std::isfinite(scale)) {
        scale = 1;
    }
    const double pixels = static_cast<double>(size.width()) * size.height();
    if (!(pixels > 0) || pixels * scale * scale <= static_cast<double>(maxPixels)) {
        return scale;
    }
    return std::sqrt(static_cast<double>(maxPixels) / pixels);
}

QSize PlotExporter::PictureSize() const
{
    return view.size();
}

QSize PlotExporter::PixelSize(double scale) const
{
    const QSize size = PictureSize();
    const double capped = CappedScale(size, scale);
    return QSize(static_cast<int>(std::floor(size.width() * capped)),
                 static_cast<int>(std::floor(size.height() * capped)));
}

int PlotExporter::Resolution() const
{
    return view.logicalDpiY();
}

void PlotExporter::Paint(QPainter &painter) const
{
    const QRect whole(QPoint(0, 0), PictureSize());
    // Around the white plot area the screen shows the window's background.
    painter.fillRect(whole, view.palette().window());
    painter.save();
    painter.setClipRect(whole);
    CurveTrace ownTrace;
    const PlotFrame frame = view.PictureFrame(ownTrace, LinesFor(painter));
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
    image.setDevicePixelRatio(capped);
    // The fonts take the pixel size they have on the screen.
    const int screenDots = DotsPerMeter(Resolution());
    image.setDotsPerMeterX(screenDots);
    image.setDotsPerMeterY(screenDots);
    {
        QPainter painter(&image);
        Paint(painter);
    }
    // The finished picture prints at the size the screen shows it.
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

bool PlotExporter::WritePng(QIODevice &device, double scale, QString &reason) const
{
    const QImage image = Render(scale);
    if (image.isNull()) {
        const QSize pixels = PixelSize(scale);
        reason = Text::tr("Не хватает памяти для рисунка %1 × %2 точек.")
                     .arg(pixels.width())
                     .arg(pixels.height());
        return false;
    }
    QImageWriter writer(&device, "png");
    if (!writer.write(image)) {
        reason = writer.errorString();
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
