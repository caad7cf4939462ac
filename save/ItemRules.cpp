/*
 * Steps an item's state and sorts items by kind; the kind questions go through KindOf, whose -1
 * for an index outside the table matches no kind.
 */
#include "save/ItemRules.h"

#include "save/TNameTables.h"

#include <cstdint>

namespace ItemRules {

namespace {
constexpr int HighestState = 6;
constexpr int MissingState = 5;
}  // namespace

int NextState(int state)
{
    if (state == HighestState)
        return 0;
    // The uint8_t step makes the count wrap as a stored byte does: 127 becomes -128, -1 becomes 0.
    // From 4 it gives 5, which turns into 6.
    const int next = static_cast<std::int8_t>(static_cast<std::uint8_t>(state + 1));
    return next == MissingState ? HighestState : next;
}

int KindOf(int item)
{
    const auto& items = TNameTables::Instance().Items;
    if (item < 0 || static_cast<std::size_t>(item) >= items.size())
        return -1;
    return items[static_cast<std::size_t>(item)].Kind;
}

bool IsCarriedByPersons(int item)
{
    const int kind = KindOf(item);
    return kind == WeaponKind || kind == ArmourKind || kind == BelongingKind;
}

bool IsFigurehead(int item) { return KindOf(item) == FigureheadKind; }

ItemEntry TakenBack(ItemEntry item)
{
    item.SetState(Layout::ItemStateHeld);
    return item;
}

}  // namespace ItemRules
