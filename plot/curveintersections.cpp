/*
 * Finds the points where two curves meet, in two ways. OfGraphs follows the sign of the difference
 * of two graphs over shared parameters and bisects each change. OfCurves turns both traces into
 * chords, uses a grid to pick the pairs that may cross, and then narrows each crossing with the
 * curves' own evaluations. Both give an empty list, not a shortened one, once the meetings exceed
 * the limit.
 */
#include "plot/curveintersections.h"

#include <QLineF>
#include <QRectF>

#include <algorithm>

#include <cmath>
#include <limits>

namespace CurveIntersections {

namespace {

// Beyond this many meetings a view shows noise, not points.
constexpr std::size_t maxMeetings = 256;
// Only a cap, since the bisection ends by itself when the midpoint equals an end. Close to a root
// at zero that can take long: an interval of length 1 halves more than a thousand times before the
// doubles run out.
constexpr int maxBisections = 1100;
// Crossings nearer than this part of the view are one meeting.
constexpr double sameMeeting = 1e-9;

double Difference(const CurveEvaluation &first, const CurveEvaluation &second, double s,
                  bool alongY)
{
    const QPointF a = first(s);
    const QPointF b = second(s);
    return alongY ? a.x() - b.x() : a.y() - b.y();
}

// Compares signs instead of multiplying, as the product of two tiny differences could underflow to
// zero. Zero and NaN differ from nothing.
bool SignsDiffer(double a, double b)
{
    return (a < 0 && b > 0) || (a > 0 && b < 0);
}

} // namespace

std::vector<QPointF> OfGraphs(const CurveEvaluation &first, const CurveEvaluation &second,
                              const std::vector<CurveSample> &samples, bool alongY)
{
    std::vector<QPointF> meetings;
    // NaN keeps the first sample from closing a bracket, as there is nothing before it.
    double previous = std::numeric_limits<double>::quiet_NaN();
    double previousS = 0;
    for (const CurveSample &sample : samples) {
        const double s = sample.parameter;
        const double d = Difference(first, second, s, alongY);
        // A zero stored as previous has no sign, so the next sample does not report this root
        // again. Graphs that coincide add a point at each sample and soon pass the limit.
        if (d == 0) {
            meetings.push_back(first(s));
        } else if (std::isfinite(previous) && std::isfinite(d) && SignsDiffer(previous, d)) {
            double lo = previousS;
            double hi = s;
            double dLo = previous;
            double dHi = d;
            for (int i = 0; i < maxBisections; ++i) {
                const double mid = lo + (hi - lo) / 2;
                if (mid == lo || mid == hi) {
                    break;
                }
                const double dMid = Difference(first, second, mid, alongY);
                if (!std::isfinite(dMid)) {
                    dLo = dMid;
                    break;
                }
                if (dMid == 0) {
                    lo = hi = mid;
                    dLo = dHi = 0;
                    break;
                }
                // The sign change stays between lo and hi. With differences x * x - 2 at 1 and 2,
                // the midpoint 1.5 gives 0.25 and becomes hi; then 1.25 gives -0.4375 and becomes
                // lo.
                if (SignsDiffer(dLo, dMid)) {
                    hi = mid;
                    dHi = dMid;
                } else {
                    lo = mid;
                    dLo = dMid;
                }
            }
            const double root = std::fabs(dLo) <= std::fabs(dHi) ? lo : hi;
            const double left = std::fabs(dLo) <= std::fabs(dHi) ? dLo : dHi;
            // A pole or a jump keeps a difference as large as the curves'
            // values at the neighbouring doubles.
            const QPointF at = first(root);
            // The 1 keeps the limit above zero for meetings near the axis. A step from -1 to 1
            // against the zero line ends with a difference of 1 and a limit of 2e-9, so it is left
            // out.
            const double scale = std::fabs(alongY ? at.x() : at.y()) + 1;
            if (std::isfinite(left) && std::fabs(left) <= 1e-9 * scale) {
                meetings.push_back(at);
            }
        }
        if (meetings.size() > maxMeetings) {
            meetings.clear();
            return meetings;
        }
        previous = d;
        previousS = s;
    }
    return meetings;
}

namespace {

// A chord of a curve: the points a and b, and the parameters sa and sb at which the curve reaches
// them.
struct Segment
{
    double sa = 0;
    double sb = 0;
    QPointF a;
    QPointF b;
};

std::vector<Segment> SegmentsOf(const CurveTrace &trace)
{
    std::vector<Segment> segments;
    std::size_t breakIndex = 0;
    for (std::size_t i = 1; i < trace.samples.size(); ++i) {
        bool broken = false;
        // The breaks are walked once alongside the samples, which relies on their ascending order.
        // A break at sample i removes the chord from i - 1 to i.
        while (breakIndex < trace.breaks.size() && trace.breaks[breakIndex].sample <= int(i)) {
            broken = broken || trace.breaks[breakIndex].sample == int(i);
            ++breakIndex;
        }
        const CurveSample &p = trace.samples[i - 1];
        const CurveSample &q = trace.samples[i];
        if (!broken && IsFinitePair(p.x, p.y) && IsFinitePair(q.x, q.y)) {
            segments.push_back({p.parameter, q.parameter, {p.x, p.y}, {q.x, q.y}});
        }
    }
    return segments;
}

// Gives the crossing as fractions t of a-b and u of c-d. Parallel chords, even overlapping ones,
// count as not crossing, and t and u are then left as they were.
bool Cross(const QPointF &a, const QPointF &b, const QPointF &c, const QPointF &d, double &t,
           double &u)
{
    QPointF at;
    const QLineF::IntersectionType kind = QLineF(a, b).intersects(QLineF(c, d), &at);
    if (kind != QLineF::BoundedIntersection) {
        return false;
    }
    const QPointF ab = b - a;
    const QPointF cd = d - c;
    const double abLength = QPointF::dotProduct(ab, ab);
    const double cdLength = QPointF::dotProduct(cd, cd);
    // The crossing projected on the chord: for a chord from (0, 0) to (4, 0) crossed at (1, 0), t
    // is 4 / 16 = 0.25. A chord without length would divide by zero.
    t = abLength > 0 ? QPointF::dotProduct(at - a, ab) / abLength : 0;
    u = cdLength > 0 ? QPointF::dotProduct(at - c, cd) / cdLength : 0;
    return true;
}

// The segments of one curve by the cells of a grid over their box, so that
// a segment of the other is tested only against those near it.
class SegmentGrid
{
public:
    explicit SegmentGrid(const std::vector<Segment> &segments)
    {
        // The box has to be complete before any segment is filed, because ForCells scales by it.
        for (const Segment &s : segments) {
            box = box.united(Box(s));
        }
        cells.resize(side * side);
        for (std::size_t i = 0; i < segments.size(); ++i) {
            ForCells(Box(segments[i]), [&](std::size_t cell) { cells[cell].push_back(int(i)); });
        }
        seen.assign(segments.size(), -1);
    }

