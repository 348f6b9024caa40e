#ifndef TICKLABELS_H
#define TICKLABELS_H

#include "widgets/tickmarks.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

class QFontMetricsF;

// The labels of one strip of ticks (a ruler, or one axis of the plot), worked
// out as data before anything is painted: the text of each number, where it
// goes, and which labels are left out because they would be cut or would run
// into each other. The painter draws exactly this list.

// The text of a tick label: the shortest decimal that reads back as exactly
// the value, written plainly ("600", "0.05") or with an exponent ("1e-06"),
// whichever is shorter; a zero without a sign.
QString NumberToText(double x);

// The texts of a strip's labels, each the shortest that reads back as its
// value, all in the one notation whose longest text is the shorter, so that
// neighbours read alike.
QStringList LabelTexts(const QList<double> &values);

// The texts of decimals, each exactly the decimal, in the one notation that
// LabelTexts() would write their values in.
QStringList DecimalTexts(const QList<DecimalNumber> &decimals);

// One labelled tick, in order along its strip. The index counts labelled
// ticks from the origin, so that a thinned strip keeps the same labels while
// it is moved. A tick placed at a decimal names it: its label shows that
// decimal, which reads back as the value, rather than the shortest text of
// the value, which far from the origin may end in other digits.
struct LabelledTick
{
    LabelledTick() = default;
    LabelledTick(qint64 index, double value, double position,
                 std::optional<DecimalNumber> decimal = std::nullopt)
        : index(index), value(value), position(position), decimal(decimal)
    {}

    qint64 index = 0;
    double value = 0;
    double position = 0;
    std::optional<DecimalNumber> decimal;
    // A text worked out beforehand (a label relative to an offset); empty
    // where the label writes its decimal.
    QString text;
};

// Where the labels of a strip may go. Along the axis a label is centred on
// its tick; across it lies in [acrossStart, acrossEnd] placed by alignment.
// A label is drawn only whole inside bounds.
struct LabelStrip
{
    Qt::Orientation orientation = Qt::Horizontal;
    QRectF bounds;
    double acrossStart = 0;
    double acrossEnd = 0;
    Qt::Alignment alignment = Qt::AlignCenter;
    // Pixels between neighbouring ticks.
    double pixelSpacing = 1;
};

// A label as it is drawn: its text centred in box.
struct TickLabel
{
    qint64 index = 0;
    double value = 0;
    QString text;
    QRectF box;
};

QList<TickLabel> LayOutTickLabels(const QList<LabelledTick> &ticks, const LabelStrip &strip,
                                  const QFontMetricsF &metrics);

#endif // TICKLABELS_H
