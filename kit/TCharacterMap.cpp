#include "kit/TCharacterMap.h"

#include <algorithm>

namespace {

// The table's numbers are big-endian.
class TReader
{
public:
    explicit TReader(const QByteArray& table)
        : FData(reinterpret_cast<const unsigned char*>(table.constData())), FSize(table.size())
    {
    }

    bool Has(qint64 at, qint64 bytes) const { return at >= 0 && bytes >= 0 && at <= FSize && bytes <= FSize - at; }
    quint32 U16(qint64 at) const { return quint32(FData[at]) << 8 | FData[at + 1]; }
    quint32 U32(qint64 at) const { return U16(at) << 16 | U16(at + 2); }

private:
    const unsigned char* FData;
    qint64 FSize;
};

// Format 4: segments of characters, each ending at its end code, in
// ascending order; a segment maps by a delta alone or by an array of glyphs.
TCharacterMap::TCoverage Format4(const TReader& table, qint64 at, int glyphCount, char32_t first, char32_t last)
{
    if (last > 0xFFFF)
        return TCharacterMap::Missing;
    if (!table.Has(at, 14))
        return TCharacterMap::Unknown;
    const qint64 length = table.U16(at + 2);
    const qint64 segmentsX2 = table.U16(at + 6);
    if (segmentsX2 == 0 || segmentsX2 % 2 != 0 || !table.Has(at, length) || 16 + 4 * segmentsX2 > length)
        return TCharacterMap::Unknown;
    const qint64 ends = at + 14;
    const qint64 starts = ends + segmentsX2 + 2;
    const qint64 deltas = starts + segmentsX2;
    const qint64 offsets = deltas + segmentsX2;
    const qint64 segments = segmentsX2 / 2;
    // Segments in order and apart, as FreeType's check of the table wants them.
    for (qint64 s = 1; s < segments; ++s)
        if (table.U16(starts + 2 * s) <= table.U16(ends + 2 * (s - 1)))
            return TCharacterMap::Unknown;
    // Segment by segment: those mapped by a delta alone at once, the others
    // a character at a time.
    qint64 s = 0;
    for (char32_t c = first; c <= last;) {
        while (s < segments && table.U16(ends + 2 * s) < c)
            ++s;
        if (s == segments)
            return TCharacterMap::Missing;
        const quint32 start = table.U16(starts + 2 * s);
        const quint32 end = std::min<quint32>(table.U16(ends + 2 * s), last);
        const quint32 offset = table.U16(offsets + 2 * s);
        // An offset of FFFF is read as no segment at all, as FreeType does.
        if (c < start || offset == 0xFFFF)
            return TCharacterMap::Missing;
        const quint32 delta = table.U16(deltas + 2 * s);
        if (offset == 0) {
            // Glyphs (c + delta) mod 65536 on: one of them is 0 if they wrap.
            const quint32 low = (c + delta) & 0xFFFF;
            const quint32 high = low + (end - c);
            if (low == 0 || high > 0xFFFF || high >= quint32(glyphCount))
                return TCharacterMap::Missing;
        } else {
            for (char32_t d = c; d <= end; ++d) {
                const qint64 entry = offsets + 2 * s + offset + 2 * qint64(d - start);
                if (!table.Has(entry, 2) || entry + 2 > at + length)
                    return TCharacterMap::Unknown;
                quint32 glyph = table.U16(entry);
                if (glyph != 0)
                    glyph = (glyph + delta) & 0xFFFF;
                if (glyph == 0 || glyph >= quint32(glyphCount))
                    return TCharacterMap::Missing;
            }
        }
        c = end + 1;
    }
    return TCharacterMap::Covered;
}

// Format 12: groups of characters in ascending order, each mapped to a run
// of glyphs.
TCharacterMap::TCoverage Format12(const TReader& table, qint64 at, int glyphCount, char32_t first, char32_t last)
{
    if (!table.Has(at, 16))
        return TCharacterMap::Unknown;
    const qint64 groups = table.U32(at + 12);
    if (!table.Has(at + 16, 12 * groups))
        return TCharacterMap::Unknown;
    for (qint64 g = 1; g < groups; ++g)
        if (table.U32(at + 16 + 12 * g) <= table.U32(at + 16 + 12 * (g - 1) + 4))
            return TCharacterMap::Unknown;
    qint64 g = 0;
    for (char32_t c = first; c <= last;) {
        while (g < groups && table.U32(at + 16 + 12 * g + 4) < c)
            ++g;
        if (g == groups)
            return TCharacterMap::Missing;
        const qint64 group = at + 16 + 12 * g;
        const quint32 start = table.U32(group);
        const quint32 end = std::min<quint32>(table.U32(group + 4), last);
        if (c < start)
            return TCharacterMap::Missing;
        // Glyphs from the group's first on, one a character.
        const quint64 low = quint64(table.U32(group + 8)) + (c - start);
        if (low == 0 || low + (end - c) >= quint64(glyphCount))
            return TCharacterMap::Missing;
        if (end == last)
            break;
        c = end + 1;
    }
    return TCharacterMap::Covered;
}

}  // namespace

TCharacterMap::TCoverage TCharacterMap::Covers(const QByteArray& cmap, int glyphCount, char32_t first, char32_t last)
{
    const TReader table(cmap);
    if (first > last || glyphCount <= 0 || !table.Has(0, 4))
        return Unknown;
    const qint64 count = table.U16(2);
    if (!table.Has(4, 8 * count))
        return Unknown;
    qint64 whole = -1;
    qint64 basic = -1;
    for (qint64 i = 0; i < count; ++i) {
        const qint64 record = 4 + 8 * i;
        const quint32 platform = table.U16(record);
        const quint32 encoding = table.U16(record + 2);
        const qint64 offset = table.U32(record + 4);
        if ((platform == 3 && encoding == 10) || (platform == 0 && encoding == 4))
            whole = offset;
        else if ((platform == 3 && encoding == 1) || (platform == 0 && encoding != 5))
            basic = offset;
    }
    const qint64 at = whole >= 0 ? whole : basic;
    if (at < 0 || !table.Has(at, 2))
        return Unknown;
    switch (table.U16(at)) {
    case 4:
        return Format4(table, at, glyphCount, first, last);
    case 12:
        return Format12(table, at, glyphCount, first, last);
    default:
        return Unknown;
    }
}
