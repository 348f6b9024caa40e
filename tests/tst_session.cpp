/*
 * Tests how a window writes its work to a numbered state file guarded by a lock, and how a later
 * window finds, offers, restores or drops what was left. Most tests start windows in this process
 * with StartWindow, edit the formula, call WritePending in place of the timer, and read the file
 * back with FormulaIn; destroying a window stands for quitting. Two tests run the real program,
 * because a kill or a signal must end a whole process. init sets the data folder before a window
 * exists, and home, folder and waits are shared by the helpers.
 */
#include "app/mainwindow.h"
#include "app/sessionbar.h"
#include "app/sessionkeeper.h"
#include "app/workhistory.h"
#include "filesizelimit.h"
#include "specialfiles.h"

#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLockFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

#include <memory>

// The work kept on disk while a window runs and offered back to the next.
// Every test has a data folder of its own, under a fresh temporary home.
class tst_Session : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test calls init and cleanup around each data row as well as each test function, so rows
    // do not see one another's files.
    void init();
    void cleanup();
    void keptWithinTheWaitAfterAChange();
    void killedProgramLeavesItsWorkAndTheNextStartOffersIt();
    void terminatedProgramEndsAsOnAClose();
    void closingTheOfferDropsTheFile();
    void workLikeTheLoadedIsNotOffered();
    void refusedFileDoesNotBlockTheStart_data();
    void refusedFileDoesNotBlockTheStart();
    void twoWindowsWriteTwoFiles();
    void cleanQuit_data();
    void cleanQuit();
    void folderNotWritableIsSaidOnce_data();
    void folderNotWritableIsSaidOnce();
    void damagedLockTakenOverOnlyWhenLeftOver_data();
    void damagedLockTakenOverOnlyWhenLeftOver();

private:
    // Builds a path only and creates nothing. Usable from init to cleanup, while home is set.
    QString Home(const QString &name) const { return home->filePath(name); }
    QString Kept(int number) const
    {
        return QDir(folder).filePath(QStringLiteral("session-%1.state").arg(number));
    }
    QStringList KeptFiles() const
    {
        // The pattern must match the whole name, so session-1.state.lock is not listed.
        // QDir::System adds entries that are not regular files, such as pipes.
        return QDir(folder).entryList({QStringLiteral("session-*.state")},
                                      QDir::Files | QDir::System, QDir::Name);
    }
    // A window that keeps its work, with the wait before a write in the
    // test's hands, after its look for work left behind.
    std::unique_ptr<MainWindow> StartWindow();
    // A state file holding formula, as a save writes it.
    void WriteWork(const QString &fileName, const QString &formula);
    static QString FormulaIn(const QString &fileName);
    // The program itself, in the test's home, under the offscreen platform.
    void StartProgram(QProcess &program, const QStringList &arguments);

    // Replaced for each test; destroying the object removes the folder with its contents.
    std::unique_ptr<QTemporaryDir> home;
    QString folder;
    QString previousDir;
    // One entry in milliseconds for each wait a window asked for. No timer runs behind it, so
    // nothing is written until WritePending is called or the window goes.
    QList<int> waits;
};

void tst_Session::initTestCase()
{
    // The program's own name, so that the folder is the one it uses.
    QCoreApplication::setApplicationName(QStringLiteral("funcplot"));
}

void tst_Session::init()
{
    // Remembered before the move, so that cleanup can go back.
    previousDir = QDir::currentPath();
    home = std::make_unique<QTemporaryDir>();
    QVERIFY(home->isValid());
    // workLikeTheLoadedIsNotOffered relies on this folder: the startup.state it puts here is
    // loaded by the next start.
    QVERIFY(QDir::setCurrent(home->path()));
    // Has to precede DefaultFolder, which takes its path from this variable.
    qputenv("XDG_DATA_HOME", QFile::encodeName(Home(QStringLiteral("data"))));
    folder = SessionKeeper::DefaultFolder();
    // If the variable had no effect, the tests would write and delete in the user's real data
    // folder. A failure in init keeps Qt Test from running the test function.
    QVERIFY2(folder.startsWith(home->path()), qPrintable(folder));
    waits.clear();
}

