#include "plot/functionvis.h"

#include "plot/fitwindow.h"
#include "widgets/ruler.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// Fewer distinct doubles than this across the plot area, and neighbouring
// values lie so far apart that the grid turns to stripes and the curve to steps.
constexpr quint64 fewestDistinctValues = 16;

// Doubles in the order of their values as integers: neighbouring doubles
// differ by one, and both zeros are the same.
qint64 OrderedBits(double value)
{
    qint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits < 0 ? -(bits & std::numeric_limits<qint64>::max()) : bits;
}

// Whether the world values between two pixel edges hold enough distinct doubles.
bool ShowsDistinctValues(const AxisMapping &mapping, double lowEdge, double highEdge)
{
    if (!mapping.isUsable()) {
        return false;
    }
    const double low = mapping.toWorld(lowEdge);
    const double high = mapping.toWorld(highEdge);
    if (!IsFinitePair(low, high)) {
        return false;
    }
    const qint64 a = OrderedBits(std::min(low, high));
    const qint64 b = OrderedBits(std::max(low, high));
    return quint64(b) - quint64(a) + 1 >= fewestDistinctValues;
}

} // namespace

FunctionVis::FunctionVis(QWidget *parent) : QWidget(parent)
{
    setupUi(this);
    HRuler->horizontal = true;
    HRuler->update();
    VRuler->horizontal = false;
    VRuler->update();
    ShowWindow({-2, 2, -2, 2});
    // The lock button can do nothing; it only covers the corner where the
    // labels of the plot and both rulers would meet, so it shows no button.
    LockButton->setFlat(true);
    LockButton->setAutoFillBackground(true);
    // The menu key reaches only a widget that can hold the focus.
    setFocusPolicy(Qt::StrongFocus);
    connect(&curveWorker, &TraceWorker::Finished, this, &FunctionVis::CurveFinished);
    connect(&fitWorker, &TraceWorker::Finished, this, &FunctionVis::FitFinished);
}

FunctionVis::~FunctionVis() = default;

ViewTransform FunctionVis::Transform() const
{
    return {HorizontalMapping(), VerticalMapping(), plotLeft, plotTop, plotRight, plotBottom};
}

WorldWindow FunctionVis::VisibleWindow() const
{
    return Transform().VisibleWindow();
}

void FunctionVis::UpdateRulersAndRepaint()
{
    const AxisMapping horizontal = Transform().horizontal;
    HRuler->Change(horizontal.scale, horizontal.offset);
    // Read the members again: the first call may have changed them through
    // the rulers' echo.
    const AxisMapping vertical = Transform().vertical;
    VRuler->Change(vertical.scale, vertical.offset);
    emit WindowChanged();
    repaint();
}

bool FunctionVis::IsWithinViewLimits(double newScaleX, double newScaleY, double newOffsetX,
                                     double newOffsetY) const
{
    return ShowsDistinctValues({newScaleX, newOffsetX}, plotLeft, plotRight) &&
           ShowsDistinctValues({newScaleY, newOffsetY}, plotTop, plotBottom);
}

void FunctionVis::ApplyViewIfShowable(double newScaleX, double newScaleY, double newOffsetX,
                                      double newOffsetY)
{
    if (!IsWithinViewLimits(newScaleX, newScaleY, newOffsetX, newOffsetY)) {
        return;
    }
    scaleX = newScaleX;
    scaleY = newScaleY;
    offsetX = newOffsetX;
    offsetY = newOffsetY;
    UpdateRulersAndRepaint();
}

