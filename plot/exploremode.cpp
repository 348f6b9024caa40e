/*
 * Turns the view's mouse, wheel and key events into pans, zooms and a request for the point to
 * read. The event filter hands an event to its handler, which changes the drag, the request or the
 * zoom box and has the view repaint; PaintOver then builds a scene from the frame and lets the
 * overlay resolve the request and draw. A reading is therefore as old as the last paint, and the
 * handlers that start from one rely on that. The action's checked state is the sole record of
 * whether the mode is on.
 */
#include "plot/exploremode.h"

#include "plot/functionvis.h"
#include "plot/plotframe.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSettings>
#include <QWheelEvent>

#include <limits>

namespace {

const QString settingsOrganisation = QStringLiteral("funcplot");
const QString settingsApplication = QStringLiteral("funcplot");
// A missing value reads as off, so renaming the key forgets the user's choice.
const QString exploreKey = QStringLiteral("plot/explore");

// A box narrower or lower than this is a click, not a zoom.
constexpr double leastBoxSide = 3;

} // namespace

ExploreMode::ExploreMode(FunctionVis &view) : PlotOverlay(&view), view(view)
{
    action = new QAction(tr("Исследовать"), this);
    action->setCheckable(true);
    action->setToolTip(
        tr("Исследовать график (E): точка на кривой под мышью с её координатами, нули, "
           "экстремумы, пересечения с осями, полюсы и разрывы; перетаскивание двигает вид, "
           "колесо масштабирует у мыши, Shift и рамка увеличивают выделенное. Esc — выйти."));
    action->setShortcut(QKeySequence(Qt::Key_E));
    // E types a letter elsewhere in the window; only the plot takes it.
    action->setShortcutContext(Qt::WidgetShortcut);
    // A widget shortcut fires only for a widget that holds the action, so this gives the view the
    // key as well as the menu entry.
    view.addAction(action);
    // Apart from the commands that come after it in the view's menu.
    auto *separator = new QAction(this);
    separator->setSeparator(true);
    view.addAction(separator);
    connect(action, &QAction::toggled, this, &ExploreMode::SetOn);
    view.installEventFilter(this);
    view.SetOverlay(this);
}

bool ExploreMode::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &view) {
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // The second press of a quick pair arrives as a double click; it has to start a drag like any
    // other press.
    case QEvent::MouseButtonDblClick:
        return MousePress(static_cast<const QMouseEvent &>(*event));
    case QEvent::MouseMove:
        return MouseMove(static_cast<const QMouseEvent &>(*event));
    case QEvent::MouseButtonRelease:
        return MouseRelease(static_cast<const QMouseEvent &>(*event));
    case QEvent::Wheel:
        return Wheel(static_cast<const QWheelEvent &>(*event));
    case QEvent::KeyPress:
        return Key(static_cast<const QKeyEvent &>(*event));
    case QEvent::Leave:
        Leave();
        return false;
    default:
        return false;
    }
}

bool ExploreMode::IsOn() const
{
    return action->isChecked();
}

void ExploreMode::KeepBetweenRuns()
{
    const QSettings settings(settingsOrganisation, settingsApplication);
    // Restored before the saving connection below is made, so that reading the setting does not
    // write it back.
    SetOn(settings.value(exploreKey, false).toBool());
    connect(action, &QAction::toggled, this, [](bool on) {
        QSettings(settingsOrganisation, settingsApplication).setValue(exploreKey, on);
    });
}

// Works in two passes when the state changes: the first only flips the action, whose signal calls
// in again with the states equal. A call with the state already held goes straight to the second
// part and resets the trace, the drag and the box.
void ExploreMode::SetOn(bool on)
{
    if (action->isChecked() != on) {
        // Comes back here through the action's signal.
        action->setChecked(on);
        return;
    }
    // Moves without a button reach the view only while the mode wants them.
    view.setMouseTracking(on);
    view.SetPointSearch(on);
    if (on) {
        view.setCursor(Qt::CrossCursor);
    } else {
        view.unsetCursor();
    }
    request = TraceRequest();
    tracedCurve = 0;
    drag = Drag::None;
    overlay.zoomBox = QRectF();
    view.repaint();
}

