#ifndef READUPTO_H
#define READUPTO_H

#include <QByteArray>

class QIODevice;

// The device's content up to limit + 1 bytes, read in small steps: a
// generous limit reserves no memory for bytes the file does not have, and a
// file that reports no size or a false one (in /proc, on a network mount)
// is still read no further. A result longer than limit tells the caller
// that the content went past it.
QByteArray ReadUpTo(QIODevice &device, qint64 limit);

#endif // READUPTO_H
