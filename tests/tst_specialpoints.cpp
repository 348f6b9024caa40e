/*
 * Checks the search for axis crossings, extrema, poles and jumps against curves whose points are
 * known in closed form. A SampledGraph samples a function once; its Find passes the samples, the
 * breaks a test has added and a counting evaluation to FindSpecialPoints, and OfKind picks one
 * kind out of the result. Parametric curves are sampled in the tests themselves, which call
 * FindSpecialPoints directly. Tolerances follow the method used: crossings and turns found on a
 * slope are held to rounding error, turns found by values alone to about 1e-7.
 */
#include "plot/specialpoints.h"

#include <QTest>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace {

constexpr double pi = 3.141592653589793;
const double notANumber = std::numeric_limits<double>::quiet_NaN();

using Function = std::function<double(double)>;

// A graph y = f(x) sampled as a trace samples it, with its evaluation.
struct SampledGraph
{
    // Samples hold the parameter, x and y; for a graph the parameter is x itself.
    std::vector<CurveSample> samples;
    // Empty unless a test fills it before calling Find.
    std::vector<CurveBreak> breaks;
    CurveEvaluation curve;
    // Calls made to curve since the last Find began; sampling in the constructor is not counted.
    int evaluations = 0;

    SampledGraph(Function f, double from, double to, int segments)
    {
        // The lambda keeps a pointer to this object, so a SampledGraph must stay where it was
        // built: a copy's curve would still count in the original. It also holds its own copy of
        // f, taken before sampling, so a function with state, such as Noise, replays its sequence
        // from the start during the search.
        curve = [this, f](double s) {
            ++evaluations;
            return QPointF(s, f(s));
        };
        const double step = (to - from) * (1.0 / segments);
        // Both ends are sampled, giving segments + 1 samples. Each x is computed from its index,
        // so rounding does not add up along the range.
        for (int i = 0; i <= segments; ++i) {
            const double s = from + i * step;
            samples.push_back({s, s, f(s)});
        }
    }

    std::vector<SpecialPoint> Find(WorldWindow window, int budget = 8192, QSizeF pixel = QSizeF(),
                                   const CurveSlope &slope = nullptr)
    {
        SpecialPointSearch search;
        search.window = window;
        search.budget = budget;
        search.pixel = pixel;
        search.slope = slope;
        // Starts the count again for each search, so a test has to read it before its next Find.
        evaluations = 0;
        return FindSpecialPoints(samples, breaks, curve, search);
    }
};

// World x from -10 to 10, y from -10 to 10.
const WorldWindow defaultWindow{-10, 10, -10, 10};

// Keeps the order of the search result, which the tests that index into zeros rely on.
std::vector<SpecialPoint> OfKind(const std::vector<SpecialPoint> &points, SpecialPointKind kind)
{
    std::vector<SpecialPoint> found;
    for (const SpecialPoint &point : points) {
        if (point.kind == kind) {
            found.push_back(point);
        }
    }
    return found;
}

// A generator that never repeats itself at one x, like the formula's random().
struct Noise
{
    // The fixed start makes every run see the same sequence. The first call turns 1 into
    // 1103527590, whose upper half is 16838, and returns 16838 / 32767, about 0.514.
    std::uint32_t state = 1;
    double operator()(double)
    {
        // Unsigned arithmetic wraps modulo 2^32, which is well defined and part of how the
        // sequence is made.
        state = state * 1103515245u + 12345u;
        // Fifteen bits are kept, so values run from 0 to 1 with both ends possible.
        return static_cast<double>((state >> 16) & 0x7fff) / 32767.0;
    }
};

} // namespace

// Qt Test runs the private slots in the order declared and calls a slot ending in _data first, to
// fill the table for the test of the same name. A new test has to be declared here to run.
class tst_SpecialPoints : public QObject
{
    Q_OBJECT

private slots:
    void zerosOfSineAreMultiplesOfPi();
    void minimumOfParabola();
    void extremaOfSine();
    void zeroOnASample();
    void polesAreNotZeros_data();
    void polesAreNotZeros();
    void jumpIsListed();
    void domainEdgeOnTheAxis();
    void axisCrossingsOfACircle();
    void noPointsOnNoise_data();
    void noPointsOnNoise();
    void waveNarrowerThanAPixel();
    void flatCurves_data();
    void flatCurves();
    void nothingOutsideTheWindow();
    void budgetIsKept();
    void bisectionReachesTheLastBit();
    void extremaOnTheSlopeToTheLastBit_data();
    void extremaOnTheSlopeToTheLastBit();
    void slopeWithoutANumberFallsBack_data();
    void slopeWithoutANumberFallsBack();
    void curvesTurnInBothCoordinates_data();
    void curvesTurnInBothCoordinates();
};

