#pragma once
// Carrying the player's changes onto a newer file that another program (the
// game) wrote while the editor had the save open. The newer file is the base;
// every named field the player changed since the last load or save takes the
// player's value. Fields that a rule ties together move as one unit, so the
// result keeps every rule the editor keeps:
// - a city's three occupation slots (forces and shares): the total stays at
//   most 100;
// - a ship's sails, fitting bits (the ram among them) and rooms (the holds);
// - a person's force and item slots: a dismissal empties the slots;
// - a name part and its copy, which are always written together.
// A byte no field names is its own unit.

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace SaveMerge {

struct Span {
    std::size_t Begin = 0;
    std::size_t End = 0;  // one past the last byte
};

// The spans of bytes that move with the byte at offset: one or two (a
// person's force with the item slots, a name part with its copy), held
// in place, as every field of a save is asked for its unit in a merge.
class Unit
{
public:
    void Add(Span span)
    {
        assert(FCount < 2);
        FSpans[FCount++] = span;
    }
    const Span* begin() const { return FSpans; }
    const Span* end() const { return FSpans + FCount; }

private:
    Span FSpans[2];
    std::size_t FCount = 0;
};

Unit UnitOf(std::size_t offset);

// theirs with every unit in which mine differs from base set to mine's
// bytes. base and mine are images of one size; theirs may be of another
// (bytes past its end are not carried).
std::vector<std::uint8_t> CarryOver(const std::vector<std::uint8_t>& base, const std::vector<std::uint8_t>& mine,
                                    const std::vector<std::uint8_t>& theirs);

// True when the unit holding offset differs between a and b (compared over
// their common length).
bool UnitDiffers(std::size_t offset, const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b);

}  // namespace SaveMerge
