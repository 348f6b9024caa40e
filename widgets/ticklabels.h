#ifndef TICKLABELS_H
#define TICKLABELS_H

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class QFontMetricsF;

// The labels of one strip of ticks (a ruler, or one axis of the plot), worked
// out as data before anything is painted: which digits each number needs,
// where its text goes, and which labels are left out because they would be
// cut or would run into each other. The painter draws exactly this list.

// The text of a tick label: two significant digits, general format.
QString NumberToText(double x);

// A value's text with the given significant digits in general format; two
// digits give NumberToText().
QString LabelText(double value, int digits);

// The same rounded value as LabelText() written without an exponent.
QString PlainLabelText(double value, int digits);

// The texts of a strip's labels. With more than two digits, where some text
// would have an exponent, the whole strip is written plainly if no plain text
// is longer than the longest general one, so that neighbours read alike.
QStringList LabelTexts(const QList<double> &values, int digits);

// The fewest significant digits, at least two, with which the labels of a
// strip read right: every label differs from its neighbours and lies within
// a tenth of the spacing of its value. The values are in order along the
// strip and spacing is the world distance between neighbouring labelled ticks.
int LabelDigits(const QList<double> &values, double spacing);

// One labelled tick, in order along its strip. The index counts labelled
// ticks from the origin, so that a thinned strip keeps the same labels while
// it is moved.
struct LabelledTick
{
    qint64 index = 0;
    double value = 0;
    double position = 0;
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
    // World units and pixels between neighbouring labelled ticks.
    double spacing = 1;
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
