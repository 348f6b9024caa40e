// Ranges that follow the view, ranges that are only looked up, constants
// that draw, and what a load does to both.

#include "app/mainwindow.h"
#include "plot/statereader.h"
#include "tests/plotsupport.h"
#include "widgets/controlrange.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtMath>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

const QString examples = QStringLiteral(QT_TESTCASE_SOURCEDIR "/../examples/");

// Whether a dark pixel lies in the rectangle of the image.
bool HasDarkIn(const QImage &image, const QRect &area)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (IsDark(image.pixel(x, y)))
                return true;
        }
    }
    return false;
}

// The tables of a state file, read without a window.
FunctionVis::SavedState TablesOf(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    QDataStream stream(bytes);
    stream.setVersion(QDataStream::Qt_4_8);
    StateReader reader(stream);
    reader.Text();
    reader.Int();
    reader.Flag();
    return FunctionVis::ReadState(reader);
}

} // namespace

class tst_FollowingRanges : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void zoomedOutGraphLeavesTheView_data();
    void zoomedOutGraphLeavesTheView();
    void boxesShowTheExtentUntilEdited();
    void fitOfAFollowingGraphKeepsItsAxis();
    void followingRangeIsSavedAsTheExtentAndLoadsFixed();
    void rangesAreLookedUpNeverInserted_data();
    void rangesAreLookedUpNeverInserted();
    void loadAfterParametricStartInventsNoRange();
    void constantsDraw_data();
    void constantsDraw();
    void constantDrawsAcrossThePlot();

private:
    std::unique_ptr<MainWindow> NewWindow() const
    {
        auto window = std::make_unique<MainWindow>();
        window->resize(900, 600);
        // Shown, so that the plot area has its real size.
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            return nullptr;
        return window;
    }
    std::unique_ptr<QTemporaryDir> dir;
    QString previousDir;
};

void tst_FollowingRanges::init()
{
    previousDir = QDir::currentPath();
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    QVERIFY(QDir::setCurrent(dir->path()));
}

void tst_FollowingRanges::cleanup()
{
    QDir::setCurrent(previousDir);
    dir.reset();
}

void tst_FollowingRanges::zoomedOutGraphLeavesTheView_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<bool>("overX");
    QTest::newRow("y of x leaves through the top") << "y=x^2/10" << true;
    QTest::newRow("x of y leaves through the right") << "x=y^2/10" << false;
}

// The range a new graph gets follows the view: zoomed far out, the curve is
// sampled across the whole view and runs off its edge, where a range fixed
// at the first view would stop in mid-screen.
void tst_FollowingRanges::zoomedOutGraphLeavesTheView()
{
    QFETCH(QString, formula);
    QFETCH(bool, overX);
    const auto window = NewWindow();
    QVERIFY(window);
    FunctionVis &view = *window->VisWnd;
    window->FormulaEdit->setPlainText(formula);
    QCOMPARE(window->LabelStatus->text(), QStringLiteral("correct"));
    for (int i = 0; i < 12; ++i)
        view.s_out();
    const QImage image = view.grab().toImage();
    const WorldWindow shown = VisibleWorld(view);
    const CurveTrace &trace = view.LastTrace();
    QVERIFY(!trace.samples.empty());
    QCOMPARE(trace.samples.front().parameter, overX ? shown.left : shown.bottom);
    QCOMPARE(trace.samples.back().parameter, overX ? shown.right : shown.top);

    // Away from the axis through the middle and its labels, on both sides.
    const QRect area(int(view.plotLeft), int(view.plotTop), int(view.plotRight - view.plotLeft),
                     int(view.plotBottom - view.plotTop));
    const int quarterX = area.width() / 4;
    const int quarterY = area.height() / 4;
    if (overX) {
        QVERIFY(HasDarkIn(image, QRect(area.left() + 2, area.top(), quarterX, 3)));
        QVERIFY(HasDarkIn(image, QRect(area.right() - quarterX, area.top(), quarterX - 2, 3)));
    } else {
        QVERIFY(HasDarkIn(image, QRect(area.right() - 2, area.top() + 2, 3, quarterY)));
        QVERIFY(
            HasDarkIn(image, QRect(area.right() - 2, area.bottom() - quarterY, 3, quarterY - 2)));
    }
}

