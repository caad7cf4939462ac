/*
 * Holds the edits behind the person and city panels as plain functions over records. Most take a
 * record by value and return the changed copy; SetCarried and EmptySlots change the caller's
 * record in place. None of them touches the save image, so storing the record and taking
 * handed-back items into the item table is left to the caller.
 */
#include "save/RecordRules.h"

#include "save/ShareRules.h"

#include <algorithm>

namespace PersonRules {

PersonRecord Maximized(PersonRecord person)
{
    for (const std::size_t byte : FieldBytes)
        person.SetByte(byte, static_cast<std::uint8_t>(AttributeLimit));
    return person;
}

std::array<int, CarriedSlots> CarriedItems(const PersonRecord& person)
{
    return {person.Weapon(), person.Armour(), person.Belonging(0), person.Belonging(1), person.Belonging(2)};
}

void SetCarried(PersonRecord& person, int slot, int item)
{
    // The numbering must match CarriedItems, because EmptySlots reads by one and writes by the
    // other. Slot 2 is belonging 0; a slot outside 0..4 ends in SetBelonging, which ignores it.
    if (slot == 0)
        person.SetWeapon(item);
    else if (slot == 1)
        person.SetArmour(item);
    else
        person.SetBelonging(slot - 2, item);
}

HandedBack EmptySlots(PersonRecord& person)
{
    HandedBack back;
    const auto items = CarriedItems(person);
    for (int slot = 0; slot < CarriedSlots; ++slot) {
        const int carried = items[static_cast<std::size_t>(slot)];
        if (carried == Layout::NoItem)
            continue;
        // Any and Count can differ: a person whose only filled slot holds a number beyond the item
        // table gives Any true and Count 0.
        if (carried < Layout::ItemCount)
            back.Items[static_cast<std::size_t>(back.Count++)] = carried;
        SetCarried(person, slot, Layout::NoItem);
        back.Any = true;
    }
    return back;
}

}  // namespace PersonRules

namespace CityRules {

CityRecord Shown(CityRecord city)
{
    for (int slot = 0; slot < Layout::City::SlotCount; ++slot) {
        if (city.SlotForce(slot) == Layout::NoForce)
            city.SetSlotShare(slot, 0);
    }
    return city;
}

CityRecord Left(CityRecord shown)
{
    // Works in qint64 so that levels and funds share one clamp: a level of 12000 becomes 9999, a
    // fund of -5 becomes 0. The casts back lose nothing, as both maxima fit their fields.
    const auto held = [](qint64 value, qint64 max) { return std::clamp<qint64>(value, 0, max); };
    shown.SetCommerceLevel(static_cast<int>(held(shown.CommerceLevel(), LevelMax)));
    shown.SetMilitaryLevel(static_cast<int>(held(shown.MilitaryLevel(), LevelMax)));
    shown.SetCommerceFund(static_cast<std::int32_t>(held(shown.CommerceFund(), FundMax)));
    shown.SetMilitaryFund(static_cast<std::int32_t>(held(shown.MilitaryFund(), FundMax)));
    for (int slot = 0; slot < Layout::City::SlotCount; ++slot)
        shown.SetSlotShare(slot, ShareRules::LimitedShare(shown.SlotShare(slot)));
    return shown;
}

CityRecord Maximized(CityRecord shown)
{
    shown.SetCommerceLevel(static_cast<int>(LevelMax));
    shown.SetMilitaryLevel(static_cast<int>(LevelMax));
    shown.SetCommerceFund(static_cast<std::int32_t>(FundMax));
    shown.SetMilitaryFund(static_cast<std::int32_t>(FundMax));
    return shown;
}

CityRecord Monopolized(CityRecord shown, int force)
{
    shown.SetSlotForce(0, force);
    shown.SetSlotShare(0, ShareRules::FullShare);
    // Clearing the other slots keeps the total at one full share and drops a second entry of the
    // same force.
    for (int slot = 1; slot < Layout::City::SlotCount; ++slot) {
        shown.SetSlotForce(slot, Layout::NoForce);
        shown.SetSlotShare(slot, 0);
    }
    return shown;
}

}  // namespace CityRules
