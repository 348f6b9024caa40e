// Input from outside (the formula text and state files) must never crash,
// hang or exhaust memory. These cases push each door to its limits and keep
// the faults found so far from coming back.

#include "app/formulapreview.h"
#include "app/mainwindow.h"
#include "app/workhistory.h"
#include "formula/formulaparser.h"
#include "formula/valuetable.h"
#include "plot/functionvis.h"
#include "tests/testsupport.h"
#include "widgets/controlrange.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QString>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "peakmemory.h"

using namespace PeakMemory;

namespace {

constexpr qsizetype megabyte = 1 << 20;
constexpr qsizetype million = 1000000;

// Text the editor keeps as it is: it turns other line breaks and control
// characters into its own.
bool IsTypedText(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c == u'\n' || (c.unicode() >= 0x20 && c.unicode() < 0x7F);
    });
}

QString Repeated(const QString &piece, qsizetype count)
{
    return piece.repeated(count);
}

// The fields of a state file after the formula: the sample count, the 1:1
// switch, a range for x, no parameters and the default window.
QByteArray StateAfterFormula(qint32 samples)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << samples << false;
    stream << quint32(1) << QStringLiteral("x") << -5.0;
    stream << quint32(1) << QStringLiteral("x") << 5.0;
    stream << quint32(0);
    stream << -10.0 << 10.0 << 10.0 << -10.0;
    return bytes;
}

QByteArray StateWithFormula(const QString &formula, qint32 samples)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << formula;
    return bytes + StateAfterFormula(samples);
}

QByteArray RandomBytes(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, '\0');
    QRandomGenerator generator(seed);
    generator.fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    return bytes;
}

QByteArray BigEndian(quint32 value)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << value;
    return bytes;
}

// Three-letter names, so none is one of the special one-letter variables.
QString ManyParameters(qsizetype count)
{
    QString formula = QStringLiteral("y=x");
    for (qsizetype i = 0; i < count; ++i) {
        const auto letter = [i](int place) {
            qsizetype index = i;
            for (int k = 0; k < place; ++k)
                index /= 26;
            return QChar(u'a' + static_cast<char16_t>(index % 26));
        };
        formula += u'+';
        formula += letter(2);
        formula += letter(1);
        formula += letter(0);
    }
    return formula;
}

// Checks a formula, evaluates it with the given variable values and gives
// the value of y.
void EvaluateY(const QString &formula, const ValueTable &values, double &y)
{
    FormulaParser parser;
    ValueTable inputs;
    ValueTable results;
    QCOMPARE(parser.Parse(formula, inputs, results), 0);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        inputs[it.key()] = it.value();
    QVERIFY(parser.EvaluateAll(inputs, results));
    y = results.value(QStringLiteral("y"));
}

} // namespace

class tst_HostileInput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void hugeFormula_data();
    void hugeFormula();
    void deepNesting_data();
    void deepNesting();
    void nestingAtTheLimit_data();
    void nestingAtTheLimit();
    void hostileStateFile_data();
    void hostileStateFile();
    void millionNamesLoadWithinBudget();
    void formulaLengthLimit_data();
    void formulaLengthLimit();
    void overLongFormulaInStateFile();
    void longFormulaInStateFile_data();
    void longFormulaInStateFile();
    void editorHeavyFormulas_data();
    void editorHeavyFormulas();
    void extremeWheelDeltas_data();
    void extremeWheelDeltas();
    void tooltipsOfNonFiniteFormulas_data();
    void tooltipsOfNonFiniteFormulas();
    void stateFileSizeLimit_data();
    void stateFileSizeLimit();
    void fileThatReportsNoSize();
    void extremeValues_data();
    void extremeValues();
    void extremeCurves_data();
    void extremeCurves();

private:
    void CheckPeak();
    void LoadAndPaint(const QByteArray &bytes, bool loads = true);

    std::unique_ptr<QTemporaryDir> dir;
    QString previousDir;
    std::unique_ptr<MainWindow> window;
    // What the window took of memory when it was shown, in kB.
    qint64 windowResidentKb = 0;
};