void tst_FollowingRanges::boxesShowTheExtentUntilEdited()
{
    const auto window = NewWindow();
    QVERIFY(window);
    FunctionVis &view = *window->VisWnd;
    window->FormulaEdit->setPlainText(QStringLiteral("y=x^2/10"));
    ControlRange *control = window->rangeControls.value(QStringLiteral("x"));
    QVERIFY(control);
    QVERIFY(control->followToggle);
    QVERIFY(!control->followToggle->toolTip().isEmpty());
    QVERIFY(control->followToggle->isChecked());
    QVERIFY(control->ShowsFollowing());
    QVERIFY(control->spinbox_min->palette().color(QPalette::Text) !=
            window->palette().color(QPalette::Active, QPalette::Text));

    view.s_out();
    view.PanBy(37, 0);
    const WorldWindow shown = VisibleWorld(view);
    QVERIFY(Near(control->spinbox_min->value(), shown.left, 1e-4));
    QVERIFY(Near(control->spinbox_max->value(), shown.right, 1e-4));

    // An edit fixes the range where the boxes then stand.
    control->spinbox_min->setValue(-3);
    QVERIFY(!view.RangeFollows(QStringLiteral("x")));
    QVERIFY(!control->followToggle->isChecked());
    QVERIFY(!control->ShowsFollowing());
    view.grab();
    QCOMPARE(view.LastTrace().samples.front().parameter, -3.0);
    const double fixedHigh = control->spinbox_max->ExactValue();
    view.s_out();
    QCOMPARE(control->spinbox_max->ExactValue(), fixedHigh);
    view.grab();
    QCOMPARE(view.LastTrace().samples.back().parameter, fixedHigh);

    // The toggle switches following back on.
    control->followToggle->click();
    QVERIFY(view.RangeFollows(QStringLiteral("x")));
    QVERIFY(control->ShowsFollowing());
    view.grab();
    QCOMPARE(view.LastTrace().samples.front().parameter, VisibleWorld(view).left);
    QVERIFY(Near(control->spinbox_min->value(), VisibleWorld(view).left, 1e-4));

    // Switched off, it keeps what the boxes show.
    control->followToggle->click();
    QVERIFY(!view.RangeFollows(QStringLiteral("x")));
    QCOMPARE(view.rangeMin.value(QStringLiteral("x")), control->spinbox_min->ExactValue());
}

void tst_FollowingRanges::fitOfAFollowingGraphKeepsItsAxis()
{
    const auto window = NewWindow();
    QVERIFY(window);
    FunctionVis &view = *window->VisWnd;
    window->button_1x1->setChecked(false);
    window->FormulaEdit->setPlainText(QStringLiteral("y=x^2/10"));
    view.PanBy(60, 0);
    const WorldWindow before = VisibleWorld(view);
    view.s_opt();
    const WorldWindow after = VisibleWorld(view);
    QVERIFY(Near(after.left, before.left, 1e-9 * before.Width()));
    QVERIFY(Near(after.right, before.right, 1e-9 * before.Width()));
    // y fitted to the curve over the x shown: its highest point at the
    // left edge, its lowest at the vertex.
    const double highest = before.left * before.left / 10;
    QVERIFY(after.bottom < 0 && after.bottom > -0.1 * highest);
    QVERIFY(after.top > highest && after.top < 1.1 * highest);

    // A fixed range is fitted whole, across as well.
    window->rangeControls.value(QStringLiteral("x"))->spinbox_min->setValue(1);
    window->rangeControls.value(QStringLiteral("x"))->spinbox_max->setValue(2);
    view.s_opt();
    QVERIFY(VisibleWorld(view).left > 0.9);
    QVERIFY(VisibleWorld(view).right < 2.1);
}

