/*
 * Finds what the mouse or the keys point at on a curve and draws it with the curve's special
 * points. Update refreshes the points and their pixels, then looks for a dot near the mouse, and
 * failing that for a point of the curve, and leaves the result in the reading with its text and
 * box. Paint draws from that state alone, so it has to follow an Update made for the same frame.
 * Points come either from a search made here, kept until its input changes, or ready from the
 * scene. StepFrom works on the curve of the last Update.
 */
#include "plot/exploreoverlay.h"

#include "geometry/bitidentical.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPen>
#include <QStaticText>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

// A dot under the mouse within this many pixels is read instead of the curve.
constexpr double hoverReach = 6;
constexpr double dotRadius = 3.5;
// The square a dot is drawn in, with room for its pen.
constexpr double dotSide = 2 * dotRadius + 3;
constexpr double traceRadius = 5;
// The box sits this far from the point it reads.
constexpr double boxGap = 10;
constexpr double boxPadding = 4;
// Evaluations that find the point nearest the mouse on a curve.
constexpr int nearestBudget = 48;
// The most digits a double holds.
constexpr int doubleDigits = 17;

const QColor crossingColour(0, 90, 200);
const QColor extremumColour(200, 70, 0);
const QColor breakColour(130, 0, 170);
const QColor meetingColour(0, 130, 60);
const QColor traceColour(200, 0, 0);
const QColor boxBorderColour(120, 120, 120);
const QColor boxFillColour(255, 255, 240, 235);

double EuclideanDistance(const QPointF &a, const QPointF &b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

QPointF ToPixel(const ExploreScene &scene, const QPointF &world)
{
    return scene.transform.ToPixel(world);
}

// The plot area in pixels, its edges included.
QRectF PlotArea(const ExploreScene &scene)
{
    const ViewTransform &t = scene.transform;
    return QRectF(QPointF(t.left, t.top), QPointF(t.right, t.bottom));
}

// The world size of a pixel in x and y.
QSizeF PixelSize(const ExploreScene &scene)
{
    // The scale is pixels per world unit: 50 makes a pixel 0.02 wide.
    return QSizeF(1 / scene.transform.horizontal.scale, 1 / scene.transform.vertical.scale);
}

// To the bit: a sample without a number is the same only as itself.
bool SameSamples(const std::vector<CurveSample> &a, const std::vector<CurveSample> &b)
{
    // With both ends given, lists of different lengths compare unequal rather than being read past
    // the end.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const CurveSample &p, const CurveSample &q) {
                          // By value a not-a-number differs from itself, so a curve with a gap
                          // would look changed at every paint and be searched again.
                          return BitIdentical(p.parameter, q.parameter) && BitIdentical(p.x, q.x) &&
                                 BitIdentical(p.y, q.y) && p.aggregated == q.aggregated;
                      });
}

bool SameBreaks(const std::vector<CurveBreak> &a, const std::vector<CurveBreak> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const CurveBreak &p, const CurveBreak &q) {
                          return p.kind == q.kind && p.sample == q.sample && p.before == q.before &&
                                 p.after == q.after;
                      });
}

QPointF World(const CurveSample &sample)
{
    return {sample.x, sample.y};
}

QString Line(const QString &name, const QString &value)
{
    return name + QStringLiteral(" = ") + value;
}

QString Precise(double value, int digits)
{
    // Counts significant digits and drops trailing zeros, so at 15 digits 0.1 + 0.2 reads 0.3.
    return QString::number(value, 'g', digits);
}

// The shortest text that reads back as exactly the value: what a copy takes,
// whatever digits the box shows.
QString Exact(double value)
{
    const QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

} // namespace

