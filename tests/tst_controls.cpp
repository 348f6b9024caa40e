/*
 * Checks two rows of widgets for entering numbers: ControlRange, two boxes around a name, and
 * ControlSimple, a name with one box and a further widget. The tests build a control, set, step or
 * type a value, and read the box back. Two readings matter throughout: value() is the number
 * rounded to the box's decimals, while ExactValue() is the number held behind it. A value given by
 * code is held unrounded within the bounds, and a step makes the two readings agree again. Tests
 * with a _data function run once for each of its rows.
 */
#include "widgets/controlrange.h"
#include "widgets/controlsimple.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cmath>

class tst_Controls : public QObject
{
    Q_OBJECT

private slots:
    void rangeRowReadsAsInequality();
    void rangeBoxSettings();
    void rangeValues_data();
    void rangeValues();
    void simpleRowAndBoxSettings();
    void simpleValues_data();
    void simpleValues();
    void arrowStepIsOneTenth();
    void controlsOwnTheirForm();
    void givenValuesKeptWhole_data();
    void givenValuesKeptWhole();
    void givenValueIsHeard_data();
    void givenValueIsHeard();
    void steppedValueIsShown();
    void typedValueIsHeld_data();
    void typedValueIsHeld();
    void unreadableEntryRefused_data();
    void unreadableEntryRefused();
};

namespace {

// Types text over the whole entry of a box and ends the edit with Enter,
// as a user does.
void TypeInto(QDoubleSpinBox &box, const QString &text)
{
    // Selecting the old text first makes the keys replace it instead of adding to it.
    box.selectAll();
    QTest::keyClicks(&box, text);
    // Return is what ends the entry; typedValueIsHeld counts a single change for it, not one for
    // each key.
    QTest::keyClick(&box, Qt::Key_Return);
}

} // namespace

