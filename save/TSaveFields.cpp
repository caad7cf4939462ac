/*
 * Builds a table that gives byte ranges of the save a record, a name and a way to read them, and a
 * second table that leads from a byte back to its range. The constructor adds the ranges group by
 * group and only then fills the byte table, which refers to them by their place in the first.
 * Instance hands out the one object, which does not change once built, so the pointers FieldAt
 * returns stay good.
 */
#include "save/TSaveFields.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

using Record = TSaveFields::Record;
using Value = TSaveFields::Value;

// The room positions by their labels in the ships page's "갑판과선창" box,
// numbered from 1; the two hold positions go by their holds.
const char* RoomPositionName(int position)
{
    // A field keeps only a pointer to its name, so the strings made here must live as long as the
    // program. The array is filled once and not touched again, which keeps each c_str() valid.
    static const std::array<std::string, Layout::RoomPositions> names = [] {
        std::array<std::string, Layout::RoomPositions> n;
        for (int p = 0; p < Layout::RoomPositions; ++p)
            n[static_cast<std::size_t>(p)] = "방" + std::to_string(p + 1);
        // The holds replace the numbered labels at their positions. The other rooms keep their own
        // numbers, so the numbering skips the holds rather than closing up.
        n[Layout::Hold1Position] = "선창1 방";
        n[Layout::Hold2Position] = "선창2 방";
        return n;
    }();
    // The position is not checked: it must be from 0 to RoomPositions - 1.
    return names[static_cast<std::size_t>(position)].c_str();
}

}  // namespace

const TSaveFields& TSaveFields::Instance()
{
    // Built on the first call; the language makes that safe even when two threads call at once.
    static const TSaveFields fields;
    return fields;
}

void TSaveFields::Add(std::size_t offset, std::size_t width, Record owner, int index, const char* name, Value reads)
{
    // The order of the calls is the order of Fields(), so the constructor must add in file order.
    // The name is not copied: pass a literal or a string that lives as long, as RoomPositionName
    // does.
    FFields.push_back(Field{offset, width, owner, index, name, reads});
}

