#ifndef SAMPLEBLOCK_H
#define SAMPLEBLOCK_H

#include <cstddef>
#include <cstdint>
#include <vector>

// The scratch of a block evaluation: one row of lanes per slot of the
// compiled programs, per level of their accumulator and stack, and per
// statement's result, lane k holding sample k. The rows are sized once, so
// that evaluating a block allocates nothing.
class SampleBlock
{
public:
    static constexpr std::size_t lanes = 64;
    static constexpr std::size_t noSlot = static_cast<std::size_t>(-1);

    void Shape(std::size_t slots, std::size_t registers, std::size_t results);
    void Forget() { stamp = 0; }

    double *SlotRow(std::size_t slot) { return rows.data() + slot * lanes; }
    double *RegisterRow(std::size_t level) { return rows.data() + (slotCount + level) * lanes; }
    double *ResultRow(std::size_t statement)
    {
        return rows.data() + (slotCount + registerCount + statement) * lanes;
    }
    const double *ResultRow(std::size_t statement) const
    {
        return rows.data() + (slotCount + registerCount + statement) * lanes;
    }
    std::size_t ResultCount() const { return resultCount; }

    // Which tie of which programs the rows were laid out for; 0 for none.
    std::uint64_t stamp = 0;
    // The slot of the sampled variable; noSlot where the programs do not
    // read it.
    std::size_t varyingSlot = noSlot;
    // Where "random" is drawn at more than one place, the block runs lane by
    // lane, so that the draws come in the order of the samples.
    bool laneByLane = false;

private:
    std::vector<double> rows;
    std::size_t slotCount = 0;
    std::size_t registerCount = 0;
    std::size_t resultCount = 0;
};

#endif // SAMPLEBLOCK_H
