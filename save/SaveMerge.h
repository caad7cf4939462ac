#pragma once
// Carrying the player's changes onto a newer file that another program (the
// game) wrote while the editor had the save open. The newer file is where
// the merge starts; every unit in which the player changed a byte since the
// last load or save takes the player's bytes, whole. A unit is what one
// rule ties together, so the result keeps every rule that both the player's
// image and the newer file kept (MergeRules checks them):
// - a city's three occupation slots (forces and shares): the total stays at
//   most 100;
// - a ship's type with its sails, fitting bits (the ram among them) and
//   rooms: the type decides the masts and the room positions, the fitting
//   bits the holds' rooms, and the fore sail and the ram exclude each other;
// - a person's force and item slots with the item-table entries of every
//   item they hold: a dismissal empties the slots and gives the items back
//   to the protagonist. Whoever holds an item in any of the three images is
//   linked to it, and everything linked moves as one, so an item never ends
//   with a holder the side it came from did not give it;
// - a name part and its copy, which are always written together;
// - the force name with the protagonist index, which decides the force that
//   goes by that name.
// Any other named field is its own unit, and so is a byte no field names.

#include "save/SaveLayout.h"

#include <QString>

#include <bitset>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace SaveMerge {

using Image = std::vector<std::uint8_t>;

struct Span {
    std::size_t Begin = 0;
    std::size_t End = 0;  // one past the last byte
};

// The spans of bytes that move with one byte, in offset order. Every field
// of a save is asked for its unit in a merge, so a unit allocates nothing: a
// unit the layout fixes holds its few spans in place; a unit of linked
// persons and items, which can be of any size, is a view of the spans its
// TMergeUnits holds, and must not outlive it.
class Unit
{
public:
    static constexpr std::size_t HeldSpans = 2;

    void Add(Span span)
    {
        assert(FCount < HeldSpans && !FViewBegin);
        FHeld[FCount++] = span;
    }
    static Unit View(const Span* begin, const Span* end, int linked)
    {
        Unit unit;
        unit.FViewBegin = begin;
        unit.FViewEnd = end;
        unit.FLinked = linked;
        return unit;
    }
    const Span* begin() const { return FViewBegin ? FViewBegin : FHeld; }
    const Span* end() const { return FViewBegin ? FViewEnd : FHeld + FCount; }
    // The number of a unit of linked persons and items, which tells it from
    // every other such unit of the same TMergeUnits; -1 for a unit the
    // layout fixes.
    int Linked() const { return FLinked; }

private:
    Span FHeld[HeldSpans];
    std::size_t FCount = 0;
    const Span* FViewBegin = nullptr;
    const Span* FViewEnd = nullptr;
    int FLinked = -1;
};

// The units of one merge. Most are fixed by the layout; the persons and
// items linked by holding are found in the three images. Keeps references
// to base and mine, which must outlive it.
class TMergeUnits
{
public:
    TMergeUnits(const Image& base, const Image& mine, const Image& theirs);
    TMergeUnits(const TMergeUnits&) = delete;
    TMergeUnits& operator=(const TMergeUnits&) = delete;

    // The unit holding the byte at offset.
    Unit Of(std::size_t offset) const;
    // True when the player changed the unit holding offset: it differs
    // between base and mine (compared over their common length).
    bool MineChanged(std::size_t offset) const;

private:
    static constexpr int Nodes = Layout::ItemCount + Layout::PersonCount;
    // An item's entry is one span, a person's force and its item slots two.
    static constexpr int MostSpans = Layout::ItemCount + 2 * Layout::PersonCount;

    int NodeOf(std::size_t offset) const;

    const Image& FBase;
    const Image& FMine;
    std::uint16_t FLinkedOf[Nodes];   // node: items first, then persons
    std::uint16_t FFirst[Nodes];      // linked unit: its first span
    std::uint16_t FEnd[Nodes];        // linked unit: one past its last span
    Span FSpans[MostSpans];
    std::bitset<Nodes> FMineChangedLinked;  // by linked unit
};

// theirs with every unit in which mine differs from base set to mine's
// bytes. base and mine are images of one size; theirs may be of another
// (bytes past its end are not carried), though a merge onto one is refused
// (CanCarryOver).
Image CarryOver(const Image& base, const Image& mine, const Image& theirs);

// Whether the player's changes may be carried onto theirs field by field:
// not when theirs is the save of another protagonist, whose persons, force
// and gold are others, nor when it has another size, whose bytes past the
// tables are not the ones the player saw. When not, why (if given) gets a
// short Korean reason for the player.
bool CanCarryOver(const Image& base, const Image& theirs, QString* why = nullptr);

// True when the named field holding offset (the byte itself where no field
// names it) differs between a and b. Bytes that only one of them has differ.
// The question about the game's newer file marks with this the fields the
// player changed too: a unit holds fields the player never touched.
bool FieldDiffers(std::size_t offset, const Image& a, const Image& b);

// True when the unit holding offset differs between a and b, the units found
// from a and b alone. Finds the linked persons and items anew on every call:
// a caller asking for many offsets makes one TMergeUnits instead.
bool UnitDiffers(std::size_t offset, const Image& a, const Image& b);

}  // namespace SaveMerge
