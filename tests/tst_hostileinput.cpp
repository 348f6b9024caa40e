// Input from outside (the formula text and state files) must never crash,
// hang or exhaust memory. These cases push each door to its limits and keep
// the faults the fuzzers found from coming back.

#include "formula/formulaparser.h"
#include "formula/valuetable.h"

#include <QFile>
#include <QString>
#include <QtTest>

#include <cmath>
#include <limits>

#if defined(__SANITIZE_ADDRESS__)
#define FUNCPLOT_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FUNCPLOT_ASAN 1
#endif
#endif

namespace {

// Peak memory allowed for one hostile input. Under AddressSanitizer the
// shadow memory and the quarantine of freed blocks count into the resident
// set as well, so only gross overuse (a buffer sized from a hostile count)
// is caught there.
#ifdef FUNCPLOT_ASAN
constexpr qint64 peakBudgetKb = 1024 * 1024;
#else
constexpr qint64 peakBudgetKb = 200 * 1024;
#endif

constexpr qsizetype megabyte = 1 << 20;
constexpr qsizetype million = 1000000;

// The kernel's high-water mark of the resident set, in kB.
qint64 PeakRssKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Lowers the high-water mark to the current resident set, so that the next
// reading is the peak of what ran in between.
void ResetPeakRss()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

QString Repeated(const QString &piece, qsizetype count)
{
    return piece.repeated(count);
}

} // namespace

class TestHostileInput : public QObject
{
    Q_OBJECT

private slots:
    void hugeFormula_data();
    void hugeFormula();
    void deepNesting_data();
    void deepNesting();
    void nestingAtTheLimit_data();
    void nestingAtTheLimit();

private:
    void CheckPeak(qint64 before);
};

void TestHostileInput::CheckPeak(qint64 before)
{
    const qint64 peak = PeakRssKb();
    if (peak < 0 || before < 0)
        QSKIP("no /proc/self/status to read the peak memory from");
    QVERIFY2(peak < peakBudgetKb, qPrintable(QStringLiteral("peak resident set %1 kB").arg(peak)));
}

void TestHostileInput::hugeFormula_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("code");
    QTest::addColumn<double>("y");

    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("sum of half a million terms")
        << QStringLiteral("y=") + Repeated(QStringLiteral("x+"), megabyte / 2) + QStringLiteral("x")
        << 0 << double(megabyte / 2 + 1);
    QTest::newRow("a megabyte of blanks")
        << QString(megabyte, u' ') + QStringLiteral("y=x") << 0 << 1.0;
    QTest::newRow("a megabyte of NULs count as blanks")
        << QString(megabyte, QChar(0)) + QStringLiteral("y=x") << 0 << 1.0;
    QTest::newRow("a name of a megabyte")
        << QStringLiteral("y=") + QString(megabyte, u'q') << 0 << 1.0;
    QTest::newRow("a number of a megabyte")
        << QStringLiteral("y=") + QString(megabyte, u'9') << 0 << inf;
    QTest::newRow("an exponent of a megabyte")
        << QStringLiteral("y=1e") + QString(megabyte, u'9') << 0 << inf;
    QTest::newRow("a negative exponent of a megabyte")
        << QStringLiteral("y=1e-") + QString(megabyte, u'9') << 0 << 0.0;
    QTest::newRow("an exponent past the int range") << QStringLiteral("y=1e4294967306") << 0 << inf;
    QTest::newRow("zero with an exponent past the int range")
        << QStringLiteral("y=0e99999999999") << 0 << 0.0;
    QTest::newRow("a quarter million statements")
        << Repeated(QStringLiteral("y=1;"), megabyte / 4) << 0 << 1.0;
    QTest::newRow("a megabyte of semicolons") << QString(megabyte, u';') << 0 << 0.0;
    QTest::newRow("a megabyte of Cyrillic after the formula")
        << QStringLiteral("y=x") + QString(megabyte, QChar(0x416)) << 14 << 0.0;
    QTest::newRow("a megabyte of lone surrogates")
        << QStringLiteral("y=x") + QString(megabyte, QChar(0xD800)) << 14 << 0.0;
}

