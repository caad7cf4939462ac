#pragma once
// What the persons and cities panels store, as rules over records: what a
// panel shows of a record, and what leaving it stores after 최대값 or 독점.
// The panels and the whole-list commands both use them, so a record changed
// either way comes out the same.

#include "save/Records.h"

#include <QtGlobal>

#include <array>
#include <cstddef>

namespace PersonRules {

// The attribute fields hold no more than this; a stored value above it shows
// as 250.
inline constexpr int AttributeLimit = 250;

// The seven fields of the panel and the record bytes they edit: the six
// attributes in their stored order, then the hp.
inline constexpr int FieldCount = Layout::Person::AttributeCount + 1;
inline constexpr std::array<std::size_t, FieldCount> FieldBytes = {
    Layout::Person::Constitution, Layout::Person::Dexterity, Layout::Person::Charm,
    Layout::Person::Intellect,    Layout::Person::Spirit,    Layout::Person::Luck,
    Layout::Person::Hp};

// What 최대값 and leaving the panel store: every field at the limit.
PersonRecord Maximized(PersonRecord person);

// A person carries a weapon, an armour and three belongings.
inline constexpr int CarriedSlots = 2 + Layout::Person::BelongingCount;

// The weapon, the armour and the three belongings, in the order the page
// shows them.
std::array<int, CarriedSlots> CarriedItems(const PersonRecord& person);
void SetCarried(PersonRecord& person, int slot, int item);

// The items a dismissal hands back to the protagonist, who takes each of
// them into the item table with ItemRules::TakenBack.
struct HandedBack {
    std::array<int, CarriedSlots> Items{};
    int Count = 0;       // the first Count of Items
    bool Any = false;    // whether any slot held something
};

// Empties every item slot of person, as a dismissal does. A slot may hold a
// number that is no item: it is emptied all the same, and only the numbers
// within the item table are handed back.
HandedBack EmptySlots(PersonRecord& person);

}  // namespace PersonRules

namespace CityRules {

// The ranges of the development fields.
inline constexpr qint64 LevelMax = 9999;
inline constexpr qint64 FundMax = 99999999;

// The city as showing it leaves it: an empty slot's share zeroed.
CityRecord Shown(CityRecord city);

// What leaving the panel stores of the values it shows: levels and funds
// held within their fields' ranges, shares within 0..100.
CityRecord Left(CityRecord shown);

// What 최대값 puts into the panel: both levels and both funds at their most.
CityRecord Maximized(CityRecord shown);

// What 독점 puts into the panel: force holds the whole city in the first
// slot, the others are empty.
CityRecord Monopolized(CityRecord shown, int force);

}  // namespace CityRules
