/*
 * Drives a whole main window through pinning curves and checks how the pins are drawn, traced,
 * saved, listed in the legend and undone; two tests at the end check the numeric search for
 * meeting points instead. A window test builds a PinWindow, types a formula, pins it and often
 * types another one, so that the pin and the current curve can be told apart. The view is grabbed
 * before a test reads its last trace, shown frame or shown legend, because painting is what brings
 * them up to date. State files are written by a window into a temporary directory, and the tests
 * of damaged input append a hand-built block before a second window loads the file. The meeting
 * tests use no window: Evaluated checks and traces a formula by itself.
 */
#include "app/mainwindow.h"
#include "app/workhistory.h"
#include "export/plotexporter.h"
#include "plot/curveintersections.h"
#include "plot/curvetracer.h"
#include "plot/pinactions.h"
#include "plot/plotlegend.h"
#include "plot/stateextension.h"
#include "tests/plotsupport.h"
#include "widgets/controlrange.h"
#include "widgets/controlsimple.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace {

// A window with a 400 x 300 plot that shows x from -5 to 5.
struct PinWindow
{
    MainWindow window;
    // Texts the window reported through showProblem, in order. Tests count them to tell one report
    // from none or several.
    QStringList problems;

    PinWindow()
    {
        // The hook captures this, so a PinWindow has to stay where it was built and cannot be
        // moved.
        window.showProblem = [this](const QString &, const QString &text) { problems << text; };
        window.resize(900, 600);
        window.show();
        // QVERIFY would only return from the constructor and let the test go on with an unexposed
        // window, so qFatal ends the run instead.
        if (!QTest::qWaitForWindowExposed(&window)) {
            qFatal("the window was never exposed");
        }
        // The arguments are left, top, right, bottom, with the larger y first.
        View().SetViewRange(-5, 5, 5, -5);
    }
    FunctionVis &View() { return *window.VisWnd; }
    PinActions &Pins() { return *window.pinActions; }
    // Types a formula that must be correct. A failed QCOMPARE marks the test as failed but returns
    // only from this helper, so the caller goes on; a text meant to be wrong has to be set in the
    // editor directly.
    void SetFormula(const QString &formula)
    {
        window.FormulaEdit->setPlainText(formula);
        QCOMPARE(window.LabelStatus->text(), QStringLiteral("correct"));
    }
    // Acts on the first range control alone, so the formula in place must have a range; call it
    // after SetFormula(). Setting the range also stops it from following the view, which
    // pinOfFollowingGraphFollows() checks.
    void SetRange(double from, double to)
    {
        ControlRange *range = window.rangeControls.first();
        range->spinbox_min->setValue(from);
        range->spinbox_max->setValue(to);
    }
    // grab() paints the view at once, without waiting for the event loop, so a test can read the
    // results of the paint straight afterwards.
    QImage Shown() { return View().grab().toImage(); }
};

// Whether a pixel near the point has about the colour: antialiasing and
// the pen's width blur it.
bool ColourNear(const QImage &image, const QPointF &at, const QColor &colour, int reach = 2)
{
    // The point and the reach are in logical pixels, the image in device pixels. With a ratio of 2
    // and a reach of 2, the 25 points tried lie two device pixels apart.
    const int ratio = qRound(image.devicePixelRatio());
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            const QPoint p = ((at + QPointF(dx, dy)) * ratio).toPoint();
            // Points beyond the edge are skipped, so a place wholly outside the image gives false
            // rather than a failure.
            if (!image.rect().contains(p)) {
                continue;
            }
            const QColor c = image.pixelColor(p);
            // Each channel may differ by up to 39. With a reach of 0 this one comparison decides.
            if (std::abs(c.red() - colour.red()) < 40 &&
                std::abs(c.green() - colour.green()) < 40 &&
                std::abs(c.blue() - colour.blue()) < 40) {
                return true;
            }
        }
    }
    return false;
}

// Lays out a pin block: four magic bytes, then version and length as big-endian 32-bit numbers,
// then the text, so the text starts at byte 12. The length is written as given and not taken from
// the text, which lets a test claim a wrong one.
QByteArray BlockBytes(const char magic[4], quint32 version, quint32 length, const QByteArray &json)
{
    QByteArray block(magic, 4);
    char number[4];
    qToBigEndian(version, number);
    block.append(number, 4);
    qToBigEndian(length, number);
    block.append(number, 4);
    return block + json;
}

} // namespace

// Qt Test runs init() before and cleanup() after each test, and once per row for a test with a
// _data function, so no test sees the files of another.
class tst_Pins : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pinStaysDrawnInItsColour();
    void pinIsTracedAsTrueAsTheCurve();
    void pinKeyAndMenu();
    void ninthPinRefused();
    void unpinAllRemovesEvery();
    void fitTakesVisiblePins();
    void saveAndLoadRoundTrip();
    void prefixIsSaveWithoutPins();
    void damagedBlockLoadsMainState_data();
    void damagedBlockLoadsMainState();
    void newerVersionReadsWhatItKnows();
    void badPinsSkipped_data();
    void badPinsSkipped();
    void legendInPicture();
    void legendTakesLeastCoveredCorner();
    void legendClicksHideAndRemove();
    void pinsAreUndoSteps();
    void pinOfFollowingGraphFollows();
    void graphsMeetAtFullPrecision();
    void curvesMeetInTwoDimensions();

