#include "formula/vectorstate.h"

namespace {

bool ProcessorHasUpperState()
{
#if defined(__x86_64__)
    // Also true only when the system saves the wide registers, so the
    // instruction cannot fault.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx");
#else
    return false;
#endif
}

} // namespace

std::atomic<bool> VectorState::guard{ProcessorHasUpperState()};

bool VectorState::Available()
{
    static const bool available = ProcessorHasUpperState();
    return available;
}

void VectorState::SetGuardEnabled(bool enabled)
{
    guard.store(enabled && Available(), std::memory_order_relaxed);
}
