/*
 * Checks a merged save image against the two images it came from and reports the first broken
 * rule. FirstBroken walks cities, then ships, then items, reading records by value straight from
 * the image bytes. City and ship rules look at one record at a time, while the item rule first
 * gathers the holders from a whole image. No image is changed, and one call names one breach at
 * most.
 */
#include "save/MergeRules.h"

#include "save/ItemRules.h"
#include "save/SaveLayout.h"
#include "save/ShareRules.h"

namespace MergeRules {

namespace {

using Image = std::vector<std::uint8_t>;

CityRecord CityOf(const Image& image, int city)
{
    return CityRecord::FromBytes(image.data() + Layout::CityTableOffset
                                 + static_cast<std::size_t>(city) * Layout::CityRecordSize);
}

ShipRecord ShipOf(const Image& image, int ship)
{
    return ShipRecord::FromBytes(image.data() + Layout::ShipTableOffset
                                 + static_cast<std::size_t>(ship) * Layout::ShipRecordSize);
}

struct Hold {
    std::uint16_t Bit;
    int Position;
    int Placeholder;
};
// Ties each hold's fitting bit to its room position and to the placeholder that stands there while
// the hold is not fitted.
constexpr Hold Holds[] = {{Layout::Fitting::Hold1, Layout::Hold1Position, Layout::RoomExtra1},
                          {Layout::Fitting::Hold2, Layout::Hold2Position, Layout::RoomExtra2}};

// Each rule of each record, in the images of a merge.
template <class Record, class Holds>
bool Kept(const Record& merged, const Record& mine, const Record& theirs, Holds holds)
{
    // A rule broken on either side passes whatever merged holds; only when both sides keep it must
    // merged keep it too.
    return !(holds(mine) && holds(theirs)) || holds(merged);
}

}  // namespace

const char* Name(Rule rule)
{
    switch (rule) {
    case Rule::None:
        return "";
    case Rule::CityShares:
        return "도시 점유율 합계";
    case Rule::ShipShape:
        return "함선 종류와 돛대·방 자리";
    case Rule::ForeSailOrRam:
        return "선수돛과 충각";
    case Rule::FittedHolds:
        return "선창과 그 방";
    case Rule::ItemHolders:
        return "아이템 소유자";
    }
    return "";
}

bool SharesHold(const CityRecord& city) { return ShareRules::ShareTotal(city) <= ShareRules::FullShare; }

bool ForeSailOrRamHolds(const ShipRecord& ship)
{
    return !(ship.HasFitting(Layout::Fitting::ForeSail) && ship.HasFitting(Layout::Fitting::Ram));
}

bool HoldsFitted(const ShipRecord& ship)
{
    // An empty ship passes without its fittings or rooms being compared.
    if (ship.IsEmpty())
        return true;
    for (const Hold& hold : Holds) {
        const int room = ship.Room(hold.Position);
        // Placeholder and absent position both count as no room. A set bit over a placeholder
        // therefore compares true with false and breaks the rule, as does a real room without its
        // bit.
        const bool hasRoom = room != hold.Placeholder && room != Layout::RoomAbsent;
        if (ship.HasFitting(hold.Bit) != hasRoom)
            return false;
    }
    return true;
}

bool SameShape(const ShipRecord& ship, const ShipRecord& other)
{
    // Of the sails, only the aft one is compared, and only as zero or not, so a different sail on
    // the same mast keeps the shape. Likewise the loop below ignores which room fills a position.
    if (ship.Type() != other.Type() || (ship.AftSail() == 0) != (other.AftSail() == 0))
        return false;
    for (int p = 0; p < Layout::RoomPositions; ++p) {
        if ((ship.Room(p) == Layout::RoomAbsent) != (other.Room(p) == Layout::RoomAbsent))
            return false;
    }
    return true;
}

std::bitset<Layout::ItemCount> ItemsHeld(const Image& image)
{
    using namespace Layout;
    std::bitset<ItemCount> held;
    // The reads below use fixed offsets without checks of their own, so this test has to come
    // first.
    if (image.size() < LayoutEnd)
        return held;
    const int ownTemplate = image[ProtagonistIndexOffset];
    for (int person = 0; person < PersonCount; ++person) {
        if (person == ownTemplate)
            continue;
        const std::uint8_t* record = image.data() + PersonTableOffset + static_cast<std::size_t>(person) * PersonRecordSize;
        // Takes the bytes from the weapon to the last belonging as one run of item slots. Numbers
        // from ItemCount up name no item, and bitset::set would throw on them.
        for (std::size_t slot = Person::Weapon; slot < Person::Belongings + Person::BelongingCount; ++slot) {
            if (record[slot] < ItemCount)
                held.set(record[slot]);
        }
    }
    for (int item = 0; item < ItemCount; ++item) {
        const ItemEntry entry =
            ItemEntry::FromBytes(image.data() + ItemTableOffset + static_cast<std::size_t>(item) * ItemEntrySize);
        // The held state counts whatever the place says; otherwise the place must be a city index,
        // and a negative one is nobody's.
        if (entry.State() == ItemStateHeld || (entry.Place() >= 0 && entry.Place() < CityCount))
            held.set(static_cast<std::size_t>(item));
    }
    return held;
}

Broken FirstBroken(const Image& merged, const Image& mine, const Image& theirs)
{
    using namespace Layout;
    if (merged.size() < LayoutEnd || mine.size() < LayoutEnd || theirs.size() < LayoutEnd)
        return {};
    for (int city = 0; city < CityCount; ++city) {
        if (!Kept(CityOf(merged, city), CityOf(mine, city), CityOf(theirs, city), SharesHold))
            return {Rule::CityShares, city};
    }
    for (int ship = 0; ship < ShipCount; ++ship) {
        const ShipRecord result = ShipOf(merged, ship);
        const ShipRecord a = ShipOf(mine, ship);
        const ShipRecord b = ShipOf(theirs, ship);
        // Kept doesn't fit here, since the sides may differ in shape. The result must match one
        // side whole: the type of mine with the room positions of theirs fails if it matches
        // neither.
        if (!SameShape(result, a) && !SameShape(result, b))
            return {Rule::ShipShape, ship};
        if (!Kept(result, a, b, ForeSailOrRamHolds))
            return {Rule::ForeSailOrRam, ship};
        if (!Kept(result, a, b, HoldsFitted))
            return {Rule::FittedHolds, ship};
    }
    // Holding can't be judged from one record. Say mine moved an item from person 3 to person 8: a
    // merge with person 3 from mine and person 8 from theirs leaves it with nobody, though both
    // sides held it.
    const auto held = ItemsHeld(merged);
    const auto heldMine = ItemsHeld(mine);
    const auto heldTheirs = ItemsHeld(theirs);
    for (int item = 0; item < ItemCount; ++item) {
        const auto i = static_cast<std::size_t>(item);
        if (ItemRules::IsCarriedByPersons(item) && heldMine[i] && heldTheirs[i] && !held[i])
            return {Rule::ItemHolders, item};
    }
    return {};
}

}  // namespace MergeRules
