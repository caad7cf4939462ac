#pragma once
// The layout of a 파도누리4 save ("Savedat?.KRV"): one flat block of bytes with
// fixed offsets. This header is the only home of the save's offsets, record
// sizes and index constants; all other code names them from here.
//
// Multi-byte integers are little-endian. Text fields are fixed-width byte
// arrays holding a NUL-terminated string in code page 949. Every byte not
// named here is carried through a load and a save unchanged.

#include <cstddef>
#include <cstdint>

namespace Layout {

// ---- Header --------------------------------------------------------------
inline constexpr char Magic[] = "MERIVANTO4W9";    // compared over 12 bytes, no terminator
inline constexpr std::size_t MagicOffset = 0;
inline constexpr std::size_t MagicLength = 12;
inline constexpr std::size_t FileSizeOffset = 16;  // uint32: the file's own length
inline constexpr std::size_t FileSizeWidth = 4;
inline constexpr std::size_t ProtagonistIndexOffset = 28;  // 0..3, also a person index
inline constexpr std::size_t ForceValueOffset = 36;        // int32 "종합세력치", read only
inline constexpr std::size_t NamePartCount = 3;
inline constexpr std::size_t NamePartOffsets[NamePartCount] = {44, 64, 84};
inline constexpr std::size_t NamePartWidth = 20;
inline constexpr std::size_t LevelOffset = 108;            // uint8

// The magic and the size field lie in the first bytes; these are enough to
// tell a save from any other file before the whole file is read.
inline constexpr std::size_t HeaderProbeLength = FileSizeOffset + FileSizeWidth;

inline constexpr int ProtagonistCount = 4;

// ---- Item table ----------------------------------------------------------
inline constexpr std::size_t ItemTableOffset = 8209;
inline constexpr int ItemCount = 174;
inline constexpr std::size_t ItemEntrySize = 2;
namespace Item {
inline constexpr std::size_t Place = 0;  // int8 city whose guild sells it; 86+ names no city
inline constexpr std::size_t State = 1;  // int8 0..6
}  // namespace Item
inline constexpr int ItemStateHeld = 4;  // the protagonist holds the item

// ---- Person table --------------------------------------------------------
inline constexpr std::size_t PersonTableOffset = 8564;
inline constexpr int PersonCount = 214;
inline constexpr std::size_t PersonRecordSize = 25;
namespace Person {
inline constexpr std::size_t Force = 0;         // int8, 21 unaffiliated
inline constexpr std::size_t Constitution = 1;  // uint8 "체력"; 0 marks an empty slot
inline constexpr std::size_t Dexterity = 2;     // uint8 "민첩"
inline constexpr std::size_t Charm = 3;         // uint8 "매력"
inline constexpr std::size_t Intellect = 4;     // uint8 "지력"
inline constexpr std::size_t Spirit = 5;        // uint8 "정신"
inline constexpr std::size_t Luck = 6;          // uint8 "운세"
inline constexpr std::size_t Marker = 7;        // 0xE8: never listed
inline constexpr std::size_t Hp = 15;           // uint8 "HP"
inline constexpr std::size_t Weapon = 20;       // uint8 item index
inline constexpr std::size_t Armour = 21;       // uint8 item index
inline constexpr std::size_t Belongings = 22;   // three uint8 item indices, 22..24
inline constexpr int BelongingCount = 3;
inline constexpr int AttributeCount = 6;        // constitution .. luck, bytes 1..6
}  // namespace Person
inline constexpr std::uint8_t HiddenPersonMarker = 0xE8;
inline constexpr int ProtagonistSlot = 213;     // the protagonist's own person record
inline constexpr int NoItem = 175;              // an empty item slot of a person

// ---- Protagonist block after the person table ----------------------------
inline constexpr std::size_t NameCopyOffset = 13914;  // three copies of the name parts
inline constexpr std::size_t NameCopyWidth = 18;
inline constexpr std::size_t NameCopyCount = 3;
// The force name starts on the last byte of name copy 3.
inline constexpr std::size_t ForceNameOffset = 13967;
inline constexpr std::size_t ForceNameWidth = 20;

// ---- City table ----------------------------------------------------------
inline constexpr std::size_t CityTableOffset = 13992;
inline constexpr int CityCount = 86;
inline constexpr std::size_t CityRecordSize = 93;
namespace City {
inline constexpr std::size_t CommerceLevel = 4;   // int16
inline constexpr std::size_t CommerceFund = 6;    // int32
inline constexpr std::size_t MilitaryLevel = 10;  // int16
inline constexpr std::size_t MilitaryFund = 12;   // int32
inline constexpr std::size_t Slots = 16;          // three (force, share) byte pairs
inline constexpr std::size_t SlotSize = 2;
inline constexpr std::size_t SlotForce = 0;       // within a slot: int8 force, 21 empty
inline constexpr std::size_t SlotShare = 1;       // within a slot: int8 share in percent
inline constexpr int SlotCount = 3;
}  // namespace City

// ---- Forces --------------------------------------------------------------
// The twenty forces' records have no common length; only the gold of the
// four protagonists' forces is used, each at its own offset (int32).
inline constexpr std::size_t GoldOffsets[ProtagonistCount] = {22012, 22132, 22073, 22189};
inline constexpr std::size_t GoldWidth = 4;
// The force of a protagonist (and of the gold at GoldOffsets[protagonist]):
// the protagonist index with 1 and 2 exchanged.
constexpr int ForceOfProtagonist(int protagonist)
{
    return protagonist == 1 ? 2 : protagonist == 2 ? 1 : protagonist;
}
inline constexpr int ForceCount = 21;  // 0..19 the twenty forces, 20 the pirates
inline constexpr int PirateForce = 20;
inline constexpr int NoForce = 21;     // unaffiliated person, empty occupation slot

// ---- Ship table ----------------------------------------------------------
inline constexpr std::size_t ShipTableOffset = 22942;
inline constexpr int ShipCount = 100;
inline constexpr std::size_t ShipRecordSize = 78;
namespace Ship {
inline constexpr std::size_t Name = 0;
inline constexpr std::size_t NameWidth = 19;   // at most 18 bytes of text
inline constexpr std::size_t Captain = 19;     // uint8 person index
inline constexpr std::size_t Type = 20;        // 38 or more: empty slot
inline constexpr std::size_t ForeSail = 21;
inline constexpr std::size_t MainSail = 22;
inline constexpr std::size_t AftSail = 23;     // 0: no aft mast
inline constexpr std::size_t Fittings = 24;    // with byte 25, one uint16 of fitting bits
inline constexpr std::size_t Ram = 25;
inline constexpr std::size_t Rooms = 26;       // one room type per position
inline constexpr std::size_t Gun = 57;
inline constexpr std::size_t Figurehead = 58;  // item 114 + value; 11 none
inline constexpr std::size_t Durability = 59;  // int16, read only
inline constexpr std::size_t DurabilityWidth = 2;
inline constexpr std::size_t Crew = 75;        // int16, read only
inline constexpr std::size_t CrewWidth = 2;
}  // namespace Ship
inline constexpr int RoomPositions = 31;     // room bytes 26..56
inline constexpr int Hold1Position = 24;     // byte 50: the room of hold 1
inline constexpr int Hold2Position = 30;     // byte 56: the room of hold 2

// Bits of the fitting word (bytes 24 and 25 read together).
namespace Fitting {
inline constexpr std::uint16_t ForeSail = 1u << 0;    // "선수돛"
inline constexpr std::uint16_t SternSail = 1u << 1;   // "선미돛"
inline constexpr std::uint16_t Armour = 1u << 2;      // "장갑"
inline constexpr std::uint16_t ExtraArmour = 1u << 3; // "추가장갑"
inline constexpr std::uint16_t Hold1 = 1u << 4;       // "선창1"
inline constexpr std::uint16_t Hold2 = 1u << 5;       // "선창2"
inline constexpr std::uint16_t BowGun = 1u << 6;      // "선수포"
inline constexpr std::uint16_t SternGun = 1u << 7;    // "선미포"
inline constexpr std::uint16_t Ram = 1u << 8;         // "충각", bit 0 of byte 25
inline constexpr std::uint16_t AllBits = 0x01FF;
}  // namespace Fitting

inline constexpr int FirstEmptyShipType = 38;
inline constexpr int ShipTypeCount = 38;
inline constexpr int GunCount = 6;
inline constexpr int SubordinateCaptain = 0xD6;  // "부하" commands the ship
inline constexpr int FigureheadItemBase = 114;
inline constexpr int FigureheadCount = 10;
inline constexpr int NoFigurehead = 11;
inline constexpr int RoomTypeCount = 24;
inline constexpr int RoomExtra1 = 21;     // "추가1": hold position while the hold is not fitted
inline constexpr int RoomExtra2 = 22;     // "추가2"
inline constexpr int RoomNone = 23;       // "없음"
inline constexpr int RoomAbsent = 24;     // the position does not exist on this ship

// ---- Extent --------------------------------------------------------------
// The last named byte is the ship table's last; a save is at least this long.
// Whatever follows is carried through.
inline constexpr std::size_t LayoutEnd = ShipTableOffset + ShipCount * ShipRecordSize;
inline constexpr std::size_t MinFileSize = LayoutEnd;
// A save is 30,742 bytes and may carry more after its tables, but nothing
// near this: a larger file is refused before it is read.
inline constexpr std::size_t MaxFileSize = 16u * 1024 * 1024;

static_assert(LayoutEnd == 30742, "the ship table ends on byte 30741");
static_assert(ItemTableOffset + ItemCount * ItemEntrySize <= PersonTableOffset);
static_assert(PersonTableOffset + PersonCount * PersonRecordSize == NameCopyOffset);
static_assert(NameCopyOffset + NameCopyCount * NameCopyWidth == ForceNameOffset + 1,
              "name copy 3 ends on the first byte of the force name");
static_assert(ForceNameOffset + ForceNameWidth <= CityTableOffset);
static_assert(CityTableOffset + CityCount * CityRecordSize <= GoldOffsets[0]);
static_assert(GoldOffsets[3] + GoldWidth <= ShipTableOffset);
static_assert(Ship::Rooms + RoomPositions == Ship::Gun);
static_assert(ProtagonistIndexOffset < NamePartOffsets[0] && LevelOffset < ItemTableOffset);

}  // namespace Layout
