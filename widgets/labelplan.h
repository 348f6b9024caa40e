#ifndef LABELPLAN_H
#define LABELPLAN_H

#include "geometry/axismapping.h"
#include "widgets/tickmarks.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

class QFontMetricsF;

// Which numbers one axis shows, and how they are written: worked out once
// from the axis's map, so that the ruler beside the plot and the plot's own
// axis labels number one axis alike. Where the values would need long texts
// (a narrow window far from zero), each label is written relative to one
// offset and power of ten shown once: the value of a label is
// offset + label * 10^factor, exactly, in decimal.
class LabelPlan
{
public:
    // The labels of the values sign * t for the t whose pixels lie between
    // the two edges. A vertical strip needs room for one line of text per
    // label, a horizontal one for the widest text.
    static LabelPlan For(const AxisMapping &mapping, double lowEdge, double highEdge, double sign,
                         Qt::Orientation orientation, const QFontMetricsF &metrics);

    bool usable = false;
    // Labels stand at sign * index * step, index from first to last.
    MarkStep step;
    qint64 first = 0;
    qint64 last = 0;
    double sign = 1;

    bool IsRelative() const { return offset.mantissa != 0 || factor != 0; }
    // The value a label stands for, as a tick there has it.
    double ValueAt(qint64 index) const;
    DecimalNumber DecimalAt(qint64 index) const;
    // The label's text: the whole decimal, or the part after the offset.
    QString TextAt(qint64 index) const;
    // What the labels are relative to, e.g. "×10⁻⁷ + 1"; empty when they
    // are whole.
    QString OffsetText() const;
    // The minor step of a ruler's ticks: one that divides the label step, so
    // that each label has its tick, nearest to pixels apart.
    MarkStep TickStep(double scale, double pixels) const;

    // Labels in relative form: offset in units of 10^step.exponent, and the
    // power of ten that the label texts leave out.
    DecimalNumber offset;
    int factor = 0;
    // The label texts, first to last.
    QStringList texts;

private:
    void ChooseNotation();
    qint64 MantissaAt(qint64 index) const;
};

// Texts longer than this are written relative to an offset: a vertical
// ruler holds about this many digits.
constexpr int longestWholeLabel = 8;

#endif // LABELPLAN_H
