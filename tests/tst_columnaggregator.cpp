/*
 * Checks that ColumnAggregator thins a dense polyline to a few points per pixel column, or per row
 * when it runs along y, without changing the picture by more than a pixel. Aggregated feeds it the
 * points one at a time and gathers what Add and Finish hand back. The results are then compared
 * point by point where nothing may change, or drawn and compared as images where many points fold
 * together.
 */
#include "plot/columnaggregator.h"

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QTest>

#include <cmath>
#include <vector>

namespace {

using Polyline = std::vector<QPointF>;

Polyline Aggregated(const Polyline &points, ColumnAggregator::Along along)
{
    ColumnAggregator aggregator(along);
    ColumnAggregator::Points out;
    Polyline result;
    // Add and Finish return how many entries at the front of out are filled, and out is reused, so
    // the points are copied before the next call.
    const auto take = [&](int count) {
        for (int i = 0; i < count; ++i) {
            result.push_back(out[std::size_t(i)].pixel);
        }
    };
    int tag = 0;
    for (const QPointF &point : points) {
        take(aggregator.Add({point, tag++}, out));
    }
    // The last column has no successor to close it, so its points come from Finish.
    take(aggregator.Finish(out));
    return result;
}

QImage Drawn(const Polyline &points)
{
    QImage image(220, 220, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(Qt::black, 1.5, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    for (std::size_t i = 1; i < points.size(); ++i) {
        painter.drawLine(QLineF(points[i - 1], points[i]));
    }
    return image;
}

bool Dark(QRgb pixel)
{
    // On black over white this takes a pixel more than about half covered by the line, leaving out
    // its faint antialiased edge.
    return qGray(pixel) < 128;
}

// Whether every dark pixel of one image has a dark pixel of the other
// within one pixel.
bool CoveredWithinAPixel(const QImage &image, const QImage &other)
{
    // The outermost pixels are skipped so that the neighbours looked up in the other image, which
    // has to be as large, exist.
    for (int y = 1; y + 1 < image.height(); ++y) {
        for (int x = 1; x + 1 < image.width(); ++x) {
            if (!Dark(image.pixel(x, y))) {
                continue;
            }
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy) {
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    near = Dark(other.pixel(x + dx, y + dy));
                }
            }
            if (!near) {
                return false;
            }
        }
    }
    return true;
}

// A deterministic stand-in for noise, between 0 and 1.
double Noise(int i)
{
    const double v = std::sin(i * 12.9898) * 43758.5453;
    // Taking off the floor keeps the result from going negative: -2.3 gives 0.7.
    return v - std::floor(v);
}

} // namespace

class tst_ColumnAggregator : public QObject
{
    Q_OBJECT

private slots:
    void sparsePointsPassUnchanged_data();
    void sparsePointsPassUnchanged();
    void denseRunKeepsItsPixels_data();
    void denseRunKeepsItsPixels();
    void columnGivesItsExtremesInOrder();
};

void tst_ColumnAggregator::sparsePointsPassUnchanged_data()
{
    QTest::addColumn<bool>("alongY");
    QTest::newRow("columns") << false;
    QTest::newRow("rows") << true;
}

// Points at most two to a column are what the curve is drawn through.
void tst_ColumnAggregator::sparsePointsPassUnchanged()
{
    QFETCH(bool, alongY);
    Polyline points;
    for (int i = 0; i < 40; ++i) {
        // Steps of 2.5 pixels put at most one point in a column.
        const QPointF p(10 + i * 2.5, 100 + 60 * std::sin(i * 0.7));
        points.push_back(alongY ? QPointF(p.y(), p.x()) : p);
    }
    const auto along = alongY ? ColumnAggregator::Along::Y : ColumnAggregator::Along::X;
    QCOMPARE(Aggregated(points, along), points);
}

void tst_ColumnAggregator::denseRunKeepsItsPixels_data()
{
    QTest::addColumn<int>("curve");
    QTest::addColumn<bool>("alongY");
    QTest::newRow("smooth, along x") << 0 << false;
    QTest::newRow("noise, along x") << 1 << false;
    QTest::newRow("fast oscillation, along x") << 2 << false;
    QTest::newRow("noise, along y") << 1 << true;
}

// Many points to a pixel: far fewer points, the same pixels up to one.
void tst_ColumnAggregator::denseRunKeepsItsPixels()
{
    QFETCH(int, curve);
    QFETCH(bool, alongY);
    Polyline points;
    constexpr int count = 2000;
    for (int i = 0; i <= count; ++i) {
        // A step is 0.1 pixel, so about ten points share a column.
        const double along = 10 + 200.0 * i / count;
        double depth = 0;
        switch (curve) {
        case 0:
            depth = 110 + 80 * std::sin(along / 20);
            break;
        case 1:
            depth = 30 + 160 * Noise(i);
            break;
        default:
            // At 2.1 radians a point there are about three points to a period.
            depth = 110 + 80 * std::sin(i * 2.1);
            break;
        }
        points.push_back(alongY ? QPointF(depth, along) : QPointF(along, depth));
    }
    const Polyline aggregated =
        Aggregated(points, alongY ? ColumnAggregator::Along::Y : ColumnAggregator::Along::X);
    // From 10 to 210 there are 201 columns with up to four points each; with four to spare the
    // bound is 808, against 2001 points put in.
    QVERIFY2(aggregated.size() <= 4 * 201 + 4, qPrintable(QString::number(aggregated.size())));
    const QImage all = Drawn(points);
    const QImage few = Drawn(aggregated);
    // One way finds pixels that were lost, the other pixels that were added.
    QVERIFY(CoveredWithinAPixel(all, few));
    QVERIFY(CoveredWithinAPixel(few, all));
}

void tst_ColumnAggregator::columnGivesItsExtremesInOrder()
{
    ColumnAggregator aggregator(ColumnAggregator::Along::X);
    ColumnAggregator::Points out;
    int tag = 0;
    for (const QPointF &p : {QPointF(5.1, 50), QPointF(5.3, 90), QPointF(5.5, 10), QPointF(5.7, 60),
                             QPointF(5.9, 40)}) {
        // Nothing comes out while the column from 5 to 6 is still open.
        QCOMPARE(aggregator.Add({p, tag++}, out), 0);
    }
    // The next column closes this one: first, highest (90), lowest (10), last.
    QCOMPARE(aggregator.Add({QPointF(6.2, 45), tag++}, out), 4);
    QCOMPARE(out[0].pixel, QPointF(5.1, 50));
    QCOMPARE(out[1].pixel, QPointF(5.3, 90));
    QCOMPARE(out[2].pixel, QPointF(5.5, 10));
    QCOMPARE(out[3].pixel, QPointF(5.9, 40));
    // Points keep what the caller knows them by; 5.7 was folded away.
    QCOMPARE(out[3].tag, 4);
    QCOMPARE(aggregator.Folded(), 1);
    // A lone point is first, highest, lowest and last at once, yet comes out once.
    QCOMPARE(aggregator.Finish(out), 1);
    QCOMPARE(out[0].pixel, QPointF(6.2, 45));
    QCOMPARE(out[0].tag, 5);
}

QTEST_GUILESS_MAIN(tst_ColumnAggregator)
#include "tst_columnaggregator.moc"
