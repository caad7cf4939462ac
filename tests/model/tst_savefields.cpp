// The table of the save's named fields, and the list of pending changes read
// from it: every change between the file as loaded (or last saved) and the
// image, one line per field, with unnamed bytes by offset.

#include "support/TSaveFixture.h"
#include "support/TScriptedAnswerer.h"

#include "Mv4Edit/TDataCtrl.h"
#include "save/Bytes.h"
#include "save/SaveChanges.h"
#include "save/SaveLayout.h"
#include "save/SaveMerge.h"
#include "save/TSaveFields.h"
#include "text/Cp949.h"

#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>

namespace {

using Field = TSaveFields::Field;
using Record = TSaveFields::Record;

std::size_t PersonAt(int index, std::size_t byte)
{
    return Layout::PersonTableOffset + std::size_t(index) * Layout::PersonRecordSize + byte;
}
std::size_t CityAt(int index, std::size_t byte)
{
    return Layout::CityTableOffset + std::size_t(index) * Layout::CityRecordSize + byte;
}
std::size_t ShipAt(int index, std::size_t byte)
{
    return Layout::ShipTableOffset + std::size_t(index) * Layout::ShipRecordSize + byte;
}
std::size_t ItemAt(int index, std::size_t byte)
{
    return Layout::ItemTableOffset + std::size_t(index) * Layout::ItemEntrySize + byte;
}

// A galleon "바다" at ship slot 3 with hold 1 not fitted, a person 12 and a
// city 8 with an empty slot, on protagonist 1 ("한 세레나 비", force 2 "한 상회").
TSaveFixture Save()
{
    TSaveFixture save;
    save.FillUnnamed(77)
        .SetProtagonist(1)
        .SetProtagonistName(QStringLiteral("세레나"), QStringLiteral("비"), QStringLiteral("한"))
        .SetForceName(QStringLiteral("한 상회"))
        .SetGold(1, 5000);
    save.SetPerson(12, TSaveFixture::NewPerson(0, {50, 60, 70, 80, 90, 100}, 110));
    save.SetCity(8, TSaveFixture::NewCity({{2, 60}, {Layout::NoForce, 0}, {Layout::NoForce, 0}}, 100, 2000));
    ShipRecord ship = TSaveFixture::NewShip(QStringLiteral("바다"), 6);
    for (int p = 0; p < Layout::RoomPositions; ++p)
        ship.SetRoom(p, Layout::RoomAbsent);
    ship.SetRoom(0, 2);
    ship.SetRoom(Layout::Hold1Position, Layout::RoomExtra1);
    ship.SetForeSail(1);
    ship.SetMainSail(3);
    ship.SetFigurehead(Layout::NoFigurehead);
    save.SetShip(3, ship);
    save.SetItem(5, 11, 0);
    return save;
}

// A save read a piece at a time from bytes in memory, as the command line
// reads one from disk. It notes a read that is not where the last ended (or
// the head's end), and fails the read of the piece that holds failAt.
class TPieceReader final : public SaveChanges::Reader
{
public:
    explicit TPieceReader(const std::vector<std::uint8_t>& bytes, std::size_t failAt = SIZE_MAX)
        : FBytes(bytes),
          FHead(bytes.begin(), bytes.begin() + std::ptrdiff_t(std::min(bytes.size(), Layout::LayoutEnd))),
          FNext(FHead.size()), FFailAt(failAt)
    {
    }

