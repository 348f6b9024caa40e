#ifndef READUPTO_H
#define READUPTO_H

#include <QByteArray>
#include <QString>

class QIODevice;

// The device's content up to limit + 1 bytes, read in small steps: a
// generous limit reserves no memory for bytes the file does not have, and a
// file that reports no size or a false one (in /proc, on a network mount)
// is still read no further. A result longer than limit tells the caller
// that the content went past it.
QByteArray ReadUpTo(QIODevice &device, qint64 limit);

// The content of a regular file, as ReadUpTo gives it. The name is opened
// without waiting and judged by what it opened: a pipe with no writer would
// block the opening itself, and a pipe, device or socket may never end, so
// anything but a regular file is refused at once. False, with the reason,
// when the file cannot be read.
bool ReadRegularFile(const QString &fileName, qint64 limit, QByteArray &content, QString &reason);

#endif // READUPTO_H
