// The command line around the application object: Qt takes its own options
// out first, the program reads the rest, and the state file is taken from
// the bytes the user gave.

#include "app/commandline.h"

#include <QApplication>
#include <QStyle>
#include <QTest>

#include <vector>

namespace {

// Not valid UTF-8: decoded, the name would no longer be these bytes.
const QByteArray oddFileName("dir/\xff name.state");

// The pointers lead into the byte arrays of the list, which has to outlive them and stay
// unchanged. No null pointer ends the vector, so the count must be passed along.
std::vector<const char *> Arguments(const QList<QByteArray> &arguments)
{
    std::vector<const char *> pointers;
    for (const QByteArray &argument : arguments)
        pointers.push_back(argument.constData());
    return pointers;
}

} // namespace

class tst_CommandLine : public QObject
{
    Q_OBJECT

public:
    // Takes the count and array as QApplication left them, not the ones the test was started with.
    tst_CommandLine(int argc, char **argv) : argc(argc), argv(argv) {}

private slots:
    void qtTakesItsOwnOptions();
    void fileIsTheBytesGiven();
    void firstLookAnswersOnlyHelpAndVersion_data();
    void firstLookAnswersOnlyHelpAndVersion();
    void positionalBytes_data();
    void positionalBytes();
    void wrongArgumentsEndWithUsage_data();
    void wrongArgumentsEndWithUsage();

private:
    int argc;
    // Borrowed from main, where the array and its strings live until the tests are done.
    char **argv;
};

// main below starts the application as "funcplot -style fusion -reverse FILE".
void tst_CommandLine::qtTakesItsOwnOptions()
{
    QCOMPARE(QApplication::style()->name(), QStringLiteral("fusion"));
    QCOMPARE(QApplication::layoutDirection(), Qt::RightToLeft);
    const CommandLine command = ReadCommandLine(QCoreApplication::arguments());
    QVERIFY(!command.finished);
    QVERIFY(!command.file.isEmpty());
    // Of the five arguments Qt took -style, fusion and -reverse, leaving the program name and the
    // file.
    QCOMPARE(argc, 2);
}

void tst_CommandLine::fileIsTheBytesGiven()
{
    // Positions count from 0 after the program name, and one past the last gives an empty array.
    QCOMPARE(PositionalArgumentBytes(argc, argv, 0), oddFileName);
    QCOMPARE(PositionalArgumentBytes(argc, argv, 1), QByteArray());
}

void tst_CommandLine::firstLookAnswersOnlyHelpAndVersion_data()
{
    QTest::addColumn<QList<QByteArray>>("arguments");
    QTest::addColumn<EarlyQuestion>("question");
    QTest::newRow("nothing") << QList<QByteArray>{"funcplot"} << EarlyQuestion::None;
    QTest::newRow("file") << QList<QByteArray>{"funcplot", "a.state"} << EarlyQuestion::None;
    QTest::newRow("--help") << QList<QByteArray>{"funcplot", "--help"} << EarlyQuestion::Help;
    QTest::newRow("-h") << QList<QByteArray>{"funcplot", "-h"} << EarlyQuestion::Help;
    QTest::newRow("--version") << QList<QByteArray>{"funcplot", "--version"}
                               << EarlyQuestion::Version;
    // Here Qt's own options are still in the list, so the look must go on past -platform and its
    // value.
    QTest::newRow("-v after Qt's")
        << QList<QByteArray>{"funcplot", "-platform", "offscreen", "-v"} << EarlyQuestion::Version;
    QTest::newRow("first wins") << QList<QByteArray>{"funcplot", "-v", "--help"}
                                << EarlyQuestion::Version;
    // After -- the words are names, not options.
    QTest::newRow("a file named -h")
        << QList<QByteArray>{"funcplot", "--", "-h"} << EarlyQuestion::None;
    // An option counts when the whole word matches: --helpx is not --help, and -vv is not -v.
    QTest::newRow("other options")
        << QList<QByteArray>{"funcplot", "-style", "--helpx", "-vv"} << EarlyQuestion::None;
}

void tst_CommandLine::firstLookAnswersOnlyHelpAndVersion()
{
    QFETCH(const QList<QByteArray>, arguments);
    QFETCH(const EarlyQuestion, question);
    const std::vector<const char *> pointers = Arguments(arguments);
    QCOMPARE(FirstLook(int(pointers.size()), pointers.data()), question);
}

void tst_CommandLine::positionalBytes_data()
{
    QTest::addColumn<QList<QByteArray>>("arguments");
    QTest::addColumn<QByteArray>("first");
    QTest::newRow("none") << QList<QByteArray>{"funcplot"} << QByteArray();
    QTest::newRow("plain") << QList<QByteArray>{"funcplot", "a.state"} << QByteArray("a.state");
    // An unknown option is skipped by itself; the word after it is not taken for its value.
    QTest::newRow("after an option")
        << QList<QByteArray>{"funcplot", "--flag", "a.state"} << QByteArray("a.state");
    // A dash alone is a name, while a dash with more after it needs -- before it to be one.
    QTest::newRow("lone dash") << QList<QByteArray>{"funcplot", "-"} << QByteArray("-");
    QTest::newRow("dash name after --")
        << QList<QByteArray>{"funcplot", "--", "-a.state"} << QByteArray("-a.state");
    QTest::newRow("odd bytes") << QList<QByteArray>{"funcplot", oddFileName} << oddFileName;
}

void tst_CommandLine::positionalBytes()
{
    QFETCH(const QList<QByteArray>, arguments);
    QFETCH(const QByteArray, first);
    const std::vector<const char *> pointers = Arguments(arguments);
    QCOMPARE(PositionalArgumentBytes(int(pointers.size()), pointers.data(), 0), first);
}

void tst_CommandLine::wrongArgumentsEndWithUsage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("unknown option") << QStringList{"funcplot", "--no-such-option"};
    QTest::newRow("two files") << QStringList{"funcplot", "a.state", "b.state"};
}

void tst_CommandLine::wrongArgumentsEndWithUsage()
{
    QFETCH(const QStringList, arguments);
    const CommandLine command = ReadCommandLine(arguments);
    QVERIFY(command.finished);
    // Usage errors end with code 2 and write to errors, with nothing in output.
    QCOMPARE(command.exitCode, 2);
    QVERIFY(command.output.isEmpty());
    QVERIFY2(command.errors.contains(QLatin1String("funcplot [")), qPrintable(command.errors));
}

// Written out in place of QTEST_MAIN because the application gets a made-up command line while the
// test library gets the real one.
int main(int argc, char *argv[])
{
    QByteArray style("-style"), fusion("fusion"), reverse("-reverse");
    // The copy shares its bytes with oddFileName until data() below detaches it, so changes made
    // through the argument array cannot reach the expected name.
    QByteArray file = oddFileName;
    char *arguments[] = {argv[0],        style.data(), fusion.data(),
                         reverse.data(), file.data(),  nullptr};
    // The closing null pointer is not counted. QApplication takes the count by reference, lowers
    // it as it removes its options and refers to it and the array as long as it lives, so both are
    // declared before it.
    int count = 5;
    const QApplication app(count, arguments);
    tst_CommandLine test(count, arguments);
    // The test's own options stay out of the application's command line.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_commandline.moc"
