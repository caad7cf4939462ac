/*
 * Builds one fixed save in memory by overwriting chosen records of a filled fixture. The records
 * refer to each other by index: persons carry items whose entries are set further down, cities
 * name the forces that persons belong to, and ships name persons as captains. A change to one
 * table therefore usually needs a matching change in another. Carrying and Fitted take a record by
 * value and return it changed, so they can wrap the fixture's own makers.
 */
#include "support/DemoSave.h"

#include "save/SaveLayout.h"

namespace {

// Writes all five slots, so a belonging left out becomes NoItem instead of keeping what the record
// had. A person without armour passes NoItem for it, as person 4 does.
PersonRecord Carrying(PersonRecord person, int weapon, int armour, int b1 = Layout::NoItem,
                      int b2 = Layout::NoItem, int b3 = Layout::NoItem)
{
    person.SetWeapon(weapon);
    person.SetArmour(armour);
    person.SetBelonging(0, b1);
    person.SetBelonging(1, b2);
    person.SetBelonging(2, b3);
    return person;
}

// A ship with its deck positions 0..n-1 given, the others absent.
ShipRecord Fitted(ShipRecord ship, std::initializer_list<int> rooms)
{
    // Writes only as many positions as the list has and leaves the rest as NewShip made them. The
    // holds are set separately afterwards by their own positions.
    int p = 0;
    for (int room : rooms)
        ship.SetRoom(p++, room);
    return ship;
}

}  // namespace