bool ExploreMode::MousePress(const QMouseEvent &event)
{
    if (!IsOn() || event.button() != Qt::LeftButton) {
        return false;
    }
    dragFrom = event.position();
    // Drops the reading for the length of the drag; the release asks for a new one.
    request = TraceRequest();
    if (event.modifiers() & Qt::ShiftModifier) {
        drag = Drag::Box;
        overlay.zoomBox = QRectF(dragFrom, dragFrom);
    } else {
        drag = Drag::Pan;
        view.setCursor(Qt::ClosedHandCursor);
    }
    view.update();
    return true;
}

bool ExploreMode::MouseMove(const QMouseEvent &event)
{
    if (!IsOn()) {
        return false;
    }
    const QPointF at = event.position();
    switch (drag) {
    case Drag::Pan: {
        const QPointF moved = at - dragFrom;
        // The start moves along, so each pan gets only the latest step: 100, 103, 107 pans by 3
        // and then by 4.
        dragFrom = at;
        view.PanBy(moved.x(), moved.y());
        return true;
    }
    case Drag::Box: {
        const ViewTransform transform = view.Transform();
        const QRectF area(QPointF(transform.left, transform.top),
                          QPointF(transform.right, transform.bottom));
        // A drag up or to the left would give a negative size, which normalizing turns round. The
        // part outside the plot area is cut off.
        overlay.zoomBox = QRectF(dragFrom, at).normalized().intersected(area);
        view.update();
        return true;
    }
    case Drag::None:
        break;
    }
    // A move with some other button held belongs to the view.
    if (event.buttons() != Qt::NoButton) {
        return false;
    }
    request.kind = TraceRequest::Kind::Mouse;
    request.pixel = at;
    view.update();
    return true;
}

bool ExploreMode::MouseRelease(const QMouseEvent &event)
{
    if (!IsOn() || event.button() != Qt::LeftButton || drag == Drag::None) {
        return false;
    }
    // The drag ends before the zoom is made, so its kind is kept aside for the test below.
    const Drag ended = drag;
    drag = Drag::None;
    view.setCursor(Qt::CrossCursor);
    if (ended == Drag::Box) {
        ZoomIntoBox();
    }
    request.kind = TraceRequest::Kind::Mouse;
    // The request holds a pixel, not a place in the world, so after a zoom it is read against the
    // new window.
    request.pixel = event.position();
    view.update();
    return true;
}

void ExploreMode::ZoomIntoBox()
{
    const QRectF box = overlay.zoomBox;
    // Cleared before the size test, so a box too small to zoom into vanishes as well.
    overlay.zoomBox = QRectF();
    if (box.width() < leastBoxSide || box.height() < leastBoxSide) {
        return;
    }
    view.ShowWindow(view.Transform().WindowOf(box.left(), box.top(), box.right(), box.bottom()));
}

// Zooms about the mouse rather than about the plot's centre.
bool ExploreMode::Wheel(const QWheelEvent &event)
{
    if (!IsOn()) {
        return false;
    }
    view.WheelZoom(event.angleDelta(), event.position());
    return true;
}

bool ExploreMode::Key(const QKeyEvent &event)
{
    if (!IsOn()) {
        return false;
    }
    // Tested before the modifiers, since the copy shortcut carries one and would be turned away
    // below.
    if (event.matches(QKeySequence::Copy)) {
        CopyReading();
        return true;
    }
    // Arrow keys may carry the keypad flag, which is let through; with Shift or Ctrl they stay the
    // view's.
    if (event.modifiers() & ~Qt::KeypadModifier) {
        return false;
    }
    switch (event.key()) {
    case Qt::Key_Escape:
        SetOn(false);
        return true;
    case Qt::Key_Left:
        StepTrace(-1);
        return true;
    case Qt::Key_Right:
        StepTrace(1);
        return true;
    case Qt::Key_PageDown:
        StepCurve(1);
        return true;
    case Qt::Key_PageUp:
        StepCurve(-1);
        return true;
    default:
        return false;
    }
}

