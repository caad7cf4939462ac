#pragma once
// Value copies of the save's records. Each holds the record's bytes exactly
// as they stand in the image, including the bytes nobody names, and reads and
// writes its fields through little-endian accessors. A page takes a record out
// of the image, changes it, and writes it back only when it differs.

#include "save/Bytes.h"
#include "save/SaveLayout.h"

#include <array>
#include <cstdint>
#include <cstring>

template <std::size_t N>
class TRecordBytes
{
public:
    static constexpr std::size_t Size = N;

    TRecordBytes() { FBytes.fill(0); }

    static TRecordBytes FromBytes(const std::uint8_t* source)
    {
        TRecordBytes r;
        std::memcpy(r.FBytes.data(), source, N);
        return r;
    }
    void WriteTo(std::uint8_t* target) const { std::memcpy(target, FBytes.data(), N); }

    const std::uint8_t* Data() const { return FBytes.data(); }
    std::uint8_t* Data() { return FBytes.data(); }
    // A byte by its offset in the record; outside the record reads 0 and
    // stores nothing.
    std::uint8_t Byte(std::size_t i) const { return i < N ? FBytes[i] : 0; }
    void SetByte(std::size_t i, std::uint8_t v)
    {
        if (i < N)
            FBytes[i] = v;
    }

    friend bool operator==(const TRecordBytes& a, const TRecordBytes& b) { return a.FBytes == b.FBytes; }
    friend bool operator!=(const TRecordBytes& a, const TRecordBytes& b) { return !(a == b); }

protected:
    const std::uint8_t* At(std::size_t offset) const { return FBytes.data() + offset; }
    std::uint8_t* At(std::size_t offset) { return FBytes.data() + offset; }

private:
    std::array<std::uint8_t, N> FBytes;
};

// A record type keeps the same value semantics as its bytes: reading one out
// of the image and writing it back is an exact copy.
#define MV4_RECORD_BASICS(Type, Base)                                     \
    Type() = default;                                                     \
    Type(const Base& b) : Base(b) {}                                      \
    /* Copied straight into the record returned: a copy through a base    \
       temporary made the processor wait for its own stores. */          \
    static Type FromBytes(const std::uint8_t* source)                     \
    {                                                                     \
        Type record;                                                      \
        std::memcpy(record.Data(), source, Base::Size);                   \
        return record;                                                    \
    }

class ItemEntry : public TRecordBytes<Layout::ItemEntrySize>
{
    using Base = TRecordBytes<Layout::ItemEntrySize>;

public:
    MV4_RECORD_BASICS(ItemEntry, Base)

    int Place() const { return Bytes::I8(At(Layout::Item::Place)); }
    int State() const { return Bytes::I8(At(Layout::Item::State)); }
    void SetPlace(int v) { Bytes::SetU8(At(Layout::Item::Place), static_cast<std::uint32_t>(v)); }
    void SetState(int v) { Bytes::SetU8(At(Layout::Item::State), static_cast<std::uint32_t>(v)); }
};

class PersonRecord : public TRecordBytes<Layout::PersonRecordSize>
{
    using Base = TRecordBytes<Layout::PersonRecordSize>;

public:
    MV4_RECORD_BASICS(PersonRecord, Base)

    int Force() const { return Bytes::I8(At(Layout::Person::Force)); }
    void SetForce(int v) { Bytes::SetU8(At(Layout::Person::Force), static_cast<std::uint32_t>(v)); }

