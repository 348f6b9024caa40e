#ifndef VECTORSTATE_H
#define VECTORSTATE_H

#include <atomic>

// Some library routines that run before a trace (the toolkit's wide fills,
// its string hash) return with the upper halves of the vector registers in
// use. On processors with wide vector units every later scalar maths call
// then pays a state transition, twenty times its own cost. The evaluation
// entry points clear that state first, so whatever ran before, a trace runs
// at the speed of its maths.
class VectorState
{
public:
    // Clears the upper vector state where the processor has one; nothing on
    // other processors. Costs a load and a branch.
    static void ClearUpper()
    {
#if defined(__x86_64__)
        if (guard.load(std::memory_order_relaxed))
            __asm__ __volatile__("vzeroupper");
#endif
    }

    // Whether the processor has the state to clear; read once at start.
    static bool Available();
    // For benchmarks that compare a guarded and an unguarded run; a change
    // to true where the processor lacks the state is ignored.
    static void SetGuardEnabled(bool enabled);
    static bool GuardEnabled()
    {
        return guard.load(std::memory_order_relaxed);
    }

private:
    static std::atomic<bool> guard;
};

#endif // VECTORSTATE_H
