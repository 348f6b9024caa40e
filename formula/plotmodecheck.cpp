/*
 * Decides from two bit masks, the letters read and those assigned, whether a formula can be
 * plotted and over which letter.
 */
#include "formula/plotmodecheck.h"

int CountMaskBits(int m)
{
    int count = 0;
    // Unsigned, so the shift brings in zeros and a negative mask still ends the loop.
    for (auto bits = static_cast<unsigned>(m); bits != 0; bits >>= 1) {
        count += static_cast<int>(bits & 1u);
    }
    return count;
}

bool CheckPlotMode(UsedMask &used, AssignedMask &assigned)
{
    const int assignedCount = CountMaskBits(assigned);
    if (used == LetterT && (assigned & LetterT) == 0 && assignedCount == 2) {
        return true;
    }
    // A lone assigned t has no curve: no mode turns it into a point.
    if (assignedCount == 1 && assigned != LetterT) {
        // t may be read beside the independent variable: used 17 (x and t) with assigned 2 (y)
        // leaves used 1.
        const int independent = used & ~LetterT;
        if (independent != 0 && CountMaskBits(independent) == 1 && (used & assigned) == 0) {
            used = independent;
            return true;
        }
    }
    used = 0;
    assigned = 0;
    return false;
}

UsedMask ConstantCurveAxis(UsedMask read, AssignedMask assigned)
{
    constexpr int specials = LetterX | LetterY | LetterR | LetterA | LetterT;
    if ((read & specials) != 0)
        return 0;
    switch (assigned) {
    case LetterY:
        return LetterX;
    case LetterX:
        return LetterY;
    case LetterR:
        return LetterA;
    // Two letters assigned together match no case.
    default:
        return 0;
    }
}
