#include "save/SaveMerge.h"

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
bool RuleUnit(std::size_t at, std::vector<Span>& spans)
{
    using namespace Layout;
    if (Within(at, CityTableOffset, CityCount, CityRecordSize)) {
        const std::size_t slots = RecordStart(at, CityTableOffset, CityRecordSize) + City::Slots;
        const std::size_t end = slots + City::SlotCount * City::SlotSize;
        if (at >= slots && at < end) {
            spans.push_back({slots, end});
            return true;
        }
        return false;
    }
    if (Within(at, ShipTableOffset, ShipCount, ShipRecordSize)) {
        const std::size_t ship = RecordStart(at, ShipTableOffset, ShipRecordSize);
        const std::size_t begin = ship + Ship::ForeSail;
        const std::size_t end = ship + Ship::Rooms + RoomPositions;
        if (at >= begin && at < end) {
            spans.push_back({begin, end});
            return true;
        }
        return false;
    }
    if (Within(at, PersonTableOffset, PersonCount, PersonRecordSize)) {
        const std::size_t person = RecordStart(at, PersonTableOffset, PersonRecordSize);
        const std::size_t items = person + Person::Weapon;
        const std::size_t itemsEnd = person + Person::Belongings + Person::BelongingCount;
        if (at == person + Person::Force || (at >= items && at < itemsEnd)) {
            spans.push_back({person + Person::Force, person + Person::Force + 1});
            spans.push_back({items, itemsEnd});
            return true;
        }
        return false;
    }
    return false;
}

// A name part and its copy.
bool NameUnit(std::size_t at, std::vector<Span>& spans)
{
    using namespace Layout;
    const TSaveFields& fields = TSaveFields::Instance();
    for (std::size_t part = 0; part < NamePartCount; ++part) {
        const std::size_t partAt = NamePartOffsets[part];
        const TSaveFields::Field* copy = fields.FieldAt(NameCopyOffset + part * NameCopyWidth);
        const bool inPart = at >= partAt && at < partAt + NamePartWidth;
        const bool inCopy = copy && at >= copy->Offset && at < copy->End();
        if (inPart || inCopy) {
            spans.push_back({partAt, partAt + NamePartWidth});
            if (copy)
                spans.push_back({copy->Offset, copy->End()});
            return true;
        }
    }
    return false;
}

}  // namespace

std::vector<Span> UnitOf(std::size_t offset)
{
    std::vector<Span> spans;
    if (RuleUnit(offset, spans) || NameUnit(offset, spans))
        return spans;
    if (const TSaveFields::Field* field = TSaveFields::Instance().FieldAt(offset))
        spans.push_back({field->Offset, field->End()});
    else
        spans.push_back({offset, offset + 1});
    return spans;
}

std::vector<std::uint8_t> CarryOver(const std::vector<std::uint8_t>& base, const std::vector<std::uint8_t>& mine,
                                    const std::vector<std::uint8_t>& theirs)
{
    std::vector<std::uint8_t> merged = theirs;
    const std::size_t common = std::min(base.size(), mine.size());
    std::size_t at = 0;
    while (at < common) {
        if (base[at] == mine[at]) {
            ++at;
            continue;
        }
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
        for (std::size_t at = span.Begin; at < span.End && at < common; ++at) {
            if (a[at] != b[at])
                return true;
        }
    }
    return false;
}

}  // namespace SaveMerge
