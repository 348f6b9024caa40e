#ifndef BITIDENTICAL_H
#define BITIDENTICAL_H

#include <cstring>

// Equal to the bit: a value that is not a number equals only the same bits,
// so a comparison that must end (an echo, a cache check) ends on it too.
inline bool BitIdentical(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

#endif // BITIDENTICAL_H