    std::size_t Size() const override { return FBytes.size(); }
    const std::vector<std::uint8_t>& Head() const override { return FHead; }
    bool Read(std::size_t offset, std::uint8_t* bytes, std::size_t length) override
    {
        if (offset != FNext || length > FBytes.size() - offset)
            FOutOfOrder = true;
        if (FOutOfOrder || (FFailAt >= offset && FFailAt - offset < length))
            return false;
        std::memcpy(bytes, FBytes.data() + offset, length);
        FNext = offset + length;
        return true;
    }
    bool OutOfOrder() const { return FOutOfOrder; }

private:
    const std::vector<std::uint8_t>& FBytes;
    const std::vector<std::uint8_t> FHead;
    std::size_t FNext;
    const std::size_t FFailAt;
    bool FOutOfOrder = false;
};

// A sink that keeps the lines, and ends the list after stopAfter of them.
SaveChanges::Sink Keeping(QStringList& lines, qsizetype stopAfter = -1)
{
    return [&lines, stopAfter](const QString& line) {
        lines.append(line);
        return stopAfter < 0 || lines.size() < stopAfter;
    };
}

std::vector<std::uint8_t> Image(const QByteArray& bytes) { return std::vector<std::uint8_t>(bytes.begin(), bytes.end()); }

// bytes grown (or cut) to size, the bytes added those of a pattern, with a
// size field that counts them.
QByteArray Sized(QByteArray bytes, std::size_t size)
{
    const qsizetype old = bytes.size();
    bytes.resize(qsizetype(size));
    for (qsizetype i = old; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 + 3);
    Bytes::SetU32(reinterpret_cast<std::uint8_t*>(bytes.data()) + Layout::FileSizeOffset, std::uint32_t(size));
    return bytes;
}

// A save of 300,000 bytes and the same with bytes turned over all through
// it past the layout: one in every 997, runs across the ends of the pieces
// the command line reads (64 KiB from the layout's end), a run longer than
// a line shows, and the last byte.
QByteArray Long() { return Sized(Save().Bytes(), 300000); }
QByteArray Scattered(QByteArray bytes)
{
    const auto turn = [&bytes](std::size_t at) { bytes[qsizetype(at)] = char(~bytes[qsizetype(at)]); };
    for (std::size_t at = Layout::LayoutEnd - 1; at < std::size_t(bytes.size()); at += 997)
        turn(at);
    for (std::size_t piece = 1; piece <= 4; ++piece) {
        for (std::size_t at = Layout::LayoutEnd + piece * 65536 - 3; at < Layout::LayoutEnd + piece * 65536 + 3; ++at)
            turn(at);
    }
    for (std::size_t at = 200000; at < 200040; ++at)
        turn(at);
    turn(std::size_t(bytes.size()) - 1);
    return bytes;
}

}  // namespace

class TstSaveFields : public QObject
{
    Q_OBJECT

    QTemporaryDir FDir;

    // A TDataCtrl on the fixture, loaded from disk without a window.
    void Load(TDataCtrl& data, const TSaveFixture& save, const QString& name = QStringLiteral("Savedat1.KRV"))
    {
        const QString path = FDir.filePath(name);
        QVERIFY(save.WriteTo(path));
        QVERIFY(data.LoadFile(path));
    }

private slots:
    void fieldsLieInsideTheLayoutOneByteOneField()
    {
        const auto& fields = TSaveFields::Instance().Fields();
        QVERIFY(!fields.empty());
        std::size_t end = 0;
        std::set<std::size_t> widths;
        for (const Field& f : fields) {
            QVERIFY2(f.Offset >= end, qPrintable(QStringLiteral("field at %1 overlaps the one before").arg(f.Offset)));
            QVERIFY(f.Width > 0);
            QVERIFY(f.End() <= Layout::LayoutEnd);
            QVERIFY(f.Name && *f.Name);
            QCOMPARE(TSaveFields::Instance().FieldAt(f.Offset), &f);
            QCOMPARE(TSaveFields::Instance().FieldAt(f.End() - 1), &f);
            end = f.End();
            if (f.Reads == TSaveFields::Value::Signed || f.Reads == TSaveFields::Value::Unsigned)
                widths.insert(f.Width);
        }
        QCOMPARE(widths, (std::set<std::size_t>{1, 2, 4}));
        QCOMPARE(TSaveFields::Instance().FieldAt(Layout::LayoutEnd), nullptr);
        // Carried-through bytes name nothing.
        QCOMPARE(TSaveFields::Instance().FieldAt(PersonAt(0, 8)), nullptr);
        QCOMPARE(TSaveFields::Instance().FieldAt(CityAt(0, 22)), nullptr);
        QCOMPARE(TSaveFields::Instance().FieldAt(ShipAt(0, 61)), nullptr);
    }

