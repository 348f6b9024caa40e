#include "formula/formulacheck.h"
#include "plot/curvetracer.h"
#include "plot/exploremode.h"
#include "plot/functionvis.h"
#include "plot/movedtrace.h"
#include "plot/tracejob.h"
#include "tests/plotsupport.h"
#include "tests/samebits.h"

#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <atomic>

namespace {

// About a second a trace at 10000 samples: the remainder of a huge quotient
// takes the library long. Its curve is sin(x), lifted by less than 1e-298.
QString SlowFormula()
{
    QString formula = "y=sin(x)";
    while (formula.size() + 22 <= FormulaCheck::maxTracedFormulaLength) {
        formula += "+fmod(x*1e300,1e-300)";
    }
    return formula;
}

bool SameTable(const ValueTable &a, const ValueTable &b)
{
    if (a.keys() != b.keys()) {
        return false;
    }
    for (auto i = a.cbegin(); i != a.cend(); ++i) {
        if (!SameBits(i.value(), b.value(i.key()))) {
            return false;
        }
    }
    return true;
}

// A shown view of the world from -10 to 10 on both axes, with the formula
// checked once it is shown, so that only the test's own paints trace it.
struct ShownView
{
    FunctionVis view;
    bool exposed = false;

    ShownView(const QString &formula, int samples)
    {
        view.resize(640, 480);
        view.show();
        exposed = QTest::qWaitForWindowExposed(&view);
        view.resolution = samples;
        view.rangeMin["x"] = -10;
        view.rangeMax["x"] = 10;
        view.SetViewRange(-10, -10, 10, 10);
        ok = AcceptFormula(view, formula);
    }
    bool ok = false;
};

// Notes every key press the view gets, before the view handles it.
class KeyLog : public QObject
{
public:
    explicit KeyLog(QStringList &log) : log(log) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            log << "key";
        }
        return false;
    }

private:
    QStringList &log;
};

void PostKey(QWidget &to, Qt::Key key)
{
    QCoreApplication::postEvent(&to, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
}

// A pin of the slow formula over -10 to 10 at 10000 samples.
PinDefinition SlowPin()
{
    PinDefinition pin;
    pin.formula = SlowFormula();
    pin.independent = LetterX;
    pin.assigned = LetterY;
    pin.rangeMin = -10;
    pin.rangeMax = 10;
    pin.resolution = 10000;
    return pin;
}

// Whether the picture has a pixel nearer the colour than white and black
// in the plot's middle row, where sin(x) crosses it.
bool MiddleRowHas(FunctionVis &view, const QColor &colour)
{
    const QImage image = view.grab().toImage();
    const int middle = qRound((view.plotTop + view.plotBottom) / 2);
    const auto distance = [](const QColor &a, const QColor &b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
               std::abs(a.blue() - b.blue());
    };
    for (int x = int(view.plotLeft); x <= int(view.plotRight); ++x) {
        const QColor pixel(image.pixel(x, middle));
        if (distance(pixel, colour) < distance(pixel, Qt::white) &&
            distance(pixel, colour) < distance(pixel, Qt::black)) {
            return true;
        }
    }
    return false;
}

// A job of one curve as the view would make it, over the world -10 to 10.
TraceJob JobOf(const QString &formula, bool whole, FormulaParser &parser, ValueTable &inputs,
               ValueTable &results, FormulaCheck &check)
{
    check = FormulaCheck::Of(formula, parser, inputs, results);
    TraceJob job;
    job.transform = {{20, 200}, {15, 150}, 0, 0, 400, 300};
    CurveRequest request;
    request.formula = parser.text;
    request.inputs = inputs;
    request.results = results;
    request.used = check.independent;
    request.assigned = check.assigned;
    request.start = -10;
    request.end = 10;
    request.resolution = 500;
    request.whole = whole;
    job.curves.push_back(request);
    return job;
}

} // namespace

class tst_TraceWorker : public QObject
{
    Q_OBJECT

private slots:
    void jobTracesAsTheTracerOnTheViewsTables_data();
    void jobTracesAsTheTracerOnTheViewsTables();
    void stoppedJobEvaluatesNoMore();
    void keyIsHandledBeforeTheSlowTraceArrives();
    void slowTraceShowsTheLastOneMoved();
    void slowCurveIsNotTracedAgainForTheSameView();
    void fitOfAChangedViewIsDropped();
    void slowFitIsAppliedWhenTheViewStays();
    void fastCurveIsTracedWithinThePaint();
    void closingDoesNotWaitForTheTrace();
    void keyIsHandledBeforeASlowPinArrives();
    void slowPinShowsItsLastTraceMoved();
    void slowPinIsNotTracedAgainForTheSameView();
    void fitWithASlowPinWaitsForIt();
    void keyIsHandledBeforeASlowGreyCurveArrives();
    void keyIsHandledBeforeASlowSearchArrives();
    void movedTraceLiesOnTheCurve();
};

