#ifndef PLOTLEGEND_H
#define PLOTLEGEND_H

#include <QColor>
#include <QRectF>
#include <QString>

#include <vector>

class QPainter;
struct PlotFrame;

// One line of the legend: a pinned curve (its index among the pins) or the
// current curve (pin -1, no cross).
struct LegendEntry
{
    QColor colour;
    QString formula;
    bool visible = true;
    int pin = -1;
};

// Where the legend and each of its lines are, in the frame's pixels.
struct LegendLayout
{
    struct Line
    {
        QRectF row;
        QRectF swatch;
        QPointF textOrigin;
        QString text;
        // Empty for the current curve.
        QRectF cross;
    };
    QRectF box;
    std::vector<Line> lines;

    bool IsEmpty() const { return lines.empty(); }
    // The entry index under a pixel, and whether it is on its cross; -1
    // for none.
    int EntryAt(const QPointF &pixel, bool *onCross = nullptr) const;
};

// The legend is placed in the corner of the plot area that covers the
// fewest points of the frame's curves.
LegendLayout LayOutLegend(const PlotFrame &frame);
void PaintLegend(QPainter &painter, const PlotFrame &frame, const LegendLayout &layout);

#endif // PLOTLEGEND_H
