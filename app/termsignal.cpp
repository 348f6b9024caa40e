/*
 * Carries SIGTERM out of the handler through a pipe: Handle writes, the notifier wakes on the read
 * end, and Take empties the pipe and emits Received.
 */
#include "app/termsignal.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The pipe's ends; the handler may touch nothing else.
int pipeEnds[2] = {-1, -1};

} // namespace

TermSignal::TermSignal(QObject *parent) : QObject(parent)
{
    // Neither end blocks: a flood of signals must not stop the handler.
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    notifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &TermSignal::Take);
    struct sigaction action = {};
    action.sa_handler = &TermSignal::Handle;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (::sigaction(SIGTERM, &action, nullptr) != 0) {
        delete notifier;
        notifier = nullptr;
    }
}

TermSignal::~TermSignal()
{
    // The handler goes before the pipe closes, or a late signal would write to a closed or reused
    // descriptor.
    if (notifier) {
        struct sigaction action = {};
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGTERM, &action, nullptr);
    }
    for (int &end : pipeEnds) {
        if (end >= 0)
            ::close(end);
        end = -1;
    }
}

void TermSignal::Handle(int)
{
    // write may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
    errno = saved;
}

void TermSignal::Take()
{
    char bytes[64];
    // Three signals before the loop runs leave three bytes but give one Received; the non-blocking
    // read fails on the empty pipe and ends this.
    while (::read(pipeEnds[0], bytes, sizeof bytes) > 0) {
    }
    emit Received();
}