    // A segment filed in several cells is reported once: seen holds the number of the last query
    // that found it, so nothing needs clearing between queries. This writes to shared state
    // although the method is const, so one grid cannot serve two threads at once.
    void Near(const Segment &s, std::vector<int> &found) const
    {
        found.clear();
        ++query;
        ForCells(Box(s), [&](std::size_t cell) {
            for (const int index : cells[cell]) {
                if (seen[std::size_t(index)] != query) {
                    seen[std::size_t(index)] = query;
                    found.push_back(index);
                }
            }
        });
    }

private:
    static constexpr std::size_t side = 128;

    static QRectF Box(const Segment &s) { return QRectF(s.a, s.b).normalized(); }

    template <typename F> void ForCells(const QRectF &r, F &&take) const
    {
        // A segment beyond the box falls into its edge cells: a few more
        // candidates, which the crossing test then turns away.
        if (cells.empty()) {
            return;
        }
        const auto cell = [](double v, double low, double extent) {
            // With a box from 0 to 10, 5 falls in cell 64, and 10 would give 128, which the clamp
            // brings back to 127. A box without extent puts everything in cell 0.
            const double at = extent > 0 ? (v - low) / extent * double(side) : 0;
            return std::size_t(std::clamp(at, 0.0, double(side - 1)));
        };
        const std::size_t x0 = cell(r.left(), box.left(), box.width());
        const std::size_t x1 = cell(r.right(), box.left(), box.width());
        const std::size_t y0 = cell(r.top(), box.top(), box.height());
        const std::size_t y1 = cell(r.bottom(), box.top(), box.height());
        for (std::size_t y = y0; y <= y1; ++y) {
            for (std::size_t x = x0; x <= x1; ++x) {
                take(y * side + x);
            }
        }
    }

