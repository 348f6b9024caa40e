#ifndef VALUETABLE_H
#define VALUETABLE_H

#include <QMap>
#include <QString>

// Values pass between the formula and the rest of the program by name:
// the plot view writes what the formula reads into one table and reads
// what the statements computed from another.
using ValueTable = QMap<QString, double>;

// Where one statement's expression lies in the blank-free formula text:
// from just after its "=" up to (not including) the closing ";" or the end.
struct StatementSpan
{
    unsigned int start = 0;
    unsigned int end = 0;
};

using StatementTable = QMap<QString, StatementSpan>;

#endif // VALUETABLE_H