// Writes a value to the decimal place of the resolution's leading digit, so the text claims no
// more than a pixel can show. With resolution 0.02 the place is -2, and 3.14159 becomes 3.14.
QString TextAtResolution(double value, double resolution)
{
    // A resolution that is zero, negative or not finite gives no place to round to, so six digits
    // stand in. Update relies on this when it finds no neighbouring sample to measure a step with.
    if (!std::isfinite(value) || !(resolution > 0) || !std::isfinite(resolution)) {
        return QString::number(value, 'g', 6);
    }
    if (value == 0) {
        return QStringLiteral("0");
    }
    const int place = static_cast<int>(std::floor(std::log10(resolution)));
    const double magnitude = std::fabs(value);
    const int leading = magnitude > 0 ? static_cast<int>(std::floor(std::log10(magnitude))) : place;
    // The value's first digit lies below the place shown: 0.003 at resolution 0.02 has leading -3
    // against -2.
    if (leading < place) {
        return QStringLiteral("0");
    }
    const int significant = std::min(leading - place + 1, doubleDigits);
    QString text;
    if (magnitude >= 1e-4 && magnitude < 1e15) {
        // The upper limit keeps the digits in total within what a double holds, however fine the
        // resolution. Below 1e15 it stays above zero, as the clamp needs.
        const int decimals = std::clamp(-place, 0, doubleDigits - 1 - leading);
        // Whole tens, hundreds and so on when a pixel spans more than one.
        const double unit = place > 0 ? std::pow(10.0, place) : 1;
        // At resolution 250 the place is 2 and the unit 100, so 12345 is written as 12300.
        text = QString::number(place > 0 ? std::round(value / unit) * unit : value, 'f', decimals);
        // Only digits after a point are trimmed, 2.50 to 2.5 and 3.00 to 3; the zeros of 1200
        // count.
        if (text.contains(QLatin1Char('.'))) {
            while (text.endsWith(QLatin1Char('0'))) {
                text.chop(1);
            }
            if (text.endsWith(QLatin1Char('.'))) {
                text.chop(1);
            }
        }
    } else {
        // This format takes the digits after the point, one less than the significant ones:
        // 2.34567e-6 at resolution 2e-8 has three, giving 2.35e-06.
        text = QString::number(value, 'e', significant - 1);
    }
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

void ExploreOverlay::Update(const ExploreScene &scene, const TraceRequest &request)
{
    font = scene.font;
    // Set before anything is read, as StepFrom has no scene to take the curve from and is called
    // further down as well as between paints.
    lastCurve = scene.curve;
    UpdatePoints(scene);
    reading = Reading();
    // Only the mouse is drawn to a dot. A parameter from the keys is read as it is, so stepping
    // does not stick at a special point.
    if (request.kind == TraceRequest::Kind::Mouse && ReadSpecialPoint(scene, request.pixel)) {
        PlaceBox(scene);
        return;
    }
    CurvePoint point;
    // The reading was reset above, so leaving here means that no ring and no box are drawn.
    if (!scene.curve || !ReadTrace(scene, request, point)) {
        return;
    }
    reading.valid = true;
    reading.point = point;
    reading.pixel = ToPixel(scene, point.world);
    const QSizeF pixel = PixelSize(scene);
    const QString x = TextAtResolution(point.world.x(), pixel.width());
    const QString y = TextAtResolution(point.world.y(), pixel.height());
    QStringList lines;
    if (scene.form == TraceForm::Curve) {
        // One pixel along the curve near the point, in the parameter.
        double step = 0;
        double next = 0;
        // The next sample serves as a yardstick, or the one before at the curve's end. A parameter
        // 0.01 further on and 5 pixels away makes 0.002 a pixel. The lower limit of one pixel
        // guards the division when both fall on the same place.
        if (StepFrom(point.parameter, 1, next) || StepFrom(point.parameter, -1, next)) {
            const QPointF there = ToPixel(scene, scene.evaluate(next));
            step = std::fabs(next - point.parameter) /
                   std::max(1.0, EuclideanDistance(there, reading.pixel));
        }
        lines << Line(scene.parameterName, TextAtResolution(point.parameter, step));
    }
    lines << Line(QStringLiteral("x"), x) << Line(QStringLiteral("y"), y);
    reading.text = lines.join(QLatin1Char('\n'));
    // The box rounds to the pixel, while a copy takes the full value.
    reading.copyText = Exact(point.world.x()) + QStringLiteral(", ") + Exact(point.world.y());
    PlaceBox(scene);
}

// Leaves points and pointPixels the same length and in the same order, which the hit test and
// Paint count on when they index both. The pixels are worked out anew even when the points are
// kept.
void ExploreOverlay::UpdatePoints(const ExploreScene &scene)
{
    if (scene.searched) {
        TakeFoundPoints(scene);
        return;
    }
    meetings.clear();
    meetingPixels.clear();
    // Should the scene bring ready points again later, they are copied anew even under the same
    // key, since the lists have been changed here.
    taken = false;
    const WorldWindow window = scene.transform.VisibleWindow();
    if (!scene.curve) {
        points.clear();
        pointPixels.clear();
        foundFromSamples.clear();
        foundFromBreaks.clear();
        return;
    }
    // Runs at every paint, so the search, which evaluates the formula many times, is repeated only
    // when PointsAreCurrent sees a difference.
    if (!PointsAreCurrent(scene, window)) {
        SpecialPointSearch search;
        search.window = window;
        // A graph of y runs along the y axis, so its turning points are extremes of x. A polar
        // curve overrides both with the radius.
        search.extremaOf = scene.form == TraceForm::GraphOfY ? CurveAxis::X : CurveAxis::Y;
        search.extremaOf = scene.polar ? CurveAxis::Radius : search.extremaOf;
        search.parametric = scene.form == TraceForm::Curve;
        search.pixel = PixelSize(scene);
        search.slope = scene.slope;
        points =
            FindSpecialPoints(scene.curve->samples, scene.curve->breaks, scene.evaluate, search);
        // Copies, because the next paint compares its own samples with the ones these points came
        // from.
        foundFromSamples = scene.curve->samples;
        foundFromBreaks = scene.curve->breaks;
        foundIn = window;
        foundFor = scene.form;
    }
    pointPixels.clear();
    for (const SpecialPoint &point : points) {
        pointPixels.push_back(ToPixel(scene, point.world));
    }
}

// The worker's points, copied only when they are new: a hover repaints
// the same ones.
void ExploreOverlay::TakeFoundPoints(const ExploreScene &scene)
{
    // These points are not from the search made here. Forgetting its input keeps PointsAreCurrent
    // from taking them for its own result when the scene stops bringing points.
    foundFromSamples.clear();
    foundFromBreaks.clear();
    // The search is promised but has brought nothing yet, so no dots are shown meanwhile.
    if (!scene.found) {
        points.clear();
        meetings.clear();
        taken = false;
    } else if (!taken || takenKey != scene.found->key) {
        points = scene.found->points;
        meetings = scene.found->meetings;
        takenKey = scene.found->key;
        taken = true;
    }
    // Done even when the points are unchanged, since the transform may have moved under them.
    pointPixels.clear();
    for (const SpecialPoint &point : points) {
        pointPixels.push_back(ToPixel(scene, point.world));
    }
    meetingPixels.clear();
    for (const CurveMeeting &meeting : meetings) {
        meetingPixels.push_back(ToPixel(scene, meeting.world));
    }
}

bool ExploreOverlay::PointsAreCurrent(const ExploreScene &scene, const WorldWindow &window) const
{
    // The cheap comparisons come first; a moved window settles the matter before any sample is
    // looked at.
    return foundIn == window && foundFor == scene.form &&
           SameSamples(foundFromSamples, scene.curve->samples) &&
           SameBreaks(foundFromBreaks, scene.curve->breaks);
}

// Fills the reading from the dot nearest the mouse and returns false, leaving the reading
// untouched, when none is within reach. Special points and meetings compete by distance, and a tie
// goes to the special point.
bool ExploreOverlay::ReadSpecialPoint(const ExploreScene &scene, const QPointF &mouse)
{
    int nearest = -1;
    double nearestDistance = hoverReach;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double distance = EuclideanDistance(pointPixels[i], mouse);
        // Exactly at the reach still counts, and of two points equally far the later is taken.
        if (distance <= nearestDistance) {
            nearest = static_cast<int>(i);
            nearestDistance = distance;
        }
    }
    // A meeting nearer than any special point is read instead.
    constexpr double reachIncluded = 1e-9;
    // ReadMeeting asks for strictly less than its reach. The small addition lets a meeting at
    // exactly 6 pixels count as a special point there would; with a special point found, its plain
    // distance makes the meeting lose a tie.
    if (ReadMeeting(scene, mouse, nearest < 0 ? hoverReach + reachIncluded : nearestDistance)) {
        return true;
    }
    if (nearest < 0) {
        return false;
    }
    const SpecialPoint &point = points[nearest];
    reading.valid = true;
    reading.point = {point.parameter, point.world};
    reading.pixel = pointPixels[nearest];
    reading.text = PointText(scene, point, reading.copyText);
    // A point that is also another kind of point (a zero at the origin is
    // the crossing of the y axis too) says so, in the order of the kinds.
    std::vector<std::pair<SpecialPointKind, QString>> kinds;
    // The nearest point meets this test itself, so its own kind is in the list. Points less than a
    // pixel apart look like one dot and are named together.
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (EuclideanDistance(pointPixels[i], pointPixels[nearest]) < 1) {
            QString ignored;
            kinds.emplace_back(
                points[i].kind,
                PointText(scene, points[i], ignored).section(QLatin1Char('\n'), 0, 0));
        }
    }
    std::sort(kinds.begin(), kinds.end());
    // Sorting has put equal pairs side by side, so two neighbouring zeros under one dot are named
    // once.
    kinds.erase(std::unique(kinds.begin(), kinds.end()), kinds.end());
    if (kinds.size() > 1) {
        QStringList names;
        for (const auto &kind : kinds) {
            names << kind.second;
        }
        const qsizetype lineEnd = reading.text.indexOf(QLatin1Char('\n'));
        // Only the first line, the name of the kind, is replaced; the coordinates remain those of
        // the nearest point.
        reading.text.replace(0, lineEnd, names.join(QStringLiteral(", ")));
    }
    return true;
}