void ExploreMode::Leave()
{
    // A reading reached by the keys stays when the mouse leaves, and so does a drag under way.
    if (IsOn() && drag == Drag::None && request.kind == TraceRequest::Kind::Mouse) {
        request = TraceRequest();
        view.update();
    }
}

void ExploreMode::StepTrace(int direction)
{
    const Reading &reading = overlay.TracePoint();
    // Not a number tells StepFrom to start from an end of the curve. A meeting of two curves has
    // no parameter either, so stepping from one does the same.
    const double from =
        reading.valid ? reading.point.parameter : std::numeric_limits<double>::quiet_NaN();
    double next = 0;
    if (!overlay.StepFrom(from, direction, next)) {
        return;
    }
    request.kind = TraceRequest::Kind::Parameter;
    request.parameter = next;
    // Paints at once, so that the next key press steps from the new reading.
    view.repaint();
}

// To the next curve in a direction, round: the current one, then the
// visible pins. The point read moves to the curve at the same place.
void ExploreMode::StepCurve(int direction)
{
    const std::size_t curves = 1 + view.ShownFrame().pins.size();
    // Adding the count before the direction keeps the unsigned sum from passing below zero: of 3
    // curves, 0 stepped by -1 is (0 + 2) % 3 = 2.
    tracedCurve = (tracedCurve + std::size_t(int(curves) + direction)) % curves;
    const Reading &reading = overlay.TracePoint();
    if (reading.valid) {
        request.kind = TraceRequest::Kind::Mouse;
        request.pixel = reading.pixel;
    }
    view.repaint();
}

void ExploreMode::CopyReading() const
{
    const Reading &reading = overlay.TracePoint();
    if (reading.valid) {
        QGuiApplication::clipboard()->setText(reading.copyText);
    }
}

ExploreScene ExploreMode::Scene(const PlotFrame &frame) const
{
    ExploreScene scene;
    scene.curve = frame.curves.empty() ? nullptr : frame.curves.front().trace;
    scene.evaluate = frame.evaluate;
    scene.slope = frame.slope;
    scene.transform = frame.transform;
    scene.searched = frame.pointsSearched;
    scene.found = frame.found;
    scene.formula = frame.formula;
    UsedMask used = frame.usedMask;
    // A traced pin that is no longer in the frame falls back to the current curve.
    if (tracedCurve > 0 && tracedCurve <= frame.pins.size() && frame.evaluatePin) {
        scene.curve = frame.pins[tracedCurve - 1].trace;
        const auto evaluatePin = frame.evaluatePin;
        const std::size_t index = tracedCurve - 1;
        scene.evaluate = [evaluatePin, index](double s) { return evaluatePin(index, s); };
        scene.slope = nullptr;
        used = frame.pinDetails[tracedCurve - 1].used;
    }
    // The whole mask is compared, so a formula of several letters counts as a curve.
    switch (used) {
    case LetterX:
        scene.form = TraceForm::GraphOfX;
        break;
    case LetterY:
        scene.form = TraceForm::GraphOfY;
        break;
    default:
        scene.form = TraceForm::Curve;
        break;
    }
    // A pin's readout keeps the digits of a curve: only the current curve says its form.
    scene.polar = tracedCurve == 0 && frame.usedMask == LetterA && frame.assignedMask == LetterR;
    scene.parameterName = VariableLetterName(used);
    scene.font = frame.font;
    return scene;
}

void ExploreMode::PaintOver(QPainter &painter, const PlotFrame &frame)
{
    if (!IsOn()) {
        return;
    }
    // Update comes first: Paint draws the pixels and the text that it leaves behind.
    overlay.Update(Scene(frame), request);
    overlay.Paint(painter);
}