void tst_Session::cleanup()
{
    // Leave the folder before it is deleted; otherwise the next init would start in a folder that
    // is gone.
    QDir::setCurrent(previousDir);
    home.reset();
}

std::unique_ptr<MainWindow> tst_Session::StartWindow()
{
    auto window = std::make_unique<MainWindow>();
    window->KeepSessionBetweenRuns();
    // Installed before events are processed, so a change noticed during them is recorded instead
    // of starting a real wait. Windows of one test all append to the same list.
    window->session->startWait = [this](int ms) { waits << ms; };
    // Lets the look for work left behind finish, so OfferedFile and the bar can be read as soon as
    // StartWindow returns.
    QCoreApplication::processEvents();
    return window;
}

// Uses a passing window on which KeepSessionBetweenRuns is not called, so it leaves no session
// file or lock of its own. The target folder must exist. A failed save is recorded as a failure
// but returns only from this helper.
void tst_Session::WriteWork(const QString &fileName, const QString &formula)
{
    MainWindow window;
    window.SetFormula(formula);
    QVERIFY(window.SaveStateFile(fileName));
}

// Reads the first item of the file, the formula, without the program's own loader. A missing file
// gives a marker text, so it cannot be taken for work with an empty formula.
QString tst_Session::FormulaIn(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<no file>");
    QDataStream stream(&file);
    // Must be the format version the save uses, or the string could be read wrongly.
    stream.setVersion(QDataStream::Qt_4_8);
    QString formula;
    stream >> formula;
    return formula;
}

void tst_Session::keptWithinTheWaitAfterAChange()
{
    auto window = StartWindow();
    const QString own = window->session->OwnFile();
    QCOMPARE(own, Kept(1));
    // With the clock standing still no time passes between edits, so they can merge into one undo
    // step however slowly the test runs.
    window->history->clock = [] { return qint64(0); };
    QVERIFY(waits.isEmpty());
    // Starting alone writes nothing; the file appears with the first change.
    QVERIFY(!QFile::exists(own));

    window->FormulaEdit->setPlainText(QStringLiteral("y=x"));
    window->FormulaEdit->setPlainText(QStringLiteral("y=x*2"));
    // One wait for the changes that come during it, short enough that a
    // change is on disk within 3 s.
    QCOMPARE(waits.size(), 1);
    QVERIFY(waits.first() <= 3000);
    window->session->WritePending();
    QCOMPARE(FormulaIn(own), QStringLiteral("y=x*2"));

    // Typing on merges into the same step, and is kept too.
    window->FormulaEdit->setPlainText(QStringLiteral("y=x*3"));
    // The write ended the first wait, so the next change has to ask for another. Otherwise later
    // edits would stay unwritten.
    QCOMPARE(waits.size(), 2);
    window->session->WritePending();
    QCOMPARE(FormulaIn(own), QStringLiteral("y=x*3"));
    QCOMPARE(window->history->Stack()->count(), 1);

    // An undo changes the work as well.
    window->history->Stack()->undo();
    QCOMPARE(waits.size(), 3);
    window->session->WritePending();
    // The file must exist and hold the empty formula; a removed file would read as the marker
    // text.
    QCOMPARE(FormulaIn(own), QString());
}

// The program itself, killed as a crash ends it, after it loaded a file.
void tst_Session::StartProgram(QProcess &program, const QStringList &arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Lets the program run without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), home->path());
    // The same folder as in init, so the program's files are found by Kept and by windows of this
    // process. HOME and the configuration folder keep the user's own settings out.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), Home(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), Home(QStringLiteral("config")));
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(home->path());
    program.start(QStringLiteral(FUNCPLOT_BINARY), arguments);
}