// The window reads startup.state and help.htm from the working directory, so
// it starts in an empty one.
void tst_HostileInput::initTestCase()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    previousDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir->path()));
    window = std::make_unique<MainWindow>();
    window->resize(800, 600);
    window->show();
    QCoreApplication::processEvents();
    windowResidentKb = PeakRssKb();
}

void tst_HostileInput::cleanupTestCase()
{
    window.reset();
    QDir::setCurrent(previousDir);
}

// Loads the bytes as a state file, which must load or be refused as told,
// and paints the plot view once more.
void tst_HostileInput::LoadAndPaint(const QByteArray &bytes, bool loads)
{
    const QString path = dir->filePath(QStringLiteral("hostile.state"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
    }
    QCOMPARE(window->LoadStateFile(path), loads);
    QImage image(window->VisWnd->size(), QImage::Format_ARGB32_Premultiplied);
    window->VisWnd->render(&image);
}

void tst_HostileInput::CheckPeak()
{
    const qint64 peak = PeakRssKb();
    if (peak < 0)
        QSKIP("no /proc/self/status to read the peak memory from");
    QVERIFY2(peak < budgetKb, qPrintable(QStringLiteral("peak resident set %1 kB").arg(peak)));
}

void tst_HostileInput::hugeFormula_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<FormulaParser::ErrorCode>("code");
    QTest::addColumn<double>("y");

    QTest::newRow("sum of half a million terms")
        << QStringLiteral("y=") + Repeated(QStringLiteral("x+"), megabyte / 2) + QStringLiteral("x")
        << FormulaParser::noError << double(megabyte / 2 + 1);
    QTest::newRow("a megabyte of blanks")
        << QString(megabyte, u' ') + QStringLiteral("y=x") << FormulaParser::noError << 1.0;
    QTest::newRow("a megabyte of NULs count as blanks")
        << QString(megabyte, QChar(0)) + QStringLiteral("y=x") << FormulaParser::noError << 1.0;
    QTest::newRow("a name of a megabyte")
        << QStringLiteral("y=") + QString(megabyte, u'q') << FormulaParser::noError << 1.0;
    QTest::newRow("a number of a megabyte")
        << QStringLiteral("y=") + QString(megabyte, u'9') << FormulaParser::noError << infinity;
    QTest::newRow("an exponent of a megabyte")
        << QStringLiteral("y=1e") + QString(megabyte, u'9') << FormulaParser::noError << infinity;
    QTest::newRow("a negative exponent of a megabyte")
        << QStringLiteral("y=1e-") + QString(megabyte, u'9') << FormulaParser::noError << 0.0;
    QTest::newRow("an exponent past the int range")
        << QStringLiteral("y=1e4294967306") << FormulaParser::noError << infinity;
    QTest::newRow("zero with an exponent past the int range")
        << QStringLiteral("y=0e99999999999") << FormulaParser::noError << 0.0;
    QTest::newRow("a quarter million statements")
        << Repeated(QStringLiteral("y=1;"), megabyte / 4) << FormulaParser::noError << 1.0;
    QTest::newRow("a megabyte of semicolons")
        << QString(megabyte, u';') << FormulaParser::noError << 0.0;
    QTest::newRow("a megabyte of Cyrillic after the formula")
        << QStringLiteral("y=x") + QString(megabyte, QChar(0x416))
        << FormulaParser::errorStoppedInside << 0.0;
    QTest::newRow("a megabyte of lone surrogates")
        << QStringLiteral("y=x") + QString(megabyte, QChar(0xD800))
        << FormulaParser::errorStoppedInside << 0.0;
}

// Every input variable reads 1; y is what the formula's "y" statement gives.
void tst_HostileInput::hugeFormula()
{
    QFETCH(QString, formula);
    QFETCH(FormulaParser::ErrorCode, code);
    QFETCH(double, y);

    ResetPeakRss();
    FormulaParser parser;
    ValueTable inputs;
    ValueTable results;
    QCOMPARE(parser.Parse(formula, inputs, results), code);
    if (code == FormulaParser::noError) {
        for (double &value : inputs)
            value = 1.0;
        QVERIFY(parser.EvaluateAll(inputs, results));
        if (results.contains(QStringLiteral("y")))
            QCOMPARE(results.value(QStringLiteral("y")), y);
    }
    CheckPeak();
}