void tst_TraceWorker::jobTracesAsTheTracerOnTheViewsTables_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<bool>("whole");

    QTest::newRow("graph") << "y=sin(x)*k+1" << false;
    QTest::newRow("jumps") << "y=floor(x)" << false;
    QTest::newRow("pole") << "y=1/x" << false;
    QTest::newRow("domain edge") << "y=sqrt(4-x*x)" << false;
    QTest::newRow("parametric") << "x=cos(t)*3;y=sin(2*t)" << false;
    QTest::newRow("whole range for a fit") << "y=tan(x)" << true;
}

// The job's own parse gives the programs and values of the view's: every
// sample, line and break to the bit.
void tst_TraceWorker::jobTracesAsTheTracerOnTheViewsTables()
{
    QFETCH(QString, formula);
    QFETCH(bool, whole);
    FormulaParser parser;
    ValueTable inputs;
    ValueTable results;
    FormulaCheck check;
    TraceJob job = JobOf(formula, whole, parser, inputs, results, check);
    QVERIFY(check.IsCorrect());
    if (inputs.contains("k")) {
        inputs["k"] = 2.5;
        job.curves.front().inputs = inputs;
    }
    const CurveRequest &request = job.curves.front();

    CurveTrace expected;
    {
        CurveTracer tracer(parser, inputs, results, request.used, request.assigned, job.transform);
        if (whole) {
            tracer.TraceWhole(request.start, request.end, request.resolution, expected);
        } else {
            tracer.Trace(request.start, request.end, request.resolution, expected);
        }
    }
    std::vector<TracedCurve> traced;
    const std::atomic<bool> never(false);
    job.Run(never, traced);

    QCOMPARE(traced.size(), std::size_t(1));
    const CurveTrace &got = traced.front().trace;
    QCOMPARE(got.samples.size(), expected.samples.size());
    for (std::size_t i = 0; i < got.samples.size(); ++i) {
        QVERIFY(SameBits(got.samples[i].parameter, expected.samples[i].parameter));
        QVERIFY(SameBits(got.samples[i].x, expected.samples[i].x));
        QVERIFY(SameBits(got.samples[i].y, expected.samples[i].y));
    }
    QVERIFY(got.lines == expected.lines);
    QVERIFY(got.bands == expected.bands);
    QCOMPARE(got.breaks.size(), expected.breaks.size());
    QCOMPARE(got.evaluations, expected.evaluations);
    // The job's tables end where the view's would.
    QVERIFY(SameTable(traced.front().results, results));
    QVERIFY(SameTable(traced.front().inputs, inputs));
}

// The tracer polls the flag before every evaluation: once it is set, the
// trace takes no more than the one sample already under way.
void tst_TraceWorker::stoppedJobEvaluatesNoMore()
{
    FormulaParser parser;
    ValueTable inputs;
    ValueTable results;
    FormulaCheck check;
    const TraceJob job = JobOf("y=floor(x)", false, parser, inputs, results, check);
    const std::atomic<bool> stopped(true);
    CurveTrace trace;
    CurveTracer tracer(parser, inputs, results, check.independent, check.assigned, job.transform);
    tracer.StopWhen(&stopped);
    tracer.Trace(-10, 10, 500, trace);
    QVERIFY(trace.evaluations <= 1);

    std::vector<TracedCurve> traced;
    job.Run(stopped, traced);
    QVERIFY(traced.front().trace.evaluations <= 1);
}

// The window takes the key while the slow trace runs, and the trace that
// then arrives is the one for the panned view; the one it stopped never
// arrives.
void tst_TraceWorker::keyIsHandledBeforeTheSlowTraceArrives()
{
    ShownView shown(SlowFormula(), 10000);
    QVERIFY(shown.exposed && shown.ok);
    FunctionVis &view = shown.view;
    view.repaint();
    QVERIFY(view.IsTracing());

    QStringList log;
    KeyLog keyLog(log);
    view.installEventFilter(&keyLog);
    const ViewTransform before = view.Transform();
    bool pannedBeforeArrival = false;
    connect(&view, &FunctionVis::TraceArrived, this, [&] {
        log << "trace";
        pannedBeforeArrival = !SameTransform(view.Transform(), before);
    });
    QSignalSpy arrived(&view, &FunctionVis::TraceArrived);
    PostKey(view, Qt::Key_Right);

    QVERIFY(arrived.wait(120000));
    QCOMPARE(log, QStringList({"key", "trace"}));
    QVERIFY(pannedBeforeArrival);
    QVERIFY(SameTransform(view.LastTraceTransform(), view.Transform()));
    QVERIFY(!view.IsTracing());
    QCOMPARE(view.LastTrace().samples.size(), std::size_t(10001));
}

