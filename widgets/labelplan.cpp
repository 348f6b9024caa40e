#include "widgets/labelplan.h"

#include "widgets/ticklabels.h"

#include <QFontMetricsF>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

// Label steps start at the 1, 2 or 5 step whose marks lie nearest this far
// apart, the ruler's tick spacing.
constexpr double tickSpacing = 25;
// Neighbouring labels keep this many pixels between them.
constexpr double labelGap = 4;
// Steps grow by 1, 2, 5 at most this often: from any usable scale the step
// passes the length of any strip long before.
constexpr int mostGrowths = 64;
// Doubles between neighbouring labels at the least.
constexpr double doublesPerStep = 8;
// Relative labels stay short where the step's power of ten is plain.
constexpr int plainExponentLow = -4;
constexpr int plainExponentHigh = 4;

MarkStep NextOneTwoFive(const MarkStep &step)
{
    switch (step.mantissa) {
    case 1:
        return {2, step.exponent};
    case 2:
        return {5, step.exponent};
    default:
        return {1, step.exponent + 1};
    }
}

// Whether divisor * k == step for a whole k.
bool Divides(const MarkStep &divisor, const MarkStep &step)
{
    const int decades = step.exponent - divisor.exponent;
    // A tenth or finer of any step is a whole part of it: 10 holds 1, 2 and 5.
    return decades > 0 || (decades == 0 && step.mantissa % divisor.mantissa == 0);
}

qint64 FloorDivide(qint64 value, qint64 by)
{
    const qint64 quotient = value / by;
    return (value % by != 0 && value < 0) ? quotient - 1 : quotient;
}

int LongestText(const QStringList &texts)
{
    int longest = 0;
    for (const QString &text : texts) {
        longest = std::max(longest, int(text.size()));
    }
    return longest;
}

QString Superscript(int exponent)
{
    static constexpr std::array<char16_t, 10> digits{u'\u2070', u'\u00b9', u'\u00b2', u'\u00b3',
                                                     u'\u2074', u'\u2075', u'\u2076', u'\u2077',
                                                     u'\u2078', u'\u2079'};
    QString text;
    if (exponent < 0) {
        text += QChar(u'\u207b');
    }
    for (const QChar digit : QString::number(std::abs(exponent))) {
        text += QChar(digits[digit.unicode() - u'0']);
    }
    return text;
}

} // namespace

LabelPlan LabelPlan::For(const AxisMapping &mapping, double lowEdge, double highEdge, double sign,
                         Qt::Orientation orientation, const QFontMetricsF &metrics)
{
    LabelPlan plan;
    const double scale = std::fabs(mapping.scale);
    MarkStep step = NearestOneTwoFiveStep(scale, tickSpacing);
    if (step.mantissa == 0) {
        return plan;
    }
    const double length = std::fabs(highEdge - lowEdge);
    for (int growth = 0; growth < mostGrowths; ++growth, step = NextOneTwoFive(step)) {
        const MarkIndexRange range =
            MarkIndices(lowEdge, highEdge, mapping, step, StepGrowth::OneTwoFive);
        if (!range.usable) {
            // No coarser step fits the doubles: the last one that did stays.
            return plan;
        }
        plan.usable = true;
        plan.step = range.step;
        plan.first = range.first;
        plan.last = range.last;
        plan.sign = sign < 0 ? -1 : 1;
        plan.ChooseNotation();
        const double spacing = plan.step.Value() * scale;
        double needed = metrics.height();
        if (orientation == Qt::Horizontal) {
            needed = 0;
            for (const QString &text : plan.texts) {
                needed = std::max(needed, metrics.horizontalAdvance(text));
            }
        }
        // Near the end of a double's precision the labels' values would not
        // be evenly spaced: a step keeps many doubles between labels.
        const double far =
            std::max(std::fabs(mapping.toWorld(lowEdge)), std::fabs(mapping.toWorld(highEdge)));
        const bool even =
            !(plan.step.Value() < doublesPerStep * far * std::numeric_limits<double>::epsilon());
        if (even && (spacing >= needed + labelGap || spacing > length)) {
            return plan;
        }
        step = plan.step;
    }
    return plan;
}

