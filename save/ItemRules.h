#pragma once
// The rules of items that need no window: the step of an item's state and
// the kinds of item that a person carries or a ship wears.

#include "save/Records.h"

namespace ItemRules {

// Item kinds of the name tables that say where an item can be held.
inline constexpr int WeaponKind = 2;
inline constexpr int ArmourKind = 3;
inline constexpr int BelongingKind = 4;
inline constexpr int FigureheadKind = 5;

// The state after state in the cycle 0, 1, 2, 3, 4, 6, 0. The game has no
// state 5, so it is stepped over; a state outside 0..6 only the game knows
// keeps counting up as a signed byte.
int NextState(int state);

// The kind of an item by the name tables; -1 outside the table.
int KindOf(int item);

// Weapons, armour and personal belongings sit in a person's item slots.
bool IsCarriedByPersons(int item);

// The figureheads sit on ships.
bool IsFigurehead(int item);

// An item entry once the protagonist has taken the item back (a dismissed
// person's items): its state says the protagonist holds it, its place stays.
ItemEntry TakenBack(ItemEntry item);

}  // namespace ItemRules
