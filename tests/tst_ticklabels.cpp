/*
 * Checks the numbers written along two rulers and two plot axes: their text, their place, their
 * spacing and the ink that is painted for them. The view tests set a range on a real window or a
 * hand-sized plot, then call StripsOf, which brings rulers and axes into one common shape.
 * ReadsRight reads each label back in decimal, adds the strip's offset and compares the result
 * with the tick's value and place, while EvenlySpaced and IsAllButEnds judge which labels were
 * kept. Other tests hand made-up ticks straight to LabelTexts and LayOutTickLabels, and the
 * painting tests compare rendered pixels with the label lists. A Strip is a snapshot, so it has to
 * be taken again after each change of the view.
 */
#include "app/mainwindow.h"
#include "plot/plotrenderer.h"
#include "widgets/ruler.h"
#include "widgets/ticklabels.h"

#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();
// The longest text a double needs with 17 significant digits: sign, 17 digits, point and a
// three-digit exponent, as in "-1.2345678901234567e-300", make 1 + 17 + 1 + 5 = 24 characters.
constexpr qsizetype longestText = 24;
// Shown labels keep at least this many pixels apart.
constexpr double smallestGap = 3;

// The main window as the program starts it, in an empty directory so that no
// start-up state changes the view, with the 1:1 switch off.
struct DefaultWindow
{
    // Declared first and so destroyed last: the directory is removed only after the destructor
    // body has closed the window and left the directory.
    QTemporaryDir dir;
    // Taken by the member initializer, which runs before the constructor body changes the
    // directory; taken later it would name the temporary one.
    QString previousDir = QDir::currentPath();
    std::unique_ptr<MainWindow> window;

    DefaultWindow()
    {
        // Has to come before the window is made, because start-up state is looked for in the
        // current directory.
        QDir::setCurrent(dir.path());
        window = std::make_unique<MainWindow>();
        window->show();
        // The tests read pixel sizes of the plot area and grab images, so they wait until the
        // window is really on screen. A failure here ends the whole run, since a constructor
        // cannot report a failed check to the test that uses it.
        if (!QTest::qWaitForWindowExposed(window.get())) {
            qFatal("the main window was never exposed");
        }
        // Many tests ask for windows of other proportions than the plot area, such as 2 wide and
        // 1e-6 high, which need separate scales across and upright.
        window->button_1x1->setChecked(false);
    }
    ~DefaultWindow()
    {
        // The window goes while its own directory is still the current one, and the old directory
        // is restored before the temporary one is deleted.
        window.reset();
        QDir::setCurrent(previousDir);
    }
    DefaultWindow(const DefaultWindow &) = delete;
    DefaultWindow &operator=(const DefaultWindow &) = delete;

    // The reference is good only as long as the fixture lives, so each test keeps the fixture in a
    // local variable.
    FunctionVis &View() const { return *window->VisWnd; }
};

// The labels of one strip with what a reader needs to check them: where the
// strip ends and which world value each point along it shows.
struct Strip
{
    QString name;
    QList<TickLabel> labels;
    // In the same pixel coordinates as the label boxes: a ruler's own rectangle, or the plot area
    // for an axis.
    QRectF bounds;
    Qt::Orientation orientation = Qt::Horizontal;
    // Takes a position in the coordinates of the label boxes and gives the value as labels show
    // it, so upright strips have their sign already turned.
    std::function<double(double)> worldAt;
    // What the labels are written relative to; empty for whole labels.
    QString offset;
};

// Wide enough for an offset's and a label's digits side by side.
__extension__ typedef __int128 Wide;
// Unsigned, for taking the digits off one by one with % and /. The __extension__ mark keeps
// pedantic warnings quiet about a type that is not in the C++ standard.
__extension__ typedef unsigned __int128 WideMagnitude;

// A decimal read exactly: digits times a power of ten.
struct ReadDecimal
{
    // Stays false until the whole text has been accepted, so each early return in ParseDecimal
    // reports a failure without further work.
    bool ok = false;
    Wide mantissa = 0;
    int exponent = 0;
};

// Reads a signed decimal with an optional exponent without any rounding. "-1.28e+102" gives the
// digits 128 and the exponent 102 - 2 = 100, then the sign, so -128 times 10 to the 100. The
// digits are not checked against the range of 128 bits, so a text should have at most 38 of them;
// an empty text or a lone sign is not ok.
ReadDecimal ParseDecimal(QString text)
{
    ReadDecimal read;
    text = text.trimmed();
    bool negative = false;
    if (text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-'))) {
        negative = text.startsWith(QLatin1Char('-'));
        text = text.mid(1);
    }
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        bool ok = false;
        // toInt takes the sign and leading zeros of "+06" or "-07" as they stand; an exponent that
        // is empty or no number leaves ok false.
        read.exponent = text.mid(e + 1).toInt(&ok);
        if (!ok) {
            return read;
        }
        text = text.left(e);
    }
    bool seenPoint = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('.') && !seenPoint) {
            seenPoint = true;
        } else if (c.isDigit()) {
            read.mantissa = read.mantissa * 10 + c.digitValue();
            // Each digit behind the point makes the digits ten times too large, which the exponent
            // takes back: "0.0078125" becomes 78125 with the exponent -7.
            read.exponent -= seenPoint ? 1 : 0;
        } else {
            return read;
        }
    }
    read.mantissa = negative ? -read.mantissa : read.mantissa;
    read.ok = !text.isEmpty();
    return read;
}

// "×10⁻⁷" as -7.
bool ParseFactor(const QString &text, int &factor)
{
    // The place of a character in this string is its value. A lookup is needed because the
    // superscripts 1, 2 and 3 have code points apart from those of the other digits, so
    // subtracting a first digit would not work.
    const QString digits =
        QString::fromUtf16(u"\u2070\u00b9\u00b2\u00b3\u2074\u2075\u2076\u2077\u2078\u2079");
    // The multiplication sign, "1" and "0" are three UTF-16 units, hence the 3 used below for
    // where the exponent starts.
    if (!text.startsWith(QString::fromUtf16(u"\u00d710"))) {
        return false;
    }
    int value = 0;
    bool negative = false;
    for (const QChar c : text.mid(3)) {
        if (c == QChar(u'\u207b')) {
            negative = true;
        } else if (digits.contains(c)) {
            value = value * 10 + int(digits.indexOf(c));
        } else {
            // A foreign character leaves factor as it was, so the caller can go on to try the same
            // text as a decimal.
            return false;
        }
    }
    factor = negative ? -value : value;
    // Without anything behind the "10" there is no exponent to read.
    return text.size() > 3;
}

