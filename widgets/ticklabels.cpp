#include "widgets/ticklabels.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr int fewestDigits = 2;
// Enough for every double to be written back exactly.
constexpr int mostDigits = 17;
// No label text is longer; seventeen digits with sign and exponent fit.
constexpr qsizetype longestText = 24;
// A label may be off its tick's value by this part of the label spacing.
constexpr double closeness = 0.1;
// Shown labels keep at least this many pixels between them.
constexpr double labelGap = 4;
// Room for the rounding of a box moved exactly onto an edge.
constexpr double edgeTolerance = 1e-6;

double WithoutNegativeZero(double value)
{
    return value == 0 ? 0.0 : value;
}

bool ReadsRight(const QList<double> &values, double spacing, int digits)
{
    const bool limited = spacing > 0 && std::isfinite(spacing);
    QString previous;
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QString text = LabelText(values[i], digits);
        if (i > 0 && text == previous) {
            return false;
        }
        if (limited && !(std::fabs(text.toDouble() - values[i]) <= closeness * spacing)) {
            return false;
        }
        previous = text;
    }
    return true;
}

double AlongStart(const QRectF &box, Qt::Orientation orientation)
{
    return orientation == Qt::Horizontal ? box.left() : box.top();
}

double AlongEnd(const QRectF &box, Qt::Orientation orientation)
{
    return orientation == Qt::Horizontal ? box.right() : box.bottom();
}

double AcrossStart(const QRectF &box, Qt::Orientation orientation)
{
    return orientation == Qt::Horizontal ? box.top() : box.left();
}

double AcrossEnd(const QRectF &box, Qt::Orientation orientation)
{
    return orientation == Qt::Horizontal ? box.bottom() : box.right();
}

// Where a text of the given extent across the strip starts, by alignment.
double PlacedAcross(const LabelStrip &strip, double extent)
{
    const Qt::Alignment across = strip.orientation == Qt::Horizontal
                                     ? strip.alignment & Qt::AlignVertical_Mask
                                     : strip.alignment & Qt::AlignHorizontal_Mask;
    if (across & (Qt::AlignLeft | Qt::AlignTop)) {
        return strip.acrossStart;
    }
    if (across & (Qt::AlignRight | Qt::AlignBottom)) {
        return strip.acrossEnd - extent;
    }
    return (strip.acrossStart + strip.acrossEnd - extent) / 2;
}

// A label is one line: its advance and the line height are what drawText()
// lays out, at a fraction of the cost of laying it out.
QSizeF TextSize(const QFontMetricsF &metrics, const QString &text)
{
    return QSizeF(metrics.horizontalAdvance(text), metrics.height());
}

// The box a text takes when it is centred on its tick.
QRectF NaturalBox(const LabelStrip &strip, double position, const QSizeF &size)
{
    if (strip.orientation == Qt::Horizontal) {
        return QRectF(position - size.width() / 2, PlacedAcross(strip, size.height()), size.width(),
                      size.height());
    }
    return QRectF(PlacedAcross(strip, size.width()), position - size.height() / 2, size.width(),
                  size.height());
}

// A label that can be drawn whole, and whether it had to be moved off the
// place centred on its tick to be so.
struct WholeLabel
{
    TickLabel label;
    bool moved = false;
};

bool FitsAcross(const LabelStrip &strip, const QRectF &box)
{
    const Qt::Orientation o = strip.orientation;
    return AcrossStart(box, o) >= AcrossStart(strip.bounds, o) - edgeTolerance &&
           AcrossEnd(box, o) <= AcrossEnd(strip.bounds, o) + edgeTolerance;
}