// While its new trace is on its way, a paint draws the last trace moved
// to the view, not nothing.
void tst_TraceWorker::slowTraceShowsTheLastOneMoved()
{
    ShownView shown(SlowFormula(), 10000);
    QVERIFY(shown.exposed && shown.ok);
    FunctionVis &view = shown.view;
    QSignalSpy arrived(&view, &FunctionVis::TraceArrived);
    view.repaint();
    QVERIFY(arrived.wait(120000));
    const ViewTransform traced = view.LastTraceTransform();

    view.s_left();
    QVERIFY(view.IsTracing());
    const QImage moved = view.grab().toImage();
    // sin(x) crosses the plot's middle row; the pan moved it sideways.
    const int middle = qRound((view.plotTop + view.plotBottom) / 2);
    int dark = 0;
    for (int x = int(view.plotLeft); x <= int(view.plotRight); ++x) {
        dark += IsDark(moved.pixel(x, middle)) ? 1 : 0;
    }
    QVERIFY(dark > 0);
    QVERIFY(SameTransform(view.LastTraceTransform(), traced));
    QVERIFY(arrived.wait(120000));
}

// A mouse move repaints the view; a slow curve whose trace is there is not
// traced again for it.
void tst_TraceWorker::slowCurveIsNotTracedAgainForTheSameView()
{
    ShownView shown(SlowFormula(), 10000);
    QVERIFY(shown.exposed && shown.ok);
    FunctionVis &view = shown.view;
    QSignalSpy arrived(&view, &FunctionVis::TraceArrived);
    view.repaint();
    QVERIFY(arrived.wait(120000));

    view.repaint();
    QVERIFY(!view.IsTracing());
    view.inputValues["x"] = 4;
    view.repaint();
    QVERIFY(!view.IsTracing());
}

void tst_TraceWorker::fitOfAChangedViewIsDropped()
{
    ShownView shown(SlowFormula(), 10000);
    QVERIFY(shown.exposed && shown.ok);
    FunctionVis &view = shown.view;
    QSignalSpy ended(&view, &FunctionVis::FitEnded);
    view.s_opt();
    QVERIFY(ended.isEmpty());
    view.s_left();
    const ViewTransform panned = view.Transform();

    QVERIFY(ended.wait(120000));
    QCOMPARE(ended.first().first().toBool(), false);
    QVERIFY(SameTransform(view.Transform(), panned));
}

void tst_TraceWorker::slowFitIsAppliedWhenTheViewStays()
{
    ShownView shown(SlowFormula(), 10000);
    QVERIFY(shown.exposed && shown.ok);
    FunctionVis &view = shown.view;
    QSignalSpy ended(&view, &FunctionVis::FitEnded);
    view.s_opt();
    QVERIFY(ended.isEmpty());

    QVERIFY(ended.wait(120000));
    QCOMPARE(ended.first().first().toBool(), true);
    // sin(x) from -10 to 10: about -1 to 1 high, with the fit's margin.
    const WorldWindow world = VisibleWorld(view);
    QVERIFY2(Near(world.top, 1.1, 0.01), qPrintable(QString::number(world.top)));
    QVERIFY2(Near(world.bottom, -1.1, 0.01), qPrintable(QString::number(world.bottom)));
    QCOMPARE(view.FitTrace().samples.size(), std::size_t(10001));
}

void tst_TraceWorker::fastCurveIsTracedWithinThePaint()
{
    ShownView shown("y=x*x", 1000);
    QVERIFY(shown.exposed && shown.ok);
    FunctionVis &view = shown.view;
    QSignalSpy arrived(&view, &FunctionVis::TraceArrived);
    view.s_right();
    QVERIFY(!view.IsTracing());
    QVERIFY(SameTransform(view.LastTraceTransform(), view.Transform()));
    QCOMPARE(view.LastTrace().samples.size(), std::size_t(1001));
    QVERIFY(arrived.isEmpty());
}