void tst_HostileInput::deepNesting_data()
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
void tst_HostileInput::deepNesting()
{
    QFETCH(QString, formula);

    ResetPeakRss();
    FormulaParser parser;
    ValueTable inputs;
    ValueTable results;
    QVERIFY(parser.Parse(formula, inputs, results) != 0);
    QVERIFY(!parser.EvaluateAll(inputs, results));
    CheckPeak();
}

void tst_HostileInput::nestingAtTheLimit_data()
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
void tst_HostileInput::nestingAtTheLimit()
{
    QFETCH(QString, formula);
    QFETCH(double, y);

    double value = 0;
    EvaluateY(formula, {{QStringLiteral("x"), 2.0}}, value);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(value, y);
}

void tst_HostileInput::hostileStateFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("loads");

    constexpr qsizetype tenMegabytes = 10 * megabyte;
#ifdef FUNCPLOT_ASAN
    // The unoptimised sanitizer build traces about twenty times slower; there
    // the rows prove memory safety, the release build proves the time.
    constexpr qint32 mostSamples = 1000;
#else
    constexpr qint32 mostSamples = 10000;
#endif
    QTest::newRow("ten megabytes of random bytes") << RandomBytes(tenMegabytes, 20261221) << false;
    QTest::newRow("random text filling ten megabytes")
        << BigEndian(tenMegabytes - 4) + RandomBytes(tenMegabytes - 4, 4711) << true;
    QTest::newRow("a text that claims 2 GiB")
        << BigEndian(0x80000000u) + QByteArray("\0y\0=\0x", 6) << false;
    QTest::newRow("a text that claims 4 GiB")
        << BigEndian(0xFFFFFFFEu) + RandomBytes(4096, 1) << false;
    QTest::newRow("a text of an odd size") << BigEndian(3) + RandomBytes(4096, 2) << false;

    QByteArray countsOnly = StateWithFormula(QStringLiteral("y=k*x"), 1000).left(19);
    countsOnly += BigEndian(0xFFFFFFFFu) + BigEndian(0xFFFFFFFFu) + BigEndian(0xFFFFFFFFu);
    QTest::newRow("tables that claim four billion entries") << countsOnly << false;

    // Distinct names, so that every entry stays in the table.
    QByteArray entries;
    {
        QDataStream stream(&entries, QIODevice::WriteOnly);
        stream << QStringLiteral("y=k*x") << mostSamples << true;
        constexpr quint32 count = 600000;
        stream << quint32(0) << quint32(0) << count;
        for (quint32 i = 0; i < count; ++i)
            stream << QString::number(i, 36) << double(i);
    }
    QTest::newRow("ten megabytes of parameter entries") << entries << true;

    QTest::newRow("a formula of a megabyte on one line")
        << StateWithFormula(QStringLiteral("y=") + Repeated(QStringLiteral("x+"), megabyte / 2) +
                                u'x',
                            mostSamples)
        << true;
    QTest::newRow("a formula of a megabyte on many lines")
        << StateWithFormula(QStringLiteral("y=") + Repeated(QStringLiteral("x+\n"), megabyte / 3) +
                                u'x',
                            mostSamples)
        << true;
    QTest::newRow("a formula of a megabyte of blanks")
        << StateWithFormula(QString(megabyte, u' ') + QStringLiteral("y=x"), mostSamples) << true;
    QTest::newRow("a megabyte of parameters")
        << StateWithFormula(ManyParameters(megabyte / 4), mostSamples) << true;
    QTest::newRow("the most parameters a traced formula holds")
        << StateWithFormula(ManyParameters((MainWindow::maxTracedFormulaLength - 3) / 4),
                            mostSamples)
        << true;
    QTest::newRow("the longest traced formula at the most samples")
        << StateWithFormula(
               QStringLiteral("y=") +
                   Repeated(QStringLiteral("x+"), (MainWindow::maxTracedFormulaLength - 3) / 2) +
                   u'x',
               mostSamples)
        << true;
}

