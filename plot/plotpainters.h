#ifndef PLOTPAINTERS_H
#define PLOTPAINTERS_H

struct CurveTrace;
class QPainter;
class QPen;

// The pen the curve is drawn with.
const QPen &CurvePen();

// Draws the lines of a trace with the curve pen.
void PaintCurve(QPainter &painter, const CurveTrace &trace);

#endif // PLOTPAINTERS_H