// The view goes at once; its stopped job ends on its own without it.
void tst_TraceWorker::closingDoesNotWaitForTheTrace()
{
    auto *shown = new ShownView(SlowFormula(), 10000);
    QVERIFY(shown->exposed && shown->ok);
    shown->view.repaint();
    QVERIFY(shown->view.IsTracing());
    delete shown;
    QVERIFY(QThreadPool::globalInstance()->waitForDone(120000));
}

// A pin is traced in the worker like the curve: the key goes first, and
// the pin's trace that arrives is the one of the panned view.
void tst_TraceWorker::keyIsHandledBeforeASlowPinArrives()
{
    ShownView shown("y=x", 1000);
    QVERIFY(shown.exposed && shown.ok);
    FunctionVis &view = shown.view;
    QVERIFY(view.pins.Add(SlowPin()));
    view.PinsChanged();
    QVERIFY(view.IsTracing());

    QStringList log;
    KeyLog keyLog(log);
    view.installEventFilter(&keyLog);
    const ViewTransform before = view.Transform();
    bool pannedBeforeArrival = false;
    connect(&view, &FunctionVis::TraceArrived, this, [&] {
        log << "trace";
        pannedBeforeArrival = !SameTransform(view.Transform(), before);
    });
    QSignalSpy arrived(&view, &FunctionVis::TraceArrived);
    PostKey(view, Qt::Key_Right);

    QVERIFY(arrived.wait(120000));
    QCOMPARE(log, QStringList({"key", "trace"}));
    QVERIFY(pannedBeforeArrival);
    QVERIFY(view.pins.At(0).IsTracedFor(view.Transform()));
    QVERIFY(!view.IsTracing());
    // The current curve came with the pin, for the same view.
    QVERIFY(SameTransform(view.LastTraceTransform(), view.Transform()));
    QCOMPARE(view.ShownFrame().pins.size(), std::size_t(1));
    QCOMPARE(view.ShownFrame().pins.front().trace->samples.size(), std::size_t(10001));
}

// While a pin's new trace is on its way, it is drawn as its last trace
// moved to the view, in its colour.
void tst_TraceWorker::slowPinShowsItsLastTraceMoved()
{
    ShownView shown("y=x", 1000);
    QVERIFY(shown.exposed && shown.ok);
    FunctionVis &view = shown.view;
    QVERIFY(view.pins.Add(SlowPin()));
    QSignalSpy arrived(&view, &FunctionVis::TraceArrived);
    view.PinsChanged();
    QVERIFY(arrived.wait(120000));

    view.s_left();
    QVERIFY(view.IsTracing());
    QVERIFY(!view.pins.At(0).IsTracedFor(view.Transform()));
    QVERIFY(MiddleRowHas(view, CurvePins::Colour(view.pins.At(0).ColourIndex())));
    QVERIFY(arrived.wait(120000));
}

// A pin is a function traced again for every new view, but not for a
// repaint of the same one: the fast current curve is, the slow pin keeps
// its trace, and the window is not kept waiting for it.
void tst_TraceWorker::slowPinIsNotTracedAgainForTheSameView()
{
    ShownView shown("y=x+k", 1000);
    QVERIFY(shown.exposed && shown.ok);
    FunctionVis &view = shown.view;
    QVERIFY(view.pins.Add(SlowPin()));
    QSignalSpy arrived(&view, &FunctionVis::TraceArrived);
    view.PinsChanged();
    QVERIFY(arrived.wait(120000));
    const CurveTrace *kept = view.ShownFrame().pins.front().trace;

    // A new value of the current curve's parameter: it is traced again.
    view.inputValues["k"] = 1;
    view.repaint();
    QVERIFY(!view.IsTracing());
    QCOMPARE(view.ShownFrame().pins.front().trace, kept);
    QVERIFY(view.pins.At(0).IsTracedFor(view.Transform()));
}

// The fit takes the visible pins' whole ranges from the worker too: the
// press returns before the slow pin is traced, and the window then shows
// the pin's sin(x) beside y = 0.
void tst_TraceWorker::fitWithASlowPinWaitsForIt()
{
    ShownView shown("y=0", 100);
    QVERIFY(shown.exposed && shown.ok);
    FunctionVis &view = shown.view;
    QVERIFY(view.pins.Add(SlowPin()));
    QSignalSpy ended(&view, &FunctionVis::FitEnded);
    view.s_opt();
    QVERIFY(ended.isEmpty());

    QVERIFY(ended.wait(120000));
    QCOMPARE(ended.first().first().toBool(), true);
    const WorldWindow world = VisibleWorld(view);
    QVERIFY2(Near(world.top, 1.1, 0.01), qPrintable(QString::number(world.top)));
    QVERIFY2(Near(world.bottom, -1.1, 0.01), qPrintable(QString::number(world.bottom)));
}

