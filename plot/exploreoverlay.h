#ifndef EXPLOREOVERLAY_H
#define EXPLOREOVERLAY_H

#include "geometry/viewtransform.h"
#include "plot/curvetracer.h"
#include "plot/pointsearch.h"
#include "plot/specialpoints.h"

#include <QCoreApplication>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QStaticText>
#include <QString>

#include <array>
#include <vector>

class QPainter;

// How the trace point follows the mouse: on a graph of x it is the point at
// the mouse's abscissa, on a graph of y the one at its ordinate, on any
// other curve the point nearest the mouse.
enum class TraceForm
{
    GraphOfX,
    GraphOfY,
    Curve
};

// Where the user wants the trace point: under the mouse, or at a parameter
// value the arrow keys stepped to.
struct TraceRequest
{
    enum class Kind
    {
        None,
        Mouse,
        Parameter
    };
    Kind kind = Kind::None;
    QPointF pixel;
    double parameter = 0;
};

// What one paint of the explore mode shows, taken from that paint's trace.
struct ExploreScene
{
    // Null when no curve was traced.
    const CurveTrace *curve = nullptr;
    CurveEvaluation evaluate;
    // The slope of the coordinate whose extrema are wanted; empty where the
    // curve has none to give.
    CurveSlope slope;
    // The view's map between world and pixels, with its plot area.
    ViewTransform transform;
    TraceForm form = TraceForm::GraphOfX;
    // A polar curve r = f(a): its extrema are those of its distance from
    // the origin.
    bool polar = false;
    // The independent variable's letter, shown for curves that are no graph.
    QString parameterName;
    QFont font;
    // Whether the special points and meetings come found from the trace
    // worker rather than from the curve here; what it found for this view,
    // null while it is on its way. The points are of the current curve,
    // whichever curve the trace point reads.
    bool searched = false;
    const FoundPoints *found = nullptr;
    // The current curve's formula as the user wrote it, for the meetings.
    QString formula;
};

// The point read off the curve and the box that shows it.
struct Reading
{
    bool valid = false;
    CurvePoint point;
    QPointF pixel;
    QString text;
    // The coordinates as Ctrl+C copies them.
    QString copyText;
    QRectF box;
};

// The text of a coordinate with as many digits as tell apart two values one
// resolution apart, and no more.
QString TextAtResolution(double value, double resolution);

// The picture of the explore mode over the curve: the special points as
// dots, the trace point with its coordinates (or the coordinates of the dot
// under the mouse), and the box of a zoom being drawn. Update computes what
// to draw, as data a test can read; Paint draws exactly that.
class ExploreOverlay
{
    Q_DECLARE_TR_FUNCTIONS(ExploreOverlay)

public:
    void Update(const ExploreScene &scene, const TraceRequest &request);
    void Paint(QPainter &painter);

    const std::vector<SpecialPoint> &Points() const { return points; }
    // Where the current curve meets the visible pins.
    const std::vector<CurveMeeting> &Meetings() const { return meetings; }
    const Reading &TracePoint() const { return reading; }
    // The sample next to a parameter value in a direction (+1 or -1) that
    // has a point, as a parameter; false past the ends. From a parameter
    // without a number, the first such sample from that direction's start.
    bool StepFrom(double parameter, int direction, double &next) const;

    // The zoom box being drawn, in pixels; empty when none.
    QRectF zoomBox;

private:
    enum class DotStyle
    {
        Crossing,
        Extremum,
        Break,
        Meeting
    };
    const QImage &DotSprite(DotStyle style, qreal pixelRatio);
    void UpdatePoints(const ExploreScene &scene);
    bool PointsAreCurrent(const ExploreScene &scene, const WorldWindow &window) const;
    void TakeFoundPoints(const ExploreScene &scene);
    bool ReadSpecialPoint(const ExploreScene &scene, const QPointF &mouse);
    bool ReadMeeting(const ExploreScene &scene, const QPointF &mouse, double reach);
    bool ReadTrace(const ExploreScene &scene, const TraceRequest &request, CurvePoint &point) const;
    bool NearestOnCurve(const ExploreScene &scene, const QPointF &mouse, CurvePoint &point) const;
    void PlaceBox(const ExploreScene &scene);
    QString PointText(const ExploreScene &scene, const SpecialPoint &point, QString &copy) const;

    std::vector<SpecialPoint> points;
    std::vector<QPointF> pointPixels;
    std::vector<CurveMeeting> meetings;
    std::vector<QPointF> meetingPixels;
    // The key of the worker's points last taken.
    std::uint64_t takenKey = 0;
    bool taken = false;
    Reading reading;
    QFont font;

    // What the special points were found from: the same samples, breaks and
    // window give the same points, so hovering costs no refinement.
    std::vector<CurveSample> foundFromSamples;
    std::vector<CurveBreak> foundFromBreaks;
    WorldWindow foundIn;
    TraceForm foundFor = TraceForm::GraphOfX;

    std::array<QImage, 4> dotSprites;
    qreal spriteRatio = 0;

    // The box's text as last measured and laid out.
    QString measuredText;
    QFont measuredFont;
    QSizeF measuredSize;
    QString boxText;
    QFont boxFont;
    std::vector<QStaticText> boxLines;

    // The trace of the last update, for stepping with the arrow keys; the
    // view keeps it from paint to paint.
    const CurveTrace *lastCurve = nullptr;
};

#endif // EXPLOREOVERLAY_H