// The point where the curves meet and both their formulas.
bool ExploreOverlay::ReadMeeting(const ExploreScene &scene, const QPointF &mouse, double reach)
{
    int nearest = -1;
    for (std::size_t i = 0; i < meetings.size(); ++i) {
        const double distance = EuclideanDistance(meetingPixels[i], mouse);
        // The reach shrinks to each nearer meeting, so the last one taken is the nearest.
        if (distance < reach) {
            nearest = static_cast<int>(i);
            reach = distance;
        }
    }
    if (nearest < 0) {
        return false;
    }
    constexpr int lastBitDigits = 15;
    // Crossing segments are narrowed to a 1e-12 part of the view.
    constexpr double narrowedPart = 1e-12;
    const CurveMeeting &meeting = meetings[std::size_t(nearest)];
    const QSizeF pixel = PixelSize(scene);
    const WorldWindow window = scene.transform.VisibleWindow();
    // In a view 20 wide this is 2e-11, which gives eleven decimals for a coordinate.
    const double narrowed = narrowedPart * std::max(std::fabs(window.right - window.left),
                                                    std::fabs(window.top - window.bottom));
    const double x = meeting.world.x();
    const double y = meeting.world.y();
    // A meeting found to the last bit gets 15 digits. Otherwise the finer of the narrowing and the
    // pixel sets the place, so a deep zoom does not lose digits.
    const QString xText = meeting.toLastBit
                              ? Precise(x, lastBitDigits)
                              : TextAtResolution(x, std::min(narrowed, pixel.width()));
    const QString yText = meeting.toLastBit
                              ? Precise(y, lastBitDigits)
                              : TextAtResolution(y, std::min(narrowed, pixel.height()));
    reading.valid = true;
    // A meeting is not read at a parameter of the traced curve, and StepFrom accepts not a number
    // as a start from the end.
    reading.point = {std::numeric_limits<double>::quiet_NaN(), meeting.world};
    reading.pixel = meetingPixels[std::size_t(nearest)];
    reading.text = QStringList({tr("пересечение"), Line(QStringLiteral("x"), xText),
                                Line(QStringLiteral("y"), yText), scene.formula, meeting.formula})
                       .join(QLatin1Char('\n'));
    reading.copyText = Exact(x) + QStringLiteral(", ") + Exact(y);
    return true;
}

