#ifndef READUPTO_H
#define READUPTO_H

#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;

// The device's content up to limit + 1 bytes, read in small steps: a
// generous limit reserves no memory for bytes the file does not have, and a
// file that reports no size or a false one (in /proc, on a network mount)
// is still read no further. A result longer than limit tells the caller
// that the content went past it. A failed read is no end of the content:
// false, with the device's reason.
bool ReadUpTo(QIODevice &device, qint64 limit, QByteArray &content, QString &reason);

// Called after each reading of a file, before it is looked at again, with
// the number of the reading (1 or 2); tests change the file there.
using AfterFileRead = std::function<void(int reading)>;

// The content of a regular file, as ReadUpTo gives it. The name is opened
// without waiting and judged by what it opened: a pipe with no writer would
// block the opening itself, and a pipe, device or socket may never end, so
// anything but a regular file is refused at once. A file whose identity,
// size or change times differ after the reading from before it, or whose
// name now names another file, was changed while it was read: it is read
// once more, and refused if it changed again. False, with the reason, when
// the file cannot be read whole. The name is the file's bytes, as the user
// gave them.
bool ReadRegularFile(const QByteArray &path, qint64 limit, QByteArray &content, QString &reason,
                     const AfterFileRead &afterRead = {});
// The same for a name in the program's text.
bool ReadRegularFile(const QString &fileName, qint64 limit, QByteArray &content, QString &reason);

#endif // READUPTO_H