// Every input variable reads 1; y is what the formula's "y" statement gives.
void TestHostileInput::hugeFormula()
{
    QFETCH(QString, formula);
    QFETCH(int, code);
    QFETCH(double, y);

    ResetPeakRss();
    const qint64 before = PeakRssKb();
    FormulaParser parser;
    ValueTable inputs;
    ValueTable results;
    QCOMPARE(parser.Parse(formula, inputs, results), code);
    if (code == 0) {
        for (double &value : inputs)
            value = 1.0;
        QVERIFY(parser.EvaluateAll(inputs, results));
        if (results.contains(QStringLiteral("y")))
            QCOMPARE(results.value(QStringLiteral("y")), y);
    }
    CheckPeak(before);
}

void TestHostileInput::deepNesting_data()
{
    QTest::addColumn<QString>("formula");

    QTest::newRow("a million open parentheses")
        << QStringLiteral("y=") + QString(million, u'(') + QStringLiteral("x");
    QTest::newRow("a million closed parentheses") << QStringLiteral("y=") + QString(million, u'(') +
                                                         QStringLiteral("x") +
                                                         QString(million, u')');
    QTest::newRow("a million negations")
        << QStringLiteral("y=") + QString(million, u'-') + QStringLiteral("x");
    QTest::newRow("a million powers")
        << QStringLiteral("y=") + Repeated(QStringLiteral("2^"), million) + QStringLiteral("1");
    QTest::newRow("a million calls") << QStringLiteral("y=") +
                                            Repeated(QStringLiteral("sin("), million) +
                                            QStringLiteral("x") + QString(million, u')');
    QTest::newRow("a million second arguments") << QStringLiteral("y=") +
                                                       Repeated(QStringLiteral("max(1,"), million) +
                                                       QStringLiteral("x") + QString(million, u')');
    QTest::newRow("a million mixed levels")
        << QStringLiteral("y=") + Repeated(QStringLiteral("-(2^sin("), million / 4) +
               QStringLiteral("x") + Repeated(QStringLiteral("))"), million / 4);
    QTest::newRow("a million parentheses in the second statement")
        << QStringLiteral("x=t;y=") + QString(million, u'(') + QStringLiteral("t") +
               QString(million, u')');
}

// Nesting past the evaluator's depth limit is refused as a formula error,
// quickly and without exhausting the stack.
void TestHostileInput::deepNesting()
{
    QFETCH(QString, formula);

    ResetPeakRss();
    const qint64 before = PeakRssKb();
    FormulaParser parser;
    ValueTable inputs;
    ValueTable results;
    QVERIFY(parser.Parse(formula, inputs, results) != 0);
    QVERIFY(!parser.EvaluateAll(inputs, results));
    CheckPeak(before);
}

void TestHostileInput::nestingAtTheLimit_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<double>("y");

    constexpr int depth = FormulaParser::maxDepth;
    QTest::newRow("parentheses") << QStringLiteral("y=") + QString(depth, u'(') +
                                        QStringLiteral("x") + QString(depth, u')')
                                 << 2.0;
    QTest::newRow("negations") << QStringLiteral("y=") + QString(depth, u'-') + QStringLiteral("x")
                               << 2.0;
    QTest::newRow("powers") << QStringLiteral("y=") + Repeated(QStringLiteral("1^"), depth) +
                                   QStringLiteral("x")
                            << 1.0;
    QTest::newRow("calls") << QStringLiteral("y=") + Repeated(QStringLiteral("abs("), depth) +
                                  QStringLiteral("x") + QString(depth, u')')
                           << 2.0;
    QTest::newRow("second arguments")
        << QStringLiteral("y=") + Repeated(QStringLiteral("max(0,"), depth) + QStringLiteral("x") +
               QString(depth, u')')
        << 2.0;
}

// The deepest formula that is still accepted evaluates correctly, also in
// the unoptimised sanitizer build with its larger stack frames.
void TestHostileInput::nestingAtTheLimit()
{
    QFETCH(QString, formula);
    QFETCH(double, y);

    FormulaParser parser;
    ValueTable inputs;
    ValueTable results;
    QCOMPARE(parser.Parse(formula, inputs, results), 0);
    inputs[QStringLiteral("x")] = 2.0;
    QVERIFY(parser.EvaluateAll(inputs, results));
    QCOMPARE(results.value(QStringLiteral("y")), y);
}

QTEST_MAIN(TestHostileInput)
#include "tst_hostileinput.moc"
