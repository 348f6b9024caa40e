#include "plot/statereader.h"

#include <QDataStream>
#include <QIODevice>
#include <QtEndian>

namespace {

constexpr quint32 nullText = 0xFFFFFFFF;
// The least an entry takes: an empty name's count and a double.
constexpr qint64 smallestEntry = 4 + 8;

} // namespace

StateReader::StateReader(QDataStream &stream, Tables tables) : stream(stream), tables(tables) {}

// True when a field of this many bytes is there to read. No bytes at all
// at the start of a field is a clean end; some, but too few, a cut field.
bool StateReader::Available(qint64 bytes)
{
    if (ended || damaged)
        return false;
    const qint64 left = stream.device()->bytesAvailable();
    if (left >= bytes)
        return true;
    if (left == 0)
        ended = true;
    else
        damaged = true;
    return false;
}

template <typename T> T StateReader::Fixed()
{
    T value{};
    if (Available(qint64(sizeof(T))))
        stream >> value;
    return value;
}

qint32 StateReader::Int()
{
    return Fixed<qint32>();
}

bool StateReader::Flag()
{
    return Fixed<bool>();
}

double StateReader::Double()
{
    return Fixed<double>();
}

QString StateReader::Text()
{
    if (!Available(4))
        return QString();
    const quint32 count = qFromBigEndian<quint32>(stream.device()->peek(4).constData());
    if (count != nullText &&
        (count % 2 != 0 || qint64(count) > stream.device()->bytesAvailable() - 4)) {
        damaged = true;
        return QString();
    }
    QString text;
    stream >> text;
    return text;
}

// Entries are checked one by one as well: a name may be longer than the
// count allowed for.
ValueTable StateReader::Table()
{
    ValueTable table;
    const quint32 count = Fixed<quint32>();
    if (ended || damaged)
        return table;
    if (qint64(count) > stream.device()->bytesAvailable() / smallestEntry) {
        damaged = true;
        return table;
    }
    for (quint32 i = 0; i < count; ++i) {
        const QString name = Text();
        const double value = Fixed<double>();
        // An end inside the table is a cut, not a clean end.
        if (ended || damaged) {
            damaged = true;
            return ValueTable();
        }
        if (tables == Tables::Kept)
            table.insert(name, value);
    }
    return table;
}