void tst_SpecialPoints::zerosOfSineAreMultiplesOfPi()
{
    SampledGraph graph([](double x) { return std::sin(x); }, -10, 10, 1000);
    const std::vector<SpecialPoint> zeros =
        OfKind(graph.Find(defaultWindow), SpecialPointKind::XAxisCrossing);
    // 3 pi is about 9.42 and 4 pi lies beyond 10, so k pi fits for k from -3 to 3.
    QCOMPARE(zeros.size(), std::size_t(7));
    for (std::size_t k = 0; k < zeros.size(); ++k) {
        // Index 0 stands for -3 pi and index 3 for 0, so the zeros must come sorted by x.
        const double expected = (static_cast<double>(k) - 3) * pi;
        QVERIFY2(std::fabs(zeros[k].world.x() - expected) <= 1e-12,
                 qPrintable(QString::number(zeros[k].world.x(), 'g', 17)));
        QVERIFY(std::fabs(zeros[k].world.y()) <= 1e-12);
    }
}

void tst_SpecialPoints::minimumOfParabola()
{
    SampledGraph graph([](double x) { return (x - 1) * (x - 1) + 2; }, -10, 10, 1000);
    const std::vector<SpecialPoint> points = graph.Find(defaultWindow);
    const std::vector<SpecialPoint> minima = OfKind(points, SpecialPointKind::Minimum);
    QCOMPARE(minima.size(), std::size_t(1));
    // Near the turn the values barely change: moving x by 1e-8 changes y by 1e-16, less than the
    // spacing of doubles near 2. A search by values therefore cannot place x much closer than
    // that, and 1e-7 leaves it room.
    QVERIFY(std::fabs(minima[0].world.x() - 1) <= 1e-7);
    QVERIFY(std::fabs(minima[0].world.y() - 2) <= 1e-7);
    QVERIFY(OfKind(points, SpecialPointKind::Maximum).empty());
    QVERIFY(OfKind(points, SpecialPointKind::XAxisCrossing).empty());
    // The y axis is crossed at f(0) = 3.
    const std::vector<SpecialPoint> onYAxis = OfKind(points, SpecialPointKind::YAxisCrossing);
    QCOMPARE(onYAxis.size(), std::size_t(1));
    QVERIFY(std::fabs(onYAxis[0].world.x()) <= 1e-12);
    QVERIFY(std::fabs(onYAxis[0].world.y() - 3) <= 1e-9);
}

void tst_SpecialPoints::extremaOfSine()
{
    SampledGraph graph([](double x) { return std::sin(x); }, -10, 10, 1000);
    const std::vector<SpecialPoint> points = graph.Find(defaultWindow);
    const std::vector<SpecialPoint> maxima = OfKind(points, SpecialPointKind::Maximum);
    const std::vector<SpecialPoint> minima = OfKind(points, SpecialPointKind::Minimum);
    // Maxima at pi/2 + 2k pi, minima at -pi/2 + 2k pi, inside -10..10.
    QCOMPARE(maxima.size(), std::size_t(3));
    QCOMPARE(minima.size(), std::size_t(3));
    for (const SpecialPoint &point : maxima) {
        const double turns = (point.world.x() - pi / 2) / (2 * pi);
        // The distance to the nearest whole turn, converted back to units of x.
        QVERIFY(std::fabs(turns - std::round(turns)) * 2 * pi <= 1e-7);
        // Much tighter than the bound on x, because the height error grows with the square of the
        // position error: 1e-7 off in x costs only about 5e-15 in y.
        QVERIFY(std::fabs(point.world.y() - 1) <= 1e-14);
    }
    for (const SpecialPoint &point : minima) {
        QVERIFY(std::fabs(point.world.y() + 1) <= 1e-14);
    }
}