    QRectF box;
    std::vector<std::vector<int>> cells;
    mutable std::vector<long long> seen;
    mutable long long query = 0;
};

} // namespace

std::vector<QPointF> OfCurves(const CurveEvaluation &first, const CurveTrace &firstTrace,
                              const CurveEvaluation &second, const CurveTrace &secondTrace,
                              double viewSize)
{
    std::vector<QPointF> meetings;
    const std::vector<Segment> one = SegmentsOf(firstTrace);
    const std::vector<Segment> other = SegmentsOf(secondTrace);
    const double tolerance = 1e-12 * viewSize;
    const SegmentGrid grid(other);
    std::vector<int> candidates;
    for (const Segment &p : one) {
        grid.Near(p, candidates);
        for (const int index : candidates) {
            const Segment &q = other[std::size_t(index)];
            double t = 0;
            double u = 0;
            if (!Cross(p.a, p.b, q.a, q.b, t, u)) {
                continue;
            }
            // Narrowed by halving both parameter intervals around the
            // crossing of their chords, while the chords still cross.
            Segment a = p;
            Segment b = q;
            // The chords' crossing is the first estimate, and it stands if the curves cannot be
            // narrowed further.
            QPointF found = a.a + (a.b - a.a) * t;
            for (int i = 0; i < 200; ++i) {
                // Each interval is split where the chords cross, not at its middle, so that the
                // new curve points land near the meeting: from 0 to 2 with t = 0.25 the split is
                // at 0.5.
                const double sa = a.sa + (a.sb - a.sa) * t;
                const double sb = b.sa + (b.sb - b.sa) * u;
                const QPointF ma = first(sa);
                const QPointF mb = second(sb);
                if (!IsFinitePair(ma.x(), ma.y()) || !IsFinitePair(mb.x(), mb.y())) {
                    break;
                }
                const Segment aHalves[2] = {{a.sa, sa, a.a, ma}, {sa, a.sb, ma, a.b}};
                const Segment bHalves[2] = {{b.sa, sb, b.a, mb}, {sb, b.sb, mb, b.b}};
                bool narrowed = false;
                for (const Segment &ha : aHalves) {
                    for (const Segment &hb : bHalves) {
                        double ht = 0;
                        double hu = 0;
                        // The first pair of parts that crosses is taken and the others are passed
                        // over, so one pair of chords yields one meeting at most. The parts and
                        // their t and u must change together, since the next estimate combines
                        // them.
                        if (!narrowed && Cross(ha.a, ha.b, hb.a, hb.b, ht, hu)) {
                            a = ha;
                            b = hb;
                            t = ht;
                            u = hu;
                            narrowed = true;
                        }
                    }
                }
                // The curves' new points may bend the parts away from each other; the last
                // estimate is then kept and still counts as a meeting.
                if (!narrowed) {
                    break;
                }
                const QPointF next = a.a + (a.b - a.a) * t;
                const double moved = std::hypot(next.x() - found.x(), next.y() - found.y());
                found = next;
                if (moved < tolerance) {
                    break;
                }
            }
            // A crossing at a sample lies on the segments on both sides of
            // it: one meeting, found again.
            const bool again = std::any_of(meetings.begin(), meetings.end(), [&](const QPointF &m) {
                return std::hypot(m.x() - found.x(), m.y() - found.y()) <= sameMeeting * viewSize;
            });
            if (!again) {
                meetings.push_back(found);
            }
            if (meetings.size() > maxMeetings) {
                meetings.clear();
                return meetings;
            }
        }
    }
    return meetings;
}

} // namespace CurveIntersections