// Whatever a state file holds, loading it and painting the result ends
// within seconds (the test's time limit) and within the memory budget; a
// formula that the file holds reaches the editor whole, and a file no save
// could have written is refused and leaves the editor as it was.
void tst_HostileInput::hostileStateFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, loads);

    QDataStream stream(bytes);
    QString formula;
    stream >> formula;
    // The last row's formula and the memory it held go first, so the peak is
    // this row's own.
    window->FormulaEdit->clear();
    ResetPeakRss();
    LoadAndPaint(bytes, loads);
    if (!loads)
        QVERIFY(window->FormulaEdit->toPlainText().isEmpty());
    else if (IsTypedText(formula) || window->IsFormulaPreviewed())
        QVERIFY(window->Formula() == formula);
    CheckPeak();
    // The window goes on taking formulas.
    window->FormulaEdit->setPlainText(QStringLiteral("y=k*x"));
    QCOMPARE(window->LabelStatus->text(), QStringLiteral("correct"));
}

// A state file of the largest size the window loads, all of it entries
// with names of two characters (16 bytes each in the file): the most
// entries a file can hold.
QByteArray MillionNames()
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << QStringLiteral("y=k*x") << qint32(1000) << false;
    const qint64 header = bytes.size() + 3 * 4;
    const auto count = quint32((MainWindow::maxStateFileSize - header) / 16);
    stream << quint32(0) << quint32(0) << count;
    for (quint32 i = 0; i < count; ++i) {
        const QChar name[2] = {QChar(char16_t(0x4E00 + (i >> 10))),
                               QChar(char16_t(0x4E00 + (i & 1023)))};
        stream << QString(name, 2) << double(i);
    }
    return bytes;
}

// Loading the densest file the window accepts stays within the budget; a
// second load of it, replacing the tables of the first, drops them before
// it builds its own, so it costs little more than the first.
void tst_HostileInput::millionNamesLoadWithinBudget()
{
#ifdef FUNCPLOT_ASAN
    // The sanitizer's allocator keeps freed tables resident, so neither the
    // drop nor the budget shows, and the memory it keeps would count into
    // every later row's peak.
    QSKIP("memory of a load is not measurable under AddressSanitizer");
#endif
    const QString path = dir->filePath(QStringLiteral("names.state"));
    {
        const QByteArray bytes = MillionNames();
        QVERIFY(bytes.size() <= MainWindow::maxStateFileSize);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
    }
    window->FormulaEdit->clear();
    window->VisWnd->parameterValues.clear();
    // The earlier rows' steps go, and the test's own copy of the file is
    // gone: the peak is this load's.
    if (window->history)
        window->history->Start();
    ResetPeakRss();
    // What the earlier rows left behind counts into the resident set; the
    // loads are judged by what they add to it.
    const qint64 before = PeakRssKb();
    const auto load = [this, &path] {
        QVERIFY(window->LoadStateFile(path));
        QImage image(window->VisWnd->size(), QImage::Format_ARGB32_Premultiplied);
        window->VisWnd->render(&image);
        QVERIFY(window->VisWnd->parameterValues.size() > 1040000);
    };
    load();
    const qint64 first = PeakRssKb() - before;
    load();
    const qint64 second = PeakRssKb() - before;
    qInfo("peak resident set %lld kB, %lld kB more once loaded, %lld kB loaded again", before,
          first, second);
    // The tables of a million names take some 125 MiB, the file's bytes and
    // the history's copy of the work 16 each; the old work about 4 packed.
    QVERIFY2(first < 180 * 1024, qPrintable(QString::number(first)));
    // The old tables do not stay beside the new ones, the history keeps the
    // old work packed, and the file's bytes are read into their own room:
    // the second load costs little more than the first.
    QVERIFY2(second < first + 8 * 1024, qPrintable(QString::number(second)));
    // Nor would a process that started with the window and this load:
    // what earlier rows left in the heap is theirs.
    QVERIFY2(windowResidentKb + second < budgetKb,
             qPrintable(QStringLiteral("%1 kB with the window").arg(windowResidentKb + second)));
    window->VisWnd->parameterValues.clear();
}