// Builds the text of the box and, through copy, the text for the clipboard. The kind stands alone
// on the first line, which ReadSpecialPoint depends on when it cuts that line out or replaces it.
QString ExploreOverlay::PointText(const ExploreScene &scene, const SpecialPoint &point,
                                  QString &copy) const
{
    // Crossings are found to the last bit, and extrema on the slope's zero;
    // other extrema to about half the digits; a pole by its sign change to
    // the last bit; a jump is known to the pixel.
    constexpr int crossingDigits = 15;
    // Near an extremum the value changes with the square of the distance, so a search by values
    // alone cannot tell places closer than about the square root of a double's precision.
    constexpr int extremumDigits = 8;
    const QSizeF pixel = PixelSize(scene);
    QString kind;
    QString x;
    QString y;
    const bool graphOfY = scene.form == TraceForm::GraphOfY;
    switch (point.kind) {
    case SpecialPointKind::XAxisCrossing:
        kind = scene.form == TraceForm::GraphOfX ? tr("нуль") : tr("пересечение с осью x");
        x = Precise(point.world.x(), crossingDigits);
        // On the axis this coordinate is zero by definition; evaluating it could leave a tiny
        // remainder such as 1e-17.
        y = QStringLiteral("0");
        break;
    case SpecialPointKind::YAxisCrossing:
        kind = graphOfY ? tr("нуль") : tr("пересечение с осью y");
        x = QStringLiteral("0");
        y = Precise(point.world.y(), crossingDigits);
        break;
    case SpecialPointKind::Minimum:
    case SpecialPointKind::Maximum:
        kind = point.kind == SpecialPointKind::Minimum ? tr("минимум") : tr("максимум");
        {
            // Found on the slope's zero, where it stands is known to the bit;
            // the extreme coordinate always is (a radius is neither).
            const int whereDigits = point.toLastBit ? crossingDigits : extremumDigits;
            // For a minimum of y, y gets 15 digits and x gets 8, or 15 when the slope's zero was
            // found. With the radius as the axis neither test holds, and both coordinates get the
            // digits of the place.
            x = Precise(point.world.x(), point.axis == CurveAxis::X ? crossingDigits : whereDigits);
            y = Precise(point.world.y(), point.axis == CurveAxis::Y ? crossingDigits : whereDigits);
        }
        break;
    case SpecialPointKind::Pole:
    case SpecialPointKind::Jump:
        kind = point.kind == SpecialPointKind::Pole ? tr("полюс") : tr("разрыв");
        // A jump keeps these texts at the pixel's resolution; a pole found to the last bit
        // replaces them below.
        x = TextAtResolution(point.world.x(), pixel.width());
        y = TextAtResolution(point.world.y(), pixel.height());
        if (point.kind == SpecialPointKind::Pole) {
            if (point.toLastBit) {
                x = Precise(point.world.x(), crossingDigits);
                y = Precise(point.world.y(), crossingDigits);
            }
            // A pole has no value: only where it stands.
            copy = graphOfY ? Exact(point.world.y()) : Exact(point.world.x());
            // Returns before the common ending, which would add the second coordinate.
            return kind + QLatin1Char('\n') +
                   (graphOfY ? Line(QStringLiteral("y"), y) : Line(QStringLiteral("x"), x));
        }
        break;
    }
    const bool xIsZero = point.kind == SpecialPointKind::YAxisCrossing;
    const bool yIsZero = point.kind == SpecialPointKind::XAxisCrossing;
    // The copy gets the same plain zero as the box for the coordinate that lies on the axis.
    copy = (xIsZero ? QStringLiteral("0") : Exact(point.world.x())) + QStringLiteral(", ") +
           (yIsZero ? QStringLiteral("0") : Exact(point.world.y()));
    return kind + QLatin1Char('\n') + Line(QStringLiteral("x"), x) + QLatin1Char('\n') +
           Line(QStringLiteral("y"), y);
}

