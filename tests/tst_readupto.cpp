/*
 * Tests that a file is read whole or refused with a reason, from the plain reading functions up to
 * the main window's loading. A failed read leaves the content empty; a file that changed during a
 * reading is read a second time, and a second change ends in a refusal. Callbacks that receive the
 * number of the reading let the tests change the file at a fixed point instead of racing with the
 * reader. Each test runs inside its own temporary directory.
 */
#include "app/mainwindow.h"
#include "app/readupto.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A device that hands out its bytes and then fails as a disk would.
class FailingDevice : public QIODevice
{
public:
    explicit FailingDevice(QByteArray before) : bytes(std::move(before))
    {
        // Unbuffered, so reads reach readData directly instead of going through QIODevice's own
        // buffer.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // Once the bytes are used up each call fails with -1. With no bytes at all the very first
        // call does.
        if (position == bytes.size()) {
            setErrorString(qt_error_string(EIO));
            return -1;
        }
        const qint64 count = qMin(maxSize, qint64(bytes.size() - position));
        std::memcpy(data, bytes.constData() + position, size_t(count));
        position += count;
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray bytes;
    qsizetype position = 0;
};

bool WriteBytes(const QByteArray &path, const QByteArray &content)
{
    QFile file(QFile::decodeName(path));
    // A short write counts as a failure too. The file closes when the function returns, so the
    // bytes are written out before the caller goes on.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(content) == content.size();
}

// The ways a file changes under its reader, each one a reader can see
// without depending on the clock's resolution.
enum class Change
{
    Grows,
    SameSizeWithOtherTimes,
    ReplacedByAnother
};

// A failed QVERIFY in here leaves only this function: the test is marked as failed but its caller
// runs on.
void ChangeFile(const QByteArray &path, Change change, const QByteArray &content)
{
    switch (change) {
    case Change::Grows:
        QVERIFY(WriteBytes(path, content + content));
        break;
    case Change::SameSizeWithOtherTimes: {
        // Same length but other bytes, so the size cannot give the change away.
        QVERIFY(WriteBytes(path, QByteArray(content.size(), 'n')));
        // A write in the same clock tick would keep the times; these are
        // set apart on purpose.
        const timespec times[2] = {{1, 0}, {1, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);
        break;
    }
    case Change::ReplacedByAnother: {
        // Written beside the file and renamed over it: the path then leads to a different file,
        // while a descriptor already open still reads the old one.
        const QByteArray other = path + ".new";
        QVERIFY(WriteBytes(other, "another"));
        QCOMPARE(::rename(other.constData(), path.constData()), 0);
        break;
    }
    }
}

} // namespace

// Lets the enum travel through the test's data table. It stands outside the unnamed namespace
// because it specializes a Qt template.
Q_DECLARE_METATYPE(Change)

class tst_ReadUpTo : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void failedReadIsNoEnd_data();
    void failedReadIsNoEnd();
    void readErrorGivesTheSystemsReason();
    void changedFileIsReadAgain_data();
    void changedFileIsReadAgain();
    void fileChangingEveryTimeIsRefused();
    void loadOfAChangingFileKeepsTheWork();
    void nameThatIsNoTextLoads();

private:
    QByteArray Path(const char *name) const { return QFile::encodeName(dir->filePath(name)); }

    std::unique_ptr<QTemporaryDir> dir;
    QString previousDir;
};

void tst_ReadUpTo::init()
{
    previousDir = QDir::currentPath();
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    QVERIFY(QDir::setCurrent(dir->path()));
}

void tst_ReadUpTo::cleanup()
{
    // The directory is left before it is removed, since some systems refuse to delete the current
    // one.
    QDir::setCurrent(previousDir);
    dir.reset();
}

void tst_ReadUpTo::failedReadIsNoEnd_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::newRow("at once") << QByteArray();
    QTest::newRow("after some bytes") << QByteArray("abc");
    QTest::newRow("after more than a step") << QByteArray(200000, 'x');
}

// A read that fails is an error, never a shorter file.
void tst_ReadUpTo::failedReadIsNoEnd()
{
    QFETCH(QByteArray, before);
    FailingDevice device(before);
    QByteArray content("old");
    QString reason;
    // The limit of 1 << 20 is 1048576 bytes, above the longest row's 200000, so the failure comes
    // from the device and not from the limit.
    QVERIFY(!ReadUpTo(device, 1 << 20, content, reason));
    QCOMPARE(reason, qt_error_string(EIO));
    // The buffer came in holding "old": neither that nor the bytes read before the failure may
    // remain.
    QVERIFY(content.isEmpty());
}

// Reading a process's memory from address 0 fails with EIO: the reason is
// the system's, not a guess about the content.
void tst_ReadUpTo::readErrorGivesTheSystemsReason()
{
    QByteArray content;
    QString reason;
    QVERIFY(!ReadRegularFile(QByteArray("/proc/self/mem"), 1 << 20, content, reason));
    QCOMPARE(reason, qt_error_string(EIO));
}

