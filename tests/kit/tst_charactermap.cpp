// Which characters a font's character map gives a glyph: tables built here
// for each way a map can cover a block, miss a character or not read whole,
// and every font of this machine against Qt's own lookup of each character.

#include "kit/TCharacterMap.h"

#include <QFontDatabase>
#include <QRawFont>
#include <QtTest>

#include <vector>

// QTest keeps test data by meta type, so the enum has to be known to it before a column and QFETCH
// can carry it.
Q_DECLARE_METATYPE(TCharacterMap::TCoverage)

namespace {

// Font tables are big-endian, so the high byte goes first. Only the low 16 bits are kept.
void Put16(QByteArray& bytes, quint32 value)
{
    bytes.append(char(value >> 8 & 0xFF));
    bytes.append(char(value & 0xFF));
}

// High half first, so 0x0001000C is stored as 00 01 00 0C.
void Put32(QByteArray& bytes, quint32 value)
{
    Put16(bytes, value >> 16);
    Put16(bytes, value & 0xFFFF);
}

// Start and End are both inclusive. Glyphs, when given, needs one entry per character of the
// range. Delta is added modulo 0x10000, also to a nonzero entry of Glyphs.
struct TSegment {
    quint32 Start, End, Delta;
    std::vector<quint32> Glyphs;  // empty: mapped by the delta alone
};

// A format 4 subtable; the segment FFFF..FFFF that ends every map is added.
QByteArray Format4(std::vector<TSegment> segments)
{
    // With delta 1, FFFF wraps round to glyph 0, so this last segment gives no character a glyph.
    segments.push_back({0xFFFF, 0xFFFF, 1, {}});
    const quint32 count = quint32(segments.size());
    std::vector<quint32> offsets;
    std::vector<quint32> glyphs;
    // An offset of 0 says that the delta alone maps the segment. Otherwise it counts bytes from
    // the segment's own entry: over the entries left, then over glyphs placed by earlier segments.
    // With three segments and the first array in segment 1, that is 2 * (3 - 1) + 0 = 4, past its
    // own entry and the last segment's.
    for (quint32 s = 0; s < count; ++s) {
        if (segments[s].Glyphs.empty()) {
            offsets.push_back(0);
            continue;
        }
        // From this segment's own offset entry to its first glyph.
        offsets.push_back(2 * (count - s) + 2 * quint32(glyphs.size()));
        glyphs.insert(glyphs.end(), segments[s].Glyphs.begin(), segments[s].Glyphs.end());
    }
    QByteArray sub;
    Put16(sub, 4);
    // 14 bytes of header and 2 of padding, four arrays of 2 bytes per segment, then the glyph
    // array. Two segments without glyphs make 32.
    Put16(sub, 16 + 8 * count + 2 * quint32(glyphs.size()));
    Put16(sub, 0);
    Put16(sub, 2 * count);
    // The three search hints stay 0, so a result of Covered cannot depend on them.
    Put16(sub, 0);
    Put16(sub, 0);
    Put16(sub, 0);
    for (const TSegment& s : segments)
        Put16(sub, s.End);
    // The format puts two padding bytes between the end codes and the start codes.
    Put16(sub, 0);
    for (const TSegment& s : segments)
        Put16(sub, s.Start);
    for (const TSegment& s : segments)
        Put16(sub, s.Delta);
    // The glyph array must follow the offsets directly, since each offset was computed to run on
    // from one into the other.
    for (const quint32 offset : offsets)
        Put16(sub, offset);
    for (const quint32 glyph : glyphs)
        Put16(sub, glyph);
    return sub;
}

// A format 12 subtable of groups {start, end, first glyph}.
QByteArray Format12(const std::vector<std::array<quint32, 3>>& groups)
{
    // The format and a reserved word take 16 bits each, and the rest 32. The length is 16 bytes of
    // header plus 12 for each group.
    QByteArray sub;
    Put16(sub, 12);
    Put16(sub, 0);
    Put32(sub, 16 + 12 * quint32(groups.size()));
    Put32(sub, 0);
    Put32(sub, quint32(groups.size()));
    for (const auto& group : groups)
        for (const quint32 value : group)
            Put32(sub, value);
    return sub;
}

// The pair of platform and encoding decides whether a map counts as one of Unicode and which map
// is preferred. It need not agree with the format of the subtable.
struct TMap {
    quint32 Platform, Encoding;
    QByteArray Subtable;
};

// Writes a 4-byte header, an 8-byte record per map and then the subtables. Offsets count from the
// start of the table, so a single map begins at 4 + 8 = 12. The subtables must be appended in the
// order of their records, or the offsets would point at the wrong ones.
QByteArray Cmap(const std::vector<TMap>& maps)
{
    QByteArray table;
    Put16(table, 0);
    Put16(table, quint32(maps.size()));
    quint32 offset = 4 + 8 * quint32(maps.size());
    for (const TMap& map : maps) {
        Put16(table, map.Platform);
        Put16(table, map.Encoding);
        Put32(table, offset);
        offset += quint32(map.Subtable.size());
    }
    for (const TMap& map : maps)
        table.append(map.Subtable);
    return table;
}

// 가..각 (AC00..AC02) and 갂..갃 (AC03..AC04) of a font of 100 glyphs.
const char32_t First = 0xAC00;
const char32_t Last = 0xAC04;

}  // namespace

