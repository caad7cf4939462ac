/*
 * Keeps one save image in FBytes and edits it in place: setters find their field through At, store
 * text, numbers or whole records there, and return the fixture so that calls chain. The
 * constructor and FillUnnamed both end with the named fields in their fresh state, so FillUnnamed
 * belongs at the start of a chain, before the values a test wants. Indexes and offsets are taken
 * as given and must lie inside the current image, which Resize may have shortened.
 */
#include "support/TSaveFixture.h"

#include "save/Bytes.h"
#include "save/SaveLayout.h"
#include "text/Cp949.h"

#include <QFile>

#include <cstring>

namespace {
// CP949 takes two bytes for a Hangul syllable, so the field widths used below count bytes, not
// characters.
QByteArray Encode(const QString& text) { return Cp949::Encode(text); }
}  // namespace

TSaveFixture::TSaveFixture() : FBytes(static_cast<qsizetype>(Layout::MinFileSize), '\0')
{
    std::memcpy(At(Layout::MagicOffset), Layout::Magic, Layout::MagicLength);
    ResetNamedFields();
    SetSizeField(static_cast<std::uint32_t>(FBytes.size()));
}

std::uint8_t* TSaveFixture::At(std::size_t offset)
{
    return reinterpret_cast<std::uint8_t*>(FBytes.data()) + offset;
}
const std::uint8_t* TSaveFixture::At(std::size_t offset) const
{
    return reinterpret_cast<const std::uint8_t*>(FBytes.constData()) + offset;
}

// Puts every field the editor names into the fresh state; bytes it does not
// name are left as they are.
void TSaveFixture::ResetNamedFields()
{
    SetProtagonist(0);
    for (std::size_t part = 0; part < Layout::NamePartCount; ++part) {
        SetNamePart(static_cast<int>(part), QString());
        SetNameCopy(static_cast<int>(part), QString());
    }
    SetForceName(QString());
    SetLevel(0);
    SetForceValue(0);
    for (int p = 0; p < Layout::ProtagonistCount; ++p)
        SetGold(p, 0);

    // Serves only as a source of fresh values. Each slot's own record is read, the listed bytes
    // are replaced and it is written back, so the pattern FillUnnamed left in the other bytes
    // survives.
    PersonRecord emptyPerson = NewPerson(Layout::NoForce, {0, 0, 0, 0, 0, 0}, 0);
    for (int i = 0; i < Layout::PersonCount; ++i) {
        PersonRecord record = Person(i);
        for (std::size_t b : {Layout::Person::Force, Layout::Person::Constitution, Layout::Person::Dexterity,
                              Layout::Person::Charm, Layout::Person::Intellect, Layout::Person::Spirit,
                              Layout::Person::Luck, Layout::Person::Marker, Layout::Person::Hp,
                              Layout::Person::Weapon, Layout::Person::Armour, Layout::Person::Belongings,
                              Layout::Person::Belongings + 1, Layout::Person::Belongings + 2})
            record.SetByte(b, emptyPerson.Byte(b));
        SetPerson(i, record);
    }
    for (int i = 0; i < Layout::CityCount; ++i) {
        // Changed in place for the same reason; a record from NewCity would replace the unnamed
        // bytes too.
        CityRecord record = City(i);
        record.SetCommerceLevel(0);
        record.SetCommerceFund(0);
        record.SetMilitaryLevel(0);
        record.SetMilitaryFund(0);
        for (int s = 0; s < Layout::City::SlotCount; ++s) {
            record.SetSlotForce(s, Layout::NoForce);
            record.SetSlotShare(s, 0);
        }
        SetCity(i, record);
    }
    // Cities are numbered from 0 to CityCount - 1, so CityCount as the place means no city.
    for (int i = 0; i < Layout::ItemCount; ++i)
        SetItem(i, Layout::CityCount, 0);
    for (int i = 0; i < Layout::ShipCount; ++i) {
        ShipRecord record = Ship(i);
        const ShipRecord fresh = NewShip(QString(), Layout::FirstEmptyShipType);
        // Every byte from the name through the durability is named.
        std::memcpy(record.Data(), fresh.Data(), Layout::Ship::Durability + Layout::Ship::DurabilityWidth);
        record.SetCrew(0);
        SetShip(i, record);
    }
}