// The value a label shows, relative to the strip's offset text: offset +
// label * factor, summed exactly in decimal and rounded once to a double.
double ReadLabel(const QString &offset, const QString &label)
{
    // The offset may hold a base, a power of ten, both in either order, or nothing. With "1.5
    // ×10⁻⁷" and the label "2", the base is 15e-1 and the label 2e-7; brought to the exponent -7
    // they are 15000000 and 2, so the text 15000002e-7 is read as 1.5000002.
    int factor = 0;
    ReadDecimal base;
    // No base in the offset counts as a base of zero, which is the case of whole labels.
    base.ok = true;
    for (const QString &part : offset.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!ParseFactor(part, factor)) {
            base = ParseDecimal(part);
        }
    }
    ReadDecimal shown = ParseDecimal(label);
    if (!shown.ok || !base.ok) {
        // Not a number compares unequal to everything, so ReadsRight reports an unreadable label
        // as a wrong one without a case of its own.
        return std::numeric_limits<double>::quiet_NaN();
    }
    shown.exponent += factor;
    // A zero base takes no part in choosing the exponent. Otherwise the label "1.28e+102" would
    // have to be brought from the exponent 100 down to the zero base's 0, and a hundred
    // multiplications by ten do not fit in 128 bits.
    const int common =
        base.mantissa == 0 ? shown.exponent : std::min(shown.exponent, base.exponent);
    const auto scaled = [common](ReadDecimal d) {
        // The common exponent is the smaller of the two, so scaling only ever multiplies and loses
        // no digit.
        for (int i = d.exponent; i > common; --i) {
            d.mantissa *= 10;
        }
        return d.mantissa;
    };
    const Wide sum = scaled(shown) + (base.mantissa == 0 ? 0 : scaled(base));
    const bool negative = sum < 0;
    WideMagnitude magnitude = negative ? -sum : sum;
    std::string digits;
    // The loop runs at least once, so a sum of zero still gives the digit "0".
    do {
        digits.insert(digits.begin(), char('0' + int(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude != 0);
    // Digits and exponent are written without a decimal point, so strtod reads them alike whatever
    // decimal separator the locale uses. This is the one place where the value is rounded.
    const std::string text = (negative ? "-" : "") + digits + "e" + std::to_string(common);
    return std::strtod(text.c_str(), nullptr);
}

// An axis strip's labels without its offset text, which goes to offset.
QList<TickLabel> WithoutOffset(QList<TickLabel> labels, QString &offset)
{
    // The axis lists carry their offset text as a last entry with a reserved index. It is no tick,
    // so it must be gone before spacing, order or values are checked. Without such an entry offset
    // is left alone, and StripsOf passes in an empty string.
    if (!labels.isEmpty() && labels.last().index == PlotRenderer::offsetIndex) {
        offset = labels.takeLast().text;
    }
    return labels;
}

// The middle of a label's box in the direction in which the strip runs, the coordinate that
// worldAt expects.
double AlongCentre(const Strip &strip, const QRectF &box)
{
    return strip.orientation == Qt::Horizontal ? box.center().x() : box.center().y();
}

// Collects the four strips in a fixed order that tests rely on by number: 0 and 1 are the
// horizontal and vertical ruler, 2 and 3 the x and y axis, so an axis stands two places behind its
// ruler. Labels and mappings are copied, so later changes of the view do not reach a list already
// taken.
QList<Strip> StripsOf(const FunctionVis &view)
{
    const Ruler *h = view.HRuler;
    const Ruler *v = view.VRuler;
    const AxisMapping x = view.HorizontalMapping();
    const AxisMapping y = view.VerticalMapping();
    const AxisMapping hm = h->Mapping();
    const AxisMapping vm = v->Mapping();
    // The horizontal ruler counts pixels from its own left edge, while its mapping counts from a
    // start that lies alongStart earlier; adding it turns a box position into a mapping position.
    // The upright strips need no shift but a change of sign, as their mapping grows downwards and
    // the labels grow upwards.
    const double hStart = h->alongStart;
    const QRectF area(view.plotLeft, view.plotTop, view.plotRight - view.plotLeft,
                      view.plotBottom - view.plotTop);
    QString xOffset;
    QString yOffset;
    const QList<TickLabel> xLabels = WithoutOffset(view.XAxisLabels(), xOffset);
    const QList<TickLabel> yLabels = WithoutOffset(view.YAxisLabels(), yOffset);
    return {
        {"horizontal ruler", h->Labels(), QRectF(h->rect()), Qt::Horizontal,
         [hm, hStart](double p) { return hm.toWorld(p + hStart); }, h->OffsetText()},
        {"vertical ruler", v->Labels(), QRectF(v->rect()), Qt::Vertical,
         [vm](double p) { return -vm.toWorld(p); }, v->OffsetText()},
        {"x axis", xLabels, area, Qt::Horizontal, [x](double p) { return x.toWorld(p); }, xOffset},
        {"y axis", yLabels, area, Qt::Vertical, [y](double p) { return -y.toWorld(p); }, yOffset},
    };
}

// One line for failure messages, each label with its position, such as "x axis: 1@50 2@100".
QString Describe(const Strip &strip)
{
    QStringList parts;
    for (const TickLabel &label : strip.labels) {
        parts << QStringLiteral("%1@%2").arg(label.text).arg(AlongCentre(strip, label.box));
    }
    return strip.name + ": " + parts.join(QLatin1Char(' '));
}

// The labelled spacing of a strip, read from two of its labels.
double LabelSpacing(const Strip &strip)
{
    // Dividing by the difference of the indices takes thinning out of the result: labels 0 and 10
    // with the indices 0 and 5 give 2, the value of one index step. The smallest result counts,
    // which makes the strictest limit for ReadsRight. Fewer than two labels leave it infinite.
    double spacing = infinity;
    for (qsizetype i = 1; i < strip.labels.size(); ++i) {
        const TickLabel &a = strip.labels[i - 1];
        const TickLabel &b = strip.labels[i];
        spacing = std::min(spacing, std::fabs((b.value - a.value) / double(b.index - a.index)));
    }
    return spacing;
}

// Whether every label of the strip reads right and is drawn whole and apart;
// the first fault found goes to fault.
bool ReadsRight(const Strip &strip, QString &fault)
{
    // Three passes, from cheap to dependent: length, room and gaps first, then values, then
    // places. The length check comes before any label is read, which keeps the digits well within
    // what ParseDecimal can hold.
    const Qt::Orientation o = strip.orientation;
    const auto start = [o](const QRectF &box) {
        return o == Qt::Horizontal ? box.left() : box.top();
    };
    const auto end = [o](const QRectF &box) {
        return o == Qt::Horizontal ? box.right() : box.bottom();
    };
    const double spacing = LabelSpacing(strip);
    // A box moved to the very edge may miss it by a rounding error, so the room is a millionth of
    // a pixel larger on each side.
    const QRectF room = strip.bounds.adjusted(-1e-6, -1e-6, 1e-6, 1e-6);
    for (qsizetype i = 0; i < strip.labels.size(); ++i) {
        const TickLabel &label = strip.labels[i];
        const QString where = strip.name + " label " + label.text + ": ";
        if (label.text.size() > longestText) {
            fault = where + "too long";
            return false;
        }
        if (!room.contains(label.box)) {
            fault = where + "cut";
            return false;
        }
        if (i == 0) {
            continue;
        }
        const TickLabel &previous = strip.labels[i - 1];
        // Besides the gap this enforces the order of the list: labels have to run from left to
        // right or from top to bottom, since a label placed before its predecessor gives a
        // negative distance.
        if (start(label.box) - end(previous.box) < smallestGap) {
            fault = where + "runs into " + previous.text;
            return false;
        }
        if (label.text == previous.text) {
            fault = where + "reads as its neighbour";
            return false;
        }
    }
    for (const TickLabel &label : strip.labels) {
        // An exact comparison of doubles: the text together with the offset has to lead back to
        // the very value of the tick, not to one near it.
        if (ReadLabel(strip.offset, label.text) != label.value) {
            fault = strip.name + " label " + label.text + ": is not its tick's value " +
                    QString::number(label.value, 'g', 17);
            return false;
        }
    }
    // With one label or none there is no spacing to measure a shift against, so the check of
    // places is left out.
    if (!std::isfinite(spacing)) {
        return true;
    }
    for (const TickLabel &label : strip.labels) {
        const QString where = strip.name + " label " + label.text + ": ";
        const double shown = ReadLabel(strip.offset, label.text);
        // Centred on its tick, or moved less than half the way to the next.
        const double atCentre = strip.worldAt(AlongCentre(strip, label.box));
        // With a spacing of 1, the label "5" may have its middle over 5.5 but not over 5.7. The
        // limit is a little above the half step by which the layout may move an end label. Written
        // as a negated comparison, it also fails when the place is not a number.
        if (!(std::fabs(atCentre - shown) < 0.6 * spacing)) {
            fault = where + "stands at " + QString::number(atCentre, 'g', 17);
            return false;
        }
    }
    return true;
}

// Whether the shown labels are evenly spaced: between the two ends, the
// indices step by one common amount, twice that across an unlabelled origin.
bool EvenlySpaced(const Strip &strip)
{
    // The loop leaves out the first and the last pair, because an end label may be missing or
    // stand by itself. Strips with up to three labels therefore have no step to compare and pass.
    QList<qint64> steps;
    for (qsizetype i = 2; i + 1 < strip.labels.size(); ++i) {
        const qint64 from = strip.labels[i - 1].index;
        const qint64 to = strip.labels[i].index;
        // The absolute value serves upright strips too, where indices fall from top to bottom.
        steps.append(std::abs(to - from));
    }
    if (steps.isEmpty()) {
        return true;
    }
    // The smallest step is the common one. For the indices -4 -2 2 4 6 the inner steps are 4 and
    // 2, so the common step is 2, and the 4 is accepted because it leads from -2 to 2 across the
    // origin that axes leave unlabelled.
    const qint64 every = *std::min_element(steps.cbegin(), steps.cend());
    for (qsizetype i = 2; i + 1 < strip.labels.size(); ++i) {
        const qint64 from = strip.labels[i - 1].index;
        const qint64 to = strip.labels[i].index;
        // Zero counts as not negative, so a labelled origin also makes the step from -2 to 0 a
        // crossing; that does no harm, as this step equals the common one.
        const bool acrossOrigin = (from < 0) != (to < 0);
        const qint64 step = std::abs(to - from);
        if (step != every && !(acrossOrigin && step == 2 * every)) {
            return false;
        }
    }
    return true;
}

QStringList Texts(const QList<TickLabel> &labels)
{
    QStringList texts;
    for (const TickLabel &label : labels) {
        texts << label.text;
    }
    return texts;
}

// Whether shown is all of full, or full without one or both of its ends:
// labels are kept as they read, and only an end label may give way.
bool IsAllButEnds(const QStringList &shown, const QStringList &full)
{
    // Tries the four ways of leaving out no end, one end or both. For "1 2 3" it accepts "1 2 3",
    // "1 2", "2 3" and "2", but not "1 3". An empty full list is matched by an empty shown list
    // alone.
    for (int first = 0; first <= 1; ++first) {
        for (int last = 0; last <= 1; ++last) {
            if (full.size() >= first + last &&
                shown == full.mid(first, full.size() - first - last)) {
                return true;
            }
        }
    }
    return false;
}

// An empty text gives an empty list, which the view rows use to say that a strip has no labels at
// all.
QStringList Split(const char *texts)
{
    return QString::fromLatin1(texts).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

// Qt Test calls the private slots by themselves, and a slot whose name ends in _data fills the
// table of rows for the test of the same name. Each row is a separate call, so fixtures are made
// inside the test functions and no state passes from one row to the next.
class TestTickLabels : public QObject
{
    Q_OBJECT

private slots:
    void labelTexts_data();
    void labelTexts();
    void textsReadBackExactly_data();
    void textsReadBackExactly();
    void endLabelsMoveInward();
    void endLabelTooFarFromItsTickIsLeftOut();
    void narrowStripTakesThePlainForm();
    void crowdedLabelsAreThinnedEvenly();
    void nonFiniteTicksAreSkipped();
    void viewsReadRight_data();
    void viewsReadRight();
    void everyZoomOfTheDefaultWindowReadsRight();
    void defaultViewLabelsEverySecondUnit();
    void everyViewShowsItsScale_data();
    void everyViewShowsItsScale();
    void verticalRulerReadsAtNarrowViews_data();
    void verticalRulerReadsAtNarrowViews();
    void rulerAndAxisShareTheLabelStep_data();
    void rulerAndAxisShareTheLabelStep();
    void farViewsShowTheirScale_data();
    void farViewsShowTheirScale();
    void rulerTicksMeetTheGridLines();
    void axisLabelsAtScales_data();
    void axisLabelsAtScales();
    void paintedRulerDrawsExactlyItsList_data();
    void paintedRulerDrawsExactlyItsList();
    void rulerTooShortForTwoTicksLabelsItsOne();
    void paintedAxisLabelsAreExactlyTheList_data();
    void paintedAxisLabelsAreExactlyTheList();
    void badInputStaysBounded_data();
    void badInputStaysBounded();
};

// Each row is one strip, whose values are to be written in one common notation. The expected texts
// are split at spaces.
void TestTickLabels::labelTexts_data()
{
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<QString>("texts");
    QTest::newRow("powers of two read exactly")
        << QList<double>{0, 64, 128, 192, 256} << "0 64 128 192 256";
    QTest::newRow("hundreds are plain where that is shorter")
        << QList<double>{-100, 100, 200, 600} << "-100 100 200 600";
    QTest::newRow("a strip across a decade reads alike")
        << QList<double>{960, 1000, 1040} << "960 1000 1040";
    // Alone, 100000 would be the shorter "1e+05". In this strip the exponent form would need
    // "1.5e+05" with 7 characters, while the longest plain text has 6.
    QTest::newRow("one notation, though 1e+05 alone would be shorter")
        << QList<double>{50000, 100000, 150000} << "50000 100000 150000";
    QTest::newRow("millions take the exponent where that is shorter")
        << QList<double>{1e6, 2e6, 3e6} << "1e+06 2e+06 3e+06";
    // Zero stays a bare "0" even where its neighbours are written with an exponent.
    QTest::newRow("millionths take the exponent")
        << QList<double>{-1e-6, 0, 1e-6, 2e-6} << "-1e-06 0 1e-06 2e-06";
    QTest::newRow("decimal tenths read as written")
        << QList<double>{0.1, 0.2, 0.3} << "0.1 0.2 0.3";
    QTest::newRow("sixteen digits far from the origin")
        << QList<double>{1e15, 1000000000000004.0} << "1000000000000000 1000000000000004";
    QTest::newRow("near the largest double")
        << QList<double>{1.7e308, 1.75e308} << "1.7e+308 1.75e+308";
    QTest::newRow("three exponent digits below one") << QList<double>{-1e-300} << "-1e-300";
    QTest::newRow("zero has no sign") << QList<double>{-0.0} << "0";
    QTest::newRow("small plain value") << QList<double>{0.0078125} << "0.0078125";
}

// Checks the strip as a whole first, then that NumberToText agrees with a strip made of just one
// value.
void TestTickLabels::labelTexts()
{
    QFETCH(QList<double>, values);
    QFETCH(QString, texts);
    const QStringList expected = Split(qPrintable(texts));
    QCOMPARE(LabelTexts(values), expected);
    // A text alone takes the notation that is shorter for it alone.
    for (const double value : values) {
        QCOMPARE(NumberToText(value), LabelTexts({value}).first());
    }
}

// Most values are negative, so that the sign takes part in the limit of 24 characters.
void TestTickLabels::textsReadBackExactly_data()
{
    QTest::addColumn<double>("value");
    QTest::newRow("largest double") << -std::numeric_limits<double>::max();
    QTest::newRow("smallest normal") << -std::numeric_limits<double>::min();
    QTest::newRow("denormal") << -std::numeric_limits<double>::denorm_min();
    QTest::newRow("seventeen digits") << -1.2345678901234567e-300;
    // Doubles near 1e15 lie 0.125 apart, so this literal becomes -1000000000000000.25. Sixteen
    // digits would not tell it from -1e15; it takes a seventeenth.
    QTest::newRow("just over a power of ten") << -1.0000000000000002e15;
    QTest::newRow("a third") << 1.0 / 3;
    QTest::newRow("a sum that is not a tenth") << 0.1 + 0.2;
    QTest::newRow("beyond the exact integers") << 123456789012345678.0;
    QTest::newRow("a negative power of two") << -0.015625;
}

void TestTickLabels::textsReadBackExactly()
{
    QFETCH(double, value);
    // Each value is tried alone, beside its half and beside the next double towards zero, the
    // closest neighbour a label can have. For the denormal both of these come out as zero, whose
    // text still has to differ.
    for (const QList<double> &strip : {QList<double>{value}, QList<double>{value, value / 2},
                                       QList<double>{value, std::nextafter(value, 0.0)}}) {
        const QStringList texts = LabelTexts(strip);
        for (qsizetype i = 0; i < strip.size(); ++i) {
            QVERIFY2(texts[i].size() <= longestText, qPrintable(texts[i]));
            bool ok = false;
            QCOMPARE(texts[i].toDouble(&ok), strip[i]);
            QVERIFY(ok);
        }
        // Neighbouring doubles read differently.
        if (strip.size() == 2) {
            QVERIFY(texts[0] != texts[1]);
        }
    }
}

namespace {

// Made on each call, because the application font exists only once QTEST_MAIN has created the
// application.
QFontMetricsF Metrics()
{
    return QFontMetricsF(QApplication::font());
}

// A strip along x from 0 to length, labels centred across 0 to 29.
LabelStrip HorizontalStrip(double length, double pixelSpacing)
{
    LabelStrip strip;
    strip.orientation = Qt::Horizontal;
    strip.bounds = QRectF(0, 0, length, 30);
    // The last pixel of a strip 30 high. A label centred between 0 and 29 has its middle at 14.5,
    // which endLabelsMoveInward checks.
    strip.acrossEnd = 29;
    strip.alignment = Qt::AlignCenter;
    strip.pixelSpacing = pixelSpacing;
    return strip;
}

// Ticks at index * spacing, index from first to last, pixelSpacing apart
// from the position from.
QList<LabelledTick> EvenTicks(qint64 first, qint64 last, double spacing, double pixelSpacing,
                              double from = 0)
{
    QList<LabelledTick> ticks;
    for (qint64 i = first; i <= last; ++i) {
        // The index belongs to the value and the position counts from the first tick:
        // EvenTicks(-3, 3, 1, 50) runs from index -3 at pixel 0 to index 3 at pixel 300.
        ticks.append({i, double(i) * spacing, from + double(i - first) * pixelSpacing});
    }
    return ticks;
}

} // namespace

// The outer ticks lie exactly on the edges, so half of "-3" and of "3" would stick out if centred.
// These two have to end up flush with the edges, and the others stay centred on their ticks.
void TestTickLabels::endLabelsMoveInward()
{
    const LabelStrip strip = HorizontalStrip(300, 50);
    const QList<TickLabel> labels = LayOutTickLabels(EvenTicks(-3, 3, 1, 50), strip, Metrics());
    QCOMPARE(Texts(labels), Split("-3 -2 -1 0 1 2 3"));
    QCOMPARE(labels.first().box.left(), 0.0);
    QCOMPARE(labels.last().box.right(), 300.0);
    for (qsizetype i = 1; i + 1 < labels.size(); ++i) {
        QCOMPARE(labels[i].box.center().x(), 50.0 * double(i));
        QCOMPARE(labels[i].box.center().y(), 14.5);
    }
}

void TestTickLabels::endLabelTooFarFromItsTickIsLeftOut()
{
    // "-3e+05" is wider than 40 pixels, and its plain form is wider still:
    // centred on a tick at the edge it would have to move more than half the
    // way to the next tick.
    const LabelStrip strip = HorizontalStrip(300, 40);
    const double halfWidth = Metrics().horizontalAdvance(QStringLiteral("-3e+05")) / 2;
    // Guards the numbers below against another font: the test makes sense only if half the label
    // is wider than 20 pixels, which is half the 40 pixels between ticks.
    QVERIFY(halfWidth > 20);
    QVERIFY(LayOutTickLabels({{-3, -3e5, 0}}, strip, Metrics()).isEmpty());
    // Centred here, the label sticks out by 19 pixels. Moving it by 19 is still less than the
    // limit of 20, so it is kept and set flush with the edge.
    const QList<TickLabel> nearer =
        LayOutTickLabels({{-3, -3e5, halfWidth - 19}}, strip, Metrics());
    QCOMPARE(Texts(nearer), QStringList{"-3e+05"});
    QCOMPARE(nearer.first().box.left(), 0.0);
    // Across the strip nothing is moved: a label taller than its strip is left out.
    LabelStrip flat = strip;
    // Eight pixels are too low for a line of text, while the tick in the middle has ample room
    // along the strip. So it is the height alone that removes the label.
    flat.bounds.setHeight(8);
    QVERIFY(LayOutTickLabels({{1, 1e5, 150}}, flat, Metrics()).isEmpty());
}

void TestTickLabels::narrowStripTakesThePlainForm()
{
    // The vertical ruler's shape: labels end 7.8 left of the right edge.
    LabelStrip strip;
    strip.orientation = Qt::Vertical;
    strip.bounds = QRectF(0, 0, 50, 300);
    // Counted from the last pixel, 49 - 7.8 = 41.2. Right-aligned labels all have to end there,
    // whatever their width.
    strip.acrossEnd = 41.2;
    strip.alignment = Qt::AlignRight | Qt::AlignVCenter;
    strip.pixelSpacing = 50;
    // Ticks are given from top to bottom, so indices and values fall while positions grow.
    const QList<LabelledTick> ticks{
        {2, 128, 50}, {1, 64, 100}, {0, 0, 150}, {-1, -64, 200}, {-2, -128, 250}};
    const QList<TickLabel> labels = LayOutTickLabels(ticks, strip, Metrics());
    QCOMPARE(Texts(labels), Split("128 64 0 -64 -128"));
    for (const TickLabel &label : labels) {
        QCOMPARE(label.box.right(), 41.2);
    }
    // A text too wide for the strip is left out, never cut or written in
    // another notation than its neighbours.
    QVERIFY(Metrics().horizontalAdvance(QStringLiteral("-1.28e+102")) > 41.2);
    // The texts of the outer ticks do not fit in 41.2 pixels, but "0" does, so leaving out two
    // labels must not take the third with them.
    const QList<LabelledTick> wide{{1, 1.28e102, 100}, {0, 0, 150}, {-1, -1.28e102, 200}};
    QCOMPARE(Texts(LayOutTickLabels(wide, strip, Metrics())), Split("0"));
}

void TestTickLabels::crowdedLabelsAreThinnedEvenly()
{
    // Labels of hundreds of thousands are about 40 to 45 pixels wide.
    const QList<TickLabel> apart =
        LayOutTickLabels(EvenTicks(-5, 5, 1e5, 50, 25), HorizontalStrip(550, 50), Metrics());
    // The first and last tick lie 25 pixels from the edges, so labels of up to 45 pixels fit
    // without being moved, and 50 pixels between ticks leave the gap of 3.
    QCOMPARE(Texts(apart),
             Split("-5e+05 -4e+05 -3e+05 -2e+05 -1e+05 0 1e+05 2e+05 3e+05 4e+05 5e+05"));
    // At 40 pixels between ticks, neighbours would touch, so every second label goes. The odd
    // indices go, including both ends, as the kept ones are multiples of 2.
    const QList<TickLabel> everySecond =
        LayOutTickLabels(EvenTicks(-5, 5, 1e5, 40), HorizontalStrip(400, 40), Metrics());
    QCOMPARE(Texts(everySecond), Split("-4e+05 -2e+05 0 2e+05 4e+05"));
    // Every second would still overlap. Up to 1.1e+06, plain texts are no longer.
    const QList<TickLabel> everyFifth =
        LayOutTickLabels(EvenTicks(1, 11, 1e5, 20, 10), HorizontalStrip(220, 20), Metrics());
    // Every second label would have only 40 pixels. The next step is five and not three, although
    // 60 pixels would already do, so of the indices 1 to 11 only 5 and 10 remain.
    QCOMPARE(Texts(everyFifth), Split("500000 1000000"));
    // A moved end label stays where it has room; one that would have to move
    // more than half the way to its neighbouring tick does not.
    const QList<TickLabel> roomy =
        LayOutTickLabels(EvenTicks(0, 10, 1e5, 20), HorizontalStrip(200, 20), Metrics());
    // Index 10 is a multiple of five too, but lies on the right edge. Its label would have to move
    // by about half its width, and the limit is 10 pixels, half the distance to the neighbouring
    // tick; "0" is narrow enough to stay.
    QCOMPARE(Texts(roomy), Split("0 5e+05"));
    // Thinning counts from the origin, so a moved strip keeps its labels.
    const QList<TickLabel> shifted =
        LayOutTickLabels(EvenTicks(-4, 6, 1e5, 40, 20), HorizontalStrip(440, 40), Metrics());
    QCOMPARE(Texts(shifted), Split("-4e+05 -2e+05 0 2e+05 4e+05 6e+05"));
}

void TestTickLabels::nonFiniteTicksAreSkipped()
{
    // Covers a value that is not a number, an infinite position and an infinite value. Each one
    // drops its own tick and leaves the finite ones before and after it alone.
    const QList<LabelledTick> ticks{
        {1, 1, 50}, {2, notANumber, 100}, {3, 3, infinity}, {4, 4, 200}, {5, infinity, 250}};
    const QList<TickLabel> labels = LayOutTickLabels(ticks, HorizontalStrip(300, 50), Metrics());
    QCOMPARE(Texts(labels), Split("1 4"));
}

void TestTickLabels::viewsReadRight_data()
{
    QTest::addColumn<bool>("defaultView");
    QTest::addColumn<QRectF>("window");
    QTest::addColumn<QString>("hRuler");
    QTest::addColumn<QString>("vRuler");
    QTest::addColumn<QString>("xAxis");
    QTest::addColumn<QString>("yAxis");
    // window: x from left to right, v = -y from top to bottom. The texts are
    // all labels of a strip; an end label may give way, "*" is not compared.
    const auto window = [](double left, double top, double right, double bottom) {
        // Built from two corners, the rectangle keeps a negative width or height. That lets rows
        // hand over swapped corners without their being put in order here.
        return QRectF(QPointF(left, top), QPointF(right, bottom));
    };
    // The rulers label the origin and the axes do not, hence the missing 0 in the last two texts.
    // The window is empty because this row calls s_def instead of SetViewRange.
    QTest::newRow("default view") << true << QRectF()
                                  << "-10 -9 -8 -7 -6 -5 -4 -3 -2 -1 0 1 2 3 4 5 6 7 8 9 10"
                                  << "6 5 4 3 2 1 0 -1 -2 -3 -4 -5 -6"
                                  << "-10 -9 -8 -7 -6 -5 -4 -3 -2 -1 1 2 3 4 5 6 7 8 9 10"
                                  << "6 5 4 3 2 1 -1 -2 -3 -4 -5 -6";
    // The value 0 is not between 1000 and 1010, so the y axis is out of view and its strip is
    // expected to be empty.
    QTest::newRow("far from the origin, 1000 to 1010")
        << false << window(1000, 10, 1010, -10)
        << "1000 1001 1002 1003 1004 1005 1006 1007 1008 1009 1010"
        << "10 8 6 4 2 0 -2 -4 -6 -8 -10"
        << "1000 1001 1002 1003 1004 1005 1006 1007 1008 1009 1010"
        << "";
    QTest::newRow("1.01 to 1.16")
        << false << window(1.01, 1, 1.16, -1)
        << "1.01 1.02 1.03 1.04 1.05 1.06 1.07 1.08 1.09 1.1 1.11 1.12 1.13 1.14 1.15 1.16"
        << "1 0.8 0.6 0.4 0.2 0 -0.2 -0.4 -0.6 -0.8 -1"
        << "1.01 1.02 1.03 1.04 1.05 1.06 1.07 1.08 1.09 1.1 1.11 1.12 1.13 1.14 1.15 1.16"
        << "";
    QTest::newRow("zoomed in around 5")
        << false << window(4.5, 1, 5.5, -1) << "4.5 4.6 4.7 4.8 4.9 5 5.1 5.2 5.3 5.4 5.5"
        << "1 0.8 0.6 0.4 0.2 0 -0.2 -0.4 -0.6 -0.8 -1"
        << "4.5 4.6 4.7 4.8 4.9 5 5.1 5.2 5.3 5.4 5.5"
        << "";
    QTest::newRow("zoomed out to hundreds")
        << false << window(-300, 300, 300, -300)
        << "-300 -250 -200 -150 -100 -50 0 50 100 150 200 250 300"
        << "300 250 200 150 100 50 0 -50 -100 -150 -200 -250 -300"
        << "-300 -250 -200 -150 -100 -50 50 100 150 200 250 300"
        << "300 250 200 150 100 50 -50 -100 -150 -200 -250 -300";
    QTest::newRow("zoomed in to 1e-6")
        << false << window(-1e-6, 1e-6, 1e-6, -1e-6)
        << "-1e-06 -8e-07 -6e-07 -4e-07 -2e-07 0 2e-07 4e-07 6e-07 8e-07 1e-06"
        << "1e-06 8e-07 6e-07 4e-07 2e-07 0 -2e-07 -4e-07 -6e-07 -8e-07 -1e-06"
        << "-1e-06 -8e-07 -6e-07 -4e-07 -2e-07 2e-07 4e-07 6e-07 8e-07 1e-06"
        << "1e-06 8e-07 6e-07 4e-07 2e-07 -2e-07 -4e-07 -6e-07 -8e-07 -1e-06";
    // Left and right are swapped, and top and bottom are the other way round than in the rows
    // above. The labels still have to grow to the right and upwards.
    QTest::newRow("reversed window") << false << window(10, -10, -10, 10)
                                     << "-10 -9 -8 -7 -6 -5 -4 -3 -2 -1 0 1 2 3 4 5 6 7 8 9 10"
                                     << "10 8 6 4 2 0 -2 -4 -6 -8 -10"
                                     << "-10 -9 -8 -7 -6 -5 -4 -3 -2 -1 1 2 3 4 5 6 7 8 9 10"
                                     << "10 8 6 4 2 -2 -4 -6 -8 -10";
    // At such extremes only the general checks count: texts that read back, labels that stand
    // apart and even steps.
    QTest::newRow("tiny scale") << false << window(-1e302, 1e302, 1e302, -1e302) << "*"
                                << "*"
                                << "*"
                                << "*";
    QTest::newRow("huge scale") << false << window(-1e-298, 1e-298, 1e-298, -1e-298) << "*"
                                << "*"
                                << "*"
                                << "*";
}

void TestTickLabels::viewsReadRight()
{
    QFETCH(bool, defaultView);
    QFETCH(QRectF, window);
    QFETCH(QString, hRuler);
    QFETCH(QString, vRuler);
    QFETCH(QString, xAxis);
    QFETCH(QString, yAxis);
    const DefaultWindow fixture;
    FunctionVis &view = fixture.View();
    if (defaultView) {
        view.s_def();
    } else {
        view.SetViewRange(window.left(), window.top(), window.right(), window.bottom());
    }
    const QList<Strip> strips = StripsOf(view);
    // In the same order as StripsOf returns the strips, because the loop below pairs them by
    // number.
    const QStringList expected{hRuler, vRuler, xAxis, yAxis};
    int labelled = 0;
    for (qsizetype i = 0; i < strips.size(); ++i) {
        const Strip &strip = strips[i];
        QString fault;
        QVERIFY2(ReadsRight(strip, fault), qPrintable(fault + "\n" + Describe(strip)));
        QVERIFY2(EvenlySpaced(strip), qPrintable(Describe(strip)));
        if (expected[i] != QLatin1String("*")) {
            QVERIFY2(IsAllButEnds(Texts(strip.labels), Split(qPrintable(expected[i]))),
                     qPrintable(Describe(strip)));
        }
        labelled += strip.labels.isEmpty() ? 0 : 1;
    }
    // Both rulers always show numbers.
    QVERIFY(!strips[0].labels.isEmpty());
    QVERIFY(!strips[1].labels.isEmpty());
    QVERIFY(labelled >= 2);
}

void TestTickLabels::everyZoomOfTheDefaultWindowReadsRight()
{
    const DefaultWindow fixture;
    FunctionVis &view = fixture.View();
    // From the default view in and out by factors beyond a million.
    constexpr int zoomSteps = 180;
    for (const bool in : {true, false}) {
        // Both directions start from the default view, so zooming out does not begin at the far
        // end of zooming in.
        view.s_def();
        for (int step = 0; step < zoomSteps; ++step) {
            if (in) {
                view.s_in();
            } else {
                view.s_out();
            }
            const QString where = QStringLiteral(" at scale %1").arg(view.scaleX);
            // Taken anew after each zoom step, as the labels and mappings of an older list belong
            // to the previous scale.
            for (const Strip &strip : StripsOf(view)) {
                QString fault;
                QVERIFY2(ReadsRight(strip, fault), qPrintable(fault + where));
                QVERIFY2(EvenlySpaced(strip), qPrintable(Describe(strip) + where));
            }
            // The vertical ruler shows numbers other than the origin.
            int numbers = 0;
            for (const TickLabel &label : view.VRuler->Labels()) {
                // Zero is not counted because a lone 0 shows no scale: it takes two other numbers
                // to tell how far apart values lie.
                numbers += label.value != 0 ? 1 : 0;
            }
            QVERIFY2(numbers >= 2, qPrintable(Describe(StripsOf(view)[1]) + where));
        }
    }
}

namespace {

// Tells whether a number was left untouched. Unlike ==, it treats two equal bit patterns of not a
// number as the same and keeps 0 and -0 apart.
bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Whether the view shows its scale: both rulers have ticks, with distinct
// values in order, and every strip reads right.
bool ShowsItsScale(const FunctionVis &view, QString &fault)
{
    // Ticks are checked before labels: along the horizontal ruler the values rise, down the
    // vertical one they fall, and on both the positions rise strictly. Two ticks that round to the
    // same double or the same pixel are therefore reported.
    for (const Ruler *ruler : {view.HRuler, view.VRuler}) {
        const QList<RulerTick> ticks = ruler->TickMarks();
        if (ticks.size() < 2) {
            fault = QStringLiteral("a ruler with %1 ticks").arg(ticks.size());
            return false;
        }
        for (qsizetype i = 1; i < ticks.size(); ++i) {
            const bool ordered = ruler->horizontal ? ticks[i].value > ticks[i - 1].value
                                                   : ticks[i].value < ticks[i - 1].value;
            if (!ordered || !(ticks[i].position > ticks[i - 1].position)) {
                fault = QStringLiteral("ticks %1 and %2 out of order")
                            .arg(ticks[i - 1].value, 0, 'g', 17)
                            .arg(ticks[i].value, 0, 'g', 17);
                return false;
            }
        }
    }
    // Only the horizontal ruler must have a number here. The vertical one is narrow, and long
    // numbers may not fit, so callers ask for its labels where they expect them.
    if (view.HRuler->Labels().isEmpty()) {
        fault = QStringLiteral("no number on the horizontal ruler");
        return false;
    }
    for (const Strip &strip : StripsOf(view)) {
        if (!ReadsRight(strip, fault)) {
            fault += "\n" + Describe(strip);
            return false;
        }
    }
    return true;
}

// Columns of a row of the plot area that carry a grid line.
int GridColumns(const FunctionVis &view)
{
    // grab() paints the widget and is not const, though the callers hold the view as const.
    QWidget &widget = const_cast<FunctionVis &>(view);
    const QImage image = widget.grab().toImage();
    // Three pixels below the middle: in a view centred on a grid value the middle row can itself
    // be a horizontal grid line, and then every column would count.
    const int row = int(view.plotTop + view.plotBottom) / 2 + 3;
    int columns = 0;
    for (int x = int(view.plotLeft) + 1; x < int(view.plotRight); ++x) {
        const QRgb pixel = image.pixel(x, row);
        // Counts pixels that are neither white nor darker than grey 100, which leaves out black
        // ink such as an axis. The result is a number of pixel columns, so a line spread over two
        // columns counts twice.
        columns += pixel != qRgb(255, 255, 255) && qGray(pixel) > 100 ? 1 : 0;
    }
    return columns;
}

} // namespace

void TestTickLabels::defaultViewLabelsEverySecondUnit()
{
    const DefaultWindow fixture;
    FunctionVis &view = fixture.View();
    view.s_def();
    // The y value at the upper edge. The mapping works downwards, hence the sign.
    const double top = -view.VerticalMapping().toWorld(view.plotTop);
    const auto labelled = [](const QList<TickLabel> &labels, double value) {
        return std::any_of(labels.cbegin(), labels.cend(),
                           [value](const TickLabel &label) { return label.value == value; });
    };
    const QList<TickLabel> x = view.XAxisLabels();
    const QList<TickLabel> y = view.YAxisLabels();
    for (int unit = -8; unit <= 8; unit += 2) {
        QVERIFY2(unit == 0 || labelled(x, unit), qPrintable(Describe(StripsOf(view)[2])));
    }
    // Starts at the lowest even number that keeps one unit away from the edge, where a label may
    // give way. For a top of 6.4, int(5.4 / 2) is 2, so the loop runs from -4 to 4.
    for (int unit = -2 * int((top - 1) / 2); unit <= top - 1; unit += 2) {
        QVERIFY2(unit == 0 || labelled(y, unit), qPrintable(Describe(StripsOf(view)[3])));
    }
    QVERIFY(x.size() >= 8);
    QVERIFY(y.size() >= 4);
}

void TestTickLabels::everyViewShowsItsScale_data()
{
    QTest::addColumn<double>("centre");
    // Beyond these, fewer than sixteen doubles would lie across the plot.
    QTest::addColumn<int>("shownViews");
    // The exponents from -300 to 300 in steps of 15 are 41 views, and around zero all of them are
    // shown.
    QTest::newRow("at 0") << 0.0 << 41;
    // 21 views are the exponents from -300 to 0. The next scale, 1e15 pixels per unit, would need
    // steps far below 0.125, the distance between doubles near 1e15.
    QTest::newRow("at 1e15") << 1e15 << 21;
    QTest::newRow("at -1e15") << -1e15 << 21;
    // Only the exponents -300 and -285 remain, as doubles near 1e300 lie about 1.5e284 apart.
    QTest::newRow("at 1e300") << 1e300 << 2;
    QTest::newRow("at -1e300") << -1e300 << 2;
}

// Scales from 1e-300 to 1e300 pixels per unit around a centre: every view
// that is shown shows its scale; the others leave the view as it was.
void TestTickLabels::everyViewShowsItsScale()
{
    QFETCH(double, centre);
    QFETCH(int, shownViews);
    const DefaultWindow fixture;
    FunctionVis &view = fixture.View();
    view.showGrid = true;
    view.showAxes = true;
    int shown = 0;
    for (int exponent = -300; exponent <= 300; exponent += 15) {
        const double scale = std::pow(10.0, exponent);
        // Half the plot's width in units, so that the requested range comes out at the wanted
        // number of pixels per unit.
        const double halfWidth = (view.plotRight - view.plotLeft) / scale / 2;
        const double halfHeight = (view.plotBottom - view.plotTop) / scale / 2;
        const double scaleBefore = view.scaleX;
        const double offsetBefore = view.offsetX;
        // The upright range is given in the downward direction, so the centre changes its sign to
        // show the same values on both rulers.
        view.SetViewRange(centre - halfWidth, -centre - halfHeight, centre + halfWidth,
                          -centre + halfHeight);
        const QString where = QStringLiteral(" at scale 1e%1").arg(exponent);
        // A refused range leaves scale and offset bit for bit as they were. An accepted one cannot
        // be mistaken for it, since each step multiplies the scale by 1e15.
        if (SameBits(view.scaleX, scaleBefore) && SameBits(view.offsetX, offsetBefore)) {
            continue;
        }
        ++shown;
        QString fault;
        QVERIFY2(ShowsItsScale(view, fault), qPrintable(fault + where));
        // Around zero both axes run through the middle of the plot and the numbers are short, so
        // all strips must have labels. Far away the axes are out of view.
        if (centre == 0) {
            QVERIFY2(!view.VRuler->Labels().isEmpty(), qPrintable(where));
            QVERIFY2(!view.XAxisLabels().isEmpty(), qPrintable(where));
            QVERIFY2(!view.YAxisLabels().isEmpty(), qPrintable(where));
        }
    }
    QCOMPARE(shown, shownViews);
}

void TestTickLabels::verticalRulerReadsAtNarrowViews_data()
{
    QTest::addColumn<double>("centre");
    QTest::addColumn<double>("height");
    QTest::newRow("near 1, 1e-6 high") << 1.0 << 1e-6;
    QTest::newRow("near 123456, 1e-4 high") << 123456.0 << 1e-4;
    QTest::newRow("near -123456, 1e-4 high") << -123456.0 << 1e-4;
    QTest::newRow("near 1e300, 1e288 high") << 1e300 << 1e288;
    QTest::newRow("panned to 1e9, 1e-5 high") << 1e9 << 1e-5;
    QTest::newRow("near 1.5, 2e-13 high") << 1.5 << 2e-13;
}

// Where whole labels would not fit the 70 pixels of the vertical ruler, it
// still shows a number at least every 150 pixels, each reading back to its
// tick with the offset written once.
void TestTickLabels::verticalRulerReadsAtNarrowViews()
{
    QFETCH(double, centre);
    QFETCH(double, height);
    const DefaultWindow fixture;
    FunctionVis &view = fixture.View();
    // Across, the range stays at -1 to 1, so the y axis is in view beside the narrow upright range
    // and can be compared with the ruler.
    view.SetViewRange(-1, -centre - height / 2, 1, -centre + height / 2);
    // A copy, not a reference, because the list that StripsOf returns is gone at the end of this
    // statement.
    const Strip ruler = StripsOf(view)[1];
    // Makes sure that the row really reaches the case in question: whole labels would have no
    // offset.
    QVERIFY2(!ruler.offset.isEmpty(), qPrintable(Describe(ruler)));
    QString fault;
    QVERIFY2(ReadsRight(ruler, fault), qPrintable(fault + "\n" + Describe(ruler)));
    // The y axis beside labels relative to the same offset, written at its top.
    const Strip yAxis = StripsOf(view)[3];
    QVERIFY2(!yAxis.labels.isEmpty() && yAxis.offset == ruler.offset, qPrintable(yAxis.offset));
    QVERIFY2(ReadsRight(yAxis, fault), qPrintable(fault + "\n" + Describe(yAxis)));
    // The ruler's two ends are added to the label positions, so an empty stretch above the first
    // or below the last label counts as a gap too.
    QList<double> along{ruler.bounds.top()};
    for (const TickLabel &label : ruler.labels) {
        along.append(label.box.center().y());
    }
    along.append(ruler.bounds.bottom());
    for (qsizetype i = 1; i < along.size(); ++i) {
        QVERIFY2(along[i] - along[i - 1] <= 150, qPrintable(Describe(ruler)));
    }
}

void TestTickLabels::rulerAndAxisShareTheLabelStep_data()
{
    QTest::addColumn<QRectF>("window");
    const auto window = [](double left, double top, double right, double bottom) {
        return QRectF(QPointF(left, top), QPointF(right, bottom));
    };
    QTest::newRow("-2 to 2") << window(-2, 1, 2, -1);
    QTest::newRow("-300 to 300") << window(-300, 300, 300, -300);
    QTest::newRow("-7 to 13") << window(-7, 3, 13, -5);
    QTest::newRow("1e-6 around 0") << window(-1e-6, 1e-6, 1e-6, -1e-6);
}

// The ruler and the axis beside it label the same values of one axis.
void TestTickLabels::rulerAndAxisShareTheLabelStep()
{
    QFETCH(QRectF, window);
    const DefaultWindow fixture;
    FunctionVis &view = fixture.View();
    view.showAxes = true;
    view.SetViewRange(window.left(), window.top(), window.right(), window.bottom());
    const QList<Strip> strips = StripsOf(view);
    // Axis 0 pairs the horizontal ruler with the x axis, axis 1 the vertical ruler with the y
    // axis.
    for (const int axis : {0, 1}) {
        const Strip &ruler = strips[axis];
        const Strip &labels = strips[axis + 2];
        QVERIFY(labels.labels.size() >= 2);
        // Compares the value of one index step. It also protects first() and last() below: a ruler
        // without labels has an infinite spacing, which fails here against the finite one of an
        // axis with two labels.
        QCOMPARE(LabelSpacing(labels), LabelSpacing(ruler));
        for (const TickLabel &label : labels.labels) {
            const bool onRuler =
                std::any_of(ruler.labels.cbegin(), ruler.labels.cend(),
                            [&](const TickLabel &shown) { return shown.value == label.value; });
            // A ruler may have dropped an end label that the axis still shows, so values beyond
            // the ruler's outermost labels are excused. The smaller and larger of the two are
            // taken because values fall along the vertical ruler.
            const bool inRulerRange =
                label.value >= std::min(ruler.labels.first().value, ruler.labels.last().value) &&
                label.value <= std::max(ruler.labels.first().value, ruler.labels.last().value);
            QVERIFY2(onRuler || !inRulerRange,
                     qPrintable(Describe(ruler) + "\n" + Describe(labels)));
        }
    }
}

void TestTickLabels::farViewsShowTheirScale_data()
{
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("right");
    const double largest = std::numeric_limits<double>::max();
    QTest::newRow("1e15 - 4 to 1e15 + 4") << 1e15 - 4 << 1e15 + 4;
    QTest::newRow("-1e15 - 4 to -1e15 + 4") << -1e15 - 4 << -1e15 + 4;
    QTest::newRow("1e300 - 5e285 to 1e300 + 5e285") << 1e300 - 5e285 << 1e300 + 5e285;
    QTest::newRow("2e-12 around 1") << 1 - 1e-12 << 1 + 1e-12;
    QTest::newRow("half the largest double to the largest") << largest / 2 << largest;
    QTest::newRow("the largest negative double to zero") << -largest << 0.0;
}

// Far from the origin the step grows instead of the scale going blank; the
// same window is used across and upright.
void TestTickLabels::farViewsShowTheirScale()
{
    QFETCH(double, left);
    QFETCH(double, right);
    const DefaultWindow fixture;
    FunctionVis &view = fixture.View();
    view.showGrid = true;
    const double scaleBefore = view.scaleX;
    // The same values are shown upright: turning the sign also swaps the ends, so -right comes
    // first.
    view.SetViewRange(left, -right, right, -left);
    // A refused range would leave the old scale in place, and the checks below would then pass on
    // the previous view.
    QVERIFY(!SameBits(view.scaleX, scaleBefore));
    QString fault;
    QVERIFY2(ShowsItsScale(view, fault), qPrintable(fault));
    QVERIFY(GridColumns(view) >= 2);
    // Each tick at the pixel of its value, though product and offset nearly
    // cancel: against the map worked out in 64-bit precision.
    for (const Ruler *ruler : {view.HRuler, view.VRuler}) {
        const double along = ruler->horizontal ? ruler->alongStart : 0;
        for (const RulerTick &tick : ruler->TickMarks()) {
            // Being long double, t carries the product and the sum below in the wider type. At 100
            // pixels per unit and a value of 1e15 the product is 1e17, where doubles lie 16 apart,
            // so plain double arithmetic could miss the pixel by far more than the 0.05 allowed.
            const long double t = ruler->horizontal ? tick.value : -tick.value;
            const long double exact = t * ruler->c + ruler->m - along;
            QVERIFY2(std::fabs(double(exact - tick.position)) < 0.05,
                     qPrintable(QStringLiteral("%1 at %2").arg(tick.value).arg(tick.position)));
        }
    }
}

// A ruler tick and a grid line of the same value share their pixel.
void TestTickLabels::rulerTicksMeetTheGridLines()
{
    const DefaultWindow fixture;
    FunctionVis &view = fixture.View();
    view.showGrid = true;
    struct GridCase
    {
        QRectF window;
        // The grid's step is 10 to this power.
        int gridExponent;
    };
    for (const GridCase &grid :
         {GridCase{QRectF(QPointF(-10, 10), QPointF(10, -10)), 0},
          GridCase{QRectF(QPointF(-0.37, 0.2), QPointF(0.41, -0.3)), -2},
          GridCase{QRectF(QPointF(1e15 - 4, -1e15 - 4), QPointF(1e15 + 4, -1e15 + 4)), 0},
          GridCase{QRectF(QPointF(1e6, 3e-6), QPointF(1e6 + 7e-3, -2e-6)), -4}}) {
        const QRectF &window = grid.window;
        view.SetViewRange(window.left(), window.top(), window.right(), window.bottom());
        const QImage image = view.grab().toImage();
        // A row just above the lower edge of the plot, where the vertical grid lines still run.
        const int row = int(view.plotBottom) - 2;
        int onLines = 0;
        int ofGridValues = 0;
        for (const RulerTick &tick : view.HRuler->TickMarks()) {
            // Brings the tick from the ruler's own coordinates to those of the view, in which the
            // grid is drawn.
            const double pixel = tick.position + view.HRuler->alongStart;
            QCOMPARE(pixel, MarkPixel(view.HorizontalMapping(), tick.value));
            QCOMPARE(DecimalValue(tick.decimal.mantissa, tick.decimal.exponent), tick.value);
            // Finds the ticks that are multiples of the grid step. With a grid exponent of 0, the
            // tick 0.5 is 5e-1, so unit is 10 and 5 % 10 leaves a rest: no line there. A tick with
            // the digits 20 and the exponent -1 passes. Where the tick's exponent is not below the
            // grid's, unit stays 1 and nothing is left out.
            qint64 unit = 1;
            for (int e = tick.decimal.exponent; e < grid.gridExponent; ++e) {
                unit *= 10;
            }
            if (tick.decimal.mantissa % unit != 0 || pixel < view.plotLeft + 1 ||
                pixel > view.plotRight - 1) {
                continue;
            }
            // The grid has a line at this value: it is drawn on this pixel.
            ++ofGridValues;
            const int column = int(std::floor(pixel));
            const QRgb white = qRgb(255, 255, 255);
            // A line may lie across two neighbouring columns, so ink in either of them counts as a
            // hit.
            onLines += image.pixel(column, row) != white || image.pixel(column + 1, row) != white;
        }
        for (const RulerTick &tick : view.VRuler->TickMarks()) {
            QCOMPARE(tick.position, MarkPixel(view.VerticalMapping(), -tick.value));
        }
        // Without a least number of candidates the comparison below would also pass with zero
        // lines and zero values.
        QVERIFY(ofGridValues >= 3);
        QCOMPARE(onLines, ofGridValues);
    }
}

namespace {

// A plot view whose area and scales are set by hand, the way the plot view
// tests set them: a 400 x 300 area at the view's top-left corner.
struct BareView
{
    FunctionVis view;

    BareView(double scale, const QPointF &origin)
    {
        view.resize(440, 340);
        view.show();
        if (!QTest::qWaitForWindowExposed(&view)) {
            qFatal("the plot view was never exposed");
        }
        // Set after the view has been shown, so that these numbers win over what showing and
        // resizing may have put there. The scales follow once the area stands.
        view.plotLeft = 0;
        view.plotRight = 400;
        view.plotTop = 0;
        view.plotBottom = 300;
        // Both directions share one scale, and origin is the pixel of the value 0: at scale 10 and
        // 200.5, the value -20 lies at 200.5 - 200 = 0.5.
        view.ChangeH(scale, origin.x());
        view.ChangeV(scale, origin.y());
    }
};

// The grey value below which a pixel counts as ink in the painting tests.
bool IsDark(QRgb pixel)
{
    return qGray(pixel) < 160;
}

bool InAnyBox(const QList<TickLabel> &labels, const QPoint &pixel)
{
    return std::any_of(labels.cbegin(), labels.cend(), [&pixel](const TickLabel &label) {
        // Tests the middle of the pixel, and allows one pixel around the box for the soft edges of
        // drawn text.
        return label.box.adjusted(-1, -1, 1, 1).contains(QPointF(pixel) + QPointF(0.5, 0.5));
    });
}

int DarkPixelsIn(const QImage &image, const QRectF &box)
{
    int dark = 0;
    // The box is rounded outwards to whole pixels and then cut to the image, since pixel() must
    // not be asked beyond it.
    const QRect pixels = box.toAlignedRect() & image.rect();
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            dark += IsDark(image.pixel(x, y)) ? 1 : 0;
        }
    }
    return dark;
}

// Every dark pixel of the region lies in a label's box, and every box holds text.
bool PaintsExactly(const QImage &image, const QRect &region, const QList<TickLabel> &labels,
                   QString &fault)
{
    // The region has to lie within the image, as its pixels are read without a check. The second
    // loop ignores the region: each label in the list must be drawn, wherever in the image it
    // stands.
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            if (IsDark(image.pixel(x, y)) && !InAnyBox(labels, QPoint(x, y))) {
                fault = QStringLiteral("ink outside the labels at %1, %2").arg(x).arg(y);
                return false;
            }
        }
    }
    for (const TickLabel &label : labels) {
        if (DarkPixelsIn(image, label.box) < 3) {
            fault = QStringLiteral("label %1 not drawn").arg(label.text);
            return false;
        }
    }
    return true;
}

