#include "plot/functionvis.h"

#include <QDataStream>

namespace {

// Entries go out from the largest name down, the order older files have;
// Qt's own map streaming would write them ascending.
void WriteTable(QDataStream &stream, const ValueTable &table)
{
    stream << quint32(table.size());
    for (auto it = table.cend(); it != table.cbegin();) {
        --it;
        stream << it.key() << it.value();
    }
}

// A table cut short is dropped whole rather than half applied. A count that
// claims more entries than the file holds stops at the end of the file.
void ReadTable(QDataStream &stream, ValueTable &table)
{
    const QDataStream::Status before = stream.status();
    stream.resetStatus();
    table.clear();

    quint32 count = 0;
    stream >> count;
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        QString name;
        double value = 0;
        stream >> name >> value;
        table.insert(name, value);
    }
    if (stream.status() != QDataStream::Ok)
        table.clear();

    if (before != QDataStream::Ok) {
        stream.resetStatus();
        stream.setStatus(before);
    }
}

} // namespace

void FunctionVis::WriteState(QDataStream &stream) const
{
    WriteTable(stream, rangeMin);
    WriteTable(stream, rangeMax);
    WriteTable(stream, parameterValues);
    const ViewWindow window = VisibleWindow();
    stream << window.left << window.top << window.right << window.bottom;
}

// A window without extent or with a value that is not finite is refused by
// SetViewRange, which then keeps the view as it was.
void FunctionVis::ReadState(QDataStream &stream)
{
    ReadTable(stream, rangeMin);
    ReadTable(stream, rangeMax);
    ReadTable(stream, parameterValues);
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    stream >> left >> top >> right >> bottom;
    SetViewRange(left, top, right, bottom);
}