// Turns the request into a point of the curve: a parameter is taken as given, the mouse is
// projected along the axis for a graph, and for any other curve the nearest point is sought. False
// means there is nothing to read, and the caller must not use the point then.
bool ExploreOverlay::ReadTrace(const ExploreScene &scene, const TraceRequest &request,
                               CurvePoint &point) const
{
    const std::vector<CurveSample> &samples = scene.curve->samples;
    if (samples.empty()) {
        return false;
    }
    double s = 0;
    switch (request.kind) {
    case TraceRequest::Kind::None:
        return false;
    case TraceRequest::Kind::Parameter:
        s = request.parameter;
        break;
    case TraceRequest::Kind::Mouse:
        if (scene.form == TraceForm::Curve) {
            return NearestOnCurve(scene, request.pixel, point);
        }
        const QPointF mouse = scene.transform.ToWorld(request.pixel);
        // For a graph the mouse's distance from the curve does not matter, only its place along
        // the axis.
        s = scene.form == TraceForm::GraphOfX ? mouse.x() : mouse.y();
        break;
    }
    // The samples may run downwards, so neither end can be taken for the lowest.
    const auto [lowest, highest] = std::minmax(samples.front().parameter, samples.back().parameter);
    // Written as a negation so that not a number is refused too.
    if (!(lowest <= s && s <= highest)) {
        return false;
    }
    // Evaluated afresh rather than interpolated between samples, so the reading is the formula's
    // own value. In a gap of the curve it is not finite, and the next line refuses it.
    point = {s, scene.evaluate(s)};
    return IsFinitePoint(point.world);
}