void tst_FollowingRanges::followingRangeIsSavedAsTheExtentAndLoadsFixed()
{
    const QString file = dir->filePath(QStringLiteral("follow.state"));
    WorldWindow saved;
    {
        const auto window = NewWindow();
        window->FormulaEdit->setPlainText(QStringLiteral("y=x"));
        window->VisWnd->s_out();
        window->VisWnd->PanBy(13, 0);
        saved = VisibleWorld(*window->VisWnd);
        QVERIFY(window->SaveStateFile(file));
    }
    const FunctionVis::SavedState tables = TablesOf(file);
    QCOMPARE(tables.rangeMin.value(QStringLiteral("x")), saved.left);
    QCOMPARE(tables.rangeMax.value(QStringLiteral("x")), saved.right);

    const auto window = NewWindow();
    QVERIFY(window->LoadStateFile(file));
    FunctionVis &view = *window->VisWnd;
    QVERIFY(!view.RangeFollows(QStringLiteral("x")));
    QVERIFY(!window->rangeControls.value(QStringLiteral("x"))->ShowsFollowing());
    view.s_out();
    view.grab();
    QCOMPARE(view.LastTrace().samples.front().parameter, saved.left);
}

void tst_FollowingRanges::rangesAreLookedUpNeverInserted_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("end");
    QTest::newRow("a rose runs once round") << "r=sin(4*a)" << 0.0 << 2 * M_PI;
    QTest::newRow("a parametric curve once round") << "x=cos(t);y=sin(t)" << 0.0 << 2 * M_PI;
    QTest::newRow("a graph across the view") << "y=x" << -2.0 << 2.0;
}

// A paint and a fit of a formula whose range is not stored sample its
// start range and add no entry to either table.
void tst_FollowingRanges::rangesAreLookedUpNeverInserted()
{
    QFETCH(QString, formula);
    QFETCH(double, start);
    QFETCH(double, end);
    FunctionVis view;
    view.resize(400, 300);
    view.resolution = 100;
    view.ShowWindow({-2, 2, -2, 2});
    view.aspectLocked = false;
    QVERIFY(AcceptFormula(view, formula));
    view.grab();
    QVERIFY(Near(view.LastTrace().samples.front().parameter, start, 1e-12));
    QVERIFY(Near(view.LastTrace().samples.back().parameter, end, 1e-12));
    view.s_opt();
    QVERIFY(view.rangeMin.isEmpty());
    QVERIFY(view.rangeMax.isEmpty());
}

// A start with a parametric curve, a load of a graph's file and a parametric
// formula typed after it: no paint ever sees the old formula with the new
// tables, the range of t is the start range, and nothing invented is saved.
void tst_FollowingRanges::loadAfterParametricStartInventsNoRange()
{
    QVERIFY(
        QFile::copy(examples + QStringLiteral("lissajous.state"), QStringLiteral("startup.state")));
    const auto window = NewWindow();
    QVERIFY(window->rangeControls.contains(QStringLiteral("t")));
    const QString wave = examples + QStringLiteral("wave.state");
    const FunctionVis::SavedState waveTables = TablesOf(wave);
    QVERIFY(!waveTables.rangeMin.contains(QStringLiteral("t")));
    QVERIFY(window->LoadStateFile(wave));
    QCOMPARE(window->VisWnd->rangeMin.keys(), waveTables.rangeMin.keys());
    QCOMPARE(window->VisWnd->rangeMax.keys(), waveTables.rangeMax.keys());

    window->FormulaEdit->setPlainText(QStringLiteral("x=cos(t);y=sin(t)"));
    ControlRange *range = window->rangeControls.value(QStringLiteral("t"));
    QVERIFY(range);
    QCOMPARE(range->spinbox_min->value(), 0.0);
    QVERIFY(Near(range->spinbox_max->value(), 2 * M_PI, 1e-4));
    window->VisWnd->grab();
    QVERIFY(window->VisWnd->LastTrace().samples.size() > 2);

    const QString file = dir->filePath(QStringLiteral("after.state"));
    QVERIFY(window->SaveStateFile(file));
    const FunctionVis::SavedState tables = TablesOf(file);
    QStringList expected = waveTables.rangeMin.keys();
    expected.append(QStringLiteral("t"));
    expected.sort();
    QCOMPARE(tables.rangeMin.keys(), expected);
    QVERIFY(tables.rangeMax.value(QStringLiteral("t")) > 6);
}

