#ifndef ALLOCATIONCOUNTER_H
#define ALLOCATIONCOUNTER_H

// Every heap allocation of the process passes through malloc, Qt's strings
// and containers included, so counting its calls shows whether a step
// allocates. Include this in one file of a test executable only. The
// sanitizers bring their own allocator; there FUNCPLOT_COUNTS_ALLOCATIONS is
// not defined and a test skips its count.

#include <atomic>
#include <cstddef>

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#define FUNCPLOT_COUNTS_ALLOCATIONS 1
extern "C" {
void *__libc_malloc(std::size_t size);
void *__libc_calloc(std::size_t count, std::size_t size);
void *__libc_realloc(void *pointer, std::size_t size);
}

namespace {
std::atomic<long> allocationCount{0};
}

extern "C" void *malloc(std::size_t size) noexcept
{
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

extern "C" void *calloc(std::size_t count, std::size_t size) noexcept
{
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}

extern "C" void *realloc(void *pointer, std::size_t size) noexcept
{
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(pointer, size);
}
#endif

#endif // ALLOCATIONCOUNTER_H