// The sample nearest the mouse, then the point between its neighbours that
// is nearer still.
bool ExploreOverlay::NearestOnCurve(const ExploreScene &scene, const QPointF &mouse,
                                    CurvePoint &point) const
{
    const std::vector<CurveSample> &samples = scene.curve->samples;
    const int count = static_cast<int>(samples.size());
    int nearest = -1;
    double nearestDistance = std::numeric_limits<double>::infinity();
    for (int i = 0; i < count; ++i) {
        const double distance = EuclideanDistance(ToPixel(scene, World(samples[i])), mouse);
        // A sample without a number has a distance that is not a number, which fails this
        // comparison and is passed over.
        if (distance < nearestDistance) {
            nearest = i;
            nearestDistance = distance;
        }
    }
    if (nearest < 0) {
        return false;
    }
    // The sample itself is the answer unless the refinement below finds a nearer one.
    point = {samples[nearest].parameter, World(samples[nearest])};
    const auto finite = [&samples](int i) { return IsFinitePoint(World(samples[i])); };
    // The interval reaches only to finite neighbours, so the refinement does not start from a
    // sample in a gap. At an end of the curve it covers one side.
    const int first = nearest > 0 && finite(nearest - 1) ? nearest - 1 : nearest;
    const int last = nearest + 1 < count && finite(nearest + 1) ? nearest + 1 : nearest;
    // A lone sample between gaps leaves no interval to search.
    if (first == last) {
        return true;
    }
    int budget = nearestBudget;
    CurvePoint refined;
    const auto distanceToMouse = [&scene, &mouse](const QPointF &world) {
        return EuclideanDistance(ToPixel(scene, world), mouse);
    };
    // The golden section settles on one minimum of its interval, which need not be the smallest,
    // so its point replaces the sample only if it is truly nearer.
    if (GoldenSectionMinimum(scene.evaluate, distanceToMouse, samples[first].parameter,
                             samples[last].parameter, budget, refined) &&
        distanceToMouse(refined.world) < nearestDistance) {
        point = refined;
    }
    return true;
}

