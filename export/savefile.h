#ifndef SAVEFILE_H
#define SAVEFILE_H

#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;

// Writes bytes under a file name so that the name holds either its old
// content or all of the new one, never a part: a full disk, a folder that
// cannot be written or a name that is a folder fail with the system's
// reason and leave the old file as it was. Only a regular file or a new
// name is written: a pipe, device or socket under the name is refused.
bool SaveWholeFile(const QString &fileName, const QByteArray &bytes, QString &reason);

// The same for bytes made while they are written, so that they need not be
// held all at once: the writer puts them on the device and says whether it
// could, with its reason where it could not. A failure of the device itself
// is reported with the system's reason.
using DeviceWriter = std::function<bool(QIODevice &device, QString &reason)>;
bool SaveWholeFileFrom(const QString &fileName, const DeviceWriter &write, QString &reason);

// Writes all of the bytes, going on after a short write; false when the
// device stops taking them.
bool WriteWhole(QIODevice &device, const QByteArray &bytes);

#endif // SAVEFILE_H
