#ifndef SAVEFILE_H
#define SAVEFILE_H

#include <QByteArray>
#include <QString>

class QIODevice;

// Writes bytes under a file name so that the name holds either its old
// content or all of the new one, never a part: a full disk, a folder that
// cannot be written or a name that is a folder fail with the system's
// reason and leave the old file as it was. Only a regular file or a new
// name is written: a pipe, device or socket under the name is refused.
bool SaveWholeFile(const QString &fileName, const QByteArray &bytes, QString &reason);

// Writes all of the bytes, going on after a short write; false when the
// device stops taking them.
bool WriteWhole(QIODevice &device, const QByteArray &bytes);

#endif // SAVEFILE_H
