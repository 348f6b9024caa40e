#ifndef FORMULAERRORS_H
#define FORMULAERRORS_H

#include "plot/functionvis.h"

#include <QString>

// What the status line's tooltip and the editor's mark tell about a formula
// the window refused. The texts are those of the help's table of codes.

// The number of characters the parser reads: all but the blanks.
qsizetype BlankFreeLength(const QString &text);

// The meaning of the failure a parse met, in the help's words.
QString ParseErrorMeaning(FormulaParser::ErrorCause cause);

// The editor position of the character the reader stopped at, for a failed
// parse of editorText with the given code; stoppedAt is where the parser's
// reader stood in the blank-free text. -1 when the text has no character to
// mark.
qsizetype ParseErrorPosition(const QString &editorText, int code, qsizetype stoppedAt);

// Which special letters the formula assigns and reads, and what a plot mode
// needs of them.
QString WrongVariablesHint(AssignedMask assigned, UsedMask read);

#endif // FORMULAERRORS_H