private:
    // Usable only between init() and cleanup(), since dir is null outside them.
    QString Path(const char *name) const { return dir->filePath(QLatin1String(name)); }
    std::unique_ptr<QTemporaryDir> dir;
    QString previousDir;
};

void tst_Pins::init()
{
    // Must be read before setCurrent() below, or cleanup() would have nowhere to return to.
    previousDir = QDir::currentPath();
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    QVERIFY(QDir::setCurrent(dir->path()));
}

void tst_Pins::cleanup()
{
    // Leaves the directory before reset() deletes it; some systems refuse to remove the current
    // directory of a process.
    QDir::setCurrent(previousDir);
    dir.reset();
}

void tst_Pins::pinStaysDrawnInItsColour()
{
    PinWindow w;
    w.SetFormula(QStringLiteral("y=x^2"));
    w.SetRange(-5, 5);
    QVERIFY(w.Pins().PinCurrent());
    w.SetFormula(QStringLiteral("y=2"));
    const QImage shown = w.Shown();
    const ViewTransform t = w.View().Transform();
    const QColor pinColour = CurvePins::Colour(w.View().pins.At(0).ColourIndex());
    // The parabola away from y = 2, where only the pin is drawn.
    for (const double x : {-1.0, 0.0, 0.5, 1.0, 2.0}) {
        // The heights are 1, 0, 0.25, 1 and 4, each at least one unit away from the current curve
        // at y = 2.
        QVERIFY2(ColourNear(shown, t.ToPixel(QPointF(x, x * x)), pinColour),
                 qPrintable(QString::number(x)));
    }
    // The current curve stays black, and over the pin where they meet.
    QVERIFY(ColourNear(shown, t.ToPixel(QPointF(3, 2)), Qt::black, 0));
    // The parabola reaches y = 2 at x = 1.414. A reach of 0 looks at that one pixel, so it passes
    // only if the current curve is painted after the pin.
    QVERIFY(ColourNear(shown, t.ToPixel(QPointF(std::sqrt(2.0), 2)), Qt::black, 0));
    QVERIFY(!ColourNear(shown, t.ToPixel(QPointF(3, 2)), pinColour, 0));
}

// A pin of tan(x) breaks at the poles exactly as the current curve of it
// does, for the first view and for the next one alike.
void tst_Pins::pinIsTracedAsTrueAsTheCurve()
{
    PinWindow w;
    w.SetFormula(QStringLiteral("y=tan(x)"));
    w.SetRange(-5, 5);
    w.Shown();
    // Copies, because the next formula's trace takes the place of this one, while the pin has to
    // be compared with it later.
    const std::vector<QLineF> currentLines = w.View().LastTrace().lines;
    const std::vector<CurveBreak> currentBreaks = w.View().LastTrace().breaks;
    QVERIFY(w.Pins().PinCurrent());
    w.SetFormula(QStringLiteral("y=x"));
    w.Shown();
    const CurveTrace &pin = w.View().pins.At(0).TraceFor(w.View().Transform());
    QCOMPARE(pin.lines, currentLines);
    QCOMPARE(pin.breaks.size(), currentBreaks.size());
    int poles = 0;
    for (const CurveBreak &b : pin.breaks) {
        poles += b.kind == CurveBreakKind::Pole;
    }
    // Within -5 to 5 the tangent has poles at about -4.712, -1.571, 1.571 and 4.712.
    QCOMPARE(poles, 4);

    // A new view traces the pin again: no line of it spans a pole.
    w.View().SetViewRange(1, 3, 2, -3);
    w.Shown();
    const CurveTrace &again = w.View().pins.At(0).TraceFor(w.View().Transform());
    // The pole at x = 1.571 lies inside the new view of 1 to 2. Below, a line fails only if it
    // reaches more than half a pixel past the pole on both sides, so a branch may end right at it.
    const double pole = w.View().Transform().ToPixel(QPointF(M_PI / 2, 0)).x();
    for (const QLineF &line : again.lines) {
        QVERIFY(!(std::min(line.x1(), line.x2()) < pole - 0.5 &&
                  std::max(line.x1(), line.x2()) > pole + 0.5));
    }
    // Checked first because front() of an empty vector is undefined.
    QVERIFY(!again.breaks.empty());
    QCOMPARE(again.breaks.front().kind, CurveBreakKind::Pole);
}