void tst_Session::killedProgramLeavesItsWorkAndTheNextStartOffersIt()
{
    const QString work = Home(QStringLiteral("work.state"));
    WriteWork(work, QStringLiteral("y=sin(x)*3"));
    QProcess program;
    StartProgram(program, {work});
    QVERIFY(program.waitForStarted());
    // Another process writes the file, so it is polled for up to 20 s. The folder starts out
    // empty, which makes the program's file number 1.
    QTRY_COMPARE_WITH_TIMEOUT(FormulaIn(Kept(1)), QStringLiteral("y=sin(x)*3"), 20000);
    // On Unix this is SIGKILL, which no handler can catch, so the program gets no chance to remove
    // its file or its lock.
    program.kill();
    QVERIFY(program.waitForFinished());
    QCOMPARE(program.exitStatus(), QProcess::CrashExit);
    // The dead program's lock is left behind.
    QVERIFY(QFile::exists(Kept(1) + QStringLiteral(".lock")));

    auto window = StartWindow();
    // The work is only offered; nothing is loaded before the button is pressed.
    QCOMPARE(window->Formula(), QString());
    QCOMPARE(window->session->OfferedFile(), Kept(1));
    // The window itself is never shown, so isVisible would be false in any case. isVisibleTo tells
    // whether the bar would appear with the window.
    QVERIFY(window->sessionBar->isVisibleTo(window.get()));
    // Read before the click, which deletes the file.
    const QString kept = QFileInfo(Kept(1)).lastModified().toString(QStringLiteral("HH:mm"));
    QCOMPARE(window->sessionBar->restoreButton->text(),
             QStringLiteral("Вернуть работу от ") + kept);
    // The new window writes elsewhere, so its own changes cannot overwrite work still on offer.
    QVERIFY(window->session->OwnFile() != Kept(1));

    window->sessionBar->restoreButton->click();
    QCOMPARE(window->Formula(), QStringLiteral("y=sin(x)*3"));
    QVERIFY(!QFile::exists(Kept(1)));
    QVERIFY(!QFile::exists(Kept(1) + QStringLiteral(".lock")));
    QVERIFY(!window->sessionBar->isVisibleTo(window.get()));
    // One step, and the work was as it started before it.
    window->history->Stack()->undo();
    QCOMPARE(window->Formula(), QString());
    // The restore is the only step on the stack; a second one would let the user undo into a half
    // restored state.
    QVERIFY(!window->history->Stack()->canUndo());
    window->history->Stack()->redo();
    QCOMPARE(window->Formula(), QStringLiteral("y=sin(x)*3"));
}

// A logout's SIGTERM ends the program as a close does: the work it loaded
// is safe in its file, so nothing is left behind, not even the lock.
void tst_Session::terminatedProgramEndsAsOnAClose()
{
    const QString work = Home(QStringLiteral("work.state"));
    WriteWork(work, QStringLiteral("y=x/7"));
    QProcess program;
    StartProgram(program, {work});
    QVERIFY(program.waitForStarted());
    // Kept from the load on, which follows the lock.
    QTRY_COMPARE_WITH_TIMEOUT(FormulaIn(Kept(1)), QStringLiteral("y=x/7"), 20000);
    program.terminate();
    QVERIFY(program.waitForFinished());
    // A process that died of the signal would report CrashExit; NormalExit with code 0 shows that
    // it ended by its own shutdown.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QVERIFY(KeptFiles().isEmpty());
    QVERIFY(!QFile::exists(Kept(1) + QStringLiteral(".lock")));
}

void tst_Session::closingTheOfferDropsTheFile()
{
    // WriteWork does not create folders, and no window has run yet that could have made this one.
    QVERIFY(QDir().mkpath(folder));
    // Number 5 without a lock beside it: the look goes by the files present, not by a count from
    // 1, and a missing lock means nobody holds the work.
    WriteWork(Kept(5), QStringLiteral("y=x^2"));
    auto window = StartWindow();
    QCOMPARE(window->session->OfferedFile(), Kept(5));
    window->sessionBar->closeButton->click();
    QVERIFY(!QFile::exists(Kept(5)));
    QVERIFY(!window->sessionBar->isVisibleTo(window.get()));
    QCOMPARE(window->Formula(), QString());
    QVERIFY(!window->history->Stack()->canUndo());
    // The next start has nothing to offer.
    window.reset();
    QVERIFY(StartWindow()->session->OfferedFile().isEmpty());
}

