#include "app/readupto.h"

#include <QCoreApplication>
#include <QFile>
#include <QIODevice>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What tells one version of a file from another without reading it.
bool SameVersion(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

QString Translated(const char *text)
{
    return QCoreApplication::translate("ReadRegularFile", text);
}

enum class Reading
{
    Whole,
    Changed,
    Failed
};

// One reading of the file: the descriptor's version before and after it,
// and what the name names once it is done.
Reading ReadOnce(const QByteArray &path, qint64 limit, QByteArray &content, QString &reason,
                 const std::function<void()> &afterRead)
{
    const int descriptor = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        reason = qt_error_string(errno);
        return Reading::Failed;
    }
    struct stat before = {};
    if (::fstat(descriptor, &before) != 0 || !S_ISREG(before.st_mode)) {
        ::close(descriptor);
        reason = Translated(QT_TRANSLATE_NOOP("ReadRegularFile", "это не обычный файл"));
        return Reading::Failed;
    }
    QFile file;
    if (!file.open(descriptor, QIODevice::ReadOnly | QIODevice::Unbuffered,
                   QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        reason = file.errorString();
        return Reading::Failed;
    }
    // Room for what the file says it holds, so that the content is not
    // moved as it grows; a false size only costs steps.
    content.clear();
    content.reserve(qsizetype(qBound<qint64>(0, qint64(before.st_size), limit) + 1));
    if (!ReadUpTo(file, limit, content, reason))
        return Reading::Failed;
    if (afterRead)
        afterRead();
    struct stat after = {};
    struct stat named = {};
    if (::fstat(descriptor, &after) != 0 || ::stat(path.constData(), &named) != 0 ||
        !SameVersion(before, after) || named.st_dev != after.st_dev || named.st_ino != after.st_ino)
        return Reading::Changed;
    return Reading::Whole;
}

} // namespace

bool ReadUpTo(QIODevice &device, qint64 limit, QByteArray &content, QString &reason)
{
    constexpr qint64 chunkSize = 1 << 16;
    content.resize(0);
    while (content.size() <= limit) {
        const qsizetype had = content.size();
        // Within the room reserved for what the file says it holds: the
        // last look for more would otherwise move all of the content for
        // a byte or two.
        const qint64 room = content.capacity() - had;
        const qint64 wanted = qMin(room > 0 ? qMin(room, chunkSize) : chunkSize, limit + 1 - had);
        content.resize(had + wanted);
        const qint64 got = device.read(content.data() + had, wanted);
        if (got < 0) {
            content.clear();
            reason = device.errorString();
            return false;
        }
        content.resize(had + got);
        if (got == 0)
            break;
    }
    content.squeeze();
    return true;
}

bool ReadRegularFile(const QByteArray &path, qint64 limit, QByteArray &content, QString &reason,
                     const AfterFileRead &afterRead)
{
    for (int reading = 1; reading <= 2; ++reading) {
        const Reading result = ReadOnce(path, limit, content, reason, [&afterRead, reading] {
            if (afterRead)
                afterRead(reading);
        });
        if (result == Reading::Whole)
            return true;
        if (result == Reading::Failed)
            return false;
    }
    content.clear();
    reason = Translated(QT_TRANSLATE_NOOP("ReadRegularFile", "файл менялся, пока его читали"));
    return false;
}

bool ReadRegularFile(const QString &fileName, qint64 limit, QByteArray &content, QString &reason)
{
    return ReadRegularFile(QFile::encodeName(fileName), limit, content, reason);
}