void tst_ReadUpTo::changedFileIsReadAgain_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray content("first version of the file");
    QTest::newRow("grows") << Change::Grows << content + content;
    // The expected bytes have to match what ChangeFile writes for this case.
    QTest::newRow("same size, other times")
        << Change::SameSizeWithOtherTimes << QByteArray(content.size(), 'n');
    QTest::newRow("replaced by another file") << Change::ReplacedByAnother << QByteArray("another");
}

// A file that changed while it was read is read once more, whole.
void tst_ReadUpTo::changedFileIsReadAgain()
{
    QFETCH(Change, change);
    QFETCH(QByteArray, expected);
    const QByteArray path = Path("changing");
    // Has to equal the text in the data function, from which the expected contents are built.
    const QByteArray first("first version of the file");
    QVERIFY(WriteBytes(path, first));
    QList<int> readings;
    QByteArray content;
    QString reason;
    const bool read = ReadRegularFile(path, 1 << 20, content, reason, [&](int reading) {
        readings << reading;
        // Only the first reading is disturbed, so the second finds the file at rest and is
        // accepted.
        if (reading == 1)
            ChangeFile(path, change, first);
    });
    QVERIFY2(read, qPrintable(reason));
    QCOMPARE(content, expected);
    QCOMPARE(readings, (QList<int>{1, 2}));
}

void tst_ReadUpTo::fileChangingEveryTimeIsRefused()
{
    const QByteArray path = Path("changing");
    QVERIFY(WriteBytes(path, "x"));
    QByteArray content;
    QString reason;
    int readings = 0;
    const bool read = ReadRegularFile(path, 1 << 20, content, reason, [&](int) {
        ++readings;
        // The file starts with 1 byte and has 2 after the first call and 3 after the second, so
        // each change shows in the size.
        QVERIFY(WriteBytes(path, QByteArray(readings + 1, 'x')));
    });
    QVERIFY(!read);
    // Two readings are the limit: a file that keeps changing is given up, not tried until it
    // rests.
    QCOMPARE(readings, 2);
    QVERIFY(content.isEmpty());
    QCOMPARE(reason, QStringLiteral("файл менялся, пока его читали"));
}

void tst_ReadUpTo::loadOfAChangingFileKeepsTheWork()
{
    MainWindow saver;
    saver.FormulaEdit->setPlainText(QStringLiteral("y=k*x"));
    const QByteArray path = Path("a.state");
    QVERIFY(saver.SaveStateFile(QFile::decodeName(path)));
    MainWindow window;
    window.FormulaEdit->setPlainText(QStringLiteral("y=x*x"));
    QStringList shown;
    window.showProblem = [&shown](const QString &, const QString &text) { shown << text; };
    // Appends one byte at the first reading and two at the second, so the file has changed both
    // times and the load is refused.
    window.afterStateFileRead = [&](int reading) {
        QFile file(QFile::decodeName(path));
        QVERIFY(file.open(QIODevice::Append));
        QVERIFY(file.write(QByteArray(reading, '\0')) == reading);
    };

    window.LoadChosenPath(path);

    // The window's own formula is still there; a load that went through would have put y=k*x in
    // its place.
    QCOMPARE(window.FormulaEdit->toPlainText(), QStringLiteral("y=x*x"));
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].contains(QStringLiteral("файл менялся, пока его читали")),
             qPrintable(shown[0]));
}

// The bytes of the name are the file's: one that is no UTF-8 loads, and a
// problem with it is told with the name as well as it decodes.
void tst_ReadUpTo::nameThatIsNoTextLoads()
{
    MainWindow saver;
    saver.FormulaEdit->setPlainText(QStringLiteral("y=k*x"));
    const QByteArray path = Path("odd \xff\xfe name.state");
    // Saves under a plain name in a scratch directory and takes the bytes from there. The file is
    // opened only after the save succeeded, and a failure of either gives an empty array, which
    // the next check catches.
    const QByteArray bytes = [&saver] {
        QTemporaryDir scratch;
        const QString plain = scratch.filePath(QStringLiteral("plain.state"));
        QFile file(plain);
        return saver.SaveStateFile(plain) && file.open(QIODevice::ReadOnly) ? file.readAll()
                                                                            : QByteArray();
    }();
    QVERIFY(!bytes.isEmpty());
    QVERIFY(WriteBytes(path, bytes));
    struct stat status = {};
    QCOMPARE(::stat(path.constData(), &status), 0);

    MainWindow window;
    QStringList shown;
    window.showProblem = [&shown](const QString &, const QString &text) { shown << text; };
    window.OpenAfterStart(path);
    // The load need not be done when OpenAfterStart returns, so this runs the event loop until the
    // formula appears or the wait times out.
    QTRY_COMPARE(window.FormulaEdit->toPlainText(), QStringLiteral("y=k*x"));
    QCOMPARE(shown, QStringList());

    QVERIFY(::unlink(path.constData()) == 0);
    // With the file gone the same path has to fail, with one message that holds both the name and
    // the system's reason.
    window.LoadChosenPath(path);
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].contains(QFile::decodeName(path)), qPrintable(shown[0]));
    QVERIFY2(shown[0].contains(qt_error_string(ENOENT)), qPrintable(shown[0]));
}

QTEST_MAIN(tst_ReadUpTo)
#include "tst_readupto.moc"