void tst_HostileInput::formulaLengthLimit_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("status");

    const QString correct = QStringLiteral("correct");
    const QString tooLong = QStringLiteral("too long to draw");
    // A graph of x with exactly the given number of characters.
    const auto graphOfLength = [](qsizetype length) {
        const QString head = length % 2 ? QStringLiteral("y=9") : QStringLiteral("y=99");
        return head + Repeated(QStringLiteral("+x"), (length - head.size()) / 2);
    };
    const int limit = MainWindow::maxTracedFormulaLength;
    QTest::newRow("at the limit") << graphOfLength(limit) << correct;
    QTest::newRow("one past the limit") << graphOfLength(limit + 1) << tooLong;
    QTest::newRow("a megabyte") << graphOfLength(megabyte) << tooLong;
    QTest::newRow("short, in a megabyte of blanks")
        << QString(megabyte / 2, u' ') + QStringLiteral("y=x") + QString(megabyte / 2, u'\n')
        << correct;

    // The deepest nesting the evaluator follows is traced at every sample,
    // deep inside a paint event, when the limit lets it through.
    constexpr int depth = FormulaParser::maxDepth;
    const QString deepest =
        QStringLiteral("y=") + QString(depth, u'(') + u'x' + QString(depth, u')');
    QTest::newRow("the deepest parentheses")
        << deepest << (deepest.size() <= limit ? correct : tooLong);
    const QString negated = QStringLiteral("y=") + Repeated(QStringLiteral("-("), depth / 2) +
                            u'x' + QString(depth / 2, u')');
    QTest::newRow("the deepest negated groups")
        << negated << (negated.size() <= limit ? correct : tooLong);
    const QString within = QStringLiteral("y=") + QString((limit - 3) / 2, u'(') + u'x' +
                           QString((limit - 3) / 2, u')');
    QTest::newRow("the deepest parentheses within the limit") << within << correct;
}

// An over-long formula stays in the editor but is not checked: no controls,
// no curve.
void tst_HostileInput::formulaLengthLimit()
{
    QFETCH(QString, formula);
    QFETCH(QString, status);

    window->FormulaEdit->setPlainText(formula);
    QCOMPARE(window->LabelStatus->text(), status);
    QCOMPARE(window->FormulaEdit->toPlainText().size(), formula.size());
    const bool accepted = status == QStringLiteral("correct");
    QCOMPARE(window->VisWnd->formulaValid, accepted);
    QCOMPARE(window->rangeControls.size(), accepted ? 1 : 0);
    QVERIFY(window->simpleControls.isEmpty());
    if (!accepted)
        QVERIFY(window->LabelStatus->toolTip().contains(
            QString::number(MainWindow::maxTracedFormulaLength)));
    QImage image(window->VisWnd->size(), QImage::Format_ARGB32_Premultiplied);
    window->VisWnd->render(&image);
}

// A state file's formula past the limit loads whole; the fields after it
// apply, and a save writes it back unchanged.
void tst_HostileInput::overLongFormulaInStateFile()
{
    constexpr qint32 samples = 321;
    const QString formula = QStringLiteral("y=k*x") +
                            Repeated(QStringLiteral("+k"), MainWindow::maxTracedFormulaLength);
    const QByteArray bytes = StateWithFormula(formula, samples);
    LoadAndPaint(bytes);
    QCOMPARE(window->Formula(), formula);
    QCOMPARE(window->LabelStatus->text(), QStringLiteral("too long to draw"));
    QCOMPARE(window->horizontalSlider->value(), samples);
    QCOMPARE(window->VisWnd->rangeMin.value(QStringLiteral("x")), -5.0);
    QCOMPARE(window->VisWnd->rangeMax.value(QStringLiteral("x")), 5.0);

    const QString saved = dir->filePath(QStringLiteral("saved.state"));
    QVERIFY(window->SaveStateFile(saved));
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QDataStream stream(&file);
    QString read;
    stream >> read;
    QCOMPARE(read, formula);
}

void tst_HostileInput::longFormulaInStateFile_data()
{
    QTest::addColumn<QString>("formula");

    // The text takes two bytes a character; the rest of the file is small.
    constexpr qsizetype longestInFile = (MainWindow::maxStateFileSize - 1024) / 2;
    QTest::newRow("16 MiB of one line")
        << QStringLiteral("y=") + Repeated(QStringLiteral("x+"), longestInFile / 2 - 2) + u'x';
    QTest::newRow("a million nested parentheses")
        << QStringLiteral("y=") + QString(million, u'(') + u'x' + QString(million, u')');
}

