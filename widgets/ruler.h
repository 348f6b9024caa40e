#ifndef RULER_H
#define RULER_H

#include "geometry/axismapping.h"
#include "widgets/labelplan.h"
#include "widgets/ticklabels.h"
#include "widgets/tickmarks.h"

#include <QFrame>
#include <QList>
#include <QString>
#include <QtGlobal>

// One tick of a ruler: where it sits in the ruler's own coordinates along its
// axis, whether it is a major tick (one that carries a label), and the value
// it stands for, which lies index steps from zero.
struct RulerTick
{
    double position = 0;
    bool major = false;
    double value = 0;
    qint64 index = 0;
    // The value as the decimal it stands for.
    DecimalNumber decimal;
};

// A passive strip of tick marks beside the plot. The owner pushes its scale
// and offset in through Change(); every accepted change is reported back
// through OnChange(); a value that comes back unchanged, bit for bit, ends
// the echo between the plot view and its rulers.
class Ruler : public QFrame
{
    Q_OBJECT

public:
    explicit Ruler(QWidget *parent = nullptr);

    // The ticks that a paint would draw, for the current scale, offset and
    // geometry. Empty when the scale is unusable.
    QList<RulerTick> TickMarks() const;
    // The labels that a paint would draw.
    QList<TickLabel> Labels() const;
    // What the labels are written relative to, shown once at the ruler's
    // end; empty when they are whole numbers.
    QString OffsetText() const;
    AxisMapping Mapping() const { return {c, m}; }
    // Paints the ruler in its own coordinates onto any painter.
    void Paint(QPainter &painter) const;

    double c = 1.0;
    double m = 0.0;
    double alongStart = 0;
    double alongEnd = 0;
    double acrossStart = 0;
    double acrossEnd = 0;
    bool horizontal = true;

signals:
    void OnChange(double, double);

public slots:
    void Change(double c, double m);
    void ChangeC(double c);
    void ChangeM(double m);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    LabelPlan Plan() const;
    QList<RulerTick> Ticks(const LabelPlan &plan) const;
    static void MarkLabelled(QList<RulerTick> &ticks, const QList<TickLabel> &labels);
    QList<TickLabel> LabelsOf(const LabelPlan &plan) const;
    QRectF OffsetBox(const LabelPlan &plan) const;
    void DrawOffset(QPainter &painter, const LabelPlan &plan) const;
    void DrawHorizontalTick(QPainter &painter, const RulerTick &tick) const;
    void DrawVerticalTick(QPainter &painter, const RulerTick &tick) const;
};

#endif // RULER_H
