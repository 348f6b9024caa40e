/*
 * Translates between the special variables' bits and the one-letter names that key the value
 * tables.
 */
#include "formula/variableletters.h"

const QString &VariableLetterName(int letter)
{
    // Static, because the caller gets a reference that must outlive the call.
    static const QString x = QStringLiteral("x");
    static const QString y = QStringLiteral("y");
    static const QString r = QStringLiteral("r");
    static const QString a = QStringLiteral("a");
    static const QString t = QStringLiteral("t");
    static const QString none;
    switch (letter) {
    case LetterX:
        return x;
    case LetterY:
        return y;
    case LetterR:
        return r;
    case LetterA:
        return a;
    case LetterT:
        return t;
    default:
        return none;
    }
}

int VariableLetterMask(const ValueTable &table)
{
    int mask = 0;
    for (const int letter : {LetterX, LetterY, LetterR, LetterA, LetterT}) {
        // Only the key counts, not its value: a table with x and t gives 1 + 16 = 17.
        if (table.contains(VariableLetterName(letter)))
            mask |= letter;
    }
    return mask;
}