// Gives the parameter of the next finite sample in the direction, where 1 means along the order of
// the samples, whichever way their parameter runs. Samples without a number are stepped over, so
// the trace jumps a gap. False at the end of the curve, with next left as it was.
bool ExploreOverlay::StepFrom(double parameter, int direction, double &next) const
{
    if (!lastCurve || lastCurve->samples.empty()) {
        return false;
    }
    const std::vector<CurveSample> &samples = lastCurve->samples;
    const int count = static_cast<int>(samples.size());
    // Samples run in one direction of the parameter, up or down.
    const double order = samples.back().parameter >= samples.front().parameter ? 1 : -1;
    const auto isNext = [&](int i) {
        // With samples 5, 4, 3 the order is -1; from 4 forwards, sample 3 gives -1 * -1 * 1 > 0
        // and is next. The strict comparison skips samples at the very parameter it starts from.
        const bool after =
            std::isnan(parameter) || order * (samples[i].parameter - parameter) * direction > 0;
        return after && IsFinitePoint(World(samples[i]));
    };
    // Walks from the end that lies behind the direction, so the first sample to pass is the
    // closest one ahead, or the outermost finite one when the parameter is not a number.
    int i = direction > 0 ? 0 : count - 1;
    while (i >= 0 && i < count && !isNext(i)) {
        i += direction;
    }
    if (i < 0 || i >= count) {
        return false;
    }
    next = samples[i].parameter;
    return true;
}

void ExploreOverlay::PlaceBox(const ExploreScene &scene)
{
    // Measured again only for a new text: laying text out costs more than
    // the rest of the overlay.
    if (measuredText != reading.text || measuredFont != font) {
        // The rectangle only gives the layout room; the size that comes back is that of the text.
        const QRectF text = QFontMetricsF(font).boundingRect(
            QRectF(0, 0, 1000, 1000), Qt::AlignLeft | Qt::AlignTop, reading.text);
        measuredSize = QSizeF(text.width() + 2 * boxPadding, text.height() + 2 * boxPadding);
        measuredText = reading.text;
        measuredFont = font;
    }
    const QSizeF size = measuredSize;
    const QRectF area = PlotArea(scene);
    // Above and to the right of the point by choice. With the plot's right edge at 400, a point at
    // 380 and a box 60 wide, 390 + 60 is too far, so the box goes to the left, at 310.
    QPointF corner(reading.pixel.x() + boxGap, reading.pixel.y() - boxGap - size.height());
    if (corner.x() + size.width() > area.right()) {
        corner.setX(reading.pixel.x() - boxGap - size.width());
    }
    if (corner.y() < area.top()) {
        corner.setY(reading.pixel.y() + boxGap);
    }
    // Whatever the point, the box stays inside the plot.
    corner.setX(
        std::clamp(corner.x(), area.left(), std::max(area.left(), area.right() - size.width())));
    // The inner maximum keeps the limits in order when the box is taller than the plot; it then
    // starts at the top edge.
    corner.setY(
        std::clamp(corner.y(), area.top(), std::max(area.top(), area.bottom() - size.height())));
    reading.box = QRectF(corner, size);
}

