#ifndef FORMULAERRORS_H
#define FORMULAERRORS_H

#include "formula/formulaparser.h"
#include "formula/variableletters.h"

#include <QString>

// What the status line's tooltip tells about a formula the window refused.
// The texts are those of the help's table of codes.

// The meaning of the failure a parse met, in the help's words.
QString ParseErrorMeaning(FormulaParser::ErrorCause cause);

// Which special letters the formula assigns and reads, and what a plot mode
// needs of them.
QString WrongVariablesHint(AssignedMask assigned, UsedMask read);

#endif // FORMULAERRORS_H
