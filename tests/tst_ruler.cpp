/*
 * Checks a ruler in three stages: the values it stores, the ticks and labels it derives from them,
 * and the pixels it paints. A scale c and an offset m go in through Change, ChangeC or ChangeM, or
 * straight into the fields; with the edges taken at a resize they decide what TickMarks and Labels
 * return. RulerFixture supplies a sized ruler where geometry matters, while tests of stored values
 * and signals use a bare Ruler without a parent. Functions ending in _data fill the table from
 * which the test of the same name fetches one row per run.
 */
#include "tests/testsupport.h"
#include "widgets/ruler.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// A ruler placed in a parent the way the plot panel places it.
struct RulerFixture
{
    // Declared before ruler because members are built in this order and the constructor hands
    // &parent to the new Ruler. The parent owns the ruler and deletes it, so the fixture has no
    // destructor.
    QWidget parent;
    Ruler *ruler;

    RulerFixture(bool horizontal, const QRect &geometry) : ruler(new Ruler(&parent))
    {
        // Set ahead of the resize event, since which edges count as along and which as across
        // depends on the direction.
        ruler->horizontal = horizontal;
        // The parent reaches 50 pixels past the ruler's right and bottom edges, so the ruler lies
        // wholly inside it.
        parent.resize(geometry.right() + 50, geometry.bottom() + 50);
        ruler->setGeometry(geometry);
        // Qt holds back the resize event of a widget that is not shown. Sending it by hand makes
        // the ruler take its edges now, before a test reads them.
        QResizeEvent resize(geometry.size(), QSize());
        QApplication::sendEvent(ruler, &resize);
    }

    QImage Render() const
    {
        QImage image(ruler->size(), QImage::Format_ARGB32);
        // Red marks what the ruler leaves unpainted: such a pixel is not white, so IsAllWhite
        // fails instead of taking a missing background for a painted one.
        image.fill(Qt::red);
        ruler->render(&image);
        return image;
    }
};

// Both rows are included, so rows 0 to 2 give 3 at the most. The caller keeps column and rows
// inside the image.
int DarkPixelsInColumn(const QImage &image, int column, int fromRow, int toRow)
{
    int count = 0;
    for (int row = fromRow; row <= toRow; ++row) {
        count += IsDark(image.pixel(column, row)) ? 1 : 0;
    }
    return count;
}

// Compares with opaque white exactly; a single pixel off by one level is enough for false. An
// image without pixels counts as white.
bool IsAllWhite(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

class tst_Ruler : public QObject
{
    Q_OBJECT

private slots:
    void numberToText_data();
    void numberToText();
    void freshRulerHoldsUnitScale();
    void resizeTakesEdgesInParentCoordinates();
    void horizontalTicksOfFreshRuler();
    void stepIsNearestOneTwoFive_data();
    void stepIsNearestOneTwoFive();
    void ticksOnBothEndsAreDrawn();
    void verticalLabelsReadPlotValues();
    void change_data();
    void change();
    void changeCAndChangeMCarryTheOtherStoredValue();
    void lockedRulersEndTheirEcho_data();
    void lockedRulersEndTheirEcho();
    void paintedTicksSitAtTheirPositions();
    void paintedVerticalTicksReachTheRightEdge();
    void ticksStayBlackUnderALightTextPalette();
    void unusableValuesDrawOnlyBackground_data();
    void unusableValuesDrawOnlyBackground();
    void roundHalfUp_data();
    void roundHalfUp();
};

void tst_Ruler::numberToText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("a half keeps its digit") << 0.5 << "0.5";
    QTest::newRow("two digits stay plain") << 64.0 << "64";
    QTest::newRow("three digits are written out") << 128.0 << "128";
    // Plain text wins here by length: "600" has three characters, "6e+02" five. For 1e6 below it
    // is the other way round, five characters against seven.
    QTest::newRow("hundreds are shorter plain") << 600.0 << "600";
    QTest::newRow("four digits are exact") << 1024.0 << "1024";
    QTest::newRow("millions are shorter with an exponent") << 1e6 << "1e+06";
    QTest::newRow("zero") << 0.0 << "0";
    // The minus applied to 0.0 gives a true negative zero, whose sign an ordinary number
    // conversion would print.
    QTest::newRow("negative zero has no sign") << -0.0 << "0";
    QTest::newRow("negative value") << -2.5 << "-2.5";
    QTest::newRow("small value gets exponent") << 0.00001 << "1e-05";
    // This is 2 to the power of -7, so the decimal digits are the whole value and nothing may be
    // rounded off.
    QTest::newRow("negative power of two is exact") << 0.0078125 << "0.0078125";
}

