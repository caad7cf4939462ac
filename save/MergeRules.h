#pragma once
// The rules the window keeps while the player types, checked on the result
// of a merge (SaveMerge::CarryOver). A save from the game may already break
// a rule somewhere, and the player may break one the window lets pass (an
// item state stepped away from the protagonist), so each rule is checked on
// each record by itself: one that held in both the player's image and the
// newer file must hold in the merge.
// - city shares: the occupied slots of a city hold at most the whole city;
// - a ship's shape: its type goes with the masts and the room positions the
//   ship has on one side (a type alone says nothing of them here, the sides
//   do: the game builds a ship with its type, the player never adds a mast
//   or a position);
// - the fore sail and the ram: a ship carries at most one of them;
// - the holds: a fitted hold has a room, one not fitted has its placeholder
//   (or no position);
// - item holders: an item persons carry is with the protagonist, sold by a
//   city's guild, or in the item slots of a person.

#include "save/Records.h"

#include <bitset>
#include <cstdint>
#include <vector>

namespace MergeRules {

enum class Rule { None, CityShares, ShipShape, ForeSailOrRam, FittedHolds, ItemHolders };

struct Broken {
    Rule What = Rule::None;
    int Index = -1;  // the city, ship or item
    explicit operator bool() const { return What != Rule::None; }
};

// Korean, for messages: "도시 5 점유율 합계".
const char* Name(Rule rule);

// The rules of one record, each by itself.
bool SharesHold(const CityRecord& city);
bool ForeSailOrRamHolds(const ShipRecord& ship);
bool HoldsFitted(const ShipRecord& ship);
// Whether ship has the type, the aft mast and the room positions of other.
bool SameShape(const ShipRecord& ship, const ShipRecord& other);

// The items of image that someone holds, by item index: the protagonist,
// a guild or a person (any person record but the chosen protagonist's own
// template, whether the list shows the person or not: the attributes that
// decide that are the player's to type). None in an image shorter than the
// layout.
std::bitset<Layout::ItemCount> ItemsHeld(const std::vector<std::uint8_t>& image);

// The first rule, record by record, that held in both mine and theirs and
// does not in merged; Rule::None when every one holds, or when an image is
// shorter than the layout (no save to hold rules).
Broken FirstBroken(const std::vector<std::uint8_t>& merged, const std::vector<std::uint8_t>& mine,
                   const std::vector<std::uint8_t>& theirs);

}  // namespace MergeRules