// A sample that lands on the zero is the zero; x^2 touches the axis there.
void tst_SpecialPoints::zeroOnASample()
{
    // The samples are -2, -1, 0, 1 and 2. No pair of neighbours changes sign, so the zero can only
    // come from the sample at 0, and it must not be listed once for each segment that meets there.
    SampledGraph graph([](double x) { return x * x; }, -2, 2, 4);
    const std::vector<SpecialPoint> points = graph.Find(defaultWindow);
    const std::vector<SpecialPoint> zeros = OfKind(points, SpecialPointKind::XAxisCrossing);
    QCOMPARE(zeros.size(), std::size_t(1));
    QCOMPARE(zeros[0].world, QPointF(0, 0));
    // One place can be two kinds of point: the zero is also the minimum.
    QCOMPARE(OfKind(points, SpecialPointKind::Minimum).size(), std::size_t(1));
}

void tst_SpecialPoints::polesAreNotZeros_data()
{
    QTest::addColumn<bool>("breaksGiven");
    QTest::addColumn<double>("height");
    QTest::newRow("the trace found the breaks") << true << 10.0;
    // The bisection alone tells a pole's sign change from a zero's, also
    // where the window reaches up to the values beside the pole.
    QTest::newRow("no break given") << false << 10.0;
    // Beside pi/2 the double tangent reaches about 1.6e16, well inside this height, so clipping to
    // the window cannot hide a false zero at the pole.
    QTest::newRow("no break given, the window as tall as can be") << false << 1e300;
}

void tst_SpecialPoints::polesAreNotZeros()
{
    QFETCH(bool, breaksGiven);
    QFETCH(double, height);
    SampledGraph graph([](double x) { return std::tan(x); }, -10, 10, 1000);
    if (breaksGiven) {
        // The six poles inside -10..10, from about -7.85 to 7.85.
        for (int k = -3; k <= 2; ++k) {
            const double pole = pi / 2 + k * pi;
            CurveBreak gap;
            gap.kind = CurveBreakKind::Pole;
            // The index of the first sample right of the pole. For pi/2, 11.5708 / 0.02 is 578.54,
            // which gives 579, the sample at x = 1.58. The 0.02 is the step of 1000 segments over
            // 20 units and must change with them.
            gap.sample = static_cast<int>(std::floor((pole + 10) / 0.02)) + 1;
            // The break is given as tightly as doubles allow, one neighbour on each side of the
            // pole.
            gap.before = std::nextafter(pole, 0.0 - 10);
            gap.after = std::nextafter(pole, 10.0);
            graph.breaks.push_back(gap);
        }
    }
    const std::vector<SpecialPoint> points = graph.Find({-10, 10, -height, height});
    for (const SpecialPoint &zero : OfKind(points, SpecialPointKind::XAxisCrossing)) {
        const double turns = zero.world.x() / pi;
        QVERIFY2(std::fabs(turns - std::round(turns)) <= 1e-12,
                 qPrintable(QString::number(zero.world.x(), 'g', 17)));
    }
    QCOMPARE(OfKind(points, SpecialPointKind::XAxisCrossing).size(), std::size_t(7));
    const std::vector<SpecialPoint> poles = OfKind(points, SpecialPointKind::Pole);
    // Poles are reported from the given breaks only; without them the sign change is dropped, not
    // turned into a pole.
    QCOMPARE(poles.size(), std::size_t(breaksGiven ? 6 : 0));
    for (const SpecialPoint &pole : poles) {
        // std::remainder rounds to the nearest multiple, so a pole slightly left of its place
        // gives a small negative number instead of one near pi.
        QVERIFY(std::fabs(std::remainder(pole.world.x() - pi / 2, pi)) <= 1e-12);
        // A pole has no height of its own and is placed on the x axis.
        QCOMPARE(pole.world.y(), 0.0);
    }
}