    // Attributes in their stored order: 0 constitution, 1 dexterity, 2 charm,
    // 3 intellect, 4 spirit, 5 luck. Indices outside read 0 and store nothing.
    int Attribute(int i) const
    {
        return InRange(i, Layout::Person::AttributeCount) ? Bytes::U8(At(AttrOffset(i))) : 0;
    }
    void SetAttribute(int i, int v)
    {
        if (InRange(i, Layout::Person::AttributeCount))
            Bytes::SetU8(At(AttrOffset(i)), static_cast<std::uint32_t>(v));
    }
    int Constitution() const { return Bytes::U8(At(Layout::Person::Constitution)); }
    bool IsEmpty() const { return Constitution() == 0; }
    int Marker() const { return Bytes::U8(At(Layout::Person::Marker)); }
    void SetMarker(int v) { Bytes::SetU8(At(Layout::Person::Marker), static_cast<std::uint32_t>(v)); }
    bool IsHidden() const { return Marker() == Layout::HiddenPersonMarker; }
    int Hp() const { return Bytes::U8(At(Layout::Person::Hp)); }
    void SetHp(int v) { Bytes::SetU8(At(Layout::Person::Hp), static_cast<std::uint32_t>(v)); }
    int Weapon() const { return Bytes::U8(At(Layout::Person::Weapon)); }
    void SetWeapon(int v) { Bytes::SetU8(At(Layout::Person::Weapon), static_cast<std::uint32_t>(v)); }
    int Armour() const { return Bytes::U8(At(Layout::Person::Armour)); }
    void SetArmour(int v) { Bytes::SetU8(At(Layout::Person::Armour), static_cast<std::uint32_t>(v)); }
    // Belongings 0..2 ("소지품1".."소지품3").
    int Belonging(int i) const
    {
        return InRange(i, Layout::Person::BelongingCount) ? Bytes::U8(At(BelongOffset(i))) : Layout::NoItem;
    }
    void SetBelonging(int i, int v)
    {
        if (InRange(i, Layout::Person::BelongingCount))
            Bytes::SetU8(At(BelongOffset(i)), static_cast<std::uint32_t>(v));
    }

private:
    static bool InRange(int i, int count) { return i >= 0 && i < count; }
    static std::size_t AttrOffset(int i) { return Layout::Person::Constitution + static_cast<std::size_t>(i); }
    static std::size_t BelongOffset(int i) { return Layout::Person::Belongings + static_cast<std::size_t>(i); }
};

class CityRecord : public TRecordBytes<Layout::CityRecordSize>
{
    using Base = TRecordBytes<Layout::CityRecordSize>;

public:
    MV4_RECORD_BASICS(CityRecord, Base)

    int CommerceLevel() const { return Bytes::I16(At(Layout::City::CommerceLevel)); }
    void SetCommerceLevel(int v) { Bytes::SetU16(At(Layout::City::CommerceLevel), static_cast<std::uint32_t>(v)); }
    std::int32_t CommerceFund() const { return Bytes::I32(At(Layout::City::CommerceFund)); }
    void SetCommerceFund(std::int32_t v) { Bytes::SetI32(At(Layout::City::CommerceFund), v); }
    int MilitaryLevel() const { return Bytes::I16(At(Layout::City::MilitaryLevel)); }
    void SetMilitaryLevel(int v) { Bytes::SetU16(At(Layout::City::MilitaryLevel), static_cast<std::uint32_t>(v)); }
    std::int32_t MilitaryFund() const { return Bytes::I32(At(Layout::City::MilitaryFund)); }
    void SetMilitaryFund(std::int32_t v) { Bytes::SetI32(At(Layout::City::MilitaryFund), v); }

    // Occupation slots 0..2 (the program's slots 1..3). A slot outside reads
    // as empty and stores nothing.
    int SlotForce(int slot) const { return ValidSlot(slot) ? Bytes::I8(At(SlotOffset(slot) + Layout::City::SlotForce)) : Layout::NoForce; }
    void SetSlotForce(int slot, int v)
    {
        if (ValidSlot(slot))
            Bytes::SetU8(At(SlotOffset(slot) + Layout::City::SlotForce), static_cast<std::uint32_t>(v));
    }
    int SlotShare(int slot) const { return ValidSlot(slot) ? Bytes::I8(At(SlotOffset(slot) + Layout::City::SlotShare)) : 0; }
    void SetSlotShare(int slot, int v)
    {
        if (ValidSlot(slot))
            Bytes::SetU8(At(SlotOffset(slot) + Layout::City::SlotShare), static_cast<std::uint32_t>(v));
    }

private:
    static bool ValidSlot(int slot) { return slot >= 0 && slot < Layout::City::SlotCount; }
    static std::size_t SlotOffset(int slot)
    {
        return Layout::City::Slots + static_cast<std::size_t>(slot) * Layout::City::SlotSize;
    }
};

