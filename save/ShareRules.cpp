/*
 * Works on the three force and share slots of one city record, with -1 standing for no slot.
 * Nothing here writes to the record: the caller acts on the slot or total it gets back.
 */
#include "save/ShareRules.h"

#include "save/SaveLayout.h"

#include <limits>

namespace ShareRules {

int ShareTotal(const CityRecord& record)
{
    int total = 0;
    for (int slot = 0; slot < Layout::City::SlotCount; ++slot) {
        if (record.SlotForce(slot) != Layout::NoForce)
            total += record.SlotShare(slot);
    }
    return total;
}

bool ExceedsFull(qint64 first, qint64 second, qint64 third)
{
    qint64 sum = 0;
    for (const qint64 value : {first, second, third}) {
        // An overflowed sum is pinned to the end it ran past: the largest qint64 plus 1 stays the
        // largest, still over 100.
        if (qAddOverflow(sum, value, &sum))
            sum = value > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    }
    return sum > FullShare;
}

int SlotHeldBy(const CityRecord& record, int force)
{
    for (int slot = 0; slot < Layout::City::SlotCount; ++slot) {
        if (record.SlotForce(slot) == force)
            return slot;
    }
    return -1;
}

int SlotToTake(const CityRecord& record)
{
    const int empty = SlotHeldBy(record, Layout::NoForce);
    if (empty >= 0)
        return empty;
    // With shares 60, 1 and 0, slot 1 is given: the first below 2, not the smallest.
    for (int slot = 0; slot < Layout::City::SlotCount; ++slot) {
        if (record.SlotShare(slot) < PushOutBelow)
            return slot;
    }
    return -1;
}

int LimitedShare(int share)
{
    return qBound(0, share, FullShare);
}

}  // namespace ShareRules