void tst_HostileInput::editorHeavyFormulas_data()
{
    QTest::addColumn<QString>("piece");
    QTest::addColumn<QString>("status");

    const QString correct = QStringLiteral("correct");
    const QString tooLong = QStringLiteral("too long to draw");
    QTest::newRow("16 MiB of line breaks") << QStringLiteral("\n") << correct;
    QTest::newRow("16 MiB of carriage returns") << QStringLiteral("\r") << correct;
    QTest::newRow("16 MiB of paragraph separators") << QString(QChar(0x2029)) << tooLong;
    QTest::newRow("16 MiB of tabs") << QStringLiteral("\t") << correct;
    QTest::newRow("16 MiB of combining marks") << QString(QChar(0x0301)) << tooLong;
    QTest::newRow("16 MiB of mixed right-to-left text")
        << QStringLiteral("+x\u05D0\u05D1 \u0627\u0644 abc") << tooLong;
}

// Text the editor would take seconds or minutes to lay out is held whole
// and shown as a short read-only beginning: loading, painting and saving
// stay within the memory budget, and the save gives the formula back byte
// for byte. The formula is a graph, then the piece over and over to fill
// the largest file; it is made here, so that the rows do not all hold one.
void tst_HostileInput::editorHeavyFormulas()
{
    QFETCH(QString, piece);
    QFETCH(QString, status);

    constexpr qsizetype longestInFile = (MainWindow::maxStateFileSize - 1024) / 2;
    window->FormulaEdit->clear();
    QByteArray bytes;
    qsizetype formulaBytes = 0;
    {
        const QString formula =
            QStringLiteral("y=x") + piece.repeated((longestInFile - 3) / piece.size());
        bytes = StateWithFormula(formula, 1000);
        formulaBytes = 4 + 2 * formula.size();
    }
    QVERIFY(bytes.size() <= MainWindow::maxStateFileSize);
    ResetPeakRss();
    LoadAndPaint(bytes);
    const QString saved = dir->filePath(QStringLiteral("heavy.state"));
    QVERIFY(window->SaveStateFile(saved));
#ifndef FUNCPLOT_ASAN
    // Under the sanitizers the quarantine of freed blocks holds several
    // copies of the 32 MB text, which puts the peak at the sanitizer budget
    // itself; there the row checks that the load completes and saves whole.
    CheckPeak();
#endif

    QVERIFY(window->IsFormulaPreviewed());
    QVERIFY(window->FormulaEdit->toPlainText().size() <= FormulaPreview::previewLength);
    QCOMPARE(window->LabelStatus->text(), status);
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(formulaBytes) == bytes.left(formulaBytes));
    file.close();
    QFile::remove(saved);

    window->FormulaEdit->setPlainText(QStringLiteral("y=k*x"));
    QCOMPARE(window->LabelStatus->text(), QStringLiteral("correct"));
}

// The longest formulas a file holds reach the window whole; they are not
// traced, a save writes them back unchanged, and the window goes on.
void tst_HostileInput::longFormulaInStateFile()
{
    QFETCH(QString, formula);

    window->FormulaEdit->clear();
    const QByteArray bytes = StateWithFormula(formula, 1000);
    QVERIFY(bytes.size() <= MainWindow::maxStateFileSize);
    LoadAndPaint(bytes);
    QVERIFY(window->Formula() == formula);
    QCOMPARE(window->LabelStatus->text(), QStringLiteral("too long to draw"));
    QVERIFY(!window->VisWnd->formulaValid);

    const QString saved = dir->filePath(QStringLiteral("long.state"));
    QVERIFY(window->SaveStateFile(saved));
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().startsWith(bytes.left(4 + 2 * formula.size())));
    file.close();
    QFile::remove(saved);

    window->FormulaEdit->setPlainText(QStringLiteral("y=k*x"));
    QCOMPARE(window->LabelStatus->text(), QStringLiteral("correct"));
}

void tst_HostileInput::extremeWheelDeltas_data()
{
    QTest::addColumn<QPoint>("delta");
    constexpr int most = std::numeric_limits<int>::max();
    constexpr int least = std::numeric_limits<int>::min();

    QTest::newRow("the largest vertical delta") << QPoint(0, most);
    QTest::newRow("the smallest vertical delta") << QPoint(0, least);
    QTest::newRow("the largest horizontal delta") << QPoint(most, 0);
    QTest::newRow("the smallest horizontal delta") << QPoint(least, 0);
    QTest::newRow("both at the extremes") << QPoint(least, most);
}