    void eachNamedByteHasItsField_data()
    {
        QTest::addColumn<qulonglong>("offset");
        QTest::addColumn<int>("owner");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("name");

        auto row = [](const char* tag, std::size_t offset, Record owner, int index, const char* name) {
            QTest::newRow(tag) << qulonglong(offset) << int(owner) << index << QString::fromUtf8(name);
        };
        row("level", Layout::LevelOffset, Record::Header, -1, "레벨");
        row("name part 3, last byte", Layout::NamePartOffsets[2] + 19, Record::Header, -1, "성");
        row("first item's place", ItemAt(0, Layout::Item::Place), Record::Item, 0, "파는곳");
        row("last item's state", ItemAt(173, Layout::Item::State), Record::Item, 173, "상태");
        row("a person's hp", PersonAt(12, Layout::Person::Hp), Record::Person, 12, "HP");
        row("the protagonist's third belonging", PersonAt(213, 24), Record::Person, 213, "소지품3");
        row("name copy 3 up to the force name", Layout::ForceNameOffset - 1, Record::Protagonist, -1, "성 사본");
        row("the byte copy 3 shares with the force name", Layout::ForceNameOffset, Record::Protagonist, -1, "세력명");
        row("a city's military fund, last byte", CityAt(85, 15), Record::City, 85, "군사 예비비");
        row("a city's third share", CityAt(8, 21), Record::City, 8, "점유율3");
        row("gold of protagonist 1", Layout::GoldOffsets[1] + 3, Record::Force, 2, "보유금");
        row("gold of protagonist 2", Layout::GoldOffsets[2], Record::Force, 1, "보유금");
        row("a ship's ram byte", ShipAt(3, Layout::Ship::Ram), Record::Ship, 3, "장비추가");
        row("hold 1", ShipAt(3, 50), Record::Ship, 3, "선창1 방");
        row("hold 2", ShipAt(99, 56), Record::Ship, 99, "선창2 방");
        row("the last ship's crew", Layout::LayoutEnd - 2, Record::Ship, 99, "선원");
    }

    void eachNamedByteHasItsField()
    {
        QFETCH(qulonglong, offset);
        QFETCH(int, owner);
        QFETCH(int, index);
        QFETCH(QString, name);
        const Field* f = TSaveFields::Instance().FieldAt(offset);
        QVERIFY(f);
        QCOMPARE(int(f->Owner), owner);
        QCOMPARE(f->Index, index);
        QCOMPARE(QString::fromUtf8(f->Name), name);
    }

    void changesReadAsFieldsWithTheirValues_data()
    {
        QTest::addColumn<qulonglong>("offset");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");

        auto row = [](const char* tag, std::size_t offset, QByteArray bytes, QStringList lines) {
            QTest::newRow(tag) << qulonglong(offset) << bytes << lines;
        };
        row("a person's attribute", PersonAt(12, Layout::Person::Constitution), QByteArray(1, char(200)),
            {"인물 12 (인물 12) 체력: 50 → 200"});
        row("a person's force", PersonAt(12, Layout::Person::Force), QByteArray(1, char(21)),
            {"인물 12 (인물 12) 소속: 카스톨상회 → 무소속"});
        row("the protagonist's force by its own name", PersonAt(12, Layout::Person::Force), QByteArray(1, char(2)),
            {"인물 12 (인물 12) 소속: 카스톨상회 → 한 상회"});
        row("a weapon into an empty slot", PersonAt(12, Layout::Person::Weapon), QByteArray(1, char(0)),
            {"인물 12 (인물 12) 무기: 없음 → 호박 씨앗"});
        row("a hold fitted", ShipAt(3, 50), QByteArray(1, char(9)), {"함선 3 (바다) 선창1 방: 추가1 → 물자"});
        row("a ship's fittings", ShipAt(3, Layout::Ship::Fittings), QByteArray("\x11\x01", 2),
            {"함선 3 (바다) 장비추가: 없음 → 선수돛,선창1,충각"});
        row("bits of the ram byte nobody names", ShipAt(3, Layout::Ship::Fittings), QByteArray("\x00\x83", 2),
            {"함선 3 (바다) 장비추가: 없음 → 충각,0x8200"});
        row("a ship renamed", ShipAt(3, 0), Cp949::Encode(QStringLiteral("파도")),
            {"함선 3 (파도) 이름: \"바다\" → \"파도\""});
        row("a ship's type and sails", ShipAt(3, Layout::Ship::Type), QByteArray("\x07\x05\x00", 3),
            {"함선 3 (바다) 종류: 갤리온 → 프류트", "함선 3 (바다) 선수 돛: 삼각돛 → 삼각돛,윗돛",
             "함선 3 (바다) 중앙 돛: 사각돛 → 없음"});
        row("a city's fund", CityAt(8, Layout::City::CommerceFund), QByteArray("\xFF\xE0\xF5\x05", 4),
            {"도시 8 (오슬로) 상업 예비비: 2000 → 99999999"});
        row("an item's state", ItemAt(5, Layout::Item::State), QByteArray(1, char(4)),
            {"아이템 5 (아이템 5) 상태: 0 → 4"});
        row("the gold", Layout::GoldOffsets[1], QByteArray("\x00\x00\x00\x00", 4),
            {"세력 2 (한 상회) 보유금: 5000 → 0"});
        row("a name part", Layout::NamePartOffsets[0], Cp949::Encode(QStringLiteral("세라")) + QByteArray(1, 0),
            {"주인공 이름1: \"세레나\" → \"세라\""});
        // Bytes after the terminator: the text reads alike, the bytes differ.
        row("bytes after a name", ShipAt(3, 10), QByteArray(1, 'x'),
            {"함선 3 (바다) 이름: \"바다\" [B9 D9 B4 D9 00 00 00 00 00 00 00 00 00 00 00 00 …] → "
             "\"바다\" [B9 D9 B4 D9 00 00 00 00 00 00 78 00 00 00 00 00 …]"});
        // Unnamed bytes: each byte of the row is turned over.
        row("one unnamed byte", PersonAt(12, 9), QByteArray(1, 0), {});
        row("unnamed bytes beside each other", ShipAt(3, 62), QByteArray(3, 0), {});
    }

