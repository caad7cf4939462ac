/*
 * Plays edits on a whole save image held as bytes, both those a player makes in the window and
 * those the game makes between saves, to produce cases for a merge. The edits work on the image
 * alone: they read a record from its table, change it through the shared rule functions and write
 * it back. PlayerEdit and GameEdit choose an edit and its arguments with numbers from a picker,
 * and MakeCase strings such edits together into a base and two images that grew from it. The
 * picker is passed by reference throughout, so each draw shifts all later ones.
 */
#include "support/SaveEdits.h"

#include "save/Bytes.h"
#include "save/ItemRules.h"
#include "save/RecordRules.h"
#include "save/SaveLayout.h"
#include "save/ShareRules.h"
#include "save/ShipRules.h"
#include "save/TNameTables.h"

#include <algorithm>
#include <cstring>

// A xorshift generator: equal start states give equal sequences. From state 1 the three steps give
// 8193, 8193 and 270369, so Next(12) returns 270369 % 12 = 9. The state must not start at 0, which
// the shifts would never leave, and bound must be above 0, because it is the divisor. Results run
// from 0 to bound - 1.
int TSeededPicker::Next(int bound)
{
    FX ^= FX << 13;
    FX ^= FX >> 17;
    FX ^= FX << 5;
    return static_cast<int>(FX % static_cast<std::uint32_t>(bound));
}

