#include "save/ShipRules.h"

#include "save/SaveLayout.h"

#include <cstring>

namespace ShipRules {

namespace {

// Rooms of the given type over every deck and hold position.
int CountRooms(const ShipRecord& ship, int type)
{
    int count = 0;
    for (int p = 0; p < Layout::RoomPositions; ++p) {
        if (ship.Room(p) == type)
            ++count;
    }
    return count;
}

// A mast the boxes leave unnamed keeps its sail.
int KeptOrNamed(int named, int stored) { return named == 0 ? stored : named; }

// The aft mast carries only the lateen sails the aft box offers; any other
// code is the game's own and stays as stored.
bool IsAftSail(int code) { return code == 0 || code == 1 || code == 5; }

}  // namespace

int PickHoldRoom(const ShipRecord& ship)
{
    constexpr int Stores = 9;   // "물자"
    constexpr int Cargo = 10;   // "짐창고"
    constexpr int Marines = 7;  // "해병실"
    constexpr int Guns = 8;     // "포대실"
    constexpr int Enough = 5;
    for (int room : {Stores, Cargo, Marines}) {
        if (CountRooms(ship, room) < Enough)
            return room;
    }
    return Guns;
}

Sails SailsToStore(const Sails& named, const Sails& stored)
{
    Sails result;
    result.Fore = KeptOrNamed(named.Fore, stored.Fore);
    result.Main = KeptOrNamed(named.Main, stored.Main);
    result.Aft = named.Aft;
    // A ship built without an aft mast never gets one.
    if (result.Aft != 0 && stored.Aft == 0)
        result.Aft = 0;
    if (!IsAftSail(result.Aft))
        result.Aft = stored.Aft;
    return result;
}

int TypeToStore(int named, int stored)
{
    return named >= 0 && named < Layout::ShipTypeCount ? named : stored;
}

int GunToStore(int named, int stored)
{
    return named >= 0 && named < Layout::GunCount ? named : stored;
}

void StoreName(ShipRecord& ship, const std::optional<QByteArray>& typed)
{
    if (typed) {
        ship.SetName(*typed);
        return;
    }
    const QByteArray stored = ship.Name();
    if (stored.size() >= static_cast<qsizetype>(Layout::Ship::NameWidth))
        return;
    // Byte for byte: a stored name may end in a byte that leads no complete
    // character, and the player did not ask to lose it.
    std::uint8_t* field = ship.Data() + Layout::Ship::Name;
    std::memset(field, 0, Layout::Ship::NameWidth);
    std::memcpy(field, stored.constData(), static_cast<std::size_t>(stored.size()));
}

}  // namespace ShipRules