// Work that a start loads anyway is not offered, and its file goes.
void tst_Session::workLikeTheLoadedIsNotOffered()
{
    WriteWork(Home(QStringLiteral("startup.state")), QStringLiteral("y=x+1"));
    QVERIFY(QDir().mkpath(folder));
    // Holds the same work as startup.state, so an offer would give the user nothing new.
    WriteWork(Kept(3), QStringLiteral("y=x+1"));
    auto window = StartWindow();
    QCOMPARE(window->Formula(), QStringLiteral("y=x+1"));
    QVERIFY(window->session->OfferedFile().isEmpty());
    QVERIFY(window->sessionBar->isHidden());
    QVERIFY(!QFile::exists(Kept(3)));
}

void tst_Session::refusedFileDoesNotBlockTheStart_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("random bytes") << "random";
    QTest::newRow("cut in the formula") << "cut";
    QTest::newRow("empty") << "empty";
    QTest::newRow("1 GiB") << "huge";
    QTest::newRow("pipe without a writer") << "pipe";
    QTest::newRow("link to a device") << "device";
    QTest::newRow("of a later version") << "later";
}

// The newer file is refused and named on the bar; an older good one behind
// it is still offered.
void tst_Session::refusedFileDoesNotBlockTheStart()
{
    QFETCH(QString, kind);
    QVERIFY(QDir().mkpath(folder));
    WriteWork(Kept(1), QStringLiteral("y=x/2"));
    {
        QFile older(Kept(1));
        // ReadWrite opens the file without emptying it, and setFileTime needs it open. The old
        // date makes the refused file the newer one, so the start meets it first.
        QVERIFY(older.open(QIODevice::ReadWrite));
        QVERIFY(older.setFileTime(QDateTime(QDate(2000, 1, 1), QTime(12, 0)),
                                  QFileDevice::FileModificationTime));
    }
    const QString bad = Kept(2);
    std::unique_ptr<PipeWatchdog> watchdog;
    if (kind == QLatin1String("pipe")) {
        QVERIFY(MakeSpecialFile(bad, SpecialFile::Pipe));
        // Opening a pipe for reading blocks while it has no writer. The watchdog guards against a
        // start that hangs there, and the test later demands that it never fired.
        watchdog = std::make_unique<PipeWatchdog>(bad);
    } else if (kind == QLatin1String("device")) {
        // Reading /dev/zero never reaches an end, so a reader that waits for one would not return.
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), bad));
    } else if (kind == QLatin1String("later")) {
        // Whole work, with a block this program does not write yet.
        WriteWork(bad, QStringLiteral("y=x*x"));
        QFile file(bad);
        // Appending keeps the valid work in front, so the refusal can come only from the added
        // block.
        QVERIFY(file.open(QIODevice::Append));
        file.write(QByteArray("fpx1") + QByteArray::fromHex("0000000200000002") + "{}");
    } else {
        QFile file(bad);
        // Opening creates the file empty, which is all the "empty" row needs; none of the branches
        // below applies to it.
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (kind == QLatin1String("random")) {
            QByteArray noise(4096, Qt::Uninitialized);
            // A fixed sequence, the same in each run: it begins with 13 and 151 and stays between
            // 0 and 250.
            for (int i = 0; i < noise.size(); ++i)
                noise[i] = char((i * 7919 + 13) % 251);
            file.write(noise);
        } else if (kind == QLatin1String("cut")) {
            file.write(QByteArray::fromHex("000000100079003D"));
        } else if (kind == QLatin1String("huge")) {
            // The length is set without writing any content, so the row is quick; a start that
            // read the whole file would have to take in 1 GiB.
            QVERIFY(file.resize(qint64(1) << 30));
        }
    }

    auto window = StartWindow();
    if (watchdog)
        QVERIFY(!watchdog->Fired());
    QCOMPARE(window->session->OfferedFile(), Kept(1));
    // One note for the one refused file; the older file is good and brings none.
    QCOMPARE(window->sessionBar->Notes().size(), 1);
    QVERIFY2(window->sessionBar->Notes().first().contains(QDir::toNativeSeparators(bad)),
             qPrintable(window->sessionBar->Notes().first()));
    QVERIFY(window->sessionBar->isVisibleTo(window.get()));
    // The window works as ever, and the refused file is left as it was.
    window->FormulaEdit->setPlainText(QStringLiteral("y=x"));
    QCOMPARE(window->LabelStatus->text(), QStringLiteral("correct"));
    QVERIFY(QFileInfo(bad).exists());
    // The restore takes the older file, so the refusal in front of it has not spoiled the offer.
    window->sessionBar->restoreButton->click();
    QCOMPARE(window->Formula(), QStringLiteral("y=x/2"));
}

