#ifndef FUNCTIONVIS_H
#define FUNCTIONVIS_H

#include "formula/formulacheck.h"
#include "formula/formulaparser.h"
#include "formula/valuetable.h"
#include "formula/variableletters.h"
#include "geometry/axismapping.h"
#include "geometry/viewtransform.h"
#include "geometry/worldwindow.h"
#include "plot/curvepins.h"
#include "plot/curvetracer.h"
#include "plot/fitwindow.h"
#include "plot/pindefinition.h"
#include "plot/plotframe.h"
#include "plot/plotoverlay.h"
#include "plot/plotpainters.h"
#include "plot/plotrenderer.h"
#include "plot/stalecurve.h"
#include "plot/tracejob.h"
#include "plot/traceworker.h"
#include "plot/viewranges.h"
#include "plot/wheelnotches.h"
#include "ui_functionvis.h"
#include "widgets/ticklabels.h"
#include "widgets/tickmarks.h"

#include <QPointer>
#include <QSet>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

class QDataStream;
class QMenu;
class QPainter;
class QPen;
class StateReader;

// The plot view. World coordinates map to pixels per axis by a scale and an
// offset: px = x * scaleX + offsetX, py = offsetY - y * scaleY. Vertical
// windows are passed in the downward form v = -y. Every change of the view
// tells both rulers and repaints at once. The view keeps the state; each
// paint has a worker trace the curve again on copies of the formula and
// tables, through the Transform() of it, waits a frame's time for it, and
// has a PlotRenderer draw the frame. A curve slower than that is shown as
// its last trace, moved to the view, until its new trace arrives.
class FunctionVis : public QWidget, public Ui::FunctionVis
{
    Q_OBJECT

public:
    explicit FunctionVis(QWidget *parent = nullptr);
    ~FunctionVis() override;

    // Zooms keeping the world point under the given pixel where it is.
    void ZoomAt(double fx, double fy, const QPointF &fixedPixel);
    // Zooms by the whole notches the wheel has turned, a part of one kept
    // for the next turn, keeping the world point under the pixel.
    void WheelZoom(const QPoint &angleDelta, const QPointF &fixedPixel);
    // Whether a view can be shown: finite scales and offsets, and at least
    // about sixteen distinct doubles across the plot area on each axis.
    // Every change of scale or offset (zoom, pan, window, fit, load) is
    // refused, leaving the view as it was, where this does not hold.
    bool IsWithinViewLimits(double newScaleX, double newScaleY, double newOffsetX,
                            double newOffsetY) const;
    AxisMapping HorizontalMapping() const { return {scaleX, offsetX}; }
    // Maps the downward value v = -y.
    AxisMapping VerticalMapping() const { return {scaleY, offsetY}; }
    // The scales, offsets and plot area as one value: what tracing, painting
    // and export convert with.
    ViewTransform Transform() const;

    // What the last paint's trace found: its samples, lines, breaks and box.
    const CurveTrace &LastTrace() const { return lastTrace; }
    // The map the last trace was made through.
    const ViewTransform &LastTraceTransform() const { return lastTraceTransform; }
    // The trace of the whole curve the last fit chose its window from.
    const CurveTrace &FitTrace() const { return fitTrace; }
    // Whether the grey curve of a failed edit has its trace of this view.
    bool IsStaleTracedFor(const ViewTransform &transform) const
    {
        return staleTraced && SameTransform(staleTraceTransform, transform);
    }
    // Whether the curve shown is not yet traced for the view as it is.
    bool IsTracing() const { return curveWorker.IsBusy(); }
    // Repaints at once what a change of the curve alone changes: all of the
    // view but the rulers and the corner button, which paint every pixel of
    // their own and stay as they are.
    void RepaintWithoutRulers();
    // How long a paint or a fit waits for its trace, in milliseconds, before
    // it shows what it has and goes on when the trace arrives.
    int traceWait = defaultTraceWait;
    static const int defaultTraceWait;
    // Checks the formula into the view's parser and tables; the view draws
    // no curve of it until a correct check hands it its plot mode. Until
    // then the last correct curve shows in grey, without marks.
    FormulaCheck CheckFormula(const QString &text,
                              qsizetype lengthCap = FormulaCheck::maxTracedFormulaLength);

    // The frame of the view as it is now, without curves.
    PlotFrame Frame() const;
    // The frame a picture of the view draws: the curve the screen shows
    // when the last paint traced the view as it is now (traced again, a
    // random formula would draw other values), else the curve traced into
    // the caller's trace on a formula and tables of its own. The view is
    // left as it was either way. A picture that keeps the curve's geometry
    // takes the screen's curve only where it has no pixel columns to fold.
    PlotFrame PictureFrame(CurveTrace &ownTrace, CurveLines lines = CurveLines::PixelColumns) const;
    // Draws over every screen paint; null for nothing. Held until the
    // overlay is destroyed.
    void SetOverlay(PlotOverlay *overlay);
    // Whether the trace worker also looks for the current curve's special
    // points and where it meets the visible pins, for the overlay: the
    // frame of each paint carries what it found for that view.
    void SetPointSearch(bool on);