void tst_Controls::rangeRowReadsAsInequality()
{
    ControlRange control(nullptr, QStringLiteral("t"), -1, 1);
    QCOMPARE(control.objectName(), QStringLiteral("ControlRange"));
    QCOMPARE(control.label->text(), QStringLiteral(" <= t <= "));
    // With no gaps or margins the boxes and the name read as one expression, such as -1 <= t <= 1.
    QCOMPARE(control.horizontalLayout->spacing(), 0);
    QCOMPARE(control.horizontalLayout->contentsMargins(), QMargins());

    // Lower box, name, upper box, left to right.
    QCOMPARE(control.horizontalLayout->count(), 3);
    QCOMPARE(control.horizontalLayout->itemAt(0)->widget(), control.spinbox_min);
    QCOMPARE(control.horizontalLayout->itemAt(1)->widget(), control.label);
    QCOMPARE(control.horizontalLayout->itemAt(2)->widget(), control.spinbox_max);
    QCOMPARE(control.spinbox_min->objectName(), QStringLiteral("spinbox_min"));
    QCOMPARE(control.spinbox_max->objectName(), QStringLiteral("spinbox_max"));
    QCOMPARE(control.label->objectName(), QStringLiteral("label"));

    QCOMPARE(control.label->alignment(), Qt::AlignCenter);
    QCOMPARE(control.spinbox_min->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    // The name keeps its own width, so extra room in the row goes to the boxes, whose policy lets
    // them grow.
    QCOMPARE(control.label->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(control.spinbox_min->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
    QCOMPARE(control.spinbox_max->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
}

void tst_Controls::rangeBoxSettings()
{
    ControlRange control(nullptr, QStringLiteral("x"), 0, 0);
    // Both boxes get the same settings; the bounds are where rangeValues expects larger numbers to
    // be held.
    for (const QDoubleSpinBox *box : {control.spinbox_min, control.spinbox_max}) {
        QVERIFY(box->isAccelerated());
        QCOMPARE(box->decimals(), 4);
        QCOMPARE(box->minimum(), -10000.0);
        QCOMPARE(box->maximum(), 10000.0);
        QCOMPARE(box->singleStep(), 0.1);
    }
}

void tst_Controls::rangeValues_data()
{
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("heldMin");
    QTest::addColumn<double>("heldMax");

    QTest::newRow("rounded to four decimals") << -3.14159 << 3.14159 << -3.1416 << 3.1416;
    QTest::newRow("above the bound held at 10000") << 20000.0 << 0.0 << 10000.0 << 0.0;
    QTest::newRow("below the bound held at -10000") << 0.0 << -1e9 << 0.0 << -10000.0;
    // The boxes do not constrain each other: 5 to -5 is neither swapped nor pulled together.
    QTest::newRow("lower above upper kept as set") << 5.0 << -5.0 << 5.0 << -5.0;
}

void tst_Controls::rangeValues()
{
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(double, heldMin);
    QFETCH(double, heldMax);

    ControlRange control(nullptr, QStringLiteral("t"), min, max);
    QCOMPARE(control.spinbox_min->value(), heldMin);
    QCOMPARE(control.spinbox_max->value(), heldMax);
}

void tst_Controls::simpleRowAndBoxSettings()
{
    ControlSimple control(nullptr, QStringLiteral("k"), 2.5);
    QCOMPARE(control.objectName(), QStringLiteral("ControlSimple"));
    QCOMPARE(control.label->text(), QStringLiteral("k = "));
    QCOMPARE(control.label->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    QCOMPARE(control.label->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
    QCOMPARE(control.horizontalLayout->count(), 3);
    QCOMPARE(control.horizontalLayout->itemAt(0)->widget(), control.label);
    QCOMPARE(control.horizontalLayout->itemAt(1)->widget(), control.spinbox);
    QCOMPARE(control.horizontalLayout->itemAt(2)->widget(), control.play);
    QCOMPARE(control.spinbox->objectName(), QStringLiteral("spinbox"));

    QVERIFY(control.spinbox->isAccelerated());
    QCOMPARE(control.spinbox->decimals(), 5);
    QCOMPARE(control.spinbox->minimum(), -1000000.0);
    QCOMPARE(control.spinbox->maximum(), 1000000.0);
    QCOMPARE(control.spinbox->singleStep(), 0.1);
    // The expected text comes from the default locale, so the test also holds where the decimal
    // mark is a comma.
    QCOMPARE(control.spinbox->text(), QLocale().toString(2.5, 'f', 5));
}

void tst_Controls::simpleValues_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("held");

    QTest::newRow("kept") << 2.5 << 2.5;
    QTest::newRow("rounded to five decimals") << 0.1234567 << 0.12346;
    QTest::newRow("below the bound held at -1000000") << -2000000.0 << -1000000.0;
    QTest::newRow("above the bound held at 1000000") << 3e7 << 1000000.0;
}

void tst_Controls::simpleValues()
{
    QFETCH(double, value);
    QFETCH(double, held);

    ControlSimple control(nullptr, QStringLiteral("k"), value);
    QCOMPARE(control.spinbox->value(), held);
}

void tst_Controls::arrowStepIsOneTenth()
{
    ControlRange range(nullptr, QStringLiteral("x"), 1.0, 2.0);
    range.spinbox_max->stepUp();
    QCOMPARE(range.spinbox_max->value(), 2.1);

    ControlSimple simple(nullptr, QStringLiteral("k"), 0.0);
    simple.spinbox->stepDown();
    QCOMPARE(simple.spinbox->value(), -0.1);
}

// A control sits in the panel it is made for, and its form's widgets are its
// own: deleting the control, as every formula edit does, takes them along.
void tst_Controls::controlsOwnTheirForm()
{
    QWidget panel;
    auto *range = new ControlRange(&panel, QStringLiteral("x"), 0, 1);
    auto *simple = new ControlSimple(&panel, QStringLiteral("k"), 0);
    QCOMPARE(range->parentWidget(), &panel);
    QCOMPARE(simple->parentWidget(), &panel);
    // QPointer turns null when its widget is destroyed, which lets the test ask after the deletes
    // without touching freed memory.
    const QList<QPointer<QWidget>> formWidgets = {range->spinbox_min, range->label,
                                                  range->spinbox_max, simple->label,
                                                  simple->spinbox,    simple->play};
    // The parent must be a control and not the panel, or deleting the control would leave the
    // widget behind.
    for (const QPointer<QWidget> &widget : formWidgets)
        QVERIFY(widget->parentWidget() == range || widget->parentWidget() == simple);
    QCOMPARE(range->layout(), range->horizontalLayout);
    QCOMPARE(simple->layout(), simple->horizontalLayout);

    delete range;
    delete simple;
    for (const QPointer<QWidget> &widget : formWidgets)
        QVERIFY(widget.isNull());
    // The search goes down through the levels, so it also finds a leftover widget that the list
    // above does not name.
    QVERIFY(panel.findChildren<QWidget *>().isEmpty());
}

void tst_Controls::givenValuesKeptWhole_data()
{
    // The column shown is what value() gives, held what ExactValue() gives.
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("shown");
    QTest::addColumn<double>("held");

    QTest::newRow("finer than the decimals") << 0.123456789 << 0.12346 << 0.123456789;
    QTest::newRow("pi") << M_PI << 3.14159 << M_PI;
    // The box reads 0 here, yet the number behind it is kept.
    QTest::newRow("below the last decimal") << 1e-9 << 0.0 << 1e-9;
    QTest::newRow("above the bound held at it") << 3e7 << 1000000.0 << 1000000.0;
    QTest::newRow("below the bound held at it") << -3e7 << -1000000.0 << -1000000.0;
}

// What a file, a start value or the program gives is held whole; the box
// shows it at its decimals.
void tst_Controls::givenValuesKeptWhole()
{
    QFETCH(double, value);
    QFETCH(double, shown);
    QFETCH(double, held);

    ControlSimple simple(nullptr, QStringLiteral("k"), value);
    QCOMPARE(simple.spinbox->value(), shown);
    // The tolerance of QCOMPARE is relative, so a held 1e-9 cannot pass for 0.
    QCOMPARE(simple.spinbox->ExactValue(), held);

    // A thousandth suits the range box's narrower bounds but still oversteps them in the last two
    // rows: 3e7 gives 30000, held at 10000.
    ControlRange range(nullptr, QStringLiteral("x"), value / 1000, value / 1000);
    QCOMPARE(range.spinbox_min->ExactValue(), std::clamp(value / 1000, -10000.0, 10000.0));
    QCOMPARE(range.spinbox_max->ExactValue(), std::clamp(value / 1000, -10000.0, 10000.0));
}

void tst_Controls::givenValueIsHeard_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("changes");

    // Before and after, the box shows zero at five decimals, so a box that signals just on a
    // change of what it shows would stay silent.
    QTest::newRow("shown as the box shows now") << 1e-9 << 1;
    QTest::newRow("shown otherwise") << 0.5 << 1;
    // Giving 0 to a box that holds 0 is no change and sends no signal.
    QTest::newRow("the value held") << 0.0 << 0;
}

// Whoever reads the box on its change reads the value given, also when the
// box shows it as it showed the one before.
void tst_Controls::givenValueIsHeard()
{
    QFETCH(double, value);
    QFETCH(int, changes);

    ControlSimple control(nullptr, QStringLiteral("k"), 0.0);
    QList<double> heard;
    // Reading ExactValue() inside the handler proves that the new number is in place before the
    // signal goes out, not just after SetExactValue returns.
    connect(control.spinbox, &QDoubleSpinBox::valueChanged, this,
            [&] { heard << control.spinbox->ExactValue(); });
    control.spinbox->SetExactValue(value);
    QCOMPARE(heard.size(), changes);
    for (const double held : heard)
        QCOMPARE(held, value);
    QCOMPARE(control.spinbox->ExactValue(), value);
}

// A step starts from what the box shows, and the box then holds what it shows.
void tst_Controls::steppedValueIsShown()
{
    ControlSimple simple(nullptr, QStringLiteral("k"), M_PI);
    // The step goes from the shown 3.14159 to 3.24159; from the held pi it would end near
    // 3.2415927.
    simple.spinbox->stepUp();
    QCOMPARE(simple.spinbox->value(), 3.24159);
    QCOMPARE(simple.spinbox->ExactValue(), 3.24159);
}

void tst_Controls::typedValueIsHeld_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("held");

    const QLocale russian(QLocale::Russian, QLocale::Russia);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    QTest::newRow("point in a Russian box") << russian << "3.5" << 3.5;
    QTest::newRow("comma in a Russian box") << russian << "3,5" << 3.5;
    QTest::newRow("point in an English box") << english << "3.5" << 3.5;
    // In English a comma groups thousands, but a single one is read here as the decimal mark: 3.5,
    // not 35.
    QTest::newRow("comma in an English box") << english << "3,5" << 3.5;
    QTest::newRow("point in a German box") << german << "-0.25" << -0.25;
    // The text does not change, but the number held does, from pi to 3.14159, and that counts as
    // one change.
    QTest::newRow("the value shown, typed again") << russian << "3,14159" << 3.14159;
    QTest::newRow("above the bound: at the bound") << russian << "20000000" << 1000000.0;
}

// Either mark is the decimal mark, whatever the locale; the box shows the
// locale's and holds what was typed.
void tst_Controls::typedValueIsHeld()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, typed);
    QFETCH(double, held);

    // Pi is not the held result of a row, so each row has a change to signal.
    ControlSimple control(nullptr, QStringLiteral("k"), M_PI);
    control.spinbox->setLocale(locale);
    control.show();
    // Set up after the locale is changed and before typing, so it records the entry alone.
    QSignalSpy changes(control.spinbox, &QDoubleSpinBox::valueChanged);
    TypeInto(*control.spinbox, typed);
    QCOMPARE(control.spinbox->value(), held);
    QCOMPARE(control.spinbox->ExactValue(), held);
    QLocale shown = locale;
    // The box shows no group separators, while toString would put them into the 1000000 of the
    // last row.
    shown.setNumberOptions(QLocale::OmitGroupSeparator);
    QCOMPARE(control.spinbox->text(), shown.toString(held, 'f', 5));
    // Once, at the end of the entry.
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.first().first().toDouble(), held);
}

void tst_Controls::unreadableEntryRefused_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("typed");

    const QLocale russian(QLocale::Russian, QLocale::Russia);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("two points") << russian << "3.5.1";
    // With both marks present neither is taken for the decimal one, so even the English way of
    // writing 1000.5 is refused.
    QTest::newRow("point and comma") << english << "1,000.5";
    QTest::newRow("letters") << russian << "abc";
    // A sign alone may begin a number but is none when Return comes.
    QTest::newRow("a sign alone") << russian << "-";
}

// An entry the box cannot read leaves its value as it was, never another number.
void tst_Controls::unreadableEntryRefused()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, typed);

    ControlSimple control(nullptr, QStringLiteral("k"), 2.0);
    control.spinbox->setLocale(locale);
    control.show();
    TypeInto(*control.spinbox, typed);
    // A box that merely dropped the second point of 3.5.1 would end at 3.51, and one that stopped
    // reading there at 3.5.
    QCOMPARE(control.spinbox->value(), 2.0);
    QCOMPARE(control.spinbox->ExactValue(), 2.0);
}

QTEST_MAIN(tst_Controls)
#include "tst_controls.moc"