// The grey curve of a failed edit is traced in the worker too.
void tst_TraceWorker::keyIsHandledBeforeASlowGreyCurveArrives()
{
    ShownView shown(SlowFormula(), 10000);
    QVERIFY(shown.exposed && shown.ok);
    FunctionVis &view = shown.view;
    QSignalSpy arrived(&view, &FunctionVis::TraceArrived);
    view.repaint();
    QVERIFY(arrived.wait(120000));
    arrived.clear();
    QVERIFY(!view.CheckFormula("y=sin(").IsCorrect());
    view.s_right();
    QVERIFY(view.IsTracing());
    // Until then the grey curve is its last trace, moved to the view.
    QVERIFY(MiddleRowHas(view, StaleCurve::Pen().color()));

    QStringList log;
    KeyLog keyLog(log);
    view.installEventFilter(&keyLog);
    connect(&view, &FunctionVis::TraceArrived, this, [&] { log << "trace"; });
    PostKey(view, Qt::Key_Right);
    QVERIFY(arrived.wait(120000));
    QCOMPARE(log, QStringList({"key", "trace"}));
    QVERIFY(view.IsStaleTracedFor(view.Transform()));
    QVERIFY(!view.IsTracing());
}

// With the explore mode on, its points are searched in the worker after
// the trace: the points of an old view are not shown on a new one, a key
// posted during the search goes first, and the points that arrive are
// the ones of the view as the key left it.
void tst_TraceWorker::keyIsHandledBeforeASlowSearchArrives()
{
    ShownView shown(SlowFormula(), 10000);
    QVERIFY(shown.exposed && shown.ok);
    FunctionVis &view = shown.view;
    auto *explore = new ExploreMode(view);
    QSignalSpy arrived(&view, &FunctionVis::TraceArrived);
    explore->SetOn(true);
    QVERIFY(arrived.wait(120000));
    QVERIFY(view.ShownFrame().found);
    QVERIFY(!explore->Overlay().Points().empty());

    view.s_left();
    QVERIFY(view.IsTracing());
    QVERIFY(!view.ShownFrame().found);
    QVERIFY(explore->Overlay().Points().empty());

    QStringList log;
    KeyLog keyLog(log);
    view.installEventFilter(&keyLog);
    connect(&view, &FunctionVis::TraceArrived, this, [&] { log << "trace"; });
    arrived.clear();
    PostKey(view, Qt::Key_Up);
    QVERIFY(arrived.wait(120000));
    QCOMPARE(log, QStringList({"key", "trace"}));
    const FoundPoints *found = view.ShownFrame().found;
    QVERIFY(found);
    QVERIFY(SameTransform(found->transform, view.Transform()));
    // The zeros of sin(x) across the view.
    int zeros = 0;
    for (const SpecialPoint &point : explore->Overlay().Points()) {
        zeros += point.kind == SpecialPointKind::XAxisCrossing ? 1 : 0;
    }
    QVERIFY2(zeros >= 6, qPrintable(QString::number(zeros)));
}

void tst_TraceWorker::movedTraceLiesOnTheCurve()
{
    FormulaParser parser;
    ValueTable inputs;
    ValueTable results;
    FormulaCheck check;
    const TraceJob job = JobOf("y=2*x", false, parser, inputs, results, check);
    std::vector<TracedCurve> traced;
    const std::atomic<bool> never(false);
    job.Run(never, traced);

    // Panned and zoomed: half the scale, moved right and up.
    const ViewTransform to = {{10, 230}, {7.5, 120}, 0, 0, 400, 300};
    CurveTrace moved;
    MoveTrace(traced.front().trace, to, moved);
    QVERIFY(!moved.lines.empty());
    for (const QLineF &line : moved.lines) {
        for (const QPointF &end : {line.p1(), line.p2()}) {
            const double x = to.horizontal.toWorld(end.x());
            const double y = -to.vertical.toWorld(end.y());
            QVERIFY(Near(y, 2 * x, 1e-6));
        }
    }
    QCOMPARE(moved.samples.size(), traced.front().trace.samples.size());
}

QTEST_MAIN(tst_TraceWorker)
#include "tst_traceworker.moc"