// The box moved along the strip until it lies whole inside, if it then stays
// nearer its own tick than the neighbouring one.
std::optional<WholeLabel> Fitted(const LabelStrip &strip, const TickLabel &label, QRectF box)
{
    const Qt::Orientation o = strip.orientation;
    const QRectF &bounds = strip.bounds;
    const bool finite = std::isfinite(box.left()) && std::isfinite(box.top()) &&
                        std::isfinite(box.right()) && std::isfinite(box.bottom());
    if (!finite || !FitsAcross(strip, box)) {
        return std::nullopt;
    }
    double shift = 0;
    if (AlongStart(box, o) < AlongStart(bounds, o)) {
        shift = AlongStart(bounds, o) - AlongStart(box, o);
    } else if (AlongEnd(box, o) > AlongEnd(bounds, o)) {
        shift = AlongEnd(bounds, o) - AlongEnd(box, o);
    }
    if (shift != 0 && !(std::fabs(shift) < strip.pixelSpacing / 2)) {
        return std::nullopt;
    }
    box.translate(o == Qt::Horizontal ? QPointF(shift, 0) : QPointF(0, shift));
    if (AlongStart(box, o) < AlongStart(bounds, o) - edgeTolerance ||
        AlongEnd(box, o) > AlongEnd(bounds, o) + edgeTolerance) {
        return std::nullopt;
    }
    WholeLabel whole{label, shift != 0};
    whole.label.box = box;
    return whole;
}

// Every label that can be drawn whole, in order along the strip. Where the
// usual text is too wide for the strip across (labels beside a vertical
// axis), its plain form stands in if that is narrower.
QList<WholeLabel> WholeLabels(const QList<LabelledTick> &ticks, const LabelStrip &strip,
                              const QFontMetricsF &metrics)
{
    QList<double> values;
    values.reserve(ticks.size());
    for (const LabelledTick &tick : ticks) {
        values.append(tick.value);
    }
    const int digits = LabelDigits(values, strip.spacing);
    const QStringList texts = LabelTexts(values, digits);
    QList<WholeLabel> labels;
    for (qsizetype i = 0; i < ticks.size(); ++i) {
        const LabelledTick &tick = ticks[i];
        TickLabel label;
        label.index = tick.index;
        label.value = tick.value;
        label.text = texts[i];
        const QSizeF size = TextSize(metrics, label.text);
        const QRectF natural = NaturalBox(strip, tick.position, size);
        std::optional<WholeLabel> whole = Fitted(strip, label, natural);
        if (!whole && !FitsAcross(strip, natural)) {
            label.text = PlainLabelText(tick.value, digits);
            const QSizeF plainSize =
                label.text.size() <= longestText ? TextSize(metrics, label.text) : size;
            if (plainSize.width() < size.width()) {
                whole = Fitted(strip, label, NaturalBox(strip, tick.position, plainSize));
            }
        }
        if (whole) {
            labels.append(*whole);
        }
    }
    const Qt::Orientation o = strip.orientation;
    std::sort(labels.begin(), labels.end(), [o](const WholeLabel &a, const WholeLabel &b) {
        return AlongStart(a.label.box, o) < AlongStart(b.label.box, o);
    });
    return labels;
}

bool Apart(const QRectF &first, const QRectF &second, Qt::Orientation o)
{
    return AlongStart(second, o) - AlongEnd(first, o) >= labelGap ||
           AlongStart(first, o) - AlongEnd(second, o) >= labelGap;
}

bool KeptAt(const WholeLabel &whole, qint64 every)
{
    return whole.label.index % every == 0;
}

// Whether the labels at multiples of every, leaving out moved ones, keep apart.
bool KeepsApart(const QList<WholeLabel> &labels, qint64 every, Qt::Orientation o)
{
    const WholeLabel *previous = nullptr;
    for (const WholeLabel &whole : labels) {
        if (whole.moved || !KeptAt(whole, every)) {
            continue;
        }
        if (previous && !Apart(previous->label.box, whole.label.box, o)) {
            return false;
        }
        previous = &whole;
    }
    return true;
}

// 1, 2, 5, 10, 20, 50, ...
qint64 NextThinning(qint64 every)
{
    qint64 decade = 1;
    while (every >= 10 * decade) {
        decade *= 10;
    }
    const qint64 leading = every / decade;
    return (leading == 1 ? 2 : leading == 2 ? 5 : 10) * decade;
}

