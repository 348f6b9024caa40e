#ifndef WORKSNAPSHOT_H
#define WORKSNAPSHOT_H

#include "app/snapshotbytes.h"
#include "geometry/bitidentical.h"

// The whole work at one moment, as the history keeps it: the bytes a save
// writes, and what they do not hold to the bit: the view's exact scales
// and offsets (the saved window may round in its last bit) and the grid
// and axes switches.
struct WorkSnapshot
{
    SnapshotBytes state;
    double scaleX = 0;
    double scaleY = 0;
    double offsetX = 0;
    double offsetY = 0;
    bool grid = false;
    bool axes = false;

    qint64 Bytes() const { return state.HeldBytes() + qint64(sizeof(WorkSnapshot)); }
    bool operator==(const WorkSnapshot &other) const
    {
        return BitIdentical(scaleX, other.scaleX) && BitIdentical(scaleY, other.scaleY) &&
               BitIdentical(offsetX, other.offsetX) && BitIdentical(offsetY, other.offsetY) &&
               grid == other.grid && axes == other.axes && state == other.state;
    }
    bool operator!=(const WorkSnapshot &other) const { return !(*this == other); }
};

#endif // WORKSNAPSHOT_H
