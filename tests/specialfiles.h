#ifndef SPECIALFILES_H
#define SPECIALFILES_H

// Pipes and sockets under a file name, for the tests of what the program
// does with names that are not regular files. Devices are left out on
// purpose: a test that failed could replace a real one.

#include <QFile>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

enum class SpecialFile
{
    Pipe,
    Socket
};

inline bool MakeSpecialFile(const QString &path, SpecialFile kind)
{
    const QByteArray name = QFile::encodeName(path);
    if (kind == SpecialFile::Pipe)
        return ::mkfifo(name.constData(), 0600) == 0;
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (size_t(name.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound =
        ::bind(descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(descriptor);
    return bound;
}

inline bool IsSpecialFile(const QString &path, SpecialFile kind)
{
    struct stat status = {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    return kind == SpecialFile::Pipe ? S_ISFIFO(status.st_mode) : S_ISSOCK(status.st_mode);
}

// Opens a pipe for writing once a while has passed without the test being
// done with it: a reader stuck in opening it then goes on, so that a hang
// fails the test instead of stopping the run.
class PipeWatchdog
{
public:
    explicit PipeWatchdog(const QString &path)
        : name(QFile::encodeName(path)), watcher([this] { Watch(); })
    {}
    ~PipeWatchdog()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            done = true;
        }
        wake.notify_one();
        watcher.join();
    }
    PipeWatchdog(const PipeWatchdog &) = delete;
    PipeWatchdog &operator=(const PipeWatchdog &) = delete;

    bool Fired() const
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return fired;
    }

private:
    void Watch()
    {
        std::unique_lock<std::mutex> lock(mutex);
        if (wake.wait_for(lock, std::chrono::seconds(5), [this] { return done; }))
            return;
        fired = true;
        const int descriptor = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
        if (descriptor >= 0)
            ::close(descriptor);
    }

    const QByteArray name;
    mutable std::mutex mutex;
    std::condition_variable wake;
    bool done = false;
    bool fired = false;
    std::thread watcher;
};

#endif // SPECIALFILES_H