class ShipRecord : public TRecordBytes<Layout::ShipRecordSize>
{
    using Base = TRecordBytes<Layout::ShipRecordSize>;

public:
    MV4_RECORD_BASICS(ShipRecord, Base)

    // The stored name: code page 949 bytes up to the terminator.
    QByteArray Name() const { return Bytes::FieldText(At(Layout::Ship::Name), Layout::Ship::NameWidth); }
    // A name as wide as the field is stored whole, without a terminator.
    void SetName(const QByteArray& text)
    {
        Bytes::StoreField(At(Layout::Ship::Name), Layout::Ship::NameWidth, text, true);
    }

    int Captain() const { return Bytes::U8(At(Layout::Ship::Captain)); }
    void SetCaptain(int v) { Bytes::SetU8(At(Layout::Ship::Captain), static_cast<std::uint32_t>(v)); }
    int Type() const { return Bytes::I8(At(Layout::Ship::Type)); }
    void SetType(int v) { Bytes::SetU8(At(Layout::Ship::Type), static_cast<std::uint32_t>(v)); }
    bool IsEmpty() const { return Type() >= Layout::FirstEmptyShipType; }
    int ForeSail() const { return Bytes::I8(At(Layout::Ship::ForeSail)); }
    void SetForeSail(int v) { Bytes::SetU8(At(Layout::Ship::ForeSail), static_cast<std::uint32_t>(v)); }
    int MainSail() const { return Bytes::I8(At(Layout::Ship::MainSail)); }
    void SetMainSail(int v) { Bytes::SetU8(At(Layout::Ship::MainSail), static_cast<std::uint32_t>(v)); }
    int AftSail() const { return Bytes::I8(At(Layout::Ship::AftSail)); }
    void SetAftSail(int v) { Bytes::SetU8(At(Layout::Ship::AftSail), static_cast<std::uint32_t>(v)); }

    // Bytes 24 and 25 together: the fitting bits and, in bit 8, the ram.
    std::uint16_t FittingWord() const { return Bytes::U16(At(Layout::Ship::Fittings)); }
    void SetFittingWord(std::uint16_t v) { Bytes::SetU16(At(Layout::Ship::Fittings), v); }
    bool HasFitting(std::uint16_t bit) const { return (FittingWord() & bit) != 0; }

    // Room positions 0..30; a position outside the block reads as absent.
    int Room(int position) const
    {
        return ValidPosition(position) ? Bytes::U8(At(Layout::Ship::Rooms + static_cast<std::size_t>(position)))
                                       : Layout::RoomAbsent;
    }
    void SetRoom(int position, int v)
    {
        if (ValidPosition(position))
            Bytes::SetU8(At(Layout::Ship::Rooms + static_cast<std::size_t>(position)), static_cast<std::uint32_t>(v));
    }
    int Gun() const { return Bytes::I8(At(Layout::Ship::Gun)); }
    void SetGun(int v) { Bytes::SetU8(At(Layout::Ship::Gun), static_cast<std::uint32_t>(v)); }
    int Figurehead() const { return Bytes::I8(At(Layout::Ship::Figurehead)); }
    void SetFigurehead(int v) { Bytes::SetU8(At(Layout::Ship::Figurehead), static_cast<std::uint32_t>(v)); }
    int Durability() const { return Bytes::I16(At(Layout::Ship::Durability)); }
    void SetDurability(int v) { Bytes::SetU16(At(Layout::Ship::Durability), static_cast<std::uint32_t>(v)); }
    int Crew() const { return Bytes::I16(At(Layout::Ship::Crew)); }
    void SetCrew(int v) { Bytes::SetU16(At(Layout::Ship::Crew), static_cast<std::uint32_t>(v)); }

private:
    static bool ValidPosition(int p) { return p >= 0 && p < Layout::RoomPositions; }
};

#undef MV4_RECORD_BASICS
