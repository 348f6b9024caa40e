#ifndef STATEREADER_H
#define STATEREADER_H

#include "formula/valuetable.h"

#include <QString>

class QDataStream;

// Reads the fields of a state file and tells whether a save could have
// written what it read. A file that ends at a field boundary gives every
// later field its empty value (0, false, empty text or table), as older,
// shorter files need; a field cut in its middle, a text of an odd byte
// count or one longer than the bytes left, or a table counting more entries
// than the bytes left can hold marks the file damaged, and what was read
// must not be applied.
class StateReader
{
public:
    // Checked reads every table entry and keeps none: a file can be judged
    // whole before memory is spent on its tables.
    enum class Tables
    {
        Kept,
        Checked
    };

    explicit StateReader(QDataStream &stream, Tables tables = Tables::Kept);

    QString Text();
    qint32 Int();
    bool Flag();
    double Double();
    ValueTable Table();

    // The file ended at a field boundary before the last field read.
    bool Ended() const { return ended; }
    bool Damaged() const { return damaged; }

private:
    bool Available(qint64 bytes);
    template <typename T> T Fixed();

    QDataStream &stream;
    const Tables tables;
    bool ended = false;
    bool damaged = false;
};

#endif // STATEREADER_H