void tst_Pins::pinKeyAndMenu()
{
    PinWindow w;
    // findChild() looks the actions up by object name and gives null for an unknown one, hence the
    // check before they are used.
    QAction *pin = w.View().findChild<QAction *>(QStringLiteral("pinCurveAction"));
    QAction *unpin = w.View().findChild<QAction *>(QStringLiteral("unpinAllAction"));
    QVERIFY(pin && unpin);
    QCOMPARE(pin->text(), QStringLiteral("Закрепить кривую"));
    QCOMPARE(unpin->text(), QStringLiteral("Открепить все"));
    QVERIFY(w.View().actions().contains(pin));
    QVERIFY(w.View().actions().contains(unpin));
    w.SetFormula(QStringLiteral("y=k*x"));
    // Whether a shortcut fires depends on the active window and the focus widget, so both are set
    // before the key is sent.
    QApplication::setActiveWindow(&w.window);
    w.View().setFocus();
    QTest::keyClick(&w.View(), Qt::Key_P);
    QCOMPARE(w.View().pins.Count(), 1);
    // In the editor P is a letter.
    w.window.FormulaEdit->setFocus();
    QTest::keyClick(w.window.FormulaEdit, Qt::Key_P);
    // The count stays at 1: the editor consumed the key as text and no second pin was made.
    QCOMPARE(w.View().pins.Count(), 1);
}

// Pins the same formula with k = 1, 2 and so on up to the limit, then once more. The call past the
// limit must return false, leave the count alone and report one problem.
void tst_Pins::ninthPinRefused()
{
    PinWindow w;
    w.SetFormula(QStringLiteral("y=k*x"));
    for (int k = 1; k <= CurvePins::maxPins; ++k) {
        w.window.simpleControls.value("k")->spinbox->setValue(k);
        QVERIFY(w.Pins().PinCurrent());
    }
    QVERIFY(w.problems.isEmpty());
    QVERIFY(!w.Pins().PinCurrent());
    QCOMPARE(w.View().pins.Count(), CurvePins::maxPins);
    QCOMPARE(w.problems.size(), 1);
    QVERIFY(w.problems.first().contains(QStringLiteral("больше нельзя")));
    // Each pin keeps the value it was pinned with, each its own colour.
    QSet<int> colours;
    for (int i = 0; i < CurvePins::maxPins; ++i) {
        // Pin 0 was made with k = 1, pin 1 with k = 2, and so on. Had the pins shared the live
        // value, they would all show the last one.
        QCOMPARE(w.View().pins.At(i).Definition().parameters.value("k"), double(i + 1));
        colours.insert(w.View().pins.At(i).ColourIndex());
    }
    // A set drops duplicates, so its size reaches the limit only if no two pins share a colour.
    QCOMPARE(colours.size(), CurvePins::maxPins);
}

void tst_Pins::unpinAllRemovesEvery()
{
    PinWindow w;
    w.SetFormula(QStringLiteral("y=x"));
    QVERIFY(w.Pins().PinCurrent());
    // The same curve may be pinned twice; a duplicate is not refused.
    QVERIFY(w.Pins().PinCurrent());
    w.Pins().unpinAllAction->trigger();
    QVERIFY(w.View().pins.IsEmpty());
    // A wrong formula cannot be pinned.
    w.window.FormulaEdit->setPlainText(QStringLiteral("y=("));
    // PinCurrent() has to refuse by itself here. The text was set directly because SetFormula()
    // expects the status to be correct.
    QVERIFY(!w.Pins().PinCurrent());
    QVERIFY(w.View().pins.IsEmpty());
}

void tst_Pins::fitTakesVisiblePins()
{
    PinWindow w;
    // Over 40 to 50 this pin runs from y = 70 to 80, far away from the later curve over -1 to 1,
    // so the fitted window tells which of the two were counted.
    w.SetFormula(QStringLiteral("y=x+30"));
    w.SetRange(40, 50);
    QVERIFY(w.Pins().PinCurrent());
    w.SetFormula(QStringLiteral("y=x"));
    w.SetRange(-1, 1);
    w.View().s_opt();
    WorldWindow shown = VisibleWorld(w.View());
    // The window must hold both curves: the current one sets the left and bottom edges, the pin
    // the right edge at 50 and the top at 80.
    QVERIFY(shown.left <= -1 && shown.right >= 50);
    QVERIFY(shown.bottom <= -1 && shown.top >= 80);
    // A hidden pin is not fitted.
    w.Pins().ToggleVisible(0);
    w.View().s_opt();
    shown = VisibleWorld(w.View());
    // With the pin hidden, only x from -1 to 1 is left to fit. The bound of 10 leaves room for a
    // margin and still rules out the pin's 50.
    QVERIFY(shown.right < 10);
}

