#ifndef VARIABLELETTERS_H
#define VARIABLELETTERS_H

#include "formula/valuetable.h"

#include <QString>

// Bits of the special variables in UsedMask and AssignedMask.
enum VariableLetters
{
    LetterX = 1,
    LetterY = 2,
    LetterR = 4,
    LetterA = 8,
    LetterT = 16
};
using UsedMask = int;
using AssignedMask = int;

// The one-letter name of a special variable's bit (empty for any other value),
// and the bits of the special variables that are keys of a table.
const QString &VariableLetterName(int letter);
int VariableLetterMask(const ValueTable &table);

#endif // VARIABLELETTERS_H
