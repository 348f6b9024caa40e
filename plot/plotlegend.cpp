/*
 * Places the legend in a corner of the plot and paints it. LayOutLegend measures the texts, picks
 * the corner and returns every rectangle in pixels; PaintLegend draws from that layout and EntryAt
 * finds the entry under a pixel in it, so what is clicked matches what is drawn. Lines and legend
 * entries are paired by index, so a layout must be used with the frame it was made from.
 */
#include "plot/plotlegend.h"

#include "plot/curvetrace.h"
#include "plot/plotframe.h"

#include <QFontMetricsF>
#include <QPainter>

#include <array>
#include <limits>

namespace {

// In pixels: margin keeps the box off the area's edges, padding is inside the box, and gap
// separates swatch, text and cross.
constexpr double margin = 6;
constexpr double padding = 4;
constexpr double swatchWidth = 18;
constexpr double gap = 6;
constexpr double maxTextWidth = 200;
constexpr QRgb hiddenText = qRgb(0x90, 0x90, 0x90);

// Declared ahead because the overload for a frame calls this one for each curve.
long long PointsIn(const FrameCurve &curve, const QRectF &box);

// Both ends and the middle of every line: enough to tell a crowded corner
// from an empty one.
long long PointsIn(const PlotFrame &frame, const QRectF &box)
{
    long long count = 0;
    for (const FrameCurve &curve : frame.pins) {
        count += PointsIn(curve, box);
    }
    for (const FrameCurve &curve : frame.curves) {
        count += PointsIn(curve, box);
    }
    return count;
}

long long PointsIn(const FrameCurve &curve, const QRectF &box)
{
    long long count = 0;
    if (curve.trace) {
        for (const QLineF &line : curve.trace->lines) {
            // Each test adds 0 or 1, so a line wholly inside the box counts 3 and a band 2. A long
            // line crossing the box with both ends and its middle outside counts nothing.
            count +=
                box.contains(line.p1()) + box.contains(line.p2()) + box.contains(line.center());
        }
        for (const QLineF &band : curve.trace->bands) {
            count += box.contains(band.p1()) + box.contains(band.p2());
        }
    }
    return count;
}

// The text is measured and drawn on a single baseline, so a formula of several lines has to be
// joined first.
QString OneLine(QString text)
{
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QChar::ParagraphSeparator, QLatin1Char(' '));
    return text;
}

} // namespace

int LegendLayout::EntryAt(const QPointF &pixel, bool *onCross) const
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].row.contains(pixel)) {
            // Written only on a hit; off the rows the caller's value stays as it was. The row
            // spans the whole box width, so the cross lies within it.
            if (onCross) {
                *onCross = !lines[i].cross.isEmpty() && lines[i].cross.contains(pixel);
            }
            return int(i);
        }
    }
    return -1;
}

LegendLayout LayOutLegend(const PlotFrame &frame)
{
    LegendLayout layout;
    if (frame.legend.empty()) {
        return layout;
    }
    const QFontMetricsF metrics =
        frame.fontDevice ? QFontMetricsF(frame.font, frame.fontDevice) : QFontMetricsF(frame.font);
    // Two pixels of air, one of them above the text, as textOrigin's top + 1 shows.
    const double rowHeight = metrics.height() + 2;
    const double crossSide = metrics.ascent() * 0.7;
    double textWidth = 0;
    std::vector<QString> texts;
    for (const LegendEntry &entry : frame.legend) {
        texts.push_back(metrics.elidedText(OneLine(entry.formula), Qt::ElideRight, maxTextWidth));
        textWidth = std::max(textWidth, metrics.horizontalAdvance(texts.back()));
    }
    // The widest text sets one width for all rows, and room for a cross is kept even where a line
    // has none. With a text of 100 and a cross of 8: 8 + 18 + 6 + 100 + 6 + 8 = 146.
    const double width = 2 * padding + swatchWidth + gap + textWidth + gap + crossSide;
    const double height = 2 * padding + rowHeight * double(frame.legend.size());
    const QRectF area = frame.transform.PixelRect();
    // Top right first: where a legend is looked for.
    const std::array<QPointF, 4> corners = {
        QPointF(area.right() - margin - width, area.top() + margin),
        QPointF(area.left() + margin, area.top() + margin),
        QPointF(area.right() - margin - width, area.bottom() - margin - height),
        QPointF(area.left() + margin, area.bottom() - margin - height)};
    long long fewest = std::numeric_limits<long long>::max();
    for (const QPointF &corner : corners) {
        const QRectF box(corner, QSizeF(width, height));
        const long long covered = PointsIn(frame, box);
        // Strictly fewer, so a tie keeps the earlier corner and an empty plot puts the legend top
        // right. The first corner is always taken, as its count is below the starting maximum.
        if (covered < fewest) {
            fewest = covered;
            layout.box = box;
        }
    }
    for (std::size_t i = 0; i < frame.legend.size(); ++i) {
        LegendLayout::Line line;
        const double top = layout.box.top() + padding + rowHeight * double(i);
        line.row = QRectF(layout.box.left(), top, width, rowHeight);
        line.swatch = QRectF(layout.box.left() + padding, top, swatchWidth, rowHeight);
        line.textOrigin = QPointF(line.swatch.right() + gap, top + 1 + metrics.ascent());
        line.text = texts[i];
        // The current curve has pin -1 and keeps an empty cross, which EntryAt and PaintLegend
        // both test for.
        if (frame.legend[i].pin >= 0) {
            // Centred in the row: a side of 8 in a row of 16 starts 4 below the row's top.
            line.cross = QRectF(layout.box.right() - padding - crossSide,
                                top + (rowHeight - crossSide) / 2, crossSide, crossSide);
        }
        layout.lines.push_back(line);
    }
    return layout;
}

void PaintLegend(QPainter &painter, const PlotFrame &frame, const LegendLayout &layout)
{
    if (layout.IsEmpty()) {
        return;
    }
    painter.save();
    painter.setFont(frame.font);
    painter.setPen(QPen(QColor(0xa0, 0xa0, 0xa0), 1));
    // Slightly translucent, so curves under the box still show faintly.
    painter.setBrush(QColor(255, 255, 255, 230));
    painter.drawRect(layout.box);
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        const LegendLayout::Line &line = layout.lines[i];
        // Reads the frame by the layout's index: a frame with fewer entries than the layout would
        // be read past its end.
        const LegendEntry &entry = frame.legend[i];
        const double middle = line.swatch.center().y();
        // A hidden pin keeps its place, with a broken swatch and grey text.
        painter.setPen(QPen(entry.colour, 2, entry.visible ? Qt::SolidLine : Qt::DotLine));
        painter.drawLine(QPointF(line.swatch.left(), middle), QPointF(line.swatch.right(), middle));
        painter.setPen(entry.visible ? QColor(Qt::black) : QColor(hiddenText));
        painter.drawText(line.textOrigin, line.text);
        if (!line.cross.isEmpty()) {
            painter.setPen(QPen(QColor(0x60, 0x60, 0x60), 1.2));
            painter.drawLine(line.cross.topLeft(), line.cross.bottomRight());
            painter.drawLine(line.cross.topRight(), line.cross.bottomLeft());
        }
    }
    painter.restore();
}
