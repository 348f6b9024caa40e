#include "widgets/ruler.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QResizeEvent>

#include <cmath>
#include <utility>

namespace {

// Ticks are spaced by a power of two chosen to keep them about this far apart.
constexpr double tickSpacing = 25;

} // namespace

Ruler::Ruler(QWidget *parent) : QFrame(parent) {}

QList<RulerTick> Ruler::TickMarks() const
{
    QList<RulerTick> ticks;
    const AxisMapping mapping = Mapping();
    if (!mapping.isUsable()) {
        return ticks;
    }
    const double exponent = std::log(tickSpacing / c) / std::log(2.0);
    if (!std::isfinite(exponent)) {
        return ticks;
    }
    const double step = std::ldexp(1.0, RoundHalfUp(exponent));
    const MarkIndexRange range = MarkIndices(alongStart, alongEnd, mapping, step);
    if (!range.usable) {
        return ticks;
    }
    const qint64 firstIndex = range.first;
    const qint64 lastIndex = range.last;
    ticks.reserve(lastIndex - firstIndex + 1);
    for (qint64 i = firstIndex; i <= lastIndex; ++i) {
        const double t = static_cast<double>(i) * step;
        RulerTick tick;
        tick.index = i;
        tick.major = i % 2 == 0;
        if (horizontal) {
            tick.position = mapping.toPixel(t) - alongStart;
            tick.value = t;
        } else {
            // The vertical ruler sits at its parent's top-left corner, so its
            // own and its parent's coordinates coincide. Plot values grow
            // upward, so the tick at t shows -t; a zero must not read "-0".
            tick.position = mapping.toPixel(t);
            tick.value = t == 0 ? 0.0 : -t;
        }
        ticks.append(tick);
    }
    return ticks;
}

void Ruler::Change(double c, double m)
{
    if (qFuzzyCompare(c, this->c) && qFuzzyCompare(m, this->m)) {
        return;
    }
    this->c = c;
    this->m = m;
    update();
    emit OnChange(this->c, this->m);
}

void Ruler::ChangeC(double c)
{
    if (qFuzzyCompare(c, this->c)) {
        return;
    }
    this->c = c;
    update();
    emit OnChange(this->c, m);
}

void Ruler::ChangeM(double m)
{
    if (qFuzzyCompare(m, this->m)) {
        return;
    }
    this->m = m;
    update();
    emit OnChange(c, this->m);
}

void Ruler::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    Paint(painter);
}

void Ruler::Paint(QPainter &painter) const
{
    painter.setFont(font());
    // The white fill covers the frame the panel form sets on the ruler.
    painter.fillRect(rect(), QBrush(Qt::white, Qt::SolidPattern));
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Black on the white fill, whatever text colour the desktop's palette has.
    painter.setPen(QPen(Qt::black, 0));
    const QList<RulerTick> ticks = TickMarks();
    for (const RulerTick &tick : ticks) {
        if (horizontal) {
            DrawHorizontalTick(painter, tick);
        } else {
            DrawVerticalTick(painter, tick);
        }
    }
    for (const TickLabel &label : LabelsOf(ticks)) {
        painter.drawText(label.box, Qt::AlignCenter, label.text);
    }
}

QList<TickLabel> Ruler::Labels() const
{
    return LabelsOf(TickMarks());
}

QList<TickLabel> Ruler::LabelsOf(const QList<RulerTick> &ticks) const
{
    QList<LabelledTick> labelled;
    double step = 0;
    for (const RulerTick &tick : ticks) {
        // Exact: the value is a whole multiple of a power of two.
        if (tick.index != 0) {
            step = std::fabs(tick.value / static_cast<double>(tick.index));
        }
        if (tick.major) {
            labelled.append({tick.index / 2, tick.value, tick.position});
        }
    }
    LabelStrip strip;
    strip.bounds = QRectF(rect());
    if (horizontal) {
        strip.orientation = Qt::Horizontal;
        strip.acrossEnd = acrossEnd - acrossStart;
        strip.alignment = Qt::AlignCenter;
    } else {
        strip.orientation = Qt::Vertical;
        strip.acrossEnd = acrossEnd - majorTick - minorTick;
        strip.alignment = Qt::AlignRight | Qt::AlignVCenter;
    }
    // Major ticks are every second one. A ruler too short for two ticks
    // has no spacing: its one label can only stand centred on its tick.
    strip.spacing = 2 * step;
    strip.pixelSpacing = strip.spacing * c;
    return LayOutTickLabels(labelled, strip, QFontMetricsF(font(), this));
}

void Ruler::DrawHorizontalTick(QPainter &painter, const RulerTick &tick) const
{
    const double x = tick.position;
    const double length = tick.major ? majorTick : minorTick;
    painter.drawLine(QPointF(x, 0), QPointF(x, length));
}

void Ruler::DrawVerticalTick(QPainter &painter, const RulerTick &tick) const
{
    const double y = tick.position;
    const double rightEdge = acrossEnd;
    const double length = tick.major ? majorTick : minorTick;
    painter.drawLine(QPointF(rightEdge, y), QPointF(rightEdge - length, y));
}

void Ruler::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    const QRect area = geometry();
    if (horizontal) {
        alongStart = area.left();
        alongEnd = area.right();
        acrossStart = area.top();
        acrossEnd = area.bottom();
    } else {
        alongStart = area.top();
        alongEnd = area.bottom();
        acrossStart = area.left();
        acrossEnd = area.right();
    }
}