QImage Rendered(QWidget &widget)
{
    QImage image(widget.size(), QImage::Format_RGB32);
    // Red has the grey value 255 * 11 / 32 = 87, which IsDark takes for ink. A pixel the widget
    // fails to paint therefore shows up as ink outside the labels.
    image.fill(Qt::red);
    // The flags leave out DrawChildren, so the image holds what the widget paints itself, without
    // any child widgets.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    return image;
}

} // namespace

void TestTickLabels::axisLabelsAtScales_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<QPointF>("origin");
    QTest::addColumn<QString>("xAxis");
    QTest::addColumn<QString>("yAxis");
    // 400 pixels at scale 100 show x from 0 to just below 4. The tick of 4 would lie at 400.5,
    // beyond the area, and is listed as an end that may be missing. Upright, 150 pixels on each
    // side reach to about 1.5.
    QTest::newRow("scale 100 labels every fifth line")
        << 100.0 << QPointF(0.5, 150.5) << "0.5 1 1.5 2 2.5 3 3.5 4"
        << "1.4 1.2 1 0.8 0.6 0.4 0.2 -0.2 -0.4 -0.6 -0.8 -1 -1.2 -1.4";
    QTest::newRow("scale 1 labels fifties plainly")
        << 1.0 << QPointF(0.5, 150.5) << "50 100 150 200 250 300 350 400"
        << "140 120 100 80 60 40 20 -20 -40 -60 -80 -100 -120 -140";
    QTest::newRow("labels show the signs of their ticks")
        << 10.0 << QPointF(200.5, 150.5) << "-20 -15 -10 -5 5 10 15 20"
        << "14 12 10 8 6 4 2 -2 -4 -6 -8 -10 -12 -14";
}

