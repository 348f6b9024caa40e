/*
 * Table-driven checks of three calculations behind fitting a view to a curve: the extent of
 * sampled values with or without trimming, whether an extent counts as flat, and the window chosen
 * around a box. QtTest pairs each slot with the _data method of the same name and runs it once per
 * row. Only plain numbers go in and out, so no widget is needed.
 */
#include "plot/fitwindow.h"

#include <QTest>

#include <cmath>
#include <limits>
#include <vector>

Q_DECLARE_METATYPE(std::vector<double>)
Q_DECLARE_METATYPE(WorldWindow)

namespace {

// A 401 x 301 area showing x from -10 to 10 and y from -7.5 to 7.5.
FitWindow::View ViewBefore(bool locked)
{
    // 401 pixels have 400 steps between them, so both axes show 0.05 units per step (20 / 400 and
    // 15 / 300): this view is already 1:1.
    return {{-10, 10, -7.5, 7.5}, 400, 300, locked};
}

// Returns count + 1 values, both ends included. Multiplying by i before dividing lets the last
// sample fall on the upper end itself, which the exact maxima in the rows rely on.
std::vector<double> Samples(double from, double to, int count, double (*f)(double))
{
    std::vector<double> values;
    for (int i = 0; i <= count; ++i) {
        values.push_back(f(from + (to - from) * i / count));
    }
    return values;
}

} // namespace

class tst_FitWindow : public QObject
{
    Q_OBJECT

private slots:
    void extentOfValues_data();
    void extentOfValues();
    void flatUpToRounding_data();
    void flatUpToRounding();
    void windows_data();
    void windows();
};

void tst_FitWindow::extentOfValues_data()
{
    QTest::addColumn<std::vector<double>>("values");
    QTest::addColumn<bool>("trim");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    // The step of 0.012 never lands on the poles at -2 and 2, so no value is infinite. The nearest
    // samples still reach about 62 (x = 2.004) and -31 (x = 1.992), far beyond the row's bounds of
    // -4 and 4.
    const auto pole = Samples(-6, 6, 1000, [](double x) { return 1 / (x * x - 4); });
    const auto exponential = Samples(-10, 10, 1000, [](double x) { return std::exp(x); });
    QTest::newRow("all values without a pole")
        << exponential << false << std::exp(-10.0) << std::exp(10.0);
    QTest::newRow("steps are not trimmed")
        << Samples(-10, 10, 1000, [](double x) { return std::floor(x); }) << false << -10.0 << 10.0;
    QTest::newRow("pole tails are left out") << pole << true << -4.0 << 4.0;
    QTest::newRow("one value") << std::vector<double>{3.0} << true << 3.0 << 3.0;
}

void tst_FitWindow::extentOfValues()
{
    QFETCH(std::vector<double>, values);
    QFETCH(bool, trim);
    QFETCH(double, low);
    QFETCH(double, high);
    const FitWindow::Extent extent = FitWindow::ExtentOf(values, trim);
    // For the pole row low and high are outer bounds, not exact ends; -0.25 is the curve's value
    // at x = 0, the top of its middle branch. The one-value row also sets trim, but its equal
    // bounds send it to the exact comparison.
    if (trim && low != high) {
        // Trimmed: the middle part stays, what explodes goes.
        QVERIFY2(extent.low >= low && extent.low <= -0.25, qPrintable(QString::number(extent.low)));
        QVERIFY2(extent.high <= high && extent.high >= 0.25,
                 qPrintable(QString::number(extent.high)));
    } else {
        QCOMPARE(extent.low, low);
        QCOMPARE(extent.high, high);
    }
}