    // The curves kept beside the current one, drawn behind it. Mutable as
    // their traces are caches of the view, which a const picture fills too.
    mutable CurvePins pins;
    // The current curve as a pin keeps it; none without a correct formula.
    std::optional<PinDefinition> CurrentSpec() const;
    // The frame of the last screen paint.
    const PlotFrame &ShownFrame() const { return shownFrame; }
    // Where the last screen paint drew the legend.
    const LegendLayout &ShownLegend() const { return shownLegend; }
    // After any change of the pins: repaints, and forgets the last frame's.
    void PinsChanged();
    // The formula text as the user wrote it.
    QString CurrentFormulaText() const;
    // Following the view: a graph's axis range (x of y = f(x), y of
    // x = f(y)) whose flag is set, or that has no stored ends, is the
    // visible extent along that axis, whatever the tables hold; a formula
    // that reads no special letter (a constant) draws across the view too.
    // The flag is kept per name and takes effect only in such a mode.
    bool RangeCanFollow(const QString &name) const;
    bool RangeFollows(const QString &name) const;
    // Takes effect at the next paint; the caller repaints.
    void SetRangeFollowing(const QString &name, bool follow);
    // Every name whose flag is set, in whatever mode.
    const QSet<QString> &FollowingRangeFlags() const { return followedRanges; }
    // The visible extent along a graph's axis, x or y.
    RangeEnds ExtentOfAxis(const QString &name) const;
    // What the curve is sampled over: the view's extent for a following
    // range, else the stored range cut to the view as its mode wants. A
    // stored range is only looked up; a missing one gets its start range.
    SampleRange SampledRange() const;

    // Opens the context menu of the view's actions at a global position.
    QMenu *PopUpMenu(const QPoint &globalPosition);

    // Fields 4 to 10 of a state file: read whole first, so that a damaged
    // file changes nothing, then applied.
    struct SavedState
    {
        ValueTable rangeMin;
        ValueTable rangeMax;
        ValueTable parameterValues;
        WorldWindow window;
    };
    static SavedState ReadState(StateReader &reader);
    // Takes the tables over: a copy left behind would make the next write
    // to a table copy all of it.
    void ApplyState(SavedState &&state);
    // Drops every table entry that the formula does not read, before a
    // loaded file's tables replace them: the old and the new tables of a
    // large file would not fit in memory together. What is drawn until then
    // stays the same.
    void DropEntriesNotRead();

    // Names other code relies on: the view's operations, tables and fields
    // as the window, the state files, the tests and the benchmarks reach
    // them. Painting and tracing go through a renderer and a tracer; these
    // forward to them.
    void SetViewRange(double xa, double va, double xb, double vb);
    // The same through a world window, y upward.
    void ShowWindow(const WorldWindow &window);
    void ZoomBy(double fx, double fy);
    void PanBy(double dx, double dy);
    bool IsInPlotArea(double px, double py) const;
    static int CountBits(int m);
    // The pen the curve is drawn with.
    static const QPen &CurvePen();
    bool ValidatePlotMode(UsedMask &used, AssignedMask &assigned);
    void ComputeSampleRange();
    void EvaluatePoint(double s, double &x, double &y);
    void ParametricPoint(double &x, double &y, double &r, double &a);
    void TraceCurve();
    void DrawClippedSegment(double px1, double py1, double px2, double py2);
    void DrawGridAndAxes();
    // The axis labels that a paint would draw, in the view's coordinates.
    QList<TickLabel> XAxisLabels() const;
    QList<TickLabel> YAxisLabels() const;
    void WriteState(QDataStream &stream) const;

