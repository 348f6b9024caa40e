#include "widgets/ticklabels.h"

#include <QFontMetricsF>

#include <QLocale>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// Shown labels keep at least this many pixels between them.
constexpr double labelGap = 4;
// Room for the rounding of a box moved exactly onto an edge.
constexpr double edgeTolerance = 1e-6;
// An exponent is written with at least this many digits ("1e+02").
constexpr int exponentDigits = 2;
// Enough for every double to be written so that it reads back exactly.
constexpr int mostDigits = 17;

// A finite value as a decimal that reads back exactly:
// digits[0].digits[1]... times 10^exponent. Kept without allocation, since a
// strip works out the lengths of all its labels and writes only those shown.
struct LabelDecimal
{
    bool negative = false;
    bool zero = false;
    std::array<char, mostDigits + 3> digits{};
    int count = 0;
    int exponent = 0;

    // The decimal a tick stands for, where it is the value's; otherwise the
    // value's shortest decimal.
    LabelDecimal(double value, const std::optional<DecimalNumber> &decimal)
    {
        if (decimal && decimal->mantissa != 0 &&
            DecimalValue(decimal->mantissa, decimal->exponent) == value && FromDecimal(*decimal)) {
            return;
        }
        *this = LabelDecimal(value);
    }

    explicit LabelDecimal(double value)
    {
        zero = value == 0;
        if (zero) {
            return;
        }
        std::array<char, 32> text{};
        const char *end = std::to_chars(text.data(), text.data() + text.size(), value,
                                        std::chars_format::scientific)
                              .ptr;
        const char *p = text.data();
        negative = *p == '-';
        p += negative ? 1 : 0;
        for (; p != end && *p != 'e'; ++p) {
            if (*p != '.' && count < mostDigits) {
                digits[count++] = *p;
            }
        }
        std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, exponent);
    }

    bool FromDecimal(const DecimalNumber &decimal)
    {
        negative = decimal.mantissa < 0;
        std::array<char, 24> text{};
        const char *end =
            std::to_chars(text.data(), text.data() + text.size(), decimal.mantissa).ptr;
        const char *first = text.data() + (negative ? 1 : 0);
        const char *last = end;
        while (last - first > 1 && last[-1] == '0') {
            --last;
        }
        if (last - first > mostDigits) {
            return false;
        }
        count = int(last - first);
        std::copy(first, last, digits.begin());
        exponent = decimal.exponent + int(end - first) - 1;
        return true;
    }

    int PlainLength() const
    {
        if (zero) {
            return 1;
        }
        const int sign = negative ? 1 : 0;
        if (exponent < 0) {
            return sign + 2 + (-exponent - 1) + count; // "0." and leading zeros
        }
        const int whole = exponent + 1;
        return sign + std::max(whole, count) + (count > whole ? 1 : 0);
    }

    int ExponentLength() const
    {
        if (zero) {
            return 1;
        }
        const int magnitude = std::abs(exponent);
        const int exponentText = magnitude >= 100 ? 3 : exponentDigits;
        return (negative ? 1 : 0) + count + (count > 1 ? 1 : 0) + 2 + exponentText;
    }

    QString Plain() const
    {
        if (zero) {
            return QStringLiteral("0");
        }
        QString text;
        text.reserve(PlainLength());
        if (negative) {
            text += QLatin1Char('-');
        }
        const QLatin1String shown(digits.data(), count);
        if (exponent < 0) {
            text += QLatin1String("0.") + QString(-exponent - 1, QLatin1Char('0')) + shown;
        } else if (count <= exponent + 1) {
            text += shown + QString(exponent + 1 - count, QLatin1Char('0'));
        } else {
            text += shown.left(exponent + 1) + QLatin1Char('.') + shown.mid(exponent + 1);
        }
        return text;
    }

    QString WithExponent() const
    {
        if (zero) {
            return QStringLiteral("0");
        }
        QString text;
        text.reserve(ExponentLength());
        if (negative) {
            text += QLatin1Char('-');
        }
        const QLatin1String shown(digits.data(), count);
        text += shown.left(1);
        if (count > 1) {
            text += QLatin1Char('.') + shown.mid(1);
        }
        text += QLatin1String(exponent < 0 ? "e-" : "e+");
        text +=
            QString::number(std::abs(exponent)).rightJustified(exponentDigits, QLatin1Char('0'));
        return text;
    }
};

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

