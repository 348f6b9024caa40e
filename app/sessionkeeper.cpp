#include "app/sessionkeeper.h"

#include "app/sessionbar.h"
#include "export/savefile.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <sys/types.h>

namespace {

// More windows than anyone runs at once; past it the work is not kept.
constexpr int maxWindows = 1000;

const QString keptNamePattern = QStringLiteral("session-*.state");

QString KeptName(int number)
{
    return QStringLiteral("session-%1.state").arg(number);
}

QString LockName(const QString &fileName)
{
    return fileName + QStringLiteral(".lock");
}

enum class LockOutcome
{
    Taken,
    // A running window holds it.
    Held,
    Failed,
};

bool IsProcessGone(qint64 pid)
{
    return pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

// A lock of unreadable content (cut as it was made, damaged on the disk)
// names no process to ask. Any lock is written whole within moments of
// being made, so one this old is no lock being made.
constexpr qint64 damagedLockAgeMs = 10000;

// A lock is freed only by its owner's end: a window may run for days
// without touching its lock, so no age makes a readable one stale.
bool IsLeftOver(const QLockFile &lock)
{
    qint64 pid = 0;
    QString host;
    QString application;
    if (lock.getLockInfo(&pid, &host, &application))
        return host == QSysInfo::machineHostName() && IsProcessGone(pid);
    const QDateTime made = QFileInfo(lock.fileName()).lastModified();
    return made.isValid() && qAbs(made.msecsTo(QDateTime::currentDateTime())) > damagedLockAgeMs;
}

// The lock of a process that died without a word is taken over; the
// removal itself fails while a running process holds the file locked.
LockOutcome TakeLock(QLockFile &lock)
{
    lock.setStaleLockTime(0);
    if (lock.tryLock(0))
        return LockOutcome::Taken;
    if (lock.error() != QLockFile::LockFailedError)
        return LockOutcome::Failed;
    if (IsLeftOver(lock) && lock.removeStaleLockFile() && lock.tryLock(0))
        return LockOutcome::Taken;
    return LockOutcome::Held;
}

// What the keeper compares the work by: a digest, not a copy, so that work
// of megabytes is not held twice more beside the history's.
QByteArray Digest(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

} // namespace

SessionKeeper::SessionKeeper(const QString &folder, Capture capture, Examine examine,
                             Restore restore, SessionBar &bar, QObject *parent)
    : QObject(parent), folder(folder), capture(std::move(capture)), examine(std::move(examine)),
      restore(std::move(restore)), bar(bar)
{
    wait.setSingleShot(true);
    connect(&wait, &QTimer::timeout, this, &SessionKeeper::WritePending);
    startWait = [this](int ms) { wait.start(ms); };
    connect(&bar, &SessionBar::RestoreAsked, this, &SessionKeeper::RestoreOffered);
    connect(&bar, &SessionBar::Closed, this, &SessionKeeper::TurnDownOffer);
}

SessionKeeper::~SessionKeeper() = default;

QString SessionKeeper::DefaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

void SessionKeeper::Start()
{
    keptElsewhere = Digest(capture());
    if (!TakeOwnFile())
        return;
    QTimer::singleShot(0, this, &SessionKeeper::LookForLeftWork);
}

// A name no file has yet: a file left behind keeps its name until it is
// taken back or turned down.
bool SessionKeeper::TakeOwnFile()
{
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        SayNotKept(tr("не удалось создать папку «%1»").arg(QDir::toNativeSeparators(folder)));
        return false;
    }
    const QDir dir(folder);
    for (int number = 1; number <= maxWindows; ++number) {
        const QString name = dir.filePath(KeptName(number));
        const QFileInfo info(name);
        if (info.exists() || info.isSymLink())
            continue;
        auto lock = std::make_unique<QLockFile>(LockName(name));
        switch (TakeLock(*lock)) {
        case LockOutcome::Taken:
            if (QFileInfo::exists(name))
                continue;
            ownFile = name;
            ownLock = std::move(lock);
            return true;
        case LockOutcome::Held:
            continue;
        case LockOutcome::Failed:
            SayNotKept(tr("в папку «%1» нельзя писать").arg(QDir::toNativeSeparators(folder)));
            return false;
        }
    }
    SayNotKept(tr("открыто слишком много окон"));
    return false;
}

// Newest first; the first that reads and differs from the work just
// loaded is offered, and the unreadable ones newer than it are named.
void SessionKeeper::LookForLeftWork()
{
    QStringList refused;
    const QFileInfoList kept = QDir(folder).entryInfoList(
        {keptNamePattern}, QDir::Files | QDir::System | QDir::Hidden, QDir::Time);
    for (const QFileInfo &info : kept) {
        if (info.absoluteFilePath() != QFileInfo(ownFile).absoluteFilePath() &&
            TryOffer(info.absoluteFilePath(), refused))
            break;
    }
    for (const QString &line : refused)
        bar.Note(line);
}

bool SessionKeeper::TryOffer(const QString &fileName, QStringList &refused)
{
    auto lock = std::make_unique<QLockFile>(LockName(fileName));
    if (TakeLock(*lock) != LockOutcome::Taken)
        return false;
    QByteArray content;
    QString reason;
    if (!examine(fileName, content, reason)) {
        refused << tr("Прошлая работа из «%1» пропущена: %2")
                       .arg(QDir::toNativeSeparators(fileName), reason);
        return false;
    }
    // Nothing to give back: the file only takes room.
    if (content == capture()) {
        QFile::remove(fileName);
        return false;
    }
    offeredFile = fileName;
    offeredLock = std::move(lock);
    bar.Offer(QFileInfo(fileName).lastModified());
    return true;
}

void SessionKeeper::RestoreOffered()
{
    if (offeredFile.isEmpty())
        return;
    QString reason;
    if (restore(offeredFile, reason)) {
        DropOffered();
        return;
    }
    bar.EndOffer();
    bar.Note(tr("Работу из «%1» вернуть не удалось: %2")
                 .arg(QDir::toNativeSeparators(offeredFile), reason));
    offeredFile.clear();
    offeredLock.reset();
}

void SessionKeeper::TurnDownOffer()
{
    if (!offeredFile.isEmpty())
        DropOffered();
}

void SessionKeeper::DropOffered()
{
    QFile::remove(offeredFile);
    offeredFile.clear();
    offeredLock.reset();
    bar.EndOffer();
}

// Changes during the wait go with it: a run of typing is written every
// writeDelayMs, not only once it stops.
void SessionKeeper::Changed()
{
    changedSinceKept = true;
    if (!ownLock || waiting)
        return;
    waiting = true;
    startWait(writeDelayMs);
}

void SessionKeeper::WritePending()
{
    waiting = false;
    if (!ownLock)
        return;
    const QByteArray bytes = capture();
    if (Digest(bytes) != written)
        Write(bytes);
}

void SessionKeeper::MarkKept()
{
    keptElsewhere = Digest(capture());
    changedSinceKept = false;
}

// A new size of the plot moves the saved window's edges, but it is no
// change of the work: only the changes the history takes count.
void SessionKeeper::Finish()
{
    wait.stop();
    waiting = false;
    if (ownLock) {
        const QByteArray bytes = capture();
        const QByteArray digest = Digest(bytes);
        if (!changedSinceKept || digest == keptElsewhere)
            QFile::remove(ownFile);
        else if (digest != written)
            Write(bytes);
    }
    ownLock.reset();
    ownFile.clear();
    offeredLock.reset();
    offeredFile.clear();
}

// A failed write leaves the last whole one; the next change tries again.
void SessionKeeper::Write(const QByteArray &bytes)
{
    QString reason;
    if (SaveWholeFile(ownFile, bytes, reason)) {
        written = Digest(bytes);
        return;
    }
    SayNotKept(reason);
}

void SessionKeeper::SayNotKept(const QString &reason)
{
    if (toldNotKept)
        return;
    toldNotKept = true;
    bar.Note(tr("Работа не сохраняется на случай сбоя: %1").arg(reason));
}