    double panStep = 20.0;
    double zoomFactor = 1.1;
    bool aspectLocked = false;
    ValueTable inputValues;
    ValueTable resultValues;
    ValueTable rangeMin;
    ValueTable rangeMax;
    ValueTable parameterValues;
    FormulaParser parser;
    bool formulaValid = false;
    bool showGrid = false;
    bool showAxes = false;
    UsedMask usedMask = 0;
    AssignedMask assignedMask = 0;
    int resolution = 0;
    // The painter of the paint under way, for TraceCurve, DrawClippedSegment
    // and DrawGridAndAxes; null between paints.
    QPainter *activePainter = nullptr;
    double sampleStart = 0;
    double sampleEnd = 0;
    double plotLeft = -1;
    double plotRight = 1;
    double plotTop = -1;
    double plotBottom = 1;
    double scaleX = 0.5;
    double scaleY = 0.5;
    double offsetX = 0;
    double offsetY = 0;
    double boxMinX = 0;
    double boxMaxX = 0;
    double boxMinY = 0;
    double boxMaxY = 0;

signals:
    // The visible window changed (scale, offset or plot area).
    void WindowChanged();

public slots:
    void ChangeH(double c, double m);
    void ChangeV(double c, double m);
    void HVLock(bool b);
    void Resolution(int n);
    void s_left();
    void s_right();
    void s_up();
    void s_down();
    void s_in();
    void s_out();
    void s_hin();
    void s_hout();
    void s_vin();
    void s_vout();
    void s_1x1(bool b);
    void s_opt();
    void s_def();
    void b_grid(bool b);
    void b_axes(bool b);
    // End of the names other code relies on.

signals:
    // A trace that outlasted its paint has arrived and been painted.
    void TraceArrived();
    // A fit that outlasted its press has ended: applied, or dropped since
    // the view or the curve changed meanwhile.
    void FitEnded(bool applied);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    WorldWindow VisibleWindow() const;
    void UpdateRulersAndRepaint();
    void ApplyViewIfShowable(double newScaleX, double newScaleY, double newOffsetX,
                             double newOffsetY);
    void ApplyDefaultView();
    FitWindow::Window WholeCurveWindow(const CurveTrace &whole,
                                       const std::vector<TracedCurve> &wholePins);
    bool AddWholePin(const CurveTrace &whole, std::vector<double> &xs, std::vector<double> &ys);
    bool LastTraceIsShown() const;
    void TakePlotMode(UsedMask independent, AssignedMask assigned, bool readsIndependent = true);
    UsedMask FollowedAxisNow() const;
    StaleCurve::Range ShownRange() const;
    SampleRange WholeRange() const;
    FitWindow::Window KeepFollowedAxis(FitWindow::Window fitted, const FitWindow::View &view) const;
    void TraceLastCurve();
    CurveRequest CurrentRequest(const SampleRange &range) const;
    TraceJob CurveJob();
    TraceJob FitJob();
    void TraceShownCurves();
    const CurveTrace *CurveToShow();
    const CurveTrace *MovedLastTrace();
    const CurveTrace *StaleCurveToShow();
    void TakeCurve(TraceResult &&result);
    void TakeCurrentCurve(TracedCurve &curve, const ViewTransform &transform);
    void TakeFoundPoints(FoundPoints &&found);
    void CurveFinished();
    void FitFinished();
    void ApplyFit(TraceResult &&result);
    void FillFrame(PlotFrame &frame) const;
    void AddCurrentCurve(PlotFrame &frame, const CurveTrace &trace) const;
    void PaintOverlay(QPainter &painter);
    void TraceOwnCurve(CurveTrace &trace, CurveLines lines) const;
    void AddPicturePins(PlotFrame &frame, CurveLines lines) const;

    // The text of the last check, as the user wrote it.
    QString checkedFormula;

    // Names whose range follows the view in a graph over their axis.
    QSet<QString> followedRanges;
    // False for a constant: its independent variable is the axis it is
    // drawn over, which it does not read.
    bool independentRead = true;

    PlotRenderer renderer;
    // The frame of the last screen paint, kept so that its buffers are reused.
    PlotFrame shownFrame;
    QPointer<PlotOverlay> overlay;
    LegendLayout shownLegend;

    WheelNotches wheelNotches;

    // Kept from paint to paint, so that its buffers are reused.
    CurveTrace lastTrace;
    CurveTrace fitTrace;
    // The last correct curve while the formula is not correct, drawn in grey.
    StaleCurve staleCurve;
    CurveTrace staleTrace;
    ViewTransform staleTraceTransform;
    bool staleTraced = false;
    // What the last picture traced of the pins and the grey curve for itself.
    mutable std::vector<CurveTrace> picturePinTraces;
    mutable CurveTrace pictureStaleTrace;
    // The map the last trace was drawn through; a picture of the same view
    // draws that trace again.
    ViewTransform lastTraceTransform;
    bool lastTraceValid = false;
    // Whether the last paint showed a trace made for the view as it was.
    bool lastTraceCurrent = false;

    TraceWorker curveWorker;
    TraceWorker fitWorker;
    // What the worker traces now, and what lastTrace was traced from.
    TraceJob curveJob;
    TraceJob lastTraceJob;
    // The last trace arrived after its paint: paints of the same view and
    // curve show it rather than trace it again.
    bool lastTraceArrivedLate = false;
    TraceJob fitJob;
    // The last trace moved to the view, while a new one is on its way.
    CurveTrace movedTrace;
    bool pointSearch = false;
    // What the last finished job's search found, never changed once made:
    // the next job reads it while the view keeps it.
    std::shared_ptr<const FoundPoints> lastFound;
    // The window a load gave and the view it made: saved as given while the
    // view is still that one, so that a file loaded and saved again keeps
    // every byte (the window computed back from the view may differ in the
    // last bit, or in height with 1:1 on).
    struct LoadedWindow
    {
        WorldWindow window;
        ViewTransform made;
        bool valid = false;
    };
    LoadedWindow loadedWindow;
};

#endif // FUNCTIONVIS_H
