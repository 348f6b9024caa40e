#include "app/snapshotbytes.h"

#include <QByteArrayView>

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace {

// Pieces small enough that inflating for a comparison holds no second copy.
constexpr qsizetype pieceBytes = 1 << 16;

// The whole input in one call and the fastest level: the same bytes always
// pack to the same bytes, so two packed snapshots compare by their packed
// bytes alone.
QByteArray Deflated(const QByteArray &plain)
{
    z_stream stream{};
    if (deflateInit(&stream, Z_BEST_SPEED) != Z_OK)
        return {};
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(plain.constData()));
    stream.avail_in = uInt(plain.size());
    QByteArray packed;
    int result = Z_OK;
    while (result == Z_OK) {
        // Grown in steps, never to the size of the plain bytes at once.
        const qsizetype had = packed.size();
        packed.resize(had + std::max<qsizetype>(pieceBytes, had / 2));
        stream.next_out = reinterpret_cast<Bytef *>(packed.data() + had);
        stream.avail_out = uInt(packed.size() - had);
        result = deflate(&stream, Z_FINISH);
        packed.resize(packed.size() - qsizetype(stream.avail_out));
    }
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        return {};
    packed.squeeze();
    return packed;
}

// Inflates packed piece by piece, handing each piece to take; false when a
// piece is refused or the bytes do not inflate to plainSize.
template <typename Take> bool Inflate(const QByteArray &packed, qsizetype plainSize, Take take)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData()));
    stream.avail_in = uInt(packed.size());
    char piece[pieceBytes];
    qsizetype total = 0;
    int result = Z_OK;
    bool taken = true;
    while (result == Z_OK && taken) {
        stream.next_out = reinterpret_cast<Bytef *>(piece);
        stream.avail_out = uInt(sizeof piece);
        result = inflate(&stream, Z_NO_FLUSH);
        const qsizetype got = qsizetype(sizeof piece) - qsizetype(stream.avail_out);
        taken = total + got <= plainSize && take(QByteArrayView(piece, got), total);
        total += got;
    }
    inflateEnd(&stream);
    return taken && result == Z_STREAM_END && total == plainSize;
}

} // namespace

SnapshotBytes::SnapshotBytes(QByteArray plain) : held(std::make_shared<Held>())
{
    held->plainSize = plain.size();
    held->bytes = std::move(plain);
}

QByteArray SnapshotBytes::Plain() const
{
    if (!held)
        return {};
    if (!held->packed)
        return held->bytes;
    QByteArray plain(held->plainSize, Qt::Uninitialized);
    Inflate(held->bytes, held->plainSize, [&plain](QByteArrayView piece, qsizetype at) {
        std::copy(piece.begin(), piece.end(), plain.begin() + at);
        return true;
    });
    return plain;
}

qint64 SnapshotBytes::HeldBytes() const
{
    return held ? held->bytes.size() : 0;
}

qsizetype SnapshotBytes::PlainSize() const
{
    return held ? held->plainSize : 0;
}

bool SnapshotBytes::IsPacked() const
{
    return held && held->packed;
}

// zlib counts in unsigned ints: larger bytes stay as they are.
void SnapshotBytes::Pack() const
{
    if (!held || held->packed || held->plainSize < packMinBytes || held->plainSize > INT_MAX)
        return;
    QByteArray packed = Deflated(held->bytes);
    if (packed.isEmpty() || packed.size() >= held->plainSize)
        return;
    held->bytes = std::move(packed);
    held->packed = true;
}

bool SnapshotBytes::operator==(const SnapshotBytes &other) const
{
    if (held == other.held)
        return true;
    if (PlainSize() != other.PlainSize())
        return false;
    if (PlainSize() == 0)
        return true;
    if (held->packed == other.held->packed)
        return held->bytes == other.held->bytes;
    const Held &packed = held->packed ? *held : *other.held;
    const QByteArray &plain = held->packed ? other.held->bytes : held->bytes;
    return Inflate(packed.bytes, packed.plainSize, [&plain](QByteArrayView piece, qsizetype at) {
        return QByteArrayView(plain).sliced(at, piece.size()) == piece;
    });
}
