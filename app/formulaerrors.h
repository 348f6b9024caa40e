#ifndef FORMULAERRORS_H
#define FORMULAERRORS_H

#include "formula/formulaparser.h"
#include "plot/variableletters.h"

#include <QString>

// What the status line's tooltip and the editor's mark tell about a formula
// the window refused. The texts are those of the help's table of codes.

// The number of characters the parser reads: all but the blanks.
qsizetype BlankFreeLength(const QString &text);

// The meaning of the failure a parse met, in the help's words.
QString ParseErrorMeaning(FormulaParser::ErrorCause cause);

// The editor position of the character at index of the blank-free text, or
// of its last character for an index past the end (a reader that ran off
// the end); -1 when the text has no character to mark.
qsizetype ErrorMarkPosition(const QString &editorText, qsizetype index);

// Which special letters the formula assigns and reads, and what a plot mode
// needs of them.
QString WrongVariablesHint(AssignedMask assigned, UsedMask read);

#endif // FORMULAERRORS_H