// Two pins that differ in kind, range, parameters and visibility are saved under a third formula,
// so a value taken from the current curve instead of the pin would show.
void tst_Pins::saveAndLoadRoundTrip()
{
    PinWindow saved;
    saved.SetFormula(QStringLiteral("y=k*sin(x)"));
    saved.window.simpleControls.value("k")->spinbox->setValue(0.1);
    saved.SetRange(-2, 7);
    saved.window.horizontalSlider->setValue(300);
    QVERIFY(saved.Pins().PinCurrent());
    saved.SetFormula(QStringLiteral("r=a"));
    saved.SetRange(0, 12.5);
    QVERIFY(saved.Pins().PinCurrent());
    saved.Pins().ToggleVisible(0);
    saved.SetFormula(QStringLiteral("y=x"));
    QVERIFY(saved.window.SaveStateFile(Path("pins.state")));

    PinWindow loaded;
    QVERIFY(loaded.window.LoadStateFile(Path("pins.state")));
    // An empty note means that the loader skipped nothing.
    QVERIFY(loaded.window.loadNote.isEmpty());
    const CurvePins &pins = loaded.View().pins;
    QCOMPARE(pins.Count(), 2);
    const PinDefinition &first = pins.At(0).Definition();
    QCOMPARE(first.formula, QStringLiteral("y=k*sin(x)"));
    QCOMPARE(first.independent, UsedMask(LetterX));
    QCOMPARE(first.assigned, AssignedMask(LetterY));
    QCOMPARE(first.parameters.value("k"), 0.1);
    QCOMPARE(first.rangeMin, -2.0);
    QCOMPARE(first.rangeMax, 7.0);
    // The slider's 300 comes back as the pin's resolution, so it was stored with the pin when it
    // was made.
    QCOMPARE(first.resolution, 300);
    QVERIFY(!pins.At(0).IsVisible());
    QCOMPARE(pins.At(1).Definition().formula, QStringLiteral("r=a"));
    QCOMPARE(pins.At(1).Definition().rangeMax, 12.5);
    QVERIFY(pins.At(1).IsVisible());
    QCOMPARE(pins.At(0).ColourIndex(), saved.View().pins.At(0).ColourIndex());
    QCOMPARE(pins.At(1).ColourIndex(), saved.View().pins.At(1).ColourIndex());
    // Saved again, the same bytes.
    QVERIFY(loaded.window.SaveStateFile(Path("again.state")));
    QFile a(Path("pins.state"));
    QFile b(Path("again.state"));
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    // QCOMPARE of doubles allows a small relative error, so the comparisons above would miss a
    // value that drifts slightly. Equal bytes after a second save show that nothing changes on the
    // way.
    QCOMPARE(b.readAll(), a.readAll());
}