void tst_Ruler::numberToText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(NumberToText(value), text);
}

void tst_Ruler::freshRulerHoldsUnitScale()
{
    const Ruler ruler(nullptr);
    QCOMPARE(ruler.c, 1.0);
    QCOMPARE(ruler.m, 0.0);
}

void tst_Ruler::resizeTakesEdgesInParentCoordinates()
{
    // QRect::right() is x + width - 1, so the last pixel is 50 + 332 - 1 = 381 and the bottom one
    // 196 + 30 - 1 = 225. Edges are pixels that belong to the ruler, not the first ones beyond it.
    const RulerFixture horizontal(true, QRect(50, 196, 332, 30));
    QCOMPARE(horizontal.ruler->alongStart, 50.0);
    QCOMPARE(horizontal.ruler->alongEnd, 381.0);
    QCOMPARE(horizontal.ruler->acrossStart, 196.0);
    QCOMPARE(horizontal.ruler->acrossEnd, 225.0);

    // For a vertical ruler along means y and across means x, so the height 196 gives alongEnd 195
    // and the width 50 gives acrossEnd 49.
    const RulerFixture vertical(false, QRect(0, 0, 50, 196));
    QCOMPARE(vertical.ruler->alongStart, 0.0);
    QCOMPARE(vertical.ruler->alongEnd, 195.0);
    QCOMPARE(vertical.ruler->acrossStart, 0.0);
    QCOMPARE(vertical.ruler->acrossEnd, 49.0);
}

void tst_Ruler::horizontalTicksOfFreshRuler()
{
    const RulerFixture fixture(true, QRect(0, 0, 300, 30));
    const QList<RulerTick> ticks = fixture.ruler->TickMarks();
    // The last pixel is 299, so the ticks run from 0 to 11 * 25 = 275; the next, at 300, would lie
    // outside.
    QCOMPARE(ticks.size(), 12);
    QStringList labelled;
    for (int i = 0; i < ticks.size(); ++i) {
        // With c = 1 and m = 0 a position equals its value, so one expected number serves for
        // both.
        QCOMPARE(ticks[i].position, 25.0 * i);
        QCOMPARE(ticks[i].value, 25.0 * i);
        if (ticks[i].major) {
            labelled << NumberToText(ticks[i].value);
        }
    }
    // The labelled ticks are the long ones; labels keep to 1, 2 or 5 times
    // a power of ten, the ticks to a part of that which lays them nearest
    // 25 pixels apart, so that each label has its tick.
    QCOMPARE(labelled, QStringList({"0", "50", "100", "150", "200", "250"}));
    QStringList labels;
    for (const TickLabel &label : fixture.ruler->Labels()) {
        labels << label.text;
    }
    // Ticks flagged major and the list from Labels must agree in number, order and text.
    QCOMPARE(labels, labelled);
}

void tst_Ruler::stepIsNearestOneTwoFive_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("step");
    QTest::newRow("unit scale gives 25 under labels every 50") << 1.0 << 25.0;
    QTest::newRow("25 pixels per unit gives 1") << 25.0 << 1.0;
    QTest::newRow("50 pixels per unit gives a half") << 50.0 << 0.5;
    QTest::newRow("100 pixels per unit gives a quarter under halves") << 100.0 << 0.25;
    QTest::newRow("tiny scale gives a large step") << 0.01 << 2500.0;
    // 25 pixels at this scale are 25 / 2.5e7 = 1e-6 units.
    QTest::newRow("huge scale gives a small step") << 2.5e7 << 1e-6;
    // Between 1 and 2 the nearer by ratio changes at 25 / sqrt(2) = 17.68
    // pixels per unit, between 2 and 5 at 25 / sqrt(10) = 7.91, between 5
    // and 10 at 25 / sqrt(50) = 3.54.
    QTest::newRow("just over 17.68 stays at 1") << 17.7 << 1.0;
    QTest::newRow("just under 17.68 takes 2") << 17.6 << 2.0;
    // The ideal step is 25 / 7.95 = 3.14, still nearer to 2 than to 5. Ticks at 2 would miss the
    // labels at 5, so half a label step, 2.5, is expected: 19.9 pixels.
    QTest::newRow("just over 7.91 stays at 2, halving labels at 5") << 7.95 << 2.5;
    // Here 25 / 7.85 = 3.18 has passed sqrt(10) = 3.16, so the step becomes 5, or 39.25 pixels.
    QTest::newRow("just under 7.91 takes 5") << 7.85 << 5.0;
    QTest::newRow("just over 3.54 stays at 5") << 3.55 << 5.0;
    QTest::newRow("just under 3.54 takes 10") << 3.5 << 10.0;
}