// A wheel delta of 2^31 would zoom past every usable scale and take millions
// of zoom steps: the view stays usable and the event returns at once.
void tst_HostileInput::extremeWheelDeltas()
{
    QFETCH(QPoint, delta);

    FunctionVis &view = *window->VisWnd;
    window->FormulaEdit->setPlainText(QStringLiteral("y=k*x"));
    view.s_def();
    for (int i = 0; i < 3; ++i) {
        const QPointF at(view.width() / 2.0, view.height() / 2.0);
        QWheelEvent event(at, view.mapToGlobal(at), QPoint(), delta, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&view, &event);
    }
    QVERIFY(view.scaleX > 0 && std::isfinite(view.scaleX));
    QVERIFY(view.scaleY > 0 && std::isfinite(view.scaleY));
    QVERIFY(std::isfinite(view.offsetX) && std::isfinite(view.offsetY));
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    view.render(&image);
    view.s_def();
    QCOMPARE(window->LabelStatus->text(), QStringLiteral("correct"));
}

void tst_HostileInput::tooltipsOfNonFiniteFormulas_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("status");

    QTest::newRow("NaN graph") << QStringLiteral("y=0/0*x") << QStringLiteral("correct");
    QTest::newRow("NaN constant") << QStringLiteral("y=0/0") << QStringLiteral("correct");
    QTest::newRow("NaN without a mode")
        << QStringLiteral("y=0/0*t") << QStringLiteral("wrong variables");
    QTest::newRow("NaN then an error")
        << QStringLiteral("y=sqrt(-1)+ln(0)*(x") << QStringLiteral("parser error: 8");
    QTest::newRow("infinity then junk")
        << QStringLiteral("y=1e999/0 x") << QStringLiteral("parser error: 14");
    QTest::newRow("NaN in both statements without t")
        << QStringLiteral("x=0/0*a;y=0/0") << QStringLiteral("wrong variables");
}

// Values that are no numbers never reach the texts the window shows.
void tst_HostileInput::tooltipsOfNonFiniteFormulas()
{
    QFETCH(QString, formula);
    QFETCH(QString, status);

    window->FormulaEdit->setPlainText(formula);
    QCOMPARE(window->LabelStatus->text(), status);
    const QString tip = window->LabelStatus->toolTip();
    QCOMPARE(tip.isEmpty(), status == QStringLiteral("correct"));
    QVERIFY(!tip.contains(QStringLiteral("nan"), Qt::CaseInsensitive));
    QVERIFY(!tip.contains(QStringLiteral("inf"), Qt::CaseInsensitive));
    QImage image(window->VisWnd->size(), QImage::Format_ARGB32_Premultiplied);
    window->VisWnd->render(&image);
}

void tst_HostileInput::stateFileSizeLimit_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("loaded");

    QTest::newRow("at the limit") << MainWindow::maxStateFileSize << true;
    QTest::newRow("one byte past the limit") << MainWindow::maxStateFileSize + 1 << false;
    QTest::newRow("four gigabytes") << qint64(4) * 1024 * 1024 * 1024 << false;
}