void TestTickLabels::axisLabelsAtScales()
{
    QFETCH(double, scale);
    QFETCH(QPointF, origin);
    QFETCH(QString, xAxis);
    QFETCH(QString, yAxis);
    BareView bare(scale, origin);
    const Strip x = StripsOf(bare.view)[2];
    const Strip y = StripsOf(bare.view)[3];
    // The end labels may be absent, as in viewsReadRight; those in between have to match in full.
    QVERIFY2(IsAllButEnds(Texts(x.labels), Split(qPrintable(xAxis))), qPrintable(Describe(x)));
    QVERIFY2(IsAllButEnds(Texts(y.labels), Split(qPrintable(yAxis))), qPrintable(Describe(y)));
    for (const Strip &strip : {x, y}) {
        QString fault;
        QVERIFY2(ReadsRight(strip, fault), qPrintable(fault));
    }
    // The x labels hang 4.5 to 20 below the axis, the y labels start 7.8 right of it.
    for (const TickLabel &label : x.labels) {
        QVERIFY(label.box.top() >= origin.y() + 4.5 && label.box.bottom() <= origin.y() + 20);
    }
    for (const TickLabel &label : y.labels) {
        QCOMPARE(label.box.left(), origin.x() + 7.8);
    }
}

void TestTickLabels::paintedRulerDrawsExactlyItsList_data()
{
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("offset");
    QTest::addColumn<QString>("texts");
    // Below the horizontal ruler's ticks, left of the vertical one's.
    QTest::addColumn<QRect>("labelZone");
    // The tick of 0 lies at 0.5, so its label moves inward. The tick of 300 would lie at 300.5,
    // outside the 300 pixels, so the list ends at 250.
    QTest::newRow("fresh horizontal ruler")
        << true << QSize(300, 30) << 1.0 << 0.5 << "0 50 100 150 200 250" << QRect(0, 6, 300, 24);
    // 300 pixels at scale 0.2 span 1500 units. The labels are 200 units or 40 pixels apart.
    QTest::newRow("crowded horizontal ruler keeps every second")
        << true << QSize(300, 30) << 0.2 << 0.5 << "0 200 400 600 800 1000 1200 1400"
        << QRect(0, 6, 300, 24);
    QTest::newRow("vertical ruler")
        << false << QSize(70, 300) << 20.0 << 150.5 << "7 6 5 4 3 2 1 0 -1 -2 -3 -4 -5 -6 -7"
        << QRect(0, 0, 63, 300);
    // Labels stand 50 units or 25 pixels apart. The tick of 300 lies at 0.5 and keeps its label,
    // moved inward, while -300 would lie at 300.5 and is out.
    QTest::newRow("narrow vertical ruler writes hundreds plainly")
        << false << QSize(50, 300) << 0.5 << 150.5
        << "300 250 200 150 100 50 0 -50 -100 -150 -200 -250" << QRect(0, 0, 43, 300);
}

