/*
 * Checks that numbers survive the window unrounded, from one state file to the next and from the
 * keyboard to the plot's tables. One test writes a state file by hand, loads it and compares what
 * the window saves with the first bytes; the other types a number into two spin boxes under a
 * Russian locale. Both work in a temporary directory made anew for each row.
 */
#include "app/mainwindow.h"
#include "widgets/controlrange.h"
#include "widgets/controlsimple.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

using Entries = QList<QPair<QString, double>>;

// A table as a save writes it: from the largest name down.
void WriteTable(QDataStream &stream, const Entries &ascending)
{
    // The entries have to be given in ascending order of name, since they are written backwards: e
    // and k go out as the count 2, then k, then e.
    stream << quint32(ascending.size());
    for (auto it = ascending.crbegin(); it != ascending.crend(); ++it)
        stream << it->first << it->second;
}

QByteArray FileReadBack(const QString &name)
{
    QFile file(name);
    // A file that cannot be opened reads as empty, which never equals the bytes given, so the
    // comparison fails.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Values the user did not enter keep every bit from file to file, and a
// value typed with either decimal mark is the number meant.
class tst_ExactValues : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void savedAgainByteForByte_data();
    void savedAgainByteForByte();
    void russianWindowTakesEitherMark_data();
    void russianWindowTakesEitherMark();

private:
    QString Path(const char *name) const { return dir->filePath(QLatin1String(name)); }

    std::unique_ptr<QTemporaryDir> dir;
    QString previousDir;
};

void tst_ExactValues::init()
{
    previousDir = QDir::currentPath();
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    QVERIFY(QDir::setCurrent(dir->path()));
}

// Runs after a failed test too, so the Russian locale set by one test cannot reach the next.
void tst_ExactValues::cleanup()
{
    QDir::setCurrent(previousDir);
    dir.reset();
    QLocale::setDefault(QLocale::c());
}

void tst_ExactValues::savedAgainByteForByte_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<bool>("equalScales");
    QTest::addColumn<Entries>("rangeMin");
    QTest::addColumn<Entries>("rangeMax");
    QTest::addColumn<Entries>("parameters");
    QTest::addColumn<QList<double>>("window");

    const QList<double> plain = {-10, -7.5, 10, 7.5};
    // The window's boxes show 4 or 5 decimals, so a save that took k from its box would write
    // 0.1235 or 0.12346.
    QTest::newRow("a parameter finer than its box")
        << "y=k*x" << true << Entries{{"x", -5}} << Entries{{"x", 5}} << Entries{{"k", 0.123456789}}
        << plain;
    QTest::newRow("pi and a range of two pi")
        << "r=pi*sin(a)" << true << Entries{{"a", 0}} << Entries{{"a", 2 * M_PI}}
        << Entries{{"pi", M_PI}} << plain;
    // The names t and e do not occur in the formula, yet their values have to be kept, and 1e-9
    // would show as zero in a box.
    QTest::newRow("names of earlier formulas too")
        << "y=k*x" << false << Entries{{"t", -M_PI}, {"x", -1.0 / 3}}
        << Entries{{"t", M_PI}, {"x", std::sqrt(2.0)}} << Entries{{"e", M_E}, {"k", 1e-9}}
        << QList<double>{-2.0 / 3, -1.1, 3.3, 0.7};
    QTest::newRow("a window with many digits, 1:1 off")
        << "y=x" << false << Entries{{"x", -5}} << Entries{{"x", 5}} << Entries{}
        << QList<double>{-7.123456789, -3.14159265358979, 2.718281828459, 1.41421356237};
}

void tst_ExactValues::savedAgainByteForByte()
{
    QFETCH(QString, formula);
    QFETCH(bool, equalScales);
    // QFETCH is a macro and would split a type at its comma, so the list of pairs goes by the
    // alias Entries.
    QFETCH(Entries, rangeMin);
    QFETCH(Entries, rangeMax);
    QFETCH(Entries, parameters);
    QFETCH(QList<double>, window);

    QByteArray bytes;
    {
        // The inner block ends the stream before the bytes are used.
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        // The version settles how strings and doubles are encoded. With the order and width of the
        // fields below it has to match what a save writes, as the comparison is byte for byte.
        stream.setVersion(QDataStream::Qt_4_8);
        stream << formula << qint32(1000) << equalScales;
        WriteTable(stream, rangeMin);
        WriteTable(stream, rangeMax);
        WriteTable(stream, parameters);
        for (const double edge : window)
            stream << edge;
    }
    QFile file(Path("given.state"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closing flushes the data, so the window reads a complete file.
    file.close();

    MainWindow loaded;
    loaded.resize(800, 600);
    loaded.show();
    QVERIFY(QTest::qWaitForWindowExposed(&loaded));
    // Loaded over a formula of other names: those must not come along.
    loaded.FormulaEdit->setPlainText(QStringLiteral("x=w*y"));
    // The tables are emptied but the other formula stays, so a w or y turning up in the saved file
    // would have crept in during the load.
    loaded.VisWnd->parameterValues.clear();
    loaded.VisWnd->rangeMin.clear();
    loaded.VisWnd->rangeMax.clear();
    QVERIFY(loaded.LoadStateFile(Path("given.state")));
    QCOMPARE(loaded.LabelStatus->text(), QStringLiteral("correct"));
    QVERIFY(loaded.SaveStateFile(Path("again.state")));
    // Compared as hex, so that a failure prints readable text.
    QCOMPARE(FileReadBack(Path("again.state")).toHex(), bytes.toHex());
}

void tst_ExactValues::russianWindowTakesEitherMark_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("point") << "3.5";
    QTest::newRow("comma") << "3,5";
}

void tst_ExactValues::russianWindowTakesEitherMark()
{
    QFETCH(QString, typed);
    // Set before the window is built, since widgets take the default locale when they are made.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.FormulaEdit->setPlainText(QStringLiteral("y=k*x"));
    QDoubleSpinBox *k = window.simpleControls.value(QStringLiteral("k"))->spinbox;
    QDoubleSpinBox *xMax = window.rangeControls.value(QStringLiteral("x"))->spinbox_max;
    for (QDoubleSpinBox *box : {k, xMax}) {
        box->setFocus();
        // Typing then replaces the old number instead of adding to it.
        box->selectAll();
        QTest::keyClicks(box, typed);
        QTest::keyClick(box, Qt::Key_Return);
        // Whichever mark was typed, the box shows a comma and fills up to its own 4 or 5 decimals.
        QCOMPARE(box->text(),
                 box->decimals() == 5 ? QStringLiteral("3,50000") : QStringLiteral("3,5000"));
    }
    // 3.5 is exact in binary, so plain equality will do; a mark that was dropped would have given
    // 35.
    QCOMPARE(window.VisWnd->parameterValues.value(QStringLiteral("k")), 3.5);
    QCOMPARE(window.VisWnd->rangeMax.value(QStringLiteral("x")), 3.5);
}

QTEST_MAIN(tst_ExactValues)
#include "tst_exactvalues.moc"
