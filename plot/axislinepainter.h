#ifndef AXISLINEPAINTER_H
#define AXISLINEPAINTER_H

#include <QPointF>
#include <QTransform>
#include <QtGlobal>

#include <vector>

class QColor;
class QImage;
class QPainter;

// Draws one-pixel lines with an antialiased cosmetic pen through a painter.
// When the painter draws plainly into a 32-bit raster image, vertical and
// horizontal lines are written straight into its pixels with the coverage the
// painter's own antialiased line would give, at a small part of its cost;
// every other line, and every line on any other device (vector files,
// clipped or transformed painters), goes to the painter.
class AxisLinePainter
{
public:
    explicit AxisLinePainter(QPainter &painter);

    void DrawLine(const QPointF &from, const QPointF &to, const QColor &colour);
    // Writes the vertical lines held back so far; call before the painter
    // draws anything else over them.
    void Flush();

    bool WritesPixels() const { return image != nullptr; }

private:
    // One vertical line in device pixels: the left of the two columns it
    // covers, the right one's share of full coverage, its rows, and the part
    // of its first and last row that it covers, in 1/64.
    struct ColumnPair
    {
        int left = 0;
        int rightCover = 0;
        int firstRow = 0;
        int lastRow = 0;
        int firstPart = 0;
        int lastPart = 0;
        quint32 colour = 0;
    };

    static bool CanWritePixels(const QPainter &painter);
    bool WriteVertical(const QPointF &from, const QPointF &to, quint32 colour);
    bool WriteHorizontal(const QPointF &from, const QPointF &to, quint32 colour);
    void WriteRow(int row, int firstColumn, int lastColumn, int firstCover, int innerCover,
                  int lastCover, quint32 colour);
    void MarkPatternChanges(int firstRow, int lastRow);
    void WriteColumnsOfRow(int row);
    quint32 *RowPixels(int row);

    QPainter &painter;
    // The painter's image while its pixels are written directly, else null.
    QImage *image = nullptr;
    uchar *firstPixel = nullptr;
    qsizetype bytesPerLine = 0;
    QTransform toDevice;
    std::vector<ColumnPair> pendingColumns;
    // For writing the held-back vertical lines: which rows differ from the
    // row above in the part of some line they cover, and the last row
    // written as it was before.
    std::vector<char> patternChanges;
    std::vector<quint32> rowBefore;
};

#endif // AXISLINEPAINTER_H