void TestTickLabels::paintedRulerDrawsExactlyItsList()
{
    QFETCH(bool, horizontal);
    QFETCH(QSize, size);
    QFETCH(double, scale);
    QFETCH(double, offset);
    QFETCH(QString, texts);
    QFETCH(QRect, labelZone);
    QWidget parent;
    parent.resize(size + QSize(100, 100));
    // The parent owns the ruler and deletes it at the end of the test, so there is no delete here.
    auto *ruler = new Ruler(&parent);
    ruler->horizontal = horizontal;
    ruler->setGeometry(QRect(QPoint(0, 0), size));
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    ruler->Change(scale, offset);
    const QList<TickLabel> labels = ruler->Labels();
    // The full list is compared, with no allowance for missing ends, because size, scale and
    // offset are all fixed by the row.
    QCOMPARE(Texts(labels), Split(qPrintable(texts)));
    QString fault;
    QVERIFY2(PaintsExactly(Rendered(*ruler), labelZone, labels, fault), qPrintable(fault));
}

void TestTickLabels::rulerTooShortForTwoTicksLabelsItsOne()
{
    QWidget parent;
    auto *ruler = new Ruler(&parent);
    ruler->horizontal = true;
    ruler->setGeometry(0, 0, 30, 30);
    // Qt holds back the resize event of a widget that is not shown, and this parent never is.
    // Sending it by hand lets the ruler learn its size before Change.
    QResizeEvent resize(QSize(30, 30), QSize());
    QApplication::sendEvent(ruler, &resize);
    // Scale 1 with the origin at pixel 15 shows about -15 to 15, which has room for the tick of 0
    // alone. With no neighbour to measure by, its label still has to appear, centred on the tick.
    ruler->Change(1, 15);
    QCOMPARE(ruler->TickMarks().size(), 1);
    const QList<TickLabel> labels = ruler->Labels();
    QCOMPARE(Texts(labels), QStringList{"0"});
    QCOMPARE(labels.first().box.center().x(), 15.0);
}