class TstCharacterMap : public QObject
{
    Q_OBJECT

private slots:
    // The font is taken to have 100 glyphs, so the usable ones are 1 to 99. Missing is expected
    // when the map reads well but leaves out a character of the block, Unknown when there is no
    // usable map or it does not read whole.
    void tablesBuiltHere_data()
    {
        QTest::addColumn<QByteArray>("cmap");
        QTest::addColumn<TCharacterMap::TCoverage>("expected");
        const auto covered = TCharacterMap::Covered;
        const auto missing = TCharacterMap::Missing;
        const auto unknown = TCharacterMap::Unknown;
        // Delta 0x10000 - 0xAC00 + 10: 가 is glyph 10.
        const quint32 delta = 0x10000 - 0xAC00 + 10;
        QTest::newRow("format 4 by delta") << Cmap({{3, 1, Format4({{First, Last, delta, {}}})}}) << covered;
        QTest::newRow("format 4 by glyph array")
            << Cmap({{3, 1, Format4({{First, 0xAC02, delta, {}}, {0xAC03, Last, 0, {20, 21}}})}}) << covered;
        // The delta is added to what the array holds: 20 to 24 become glyphs 25 to 29.
        QTest::newRow("format 4, a glyph array and a delta")
            << Cmap({{3, 1, Format4({{First, Last, 5, {20, 21, 22, 23, 24}}})}}) << covered;
        // ABF0 is glyph 1, so AC00, 16 characters on, is glyph 17 and AC04 glyph 21.
        QTest::newRow("format 4, the block inside a larger segment")
            << Cmap({{3, 1, Format4({{0xABF0, 0xAC10, 0x10000 - 0xABF0 + 1, {}}})}}) << covered;
        QTest::newRow("format 4, a character between segments")
            << Cmap({{3, 1, Format4({{First, 0xAC01, delta, {}}, {0xAC03, Last, delta, {}}})}}) << missing;
        // AC04 falls through to the closing FFFF segment, which starts far above it.
        QTest::newRow("format 4, block past the last segment")
            << Cmap({{3, 1, Format4({{First, 0xAC03, delta, {}}})}}) << missing;
        // A 0 in the array means no glyph for that character, here AC02.
        QTest::newRow("format 4, glyph 0 in the array")
            << Cmap({{3, 1, Format4({{First, Last, 0, {20, 21, 0, 23, 24}}})}}) << missing;
        QTest::newRow("format 4, a delta that reaches glyph 0")
            << Cmap({{3, 1, Format4({{First, Last, 0x10000 - 0xAC02, {}}})}}) << missing;
        // AC00 is glyph 96, so AC04 would be glyph 100, one past the last.
        QTest::newRow("format 4, a glyph the font has not")
            << Cmap({{3, 1, Format4({{First, Last, 0x10000 - 0xAC00 + 96, {}}})}}) << missing;
        // The lambdas here use delta without capturing it, which works only because it is a const
        // integer with a constant initialiser.
        QTest::newRow("format 4, offset FFFF") << [] {
            QByteArray sub = Format4({{First, Last, delta, {}}});
            // 14 bytes of header, 4 of end codes, 2 of padding, 4 of start codes and 4 of deltas:
            // the offset is at byte 28.
            sub[14 + 4 + 2 + 4 + 4] = char(0xFF);  // the first segment's offset
            sub[14 + 4 + 2 + 4 + 4 + 1] = char(0xFF);
            return Cmap({{3, 1, sub}});
        }() << missing;
        // Between them the segments hold the whole block. The broken order alone makes the answer
        // Unknown and not Covered.
        QTest::newRow("format 4, segments out of order")
            << Cmap({{3, 1, Format4({{0xAC03, Last, delta, {}}, {First, 0xAC02, delta, {}}})}}) << unknown;
        // Drops the last two glyph entries and writes the new size, 42 - 4 = 38, as the length.
        // The subtable then agrees with its own length, and only the lookups of AC03 and AC04 run
        // past its end.
        QTest::newRow("format 4, the glyph array cut short") << [] {
            QByteArray sub = Format4({{First, Last, 0, {20, 21, 22, 23, 24}}});
            sub.chop(4);
            sub[2] = char(0);
            sub[3] = char(sub.size());
            return Cmap({{3, 1, sub}});
        }() << unknown;
        // Here the length field still says 32 while 30 bytes are left.
        QTest::newRow("format 4 longer than the table") << [] {
            QByteArray table = Cmap({{3, 1, Format4({{First, Last, delta, {}}})}});
            table.chop(2);
            return table;
        }() << unknown;
        QTest::newRow("format 12") << Cmap({{3, 10, Format12({{0x41, 0x5A, 1}, {First, Last, 30}})}}) << covered;
        QTest::newRow("format 12, the block inside a larger group")
            << Cmap({{3, 10, Format12({{0xABF0, 0xAC10, 1}})}}) << covered;
        QTest::newRow("format 12 in two groups")
            << Cmap({{3, 10, Format12({{First, 0xAC01, 30}, {0xAC02, Last, 40}})}}) << covered;
        QTest::newRow("format 12, a character between groups")
            << Cmap({{3, 10, Format12({{First, 0xAC01, 30}, {0xAC03, Last, 40}})}}) << missing;
        // AC00 itself gets glyph 0, which stands for no glyph.
        QTest::newRow("format 12 from glyph 0") << Cmap({{3, 10, Format12({{First, Last, 0}})}}) << missing;
        // AC00 to AC02 get 97 to 99, and AC03 would need glyph 100.
        QTest::newRow("format 12 past the font's glyphs") << Cmap({{3, 10, Format12({{First, Last, 97}})}}) << missing;
        // AC02 lies in both groups, so the groups are not in strict order.
        QTest::newRow("format 12, groups overlapping")
            << Cmap({{3, 10, Format12({{First, 0xAC02, 30}, {0xAC02, Last, 40}})}}) << unknown;
        // The map of all of Unicode is read, wherever it is listed.
        QTest::newRow("3/10 over 3/1")
            << Cmap({{3, 10, Format12({{First, Last, 30}})}, {3, 1, Format4({{First, 0xAC01, delta, {}}})}})
            << covered;
        // The two maps are not merged: AC02 to AC04 stay missing although the 3/1 map has them.
        QTest::newRow("0/4 over 3/1")
            << Cmap({{0, 4, Format12({{First, 0xAC01, 30}})}, {3, 1, Format4({{First, Last, delta, {}}})}})
            << missing;
        // Of the maps of the plane, the last listed.
        QTest::newRow("the last map of the plane")
            << Cmap({{0, 3, Format4({{First, 0xAC01, delta, {}}})}, {3, 1, Format4({{First, Last, delta, {}}})}})
            << covered;
        // The Macintmap is listed last and lacks AC02, so it would give Missing if it were taken.
        QTest::newRow("a Macintosh map is no Unicode map")
            << Cmap({{3, 1, Format4({{First, Last, delta, {}}})}, {1, 0, Format4({{First, 0xAC01, delta, {}}})}})
            << covered;
        // The 0/5 subtable holds nothing but its format number, 14. Reading it as a character map
        // would fail.
        QTest::newRow("variation sequences are no map")
            << Cmap({{3, 1, Format4({{First, Last, delta, {}}})}, {0, 5, QByteArray("\x00\x0e", 2)}}) << covered;
        QTest::newRow("a map of another format")
            << Cmap({{3, 1, QByteArray("\x00\x06\x00\x0a\x00\x00\x00\x00\x00\x00", 10)}}) << unknown;
        QTest::newRow("no Unicode map") << Cmap({{1, 0, Format4({{First, Last, delta, {}}})}}) << unknown;
        QTest::newRow("a map beyond the table") << [] {
            QByteArray table = Cmap({{3, 1, Format4({{First, Last, delta, {}}})}});
            // Byte 8 is the top byte of the first record's offset, which turns from 0000000C into
            // 7F00000C.
            table[8] = char(0x7F);
            return table;
        }() << unknown;
        QTest::newRow("empty") << QByteArray() << unknown;
    }