void tst_SpecialPoints::jumpIsListed()
{
    // The samples are -0.5, 0, 0.5, 1 and 1.5, with values -1, 0, 0, 1 and 1. The step at 0 is
    // left out of the breaks, and the single jump expected below shows that only listed ones are
    // reported.
    SampledGraph graph([](double x) { return std::floor(x); }, -0.5, 1.5, 4);
    // Between the samples at 0.5 and 1; a domain edge is no point.
    graph.breaks.push_back({CurveBreakKind::Jump, 3, std::nextafter(1.0, 0.0), 1.0, {}, {}});
    graph.breaks.push_back({CurveBreakKind::DomainEdge, 4, 1.2, 1.3, {}, {}});
    const std::vector<SpecialPoint> points = graph.Find(defaultWindow);
    const std::vector<SpecialPoint> jumps = OfKind(points, SpecialPointKind::Jump);
    QCOMPARE(jumps.size(), std::size_t(1));
    // The point sits halfway up the step, between the values 0 and 1.
    QCOMPARE(jumps[0].world, QPointF(1, 0.5));
    QVERIFY(OfKind(points, SpecialPointKind::Pole).empty());
}

// sqrt(x - 0.5) starts on the x axis: its edge is a zero it never crosses.
void tst_SpecialPoints::domainEdgeOnTheAxis()
{
    SampledGraph graph([](double x) { return std::sqrt(x - 0.5); }, -1, 1, 10);
    // Sample 7 at 0.4 has no value and sample 8 at 0.6 is the first with one. The edge at 0.5 lies
    // between them, so the search has to narrow the gap to reach the zero.
    graph.breaks.push_back({CurveBreakKind::DomainEdge, 8, 0.4, 0.6, {}, {}});
    const QSizeF pixel(0.01, 0.01);
    const std::vector<SpecialPoint> zeros =
        OfKind(graph.Find(defaultWindow, 8192, pixel), SpecialPointKind::XAxisCrossing);
    QCOMPARE(zeros.size(), std::size_t(1));
    QCOMPARE(zeros[0].world, QPointF(0.5, 0));
    // An edge away from the axis is no crossing.
    SampledGraph lifted([](double x) { return 1 + std::sqrt(x - 0.5); }, -1, 1, 10);
    // Both graphs have the same samples in x and the same edge, so the breaks fit unchanged; only
    // the height at the edge differs, 1 instead of 0.
    lifted.breaks = graph.breaks;
    QVERIFY(
        OfKind(lifted.Find(defaultWindow, 8192, pixel), SpecialPointKind::XAxisCrossing).empty());
}

// A parametric circle crosses each axis twice and has a top and a bottom.
void tst_SpecialPoints::axisCrossingsOfACircle()
{
    std::vector<CurveSample> samples;
    constexpr int segments = 1000;
    for (int i = 0; i <= segments; ++i) {
        // One full turn, started off the axis. Started at 0, the crossing at (2, 0) would lie on
        // both the first and the last sample.
        const double s = 0.1 + i * (2 * pi / segments);
        samples.push_back({s, 2 * std::cos(s), 2 * std::sin(s)});
    }
    const CurveEvaluation curve = [](double s) {
        return QPointF(2 * std::cos(s), 2 * std::sin(s));
    };
    SpecialPointSearch search;
    // The parametric flag keeps its default here, so the single maximum and minimum counted below
    // are turns in y; the leftmost and rightmost points are not among them.
    search.window = defaultWindow;
    const std::vector<SpecialPoint> points = FindSpecialPoints(samples, {}, curve, search);
    QCOMPARE(OfKind(points, SpecialPointKind::XAxisCrossing).size(), std::size_t(2));
    QCOMPARE(OfKind(points, SpecialPointKind::YAxisCrossing).size(), std::size_t(2));
    const std::vector<SpecialPoint> top = OfKind(points, SpecialPointKind::Maximum);
    QCOMPARE(top.size(), std::size_t(1));
    QVERIFY(std::fabs(top[0].world.y() - 2) <= 1e-14);
    QVERIFY(std::fabs(top[0].parameter - pi / 2) <= 1e-7);
    QCOMPARE(OfKind(points, SpecialPointKind::Minimum).size(), std::size_t(1));
}

void tst_SpecialPoints::noPointsOnNoise_data()
{
    QTest::addColumn<Function>("f");
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    // Half the width of the band around x = 0 where no point may appear. With 10 it covers the
    // whole sampled range.
    QTest::addColumn<double>("quietWithin");

    QTest::newRow("random values") << Function(Noise()) << -10.0 << 10.0 << 10.0;
    QTest::newRow("no value anywhere")
        << Function([](double) { return notANumber; }) << -10.0 << 10.0 << 10.0;
    // The phase advances by 200 radians from one sample to the next, about 32 waves, so the
    // samples say nothing about the turns between them.
    QTest::newRow("sampled faster than it turns")
        << Function([](double x) { return std::sin(1e4 * x); }) << -10.0 << 10.0 << 10.0;
    // Away from 0 it is a plain curve; close to 0 it turns between samples.
    QTest::newRow("sin(1/x) near 0")
        << Function([](double x) { return std::sin(1 / x); }) << -10.0 << 10.0 << 0.1;
}

