#ifndef EXPLOREMODE_H
#define EXPLOREMODE_H

#include "plot/exploreoverlay.h"

#include <QObject>
#include <QPointF>

class FunctionVis;
class QAction;
class QKeyEvent;
class QMouseEvent;
class QPainter;

// The plot view's explore mode, switched by its action «Исследовать» (key
// E; Escape leaves it). While it is on, the view reads values off the
// curve: a trace point follows the mouse, with its coordinates in a box,
// the special points are dots, a left drag pans, Shift and a left drag
// zooms into a box, and the wheel zooms about the mouse. While it is off,
// none of its handlers takes an event and nothing is traced for it, so the
// view behaves and looks as if it did not exist.
class ExploreMode : public QObject
{
    Q_OBJECT

public:
    explicit ExploreMode(FunctionVis &view);

    bool IsOn() const;
    // Reads the mode from the user's settings and writes every change back.
    void KeepBetweenRuns();

    // The view's event handlers pass their events here first; true means
    // the mode took it.
    bool MousePress(const QMouseEvent &event);
    bool MouseMove(const QMouseEvent &event);
    bool MouseRelease(const QMouseEvent &event);
    bool Key(const QKeyEvent &event);
    void Leave();

    // Draws the mode over the curve the paint traced (null when none),
    // refining on the given evaluation.
    void PaintOverlay(QPainter &painter, const CurveTrace *trace, const CurveEvaluation &curve);

    const ExploreOverlay &Overlay() const { return overlay; }

    QAction *action = nullptr;

public slots:
    void SetOn(bool on);

private:
    enum class Drag
    {
        None,
        Pan,
        Box
    };

    void StepTrace(int direction);
    void CopyReading() const;
    void ZoomIntoBox();
    ExploreScene Scene(const CurveTrace *trace, const CurveEvaluation &curve) const;

    FunctionVis &view;
    ExploreOverlay overlay;
    TraceRequest request;
    Drag drag = Drag::None;
    QPointF dragFrom;
};

#endif // EXPLOREMODE_H