qint64 LabelPlan::MantissaAt(qint64 index) const
{
    return (sign < 0 ? -index : index) * step.mantissa;
}

double LabelPlan::ValueAt(qint64 index) const
{
    return DecimalValue(MantissaAt(index), step.exponent);
}

DecimalNumber LabelPlan::DecimalAt(qint64 index) const
{
    return {MantissaAt(index), step.exponent};
}

QString LabelPlan::TextAt(qint64 index) const
{
    const qint64 i = index - first;
    return i >= 0 && i < texts.size() ? texts[i] : QString();
}

void LabelPlan::ChooseNotation()
{
    offset = {};
    factor = 0;
    QList<DecimalNumber> decimals;
    for (qint64 i = first; i <= last; ++i) {
        decimals.append(DecimalAt(i));
    }
    texts = DecimalTexts(decimals);
    if (LongestText(texts) <= longestWholeLabel || decimals.isEmpty()) {
        return;
    }
    const qint64 low = std::min(decimals.first().mantissa, decimals.last().mantissa);
    const qint64 high = std::max(decimals.first().mantissa, decimals.last().mantissa);
    if (low > 0 || high < 0) {
        // A round offset of more digits than the labels span, so that every
        // label is shorter than the span.
        const qint64 span = high - low;
        qint64 unit = 1;
        while (unit <= span) {
            unit *= 10;
        }
        const qint64 middle = low + span / 2;
        offset = {FloorDivide(middle + unit / 2, unit) * unit, step.exponent};
    }
    for (DecimalNumber &decimal : decimals) {
        decimal.mantissa -= offset.mantissa;
    }
    QStringList relative = DecimalTexts(decimals);
    if (LongestText(relative) > longestWholeLabel || step.exponent < plainExponentLow ||
        step.exponent > plainExponentHigh) {
        factor = step.exponent;
        for (DecimalNumber &decimal : decimals) {
            decimal.exponent = 0;
        }
        relative = DecimalTexts(decimals);
    }
    texts = relative;
}

QString LabelPlan::OffsetText() const
{
    QString text;
    if (factor != 0) {
        text = QStringLiteral("×10") + Superscript(factor);
    }
    if (offset.mantissa != 0) {
        const QString whole = DecimalTexts({offset}).first();
        if (!text.isEmpty()) {
            text += QLatin1Char(' ');
        }
        text += whole.startsWith(QLatin1Char('-')) ? whole : QLatin1Char('+') + whole;
    }
    return text;
}

MarkStep LabelPlan::TickStep(double scale, double pixels) const
{
    const MarkStep nearest = NearestOneTwoFiveStep(std::fabs(scale), pixels);
    if (nearest.mantissa != 0 && Divides(nearest, step)) {
        return nearest;
    }
    // The label step, its half, fifth or tenth: each label stays on a tick.
    const int k = step.exponent;
    const std::array<MarkStep, 4> parts =
        step.mantissa == 1   ? std::array<MarkStep, 4>{{{1, k}, {5, k - 1}, {2, k - 1}, {1, k - 1}}}
        : step.mantissa == 2 ? std::array<MarkStep, 4>{{{2, k}, {1, k}, {5, k - 1}, {2, k - 1}}}
                             : std::array<MarkStep, 4>{{{5, k}, {25, k - 1}, {1, k}, {5, k - 1}}};
    MarkStep best = step;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const MarkStep &part : parts) {
        const double distance = std::fabs(std::log(part.Value() * std::fabs(scale) / pixels));
        if (distance < bestDistance) {
            best = part;
            bestDistance = distance;
        }
    }
    return best;
}