void tst_Ruler::stepIsNearestOneTwoFive()
{
    QFETCH(double, scale);
    QFETCH(double, step);
    const RulerFixture fixture(true, QRect(0, 0, 400, 30));
    // The offset puts the value 0 at pixel 7, so ticks are counted from the plot's origin and not
    // from the ruler's edge.
    fixture.ruler->Change(scale, 7);
    const QList<RulerTick> ticks = fixture.ruler->TickMarks();
    // Two ticks are needed for the spacing measured at the end.
    QVERIFY(ticks.size() >= 2);
    QList<double> labelled;
    for (const TickLabel &label : fixture.ruler->Labels()) {
        labelled.append(label.value);
    }
    for (int i = 0; i < ticks.size(); ++i) {
        // Every tick stands at a whole multiple of the step, read exactly.
        QCOMPARE(NumberToText(ticks[i].value).toDouble(), ticks[i].value);
        QCOMPARE(ticks[i].value, double(ticks[i].index) * step);
        // A tick is major exactly when a label carries the same value. The list compares with ==,
        // so both must be computed to the same double.
        QCOMPARE(ticks[i].major, labelled.contains(ticks[i].value));
        if (i > 0) {
            // Indices run on without a gap, so no tick is left out or given twice.
            QCOMPARE(ticks[i].index, ticks[i - 1].index + 1);
        }
    }
    // Adjacent ticks are 25 pixels apart within the factors of the 1, 2, 5 steps.
    const double spacing = ticks[1].position - ticks[0].position;
    // The worst case lies between 2 and 5, where the nearest step misses 25 pixels by a factor of
    // sqrt(2.5): 25 / 1.581 = 15.81 at the low end and 25 * 1.581 = 39.53 at the high end.
    QVERIFY2(spacing > 15.8 && spacing < 39.6, qPrintable(QString::number(spacing)));
}

void tst_Ruler::ticksOnBothEndsAreDrawn()
{
    // 276 pixels long: the last pixel is 275, a multiple of the step 25.
    const RulerFixture fixture(true, QRect(0, 0, 276, 30));
    const QList<RulerTick> ticks = fixture.ruler->TickMarks();
    QCOMPARE(ticks.first().position, 0.0);
    QCOMPARE(ticks.last().position, 275.0);
}

void tst_Ruler::verticalLabelsReadPlotValues()
{
    const RulerFixture fixture(false, QRect(0, 0, 40, 300));
    // 50 pixels per unit, plot value 0 at height 150: value 2 lies at 50.
    fixture.ruler->Change(50, 150);
    const QList<RulerTick> ticks = fixture.ruler->TickMarks();
    // Points into ticks, which stays unchanged to the end of the test; the loop takes references,
    // so the address is that of the element and not of a copy.
    const RulerTick *atTwo = nullptr;
    for (const RulerTick &tick : ticks) {
        if (tick.position == 50) {
            atTwo = &tick;
        }
    }
    QVERIFY(atTwo);
    QVERIFY(atTwo->major);
    QCOMPARE(NumberToText(atTwo->value), QString("2"));
    // Further up the screen the values grow.
    for (int i = 1; i < ticks.size(); ++i) {
        // Ticks come from the top down, so positions rise through the list while the values fall.
        QVERIFY(ticks[i].position > ticks[i - 1].position);
        QVERIFY(ticks[i].value < ticks[i - 1].value);
    }
    // The tick at the origin, turned upward like all others, has no sign.
    const auto atZero = std::find_if(ticks.cbegin(), ticks.cend(),
                                     [](const RulerTick &tick) { return tick.position == 150; });
    QVERIFY(atZero != ticks.cend());
    QCOMPARE(atZero->value, 0.0);
    // -0.0 == 0.0 holds, so the comparison above cannot see a sign; only signbit can.
    QVERIFY(!std::signbit(atZero->value));
}