// A dot of each kind is drawn once into a small image: hundreds of
// antialiased ellipses would cost a paint more than its curve.
const QImage &ExploreOverlay::DotSprite(DotStyle style, qreal pixelRatio)
{
    // A painter with another pixel ratio needs other images, so the whole set is dropped together.
    if (spriteRatio != pixelRatio) {
        for (QImage &sprite : dotSprites) {
            sprite = QImage();
        }
        spriteRatio = pixelRatio;
    }
    QImage &sprite = dotSprites[static_cast<std::size_t>(style)];
    if (!sprite.isNull()) {
        return sprite;
    }
    // The side of 10 gives 13 pixels at a ratio of 1.25; rounding up leaves the pen's edge uncut.
    const int pixels = static_cast<int>(std::ceil(dotSide * pixelRatio));
    sprite = QImage(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    // From here the painter works in logical pixels, so the circle below needs no scaling.
    sprite.setDevicePixelRatio(pixelRatio);
    // A new image holds arbitrary pixels until it is filled.
    sprite.fill(Qt::transparent);
    QPainter painter(&sprite);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QColor colour = style == DotStyle::Break      ? breakColour
                          : style == DotStyle::Meeting  ? meetingColour
                          : style == DotStyle::Crossing ? crossingColour
                                                        : extremumColour;
    painter.setPen(QPen(colour, 1.5));
    // A break is drawn hollow, as the curve has no ordinary point there.
    painter.setBrush(style == DotStyle::Break ? QBrush(Qt::white) : QBrush(colour));
    painter.drawEllipse(QPointF(dotSide / 2, dotSide / 2), dotRadius, dotRadius);
    return sprite;
}

void ExploreOverlay::Paint(QPainter &painter)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Taken from the device painted on, so the dots stay sharp on a dense screen.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const SpecialPointKind kind = points[i].kind;
        const bool isBreak = kind == SpecialPointKind::Pole || kind == SpecialPointKind::Jump;
        const bool isCrossing =
            kind == SpecialPointKind::XAxisCrossing || kind == SpecialPointKind::YAxisCrossing;
        const DotStyle style =
            isBreak ? DotStyle::Break : (isCrossing ? DotStyle::Crossing : DotStyle::Extremum);
        // The image is placed by its corner, half a side up and to the left of the point.
        painter.drawImage(pointPixels[i] - QPointF(dotSide / 2, dotSide / 2),
                          DotSprite(style, ratio));
    }
    for (const QPointF &pixel : meetingPixels) {
        painter.drawImage(pixel - QPointF(dotSide / 2, dotSide / 2),
                          DotSprite(DotStyle::Meeting, ratio));
    }
    if (reading.valid) {
        painter.setPen(QPen(traceColour, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(reading.pixel, traceRadius, traceRadius);
        // A pen of width zero is drawn one pixel wide under any transform.
        painter.setPen(QPen(boxBorderColour, 0));
        painter.setBrush(boxFillColour);
        painter.drawRect(reading.box);
        painter.setPen(Qt::black);
        painter.setFont(font);
        // Laid out again only when the text changes, not at every paint.
        if (boxText != reading.text || boxFont != font) {
            boxFont = font;
            boxText = reading.text;
            boxLines.clear();
            for (const QString &line : reading.text.split(QLatin1Char('\n'))) {
                QStaticText prepared(line);
                // A formula may hold a less-than sign, which the automatic format could take for
                // markup.
                prepared.setTextFormat(Qt::PlainText);
                prepared.prepare(QTransform(), font);
                boxLines.push_back(prepared);
            }
        }
        const double lineSpacing = QFontMetricsF(font).lineSpacing();
        QPointF line = reading.box.topLeft() + QPointF(boxPadding, boxPadding);
        for (const QStaticText &prepared : boxLines) {
            painter.drawStaticText(line, prepared);
            // Static text is placed by its top left corner, so the lines step down from the
            // padding by the spacing of the font.
            line.ry() += lineSpacing;
        }
    }
    // Drawn last, over the dots and the reading. The box is empty outside a box drag, and also
    // while the drag has no width or no height.
    if (!zoomBox.isEmpty()) {
        painter.setPen(QPen(Qt::black, 0, Qt::DashLine));
        painter.setBrush(QColor(0, 90, 200, 40));
        painter.drawRect(zoomBox);
    }
    painter.restore();
}