TSaveFields::TSaveFields()
{
    using namespace Layout;

    // Header.
    Add(MagicOffset, MagicLength, Record::Header, -1, "파일 식별자", Value::Magic);
    Add(FileSizeOffset, FileSizeWidth, Record::Header, -1, "파일 크기", Value::Unsigned);
    Add(ProtagonistIndexOffset, 1, Record::Header, -1, "주인공 번호", Value::Unsigned);
    Add(ForceValueOffset, 4, Record::Header, -1, "종합세력치", Value::Signed);
    // The array ends with the constructor, but the literals it points to do not, so the fields may
    // keep the pointers.
    const char* const partNames[NamePartCount] = {"이름1", "이름2", "성"};
    for (std::size_t part = 0; part < NamePartCount; ++part)
        Add(NamePartOffsets[part], NamePartWidth, Record::Header, -1, partNames[part], Value::Text);
    Add(LevelOffset, 1, Record::Header, -1, "레벨", Value::Unsigned);

    for (int i = 0; i < ItemCount; ++i) {
        // Entries lie one after another from index 0, so item 2 starts two entry sizes after the
        // start of the table.
        const std::size_t at = ItemTableOffset + static_cast<std::size_t>(i) * ItemEntrySize;
        Add(at + Item::Place, 1, Record::Item, i, "파는곳", Value::City);
        Add(at + Item::State, 1, Record::Item, i, "상태", Value::Signed);
    }

    const char* const attributeNames[Person::AttributeCount] = {"체력", "민첩", "매력", "지력", "정신", "운세"};
    const char* const belongingNames[Person::BelongingCount] = {"소지품1", "소지품2", "소지품3"};
    for (int i = 0; i < PersonCount; ++i) {
        const std::size_t at = PersonTableOffset + static_cast<std::size_t>(i) * PersonRecordSize;
        Add(at + Person::Force, 1, Record::Person, i, "소속", Value::Force);
        // The attributes are single bytes in a row from Constitution, in the order of
        // attributeNames; changing the order of the names would mislabel the bytes.
        for (int a = 0; a < Person::AttributeCount; ++a)
            Add(at + Person::Constitution + static_cast<std::size_t>(a), 1, Record::Person, i, attributeNames[a],
                Value::Unsigned);
        Add(at + Person::Marker, 1, Record::Person, i, "숨김 표식", Value::Unsigned);
        Add(at + Person::Hp, 1, Record::Person, i, "HP", Value::Unsigned);
        Add(at + Person::Weapon, 1, Record::Person, i, "무기", Value::Item);
        Add(at + Person::Armour, 1, Record::Person, i, "방어구", Value::Item);
        for (int b = 0; b < Person::BelongingCount; ++b)
            Add(at + Person::Belongings + static_cast<std::size_t>(b), 1, Record::Person, i, belongingNames[b],
                Value::Item);
    }

    // The name copies; the last byte of copy 3 is the force name's first, and
    // goes with the force name.
    const char* const copyNames[NameCopyCount] = {"이름1 사본", "이름2 사본", "성 사본"};
    for (std::size_t copy = 0; copy < NameCopyCount; ++copy) {
        const std::size_t at = NameCopyOffset + copy * NameCopyWidth;
        // Cuts a copy short where the force name begins, so that the two fields do not overlap.
        // The subtraction is unsigned, so a copy must not start after ForceNameOffset.
        const std::size_t width = std::min(NameCopyWidth, ForceNameOffset - at);
        Add(at, width, Record::Protagonist, -1, copyNames[copy], Value::Text);
    }
    Add(ForceNameOffset, ForceNameWidth, Record::Protagonist, -1, "세력명", Value::Text);

    for (int i = 0; i < CityCount; ++i) {
        const std::size_t at = CityTableOffset + static_cast<std::size_t>(i) * CityRecordSize;
        Add(at + City::CommerceLevel, 2, Record::City, i, "상업 발전도", Value::Signed);
        Add(at + City::CommerceFund, 4, Record::City, i, "상업 예비비", Value::Signed);
        Add(at + City::MilitaryLevel, 2, Record::City, i, "군사 발전도", Value::Signed);
        Add(at + City::MilitaryFund, 4, Record::City, i, "군사 예비비", Value::Signed);
        const char* const forceNames[City::SlotCount] = {"점유 세력1", "점유 세력2", "점유 세력3"};
        const char* const shareNames[City::SlotCount] = {"점유율1", "점유율2", "점유율3"};
        for (int s = 0; s < City::SlotCount; ++s) {
            const std::size_t slot = at + City::Slots + static_cast<std::size_t>(s) * City::SlotSize;
            Add(slot + City::SlotForce, 1, Record::City, i, forceNames[s], Value::Force);
            Add(slot + City::SlotShare, 1, Record::City, i, shareNames[s], Value::Signed);
        }
    }

    // The gold offsets are not in protagonist order in the file.
    std::array<int, ProtagonistCount> byOffset = {0, 1, 2, 3};
    // Sorts the protagonist numbers by where their gold lies, which keeps Fields() in offset
    // order. The index stored below is the force's, not the protagonist's.
    std::sort(byOffset.begin(), byOffset.end(), [](int a, int b) { return GoldOffsets[a] < GoldOffsets[b]; });
    for (int protagonist : byOffset)
        Add(GoldOffsets[protagonist], GoldWidth, Record::Force, ForceOfProtagonist(protagonist), "보유금",
            Value::Signed);

    for (int i = 0; i < ShipCount; ++i) {
        const std::size_t at = ShipTableOffset + static_cast<std::size_t>(i) * ShipRecordSize;
        Add(at + Ship::Name, Ship::NameWidth, Record::Ship, i, "이름", Value::Text);
        Add(at + Ship::Captain, 1, Record::Ship, i, "함장", Value::Captain);
        Add(at + Ship::Type, 1, Record::Ship, i, "종류", Value::ShipType);
        Add(at + Ship::ForeSail, 1, Record::Ship, i, "선수 돛", Value::Sail);
        Add(at + Ship::MainSail, 1, Record::Ship, i, "중앙 돛", Value::Sail);
        Add(at + Ship::AftSail, 1, Record::Ship, i, "선미 돛", Value::Sail);
        // Bytes 24 and 25 are stored together, as one word of fitting bits.
        Add(at + Ship::Fittings, 2, Record::Ship, i, "장비추가", Value::Fittings);
        for (int p = 0; p < RoomPositions; ++p)
            Add(at + Ship::Rooms + static_cast<std::size_t>(p), 1, Record::Ship, i, RoomPositionName(p), Value::Room);
        Add(at + Ship::Gun, 1, Record::Ship, i, "함포", Value::Gun);
        Add(at + Ship::Figurehead, 1, Record::Ship, i, "선수상", Value::Figurehead);
        Add(at + Ship::Durability, Ship::DurabilityWidth, Record::Ship, i, "내구력", Value::Signed);
        Add(at + Ship::Crew, Ship::CrewWidth, Record::Ship, i, "선원", Value::Signed);
    }

    // Bytes start as -1, and those no field covers stay so, which is how FieldAt tells a gap.
    FByteField.assign(LayoutEnd, -1);
    for (std::size_t f = 0; f < FFields.size(); ++f) {
        const Field& field = FFields[f];
        // The second bound keeps a field that runs past LayoutEnd from writing outside the table.
        for (std::size_t b = field.Offset; b < field.End() && b < LayoutEnd; ++b) {
            // The first field to claim a byte keeps it.
            if (FByteField[b] < 0)
                FByteField[b] = static_cast<std::int32_t>(f);
        }
    }
}

const TSaveFields::Field* TSaveFields::FieldAt(std::size_t offset) const
{
    // The size is tested first, since indexing the vector past its end is not checked.
    if (offset >= FByteField.size() || FByteField[offset] < 0)
        return nullptr;
    return &FFields[static_cast<std::size_t>(FByteField[offset])];
}