void FunctionVis::SetViewRange(double xa, double va, double xb, double vb)
{
    // Halves of both sizes: a window spanning most of the doubles has no
    // finite width, but a finite half.
    const double newScaleX = std::fabs(plotRight / 2 - plotLeft / 2) / std::fabs(xb / 2 - xa / 2);
    double newScaleY = std::fabs(plotBottom / 2 - plotTop / 2) / std::fabs(vb / 2 - va / 2);
    if (aspectLocked) {
        newScaleY = newScaleX;
    }
    // Halves first, so that a window reaching the largest doubles has a centre.
    const double newOffsetX = (plotLeft + plotRight) / 2 - (xa / 2 + xb / 2) * newScaleX;
    const double newOffsetY = (plotTop + plotBottom) / 2 - (va / 2 + vb / 2) * newScaleY;
    // A window or plot area without extent, or a value that is not finite,
    // cannot be shown; the current view is kept rather than made unusable.
    ApplyViewIfShowable(newScaleX, newScaleY, newOffsetX, newOffsetY);
}

void FunctionVis::ShowWindow(const WorldWindow &window)
{
    SetViewRange(window.left, -window.top, window.right, -window.bottom);
}

void FunctionVis::ZoomBy(double fx, double fy)
{
    ZoomAt(fx, fy, Transform().Centre());
}

void FunctionVis::ZoomAt(double fx, double fy, const QPointF &fixedPixel)
{
    const ViewTransform transform = Transform();
    const double cx = fixedPixel.x();
    const double cy = fixedPixel.y();
    const double wx = transform.horizontal.toWorld(cx);
    const double wv = transform.vertical.toWorld(cy);
    double newScaleX = fx * scaleX;
    double newScaleY = fy * scaleY;
    if (aspectLocked) {
        newScaleX = newScaleY = (newScaleX + newScaleY) / 2;
    }
    const double newOffsetX = cx - wx * newScaleX;
    const double newOffsetY = cy - wv * newScaleY;
    // Zooming far enough would overflow or underflow a scale; stop at the
    // last view that can still be shown.
    ApplyViewIfShowable(newScaleX, newScaleY, newOffsetX, newOffsetY);
}

void FunctionVis::PanBy(double dx, double dy)
{
    ApplyViewIfShowable(scaleX, scaleY, offsetX + dx, offsetY + dy);
}

bool FunctionVis::IsInPlotArea(double px, double py) const
{
    return Transform().Contains(px, py);
}

void FunctionVis::ChangeH(double c, double m)
{
    scaleX = c;
    offsetX = m;
}

void FunctionVis::ChangeV(double c, double m)
{
    scaleY = c;
    offsetY = m;
}

void FunctionVis::HVLock(bool b)
{
    if (!b) {
        disconnect(HRuler, &Ruler::OnChange, VRuler, &Ruler::ChangeC);
        disconnect(VRuler, &Ruler::OnChange, HRuler, &Ruler::ChangeC);
        return;
    }
    const double common = (HRuler->c + VRuler->c) / 2;
    HRuler->Change(common, HRuler->m);
    VRuler->Change(common, VRuler->m);
    // Unique, so that locking twice does not double the echo.
    connect(HRuler, &Ruler::OnChange, VRuler, &Ruler::ChangeC, Qt::UniqueConnection);
    connect(VRuler, &Ruler::OnChange, HRuler, &Ruler::ChangeC, Qt::UniqueConnection);
    emit WindowChanged();
    repaint();
}

void FunctionVis::Resolution(int n)
{
    resolution = n;
    repaint();
}

void FunctionVis::s_left()
{
    PanBy(panStep, 0);
}

void FunctionVis::s_right()
{
    PanBy(-panStep, 0);
}

void FunctionVis::s_up()
{
    PanBy(0, panStep);
}

void FunctionVis::s_down()
{
    PanBy(0, -panStep);
}

void FunctionVis::s_in()
{
    ZoomBy(zoomFactor, zoomFactor);
}

void FunctionVis::s_out()
{
    ZoomBy(1 / zoomFactor, 1 / zoomFactor);
}

void FunctionVis::s_hin()
{
    ZoomBy(zoomFactor, 1);
}

void FunctionVis::s_hout()
{
    ZoomBy(1 / zoomFactor, 1);
}

void FunctionVis::s_vin()
{
    ZoomBy(1, zoomFactor);
}

void FunctionVis::s_vout()
{
    ZoomBy(1, 1 / zoomFactor);
}

