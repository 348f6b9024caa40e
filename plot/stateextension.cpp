/*
 * Packs a JSON object into a 12-byte header and its compact text, and takes such a block apart
 * again. Read checks the magic, the size, then version and length before it parses, so the parser
 * gets only bytes that are there. IsLaterVersion looks at the same header without parsing.
 */
#include "plot/stateextension.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QtEndian>

namespace StateExtension {

namespace {

constexpr char magic[] = "fpx1";
// Leaves out the array's closing zero, which is not part of a block.
constexpr qint64 magicBytes = 4;
constexpr qint64 headerBytes = magicBytes + 4 + 4;

} // namespace

QByteArray Block(const QJsonObject &content)
{
    if (content.isEmpty()) {
        return {};
    }
    const QByteArray json = QJsonDocument(content).toJson(QJsonDocument::Compact);
    // The three writes below fill all 12 bytes. The object {"a":1} is 7 bytes of JSON, so its
    // block has 19.
    QByteArray block(headerBytes, Qt::Uninitialized);
    std::copy(magic, magic + magicBytes, block.begin());
    qToBigEndian(version, block.data() + magicBytes);
    qToBigEndian(quint32(json.size()), block.data() + magicBytes + 4);
    return block + json;
}

Reading Read(QByteArrayView afterFields)
{
    Reading reading;
    if (!afterFields.startsWith(QByteArrayView(magic, magicBytes))) {
        return reading;
    }
    // The magic matched, so an early return from here on means a bad block, not an absent one.
    reading.outcome = Reading::Outcome::Unreadable;
    if (afterFields.size() < headerBytes) {
        return reading;
    }
    const quint32 blockVersion = qFromBigEndian<quint32>(afterFields.data() + magicBytes);
    const quint32 length = qFromBigEndian<quint32>(afterFields.data() + magicBytes + 4);
    // The count is checked against the bytes there are before anything is
    // taken for it.
    if (blockVersion == 0 || length > maxContentBytes ||
        qint64(length) > afterFields.size() - headerBytes) {
        return reading;
    }
    QJsonParseError error{};
    // fromRawData wraps the bytes without copying them, so the view's data must stay alive during
    // the parse.
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray::fromRawData(afterFields.data() + headerBytes, qsizetype(length)), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return reading;
    }
    reading.content = document.object();
    reading.outcome = blockVersion > version ? Reading::Outcome::Newer : Reading::Outcome::Whole;
    return reading;
}

bool IsLaterVersion(QByteArrayView afterFields)
{
    return afterFields.size() >= headerBytes &&
           afterFields.startsWith(QByteArrayView(magic, magicBytes)) &&
           qFromBigEndian<quint32>(afterFields.data() + magicBytes) > version;
}

} // namespace StateExtension