void tst_SpecialPoints::noPointsOnNoise()
{
    QFETCH(Function, f);
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(double, quietWithin);
    SampledGraph graph(f, from, to, 1000);
    for (const SpecialPoint &point : graph.Find(defaultWindow)) {
        // Where a graph meets the y axis depends on x alone, never noise.
        if (point.kind == SpecialPointKind::YAxisCrossing && point.world.x() == 0) {
            continue;
        }
        QVERIFY2(std::fabs(point.world.x()) > quietWithin, qPrintable(QString("kind %1 at %2, %3")
                                                                          .arg(int(point.kind))
                                                                          .arg(point.world.x())
                                                                          .arg(point.world.y())));
    }
}

// Finely sampled, but on screen its waves are a pixel wide: a band, no points.
void tst_SpecialPoints::waveNarrowerThanAPixel()
{
    SampledGraph graph([](double x) { return std::sin(50 * x); }, -10, 10, 10000);
    // The default pixel size is an empty QSizeF, and the waves then count as points. This shows
    // that the samples are fine enough, about 63 to a wave, and that the pixel size alone makes
    // the difference below.
    QVERIFY(graph.Find(defaultWindow).size() > 100);
    // 20 pixels to the unit: a wave is 2.5 pixels wide.
    const std::vector<SpecialPoint> points = graph.Find(defaultWindow, 8192, QSizeF(0.05, 0.05));
    QCOMPARE(points.size(), std::size_t(1));
    QCOMPARE(points[0].kind, SpecialPointKind::YAxisCrossing);
}

void tst_SpecialPoints::flatCurves_data()
{
    QTest::addColumn<double>("level");
    QTest::newRow("above the axis") << 3.0;
    // Lying on the x axis is not crossing it.
    QTest::newRow("on the axis") << 0.0;
}

// A flat curve has no turns; it crosses only the y axis.
void tst_SpecialPoints::flatCurves()
{
    QFETCH(double, level);
    SampledGraph graph([level](double) { return level; }, -10, 10, 1000);
    const std::vector<SpecialPoint> points = graph.Find(defaultWindow);
    // The count covers all kinds, so at level 0, where every sample is a zero, not one crossing of
    // the x axis may be listed.
    QCOMPARE(points.size(), std::size_t(1));
    QCOMPARE(points[0].kind, SpecialPointKind::YAxisCrossing);
    QCOMPARE(points[0].world.y(), level);
    QVERIFY(std::fabs(points[0].world.x()) <= 1e-12);
}

void tst_SpecialPoints::nothingOutsideTheWindow()
{
    SampledGraph graph([](double x) { return std::sin(x); }, -10, 10, 1000);
    // Starting at 0.5 also leaves out the zero at 0 and the crossing of the y axis there.
    const WorldWindow rightHalf{0.5, 10, -0.5, 0.5};
    const std::vector<SpecialPoint> points = graph.Find(rightHalf);
    // The zeros pi, 2 pi and 3 pi; the extrema lie above and below.
    QCOMPARE(points.size(), std::size_t(3));
    for (const SpecialPoint &point : points) {
        QCOMPARE(point.kind, SpecialPointKind::XAxisCrossing);
        QVERIFY(0.5 <= point.world.x() && point.world.x() <= 10);
        QVERIFY(std::fabs(point.world.y()) <= 0.5);
    }
}

void tst_SpecialPoints::budgetIsKept()
{
    SampledGraph graph([](double x) { return std::sin(10 * x); }, -10, 10, 10000);
    // There are 63 zeros and 64 extrema in this range, besides the crossing of the y axis.
    QVERIFY(graph.Find(defaultWindow).size() > 100);
    QVERIFY(graph.evaluations <= 8192);
    // Too few evaluations for every point: the search has to stop in time and still return what it
    // found.
    const std::size_t found = graph.Find(defaultWindow, 300).size();
    QVERIFY(graph.evaluations <= 300);
    QVERIFY(found > 0);
}