// A file past the size limit is refused whole and changes nothing; the
// file is sparse, so the large rows cost no disk space.
void tst_HostileInput::stateFileSizeLimit()
{
    QFETCH(qint64, size);
    QFETCH(bool, loaded);

    window->FormulaEdit->setPlainText(QStringLiteral("y=x"));
    const QString path = dir->filePath(QStringLiteral("large.state"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(file.write(StateWithFormula(QStringLiteral("r=k"), 1000)) > 0);
        if (!file.resize(size))
            QSKIP("the file system takes no file of this size");
    }
    QCOMPARE(window->LoadStateFile(path), loaded);
    QCOMPARE(window->FormulaEdit->toPlainText(),
             loaded ? QStringLiteral("r=k") : QStringLiteral("y=x"));
    QFile::remove(path);
}

// A pseudo-file reports no size, yet this one holds gigabytes: the loader
// reads no further than the limit and refuses it.
void tst_HostileInput::fileThatReportsNoSize()
{
    const QString pseudoFile = QStringLiteral("/proc/self/pagemap");
    QFile probe(pseudoFile);
    if (!probe.open(QIODevice::ReadOnly) || probe.size() != 0 || probe.isSequential())
        QSKIP("no readable pseudo-file without a size here");
    probe.close();

    window->FormulaEdit->setPlainText(QStringLiteral("y=x"));
    ResetPeakRss();
    QVERIFY(!window->LoadStateFile(pseudoFile));
    QCOMPARE(window->FormulaEdit->toPlainText(), QStringLiteral("y=x"));
    CheckPeak();
}

void tst_HostileInput::extremeValues_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<double>("y");

    QTest::newRow("powi with an exponent past the int range")
        << QStringLiteral("y=powi(2,1e300)") << infinity;
    QTest::newRow("powi with a negative exponent past the int range")
        << QStringLiteral("y=powi(2,-1e300)") << 0.0;
    QTest::newRow("powi with an infinite exponent") << QStringLiteral("y=powi(2,1/0)") << infinity;
    QTest::newRow("powi with a NaN exponent") << QStringLiteral("y=powi(2,0/0)") << notANumber;
    QTest::newRow("round of the largest double") << QStringLiteral("y=round(1.7e308)") << 1.7e308;
    QTest::newRow("round of NaN") << QStringLiteral("y=round(0/0)") << notANumber;
    QTest::newRow("frac of infinity") << QStringLiteral("y=frac(1/0)") << notANumber;
}

// Values past the int range reach integer conversions only through guards;
// the sanitizer build aborts on any unguarded one.
void tst_HostileInput::extremeValues()
{
    QFETCH(QString, formula);
    QFETCH(double, y);

    double value = 0;
    EvaluateY(formula, {}, value);
    if (QTest::currentTestFailed())
        return;
    if (std::isnan(y))
        QVERIFY(std::isnan(value));
    else
        QCOMPARE(value, y);
}

void tst_HostileInput::extremeCurves_data()
{
    QTest::addColumn<QString>("formula");

    QTest::newRow("a graph far beyond the view") << QStringLiteral("y=x*1e300");
    QTest::newRow("a graph at the end of the double range") << QStringLiteral("y=x*3.5e307");
    QTest::newRow("a graph through a pole") << QStringLiteral("y=1/x*1e300");
    QTest::newRow("a graph of steep tangents") << QStringLiteral("y=tan(x*1e10)*1e200");
    QTest::newRow("a polar curve of a huge radius") << QStringLiteral("r=1e300+a");
    QTest::newRow("a circle of a tiny radius") << QStringLiteral("r=1e-300*x");
    QTest::newRow("a ray close to vertical") << QStringLiteral("a=1.5707963267948966+x*0");
    QTest::newRow("a parametric curve at the ends of the double range")
        << QStringLiteral("x=1.7e308*cos(t);y=1.7e308*sin(t)");
}

// Curves whose points lie far outside the view, at the end of the double
// range or on poles are traced and painted through the window without a
// conversion out of range.
void tst_HostileInput::extremeCurves()
{
    QFETCH(QString, formula);

    window->VisWnd->s_def();
    window->FormulaEdit->setPlainText(formula);
    QCOMPARE(window->LabelStatus->text(), QStringLiteral("correct"));
    QVERIFY(window->rangeControls.size() == 1);
    ControlRange *range = window->rangeControls.first();
    range->spinbox_min->setValue(-10000);
    range->spinbox_max->setValue(10000);
    QImage image(window->VisWnd->size(), QImage::Format_ARGB32_Premultiplied);
    window->VisWnd->render(&image);
    window->VisWnd->s_opt();
    window->VisWnd->render(&image);
    for (int i = 0; i < 40; ++i)
        window->VisWnd->s_in();
    window->VisWnd->render(&image);

    // The same in the smallest window, whose plot area may have no extent.
    window->resize(1, 1);
    QCoreApplication::processEvents();
    window->VisWnd->render(&image);
    window->VisWnd->s_opt();
    window->VisWnd->s_out();
    window->VisWnd->render(&image);
    window->resize(800, 600);
    QCoreApplication::processEvents();
}

QTEST_MAIN(tst_HostileInput)
#include "tst_hostileinput.moc"