    void tablesBuiltHere()
    {
        QFETCH(QByteArray, cmap);
        QFETCH(TCharacterMap::TCoverage, expected);
        QCOMPARE(TCharacterMap::Covers(cmap, 100, First, Last), expected);
    }

    // Every face of every family here, for Hangul, ASCII and full-width
    // letters: covered exactly when Qt finds a glyph for each character.
    void theFontsOfThisMachine()
    {
        // These blocks all lie below 10000, so one QChar per character is enough when the text is
        // built.
        const struct {
            char32_t First, Last;
        } blocks[] = {{0xAC00, 0xD7A3}, {0x21, 0x7E}, {0xFF01, 0xFF5E}, {0x1100, 0x11FF}};
        int read = 0;
        for (const QString& family : QFontDatabase::families()) {
            // Asking for bold may lead to another face of the family, with a character map of its
            // own.
            for (const bool bold : {false, true}) {
                QFont font(family);
                font.setPixelSize(13);
                font.setBold(bold);
                const QRawFont raw = QRawFont::fromFont(font);
                if (!raw.isValid())
                    continue;
                // Outlines of another kind (Type 1) have no such tables.
                const QByteArray maxp = raw.fontTable("maxp");
                // The glyph count is in bytes 4 and 5 of maxp, so a shorter table cannot give it.
                if (maxp.size() < 6)
                    continue;
                // The uchar casts keep bytes from 80 up from being sign-extended. Bytes 01 2C give
                // 300.
                const int glyphCount = int(uchar(maxp.at(4))) << 8 | uchar(maxp.at(5));
                for (const auto& block : blocks) {
                    QString text;
                    for (char32_t c = block.First; c <= block.Last; ++c)
                        text.append(QChar(char16_t(c)));
                    // QRawFont gives index 0 for a character it has no glyph for, so a single 0
                    // means the block is not whole.
                    const bool all = !raw.glyphIndexesForString(text).contains(0u);
                    const auto coverage = TCharacterMap::Covers(raw.fontTable("cmap"), glyphCount, block.First, block.Last);
                    // A font without such a map (Type 1) is looked up by the engine instead.
                    if (coverage == TCharacterMap::Unknown)
                        continue;
                    // Checks both ways: Covered needs a glyph for each character, and Missing
                    // needs at least one without.
                    QVERIFY2((coverage == TCharacterMap::Covered) == all,
                             qPrintable(QStringLiteral("%1 %2..%3").arg(raw.familyName()).arg(block.First, 0, 16).arg(block.Last, 0, 16)));
                    ++read;
                }
            }
        }
        // Without this the test would pass on a machine where each font was skipped and nothing
        // was compared.
        QVERIFY(read > 0);
        qInfo("%d blocks of fonts compared", read);
    }
};

// The main function makes the application object that the font classes need. The moc file is
// included below because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TstCharacterMap)
#include "tst_charactermap.moc"
