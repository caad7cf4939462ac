#pragma once
// The rules of a city's occupation shares that need no window: the three
// slots of a city are each a force and that force's share in percent, and
// together they may hold no more than the whole city.

#include "save/Records.h"

#include <QtGlobal>

namespace ShareRules {

// The whole city, in percent.
inline constexpr int FullShare = 100;
// TakeShare may push out a force only while its share is below this.
inline constexpr int PushOutBelow = 2;

// The sum of the shares of the occupied slots (force other than NoForce),
// each share read as the signed byte the save keeps.
int ShareTotal(const CityRecord& record);

// True when three share field values add up to more than the whole city.
// Only the field being typed can hold a value outside 0..100, and that one
// may be any whole number, so the sum saturates instead of overflowing.
bool ExceedsFull(qint64 first, qint64 second, qint64 third);

// The first slot held by force, or -1.
int SlotHeldBy(const CityRecord& record, int force);

// The slot TakeShare gives to the protagonist's force: the first empty slot,
// else the first whose share is below PushOutBelow; -1 when there is none.
int SlotToTake(const CityRecord& record);

// A share read as a signed byte, put within 0..FullShare.
int LimitedShare(int share);

}  // namespace ShareRules