void tst_Session::twoWindowsWriteTwoFiles()
{
    auto first = StartWindow();
    auto second = StartWindow();
    // Both windows live in one process, so the process alone cannot tell their files apart; each
    // must have a number of its own.
    QVERIFY(first->session->OwnFile() != second->session->OwnFile());
    first->FormulaEdit->setPlainText(QStringLiteral("y=x"));
    second->FormulaEdit->setPlainText(QStringLiteral("y=-x"));
    first->session->WritePending();
    second->session->WritePending();
    QCOMPARE(FormulaIn(first->session->OwnFile()), QStringLiteral("y=x"));
    QCOMPARE(FormulaIn(second->session->OwnFile()), QStringLiteral("y=-x"));
    QCOMPARE(KeptFiles().size(), 2);

    // A file of a running window is never offered to another, however long
    // the window has run.
    {
        // Makes the lock look two days old without changing its content. Age alone must not turn
        // the lock of a running window into a left over one.
        QFile lock(first->session->OwnFile() + QStringLiteral(".lock"));
        QVERIFY(lock.open(QIODevice::ReadWrite));
        QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addDays(-2),
                                 QFileDevice::FileModificationTime));
    }
    auto third = StartWindow();
    QVERIFY(third->session->OfferedFile().isEmpty());
    // One quits with its change unsaved: the next start offers it.
    const QString left = first->session->OwnFile();
    first.reset();
    QCOMPARE(FormulaIn(left), QStringLiteral("y=x"));
    // The other two windows still run, so only the file of the one that quit is free to be
    // offered.
    QCOMPARE(StartWindow()->session->OfferedFile(), left);
}

// Each row lists steps separated by spaces and says whether the session file should outlast the
// quit. It should only when the work differs from what was last loaded, saved or started with.
void tst_Session::cleanQuit_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("kept");
    QTest::newRow("unchanged") << "" << false;
    QTest::newRow("saved after the change") << "change save" << false;
    // The file is already on disk when the undo comes, so the quit has to remove it.
    QTest::newRow("changed back by undo") << "change write undo" << false;
    QTest::newRow("changed after the save") << "change save change" << true;
    // No write was asked for, so the quit itself must write the pending change.
    QTest::newRow("changed, not yet written") << "change" << true;
    QTest::newRow("loaded by the user") << "load" << false;
    QTest::newRow("shown and resized only") << "resize" << false;
    QTest::newRow("changed and resized") << "change resize" << true;
}

