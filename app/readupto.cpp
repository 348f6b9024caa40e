#include "app/readupto.h"

#include <QIODevice>

QByteArray ReadUpTo(QIODevice &device, qint64 limit)
{
    constexpr qint64 chunkSize = 1 << 16;
    QByteArray data;
    while (data.size() <= limit) {
        const QByteArray chunk = device.read(qMin(chunkSize, limit + 1 - data.size()));
        if (chunk.isEmpty())
            break;
        data += chunk;
    }
    return data;
}