void tst_SpecialPoints::bisectionReachesTheLastBit()
{
    const CurveEvaluation curve = [](double s) { return QPointF(s, std::sin(s)); };
    int budget = 1000;
    CurvePoint found;
    // The ends must have opposite signs: sin(3) is about 0.14 and sin(3.5) about -0.35. The budget
    // is passed by reference and counted down, so what is missing afterwards was spent.
    QVERIFY(BisectCrossing(curve, CurveAxis::Y, {3, curve(3)}, {3.5, curve(3.5)}, budget, found));
    // The zero of the double sine lies between this and its neighbour.
    const double next = std::nextafter(found.parameter, 4.0);
    const double previous = std::nextafter(found.parameter, 2.0);
    QVERIFY(std::sin(previous) * std::sin(next) <= 0 ||
            std::sin(found.parameter) * std::sin(next) <= 0);
    // Doubles near pi are 2^-51 apart, so halving a bracket of 0.5 down to neighbours takes about
    // 50 steps.
    QVERIFY(1000 - budget <= 64);
}

void tst_SpecialPoints::extremaOnTheSlopeToTheLastBit_data()
{
    QTest::addColumn<Function>("f");
    QTest::addColumn<Function>("slope");
    QTest::addColumn<bool>("maximum");
    QTest::addColumn<double>("expected");
    // The cubic's slope 3x^2 - 1 vanishes at plus and minus this, about 0.577; it falls through
    // zero at the negative root, making that one the maximum.
    const double root = 1 / std::sqrt(3.0);
    const Function cubic = [](double x) { return std::pow(x, 3) - x; };
    const Function cubicSlope = [](double x) { return 3 * std::pow(x, 2) - 1; };
    QTest::newRow("cubic maximum") << cubic << cubicSlope << true << -root;
    QTest::newRow("cubic minimum") << cubic << cubicSlope << false << root;
    QTest::newRow("sine maximum") << Function([](double x) { return std::sin(x); })
                                  << Function([](double x) { return std::cos(x); }) << true
                                  << pi / 2;
    // A corner: the slope has no zero, but changes sign on it.
    QTest::newRow("corner") << Function([](double x) { return std::fabs(x - 0.3); })
                            << Function([](double x) { return x >= 0.3 ? 1.0 : -1.0; }) << false
                            << 0.3;
}

void tst_SpecialPoints::extremaOnTheSlopeToTheLastBit()
{
    QFETCH(Function, f);
    QFETCH(Function, slope);
    QFETCH(bool, maximum);
    QFETCH(double, expected);
    SampledGraph graph(f, -2, 2.5, 1000);
    const WorldWindow window{-2, 2.5, -10, 10};
    const SpecialPointKind kind = maximum ? SpecialPointKind::Maximum : SpecialPointKind::Minimum;
    std::vector<SpecialPoint> found = OfKind(graph.Find(window, 8192, QSizeF(), slope), kind);
    // Has to come first: on an empty list min_element returns the end, which must not be
    // dereferenced below.
    QVERIFY(!found.empty());
    // A curve may have further extrema of the same kind in the window, so only the one nearest the
    // expected place is judged.
    const auto nearest = std::min_element(found.begin(), found.end(), [&](auto &a, auto &b) {
        return std::fabs(a.world.x() - expected) < std::fabs(b.world.x() - expected);
    });
    const double x = nearest->world.x();
    // Within 4 doubles of the true point.
    double low = expected;
    double high = expected;
    // Steps outward one double at a time, since a fixed tolerance would mean a different number of
    // doubles at 0.3 than at pi / 2.
    for (int k = 0; k < 4; ++k) {
        low = std::nextafter(low, -10.0);
        high = std::nextafter(high, 10.0);
    }
    QVERIFY2(x >= low && x <= high, qPrintable(QString::number(x, 'g', 17)));
    // Set when the turn was found on the slope; the fallback test expects it unset.
    QVERIFY(nearest->toLastBit);
    // The height has to be the function's value at the reported x itself.
    QCOMPARE(nearest->world.y(), f(x));
}