// Saves the same window with and without its pin. The pins must come as a block behind the main
// state, so the longer file has to begin with exactly the bytes of the shorter one.
void tst_Pins::prefixIsSaveWithoutPins()
{
    PinWindow w;
    w.SetFormula(QStringLiteral("y=x^2"));
    QVERIFY(w.Pins().PinCurrent());
    w.SetFormula(QStringLiteral("y=2"));
    QVERIFY(w.window.SaveStateFile(Path("with.state")));
    w.Pins().UnpinAll();
    QVERIFY(w.window.SaveStateFile(Path("without.state")));
    QFile with(Path("with.state"));
    QFile without(Path("without.state"));
    QVERIFY(with.open(QIODevice::ReadOnly) && without.open(QIODevice::ReadOnly));
    const QByteArray withBytes = with.readAll();
    const QByteArray plain = without.readAll();
    QVERIFY(withBytes.size() > plain.size());
    QCOMPARE(withBytes.left(plain.size()), plain);
    const QByteArray block = withBytes.mid(plain.size());
    QCOMPARE(block.left(4), QByteArray("fpx1"));
    QCOMPARE(qFromBigEndian<quint32>(block.constData() + 4), 1u);
    // The length counts the text alone, without the 12 bytes of magic, version and length before
    // it.
    QCOMPARE(qint64(qFromBigEndian<quint32>(block.constData() + 8)), qint64(block.size() - 12));
    QJsonParseError error{};
    const QJsonDocument json = QJsonDocument::fromJson(block.mid(12), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(json.object().value("pins").toArray().size(), 1);
}

void tst_Pins::damagedBlockLoadsMainState_data()
{
    QTest::addColumn<QByteArray>("block");
    // A correct pin. The rows built on this text spoil only the cut, the claimed length or the
    // version, so a refusal has one cause.
    const QByteArray json = R"({"pins":[{"formula":"y=x^2","independent":"x","assigned":"y",)"
                            R"("parameters":{},"rangeMin":-1,"rangeMax":1,"samples":100,)"
                            R"("colour":0,"visible":true}]})";
    const QByteArray whole = BlockBytes("fpx1", 1, quint32(json.size()), json);
    // Nine bytes hold the magic, the version and only the first byte of the length.
    QTest::newRow("cut in the header") << whole.left(9);
    // The header is whole but promises five more bytes than follow.
    QTest::newRow("cut in the text") << whole.left(whole.size() - 5);
    // 1 << 30 is 1073741824 bytes, while only the short text follows.
    QTest::newRow("claims a gigabyte") << BlockBytes("fpx1", 1, 1u << 30, json);
    // 16777217 bytes, one more than 16 MiB.
    QTest::newRow("claims more than the cap") << BlockBytes("fpx1", 1, 16 * 1024 * 1024 + 1, json);
    // 4294967295 would turn into -1 if the length were kept in a signed 32-bit number.
    QTest::newRow("claims the most a count holds") << BlockBytes("fpx1", 1, 0xFFFFFFFFu, json);
    QByteArray noise(4096, Qt::Uninitialized);
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    QRandomGenerator generator(28);
    for (char &c : noise) {
        c = char(generator.bounded(256));
    }
    // The claimed length is true here, so it has to be the text itself that is refused.
    QTest::newRow("random bytes") << BlockBytes("fpx1", 1, quint32(noise.size()), noise);
    // Valid JSON, but with an array at the top where an object is expected.
    QTest::newRow("no object") << BlockBytes("fpx1", 1, 2, "[]");
    QTest::newRow("version 0") << BlockBytes("fpx1", 0, quint32(json.size()), json);
}

// Appends a damaged block to a good save. The main state must load all the same, with no pins and
// exactly one problem reported.
void tst_Pins::damagedBlockLoadsMainState()
{
    QFETCH(QByteArray, block);
    PinWindow saved;
    saved.SetFormula(QStringLiteral("y=k*x"));
    saved.window.simpleControls.value("k")->spinbox->setValue(4);
    QVERIFY(saved.window.SaveStateFile(Path("plain.state")));
    QFile file(Path("plain.state"));
    QVERIFY(file.open(QIODevice::Append));
    file.write(block);
    file.close();

    PinWindow loaded;
    loaded.SetFormula(QStringLiteral("y=x"));
    // The window holds a pin before loading, so the check for no pins below also shows that a
    // damaged block does not leave the old ones in place.
    QVERIFY(loaded.Pins().PinCurrent());
    loaded.window.LoadChosenFile(Path("plain.state"));
    QCOMPARE(loaded.window.FormulaEdit->toPlainText(), QStringLiteral("y=k*x"));
    QCOMPARE(loaded.window.simpleControls.value("k")->spinbox->value(), 4.0);
    QVERIFY(loaded.View().pins.IsEmpty());
    QCOMPARE(loaded.problems.size(), 1);
    QVERIFY(loaded.problems.first().contains(QStringLiteral("прочитать не удалось")));
}

// Version 2 adds a key inside the pin and one beside the list. The pin must still be read from the
// keys that are known, and one problem tells the user that something was left out.
void tst_Pins::newerVersionReadsWhatItKnows()
{
    const QByteArray json = R"({"pins":[{"formula":"y=x^2","independent":"x","assigned":"y",)"
                            R"("parameters":{},"rangeMin":-1,"rangeMax":1,"samples":100,)"
                            R"("colour":3,"visible":true,"shade":7}],"later":{"a":1}})";
    PinWindow saved;
    saved.SetFormula(QStringLiteral("y=x"));
    QVERIFY(saved.window.SaveStateFile(Path("newer.state")));
    QFile file(Path("newer.state"));
    QVERIFY(file.open(QIODevice::Append));
    file.write(BlockBytes("fpx1", 2, quint32(json.size()), json));
    file.close();

    PinWindow loaded;
    loaded.window.LoadChosenFile(Path("newer.state"));
    QCOMPARE(loaded.View().pins.Count(), 1);
    QCOMPARE(loaded.View().pins.At(0).Definition().formula, QStringLiteral("y=x^2"));
    QCOMPARE(loaded.View().pins.At(0).ColourIndex(), 3);
    QCOMPARE(loaded.problems.size(), 1);
    QVERIFY(loaded.problems.first().contains(QStringLiteral("пропущено")));
}

void tst_Pins::badPinsSkipped_data()
{
    QTest::addColumn<QString>("pin");
    QTest::addColumn<int>("kept");
    // The rows copy this pin before replacing a part, since replace() changes the string in place.
    // Each replaced text occurs in it once, so a row spoils a single thing.
    const QString good =
        QStringLiteral(R"({"formula":"y=x","independent":"x","assigned":"y","parameters":{},)"
                       R"("rangeMin":-1,"rangeMax":1,"samples":100,"colour":0,"visible":true})");
    // k belongs to the formula and x is its independent variable, so k alone may stay among the
    // parameters. The pin itself is kept.
    QTest::newRow("names never seen are dropped")
        << QStringLiteral(R"({"formula":"y=k*x","independent":"x","assigned":"y",)"
                          R"("parameters":{"k":2,"never":5,"x":9},"rangeMin":-1,"rangeMax":1,)"
                          R"("samples":100,"colour":0,"visible":true})")
        << 1;
    QTest::newRow("a wrong formula")
        << QString(good).replace(QStringLiteral("y=x"), QStringLiteral("y=(")) << 0;
    QTest::newRow("a mode the formula has not")
        << QString(good).replace(QStringLiteral(R"("assigned":"y")"),
                                 QStringLiteral(R"("assigned":"r")"))
        << 0;
    QTest::newRow("letters twice") << QString(good).replace(QStringLiteral(R"("assigned":"y")"),
                                                            QStringLiteral(R"("assigned":"yy")"))
                                   << 0;
    QTest::newRow("too many samples")
        << QString(good).replace(QStringLiteral("100"), QStringLiteral("100000000")) << 0;
    QTest::newRow("samples not whole")
        << QString(good).replace(QStringLiteral("100"), QStringLiteral("0.5")) << 0;
    // 3 + 2 * 600 = 1203 characters.
    QTest::newRow("a formula past the length limit")
        << QString(good).replace(QStringLiteral("y=x"),
                                 QStringLiteral("y=x") + QStringLiteral("+x").repeated(600))
        << 0;
    // 4 + 2 * 510 = 1024 characters, which must still be accepted. The doubled x makes the count
    // come out even.
    QTest::newRow("a formula at the length limit")
        << QString(good).replace(QStringLiteral("y=x"),
                                 QStringLiteral("y=xx") + QStringLiteral("+x").repeated(510))
        << 1;
    // The pin survives with another colour: badPinsSkipped() requires an index within the palette
    // afterwards.
    QTest::newRow("a colour out of the palette")
        << QString(good).replace(QStringLiteral(R"("colour":0)"), QStringLiteral(R"("colour":99)"))
        << 1;
    QTest::newRow("not an object") << QStringLiteral("17") << 0;
}

void tst_Pins::badPinsSkipped()
{
    QFETCH(QString, pin);
    QFETCH(int, kept);
    const QByteArray json = (QStringLiteral(R"({"pins":[)") + pin + QStringLiteral("]}")).toUtf8();
    PinWindow saved;
    saved.SetFormula(QStringLiteral("y=x"));
    QVERIFY(saved.window.SaveStateFile(Path("bad.state")));
    QFile file(Path("bad.state"));
    QVERIFY(file.open(QIODevice::Append));
    file.write(BlockBytes("fpx1", 1, quint32(json.size()), json));
    file.close();

    PinWindow loaded;
    QVERIFY(loaded.window.LoadStateFile(Path("bad.state")));
    QCOMPARE(loaded.View().pins.Count(), kept);
    // The note appears exactly when the pin was skipped. Dropped parameters and a replaced colour
    // pass without one.
    QCOMPARE(loaded.window.loadNote.isEmpty(), kept == 1);
    for (int i = 0; i < loaded.View().pins.Count(); ++i) {
        const CurvePins &pins = loaded.View().pins;
        QVERIFY(pins.At(i).ColourIndex() >= 0 && pins.At(i).ColourIndex() < CurvePins::maxPins);
        QVERIFY(!pins.At(i).Definition().parameters.contains("never"));
        QVERIFY(!pins.At(i).Definition().parameters.contains("x"));
    }
    // Paints once more, so a pin that was accepted must also get through tracing and drawing.
    loaded.Shown();
}

void tst_Pins::legendInPicture()
{
    PinWindow w;
    w.SetFormula(QStringLiteral("y=x^2"));
    QVERIFY(w.Pins().PinCurrent());
    w.SetFormula(QStringLiteral("y=2"));
    w.Shown();
    const PlotFrame &frame = w.View().ShownFrame();
    // The explore mode reads the first curve: the formula's, never a pin.
    QCOMPARE(frame.curves.size(), std::size_t(1));
    QCOMPARE(frame.pins.size(), std::size_t(1));
    QCOMPARE(frame.legend.size(), std::size_t(2));
    // Pins are listed before the current formula, whose entry carries -1 instead of a pin's index.
    QCOMPARE(frame.legend[0].formula, QStringLiteral("y=x^2"));
    QCOMPARE(frame.legend[1].formula, QStringLiteral("y=2"));
    QCOMPARE(frame.legend[1].pin, -1);

    // Declared before the picture frame made from it, so it is destroyed after the frame.
    CurveTrace own;
    const PlotFrame picture = w.View().PictureFrame(own);
    const LegendLayout layout = LayOutLegend(picture);
    QCOMPARE(layout.lines.size(), std::size_t(2));
    QVERIFY(w.View().Transform().PixelRect().contains(layout.box));
    QImage image(w.View().size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before the image's pixels are read.
        QPainter painter(&image);
        PlotRenderer().Paint(painter, picture, PlotRenderer::Target::Picture);
    }
    const QColor pinColour = CurvePins::Colour(w.View().pins.At(0).ColourIndex());
    QVERIFY(ColourNear(image, layout.lines[0].swatch.center(), pinColour, 1));
    QVERIFY(ColourNear(image, layout.lines[1].swatch.center(), Qt::black, 1));
    // The exported picture holds it too.
    const QImage exported = PlotExporter(w.View()).Render(1);
    QVERIFY(ColourNear(exported, w.View().mapTo(&w.View(), layout.lines[0].swatch.center()),
                       pinColour, 3));
}

void tst_Pins::legendTakesLeastCoveredCorner()
{
    PinWindow w;
    // A line through the top right and bottom left corners leaves the others.
    w.SetFormula(QStringLiteral("y=x"));
    w.SetRange(-5, 5);
    QVERIFY(w.Pins().PinCurrent());
    w.Shown();
    const QRectF area = w.View().Transform().PixelRect();
    const QRectF box = w.View().ShownLegend().box;
    QVERIFY(!box.isEmpty());
    // Pixel y grows downwards, so the top left corner has the smaller x and the smaller y.
    QVERIFY2(box.center().x() < area.center().x() && box.center().y() < area.center().y(),
             "the legend is not in the top left corner");
    w.SetFormula(QStringLiteral("y=-x"));
    QVERIFY(w.Pins().PinCurrent());
    w.SetFormula(QStringLiteral("y=4+0*x"));
    w.Shown();
    // The diagonals now cross all four corners between them, and the line at y = 4 runs near the
    // top of a view that ends at 5. The bottom corners are equally covered, so only the lower half
    // is required.
    const QRectF low = w.View().ShownLegend().box;
    QVERIFY(low.center().y() > area.center().y());
}

void tst_Pins::legendClicksHideAndRemove()
{
    PinWindow w;
    w.SetFormula(QStringLiteral("y=x^2"));
    QVERIFY(w.Pins().PinCurrent());
    w.SetFormula(QStringLiteral("y=2"));
    w.Shown();
    // The row is kept for the second click as well: a hidden pin stays in the legend at the same
    // place, or it could not be shown again.
    const QRectF row = w.View().ShownLegend().lines[0].row;
    QTest::mouseClick(&w.View(), Qt::LeftButton, {}, row.center().toPoint());
    QVERIFY(!w.View().pins.At(0).IsVisible());
    w.Shown();
    const ViewTransform t = w.View().Transform();
    const QColor pinColour = CurvePins::Colour(w.View().pins.At(0).ColourIndex());
    // (1, 1) lies on the parabola and away from y = 2, so the pin's colour there would mean it is
    // still drawn.
    QVERIFY(!ColourNear(w.Shown(), t.ToPixel(QPointF(1, 1)), pinColour));
    QTest::mouseClick(&w.View(), Qt::LeftButton, {}, row.center().toPoint());
    QVERIFY(w.View().pins.At(0).IsVisible());
    w.Shown();
    // The tooltip tells the whole formula and the values.
    QVERIFY(w.Pins().PinToolTip(0).startsWith(QStringLiteral("y=x^2\n")));
    const QRectF cross = w.View().ShownLegend().lines[0].cross;
    // An empty rectangle would send the click to a meaningless place, so it is ruled out first.
    QVERIFY(!cross.isEmpty());
    QTest::mouseClick(&w.View(), Qt::LeftButton, {}, cross.center().toPoint());
    QVERIFY(w.View().pins.IsEmpty());
    w.Shown();
    QVERIFY(w.View().ShownLegend().IsEmpty());
}

void tst_Pins::pinsAreUndoSteps()
{
    PinWindow w;
    w.SetFormula(QStringLiteral("y=x^2"));
    QVERIFY(w.Pins().PinCurrent());
    QCOMPARE(w.View().pins.Count(), 1);
    w.window.undoAction->trigger();
    QVERIFY(w.View().pins.IsEmpty());
    // Undo takes back the pin alone; the formula typed before it is a step of its own.
    QCOMPARE(w.window.FormulaEdit->toPlainText(), QStringLiteral("y=x^2"));
    w.window.redoAction->trigger();
    QCOMPARE(w.View().pins.Count(), 1);
    QVERIFY(w.window.undoAction->text().contains(QStringLiteral("закрепление")));
}

void tst_Pins::pinOfFollowingGraphFollows()
{
    PinWindow w;
    w.SetFormula(QStringLiteral("y=x^2"));
    // No range was set, so x follows the view. That state is what the pin has to take over.
    QVERIFY(w.View().RangeFollows(QStringLiteral("x")));
    QVERIFY(w.Pins().PinCurrent());
    QCOMPARE(w.View().pins.At(0).Definition().followedAxis, UsedMask(LetterX));
    w.SetFormula(QStringLiteral("y=2"));
    w.View().SetViewRange(20, -100, 30, -1000);
    w.Shown();
    const CurveTrace &pin = w.View().pins.At(0).TraceFor(w.View().Transform());
    const WorldWindow shown = VisibleWorld(w.View());
    // The first and last samples sit on the edges of the new view, although the curve was pinned
    // while the view showed -5 to 5.
    QCOMPARE(pin.samples.front().parameter, shown.left);
    QCOMPARE(pin.samples.back().parameter, shown.right);
    // A fixed range stays fixed when pinned.
    w.SetFormula(QStringLiteral("y=x"));
    w.SetRange(-1, 1);
    QVERIFY(!w.View().RangeFollows(QStringLiteral("x")));
    QVERIFY(w.Pins().PinCurrent());
    // An empty mask means that no axis is followed, so the pin keeps its own range of -1 to 1.
    QCOMPARE(w.View().pins.At(1).Definition().followedAxis, UsedMask(0));
    QCOMPARE(w.View().pins.At(1).Definition().rangeMax, 1.0);
}

namespace {

// A checked formula of its own and the evaluation of its points.
struct Evaluated
{
    FormulaParser parser;
    ValueTable inputs;
    ValueTable results;
    // Declared after the parser and the tables it is built from, so it is destroyed before them.
    std::unique_ptr<CurveTracer> tracer;
    CurveTrace trace;

    Evaluated(const QString &formula, double from, double to, int samples)
    {
        const FormulaCheck check = FormulaCheck::Of(formula, parser, inputs, results);
        if (!check.IsCorrect()) {
            qFatal("the formula does not check");
        }
        // A fixed area of 400 by 300 pixels, so the trace does not depend on a window or its size.
        ViewTransform transform;
        transform.horizontal = {20, 200};
        transform.vertical = {20, 150};
        transform.left = 0;
        transform.right = 400;
        transform.top = 0;
        transform.bottom = 300;
        tracer = std::make_unique<CurveTracer>(parser, inputs, results, check.independent,
                                               check.assigned, transform);
        tracer->Trace(from, to, samples, trace);
    }
    CurveEvaluation Evaluation()
    {
        // The returned function captures this, so it may be used only while the Evaluated lives at
        // the same place.
        return [this](double s) { return tracer->WorldAt(s); };
    }
};

// Counts the steps between two doubles by comparing their bits as integers: neighbouring doubles
// of one sign have neighbouring bit patterns. memcpy reads the bits without breaking the aliasing
// rules.
qint64 UlpsApart(double a, double b)
{
    qint64 ia = 0;
    qint64 ib = 0;
    std::memcpy(&ia, &a, sizeof a);
    std::memcpy(&ib, &b, sizeof b);
    // A negative double has its sign bit set, so its pattern grows as the value falls. Subtracting
    // from the minimum turns it into minus its magnitude: -0.0 becomes 0, the same as +0.0, and
    // the order runs on through zero.
    if (ia < 0) {
        ia = std::numeric_limits<qint64>::min() - ia;
    }
    if (ib < 0) {
        ib = std::numeric_limits<qint64>::min() - ib;
    }
    return std::abs(ia - ib);
}

} // namespace

void tst_Pins::graphsMeetAtFullPrecision()
{
    Evaluated parabola(QStringLiteral("y=x^2"), -5, 5, 1000);
    Evaluated level(QStringLiteral("y=2"), -5, 5, 1000);
    const std::vector<QPointF> meetings = CurveIntersections::OfGraphs(
        parabola.Evaluation(), level.Evaluation(), parabola.trace.samples, false);
    QCOMPARE(meetings.size(), std::size_t(2));
    // The samples are about 0.01 apart, so the search must refine far beyond them. Near 1.414 a
    // step is about 2.2e-16, which makes four steps less than 1e-15. The meetings come in order of
    // x, the negative one first.
    QVERIFY2(UlpsApart(meetings[0].x(), -std::sqrt(2.0)) <= 4,
             qPrintable(QString::number(meetings[0].x(), 'g', 17)));
    QVERIFY2(UlpsApart(meetings[1].x(), std::sqrt(2.0)) <= 4,
             qPrintable(QString::number(meetings[1].x(), 'g', 17)));
    QVERIFY(std::fabs(meetings[1].y() - 2) < 1e-15);

    // A pole is no meeting: tan(x) and 0 meet at the zeros only.
    Evaluated tangent(QStringLiteral("y=tan(x)"), -3, 3, 999);
    Evaluated zero(QStringLiteral("y=0*x"), -3, 3, 999);
    const std::vector<QPointF> zeros = CurveIntersections::OfGraphs(
        tangent.Evaluation(), zero.Evaluation(), tangent.trace.samples, false);
    // The tangent also changes sign at its poles near -1.571 and 1.571, which must not count. Its
    // zeros at -3.142 and 3.142 lie outside the range, so x = 0 is the only meeting.
    QCOMPARE(zeros.size(), std::size_t(1));
    QVERIFY(std::fabs(zeros[0].x()) < 1e-15);
}

void tst_Pins::curvesMeetInTwoDimensions()
{
    // A circle of radius 2 about the origin and the line y = 1.
    Evaluated circle(QStringLiteral("x=2*cos(t);y=2*sin(t)"), 0, 6.283185307179586, 1000);
    Evaluated line(QStringLiteral("y=1+0*x"), -5, 5, 1000);
    // The curves run over different parameters, t and x, so equal parameters say nothing and both
    // traces are needed to find where they cross.
    const std::vector<QPointF> meetings = CurveIntersections::OfCurves(
        circle.Evaluation(), circle.trace, line.Evaluation(), line.trace, 20);
    QCOMPARE(meetings.size(), std::size_t(2));
    for (const QPointF &m : meetings) {
        // At y = 1 the circle has x = ±sqrt(4 - 1), about ±1.732. Taking the absolute value makes
        // the check independent of the order of the meetings.
        QVERIFY2(std::fabs(std::fabs(m.x()) - std::sqrt(3.0)) < 20e-12,
                 qPrintable(QString::number(m.x(), 'g', 17)));
        QVERIFY(std::fabs(m.y() - 1) < 20e-12);
    }
}

// Supplies main() with an application object. The moc output is included below because a class
// with Q_OBJECT that is defined in a source file needs it there.
QTEST_MAIN(tst_Pins)
#include "tst_pins.moc"