void tst_Session::cleanQuit()
{
    QFETCH(QString, before);
    QFETCH(bool, kept);
    const QString chosen = Home(QStringLiteral("chosen.state"));
    WriteWork(chosen, QStringLiteral("r=a"));
    auto window = StartWindow();
    // Closes the current run of merged edits, so the first step gets an undo entry of its own.
    window->history->EndRun();
    int changes = 0;
    // Skipping empty parts makes the empty row a list without steps instead of one step with no
    // name.
    for (const QString &step : before.split(u' ', Qt::SkipEmptyParts)) {
        if (step == QLatin1String("change")) {
            // The counter makes each text new: y=x+1, then y=x+2. Setting the same text again
            // would not count as a change after a save.
            window->FormulaEdit->setPlainText(QStringLiteral("y=x+%1").arg(++changes));
            window->history->EndRun();
        } else if (step == QLatin1String("save")) {
            window->SaveChosenFile(chosen);
        } else if (step == QLatin1String("load")) {
            window->LoadChosenFile(chosen);
        } else if (step == QLatin1String("write")) {
            window->session->WritePending();
        } else if (step == QLatin1String("resize")) {
            // The sizes inside a window settle only once it is shown, and a resize of the parts
            // must not pass for a change of the work.
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
            window->resize(window->size() + QSize(300, 200));
            // The new size arrives through events, so it is waited for; quitting earlier would
            // test nothing.
            QTRY_VERIFY(window->VisWnd->width() > 400);
        } else if (step == QLatin1String("undo")) {
            window->history->Stack()->undo();
        }
    }
    // Both values are read before the window goes and are needed to judge what it left.
    const QString own = window->session->OwnFile();
    const QString last = window->Formula();
    window.reset();
    QCOMPARE(QFile::exists(own), kept);
    if (kept)
        QCOMPARE(FormulaIn(own), last);
    // Also catches a file left under another number.
    QCOMPARE(KeptFiles().size(), kept ? 1 : 0);
}

void tst_Session::folderNotWritableIsSaidOnce_data()
{
    QTest::addColumn<QString>("trouble");
    QTest::newRow("cannot be made") << "blocked at start";
    QTest::newRow("blocked while running") << "blocked";
    QTest::newRow("removed while running") << "removed";
    QTest::newRow("full disk") << "full";
}

// A file where the folder would be: no one, not even the superuser, makes
// a folder there or writes into it. A full disk is a limit on the size of
// every file written.
void tst_Session::folderNotWritableIsSaidOnce()
{
    QFETCH(QString, trouble);
    // Puts a plain file where the folder belongs. The parent is made first, since before the first
    // start it may not exist, and the folder must be gone for its name to be free.
    const auto blockFolder = [this] {
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(QFileInfo(folder).path()));
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    };
    const bool atStart = trouble == QLatin1String("blocked at start");
    if (atStart)
        blockFolder();
    auto window = StartWindow();
    const QString own = window->session->OwnFile();
    // Makes each formula a step of its own and tries to write it at once, so each call is one
    // success or one failure.
    const auto change = [&window](const QString &formula) {
        window->FormulaEdit->setPlainText(formula);
        window->history->EndRun();
        window->session->WritePending();
    };
    // A successful write first shows that the trouble begins later; the full disk row also needs
    // its content below.
    if (!atStart) {
        change(QStringLiteral("y=x/3"));
        QCOMPARE(FormulaIn(own), QStringLiteral("y=x/3"));
    }
    if (trouble == QLatin1String("blocked")) {
        blockFolder();
    } else if (trouble == QLatin1String("removed")) {
        QVERIFY(QDir(folder).removeRecursively());
    }
    {
        // The limit lasts as long as this object, so leaving the block gives the room back. In the
        // other rows the pointer is null and nothing is limited.
        const std::unique_ptr<FileSizeLimit> full(
            trouble == QLatin1String("full") ? new FileSizeLimit(16) : nullptr);
        // Two writes fail, yet one note is expected: the second failure must not repeat it.
        for (const QString &formula : {QStringLiteral("y=x"), QStringLiteral("y=2*x")})
            change(formula);
    }
    QCOMPARE(window->sessionBar->Notes().size(), 1);
    QVERIFY(window->sessionBar->Notes().first().startsWith(
        QStringLiteral("Работа не сохраняется на случай сбоя: ")));
    QVERIFY(window->sessionBar->isVisibleTo(window.get()));
    // The bar is up for the note alone, without work to restore.
    QVERIFY(!window->sessionBar->IsOffering());
    QCOMPARE(window->LabelStatus->text(), QStringLiteral("correct"));
    QCOMPARE(window->Formula(), QStringLiteral("y=2*x"));
    if (trouble == QLatin1String("full")) {
        // The last whole write stays, and once there is room the work is
        // kept again without another word.
        QCOMPARE(FormulaIn(own), QStringLiteral("y=x/3"));
        // The state file and its lock; a failed write leaves no temporary file behind.
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 2);
        change(QStringLiteral("y=3*x"));
        QCOMPARE(FormulaIn(own), QStringLiteral("y=3*x"));
        QCOMPARE(window->sessionBar->Notes().size(), 1);
    } else if (trouble == QLatin1String("removed")) {
        QVERIFY(!QFileInfo::exists(folder));
        // Destroying the window at the end of the test makes QLockFile warn that it cannot remove
        // its lock, which went with the folder. The message has to be announced before that
        // happens.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("own lock file")));
    } else {
        QVERIFY(QFileInfo(folder).isFile());
        // Announced only where a lock was made. Blocked from the start there is none, and Qt Test
        // fails a test whose announced message never comes.
        if (!atStart)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("own lock file")));
    }
}

