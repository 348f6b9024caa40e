#include "widgets/controlrange.h"
#include "widgets/controlsimple.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTest>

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
};

void tst_Controls::rangeRowReadsAsInequality()
{
    ControlRange control(nullptr, QStringLiteral("t"), -1, 1);
    QCOMPARE(control.objectName(), QStringLiteral("ControlRange"));
    QCOMPARE(control.label->text(), QStringLiteral(" <= t <= "));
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
    QCOMPARE(control.label->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(control.spinbox_min->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
    QCOMPARE(control.spinbox_max->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
}

void tst_Controls::rangeBoxSettings()
{
    ControlRange control(nullptr, QStringLiteral("x"), 0, 0);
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
    QCOMPARE(control.horizontalLayout->count(), 2);
    QCOMPARE(control.horizontalLayout->itemAt(0)->widget(), control.label);
    QCOMPARE(control.horizontalLayout->itemAt(1)->widget(), control.spinbox);
    QCOMPARE(control.spinbox->objectName(), QStringLiteral("spinbox"));

    QVERIFY(control.spinbox->isAccelerated());
    QCOMPARE(control.spinbox->decimals(), 5);
    QCOMPARE(control.spinbox->minimum(), -1000000.0);
    QCOMPARE(control.spinbox->maximum(), 1000000.0);
    QCOMPARE(control.spinbox->singleStep(), 0.1);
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
    const QList<QPointer<QWidget>> formWidgets = {
        range->spinbox_min, range->label, range->spinbox_max, simple->label, simple->spinbox};
    for (const QPointer<QWidget> &widget : formWidgets)
        QVERIFY(widget->parentWidget() == range || widget->parentWidget() == simple);
    QCOMPARE(range->layout(), range->horizontalLayout);
    QCOMPARE(simple->layout(), simple->horizontalLayout);

    delete range;
    delete simple;
    for (const QPointer<QWidget> &widget : formWidgets)
        QVERIFY(widget.isNull());
    QVERIFY(panel.findChildren<QWidget *>().isEmpty());
}

QTEST_MAIN(tst_Controls)
#include "tst_controls.moc"
