#ifndef STATEEXTENSION_H
#define STATEEXTENSION_H

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>

// What a state file keeps beyond its ten fields, in one block after them:
// the four bytes "fpx1", a version and a byte count (32-bit, big-endian as
// the rest of the file) and that many bytes of UTF-8 JSON. A reader of the
// ten fields alone stops before it, so such a file still opens there.
namespace StateExtension {

constexpr quint32 version = 1;
// No more than the largest state file the window loads.
constexpr qint64 maxContentBytes = 16 * 1024 * 1024;

// Nothing for an empty object: a file with nothing to keep beyond its
// fields is what it was before the block.
QByteArray Block(const QJsonObject &content);

struct Reading
{
    enum class Outcome
    {
        // The bytes after the fields are no block (none at all, or others).
        Absent,
        Whole,
        // A later version: what this one knows is read, the rest is skipped.
        Newer,
        // Cut, claiming more bytes than there are, or no JSON object.
        Unreadable
    };
    Outcome outcome = Outcome::Absent;
    QJsonObject content;
};
Reading Read(QByteArrayView afterFields);

// Whether the bytes after the fields begin a block of a later version than
// this one writes; only its header is looked at.
bool IsLaterVersion(QByteArrayView afterFields);

} // namespace StateExtension

#endif // STATEEXTENSION_H