void tst_FollowingRanges::constantsDraw_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QStringList>("parameters");
    // The constant as its controls hold it, and the letter it is drawn over.
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("over");
    QTest::newRow("y=2 over x") << "y=2" << QStringList{} << 2.0 << int(LetterX);
    QTest::newRow("y=k over x") << "y=k" << QStringList{"k"} << 1.0 << int(LetterX);
    QTest::newRow("y=pi over x") << "y=pi" << QStringList{"pi"} << M_PI << int(LetterX);
    QTest::newRow("x=3 over y") << "x=3" << QStringList{} << 3.0 << int(LetterY);
    QTest::newRow("r=2 a circle") << "r=2" << QStringList{} << 2.0 << int(LetterA);
}

// A formula that reads no special letter draws a constant: across the view
// over x or y, or a circle once round the angle; it has no range control.
void tst_FollowingRanges::constantsDraw()
{
    QFETCH(QString, formula);
    QFETCH(QStringList, parameters);
    QFETCH(double, value);
    QFETCH(int, over);
    const auto window = NewWindow();
    QVERIFY(window);
    FunctionVis &view = *window->VisWnd;
    window->FormulaEdit->setPlainText(formula);
    QCOMPARE(window->LabelStatus->text(), QStringLiteral("correct"));
    QVERIFY(window->rangeControls.isEmpty());
    QCOMPARE(QStringList(window->simpleControls.keys()), parameters);
    view.s_out();
    view.grab();
    const WorldWindow shown = VisibleWorld(view);
    const CurveTrace &trace = view.LastTrace();
    QVERIFY(trace.samples.size() > 2);
    for (const CurveSample &sample : trace.samples) {
        if (over == LetterX)
            QCOMPARE(sample.y, value);
        else if (over == LetterY)
            QCOMPARE(sample.x, value);
        else
            QVERIFY(Near(std::hypot(sample.x, sample.y), value, 1e-12));
    }
    const double first = trace.samples.front().parameter;
    const double last = trace.samples.back().parameter;
    if (over == LetterX) {
        QCOMPARE(first, shown.left);
        QCOMPARE(last, shown.right);
    } else if (over == LetterY) {
        QCOMPARE(first, shown.bottom);
        QCOMPARE(last, shown.top);
    } else {
        QCOMPARE(first, 0.0);
        QVERIFY(Near(last, 2 * M_PI, 1e-12));
    }
}

// y=2 shows as a line across the plot, at both sides of it.
void tst_FollowingRanges::constantDrawsAcrossThePlot()
{
    const auto window = NewWindow();
    QVERIFY(window);
    FunctionVis &view = *window->VisWnd;
    window->button_axes->setChecked(false);
    window->FormulaEdit->setPlainText(QStringLiteral("y=2"));
    const QImage image = view.grab().toImage();
    const int row = qRound(view.Transform().ToPixel(QPointF(0, 2)).y());
    QVERIFY(HasDarkIn(image, QRect(int(view.plotLeft) + 2, row - 1, 5, 3)));
    QVERIFY(HasDarkIn(image, QRect(int(view.plotRight) - 7, row - 1, 5, 3)));
    window->FormulaEdit->setPlainText(QStringLiteral("y=t"));
    QCOMPARE(window->LabelStatus->text(), QStringLiteral("wrong variables"));
}

QTEST_MAIN(tst_FollowingRanges)
#include "tst_followingranges.moc"