bool Apart(const QRectF &first, const QRectF &second, Qt::Orientation o)
{
    return AlongStart(second, o) - AlongEnd(first, o) >= labelGap ||
           AlongStart(first, o) - AlongEnd(second, o) >= labelGap;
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

// The decimals of a strip's values, to be written in one notation: the one
// whose longest text is the shorter. Empty where a value is not finite.
struct StripDecimals
{
    std::vector<LabelDecimal> decimals;
    bool plain = true;

    explicit StripDecimals(const QList<LabelledTick> &ticks)
    {
        decimals.reserve(ticks.size());
        int longestPlain = 0;
        int longestWithExponent = 0;
        for (const LabelledTick &tick : ticks) {
            if (!std::isfinite(tick.value)) {
                decimals.clear();
                return;
            }
            decimals.emplace_back(tick.value, tick.decimal);
            longestPlain = std::max(longestPlain, decimals.back().PlainLength());
            longestWithExponent = std::max(longestWithExponent, decimals.back().ExponentLength());
        }
        plain = longestPlain <= longestWithExponent;
    }

    QString Text(qsizetype i) const
    {
        return plain ? decimals[i].Plain() : decimals[i].WithExponent();
    }
};

// The labels of a strip, each worked out when first asked for: on a crowded
// strip thinning looks at few of them, and measuring a text is the dearest
// part of a label.
class LazyLabels
{
public:
    LazyLabels(const QList<LabelledTick> &ticks, const LabelStrip &strip,
               const QFontMetricsF &metrics)
        : ticks(ticks), strip(strip), metrics(metrics), decimals(ticks), labels(ticks.size())
    {}

    qsizetype size() const { return ticks.size(); }
    qint64 Index(qsizetype i) const { return ticks[i].index; }

    // The label of tick i where it can be drawn whole.
    const std::optional<WholeLabel> &At(qsizetype i)
    {
        if (!labels[i]) {
            TickLabel label;
            label.index = ticks[i].index;
            label.value = ticks[i].value;
            label.text = ticks[i].text.isEmpty() ? decimals.Text(i) : ticks[i].text;
            const QRectF box = NaturalBox(strip, ticks[i].position, TextSize(metrics, label.text));
            labels[i] = Fitted(strip, label, box);
        }
        return *labels[i];
    }

private:
    const QList<LabelledTick> &ticks;
    const LabelStrip &strip;
    const QFontMetricsF &metrics;
    StripDecimals decimals;
    std::vector<std::optional<std::optional<WholeLabel>>> labels;
};

bool KeptAt(qint64 index, qint64 every)
{
    return index % every == 0;
}

// Whether the labels at multiples of every, leaving out moved ones, keep apart.
bool KeepsApart(LazyLabels &labels, qint64 every, Qt::Orientation o)
{
    const WholeLabel *previous = nullptr;
    for (qsizetype i = 0; i < labels.size(); ++i) {
        if (!KeptAt(labels.Index(i), every)) {
            continue;
        }
        const std::optional<WholeLabel> &whole = labels.At(i);
        if (!whole || whole->moved) {
            continue;
        }
        if (previous && !Apart(previous->label.box, whole->label.box, o)) {
            return false;
        }
        previous = &*whole;
    }
    return true;
}

} // namespace

QString NumberToText(double x)
{
    return LabelTexts({x}).first();
}

QStringList LabelTexts(const QList<double> &values)
{
    QList<LabelledTick> ticks;
    ticks.reserve(values.size());
    for (const double value : values) {
        ticks.append({0, value, 0});
    }
    QStringList texts;
    texts.reserve(values.size());
    const StripDecimals decimals(ticks);
    for (qsizetype i = 0; i < values.size(); ++i) {
        texts.append(decimals.decimals.empty()
                         ? QString::number(values[i], 'g', QLocale::FloatingPointShortest)
                         : decimals.Text(i));
    }
    return texts;
}

QStringList DecimalTexts(const QList<DecimalNumber> &decimals)
{
    QList<LabelledTick> ticks;
    ticks.reserve(decimals.size());
    for (const DecimalNumber &decimal : decimals) {
        ticks.append({0, DecimalValue(decimal.mantissa, decimal.exponent), 0, decimal});
    }
    const StripDecimals strip(ticks);
    QStringList texts;
    texts.reserve(decimals.size());
    for (qsizetype i = 0; i < decimals.size(); ++i) {
        texts.append(strip.decimals.empty() ? QString() : strip.Text(i));
    }
    return texts;
}

QList<TickLabel> LayOutTickLabels(const QList<LabelledTick> &ticks, const LabelStrip &strip,
                                  const QFontMetricsF &metrics)
{
    QList<LabelledTick> finite;
    finite.reserve(ticks.size());
    for (const LabelledTick &tick : ticks) {
        if (std::isfinite(tick.value) && std::isfinite(tick.position)) {
            finite.append(tick);
        }
    }
    // Where not even an empty text fits across (an axis beyond the area),
    // no label does: none need be measured.
    if (!FitsAcross(strip, NaturalBox(strip, 0, QSizeF(0, metrics.height())))) {
        return {};
    }
    LazyLabels whole(finite, strip, metrics);
    const Qt::Orientation o = strip.orientation;
    // Leave out all but every second, fifth, tenth ... label until the shown
    // ones keep apart. An end label moved inward is not evenly spaced with
    // the others: it stays only where it has room.
    qint64 every = 1;
    while (every < coarsestThinning && !KeepsApart(whole, every, o)) {
        every = NextThinning(every);
    }
    QList<TickLabel> labels;
    QList<TickLabel> moved;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (!KeptAt(whole.Index(i), every) || !whole.At(i)) {
            continue;
        }
        (whole.At(i)->moved ? moved : labels).append(whole.At(i)->label);
    }
    for (const TickLabel &label : moved) {
        const auto roomFor = [&](const TickLabel &shown) { return Apart(shown.box, label.box, o); };
        if (std::all_of(labels.cbegin(), labels.cend(), roomFor)) {
            labels.append(label);
        }
    }
    std::sort(labels.begin(), labels.end(), [o](const TickLabel &a, const TickLabel &b) {
        return AlongStart(a.box, o) < AlongStart(b.box, o);
    });
    return labels;
}