void tst_FitWindow::flatUpToRounding_data()
{
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<bool>("flat");
    // The tolerance has to scale with the values: a relative gap of 8 epsilon is flat even near
    // 1e300, while 1e-300 to 2e-300 is not, however small the difference.
    const double epsilon = std::numeric_limits<double>::epsilon();
    QTest::newRow("one value") << 1.0 << 1.0 << true;
    QTest::newRow("a few ulps of one") << 1.0 - 2 * epsilon << 1.0 + 2 * epsilon << true;
    QTest::newRow("a thousand ulps of one") << 1.0 << 1.0 + 1000 * epsilon << false;
    QTest::newRow("tiny values with extent") << 1e-300 << 2e-300 << false;
    QTest::newRow("large values a few ulps apart") << 1e300 << 1e300 * (1 + 8 * epsilon) << true;
    QTest::newRow("around zero") << -1e-12 << 1e-12 << false;
    // Here high - low overflows to infinity, since 2e308 exceeds the largest double of about
    // 1.8e308; the extent must still count as wide.
    QTest::newRow("wider than a double's range") << -1e308 << 1e308 << false;
    QTest::newRow("the largest doubles")
        << std::numeric_limits<double>::lowest() << std::numeric_limits<double>::max() << false;
    QTest::newRow("not a number") << std::nan("") << 1.0 << true;
}

void tst_FitWindow::flatUpToRounding()
{
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(bool, flat);
    QCOMPARE(FitWindow::IsFlat({low, high}), flat);
}

void tst_FitWindow::windows_data()
{
    QTest::addColumn<WorldWindow>("box");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<WorldWindow>("window");
    // The margin is 5% of the extent on each side: 0.2 for a width of 4.
    QTest::newRow("box with its margin")
        << WorldWindow{-2, 2, 0, 4} << false << WorldWindow{-2.2, 2.2, -0.2, 4.2};
    // With margin the height is 6.6, or 0.022 per step over 300 steps; 400 steps at that scale are
    // 8.8 wide, hence 4.4 to each side.
    QTest::newRow("1:1, the height decides")
        << WorldWindow{-3, 3, -3, 3} << true << WorldWindow{-4.4, 4.4, -3.3, 3.3};
    QTest::newRow("1:1, the width decides")
        << WorldWindow{-10, 10, -1, 1} << true << WorldWindow{-11, 11, -8.25, 8.25};
    // A flat y has no height to scale, so the view's 15 is centred on it: 3 - 7.5 and 3 + 7.5.
    QTest::newRow("flat curve keeps the view's height")
        << WorldWindow{-2, 4, 3, 3} << false << WorldWindow{-2.3, 4.3, -4.5, 10.5};
    // The width with margin, 6.6, sets the scale, giving a height of 6.6 * 300 / 400 = 4.95
    // centred on y = 1.
    QTest::newRow("flat curve with 1:1 fills the width")
        << WorldWindow{-3, 3, 1, 1} << true << WorldWindow{-3.3, 3.3, -1.475, 3.475};
    QTest::newRow("vertical segment with 1:1 fills the height")
        << WorldWindow{2, 2, -1, 3} << true << WorldWindow{2 - 44.0 / 15, 2 + 44.0 / 15, -1.2, 3.2};
    QTest::newRow("point keeps the view's extent")
        << WorldWindow{1, 1, 1, 1} << true << WorldWindow{-9, 11, -6.5, 8.5};
}

void tst_FitWindow::windows()
{
    QFETCH(WorldWindow, box);
    QFETCH(bool, locked);
    QFETCH(WorldWindow, window);
    // The box is split into its x and y extents; WorldWindow lists left, right, bottom, top.
    const FitWindow::Window chosen =
        FitWindow::Choose({box.left, box.right}, {box.bottom, box.top}, ViewBefore(locked));
    QVERIFY(chosen.usable);
    const WorldWindow &shown = chosen.window;
    const QString text = QStringLiteral("%1 %2 %3 %4")
                             .arg(shown.left)
                             .arg(shown.right)
                             .arg(shown.bottom)
                             .arg(shown.top);
    QVERIFY2(qAbs(shown.left - window.left) < 1e-9, qPrintable(text));
    QVERIFY2(qAbs(shown.right - window.right) < 1e-9, qPrintable(text));
    QVERIFY2(qAbs(shown.bottom - window.bottom) < 1e-9, qPrintable(text));
    QVERIFY2(qAbs(shown.top - window.top) < 1e-9, qPrintable(text));
}

QTEST_GUILESS_MAIN(tst_FitWindow)
#include "tst_fitwindow.moc"
