#include "save/SaveMerge.h"

#include "save/Bytes.h"
#include "save/SaveLayout.h"
#include "save/TSaveFields.h"

#include <algorithm>
#include <bitset>
#include <cstring>

namespace SaveMerge {

namespace {

bool Within(std::size_t at, std::size_t table, int count, std::size_t size)
{
    return at >= table && at < table + static_cast<std::size_t>(count) * size;
}

std::size_t RecordStart(std::size_t at, std::size_t table, std::size_t size)
{
    return table + (at - table) / size * size;
}

// The unit of a byte inside a city's occupation slots or a ship's rule-tied
// bytes; false for any other byte.
bool RecordUnit(std::size_t at, Unit& spans)
{
    using namespace Layout;
    if (Within(at, CityTableOffset, CityCount, CityRecordSize)) {
        const std::size_t slotsAt = RecordStart(at, CityTableOffset, CityRecordSize) + City::Slots;
        const std::size_t end = slotsAt + City::SlotCount * City::SlotSize;
        if (at >= slotsAt && at < end) {
            spans.Add({slotsAt, end});
            return true;
        }
        return false;
    }
    if (Within(at, ShipTableOffset, ShipCount, ShipRecordSize)) {
        // The type decides which masts carry sails and which room positions
        // exist; the fitting bits decide the holds' rooms.
        const std::size_t ship = RecordStart(at, ShipTableOffset, ShipRecordSize);
        const std::size_t begin = ship + Ship::Type;
        const std::size_t end = ship + Ship::Rooms + RoomPositions;
        if (at >= begin && at < end) {
            spans.Add({begin, end});
            return true;
        }
        return false;
    }
    return false;
}

// A name part and its copy; the force name and the protagonist index.
bool NameUnit(std::size_t at, Unit& spans)
{
    using namespace Layout;
    const TSaveFields& fields = TSaveFields::Instance();
    for (std::size_t part = 0; part < NamePartCount; ++part) {
        const std::size_t partAt = NamePartOffsets[part];
        const TSaveFields::Field* copy = fields.FieldAt(NameCopyOffset + part * NameCopyWidth);
        const bool inPart = at >= partAt && at < partAt + NamePartWidth;
        const bool inCopy = copy && at >= copy->Offset && at < copy->End();
        if (inPart || inCopy) {
            spans.Add({partAt, partAt + NamePartWidth});
            if (copy)
                spans.Add({copy->Offset, copy->End()});
            return true;
        }
    }
    // The force name is the name of the protagonist's force, and the index
    // says which force that is: a name given to one force must not end on
    // another.
    if (at == ProtagonistIndexOffset || (at >= ForceNameOffset && at < ForceNameOffset + ForceNameWidth)) {
        spans.Add({ProtagonistIndexOffset, ProtagonistIndexOffset + 1});
        spans.Add({ForceNameOffset, ForceNameOffset + ForceNameWidth});
        return true;
    }
    return false;
}

Unit LayoutUnit(std::size_t offset)
{
    Unit spans;
    if (RecordUnit(offset, spans) || NameUnit(offset, spans))
        return spans;
    if (const TSaveFields::Field* field = TSaveFields::Instance().FieldAt(offset))
        spans.Add({field->Offset, field->End()});
    else
        spans.Add({offset, offset + 1});
    return spans;
}

// The persons' bytes that holding links: the force and the item slots.
constexpr std::size_t SlotsBegin = Layout::Person::Weapon;
constexpr std::size_t SlotsEnd = Layout::Person::Belongings + Layout::Person::BelongingCount;
static_assert(SlotsEnd == Layout::PersonRecordSize, "the item slots end the person record");

std::size_t PersonAt(int person)
{
    return Layout::PersonTableOffset + static_cast<std::size_t>(person) * Layout::PersonRecordSize;
}

std::size_t ItemAt(int item)
{
    return Layout::ItemTableOffset + static_cast<std::size_t>(item) * Layout::ItemEntrySize;
}

// Linked nodes, joined as holding is found.
class TLinks
{
public:
    explicit TLinks(int count)
    {
        for (int n = 0; n < count; ++n)
            FParent[n] = static_cast<std::uint16_t>(n);
    }
    int Root(int node)
    {
        while (FParent[node] != node) {
            FParent[node] = FParent[FParent[node]];
            node = FParent[node];
        }
        return node;
    }
    void Join(int a, int b)
    {
        a = Root(a);
        b = Root(b);
        if (a != b)
            FParent[std::max(a, b)] = static_cast<std::uint16_t>(std::min(a, b));
    }

private:
    std::uint16_t FParent[Layout::ItemCount + Layout::PersonCount];
};

bool SpanDiffers(const Span& span, const Image& a, const Image& b)
{
    const std::size_t end = std::min({span.End, a.size(), b.size()});
    return span.Begin < end && Bytes::FirstDifference(a.data(), b.data(), span.Begin, end) < end;
}

}  // namespace

TMergeUnits::TMergeUnits(const Image& base, const Image& mine, const Image& theirs) : FBase(base), FMine(mine)
{
    using namespace Layout;
    TLinks links(Nodes);
    // Whoever holds an item in any of the images is linked to it: the entry
    // then moves with every slot that names the item, on either side.
    for (const Image* image : {&base, &mine, &theirs}) {
        for (int person = 0; person < PersonCount; ++person) {
            const std::size_t at = PersonAt(person);
            if (at + SlotsEnd > image->size())
                break;
            // Slots as the base has them link nothing new.
            if (image != &base && at + SlotsEnd <= base.size()
                && std::memcmp(image->data() + at + SlotsBegin, base.data() + at + SlotsBegin, SlotsEnd - SlotsBegin) == 0)
                continue;
            for (std::size_t slot = SlotsBegin; slot < SlotsEnd; ++slot) {
                const int item = (*image)[at + slot];
                if (item < ItemCount)
                    links.Join(item, ItemCount + person);
            }
        }
    }
    // Linked units numbered by their first node; each one's spans in offset
    // order (the item table lies before the person table), side by side in
    // FSpans, with spans that touch made one.
    int units = 0;
    int unitOfRoot[Nodes];
    std::fill(std::begin(unitOfRoot), std::end(unitOfRoot), -1);
    int spanCount[Nodes] = {};
    for (int node = 0; node < Nodes; ++node) {
        const int root = links.Root(node);
        if (unitOfRoot[root] < 0)
            unitOfRoot[root] = units++;
        const int unit = unitOfRoot[root];
        FLinkedOf[node] = static_cast<std::uint16_t>(unit);
        spanCount[unit] += node < ItemCount ? 1 : 2;
    }
    int next = 0;
    for (int unit = 0; unit < units; ++unit) {
        FFirst[unit] = static_cast<std::uint16_t>(next);
        FEnd[unit] = static_cast<std::uint16_t>(next);
        next += spanCount[unit];
    }
    const auto append = [this](int unit, Span span) {
        Span* last = FEnd[unit] > FFirst[unit] ? &FSpans[FEnd[unit] - 1] : nullptr;
        if (last && last->End == span.Begin)
            last->End = span.End;
        else
            FSpans[FEnd[unit]++] = span;
    };
    for (int node = 0; node < Nodes; ++node) {
        const int unit = FLinkedOf[node];
        if (node < ItemCount) {
            append(unit, {ItemAt(node), ItemAt(node) + ItemEntrySize});
        } else {
            const std::size_t person = PersonAt(node - ItemCount);
            append(unit, {person + Person::Force, person + Person::Force + 1});
            append(unit, {person + SlotsBegin, person + SlotsEnd});
        }
    }
    // Whether the player changed a linked unit is asked for each of its
    // fields, and one unit may hold hundreds of them: it is known once.
    for (int unit = 0; unit < units; ++unit) {
        for (int span = FFirst[unit]; span < FEnd[unit] && !FMineChangedLinked[unit]; ++span) {
            if (SpanDiffers(FSpans[span], base, mine))
                FMineChangedLinked.set(static_cast<std::size_t>(unit));
        }
    }
}

int TMergeUnits::NodeOf(std::size_t offset) const
{
    using namespace Layout;
    if (Within(offset, ItemTableOffset, ItemCount, ItemEntrySize))
        return static_cast<int>((offset - ItemTableOffset) / ItemEntrySize);
    if (Within(offset, PersonTableOffset, PersonCount, PersonRecordSize)) {
        const std::size_t person = (offset - PersonTableOffset) / PersonRecordSize;
        const std::size_t byte = (offset - PersonTableOffset) % PersonRecordSize;
        if (byte == Person::Force || (byte >= SlotsBegin && byte < SlotsEnd))
            return ItemCount + static_cast<int>(person);
    }
    return -1;
}

Unit TMergeUnits::Of(std::size_t offset) const
{
    const int node = NodeOf(offset);
    if (node < 0)
        return LayoutUnit(offset);
    const int unit = FLinkedOf[node];
    return Unit::View(FSpans + FFirst[unit], FSpans + FEnd[unit], unit);
}

bool TMergeUnits::MineChanged(std::size_t offset) const
{
    const Unit unit = Of(offset);
    if (unit.Linked() >= 0)
        return FMineChangedLinked.test(static_cast<std::size_t>(unit.Linked()));
    for (const Span& span : unit) {
        if (SpanDiffers(span, FBase, FMine))
            return true;
    }
    return false;
}

Image CarryOver(const Image& base, const Image& mine, const Image& theirs)
{
    Image merged = theirs;
    const TMergeUnits units(base, mine, theirs);
    const std::size_t common = std::min(base.size(), mine.size());
    // A linked unit is carried once, however many of its bytes differ.
    std::bitset<Layout::ItemCount + Layout::PersonCount> carried;
    std::size_t at = 0;
    while (true) {
        at = Bytes::FirstDifference(base.data(), mine.data(), at, common);
        if (at >= common)
            break;
        const Unit unit = units.Of(at);
        if (unit.Linked() >= 0) {
            if (carried.test(static_cast<std::size_t>(unit.Linked()))) {
                ++at;
                continue;
            }
            carried.set(static_cast<std::size_t>(unit.Linked()));
        }
        std::size_t unitEnd = at + 1;
        for (const Span& span : unit) {
            const std::size_t end = std::min({span.End, mine.size(), merged.size()});
            if (span.Begin < end)
                std::copy(mine.begin() + static_cast<std::ptrdiff_t>(span.Begin),
                          mine.begin() + static_cast<std::ptrdiff_t>(end),
                          merged.begin() + static_cast<std::ptrdiff_t>(span.Begin));
            if (span.Begin <= at && span.End > at)
                unitEnd = std::max(unitEnd, span.End);
        }
        // The rest of the span that held this byte is carried already.
        at = unitEnd;
    }
    return merged;
}

bool CanCarryOver(const Image& base, const Image& theirs, QString* why)
{
    const auto refuse = [why](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (base.size() > Layout::ProtagonistIndexOffset && theirs.size() > Layout::ProtagonistIndexOffset
        && base[Layout::ProtagonistIndexOffset] != theirs[Layout::ProtagonistIndexOffset])
        return refuse(QStringLiteral("다른 주인공의 세이브입니다."));
    if (base.size() != theirs.size())
        return refuse(QStringLiteral("세이브의 크기가 다릅니다 (%1바이트 → %2바이트).")
                          .arg(base.size())
                          .arg(theirs.size()));
    return true;
}

bool FieldDiffers(std::size_t offset, const Image& a, const Image& b)
{
    Span span{offset, offset + 1};
    if (const TSaveFields::Field* field = TSaveFields::Instance().FieldAt(offset))
        span = {field->Offset, field->End()};
    const std::size_t common = std::min(a.size(), b.size());
    if (span.End > common && a.size() != b.size() && span.Begin < std::max(a.size(), b.size()))
        return true;
    return SpanDiffers(span, a, b);
}

bool UnitDiffers(std::size_t offset, const Image& a, const Image& b)
{
    return TMergeUnits(a, b, b).MineChanged(offset);
}

}  // namespace SaveMerge