void tst_Ruler::change_data()
{
    QTest::addColumn<double>("storedC");
    QTest::addColumn<double>("storedM");
    QTest::addColumn<double>("newC");
    QTest::addColumn<double>("newM");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("the same bits are dropped") << 2.0 << 3.0 << 2.0 << 3.0 << false;
    // nextafter gives the neighbouring double, the smallest change there is. A comparison with a
    // tolerance would drop it.
    QTest::newRow("a scale one bit off is taken")
        << 2.0 << 3.0 << std::nextafter(2.0, 3.0) << 3.0 << true;
    QTest::newRow("an offset one bit off is taken")
        << 2.0 << 1.0 << 2.0 << std::nextafter(1.0, 0.0) << true;
    QTest::newRow("only the offset differs") << 2.0 << 3.0 << 2.0 << 4.0 << true;
    QTest::newRow("only the scale differs") << 2.0 << 3.0 << 2.5 << 3.0 << true;
    QTest::newRow("zero equals only zero") << 2.0 << 1e-300 << 2.0 << 0.0 << true;
    // NaN never equals itself, so a test with == would take the same NaN as new each time.
    // Comparing bits recognises it, which also lets an exchange between linked rulers end.
    QTest::newRow("a value that is not a number comes back the same")
        << notANumber << 3.0 << notANumber << 3.0 << false;
}

void tst_Ruler::change()
{
    QFETCH(double, storedC);
    QFETCH(double, storedM);
    QFETCH(double, newC);
    QFETCH(double, newM);
    QFETCH(bool, accepted);
    Ruler ruler(nullptr);
    // Written past Change, so that the starting state does not depend on the function under test.
    ruler.c = storedC;
    ruler.m = storedM;
    QSignalSpy spy(&ruler, &Ruler::OnChange);
    ruler.Change(newC, newM);
    QCOMPARE(spy.count(), accepted ? 1 : 0);
    const double expectedC = accepted ? newC : storedC;
    const double expectedM = accepted ? newM : storedM;
    // memcmp because QCOMPARE allows doubles a small relative difference: a value one bit off
    // would pass there although Change had wrongly dropped it.
    QVERIFY(std::memcmp(&ruler.c, &expectedC, sizeof expectedC) == 0);
    QVERIFY(std::memcmp(&ruler.m, &expectedM, sizeof expectedM) == 0);
    if (accepted) {
        QCOMPARE(spy[0][0].toDouble(), newC);
        QCOMPARE(spy[0][1].toDouble(), newM);
    }
}

void tst_Ruler::changeCAndChangeMCarryTheOtherStoredValue()
{
    Ruler ruler(nullptr);
    ruler.Change(2, 1e-300);
    QSignalSpy spy(&ruler, &Ruler::OnChange);

    // Each call passes on the other value as stored. Were 1e-300 rounded to 0 on the way,
    // ChangeC(2) would count as a change and emit.
    ruler.ChangeC(2);
    ruler.ChangeM(1e-300);
    QCOMPARE(spy.count(), 0);

    // From 1e-300 to 0 is a change too, however small; the signal carries the untouched scale 2.
    ruler.ChangeM(0);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy[0][0].toDouble(), 2.0);
    QCOMPARE(spy[0][1].toDouble(), 0.0);

    ruler.ChangeC(5);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy[1][0].toDouble(), 5.0);
    QCOMPARE(spy[1][1].toDouble(), 0.0);
}

void tst_Ruler::lockedRulersEndTheirEcho_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("a new scale") << 15.0;
    QTest::newRow("a scale that is not a number") << notANumber;
    QTest::newRow("a scale one bit off the other's") << std::nextafter(20.0, 0.0);
}

void tst_Ruler::lockedRulersEndTheirEcho()
{
    QFETCH(double, scale);
    Ruler first(nullptr);
    Ruler second(nullptr);
    first.Change(10, 1);
    second.Change(20, 2);
    // The signal has two arguments and the slot takes one, so Qt passes the scale and drops the
    // offset. Linked rulers share c and keep their own m.
    connect(&first, &Ruler::OnChange, &second, &Ruler::ChangeC);
    connect(&second, &Ruler::OnChange, &first, &Ruler::ChangeC);
    QSignalSpy firstSpy(&first, &Ruler::OnChange);
    QSignalSpy secondSpy(&second, &Ruler::OnChange);

    // first stores the scale and emits, second does the same, and its signal calls first.ChangeC
    // again with identical bits, which is dropped. The connections are direct, so the whole
    // exchange is over when this call returns.
    first.ChangeC(scale);

    QCOMPARE(firstSpy.count(), 1);
    QCOMPARE(secondSpy.count(), 1);
    QVERIFY(std::memcmp(&second.c, &scale, sizeof scale) == 0);
    QCOMPARE(first.m, 1.0);
    QCOMPARE(second.m, 2.0);
}

