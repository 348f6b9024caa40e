#ifndef SAMEBITS_H
#define SAMEBITS_H

#include <cmath>
#include <cstring>

// Equal bits, except that every NaN equals every NaN: the payload of a NaN
// is left to the compiler, which may swap the operands of + and *. The
// evaluator's tests and its differential fuzzer compare results with it.
inline bool SameBits(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, sizeof a) == 0;
}

#endif // SAMEBITS_H