void tst_SpecialPoints::slopeWithoutANumberFallsBack_data()
{
    QTest::addColumn<Function>("slope");
    QTest::newRow("no slope at all") << Function([](double) { return notANumber; });
    // The hole surrounds the minimum. Samples at 0.98 and 1.02 have slopes -0.04 and 0.04, so a
    // sign change is there to see, but closing in on it runs into values that are no number.
    QTest::newRow("a break inside")
        << Function([](double x) { return std::fabs(x - 1) < 1e-3 ? notANumber : 2 * (x - 1); });
}

// Where the slope has no number the turn is still found, by the values.
void tst_SpecialPoints::slopeWithoutANumberFallsBack()
{
    QFETCH(Function, slope);
    SampledGraph graph([](double x) { return (x - 1) * (x - 1) + 2; }, -10, 10, 1000);
    const std::vector<SpecialPoint> minima =
        OfKind(graph.Find(defaultWindow, 8192, QSizeF(), slope), SpecialPointKind::Minimum);
    QCOMPARE(minima.size(), std::size_t(1));
    // The looser bound of a search by values applies again.
    QVERIFY(std::fabs(minima[0].world.x() - 1) <= 1e-7);
    QVERIFY(!minima[0].toLastBit);
}

// Runs on a QCoreApplication, so no display is needed. The moc output is included because the
// Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(tst_SpecialPoints)
#include "tst_specialpoints.moc"

void tst_SpecialPoints::curvesTurnInBothCoordinates_data()
{
    using Curve = std::function<QPointF(double)>;
    QTest::addColumn<Curve>("shape");
    QTest::addColumn<int>("extremaOfX");
    QTest::addColumn<int>("extremaOfY");
    // Lissajous: x turns at t = k pi / 3, y at t = pi / 4 + k pi / 2; two
    // of the y turns stand one above the other at x = 2.12.
    QTest::newRow("Lissajous 3:2")
        << Curve([](double t) { return QPointF(3 * std::cos(3 * t), 2 * std::sin(2 * t)); }) << 6
        << 4;
    QTest::newRow("circle") << Curve([](double t) {
        return QPointF(2 * std::cos(t), 2 * std::sin(t));
    }) << 2 << 2;
}

// A curve of a parameter has its extrema in x and in y, each where the
// derivative of that coordinate vanishes.
void tst_SpecialPoints::curvesTurnInBothCoordinates()
{
    using Curve = std::function<QPointF(double)>;
    QFETCH(Curve, shape);
    QFETCH(int, extremaOfX);
    QFETCH(int, extremaOfY);
    std::vector<CurveSample> samples;
    constexpr int segments = 1000;
    // Started off the turns, so that none lies on an end.
    const double from = 0.05;
    for (int i = 0; i <= segments; ++i) {
        // One full turn beginning at 0.05, so a turn at t = 0 is met once, at 2 pi near the end.
        const double t = from + i * (2 * pi / segments);
        const QPointF p = shape(t);
        samples.push_back({t, p.x(), p.y()});
    }
    const CurveEvaluation curve = [&shape](double t) { return shape(t); };
    SpecialPointSearch search;
    search.window = defaultWindow;
    // Asks for turns in x as well as in y.
    search.parametric = true;
    search.pixel = QSizeF(0.04, 0.04);
    int ofX = 0;
    int ofY = 0;
    for (const SpecialPoint &point : FindSpecialPoints(samples, {}, curve, search)) {
        if (point.kind != SpecialPointKind::Minimum && point.kind != SpecialPointKind::Maximum) {
            continue;
        }
        // Where the coordinate turns, its derivative is zero.
        constexpr double h = 1e-6;
        // A central difference, whose error shrinks with h^2; it is taken from the shape,
        // independently of the search.
        const QPointF slope = (shape(point.parameter + h) - shape(point.parameter - h)) / (2 * h);
        // The point's axis names the coordinate that turned; the other one is usually still moving
        // there.
        const double along = point.axis == CurveAxis::X ? slope.x() : slope.y();
        // At its turns the Lissajous x has a second derivative of 27 in size, so this bound lets
        // the parameter be off by about 3.7e-7.
        QVERIFY2(std::fabs(along) < 1e-5, qPrintable(QString::number(point.parameter)));
        (point.axis == CurveAxis::X ? ofX : ofY) += 1;
    }
    // Turns sharing an x, such as (2.12, 2) and (2.12, -2), have to be counted separately.
    QCOMPARE(ofX, extremaOfX);
    QCOMPARE(ofY, extremaOfY);
}
