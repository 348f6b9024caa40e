#include "export/savefile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QIODevice>
#include <QSaveFile>

// Writes on after a short write, so that a failure shows as one with its
// cause instead of as a shorter file.
bool WriteWhole(QIODevice &device, const QByteArray &bytes)
{
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 count = device.write(bytes.constData() + written, bytes.size() - written);
        if (count <= 0)
            return false;
        written += count;
    }
    return true;
}

bool SaveWholeFile(const QString &fileName, const QByteArray &bytes, QString &reason)
{
    return SaveWholeFileFrom(
        fileName, [&bytes](QIODevice &device, QString &) { return WriteWhole(device, bytes); },
        reason);
}

// Unbuffered, so that a full disk fails the write itself: commit() does not
// tell whether its own flush of a buffer reached the disk, and would let the
// short file replace the old one.
bool SaveWholeFileFrom(const QString &fileName, const DeviceWriter &write, QString &reason)
{
    // The new file would take the place of a pipe, device or socket of
    // that name, and the reader or driver behind it would be cut off.
    const QFileInfo existing(fileName);
    if (existing.exists() && !existing.isFile() && !existing.isDir()) {
        reason = QCoreApplication::translate("SaveWholeFile",
                                             "Это не обычный файл: его нельзя заменить.");
        return false;
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        reason = file.errorString();
        return false;
    }
    QString writerReason;
    if (!write(file, writerReason) || !file.flush()) {
        if (file.error() != QFileDevice::NoError) {
            reason = file.errorString();
        } else if (!writerReason.isEmpty()) {
            reason = writerReason;
        } else {
            reason = QCoreApplication::translate("SaveWholeFile", "Файл записан не целиком.");
        }
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        reason = file.errorString();
        return false;
    }
    return true;
}
