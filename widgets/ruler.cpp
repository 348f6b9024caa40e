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
// Pixels between the offset text and the labels.
constexpr double offsetGap = 2;

} // namespace

Ruler::Ruler(QWidget *parent) : QFrame(parent) {}

LabelPlan Ruler::Plan() const
{
    return LabelPlan::For(Mapping(), alongStart, alongEnd, horizontal ? 1 : -1,
                          horizontal ? Qt::Horizontal : Qt::Vertical, QFontMetricsF(font(), this));
}

QList<RulerTick> Ruler::Ticks(const LabelPlan &plan) const
{
    QList<RulerTick> ticks;
    if (!plan.usable) {
        return ticks;
    }
    const AxisMapping mapping = Mapping();
    const MarkIndexRange range = MarkIndices(alongStart, alongEnd, mapping,
                                             plan.TickStep(c, tickSpacing), StepGrowth::OneTwoFive);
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
    const LabelPlan plan = Plan();
    QList<RulerTick> ticks = Ticks(plan);
    MarkLabelled(ticks, LabelsOf(plan));
    return ticks;
}

// A labelled tick is drawn long, so that each number shows which tick it names.
void Ruler::MarkLabelled(QList<RulerTick> &ticks, const QList<TickLabel> &labels)
{
    QList<double> labelled;
    labelled.reserve(labels.size());
    for (const TickLabel &label : labels) {
        labelled.append(label.value);
    }
    std::sort(labelled.begin(), labelled.end());
    for (RulerTick &tick : ticks) {
        tick.major = std::binary_search(labelled.cbegin(), labelled.cend(), tick.value);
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
    const LabelPlan plan = Plan();
    QList<RulerTick> ticks = Ticks(plan);
    const QList<TickLabel> labels = LabelsOf(plan);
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
    DrawOffset(painter, plan);
}

QString Ruler::OffsetText() const
{
    return Plan().OffsetText();
}

// The box of the offset text in the ruler's own coordinates: at the right end
// of a horizontal ruler; along the left edge of a vertical one, from its top,
// where it is written upward.
QRectF Ruler::OffsetBox(const LabelPlan &plan) const
{
    const QString text = plan.OffsetText();
    if (text.isEmpty()) {
        return {};
    }
    const QFontMetricsF metrics(font(), this);
    const QSizeF size(metrics.horizontalAdvance(text), metrics.height());
    if (horizontal) {
        return QRectF(width() - size.width() - 1, (height() - size.height()) / 2, size.width(),
                      size.height());
    }
    return QRectF(0, 0, size.height(), size.width());
}

void Ruler::DrawOffset(QPainter &painter, const LabelPlan &plan) const
{
    const QRectF box = OffsetBox(plan);
    if (box.isEmpty()) {
        return;
    }
    if (horizontal) {
        painter.drawText(box, Qt::AlignCenter, plan.OffsetText());
        return;
    }
    painter.save();
    painter.translate(box.left(), box.bottom());
    painter.rotate(-90);
    painter.drawText(QRectF(0, 0, box.height(), box.width()), Qt::AlignCenter, plan.OffsetText());
    painter.restore();
}

QList<TickLabel> Ruler::Labels() const
{
    return LabelsOf(Plan());
}

QList<TickLabel> Ruler::LabelsOf(const LabelPlan &plan) const
{
    QList<LabelledTick> labelled;
    if (!plan.usable) {
        return {};
    }
    const AxisMapping mapping = Mapping();
    for (qint64 i = plan.first; i <= plan.last; ++i) {
        const double pixel = MarkPixel(mapping, plan.step.ValueAt(i));
        LabelledTick tick(i, plan.ValueAt(i), horizontal ? pixel - alongStart : pixel,
                          plan.DecimalAt(i));
        tick.text = plan.TextAt(i);
        labelled.append(tick);
    }
    LabelStrip strip;
    strip.bounds = QRectF(rect());
    // The labels keep clear of the offset text.
    const QRectF offsetBox = OffsetBox(plan);
    if (!offsetBox.isEmpty() && horizontal) {
        strip.bounds.setRight(offsetBox.left() - offsetGap);
    } else if (!offsetBox.isEmpty()) {
        strip.bounds.setLeft(offsetBox.right() + offsetGap);
    }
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
    strip.pixelSpacing = plan.last > plan.first ? plan.step.Value() * c : 0;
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