TSaveFixture DemoSave()
{
    // The fill runs before the setters, so what they write is what remains.
    TSaveFixture save;
    save.FillUnnamed(0x4D563420u);

    // Protagonist 2 leads force 1.
    save.SetProtagonist(2)
        .SetForceName(QStringLiteral("릴 상회"))
        .SetProtagonistName(QStringLiteral("알고트"), QString(), QStringLiteral("릴"))
        .SetLevel(23)
        .SetForceValue(48210)
        .SetGold(0, 5000)
        .SetGold(1, 70000)
        .SetGold(2, 1234567)
        .SetGold(3, 900);

    // Persons: the template record of the chosen protagonist, the
    // protagonist's own record, and people of several forces.
    save.SetPerson(2, TSaveFixture::NewPerson(1, {70, 60, 65, 72, 68, 50}, 90));
    // The four items given here, 24, 49, 74 and 124, are the ones put in the held state below; the
    // two lists must stay the same.
    save.SetPerson(Layout::ProtagonistSlot,
                   Carrying(TSaveFixture::NewPerson(1, {82, 74, 77, 88, 80, 64}, 120), 24, 49, 74, 124));
    save.SetPerson(0, TSaveFixture::NewPerson(0, {75, 66, 70, 80, 71, 55}, 110));
    save.SetPerson(1, Carrying(TSaveFixture::NewPerson(2, {90, 70, 60, 75, 85, 40}, 130), 25, 50));
    save.SetPerson(3, TSaveFixture::NewPerson(3, {60, 80, 90, 70, 65, 70}, 95));
    save.SetPerson(4, Carrying(TSaveFixture::NewPerson(1, {55, 61, 47, 58, 62, 33}, 80), 26, Layout::NoItem, 125));
    // Includes 255, the largest value a byte holds, next to ordinary ones.
    save.SetPerson(5, Carrying(TSaveFixture::NewPerson(1, {255, 200, 150, 120, 90, 60}, 255), 27, 51, 75, 76));
    save.SetPerson(6, TSaveFixture::NewPerson(1, {40, 45, 50, 55, 60, 65}, 70));
    save.SetPerson(7, Carrying(TSaveFixture::NewPerson(5, {66, 55, 44, 77, 88, 99}, 100), 28, 52));
    save.SetPerson(8, TSaveFixture::NewPerson(Layout::PirateForce, {95, 90, 30, 35, 60, 20}, 150));
    // Belongs to no force but still carries two items, so carrying does not depend on being
    // employed.
    save.SetPerson(9, Carrying(TSaveFixture::NewPerson(Layout::NoForce, {50, 50, 50, 50, 50, 50}, 60), 29, 53));
    save.SetPerson(10, TSaveFixture::NewPerson(Layout::NoForce, {30, 70, 80, 90, 40, 75}, 55));
    save.SetPerson(11, TSaveFixture::NewPerson(12, {72, 68, 64, 60, 56, 52}, 105));
    // An ordinary person of force 1 in all but the marker, so only the marker can keep the record
    // off a list of persons.
    PersonRecord hidden = TSaveFixture::NewPerson(1, {50, 50, 50, 50, 50, 50}, 50);
    hidden.SetMarker(Layout::HiddenPersonMarker);
    save.SetPerson(12, hidden);
    save.SetPerson(79, TSaveFixture::NewPerson(0, {10, 10, 10, 10, 10, 10}, 10));

    // Items: guild places and every state; state 4 for what the protagonist holds.
    for (int i = 0; i < Layout::ItemCount; ++i)
        save.SetItem(i, (i * 7) % 90, i % 7 == 4 ? 0 : i % 7);
    // The loop above turns a remainder of 4 into 0, as for item 11, so state 4 comes from this
    // line alone. It has to run after the loop, which would otherwise give item 24 the state 24 %
    // 7 = 3.
    for (int held : {24, 49, 74, 124})
        save.SetItem(held, 0, Layout::ItemStateHeld);
    // Gives carried items one common place and state in place of the mixed ones from the loop. An
    // item newly given to a person above belongs in this list too.
    for (int carried : {25, 50, 26, 125, 27, 51, 75, 76, 28, 52, 29, 53, 123})
        save.SetItem(carried, 11, 3);

    // Cities held by one, two or three forces; a stale share in an empty slot.
    save.SetCity(0, TSaveFixture::NewCity({{1, 100}}, 1200, 350000, 800, 120000));
    save.SetCity(2, TSaveFixture::NewCity({{0, 60}, {1, 40}}, 2500, 990000, 1500, 450000));
    save.SetCity(11, TSaveFixture::NewCity({{1, 50}, {5, 30}, {Layout::PirateForce, 20}}, 900, 80000, 400, 30000));
    save.SetCity(22, TSaveFixture::NewCity({{9, 100}}, 3000, 1500000, 2800, 1200000));
    save.SetCity(57, TSaveFixture::NewCity({{3, 70}, {1, 30}}, 1700, 640000, 1100, 210000));
    // Only slot 0 has a force, with 80; the 7 set in slot 1 is the leftover that showing the city
    // is expected to zero.
    CityRecord stale = TSaveFixture::NewCity({{2, 80}}, 600, 40000, 300, 15000);
    stale.SetSlotShare(1, 7);
    save.SetCity(5, stale);

    // Ships.
    ShipRecord flagship = Fitted(TSaveFixture::NewShip(QStringLiteral("바다의 별"), 6),
                                 {0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17});
    flagship.SetCaptain(Layout::ProtagonistSlot);
    flagship.SetForeSail(1);
    flagship.SetMainSail(7);
    flagship.SetAftSail(3);
    // The hold bits go with the rooms set next: Hold1 is on and has a real room, 9, while Hold2 is
    // off and has its placeholder. ForeSail is on, so Ram stays off.
    flagship.SetFittingWord(Layout::Fitting::ForeSail | Layout::Fitting::Armour | Layout::Fitting::Hold1);
    flagship.SetRoom(Layout::Hold1Position, 9);
    flagship.SetRoom(Layout::Hold2Position, Layout::RoomExtra2);
    flagship.SetGun(3);
    flagship.SetFigurehead(9);
    flagship.SetDurability(120);
    flagship.SetCrew(80);
    save.SetShip(0, flagship);

    ShipRecord hunter = Fitted(TSaveFixture::NewShip(QStringLiteral("해적 사냥꾼"), 14),
                               {0, 0, 1, 2, 4, 5, 8, 8, 9, 10, 18, 19, 20});
    hunter.SetCaptain(Layout::SubordinateCaptain);
    hunter.SetForeSail(3);
    hunter.SetMainSail(15);
    hunter.SetAftSail(11);
    // The reverse of the flagship: Hold2 is fitted and Hold1 has the placeholder, and Ram is on
    // without ForeSail, since the two exclude each other.
    hunter.SetFittingWord(Layout::Fitting::Hold2 | Layout::Fitting::BowGun | Layout::Fitting::SternGun
                          | Layout::Fitting::Ram);
    hunter.SetRoom(Layout::Hold1Position, Layout::RoomExtra1);
    hunter.SetRoom(Layout::Hold2Position, 10);
    hunter.SetGun(5);
    hunter.SetFigurehead(0);
    hunter.SetDurability(95);
    hunter.SetCrew(140);
    save.SetShip(1, hunter);

    // The plain case: no fittings, holds or figurehead are set here, and the aft sail is 0.
    ShipRecord galley = Fitted(TSaveFixture::NewShip(QStringLiteral("노잡이"), 21), {0, 2, 4, 8, 9, 23});
    galley.SetCaptain(4);
    galley.SetForeSail(1);
    galley.SetMainSail(1);
    galley.SetAftSail(0);
    galley.SetGun(0);
    galley.SetDurability(60);
    galley.SetCrew(120);
    save.SetShip(2, galley);

    ShipRecord junk = Fitted(TSaveFixture::NewShip(QStringLiteral("동방의 바람"), 28), {0, 0, 2, 4, 9, 9, 10});
    junk.SetCaptain(5);
    junk.SetForeSail(5);
    junk.SetMainSail(7);
    junk.SetAftSail(1);
    // Both holds are fitted, so both positions below get real rooms and no placeholder.
    junk.SetFittingWord(Layout::Fitting::SternSail | Layout::Fitting::ExtraArmour | Layout::Fitting::Hold1
                        | Layout::Fitting::Hold2);
    junk.SetRoom(Layout::Hold1Position, 10);
    junk.SetRoom(Layout::Hold2Position, 9);
    junk.SetGun(2);
    junk.SetFigurehead(4);
    junk.SetDurability(110);
    junk.SetCrew(90);
    // Goes to slot 5 rather than 3, so the ships set here are not consecutive in the table.
    save.SetShip(5, junk);
    return save;
}