void FunctionVis::s_1x1(bool b)
{
    aspectLocked = b;
    if (b) {
        ShowWindow(VisibleWindow());
    }
}

void FunctionVis::ApplyDefaultView()
{
    const bool wasLocked = aspectLocked;
    aspectLocked = true;
    ShowWindow({-10, 10, -10, 10});
    aspectLocked = wasLocked;
}

// One press shows the whole curve: it is traced over its whole range for
// the fit, whatever the view shows and whatever the last paint traced.
void FunctionVis::s_opt()
{
    if (!formulaValid) {
        ApplyDefaultView();
        return;
    }
    fitJob = FitJob();
    fitWorker.Start(fitJob);
    if (fitWorker.WaitFor(traceWait)) {
        ApplyFit(*fitWorker.Take());
    }
}

void FunctionVis::s_def()
{
    ApplyDefaultView();
}

void FunctionVis::b_grid(bool b)
{
    showGrid = b;
    repaint();
}

void FunctionVis::b_axes(bool b)
{
    showAxes = b;
    repaint();
}

// The picture does not follow the mouse; a held button only refreshes it.
void FunctionVis::mousePressEvent(QMouseEvent *event)
{
    if (event->buttons() != Qt::NoButton) {
        repaint();
    }
}

void FunctionVis::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->buttons() != Qt::NoButton) {
        repaint();
    }
}

void FunctionVis::mouseDoubleClickEvent(QMouseEvent *event)
{
    mousePressEvent(event);
}

void FunctionVis::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() != Qt::NoButton) {
        repaint();
    }
}

// Comes after the press of the right button, which has repainted already.
// From the menu key the mouse may be anywhere: the menu opens on the plot.
// It offers the actions added to the view, such as the picture commands.
void FunctionVis::contextMenuEvent(QContextMenuEvent *event)
{
    const QPoint plotCentre(qRound((plotLeft + plotRight) / 2), qRound((plotTop + plotBottom) / 2));
    const bool fromKeyboard = event->reason() == QContextMenuEvent::Keyboard;
    if (actions().isEmpty()) {
        event->ignore();
        return;
    }
    PopUpMenu(fromKeyboard ? mapToGlobal(plotCentre) : event->globalPos());
}

// Does not wait for the menu: it closes and deletes itself.
QMenu *FunctionVis::PopUpMenu(const QPoint &globalPosition)
{
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addActions(actions());
    menu->popup(globalPosition);
    return menu;
}

void FunctionVis::wheelEvent(QWheelEvent *event)
{
    WheelZoom(event->angleDelta(), Transform().Centre());
}

void FunctionVis::WheelZoom(const QPoint &angleDelta, const QPointF &fixedPixel)
{
    const int notches = wheelNotches.Take(angleDelta);
    double factor = 1;
    // Past overflow more steps change nothing; a huge delta must not spin.
    for (int i = 0; i < std::abs(notches) && std::isfinite(factor); ++i) {
        factor *= zoomFactor;
    }
    if (notches < 0) {
        factor = 1 / factor;
    }
    ZoomAt(factor, factor, fixedPixel);
}

// The plot's keys do what the buttons above it do.
void FunctionVis::keyPressEvent(QKeyEvent *event)
{
    // Shift makes "+" on most layouts; other chords are the window's shortcuts.
    constexpr char16_t russianLayoutF = u'\u0410';
    if (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left:
        s_left();
        break;
    case Qt::Key_Right:
        s_right();
        break;
    case Qt::Key_Up:
        s_up();
        break;
    case Qt::Key_Down:
        s_down();
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        s_in();
        break;
    case Qt::Key_Minus:
        s_out();
        break;
    case Qt::Key_0:
        s_def();
        break;
    case Qt::Key_F:
    case russianLayoutF:
        s_opt();
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void FunctionVis::resizeEvent(QResizeEvent *)
{
    const WorldWindow window = VisibleWindow();
    const QRect area = dummy->geometry();
    plotLeft = area.left();
    plotTop = area.top();
    plotRight = area.right();
    plotBottom = area.bottom();
    ShowWindow(window);
}