TSaveFixture& TSaveFixture::FillUnnamed(std::uint32_t seed)
{
    // Taken before the loop below overwrites the whole buffer, header included.
    const QByteArray magic = FBytes.left(static_cast<qsizetype>(Layout::MagicLength));
    // Xorshift never leaves 0, so seed 0 is replaced by 1 and both give the same pattern. From 1
    // the first round gives 0x2001, then 0x2001 again, then 0x42021, and the first byte is 0x21.
    std::uint32_t x = seed ? seed : 1u;
    for (qsizetype i = 0; i < FBytes.size(); ++i) {
        x ^= x << 13;  // xorshift32
        x ^= x >> 17;
        x ^= x << 5;
        FBytes[i] = static_cast<char>(x & 0xFF);
    }
    // Keep what the fixture was before, in every named field.
    FBytes.replace(0, magic.size(), magic);
    // ResetNamedFields covers neither the magic nor the size, so both are put back here. The other
    // named fields return to their fresh values, not to those set before the call.
    SetSizeField(static_cast<std::uint32_t>(FBytes.size()));
    ResetNamedFields();
    return *this;
}

TSaveFixture& TSaveFixture::SetProtagonist(int index)
{
    return SetByte(Layout::ProtagonistIndexOffset, static_cast<std::uint8_t>(index));
}

TSaveFixture& TSaveFixture::SetNamePart(int part, const QString& text)
{
    // The header parts have an offset each in a table, whereas the copies in SetNameCopy follow
    // one another at a fixed stride.
    Bytes::StoreField(At(Layout::NamePartOffsets[part]), Layout::NamePartWidth, Encode(text));
    return *this;
}

TSaveFixture& TSaveFixture::SetNameCopy(int part, const QString& text)
{
    Bytes::StoreField(At(Layout::NameCopyOffset + static_cast<std::size_t>(part) * Layout::NameCopyWidth),
                      Layout::NameCopyWidth, Encode(text));
    return *this;
}

TSaveFixture& TSaveFixture::SetProtagonistName(const QString& part1, const QString& part2, const QString& part3)
{
    // Copy 3 ends on the force name's first byte: keep the force name whole.
    const QByteArray force = Bytes::FieldText(At(Layout::ForceNameOffset), Layout::ForceNameWidth);
    const QString parts[3] = {part1, part2, part3};
    for (int i = 0; i < 3; ++i) {
        SetNamePart(i, parts[i]);
        SetNameCopy(i, parts[i]);
    }
    // Has to come after the loop, whose last SetNameCopy runs into the force name. SetNameCopy on
    // its own makes no such repair, so a test calling it for part 2 sets the force name
    // afterwards.
    Bytes::StoreField(At(Layout::ForceNameOffset), Layout::ForceNameWidth, force);
    return *this;
}

TSaveFixture& TSaveFixture::SetForceName(const QString& text)
{
    Bytes::StoreField(At(Layout::ForceNameOffset), Layout::ForceNameWidth, Encode(text));
    return *this;
}

// One byte is stored and the cast keeps the low eight bits: 300 would become 44.
TSaveFixture& TSaveFixture::SetLevel(int level) { return SetByte(Layout::LevelOffset, static_cast<std::uint8_t>(level)); }

TSaveFixture& TSaveFixture::SetForceValue(std::int32_t value)
{
    Bytes::SetI32(At(Layout::ForceValueOffset), value);
    return *this;
}

TSaveFixture& TSaveFixture::SetGold(int protagonist, std::int32_t gold)
{
    Bytes::SetI32(At(Layout::GoldOffsets[protagonist]), gold);
    return *this;
}

TSaveFixture& TSaveFixture::SetPerson(int index, const PersonRecord& record)
{
    // Records lie back to back, so index 2 starts two record sizes after the table offset; cities,
    // items and ships are found in the same way.
    record.WriteTo(At(Layout::PersonTableOffset + static_cast<std::size_t>(index) * Layout::PersonRecordSize));
    return *this;
}

TSaveFixture& TSaveFixture::SetCity(int index, const CityRecord& record)
{
    record.WriteTo(At(Layout::CityTableOffset + static_cast<std::size_t>(index) * Layout::CityRecordSize));
    return *this;
}

TSaveFixture& TSaveFixture::SetItem(int index, int place, int state)
{
    // The entry is built from scratch, so nothing of the old one is read back.
    ItemEntry entry;
    entry.SetPlace(place);
    entry.SetState(state);
    entry.WriteTo(At(Layout::ItemTableOffset + static_cast<std::size_t>(index) * Layout::ItemEntrySize));
    return *this;
}

