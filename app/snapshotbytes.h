#ifndef SNAPSHOTBYTES_H
#define SNAPSHOTBYTES_H

#include <QByteArray>

#include <memory>

// The state bytes of one snapshot of the work. Copies share them, and a
// large one can be packed (deflated) while the history only keeps it for
// undo: packing one copy packs them all. Comparison is exact either way.
class SnapshotBytes
{
public:
    SnapshotBytes() = default;
    explicit SnapshotBytes(QByteArray plain);

    // The bytes a save writes; inflated into a buffer of their own when packed.
    QByteArray Plain() const;
    // What they take in memory now.
    qint64 HeldBytes() const;
    qsizetype PlainSize() const;
    bool IsPacked() const;
    // Packs bytes of at least packMinBytes, when that saves room. The value
    // stays what it was.
    void Pack() const;

    bool operator==(const SnapshotBytes &other) const;
    bool operator!=(const SnapshotBytes &other) const { return !(*this == other); }

    // Below this, the room packing saves is not worth its time.
    static constexpr qsizetype packMinBytes = 1 << 20;

private:
    struct Held
    {
        QByteArray bytes;
        qsizetype plainSize = 0;
        bool packed = false;
    };

    std::shared_ptr<Held> held;
};

#endif // SNAPSHOTBYTES_H