void TestTickLabels::paintedAxisLabelsAreExactlyTheList_data()
{
    QTest::addColumn<QPointF>("origin");
    QTest::addColumn<QString>("texts");
    // The tick of 20 lies just beyond the area; the label of -20, on its
    // edge, moves inward whole.
    QTest::newRow("origin in the middle")
        << QPointF(200.5, 150.5)
        << "-20 -15 -10 -5 5 10 15 14 12 10 8 6 4 2 -2 -4 -6 -8 -10 -12 -14";
    // The y labels would reach beyond the area's right edge.
    QTest::newRow("origin near the right edge")
        << QPointF(385.5, 150.5) << "-35 -30 -25 -20 -15 -10 -5";
}

void TestTickLabels::paintedAxisLabelsAreExactlyTheList()
{
    QFETCH(QPointF, origin);
    QFETCH(QString, texts);
    BareView bare(10, origin);
    bare.view.showAxes = true;
    const QImage image = Rendered(bare.view);
    QList<TickLabel> labels = bare.view.XAxisLabels();
    // The x labels come first and the y labels after them, as in the expected texts.
    labels.append(bare.view.YAxisLabels());
    QCOMPARE(Texts(labels), Split(qPrintable(texts)));
    // Away from the axes and their ticks there is only the labels' ink.
    const int x0 = int(origin.x());
    const int y0 = int(origin.y());
    const QRect area(0, 0, 400, 300);
    QString fault;
    // The four quarters keep at least 6 pixels away from both axes, so that axis lines and tick
    // marks are not taken for stray ink.
    for (const QRect &quarter : {QRect(QPoint(0, 0), QPoint(x0 - 6, y0 - 6)),
                                 QRect(QPoint(x0 + 6, 0), QPoint(399, y0 - 6)),
                                 QRect(QPoint(0, y0 + 6), QPoint(x0 - 6, 299)),
                                 QRect(QPoint(x0 + 6, y0 + 6), QPoint(399, 299))}) {
        QVERIFY2(PaintsExactly(image, quarter & area, labels, fault), qPrintable(fault));
    }
}