void tst_Ruler::paintedTicksSitAtTheirPositions()
{
    const RulerFixture fixture(true, QRect(0, 0, 300, 30));
    // Offset half a pixel so that every tick covers exactly one column.
    fixture.ruler->Change(1, 0.5);
    const QImage image = fixture.Render();
    // The unlabelled tick at 25 is 3.3 long, the labelled one at 50 is 4.5 long.
    QCOMPARE(DarkPixelsInColumn(image, 25, 0, 2), 3);
    QVERIFY(!IsDark(image.pixel(25, 4)));
    QCOMPARE(DarkPixelsInColumn(image, 50, 0, 3), 4);
    // Between ticks and away from labels there is only the white fill.
    QCOMPARE(image.pixel(37, 2), qRgb(255, 255, 255));
    QCOMPARE(image.pixel(16, 28), qRgb(255, 255, 255));
    // The label "50" is centred below the labelled tick.
    int labelPixels = 0;
    for (int x = 42; x <= 58; ++x) {
        labelPixels += DarkPixelsInColumn(image, x, 6, 29);
    }
    // A loose bound, since the number of dark pixels depends on the font.
    QVERIFY(labelPixels > 5);
}

void tst_Ruler::paintedVerticalTicksReachTheRightEdge()
{
    const RulerFixture fixture(false, QRect(0, 0, 40, 300));
    // 150.5 centres the tick of value 0 on row 150, as the half pixel does for columns on a
    // horizontal ruler.
    fixture.ruler->Change(50, 150.5);
    const QImage image = fixture.Render();
    // acrossEnd is 39: a major tick at row 150 runs from 39 to 34.5.
    int dark = 0;
    for (int x = 35; x <= 38; ++x) {
        dark += IsDark(image.pixel(x, 150)) ? 1 : 0;
    }
    // Columns 35 to 38 are fully covered. Column 34 is covered only in part and is left out; 33
    // must be clear.
    QCOMPARE(dark, 4);
    QVERIFY(!IsDark(image.pixel(33, 150)));
    // Its label "0" stands left of the tick gap, right aligned.
    int labelPixels = 0;
    for (int x = 20; x <= 31; ++x) {
        for (int y = 140; y <= 160; ++y) {
            labelPixels += IsDark(image.pixel(x, y)) ? 1 : 0;
        }
    }
    QVERIFY(labelPixels > 5);
}

void tst_Ruler::ticksStayBlackUnderALightTextPalette()
{
    const RulerFixture fixture(true, QRect(0, 0, 300, 30));
    QPalette palette = fixture.ruler->palette();
    // White text on the white fill would make a tick drawn in either palette colour vanish.
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Text, Qt::white);
    fixture.ruler->setPalette(palette);
    fixture.ruler->Change(1, 0.5);
    const QImage image = fixture.Render();
    QCOMPARE(image.pixel(50, 1), qRgb(0, 0, 0));
}

void tst_Ruler::unusableValuesDrawOnlyBackground_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("offset");
    QTest::newRow("zero scale") << 0.0 << 0.0;
    QTest::newRow("negative scale") << -3.0 << 0.0;
    QTest::newRow("infinite scale") << infinity << 0.0;
    QTest::newRow("scale not a number") << notANumber << 0.0;
    // 5e-324 is the smallest positive double; 25 divided by it is beyond the largest one, so the
    // step becomes infinite although the scale is positive and finite.
    QTest::newRow("denormal scale overflows the step") << 5e-324 << 0.0;
    QTest::newRow("offset not a number") << 1.0 << notANumber;
}

void tst_Ruler::unusableValuesDrawOnlyBackground()
{
    QFETCH(double, scale);
    QFETCH(double, offset);
    const RulerFixture fixture(true, QRect(0, 0, 300, 30));
    // Set directly, so that only the drawing is tested and not what Change does with such values.
    fixture.ruler->c = scale;
    fixture.ruler->m = offset;
    QVERIFY(fixture.ruler->TickMarks().isEmpty());
    QVERIFY(IsAllWhite(fixture.Render()));
}

// Ties go towards positive infinity, not away from zero as with std::round: -2.5 gives -2, where
// std::round gives -3.
void tst_Ruler::roundHalfUp_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("rounded");
    QTest::newRow("minus a half goes up to zero") << -0.5 << 0;
    QTest::newRow("a half goes up to one") << 0.5 << 1;
    QTest::newRow("minus one and a half goes up") << -1.5 << -1;
    QTest::newRow("minus two and a half goes up") << -2.5 << -2;
    QTest::newRow("below a half goes down") << -0.5000000000000001 << -1;
    QTest::newRow("whole numbers stay") << -3.0 << -3;
}

void tst_Ruler::roundHalfUp()
{
    QFETCH(double, value);
    // QTEST reads the column as the type of its first argument, so RoundHalfUp has to return int
    // like the column.
    QTEST(RoundHalfUp(value), "rounded");
}

// Supplies main with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(tst_Ruler)
#include "tst_ruler.moc"
