#include "formula/sampleblock.h"

void SampleBlock::Shape(std::size_t slots, std::size_t registers, std::size_t results)
{
    slotCount = slots;
    registerCount = registers;
    resultCount = results;
    // Zeros in the lanes past a short block: the arithmetic runs over all of
    // them, never on memory nothing wrote.
    rows.assign((slots + registers + results) * lanes, 0.0);
}
