#ifndef TERMSIGNAL_H
#define TERMSIGNAL_H

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM (a logout, a shutdown, a plain kill) into a signal of the
// event loop, so that the program can end as on a close and keep its work.
// The handler itself only writes a byte into a pipe, which the loop reads.
// One at a time; SIGTERM has its default action again once it is gone.
class TermSignal : public QObject
{
    Q_OBJECT

public:
    explicit TermSignal(QObject *parent = nullptr);
    ~TermSignal() override;

    bool IsInstalled() const { return notifier != nullptr; }

signals:
    void Received();

private:
    static void Handle(int);
    void Take();

    QSocketNotifier *notifier = nullptr;
};

#endif // TERMSIGNAL_H
