#include "plot/functionvis.h"

#include "geometry/bitidentical.h"
#include "plot/statereader.h"

#include <QDataStream>
#include <QtEndian>

#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr quint32 nullText = 0xFFFFFFFF;
constexpr qsizetype pieceBytes = 1 << 16;

// Entries go out from the largest name down, the order older files have;
// Qt's own map streaming would write them ascending. They are encoded as the
// stream encodes them (big-endian counts, UTF-16 and doubles) into a piece
// of memory handed over whole: the stream's own calls per name cost more
// than the bytes, most of every step of the history with a table of a
// million names. The names are read through constData(): utf16() would
// give a name that is no copy of its own one, changing the table's key.
void WriteTable(QDataStream &stream, const ValueTable &table)
{
    std::vector<char> piece(pieceBytes);
    qsizetype used = 0;
    const auto room = [&](qsizetype bytes) {
        if (used + bytes > pieceBytes) {
            stream.writeRawData(piece.data(), int(used));
            used = 0;
        }
        return bytes <= pieceBytes;
    };
    const auto putCount = [&](quint32 count) {
        room(4);
        qToBigEndian(count, piece.data() + used);
        used += 4;
    };
    putCount(quint32(table.size()));
    for (auto it = table.cend(); it != table.cbegin();) {
        --it;
        const QString &name = it.key();
        putCount(name.isNull() ? nullText : quint32(2 * name.size()));
        if (room(2 * name.size())) {
            qToBigEndian<quint16>(name.constData(), name.size(), piece.data() + used);
            used += 2 * name.size();
        } else {
            // A name longer than the piece goes through the stream itself.
            for (const QChar c : name)
                stream << quint16(c.unicode());
        }
        quint64 bits = 0;
        const double value = it.value();
        std::memcpy(&bits, &value, sizeof bits);
        room(8);
        qToBigEndian(bits, piece.data() + used);
        used += 8;
    }
    stream.writeRawData(piece.data(), int(used));
}

} // namespace

void FunctionVis::WriteState(QDataStream &stream) const
{
    // A range that follows the view is saved as what the view shows; a
    // load takes it as a fixed range.
    ValueTable savedMin = rangeMin;
    ValueTable savedMax = rangeMax;
    const QString &followed = VariableLetterName(FollowedAxisNow());
    if (independentRead && savedMin.contains(followed) && savedMax.contains(followed)) {
        const RangeEnds extent = ExtentOfAxis(followed);
        savedMin.insert(followed, extent.low);
        savedMax.insert(followed, extent.high);
    }
    WriteTable(stream, savedMin);
    WriteTable(stream, savedMax);
    WriteTable(stream, parameterValues);
    // The file keeps the vertical edges as downward values v = -y.
    const WorldWindow window = loadedWindow.valid && SameTransform(loadedWindow.made, Transform())
                                   ? loadedWindow.window
                                   : VisibleWindow();
    stream << window.left << -window.top << window.right << -window.bottom;
}

FunctionVis::SavedState FunctionVis::ReadState(StateReader &reader)
{
    SavedState state;
    state.rangeMin = reader.Table();
    state.rangeMax = reader.Table();
    state.parameterValues = reader.Table();
    state.window.left = reader.Double();
    state.window.top = -reader.Double();
    state.window.right = reader.Double();
    state.window.bottom = -reader.Double();
    return state;
}

// A window without extent or with a value that is not finite is refused by
// ShowWindow, which then keeps the view as it was. The formula in the view
// belongs to the tables being replaced: no curve is drawn until the file's
// formula is checked. Every loaded range is fixed, as the file says.
void FunctionVis::ApplyState(SavedState &&state)
{
    formulaValid = false;
    lastTraceValid = false;
    staleCurve.Drop();
    followedRanges.clear();
    rangeMin = std::move(state.rangeMin);
    rangeMax = std::move(state.rangeMax);
    parameterValues = std::move(state.parameterValues);
    ShowWindow(state.window);
    loadedWindow = {state.window, Transform(), true};
}

void FunctionVis::DropEntriesNotRead()
{
    for (ValueTable *table : {&rangeMin, &rangeMax, &parameterValues}) {
        ValueTable kept;
        for (auto it = inputValues.cbegin(); it != inputValues.cend(); ++it) {
            const auto entry = table->constFind(it.key());
            if (entry != table->cend())
                kept.insert(entry.key(), entry.value());
        }
        *table = std::move(kept);
    }
}
