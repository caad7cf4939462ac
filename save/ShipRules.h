#pragma once
// The rules of the ships page that need no window: the room a newly fitted
// hold gets, the sails, type and gun a store keeps, and how a ship's name is
// written back into its field.

#include "save/Records.h"

#include <QByteArray>

#include <optional>

namespace ShipRules {

// The room a hold gets when it is fitted: stores ("물자") until the ship has
// five, then cargo ("짐창고"), then marines ("해병실"), and guns ("포대실")
// once it has five of each.
int PickHoldRoom(const ShipRecord& ship);

// Sail codes of the fore, main and aft masts.
struct Sails {
    int Fore = 0;
    int Main = 0;
    int Aft = 0;
    friend bool operator==(const Sails& a, const Sails& b)
    {
        return a.Fore == b.Fore && a.Main == b.Main && a.Aft == b.Aft;
    }
};

// The sails a store writes, from the codes the three sail boxes name (0 for
// a text that names no sail) and the sails the record holds.
Sails SailsToStore(const Sails& named, const Sails& stored);

// The type and the gun a store writes: a text that names no ship type (or no
// gun) keeps the stored one, so a typo never empties the ship's slot.
int TypeToStore(int named, int stored);
int GunToStore(int named, int stored);

// Writes the name back into ship's field. typed is the text the player
// entered, or nothing when the shown name was left as it was; then the stored
// text is written back, which zeroes any bytes after its terminator. A stored
// name that fills all 19 bytes without a terminator is the game's own and is
// kept as it stands. A typed name as wide as the field (a full-width name
// edited) is stored whole, without a terminator.
void StoreName(ShipRecord& ship, const std::optional<QByteArray>& typed);

}  // namespace ShipRules
