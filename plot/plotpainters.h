#ifndef PLOTPAINTERS_H
#define PLOTPAINTERS_H

#include "geometry/axismapping.h"
#include "geometry/viewtransform.h"
#include "widgets/ticklabels.h"
#include "widgets/tickmarks.h"

#include <QList>

struct CurveTrace;
class QColor;
class QPainter;
class QPen;

// The layers of the plot area. Each draws onto the painter it is given,
// with the transform it is given, and sets its own pen: the screen, its
// cached backdrop and an exported picture draw with the same functions.

// One axis of the grid: the power-of-ten step and the indices of the lines
// that fall in the plot area; usable is false when the scale or the window
// cannot give a bounded set of lines.
struct GridAxis
{
    bool usable = false;
    MarkStep step;
    long long first = 0;
    long long last = 0;
};

// The grid lines of an axis between two pixel edges of the plot area.
GridAxis GridAxisFor(const AxisMapping &mapping, double lowEdge, double highEdge);
// Every tenth grid line is emphasised.
constexpr long long majorEvery = 10;
bool IsMajor(long long index);

// Width 0: one device pixel at every device pixel ratio.
QPen CosmeticPen(const QColor &colour);
QPen AxisPen();

// The white plot area.
void PaintPlotArea(QPainter &painter, const ViewTransform &transform);
void PaintGrid(QPainter &painter, const ViewTransform &transform, const GridAxis &xAxis,
               const GridAxis &yAxis);
// The tick marks along the x axis and along the y axis, with the axis pen.
void PaintXTicks(QPainter &painter, const ViewTransform &transform, const GridAxis &xAxis);
void PaintYTicks(QPainter &painter, const ViewTransform &transform, const GridAxis &yAxis);
// Each label in its box; the painter keeps the axis pen afterwards.
void PaintTickLabels(QPainter &painter, const QList<TickLabel> &labels);
void PaintAxisLines(QPainter &painter, const ViewTransform &transform);

// The pen the curve is drawn with.
const QPen &CurvePen();
// Draws the lines of a trace with a pen, by default the curve pen.
void PaintCurve(QPainter &painter, const CurveTrace &trace, const QPen &pen);
void PaintCurve(QPainter &painter, const CurveTrace &trace);
// A thin line along the top of the plot area: the curve shown is not yet
// traced for the view as it is.
void PaintBusyMark(QPainter &painter, const ViewTransform &transform);

#endif // PLOTPAINTERS_H
