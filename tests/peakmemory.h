#pragma once

// The process's peak resident set, for tests that hold a feature to a
// memory budget. Each such test is a program of its own, so that no other
// test's memory counts into the peak.

#include <QByteArray>
#include <QFile>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define FUNCPLOT_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FUNCPLOT_ASAN 1
#endif
#endif

namespace PeakMemory {

// Under AddressSanitizer the shadow memory and the quarantine of freed
// blocks count into the resident set as well, so only gross overuse (a
// buffer sized from a hostile count) is caught there.
#ifdef FUNCPLOT_ASAN
constexpr qint64 budgetKb = 1024 * 1024;
#else
constexpr qint64 budgetKb = 200 * 1024;
#endif

// The kernel's high-water mark of the resident set, in kB; -1 without one.
inline qint64 PeakRssKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Hands the memory freed so far back to the system, so that the resident
// set no longer counts it.
inline void ReleaseFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

// Lowers the high-water mark to the current resident set, so that the next
// reading is the peak of what ran in between.
inline void ResetPeakRss()
{
    ReleaseFreedMemory();
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

} // namespace PeakMemory
