#ifndef EXPLOREMODE_H
#define EXPLOREMODE_H

#include "plot/exploreoverlay.h"
#include "plot/plotoverlay.h"

#include <QPointF>

class FunctionVis;
class QAction;
class QKeyEvent;
class QMouseEvent;
class QPainter;
class QWheelEvent;
struct PlotFrame;

// The plot view's explore mode, switched by its action «Исследовать» (key
// E; Escape leaves it). While it is on, the view reads values off the
// curve: a trace point follows the mouse, with its coordinates in a box,
// the special points are dots, a left drag pans, Shift and a left drag
// zooms into a box, the wheel zooms about the mouse, and Page Up and Page
// Down move the trace point from curve to curve. While it is off,
// none of its handlers takes an event and nothing is traced for it, so the
// view behaves and looks as if it did not exist. It sits on the view from
// outside, as its child: it filters the view's events, asks for pans and
// zooms through the view's navigation and draws as the view's overlay.
class ExploreMode : public PlotOverlay
{
    Q_OBJECT

public:
    // Installs itself on the view and adds its switch to the view's actions.
    explicit ExploreMode(FunctionVis &view);

    bool IsOn() const;
    // Reads the mode from the user's settings and writes every change back.
    void KeepBetweenRuns();

    // Draws the mode over the curve the frame shows, refining on its
    // evaluation; nothing while the mode is off.
    void PaintOver(QPainter &painter, const PlotFrame &frame) override;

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

    bool eventFilter(QObject *watched, QEvent *event) override;
    // True where the mode took the event, which the view then never sees.
    bool MousePress(const QMouseEvent &event);
    bool MouseMove(const QMouseEvent &event);
    bool MouseRelease(const QMouseEvent &event);
    bool Wheel(const QWheelEvent &event);
    bool Key(const QKeyEvent &event);
    void Leave();
    void StepTrace(int direction);
    void CopyReading() const;
    void ZoomIntoBox();
    void StepCurve(int direction);
    ExploreScene Scene(const PlotFrame &frame) const;

    FunctionVis &view;
    ExploreOverlay overlay;
    TraceRequest request;
    Drag drag = Drag::None;
    // The curve the trace point reads: 0 the current one, k the frame's
    // k-th pin.
    std::size_t tracedCurve = 0;
    QPointF dragFrom;
};

#endif // EXPLOREMODE_H
