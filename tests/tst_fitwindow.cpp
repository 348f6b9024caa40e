#include "plot/fitwindow.h"

#include <QTest>

#include <cmath>
#include <limits>
#include <vector>

Q_DECLARE_METATYPE(std::vector<double>)

namespace {

// A 401 x 301 area showing x from -10 to 10 and y from -7.5 to 7.5.
FitWindow::View ViewBefore(bool locked)
{
    return {-10, -7.5, 10, 7.5, 400, 300, locked};
}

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
    const double epsilon = std::numeric_limits<double>::epsilon();
    QTest::newRow("one value") << 1.0 << 1.0 << true;
    QTest::newRow("a few ulps of one") << 1.0 - 2 * epsilon << 1.0 + 2 * epsilon << true;
    QTest::newRow("a thousand ulps of one") << 1.0 << 1.0 + 1000 * epsilon << false;
    QTest::newRow("tiny values with extent") << 1e-300 << 2e-300 << false;
    QTest::newRow("large values a few ulps apart") << 1e300 << 1e300 * (1 + 8 * epsilon) << true;
    QTest::newRow("around zero") << -1e-12 << 1e-12 << false;
    QTest::newRow("wider than doubles reach") << -1e308 << 1e308 << true;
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
    QTest::addColumn<QRectF>("box"); // x from left to right, y from top to bottom
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QRectF>("window"); // left, downward top, right, downward bottom
    QTest::newRow("box with its margin") << QRectF(QPointF(-2, 0), QPointF(2, 4)) << false
                                         << QRectF(QPointF(-2.2, -4.2), QPointF(2.2, 0.2));
    QTest::newRow("1:1, the height decides") << QRectF(QPointF(-3, -3), QPointF(3, 3)) << true
                                             << QRectF(QPointF(-4.4, -3.3), QPointF(4.4, 3.3));
    QTest::newRow("1:1, the width decides") << QRectF(QPointF(-10, -1), QPointF(10, 1)) << true
                                            << QRectF(QPointF(-11, -8.25), QPointF(11, 8.25));
    QTest::newRow("flat curve keeps the view's height")
        << QRectF(QPointF(-2, 3), QPointF(4, 3)) << false
        << QRectF(QPointF(-2.3, -10.5), QPointF(4.3, 4.5));
    QTest::newRow("flat curve with 1:1 fills the width")
        << QRectF(QPointF(-3, 1), QPointF(3, 1)) << true
        << QRectF(QPointF(-3.3, -3.475), QPointF(3.3, 1.475));
    QTest::newRow("vertical segment with 1:1 fills the height")
        << QRectF(QPointF(2, -1), QPointF(2, 3)) << true
        << QRectF(QPointF(2 - 44.0 / 15, -3.2), QPointF(2 + 44.0 / 15, 1.2));
    QTest::newRow("point keeps the view's extent") << QRectF(QPointF(1, 1), QPointF(1, 1)) << true
                                                   << QRectF(QPointF(-9, -8.5), QPointF(11, 6.5));
}

void tst_FitWindow::windows()
{
    QFETCH(QRectF, box);
    QFETCH(bool, locked);
    QFETCH(QRectF, window);
    const FitWindow::Window chosen =
        FitWindow::Choose({box.left(), box.right()}, {box.top(), box.bottom()}, ViewBefore(locked));
    QVERIFY(chosen.usable);
    const QString text = QStringLiteral("%1 %2 %3 %4")
                             .arg(chosen.left)
                             .arg(chosen.top)
                             .arg(chosen.right)
                             .arg(chosen.bottom);
    QVERIFY2(qAbs(chosen.left - window.left()) < 1e-9, qPrintable(text));
    QVERIFY2(qAbs(chosen.top - window.top()) < 1e-9, qPrintable(text));
    QVERIFY2(qAbs(chosen.right - window.right()) < 1e-9, qPrintable(text));
    QVERIFY2(qAbs(chosen.bottom - window.bottom()) < 1e-9, qPrintable(text));
}

QTEST_GUILESS_MAIN(tst_FitWindow)
#include "tst_fitwindow.moc"