TSaveFixture& TSaveFixture::SetShip(int index, const ShipRecord& record)
{
    record.WriteTo(At(Layout::ShipTableOffset + static_cast<std::size_t>(index) * Layout::ShipRecordSize));
    return *this;
}

PersonRecord TSaveFixture::Person(int index) const
{
    return PersonRecord::FromBytes(At(Layout::PersonTableOffset + static_cast<std::size_t>(index) * Layout::PersonRecordSize));
}

CityRecord TSaveFixture::City(int index) const
{
    return CityRecord::FromBytes(At(Layout::CityTableOffset + static_cast<std::size_t>(index) * Layout::CityRecordSize));
}

ShipRecord TSaveFixture::Ship(int index) const
{
    return ShipRecord::FromBytes(At(Layout::ShipTableOffset + static_cast<std::size_t>(index) * Layout::ShipRecordSize));
}

PersonRecord TSaveFixture::NewPerson(int force, std::initializer_list<int> attributes, int hp)
{
    PersonRecord record;
    record.SetForce(force);
    // The position in the list is the attribute's index: {70, 50} sets attributes 0 and 1 and
    // leaves the others as a new record has them.
    int i = 0;
    for (int value : attributes)
        record.SetAttribute(i++, value);
    record.SetHp(hp);
    record.SetWeapon(Layout::NoItem);
    record.SetArmour(Layout::NoItem);
    for (int b = 0; b < Layout::Person::BelongingCount; ++b)
        record.SetBelonging(b, Layout::NoItem);
    return record;
}

CityRecord TSaveFixture::NewCity(std::initializer_list<std::pair<int, int>> occupation, int commerceLevel,
                                 std::int32_t commerceFund, int militaryLevel, std::int32_t militaryFund)
{
    CityRecord record;
    record.SetCommerceLevel(commerceLevel);
    record.SetCommerceFund(commerceFund);
    record.SetMilitaryLevel(militaryLevel);
    record.SetMilitaryFund(militaryFund);
    // Every slot is marked empty first, then the list fills them from slot 0. With {{3, 60}, {5,
    // 40}}, slot 0 gets force 3 with share 60, slot 1 force 5 with share 40, and the rest stay at
    // NoForce. The list must not be longer than SlotCount.
    for (int s = 0; s < Layout::City::SlotCount; ++s)
        record.SetSlotForce(s, Layout::NoForce);
    int s = 0;
    for (const auto& [force, share] : occupation) {
        record.SetSlotForce(s, force);
        record.SetSlotShare(s, share);
        ++s;
    }
    return record;
}

ShipRecord TSaveFixture::NewShip(const QString& name, int type)
{
    ShipRecord record;
    record.SetName(Encode(name));
    record.SetType(type);
    for (int p = 0; p < Layout::RoomPositions; ++p)
        record.SetRoom(p, Layout::RoomAbsent);
    record.SetFigurehead(Layout::NoFigurehead);
    return record;
}

TSaveFixture& TSaveFixture::Resize(std::size_t size)
{
    // Growing appends zero bytes and shrinking cuts the end off.
    FBytes.resize(static_cast<qsizetype>(size), '\0');
    // An image too short for the header keeps its size field unwritten, since the four bytes could
    // fall past the end of the buffer. To get a size field that disagrees with the length, call
    // SetSizeField after Resize.
    if (size >= Layout::HeaderProbeLength)
        SetSizeField(static_cast<std::uint32_t>(size));
    return *this;
}

TSaveFixture& TSaveFixture::SetSizeField(std::uint32_t value)
{
    Bytes::SetU32(At(Layout::FileSizeOffset), value);
    return *this;
}

TSaveFixture& TSaveFixture::SetByte(std::size_t offset, std::uint8_t value)
{
    FBytes[static_cast<qsizetype>(offset)] = static_cast<char>(value);
    return *this;
}

bool TSaveFixture::WriteTo(const QString& path) const { return WriteFileBytes(path, FBytes); }

bool WriteFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A failed or short write gives a count other than bytes.size(). The flush brings out errors
    // on buffered data here, while they can still be returned; closing in the destructor would
    // report nothing.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size()
        && file.flush();
}

QByteArray ReadFileBytes(const QString& path)
{
    QFile file(path);
    // An existing but empty file gives the same result as one that cannot be opened.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