    void changesReadAsFieldsWithTheirValues()
    {
        QFETCH(qulonglong, offset);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);

        TDataCtrl data;
        Load(data, Save());
        QCOMPARE(data.PendingChanges(), QStringList());
        if (lines.isEmpty()) {
            // Unnamed bytes go by their offsets; adjacent ones make one line.
            QStringList before, after;
            for (qsizetype i = 0; i < bytes.size(); ++i) {
                bytes[i] = char(~data.FImage[offset + i]);
                before << QString::number(data.FImage[offset + i], 16).toUpper().rightJustified(2, '0');
                after << QString::number(std::uint8_t(bytes[i]), 16).toUpper().rightJustified(2, '0');
            }
            QString where = QStringLiteral("0x") + QString::number(offset, 16).toUpper();
            if (bytes.size() > 1)
                where += QStringLiteral("-0x") + QString::number(offset + bytes.size() - 1, 16).toUpper();
            lines << where + ": " + before.join(' ') + " → " + after.join(' ');
        }
        std::memcpy(data.FImage.data() + offset, bytes.constData(), std::size_t(bytes.size()));
        QCOMPARE(data.PendingChanges(), lines);
    }

    void changesComeInFileOrderAndEndWithTheSave()
    {
        TDataCtrl data;
        Load(data, Save().Resize(40000));
        // The ship first, then the person, the bytes past the layout, and the
        // force value in the header: the list goes by offset.
        data.FImage[ShipAt(3, Layout::Ship::Gun)] = 3;
        data.FImage[PersonAt(12, Layout::Person::Hp)] = 111;
        data.FImage[39990] ^= 0xFF;
        data.FImage[Layout::ForceValueOffset] ^= 1;
        const QStringList changes = data.PendingChanges();
        QCOMPARE(changes.size(), 4);
        QVERIFY(changes[0].startsWith("주인공 종합세력치: "));
        QCOMPARE(changes[1], QStringLiteral("인물 12 (인물 12) HP: 110 → 111"));
        QVERIFY(changes[2].startsWith("함선 3 (바다) 함포: "));
        QVERIFY(changes[3].startsWith("0x9C36: "));

        data.FModified = true;
        TScriptedAnswerer answers;
        QVERIFY(data.SaveFile());
        QCOMPARE(data.PendingChanges(), QStringList());
        // A change put back is no change.
        data.FImage[Layout::LevelOffset] ^= 1;
        QCOMPARE(data.PendingChanges().size(), 1);
        data.FImage[Layout::LevelOffset] ^= 1;
        QCOMPARE(data.PendingChanges(), QStringList());
    }

    void aLongListIsCutShortForTheTooltip()
    {
        QStringList changes;
        for (int i = 0; i < 45; ++i)
            changes << QStringLiteral("줄 %1").arg(i);
        const QStringList shown = TDataCtrl::PendingTooltip(changes).split('\n');
        QCOMPARE(shown.size(), 31);
        QCOMPARE(shown.first(), QStringLiteral("줄 0"));
        QCOMPARE(shown.last(), QStringLiteral("… 외 15건"));
        QCOMPARE(TDataCtrl::PendingTooltip(changes.mid(0, 2)), QStringLiteral("줄 0\n줄 1"));
        QCOMPARE(TDataCtrl::PendingTooltip({}), QString());
    }

    // The status bar writes only the lines its tooltip shows of a long
    // list: they are the list's own first lines, and the count is the whole
    // list's, with the bytes only one image has as its last line.
    void theFirstLinesOfAListAreItsOwn_data()
    {
        QTest::addColumn<int>("limit");
        QTest::newRow("none") << 0;
        QTest::newRow("one") << 1;
        QTest::newRow("a tooltip's") << int(TDataCtrl::TooltipLines);
        QTest::newRow("all but the last") << 40;
        QTest::newRow("more than there are") << 1000;
    }

    void theFirstLinesOfAListAreItsOwn()
    {
        QFETCH(int, limit);
        TDataCtrl data;
        Load(data, Save());
        for (int person = 0; person < 40; ++person)
            data.FImage[PersonAt(person, Layout::Person::Hp)] ^= 1;
        const QStringList all = data.PendingChanges();
        QCOMPARE(all.size(), 40);
        qsizetype total = -1;
        QCOMPARE(data.PendingChanges(limit, total), all.mid(0, limit));
        QCOMPARE(total, all.size());
        QCOMPARE(TDataCtrl::PendingTooltip(all.mid(0, TDataCtrl::TooltipLines), total),
                 TDataCtrl::PendingTooltip(all));
        // Images of unequal size: the bytes only the longer has are a line.
        std::vector<std::uint8_t> longer = data.FImage;
        longer.resize(longer.size() + 3, 7);
        const QStringList both = SaveChanges::Between(data.FSaved, longer, data.View());
        QCOMPARE(both.size(), 41);
        QCOMPARE(SaveChanges::FirstOf(data.FSaved, longer, data.View(), limit, total), both.mid(0, limit));
        QCOMPARE(total, both.size());
    }

    // The window's list reads as it always has, line by line: a named
    // field, one whose values read alike, unnamed bytes alone and beside
    // each other, a run longer than a line shows, a run from the layout into
    // the bytes after it, and the last byte; the tooltip's first lines are
    // the list's, counted whole.
    void theWindowsListReadsAsItDid()
    {
        TDataCtrl data;
        Load(data, Save().Resize(40000));
        data.FImage[PersonAt(12, Layout::Person::Hp)] = 111;
        data.FImage[ShipAt(3, 10)] = 'x';
        std::vector<std::size_t> turned{12, ShipAt(3, 62), ShipAt(3, 63), 39999};
        for (std::size_t at = 35000; at < 35020; ++at)
            turned.push_back(at);
        for (std::size_t at = Layout::LayoutEnd - 1; at < Layout::LayoutEnd + 3; ++at)
            turned.push_back(at);
        for (std::size_t at : turned)
            data.FImage[at] = std::uint8_t(~data.FImage[at]);
        const QStringList lines{
            "0x000C: 0A → F5",
            "인물 12 (인물 12) HP: 110 → 111",
            "함선 3 (바다) 이름: \"바다\" [B9 D9 B4 D9 00 00 00 00 00 00 00 00 00 00 00 00 …] → "
            "\"바다\" [B9 D9 B4 D9 00 00 00 00 00 00 78 00 00 00 00 00 …]",
            "0x5AC6-0x5AC7: 00 00 → FF FF",
            "0x7815-0x7818: C7 00 00 00 → 38 FF FF FF",
            "0x88B8-0x88CB: 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 … → "
            "FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF …",
            "0x9C3F: 00 → FF",
        };
        QCOMPARE(data.PendingChanges(), lines);
        qsizetype total = 0;
        QCOMPARE(data.PendingChanges(3, total), lines.mid(0, 3));
        QCOMPARE(total, lines.size());
    }

    // The list a line at a time, from images in memory and from saves read
    // a piece at a time: the lines of the window's list, in its order, and a
    // sink that says no more ends the list at that line.
    void eachHandsOnTheListsLines_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");

        const QByteArray save = Save().Bytes();
        QByteArray edited = save;
        for (std::size_t at : {std::size_t(12), PersonAt(12, Layout::Person::Hp), ShipAt(3, 10), ShipAt(3, 62),
                               ShipAt(3, 63), Layout::LayoutEnd - 1})
            edited[qsizetype(at)] = char(~edited[qsizetype(at)]);
        const QByteArray longer = Long();
        const QByteArray scattered = Scattered(longer);
        QTest::newRow("equal saves") << save << save;
        QTest::newRow("named fields and unnamed bytes") << save << edited;
        QTest::newRow("differences all through a longer save") << longer << scattered;
        QTest::newRow("the newer save longer") << longer << Sized(scattered, 300005);
        QTest::newRow("the older save longer, by more than a line shows") << Sized(longer, 300020) << scattered;
        QTest::newRow("one byte more") << longer << Sized(longer, 300001);
        QTest::newRow("an image shorter than the layout") << save.left(30000) << edited;
    }

    void eachHandsOnTheListsLines()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        const std::vector<std::uint8_t> from = Image(before);
        const std::vector<std::uint8_t> to = Image(after);
        const TSaveView names = TSaveView::Of(to);
        const QStringList listed = SaveChanges::Between(from, to, names);
        QCOMPARE(listed.isEmpty(), before == after);

        QStringList handed;
        SaveChanges::Each(from, to, names, Keeping(handed));
        QCOMPARE(handed, listed);
        TPieceReader older(from);
        TPieceReader newer(to);
        QStringList read;
        QVERIFY(SaveChanges::Each(older, newer, names, Keeping(read)));
        QCOMPARE(read, listed);
        QVERIFY(!older.OutOfOrder() && !newer.OutOfOrder());

        const qsizetype stop = (listed.size() + 1) / 2;
        if (stop == 0)
            return;
        handed.clear();
        SaveChanges::Each(from, to, names, Keeping(handed, stop));
        QCOMPARE(handed, listed.mid(0, stop));
        TPieceReader olderAgain(from);
        TPieceReader newerAgain(to);
        read.clear();
        QVERIFY(SaveChanges::Each(olderAgain, newerAgain, names, Keeping(read, stop)));
        QCOMPARE(read, listed.mid(0, stop));
    }

    // A piece of either save that cannot be read ends the list there: the
    // lines before it were handed on, none after.
    void aPieceThatCannotBeReadEndsTheList_data()
    {
        QTest::addColumn<bool>("newer");
        QTest::newRow("the older save") << false;
        QTest::newRow("the newer save") << true;
    }

    void aPieceThatCannotBeReadEndsTheList()
    {
        QFETCH(bool, newer);
        const std::vector<std::uint8_t> from = Image(Long());
        const std::vector<std::uint8_t> to = Image(Scattered(Long()));
        const TSaveView names = TSaveView::Of(to);
        const QStringList listed = SaveChanges::Between(from, to, names);
        constexpr std::size_t failAt = 150000;
        TPieceReader older(from, newer ? SIZE_MAX : failAt);
        TPieceReader newerSave(to, newer ? failAt : SIZE_MAX);
        QStringList read;
        QVERIFY(!SaveChanges::Each(older, newerSave, names, Keeping(read)));
        QVERIFY(!read.isEmpty());
        QVERIFY(read.size() < listed.size());
        QCOMPARE(read, listed.mid(0, read.size()));
        // None of the bytes the lines tell of lie at or after the byte that
        // could not be read.
        const QString last = read.last().section(QLatin1Char(':'), 0, 0).section(QLatin1Char('-'), -1);
        bool number = false;
        QVERIFY(last.mid(2).toULongLong(&number, 16) < failAt);
        QVERIFY(number);
    }

    void theDiscardQuestionCarriesTheList()
    {
        TDataCtrl data;
        Load(data, Save());
        data.FImage[PersonAt(12, Layout::Person::Luck)] = 1;
        data.FModified = true;
        TScriptedAnswerer answers({TMessageService::Cancel});
        QVERIFY(!data.LoadFile(FDir.filePath("Savedat1.KRV")));
        QCOMPARE(answers.Texts(), QStringList{"변경된데이터를 버리고 새로 읽어오겟습니까?."});
        QCOMPARE(answers.Messages().first().Detail, QStringLiteral("인물 12 (인물 12) 운세: 100 → 1"));
        // Other messages carry no detail.
        data.FModified = false;
        QVERIFY(!data.LoadFile(FDir.filePath("nothing.KRV")));
        QCOMPARE(answers.Messages().size(), 2);
        QCOMPARE(answers.Messages().last().Detail, QString());
    }

    // Carrying the player's changes onto a newer file: each field the player
    // changed takes the player's value, every other one the newer file's,
    // and fields a rule ties move together. Each row: a byte the player sets
    // and one the other program sets, and whether the other's survives.
    void carryOverMovesTiedFieldsTogether_data()
    {
        QTest::addColumn<quint64>("mine");
        QTest::addColumn<quint64>("theirs");
        QTest::addColumn<bool>("theirsKept");
        QTest::newRow("two persons' attributes") << quint64(PersonAt(3, Layout::Person::Constitution))
                                                 << quint64(PersonAt(4, Layout::Person::Constitution)) << true;
        QTest::newRow("one person: an attribute and the weapon") << quint64(PersonAt(3, Layout::Person::Constitution))
                                                                 << quint64(PersonAt(3, Layout::Person::Weapon)) << true;
        QTest::newRow("one person: the force and the weapon") << quint64(PersonAt(3, Layout::Person::Force))
                                                              << quint64(PersonAt(3, Layout::Person::Weapon)) << false;
        QTest::newRow("a city's fund and its shares") << quint64(CityAt(5, Layout::City::CommerceFund))
                                                      << quint64(CityAt(5, Layout::City::Slots + 1)) << true;
        QTest::newRow("a city's shares: one slot and another")
            << quint64(CityAt(5, Layout::City::Slots + 1)) << quint64(CityAt(5, Layout::City::Slots + 3)) << false;
        QTest::newRow("the next city's shares") << quint64(CityAt(5, Layout::City::Slots + 1))
                                                << quint64(CityAt(6, Layout::City::Slots + 3)) << true;
        QTest::newRow("a ship's ram and its hold") << quint64(ShipAt(2, Layout::Ship::Ram))
                                                   << quint64(ShipAt(2, Layout::Ship::Rooms + Layout::Hold1Position))
                                                   << false;
        QTest::newRow("a ship's sail and its name") << quint64(ShipAt(2, Layout::Ship::ForeSail))
                                                    << quint64(ShipAt(2, Layout::Ship::Name)) << true;
        QTest::newRow("a name part and its copy") << quint64(Layout::NamePartOffsets[1])
                                                  << quint64(Layout::NameCopyOffset + Layout::NameCopyWidth + 2) << false;
        QTest::newRow("one byte of gold, another of the same gold")
            << quint64(Layout::GoldOffsets[0]) << quint64(Layout::GoldOffsets[0] + 2) << false;
        QTest::newRow("unnamed bytes side by side") << quint64(Layout::FileSizeOffset + 5)
                                                    << quint64(Layout::FileSizeOffset + 6) << true;
    }

    void carryOverMovesTiedFieldsTogether()
    {
        QFETCH(quint64, mine);
        QFETCH(quint64, theirs);
        QFETCH(bool, theirsKept);
        const QByteArray bytes = TSaveFixture().FillUnnamed(9).Bytes();
        const std::vector<std::uint8_t> base(bytes.begin(), bytes.end());
        std::vector<std::uint8_t> player = base;
        std::vector<std::uint8_t> other = base;
        player[mine] = std::uint8_t(base[mine] + 1);
        other[theirs] = std::uint8_t(base[theirs] + 7);
        other.push_back(0x5A);  // a longer newer file keeps its tail
        const std::vector<std::uint8_t> merged = SaveMerge::CarryOver(base, player, other);
        QCOMPARE(merged.size(), other.size());
        QCOMPARE(merged[mine], player[mine]);
        QCOMPARE(merged[theirs], theirsKept ? other[theirs] : base[theirs]);
        QCOMPARE(merged.back(), std::uint8_t(0x5A));
        // Nothing else moves: every other byte is the newer file's.
        for (std::size_t at = 0; at < base.size(); ++at) {
            if (at != mine && at != theirs)
                QCOMPARE(merged[at], other[at]);
        }
    }
};

QTEST_GUILESS_MAIN(TstSaveFields)
#include "tst_savefields.moc"