// Labels are counted from the origin by exact indices below 2^52; past this
// every thinning leaves at most one of them.
constexpr qint64 coarsestThinning = 100000000000000000; // 1e17

} // namespace

QString NumberToText(double x)
{
    return QStringLiteral("%1").arg(x, 0, 'g', 2);
}

QString LabelText(double value, int digits)
{
    return QStringLiteral("%1").arg(WithoutNegativeZero(value), 0, 'g', digits);
}

QStringList LabelTexts(const QList<double> &values, int digits)
{
    QStringList general;
    qsizetype widestGeneral = 0;
    bool exponents = false;
    for (const double value : values) {
        general.append(LabelText(value, digits));
        widestGeneral = std::max(widestGeneral, general.last().size());
        exponents = exponents || general.last().contains(QLatin1Char('e'));
    }
    if (digits <= fewestDigits || !exponents) {
        return general;
    }
    QStringList plain;
    for (const double value : values) {
        plain.append(PlainLabelText(value, digits));
        if (plain.last().size() > widestGeneral) {
            return general;
        }
    }
    return plain;
}

QString PlainLabelText(double value, int digits)
{
    const QString scientific = QString::number(WithoutNegativeZero(value), 'e', digits - 1);
    const qsizetype e = scientific.indexOf(QLatin1Char('e'));
    if (e < 0) {
        return scientific;
    }
    const bool negative = scientific.startsWith(QLatin1Char('-'));
    QString mantissa = scientific.left(e);
    mantissa.remove(QLatin1Char('-'));
    mantissa.remove(QLatin1Char('.'));
    const int exponent = scientific.mid(e + 1).toInt();
    QString whole;
    QString fraction;
    if (exponent >= 0) {
        whole = mantissa.left(exponent + 1).leftJustified(exponent + 1, QLatin1Char('0'));
        fraction = mantissa.mid(exponent + 1);
    } else {
        whole = QStringLiteral("0");
        fraction = QString(-exponent - 1, QLatin1Char('0')) + mantissa;
    }
    while (fraction.endsWith(QLatin1Char('0'))) {
        fraction.chop(1);
    }
    QString plain = fraction.isEmpty() ? whole : whole + QLatin1Char('.') + fraction;
    if (negative && value != 0) {
        plain.prepend(QLatin1Char('-'));
    }
    return plain;
}

int LabelDigits(const QList<double> &values, double spacing)
{
    for (int digits = fewestDigits; digits < mostDigits; ++digits) {
        if (ReadsRight(values, spacing, digits)) {
            return digits;
        }
    }
    return mostDigits;
}

QList<TickLabel> LayOutTickLabels(const QList<LabelledTick> &ticks, const LabelStrip &strip,
                                  const QFontMetricsF &metrics)
{
    QList<LabelledTick> finite;
    for (const LabelledTick &tick : ticks) {
        if (std::isfinite(tick.value) && std::isfinite(tick.position)) {
            finite.append(tick);
        }
    }
    const QList<WholeLabel> whole = WholeLabels(finite, strip, metrics);
    const Qt::Orientation o = strip.orientation;
    // Leave out all but every second, fifth, tenth ... label until the shown
    // ones keep apart. An end label moved inward is not evenly spaced with
    // the others: it stays only where it has room.
    qint64 every = 1;
    while (every < coarsestThinning && !KeepsApart(whole, every, o)) {
        every = NextThinning(every);
    }
    QList<TickLabel> labels;
    for (const WholeLabel &label : whole) {
        if (!label.moved && KeptAt(label, every)) {
            labels.append(label.label);
        }
    }
    for (const WholeLabel &label : whole) {
        const auto roomFor = [&](const TickLabel &shown) {
            return Apart(shown.box, label.label.box, o);
        };
        if (label.moved && KeptAt(label, every) &&
            std::all_of(labels.cbegin(), labels.cend(), roomFor)) {
            labels.append(label.label);
        }
    }
    std::sort(labels.begin(), labels.end(), [o](const TickLabel &a, const TickLabel &b) {
        return AlongStart(a.box, o) < AlongStart(b.box, o);
    });
    return labels;
}
