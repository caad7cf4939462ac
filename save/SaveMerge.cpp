#include "save/SaveMerge.h"

#include "save/Bytes.h"
#include "save/SaveLayout.h"
#include "save/TSaveFields.h"

#include <algorithm>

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

// The unit of a byte inside one of the tables whose rules tie fields
// together; false for a byte outside those units.
bool RuleUnit(std::size_t at, Unit& spans)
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
        const std::size_t ship = RecordStart(at, ShipTableOffset, ShipRecordSize);
        const std::size_t begin = ship + Ship::ForeSail;
        const std::size_t end = ship + Ship::Rooms + RoomPositions;
        if (at >= begin && at < end) {
            spans.Add({begin, end});
            return true;
        }
        return false;
    }
    if (Within(at, PersonTableOffset, PersonCount, PersonRecordSize)) {
        const std::size_t person = RecordStart(at, PersonTableOffset, PersonRecordSize);
        const std::size_t items = person + Person::Weapon;
        const std::size_t itemsEnd = person + Person::Belongings + Person::BelongingCount;
        if (at == person + Person::Force || (at >= items && at < itemsEnd)) {
            spans.Add({person + Person::Force, person + Person::Force + 1});
            spans.Add({items, itemsEnd});
            return true;
        }
        return false;
    }
    return false;
}

// A name part and its copy.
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
    return false;
}

}  // namespace

Unit UnitOf(std::size_t offset)
{
    Unit spans;
    if (RuleUnit(offset, spans) || NameUnit(offset, spans))
        return spans;
    if (const TSaveFields::Field* field = TSaveFields::Instance().FieldAt(offset))
        spans.Add({field->Offset, field->End()});
    else
        spans.Add({offset, offset + 1});
    return spans;
}

std::vector<std::uint8_t> CarryOver(const std::vector<std::uint8_t>& base, const std::vector<std::uint8_t>& mine,
                                    const std::vector<std::uint8_t>& theirs)
{
    std::vector<std::uint8_t> merged = theirs;
    const std::size_t common = std::min(base.size(), mine.size());
    std::size_t at = 0;
    while (true) {
        at = Bytes::FirstDifference(base.data(), mine.data(), at, common);
        if (at >= common)
            break;
        std::size_t unitEnd = at + 1;
        for (const Span& span : UnitOf(at)) {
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

bool UnitDiffers(std::size_t offset, const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (const Span& span : UnitOf(offset)) {
        const std::size_t end = std::min(span.End, common);
        if (span.Begin < end && Bytes::FirstDifference(a.data(), b.data(), span.Begin, end) < end)
            return true;
    }
    return false;
}

}  // namespace SaveMerge
