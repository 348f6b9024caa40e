#ifndef SESSIONKEEPER_H
#define SESSIONKEEPER_H

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class QLockFile;
class SessionBar;

// Keeps the window's work on disk while it runs, so that a crash or a
// close without saving loses at most the last moments: after a change the
// whole work is written to a file of the window's own in the data folder,
// at most once per writeDelayMs, and at the end. Each file is held by a
// lock while its window runs. At start, the newest file that no running
// window holds and that differs from the loaded work is offered back on
// the bar.
class SessionKeeper : public QObject
{
    Q_OBJECT

public:
    // The work's bytes, as a save writes them.
    using Capture = std::function<QByteArray()>;
    // Reads a kept file as a state file is read, refusing what a load
    // refuses; false with the reason.
    using Examine =
        std::function<bool(const QString &fileName, QByteArray &content, QString &reason)>;
    // Loads a kept file as one step of the history; false with the reason.
    using Restore = std::function<bool(const QString &fileName, QString &reason)>;

    SessionKeeper(const QString &folder, Capture capture, Examine examine, Restore restore,
                  SessionBar &bar, QObject *parent = nullptr);
    ~SessionKeeper() override;

    // The folder of the program's own data, where the work is kept.
    static QString DefaultFolder();
    static constexpr int writeDelayMs = 2000;

    // Takes a file of its own now and looks for work left behind once the
    // event loop runs, after a file named on the command line is loaded.
    void Start();
    // The work changed: it is written within writeDelayMs.
    void Changed();
    // The work is now safe elsewhere (saved or loaded by the user): a quit
    // without a later change needs no kept file.
    void MarkKept();
    // The window closes: the work is written once more, or the file goes
    // when the work is safe elsewhere. Nothing is kept after it.
    void Finish();

    // Where it writes; empty while it keeps nothing.
    QString OwnFile() const { return ownFile; }
    // The file on offer; empty when none.
    QString OfferedFile() const { return offeredFile; }
    // Writes what changed since the wait began; the wait's end calls it.
    void WritePending();
    // Starts the wait before a write; tests replace it and call
    // WritePending themselves.
    std::function<void(int ms)> startWait;

private:
    void LookForLeftWork();
    bool TakeOwnFile();
    bool TryOffer(const QString &fileName, QStringList &refused);
    void RestoreOffered();
    void TurnDownOffer();
    void DropOffered();
    void Write(const QByteArray &bytes);
    void SayNotKept(const QString &reason);

    const QString folder;
    Capture capture;
    Examine examine;
    Restore restore;
    SessionBar &bar;
    QTimer wait;
    bool waiting = false;
    bool toldNotKept = false;
    bool changedSinceKept = false;
    // Digests of the work saved or loaded by the user, and of the last write.
    QByteArray keptElsewhere;
    QByteArray written;
    QString ownFile;
    std::unique_ptr<QLockFile> ownLock;
    QString offeredFile;
    std::unique_ptr<QLockFile> offeredLock;
};

#endif // SESSIONKEEPER_H
