#ifndef RASTERLINEFILL_H
#define RASTERLINEFILL_H

#include <QPointF>
#include <QRect>
#include <QtGlobal>

class QLineF;
class QPainter;
class QPen;

// Fills the curve's antialiased lines that run along a row or a column (the
// cloud's dots among them) straight into the pixels of the raster image a
// painter draws on (an image, or a window's backing store): the coverage of
// each pixel is the area of the flat-capped stroke's rectangle within it, as
// the painter's own rasteriser finds it, without the painter's set-up per
// line. Every other line, and every line on any other device or painter
// state (vector files, scaled or clipped painters, translucent pens), is left
// to the painter.
class RasterLineFill
{
public:
    RasterLineFill(QPainter &painter, const QPen &pen);

    bool IsUsable() const { return pixels != nullptr; }
    // Whether the line is filled here: one along a row or a column; the
    // painter strokes the others.
    bool Takes(const QLineF &line) const;
    void Fill(const QLineF &line);

private:
    static bool CanWritePixels(const QPainter &painter, const QPen &pen);
    bool CutToReach(QPointF &from, QPointF &to) const;
    void FillRect(double left, double top, double right, double bottom);
    void BlendRow(int row, int firstColumn, const double *cover, int count);
    quint32 *Row(int row) const;

    uchar *pixels = nullptr;
    qsizetype bytesPerLine = 0;
    // The device pixels that may be written, and the painter's shift to them.
    QRect clip;
    QPointF shift;
    quint32 colour = 0;
    double width = 0;
};

#endif // RASTERLINEFILL_H