void TestTickLabels::badInputStaysBounded_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("offset");
    QTest::newRow("scale 1e-300") << 1e-300 << 200.5;
    QTest::newRow("scale 1e300") << 1e300 << 200.5;
    QTest::newRow("denormal scale") << 5e-324 << 200.5;
    QTest::newRow("scale not a number") << notANumber << 200.5;
    QTest::newRow("infinite scale") << infinity << 200.5;
    // The left edge shows 5e16 / 50 = 1e15, where 50 pixels per unit ask for steps close to the
    // distance between doubles.
    QTest::newRow("window at 1e15") << 50.0 << -5e16;
    QTest::newRow("window at -1e15") << 50.0 << 5e16;
    // The left edge is at 1e15 again, from 1000 / 1e-12, but here each pixel is 1e12 units wide.
    QTest::newRow("wide window at 1e15") << 1e-12 << -1000.0;
    QTest::newRow("offset 1e300") << 1.0 << 1e300;
    QTest::newRow("offset not a number") << 1.0 << notANumber;
}

void TestTickLabels::badInputStaysBounded()
{
    QFETCH(double, scale);
    QFETCH(double, offset);
    const DefaultWindow fixture;
    FunctionVis &view = fixture.View();
    // The rulers are given the numbers directly, past SetViewRange, which may refuse a range. The
    // view keeps its own mapping, so the axis strips below still show the default view.
    view.HRuler->Change(scale, offset);
    view.VRuler->Change(scale, offset);
    for (const Strip &strip : StripsOf(view)) {
        // A label is some pixels wide: a strip of 500 pixels holds a bounded number.
        QVERIFY(strip.labels.size() <= 100);
        QString fault;
        // An empty strip passes, so a ruler may answer such input with no labels. What it does
        // show has to be readable and in its place.
        QVERIFY2(ReadsRight(strip, fault), qPrintable(fault + "\n" + Describe(strip)));
    }
    view.showAxes = true;
    // Painting has to come to an end and give an image with these values too; what the image shows
    // is not compared.
    QVERIFY(!view.grab().isNull());
    QVERIFY(!view.VRuler->grab().isNull());
    QVERIFY(!view.HRuler->grab().isNull());
}

// Creates the application object before the tests run, which the widgets and fonts used above
// need. The included moc output holds the meta-object code of the test class, needed here because
// the class is declared in a source file and not in a header.
QTEST_MAIN(TestTickLabels)
#include "tst_ticklabels.moc"
