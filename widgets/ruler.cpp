#include "widgets/ruler.h"

#include "geometry/bitidentical.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace {

// Ticks are spaced by the 1, 2 or 5 times a power of ten that keeps them
// nearest this far apart.
constexpr double tickSpacing = 25;

} // namespace

Ruler::Ruler(QWidget *parent) : QFrame(parent) {}

QList<RulerTick> Ruler::Ticks() const
{
    QList<RulerTick> ticks;
    const AxisMapping mapping = Mapping();
    const MarkIndexRange range =
        MarkIndices(alongStart, alongEnd, mapping, NearestOneTwoFiveStep(c, tickSpacing),
                    StepGrowth::OneTwoFive);
    if (!range.usable || range.last < range.first) {
        return ticks;
    }
    ticks.reserve(range.last - range.first + 1);
    for (qint64 i = range.first; i <= range.last; ++i) {
        const double t = range.step.ValueAt(i);
        RulerTick tick;
        tick.index = i;
        tick.decimal = range.step.DecimalAt(i);
        if (horizontal) {
            tick.position = MarkPixel(mapping, t) - alongStart;
            tick.value = t;
        } else {
            // The vertical ruler sits at its parent's top-left corner, so its
            // own and its parent's coordinates coincide. Plot values grow
            // upward, so the tick at t shows -t; a zero must not read "-0".
            tick.position = MarkPixel(mapping, t);
            tick.value = t == 0 ? 0.0 : -t;
            tick.decimal.mantissa = -tick.decimal.mantissa;
        }
        ticks.append(tick);
    }
    return ticks;
}

QList<RulerTick> Ruler::TickMarks() const
{
    QList<RulerTick> ticks = Ticks();
    MarkLabelled(ticks, LabelsOf(ticks));
    return ticks;
}

// A labelled tick is drawn long, so that each number shows which tick it names.
void Ruler::MarkLabelled(QList<RulerTick> &ticks, const QList<TickLabel> &labels)
{
    QList<qint64> labelled;
    labelled.reserve(labels.size());
    for (const TickLabel &label : labels) {
        labelled.append(label.index);
    }
    std::sort(labelled.begin(), labelled.end());
    for (RulerTick &tick : ticks) {
        tick.major = std::binary_search(labelled.cbegin(), labelled.cend(), tick.index);
    }
}

void Ruler::Change(double c, double m)
{
    if (BitIdentical(c, this->c) && BitIdentical(m, this->m)) {
        return;
    }
    this->c = c;
    this->m = m;
    update();
    emit OnChange(this->c, this->m);
}

void Ruler::ChangeC(double c)
{
    if (BitIdentical(c, this->c)) {
        return;
    }
    this->c = c;
    update();
    emit OnChange(this->c, m);
}

void Ruler::ChangeM(double m)
{
    if (BitIdentical(m, this->m)) {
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
    QList<RulerTick> ticks = Ticks();
    const QList<TickLabel> labels = LabelsOf(ticks);
    MarkLabelled(ticks, labels);
    for (const RulerTick &tick : ticks) {
        if (horizontal) {
            DrawHorizontalTick(painter, tick);
        } else {
            DrawVerticalTick(painter, tick);
        }
    }
    for (const TickLabel &label : labels) {
        painter.drawText(label.box, Qt::AlignCenter, label.text);
    }
}

QList<TickLabel> Ruler::Labels() const
{
    return LabelsOf(Ticks());
}

QList<TickLabel> Ruler::LabelsOf(const QList<RulerTick> &ticks) const
{
    QList<LabelledTick> labelled;
    labelled.reserve(ticks.size());
    for (const RulerTick &tick : ticks) {
        labelled.append({tick.index, tick.value, tick.position, tick.decimal});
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
    // A ruler too short for two ticks has no spacing: its one label can only
    // stand centred on its tick.
    strip.pixelSpacing = ticks.size() > 1 ? std::fabs(ticks[1].value - ticks[0].value) * c : 0;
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