namespace SaveEdits {

namespace {

// Finds a record at table start + index * size. Neither this nor PutAt checks the index, so
// callers must keep it within the table and pass the size that belongs to that table.
template <class R>
R RecordAt(const Image& image, std::size_t table, int index, std::size_t size)
{
    return R::FromBytes(image.data() + table + static_cast<std::size_t>(index) * size);
}

template <class R>
void PutAt(Image& image, std::size_t table, int index, std::size_t size, const R& record)
{
    record.WriteTo(image.data() + table + static_cast<std::size_t>(index) * size);
}

int ProtagonistIndex(const Image& image) { return image[Layout::ProtagonistIndexOffset]; }

// The persons list shows every person in the game: not the chosen
// protagonist's template, no empty slot, no hidden person.
bool Listed(const Image& image, int person)
{
    const PersonRecord record = Person(image, person);
    return person != ProtagonistIndex(image) && !record.IsEmpty() && !record.IsHidden();
}

// The fields of the cities panel, as showing a city leaves them: an empty
// slot's share zeroed (written at once, as the window does), every share
// within 0..100.
CityRecord ShowCity(Image& image, int city, std::array<int, Layout::City::SlotCount>& fields)
{
    // The cleaned city goes into the image before any edit is decided, so it stays there even when
    // the edit is later refused. The limited shares, by contrast, go only into fields and reach
    // the image through LeaveCity.
    const CityRecord shown = CityRules::Shown(City(image, city));
    PutCity(image, city, shown);
    for (int slot = 0; slot < Layout::City::SlotCount; ++slot)
        fields[static_cast<std::size_t>(slot)] = ShareRules::LimitedShare(shown.SlotShare(slot));
    return shown;
}

// Leaving the panel: refused while the shares add up to more than the city.
void LeaveCity(Image& image, int city, CityRecord shown, const std::array<int, Layout::City::SlotCount>& fields)
{
    // Returning here drops the whole edit, forces included, and leaves the image as ShowCity wrote
    // it.
    if (ShareRules::ExceedsFull(fields[0], fields[1], fields[2]))
        return;
    // The shares come from fields and replace those in the record, so a caller that changes a
    // share must change it in fields.
    for (int slot = 0; slot < Layout::City::SlotCount; ++slot)
        shown.SetSlotShare(slot, fields[static_cast<std::size_t>(slot)]);
    PutCity(image, city, CityRules::Left(shown));
}

// What storing a shown ship writes besides the edit: the fitting word
// rebuilt from the nine boxes.
void StoreShip(Image& image, int ship, ShipRecord record)
{
    // Drops any bit of the word that has no box, even when the edit itself changed nothing.
    record.SetFittingWord(record.FittingWord() & Layout::Fitting::AllBits);
    PutShip(image, ship, record);
}

// The item leaves every slot but the one given, and the protagonist.
void TakeFromEveryone(Image& image, int item)
{
    // Goes through the whole table, including persons the list doesn't show, and doesn't stop at
    // the first hit, since nothing here rules out a second slot with the same item. Only records
    // that changed are written.
    for (int person = 0; person < Layout::PersonCount; ++person) {
        PersonRecord record = Person(image, person);
        const auto carried = PersonRules::CarriedItems(record);
        bool changed = false;
        for (int slot = 0; slot < PersonRules::CarriedSlots; ++slot) {
            if (carried[static_cast<std::size_t>(slot)] == item) {
                PersonRules::SetCarried(record, slot, Layout::NoItem);
                changed = true;
            }
        }
        if (changed)
            PutPerson(image, person, record);
    }
}

// Records most often among the first few of a table, where edits of the two
// sides meet.
int PickRecord(TPicker& pick, int count)
{
    // Seven draws in eight stay within the first four records and the eighth ranges over the whole
    // table. For a table of 10 that puts 7/8 + 1/8 * 4/10, about 92 percent, on the first four.
    // The min keeps the index valid in a shorter table.
    constexpr int Near = 4;
    return pick.Next(8) != 0 ? pick.Next(std::min(Near, count)) : pick.Next(count);
}

// Items most often among the first weapons, which persons carry and the
// holder rule watches.
int PickItem(TPicker& pick)
{
    constexpr int FirstWeapon = 24;
    constexpr int Near = 6;
    // Seven draws in eight give an item from 24 to 29.
    return pick.Next(8) != 0 ? FirstWeapon + pick.Next(Near) : pick.Next(Layout::ItemCount);
}

// Half of the time a person of the player's force, whom the player may
// dismiss, when there is one.
int PickPerson(const Image& image, TPicker& pick)
{
    // Gathers the listed persons of the player's force and picks one of them; with none found it
    // falls through to the general choice, which may also return an empty or hidden person. The
    // edits that mind have to check for themselves.
    if (pick.Next(2)) {
        int ours[Layout::PersonCount];
        int count = 0;
        for (int person = 0; person < Layout::PersonCount; ++person) {
            if (Listed(image, person) && Person(image, person).Force() == PlayerForce(image))
                ours[count++] = person;
        }
        if (count > 0)
            return ours[pick.Next(count)];
    }
    return PickRecord(pick, Layout::PersonCount);
}

int PickSailCode(TPicker& pick, int choices)
{
    // One draw in five names nothing. Otherwise the code comes from the first entries of the sail
    // table, so choices must not exceed its size.
    if (pick.Next(5) == 0)
        return 0;  // a text that names no sail
    const auto& sails = TNameTables::Instance().Sails;
    return sails[static_cast<std::size_t>(pick.Next(choices))].Code;
}

QByteArray PickText(TPicker& pick, int most)
{
    QByteArray text;
    // The + 1 makes most itself a possible length; 0 is possible too and gives an empty text.
    const int length = pick.Next(most + 1);
    for (int i = 0; i < length; ++i)
        text += static_cast<char>('a' + pick.Next(26));
    return text;
}

}  // namespace

Image FromBytes(const QByteArray& bytes)
{
    return Image(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                 reinterpret_cast<const std::uint8_t*>(bytes.constData()) + bytes.size());
}

PersonRecord Person(const Image& image, int index)
{
    return RecordAt<PersonRecord>(image, Layout::PersonTableOffset, index, Layout::PersonRecordSize);
}
CityRecord City(const Image& image, int index)
{
    return RecordAt<CityRecord>(image, Layout::CityTableOffset, index, Layout::CityRecordSize);
}
ItemEntry Item(const Image& image, int index)
{
    return RecordAt<ItemEntry>(image, Layout::ItemTableOffset, index, Layout::ItemEntrySize);
}
ShipRecord Ship(const Image& image, int index)
{
    return RecordAt<ShipRecord>(image, Layout::ShipTableOffset, index, Layout::ShipRecordSize);
}
void PutPerson(Image& image, int index, const PersonRecord& record)
{
    PutAt(image, Layout::PersonTableOffset, index, Layout::PersonRecordSize, record);
}
void PutCity(Image& image, int index, const CityRecord& record)
{
    PutAt(image, Layout::CityTableOffset, index, Layout::CityRecordSize, record);
}
void PutItem(Image& image, int index, const ItemEntry& record)
{
    PutAt(image, Layout::ItemTableOffset, index, Layout::ItemEntrySize, record);
}
void PutShip(Image& image, int index, const ShipRecord& record)
{
    PutAt(image, Layout::ShipTableOffset, index, Layout::ShipRecordSize, record);
}

// The player's force is worked out from the protagonist's index each time, not read from a field
// of its own.
int PlayerForce(const Image& image) { return Layout::ForceOfProtagonist(ProtagonistIndex(image)); }

// Stores all of the person's fields, not only the typed one: any that lie above the limit come
// down to it, as showing and storing them would do. A person who isn't listed can't be edited, so
// the image stays untouched.
void TypeAttribute(Image& image, int person, int field, int value)
{
    if (!Listed(image, person))
        return;
    PersonRecord record = Person(image, person);
    // Every field shows at most the limit and stores what it shows.
    for (std::size_t byte : PersonRules::FieldBytes)
        record.SetByte(byte, static_cast<std::uint8_t>(std::min<int>(record.Byte(byte), PersonRules::AttributeLimit)));
    // Comes after the loop so the typed value is the last word for its field. Clamping before the
    // cast matters: 299 cast straight to a byte would wrap to 43.
    record.SetByte(PersonRules::FieldBytes[static_cast<std::size_t>(field)],
                   static_cast<std::uint8_t>(std::clamp(value, 0, PersonRules::AttributeLimit)));
    PutPerson(image, person, record);
}

// Works both ways. A person of the player's force is dismissed and the carried items go back to
// the protagonist; anyone else, even from another force, joins and keeps what they carry. The
// protagonist can't be dismissed.
void ToggleEmploy(Image& image, int person)
{
    if (!Listed(image, person) || person == Layout::ProtagonistSlot)
        return;
    PersonRecord record = Person(image, person);
    if (record.Force() == PlayerForce(image)) {
        // EmptySlots clears the slots in the local record and lists what was in them. The items
        // are updated at once, the person only at the end; without that last write each item would
        // be both returned and still carried.
        const PersonRules::HandedBack back = PersonRules::EmptySlots(record);
        for (int k = 0; k < back.Count; ++k) {
            const int item = back.Items[static_cast<std::size_t>(k)];
            PutItem(image, item, ItemRules::TakenBack(Item(image, item)));
        }
        record.SetForce(Layout::NoForce);
    } else {
        record.SetForce(PlayerForce(image));
    }
    PutPerson(image, person, record);
}

void TypeShare(Image& image, int city, int slot, int share)
{
    std::array<int, Layout::City::SlotCount> fields{};
    const CityRecord shown = ShowCity(image, city, fields);
    if (shown.SlotForce(slot) == Layout::NoForce)
        return;  // the field of an empty slot takes no input
    auto& field = fields[static_cast<std::size_t>(slot)];
    // The typed share gives way to the others, one step at a time. With shares of 60 and 40,
    // typing 70 over the 60 makes 110 and steps back down to 60. If the others alone exceed the
    // full share, the field ends at 0 and LeaveCity refuses the edit.
    field = std::clamp(share, 0, ShareRules::FullShare);
    while (field > 0 && ShareRules::ExceedsFull(fields[0], fields[1], fields[2]))
        --field;
    LeaveCity(image, city, shown, fields);
}

void Monopolize(Image& image, int city)
{
    std::array<int, Layout::City::SlotCount> fields{};
    ShowCity(image, city, fields);
    // Reads the city again from the image, so it works on what ShowCity has just cleaned and
    // stored.
    const CityRecord monopolized = CityRules::Monopolized(City(image, city), PlayerForce(image));
    // Takes over the new shares; with the old ones still in fields, LeaveCity would write them
    // back over the monopoly.
    for (int slot = 0; slot < Layout::City::SlotCount; ++slot)
        fields[static_cast<std::size_t>(slot)] = monopolized.SlotShare(slot);
    LeaveCity(image, city, monopolized, fields);
}

// Gives the player's force whatever share is still free, in a slot chosen by SlotToTake. It does
// nothing beyond showing the city when the force already holds a slot, when nothing is free or
// when no slot can be taken.
void TakeShare(Image& image, int city)
{
    std::array<int, Layout::City::SlotCount> fields{};
    CityRecord work = ShowCity(image, city, fields);
    const int force = PlayerForce(image);
    if (ShareRules::SlotHeldBy(work, force) >= 0)
        return;
    // Puts the limited shares into the record first, so the total below is counted from what the
    // panel shows.
    for (int slot = 0; slot < Layout::City::SlotCount; ++slot)
        work.SetSlotShare(slot, fields[static_cast<std::size_t>(slot)]);
    const int total = ShareRules::ShareTotal(work);
    const int slot = ShareRules::SlotToTake(work);
    if (total >= ShareRules::FullShare || slot < 0)
        return;
    // In a city where one force holds 80, the player gets 100 - 80 = 20. The total was taken
    // before this line and must not be counted again after it.
    work.SetSlotShare(slot, ShareRules::FullShare - total);
    work.SetSlotForce(slot, force);
    // LeaveCity writes the shares from fields, so without this line the new slot would lose its
    // share again.
    fields[static_cast<std::size_t>(slot)] = ShareRules::FullShare - total;
    LeaveCity(image, city, work, fields);
}

// Changes the state alone; the item's place and anyone carrying it stay as they are.
void CycleItem(Image& image, int item)
{
    ItemEntry entry = Item(image, item);
    entry.SetState(ItemRules::NextState(entry.State()));
    PutItem(image, item, entry);
}

void NameShipType(Image& image, int ship, int type)
{
    ShipRecord record = Ship(image, ship);
    if (record.IsEmpty())
        return;  // the list shows ships in use only
    record.SetType(ShipRules::TypeToStore(type, record.Type()));
    StoreShip(image, ship, record);
}

void NameSails(Image& image, int ship, int fore, int main, int aft)
{
    ShipRecord record = Ship(image, ship);
    if (record.IsEmpty())
        return;
    // Passes the stored sails along because the rule falls back on them, for instance when a text
    // names no sail or the ship has no aft mast.
    const ShipRules::Sails sails =
        ShipRules::SailsToStore({fore, main, aft}, {record.ForeSail(), record.MainSail(), record.AftSail()});
    record.SetForeSail(sails.Fore);
    record.SetMainSail(sails.Main);
    record.SetAftSail(sails.Aft);
    StoreShip(image, ship, record);
}

// Flips one box of the ship, with bit counting from 0. For the two holds, the room in the hold
// changes together with the box, and a ship without that hold ignores the click.
void ClickFitting(Image& image, int ship, int bit)
{
    ShipRecord record = Ship(image, ship);
    if (record.IsEmpty())
        return;
    const auto flag = static_cast<std::uint16_t>(1u << bit);
    const bool hold1 = flag == Layout::Fitting::Hold1;
    if (hold1 || flag == Layout::Fitting::Hold2) {
        const int position = hold1 ? Layout::Hold1Position : Layout::Hold2Position;
        const int placeholder = hold1 ? Layout::RoomExtra1 : Layout::RoomExtra2;
        const int room = record.Room(position);
        if (room == Layout::RoomAbsent)
            return;  // the box is disabled
        // The state after the click, since the word itself is flipped only further down.
        const bool checked = !record.HasFitting(flag);
        // A real room is put in only over the placeholder, and unticking puts the placeholder
        // back. If box and room disagreed before the click, say a real room with the box off,
        // ticking keeps that room.
        if (checked && room == placeholder)
            record.SetRoom(position, ShipRules::PickHoldRoom(record));
        else if (!checked && room != placeholder)
            record.SetRoom(position, placeholder);
    }
    // Flips just this box. The two checks below act only when the click turned it on, so unticking
    // one of the pair never ticks or clears the other.
    std::uint16_t word = record.FittingWord() ^ flag;
    // The fore sail and the ram exclude each other: the box checked last stays.
    if ((word & flag) && flag == Layout::Fitting::ForeSail)
        word &= static_cast<std::uint16_t>(~Layout::Fitting::Ram);
    if ((word & flag) && flag == Layout::Fitting::Ram)
        word &= static_cast<std::uint16_t>(~Layout::Fitting::ForeSail);
    record.SetFittingWord(word);
    StoreShip(image, ship, record);
}

void TypeGold(Image& image, std::int32_t gold)
{
    // Each protagonist has a gold field of their own; the remainder keeps the index inside the
    // table of offsets.
    const std::size_t at = Layout::GoldOffsets[ProtagonistIndex(image) % Layout::ProtagonistCount];
    Bytes::SetI32(image.data() + at, std::clamp<std::int32_t>(gold, 0, 99999999));
}

void TypeNamePart(Image& image, int part, const QByteArray& text)
{
    // Saved before anything is written, because the third name copy runs into this field; restored
    // as the last step.
    std::uint8_t* force = image.data() + Layout::ForceNameOffset;
    std::uint8_t kept[Layout::ForceNameWidth];
    std::memcpy(kept, force, Layout::ForceNameWidth);
    const auto p = static_cast<std::size_t>(part);
    Bytes::StoreField(image.data() + Layout::NamePartOffsets[p], Layout::NamePartWidth, text, true);
    // The copy holds what fits with its terminator; the third one ends on the
    // force name's first byte, which is written back after it.
    Bytes::StoreField(image.data() + Layout::NameCopyOffset + p * Layout::NameCopyWidth, Layout::NameCopyWidth,
                      text.left(static_cast<qsizetype>(Layout::NameCopyWidth) - 1));
    std::memcpy(force, kept, Layout::ForceNameWidth);
}

void TypeForceName(Image& image, const QByteArray& text)
{
    Bytes::StoreField(image.data() + Layout::ForceNameOffset, Layout::ForceNameWidth, text, true);
}

// Lays out a ship whose rooms, holds and fitting bits agree with each other. It overwrites the
// name, captain, type, rooms, fittings, sails and counts of the record in that slot. Positions
// below deck get random rooms, the remaining ones are absent, and the holds are then set on their
// own.
void BuildShip(Image& image, int ship, int type, int deck, bool aftMast, bool hold1, bool hold2, TPicker& pick)
{
    ShipRecord record = Ship(image, ship);
    const QByteArray name = "ship" + QByteArray::number(pick.Next(1000));
    record.SetName(name);
    record.SetCaptain(pick.Next(2) ? Layout::SubordinateCaptain : pick.Next(Layout::PersonCount));
    record.SetType(type);
    for (int p = 0; p < Layout::RoomPositions; ++p)
        record.SetRoom(p, p < deck ? pick.Next(Layout::RoomNone + 1) : Layout::RoomAbsent);
    std::uint16_t word = static_cast<std::uint16_t>(pick.Next(Layout::Fitting::AllBits + 1));
    // The hold bits are cleared here and set again below only for a hold that gets a real room, so
    // the random word can't claim one that isn't there.
    word &= static_cast<std::uint16_t>(~(Layout::Fitting::Hold1 | Layout::Fitting::Hold2));
    // Fore sail and ram exclude each other; when the random word has both, the fore sail stays.
    if (word & Layout::Fitting::ForeSail)
        word &= static_cast<std::uint16_t>(~Layout::Fitting::Ram);
    const struct {
        bool Present;
        int Position;
        int Placeholder;
        std::uint16_t Bit;
    } holds[] = {{hold1, Layout::Hold1Position, Layout::RoomExtra1, Layout::Fitting::Hold1},
                 {hold2, Layout::Hold2Position, Layout::RoomExtra2, Layout::Fitting::Hold2}};
    for (const auto& hold : holds) {
        if (!hold.Present) {
            record.SetRoom(hold.Position, Layout::RoomAbsent);
        } else if (pick.Next(2)) {
            // Gives 7, 8, 9 or 10, the same kinds of room that ticking a hold's box puts in.
            record.SetRoom(hold.Position, 7 + pick.Next(4));
            word |= hold.Bit;
        } else {
            record.SetRoom(hold.Position, hold.Placeholder);
        }
    }
    record.SetFittingWord(word);
    record.SetForeSail(PickSailCode(pick, 6));
    record.SetMainSail(PickSailCode(pick, 6));
    // A ship with an aft mast always gets one of the first two sails of the table; without the
    // mast the code is 0, which later edits take to mean that there is none.
    record.SetAftSail(aftMast ? TNameTables::Instance().Sails[static_cast<std::size_t>(pick.Next(2))].Code : 0);
    record.SetGun(pick.Next(Layout::GunCount));
    record.SetFigurehead(pick.Next(3) ? Layout::NoFigurehead : pick.Next(Layout::FigureheadCount));
    record.SetDurability(pick.Next(200));
    record.SetCrew(pick.Next(200));
    PutShip(image, ship, record);
}

// Moves an item into one slot of a person so that nobody else has it afterwards. Whatever was in
// that slot goes back to the protagonist, and the item's own entry is updated to match.
void GiveItem(Image& image, int person, int slot, int item)
{
    if (person == ProtagonistIndex(image))
        return;  // the chosen protagonist's template holds nothing of the game's
    PersonRecord record = Person(image, person);
    const int held = PersonRules::CarriedItems(record)[static_cast<std::size_t>(slot)];
    if (held == item)
        return;
    TakeFromEveryone(image, item);
    // Read again because TakeFromEveryone may just have cleared another slot of this same person
    // in the image; writing the older record would bring the item back there and leave it in two
    // slots.
    record = Person(image, person);
    // Values from ItemCount up stand for an empty slot and have no entry to give back.
    if (held < Layout::ItemCount)
        PutItem(image, held, ItemRules::TakenBack(Item(image, held)));
    PersonRules::SetCarried(record, slot, item);
    PutPerson(image, person, record);
    // Neither the protagonist nor a guild has it any more.
    ItemEntry entry = Item(image, item);
    if (entry.State() == Layout::ItemStateHeld)
        entry.SetState(0);
    // CityCount is the first place past the cities, so no guild sells the item.
    entry.SetPlace(Layout::CityCount);
    PutItem(image, item, entry);
}

void Enlist(Image& image, int person, int force, TPicker& pick)
{
    PersonRecord record = Person(image, person);
    for (int a = 0; a < Layout::Person::AttributeCount; ++a)
        record.SetAttribute(a, 1 + pick.Next(255));
    record.SetHp(pick.Next(256));
    record.SetMarker(0);
    record.SetForce(force);
    PutPerson(image, person, record);
}

// Changes the force alone: what the person carries stays with them, unlike a dismissal through
// ToggleEmploy.
void SetForce(Image& image, int person, int force)
{
    PersonRecord record = Person(image, person);
    record.SetForce(force);
    PutPerson(image, person, record);
}

void Occupy(Image& image, int city, int slot, int force, int share)
{
    CityRecord record = City(image, city);
    // The slot is released before the total is taken, so the force being replaced no longer counts
    // as its holder. If the rest already exceeds the full share, the function returns and this
    // change never reaches the image.
    record.SetSlotForce(slot, Layout::NoForce);
    const int left = ShareRules::FullShare - ShareRules::ShareTotal(record);
    if (left < 0)
        return;
    record.SetSlotForce(slot, force);
    // With 70 held by the others, a share of 50 is cut to 30. Emptying the slot stores 0, so no
    // share is left behind without a force.
    record.SetSlotShare(slot, force == Layout::NoForce ? 0 : std::clamp(share, 0, left));
    PutCity(image, city, record);
}

void SetPlace(Image& image, int item, int place)
{
    ItemEntry entry = Item(image, item);
    // Has to be read before the new place is set, since the rule below depends on where the item
    // came from: only a move from a city to outside the cities hands it over.
    const bool guild = entry.Place() >= 0 && entry.Place() < Layout::CityCount;
    entry.SetPlace(place);
    // An item nobody but the guild held goes to the protagonist when no
    // guild sells it any more.
    if (guild && (place < 0 || place >= Layout::CityCount))
        entry = ItemRules::TakenBack(entry);
    PutItem(image, item, entry);
}

// Makes one random edit of the kind a player can make. Attributes and fittings have two of the
// twelve cases each and so come up twice as often as the others. An edit may turn out to change
// nothing, for example when it hits an empty ship or an unlisted person.
void PlayerEdit(Image& image, TPicker& pick)
{
    switch (pick.Next(12)) {
    case 0:
    case 1:
        // Values run up to 299, more than a byte holds, so the clamp in TypeAttribute gets used.
        TypeAttribute(image, PickPerson(image, pick), pick.Next(PersonRules::FieldCount),
                      pick.Next(300));
        break;
    case 2:
        ToggleEmploy(image, PickPerson(image, pick));
        break;
    case 3:
        // Shares up to 119 include some above the full share, and forces the stepping down in
        // TypeShare even for a city with one owner.
        TypeShare(image, PickRecord(pick, Layout::CityCount), pick.Next(Layout::City::SlotCount), pick.Next(120));
        break;
    case 4:
        if (pick.Next(2))
            Monopolize(image, PickRecord(pick, Layout::CityCount));
        else
            TakeShare(image, PickRecord(pick, Layout::CityCount));
        break;
    case 5:
        CycleItem(image, PickItem(pick));
        break;
    case 6:
        // The + 2 also draws the two numbers just past the last type that BuildShip uses.
        NameShipType(image, PickRecord(pick, Layout::ShipCount), pick.Next(Layout::ShipTypeCount + 2));
        break;
    case 7:
        NameSails(image, PickRecord(pick, Layout::ShipCount), PickSailCode(pick, 6), PickSailCode(pick, 6),
                  PickSailCode(pick, 2));
        break;
    case 8:
    case 9:
        ClickFitting(image, PickRecord(pick, Layout::ShipCount), pick.Next(9));
        break;
    case 10:
        TypeGold(image, pick.Next(100000000));
        break;
    default:
        if (pick.Next(2))
            TypeNamePart(image, pick.Next(static_cast<int>(Layout::NamePartCount)), PickText(pick, 20));
        else
            TypeForceName(image, PickText(pick, 20));
        break;
    }
}

// Makes one random change of the kind the game makes. One case in eight is a player's edit
// instead, so the game's side can also change the fields that the window does.
void GameEdit(Image& image, TPicker& pick)
{
    switch (pick.Next(8)) {
    case 0:
    case 1: {
        // Gives 1 to Hold1Position deck rooms, so the ship has at least one and the deck ends
        // before the first hold.
        const int deck = 1 + pick.Next(Layout::Hold1Position);
        BuildShip(image, PickRecord(pick, Layout::ShipCount), pick.Next(Layout::ShipTypeCount), deck, pick.Next(2),
                  pick.Next(2), pick.Next(2), pick);
        break;
    }
    case 2:
    case 3:
        GiveItem(image, PickPerson(image, pick), pick.Next(PersonRules::CarriedSlots), PickItem(pick));
        break;
    case 4: {
        const int person = PickRecord(pick, Layout::PersonCount);
        // The + 1 lets NoForce itself be drawn, so a person can also end up without a force.
        const int force = pick.Next(Layout::NoForce + 1);
        // An empty slot needs attributes and hit points before it can be a person; someone who is
        // already there only changes force.
        if (Person(image, person).IsEmpty())
            Enlist(image, person, force, pick);
        else
            SetForce(image, person, force);
        break;
    }
    case 5:
        Occupy(image, PickRecord(pick, Layout::CityCount), pick.Next(Layout::City::SlotCount),
               pick.Next(Layout::NoForce + 1), pick.Next(101));
        break;
    case 6:
        SetPlace(image, PickItem(pick), pick.Next(Layout::CityCount + 10));
        break;
    default:
        PlayerEdit(image, pick);
        break;
    }
}

// Builds the three images of a merge: Base from the start image plus some changes, then Mine and
// Theirs as separate copies of it with edits of their own. A count of 0 leaves that side equal to
// Base. Because one picker serves all three loops, changing playerEdits also changes which edits
// Theirs gets.
TMergeCase MakeCase(const Image& start, TPicker& pick, int baseEdits, int playerEdits, int gameEdits)
{
    TMergeCase merge;
    merge.Base = start;
    for (int n = 0; n < baseEdits; ++n)
        GameEdit(merge.Base, pick);
    // Copied only once Base is finished, so every difference between Mine and Base comes from the
    // player's edits.
    merge.Mine = merge.Base;
    for (int n = 0; n < playerEdits; ++n)
        PlayerEdit(merge.Mine, pick);
    merge.Theirs = merge.Base;
    for (int n = 0; n < gameEdits; ++n)
        GameEdit(merge.Theirs, pick);
    return merge;
}

}  // namespace SaveEdits