void tst_Session::damagedLockTakenOverOnlyWhenLeftOver_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("old");
    QTest::addColumn<bool>("held");
    QTest::addColumn<bool>("offered");
    const QByteArray noise = QByteArray::fromHex("ff00a3177e0a0a9c");
    QTest::newRow("noise, left a day ago") << noise << true << false << true;
    QTest::newRow("empty, left a day ago") << QByteArray() << true << false << true;
    QTest::newRow("noise, just made") << noise << false << false << false;
    // The content is as useless as in the first row and as old, so only the hold on the lock can
    // tell the two apart.
    QTest::newRow("noise over a running window's lock") << noise << true << true << false;
}

// A lock whose content names no process: taken over only when it is no
// lock being made and no running process holds it.
void tst_Session::damagedLockTakenOverOnlyWhenLeftOver()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, old);
    QFETCH(bool, held);
    QFETCH(bool, offered);
    QVERIFY(QDir().mkpath(folder));
    WriteWork(Kept(1), QStringLiteral("y=x-4"));
    const QString lockName = Kept(1) + QStringLiteral(".lock");
    // Constructing it takes no lock; tryLock(0) does, without waiting. It lives to the end of the
    // test, so a held lock stays held while the window starts.
    QLockFile holder(lockName);
    if (held)
        QVERIFY(holder.tryLock(0));
    {
        QFile lock(lockName);
        // Replaces the content that names the process, while holder keeps its hold.
        QVERIFY(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(lock.write(content), qint64(content.size()));
        // Written out before the date is set. Otherwise closing the file would write the bytes
        // later and make it look new again.
        QVERIFY(lock.flush());
        if (old)
            QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addDays(-1),
                                     QFileDevice::FileModificationTime));
    }
    auto window = StartWindow();
    // Holds in all rows: existing work is offered or left alone, not taken as the window's own
    // file.
    QVERIFY(window->session->OwnFile() != Kept(1));
    QCOMPARE(window->session->OfferedFile(), offered ? Kept(1) : QString());
    // A damaged lock is not reported to the user, whether it is taken over or respected.
    QVERIFY(window->sessionBar->Notes().isEmpty());
    if (!offered) {
        QVERIFY(QFile::exists(Kept(1)));
        QFile lock(lockName);
        QVERIFY(lock.open(QIODevice::ReadOnly));
        // A lock that is respected keeps its bytes; the window must not repair or replace it.
        QCOMPARE(lock.readAll(), content);
        return;
    }
    window->sessionBar->restoreButton->click();
    QCOMPARE(window->Formula(), QStringLiteral("y=x-4"));
    QVERIFY(!QFile::exists(Kept(1)));
    // Restoring removes the lock together with the work, so the number is free again.
    QVERIFY(!QFile::exists(lockName));
}

// Supplies main with the application object the windows need; each test function then runs between
// init and cleanup.
QTEST_MAIN(tst_Session)
#include "tst_session.moc"
