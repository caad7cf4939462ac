// The name tables and every lookup with its fallbacks.

#include "Mv4Edit/TDataCtrl.h"
#include "save/Bytes.h"
#include "save/SaveLayout.h"
#include "save/TNameTables.h"
#include "support/TSaveFixture.h"
#include "support/TScriptedAnswerer.h"
#include "text/Cp949.h"

#include <QtTest>

#include <cstring>

namespace {
// The tables and lookups give bytes in code page 949. Decoded, they compare with the literals
// below and a failed comparison prints readable Korean.
QString Text(const QByteArray& bytes) { return Cp949::Decode(bytes); }
}  // namespace

// Checks the compiled name tables, then tables built from faulty text, then the lookups of
// TDataCtrl. Qt Test runs the slots in the order of their declaration, and a slot with a "_data"
// partner once for each row of it. The lookups without a save come before those whose answer
// depends on a loaded one, where the player's force and the chosen protagonist go by names stored
// in the save.
class TestNameTables : public QObject
{
    Q_OBJECT

private slots:
    void compiledDataIsComplete();
    void knownRowsAreExact();
    void faultyDataIsReported_data();
    void faultyDataIsReported();
    void lookups_data();
    void lookups();
    void reverseLookupsMatchWholeTexts_data();
    void reverseLookupsMatchWholeTexts();
    void forceNameOfThePlayersForce();
    void personNameComposition_data();
    void personNameComposition();
    void personNameOfTheChosenProtagonist();

private:
    // Lives as long as the test object and is removed with it. Each test that needs a save writes
    // a file name of its own here, so none reads what another left.
    QTemporaryDir FDir;
};

void TestNameTables::compiledDataIsComplete()
{
    QStringList problems;
    // Faults end up in the list while the tables are still filled, so the sizes below would look
    // right for broken data too. Only the empty list shows that nothing was replaced.
    const TNameTables tables = TNameTables::FromDataText(TNameTables::CompiledDataText(), &problems);
    QCOMPARE(problems, QStringList());
    QCOMPARE(int(tables.Items.size()), 174);
    QCOMPARE(int(tables.Persons.size()), 80);
    QCOMPARE(int(tables.Forces.size()), 21);
    QCOMPARE(int(tables.Cities.size()), 86);
    QCOMPARE(int(tables.ItemKinds.size()), 10);
    QCOMPARE(int(tables.ShipTypes.size()), 38);
    QCOMPARE(int(tables.Guns.size()), 6);
    QCOMPARE(int(tables.Rooms.size()), 24);
    QCOMPARE(int(tables.Sails.size()), 6);
    for (int i = 0; i < 174; ++i) {
        QVERIFY2(!tables.Items[static_cast<std::size_t>(i)].Name.isEmpty(), qPrintable(QString::number(i)));
        // The kind stored in a row has to agree with the one derived from the index alone.
        QCOMPARE(tables.Items[static_cast<std::size_t>(i)].Kind, TNameTables::KindOfItemBlock(i));
    }
}

void TestNameTables::knownRowsAreExact()
{
    // Takes in the first and the last row, 0 and 173, and the neighbours 123 to 125, so rows
    // shifted by one would show.
    const QList<QPair<int, QString>> items = {
        {0, "호박 씨앗"}, {24, "칠흑색 레이피아"}, {49, "푸른 떡갈나무의 방패"}, {74, "마법의 가죽장갑"},
        {114, "큰 독수리상"}, {123, "성모상"}, {124, "나침반"}, {125, "육분의"}, {173, "아스테카왕국 그림 지도"},
    };
    for (const auto& [index, name] : items)
        QCOMPARE(Text(TDataCtrl::ItemName(index)), name);
    // The argument is the index of an item, not the number of a kind: 114 is the item "큰 독수리상",
    // whose kind is named here.
    QCOMPARE(Text(TDataCtrl::ItemKindName(114)), QStringLiteral("선수상"));
    QCOMPARE(Text(TDataCtrl::ItemKindName(124)), QStringLiteral("인물소지품"));
    QCOMPARE(Text(TDataCtrl::ItemKindName(173)), QStringLiteral("유적지도"));
    QCOMPARE(Text(TDataCtrl::ItemKindName(127)), QStringLiteral("여성이 동경하는 물건"));

    const TNameTables& t = TNameTables::Instance();
    // Parts in stored order. PersonName puts the third one first, so the order here is not the one
    // shown to the player.
    const QList<QStringList> persons = {
        {"카스톨", "", "라파엘"}, {"베르그스트론", "요아킴", "호드람"}, {"알고트", "", "릴"}, {"이", "호아메이", "마리아"},
    };
    for (int i = 0; i < 4; ++i) {
        for (int part = 0; part < 3; ++part)
            QCOMPARE(Text(t.Persons[i].Parts[part]), persons[i][part]);
    }
    // The last row is a spare: its only text is in the third part.
    QCOMPARE(Text(t.Persons[79].Parts[0]), QString());
    QCOMPARE(Text(t.Persons[79].Parts[1]), QString());
    QCOMPARE(Text(t.Persons[79].Parts[2]), QStringLiteral("예비1"));
}

void TestNameTables::faultyDataIsReported_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("problem");  // part of the expected report

    // Row 0 is given, so 1 is the first item lacking.
    QTest::newRow("missing rows") << "[items]\n0\t0\t호박 씨앗\n" << "item 1 is missing";
    QTest::newRow("kind outside its block") << "[items]\n30\t0\t검\n" << "item 30 lies in the block of kind 2";
    QTest::newRow("row twice") << "[persons]\n5\ta\tb\tc\n5\ta\tb\tc\n" << "person 5 appears twice";
    // Ten Korean syllables of two bytes each make 20 bytes, one more than a part may have.
    QTest::newRow("part too long") << "[persons]\n5\t가나다라마바사아자차\t\t\n" << "longer than 19 bytes";
    QTest::newRow("no code in 949") << "[items]\n0\t0\t배\U0001F6A2\n" << "code page 949 lacks";
    // Two parts follow the number where a person needs three, even if some are empty.
    QTest::newRow("wrong shape") << "[persons]\n5\ta\tb\n" << "a person row is";
    QTest::newRow("no section") << "5\ta\tb\tc\n" << "before any section";
}

void TestNameTables::faultyDataIsReported()
{
    QFETCH(QString, data);
    QFETCH(QString, problem);
    QStringList problems;
    const TNameTables tables = TNameTables::FromDataText(data, &problems);
    // Such short data can have more faults than the one named, so the expected text is looked for
    // anywhere in the report.
    QVERIFY2(problems.join('\n').contains(problem), qPrintable(problems.join('\n')));
    // Whatever the file lacks, every row has a name.
    QCOMPARE(int(tables.Items.size()), 174);
    // No data row gives item 1 or person 6, so both must show their fallback: a word and the
    // index. For a person it goes into the third part, the one PersonName shows first.
    QCOMPARE(Text(tables.Items[1].Name), QStringLiteral("아이템 1"));
    QCOMPARE(Text(tables.Persons[6].Parts[2]), QStringLiteral("인물 6"));
    for (const auto& person : tables.Persons) {
        // Holds for the row with the 20-byte part as well: the text that was reported must not get
        // into the table at full length.
        for (const QByteArray& part : person.Parts)
            QVERIFY(part.size() <= TNameTables::PersonPartMaxBytes);
    }
}

void TestNameTables::lookups_data()
{
    QTest::addColumn<QString>("lookup");
    QTest::addColumn<int>("argument");
    QTest::addColumn<QString>("expected");

    QTest::newRow("force 0") << "ForceName" << 0 << "카스톨상회";
    QTest::newRow("force 20 pirates") << "ForceName" << 20 << "해적";
    QTest::newRow("force 21 unaffiliated") << "ForceName" << 21 << "무소속";
    // The table ends at 20 and 21 has a meaning of its own, so 22 is the first unknown force.
    QTest::newRow("force 22") << "ForceName" << 22 << "알수없음";
    QTest::newRow("force -1") << "ForceName" << -1 << "알수없음";
    QTest::newRow("city 0") << "CityName" << 0 << "런던";
    QTest::newRow("city 85") << "CityName" << 85 << "기주";
    QTest::newRow("city 86") << "CityName" << 86 << "알수없음";
    QTest::newRow("city -1") << "CityName" << -1 << "알수없음";
    // Items, their kinds, rooms and sails answer an index outside the table with an empty text;
    // forces, cities, ship types and guns answer with "알수없음".
    QTest::newRow("item 175 empty slot") << "ItemName" << 175 << "";
    QTest::newRow("item 174") << "ItemName" << 174 << "";
    QTest::newRow("item -1") << "ItemName" << -1 << "";
    QTest::newRow("kind of item 0") << "ItemKindName" << 0 << "원산물";
    QTest::newRow("kind of item 174") << "ItemKindName" << 174 << "";
    QTest::newRow("ship type 0") << "ShipTypeName" << 0 << "한자콕";
    QTest::newRow("ship type 37") << "ShipTypeName" << 37 << "흰고래";
    QTest::newRow("ship type 38") << "ShipTypeName" << 38 << "알수없음";
    QTest::newRow("gun 5") << "GunName" << 5 << "캐노네이드";
    QTest::newRow("gun 6") << "GunName" << 6 << "알수없음";
    QTest::newRow("gun -1") << "GunName" << -1 << "알수없음";
    QTest::newRow("room 0") << "RoomName" << 0 << "돛대";
    // Here "없음" is the name in the last row, not a fallback; the fallback for rooms is the empty
    // text of 24.
    QTest::newRow("room 23") << "RoomName" << 23 << "없음";
    QTest::newRow("room 24 absent") << "RoomName" << 24 << "";
    QTest::newRow("sail list 0") << "SailListName" << 0 << "삼각돛";
    QTest::newRow("sail list 5") << "SailListName" << 5 << "사각돛,윗돛,경사돛";
    QTest::newRow("sail list 6") << "SailListName" << 6 << "";
    // A sail code is not an index into the sail list: "사각돛,윗돛,경사돛" is index 5 but code 15. Adding
    // "경사돛" to code 3 adds 8 and gives 11. A code that belongs to no entry, such as 2, gives an
    // empty text.
    QTest::newRow("sail code 3") << "SailNameOfCode" << 3 << "사각돛";
    QTest::newRow("sail code 11") << "SailNameOfCode" << 11 << "사각돛,경사돛";
    QTest::newRow("sail code 0") << "SailNameOfCode" << 0 << "";
    QTest::newRow("sail code 2") << "SailNameOfCode" << 2 << "";
}

void TestNameTables::lookups()
{
    QFETCH(QString, lookup);
    QFETCH(int, argument);
    QFETCH(QString, expected);
    const TDataCtrl data;
    // ForceName depends on the player's force and needs an object, hence the lambda; the others
    // are static.
    const QHash<QString, std::function<QByteArray(int)>> lookups = {
        {"ForceName", [&](int i) { return data.ForceName(i); }},
        {"CityName", TDataCtrl::CityName},
        {"ItemName", TDataCtrl::ItemName},
        {"ItemKindName", TDataCtrl::ItemKindName},
        {"ShipTypeName", TDataCtrl::ShipTypeName},
        {"GunName", TDataCtrl::GunName},
        {"RoomName", TDataCtrl::RoomName},
        {"SailListName", TDataCtrl::SailListName},
        {"SailNameOfCode", TDataCtrl::SailNameOfCode},
    };
    // For an unknown key the const hash would return an empty function, and calling that throws. A
    // misspelt name in the data fails here instead.
    QVERIFY(lookups.contains(lookup));
    QCOMPARE(Text(lookups[lookup](argument)), expected);
}

void TestNameTables::reverseLookupsMatchWholeTexts_data()
{
    QTest::addColumn<QString>("lookup");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");

    // "소형 갤리" at 20 contains "갤리", so a search for part of a name would stop one row early.
    QTest::newRow("갤리 is 21, not 20 or 22") << "ShipTypeIndexOf" << "갤리" << 21;
    QTest::newRow("소형 갤리") << "ShipTypeIndexOf" << "소형 갤리" << 20;
    QTest::newRow("흰고래") << "ShipTypeIndexOf" << "흰고래" << 37;
    // Not found is the size of the table, one past the last index: 38 for ship types and 6 for
    // guns. Sails use code 0.
    QTest::newRow("prefix only") << "ShipTypeIndexOf" << "갤" << 38;
    QTest::newRow("trailing space") << "ShipTypeIndexOf" << "갤리 " << 38;
    QTest::newRow("empty ship type") << "ShipTypeIndexOf" << "" << 38;
    QTest::newRow("캐논 is 3, not 중캐논") << "GunIndexOf" << "캐논" << 3;
    QTest::newRow("unknown gun") << "GunIndexOf" << "대포" << 6;
    QTest::newRow("삼각돛") << "SailCodeOf" << "삼각돛" << 1;
    QTest::newRow("사각돛,윗돛,경사돛") << "SailCodeOf" << "사각돛,윗돛,경사돛" << 15;
    // The stored lists have no space after the comma, and one extra space is enough to miss.
    QTest::newRow("unknown sail") << "SailCodeOf" << "사각돛, 윗돛" << 0;
}

void TestNameTables::reverseLookupsMatchWholeTexts()
{
    QFETCH(QString, lookup);
    QFETCH(QString, text);
    QFETCH(int, expected);
    const QByteArray bytes = Cp949::Encode(text);
    // Any name other than these two goes to SailCodeOf, so a new lookup in the data needs its own
    // branch here.
    if (lookup == "ShipTypeIndexOf")
        QCOMPARE(TDataCtrl::ShipTypeIndexOf(bytes), expected);
    else if (lookup == "GunIndexOf")
        QCOMPARE(TDataCtrl::GunIndexOf(bytes), expected);
    else
        QCOMPARE(TDataCtrl::SailCodeOf(bytes), expected);
}

void TestNameTables::forceNameOfThePlayersForce()
{
    // Protagonist 1 leads force 2, which goes by the name stored in the save.
    const QString path = FDir.filePath("force.KRV");
    QVERIFY(TSaveFixture().SetProtagonist(1).SetForceName(QStringLiteral("호드람 해운")).WriteTo(path));
    TDataCtrl data;
    QVERIFY(data.LoadFile(path));
    QCOMPARE(data.FPlayerForce, 2);
    QCOMPARE(Text(data.ForceName(2)), QStringLiteral("호드람 해운"));
    // Force 1 keeps its name from the table: only the player's own force reads the save.
    QCOMPARE(Text(data.ForceName(1)), QStringLiteral("알고트상회"));

    // A new force name in the image shows at once.
    Bytes::StoreField(data.FForceName, Layout::ForceNameWidth, Cp949::Encode(QStringLiteral("새 세력")));
    QCOMPARE(Text(data.ForceName(2)), QStringLiteral("새 세력"));

    // A force name filling its whole field is read no further.
    std::memset(data.FForceName, 'A', Layout::ForceNameWidth);
    // With no zero byte in the field, its width of 20 is the only thing that ends the name.
    QCOMPARE(data.ForceName(2), QByteArray(20, 'A'));

    // 21 is checked before the player's force.
    data.FPlayerForce = Layout::NoForce;
    // The field still holds the twenty letters, so a lookup that tested the player's force first
    // would return those.
    QCOMPARE(Text(data.ForceName(21)), QStringLiteral("무소속"));
}

void TestNameTables::personNameComposition_data()
{
    QTest::addColumn<int>("person");
    // A sum of 1, 2 and 4 for parts 1, 2 and 3. Part 3 comes first, then parts 1 and 2, each with
    // a space before it: 5 is 4 + 1, "호드람" and " 베르그스트론".
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("expected");

    // Row 1: 베르그스트론 / 요아킴 / 호드람. Protagonist 3 is chosen, so rows 0..2 are the table's.
    QTest::newRow("7: part 3, part 1, part 2") << 1 << 7 << "호드람 베르그스트론 요아킴";
    QTest::newRow("4: part 3 alone") << 1 << 4 << "호드람";
    QTest::newRow("1: leading space") << 1 << 1 << " 베르그스트론";
    QTest::newRow("2: leading space") << 1 << 2 << " 요아킴";
    QTest::newRow("3: part 1 then part 2") << 1 << 3 << " 베르그스트론 요아킴";
    QTest::newRow("5: part 3 then part 1") << 1 << 5 << "호드람 베르그스트론";
    QTest::newRow("6: part 3 then part 2") << 1 << 6 << "호드람 요아킴";
    QTest::newRow("0: nothing") << 1 << 0 << "";
    // Row 0 has no second part, yet flag 2 adds its space, which leaves one at the end.
    QTest::newRow("empty part 2 still spaced") << 0 << 7 << "라파엘 카스톨 ";
    QTest::newRow("spare row 79") << 79 << 7 << "예비1  ";
    // 80 is the first number past the table and has a text of its own; from 81 on a person is
    // unknown.
    QTest::newRow("80 not employed") << 80 << 7 << "미등용";
    QTest::newRow("81 unknown") << 81 << 7 << "알수없음";
    QTest::newRow("212 unknown") << 212 << 4 << "알수없음";
    QTest::newRow("213 unknown") << 213 << 4 << "알수없음";
    QTest::newRow("-1 unknown") << -1 << 7 << "알수없음";
}

void TestNameTables::personNameComposition()
{
    QFETCH(int, person);
    QFETCH(int, flags);
    QFETCH(QString, expected);
    const QString path = FDir.filePath("persons.KRV");
    QVERIFY(TSaveFixture().SetProtagonist(3).WriteTo(path));
    TDataCtrl data;
    QVERIFY(data.LoadFile(path));
    QCOMPARE(Text(data.PersonName(person, flags)), expected);
}

void TestNameTables::personNameOfTheChosenProtagonist()
{
    // Protagonist 2 goes by the header's names, not by row 2.
    const QString path = FDir.filePath("hero.KRV");
    // The names are given as parts 1, 2 and 3, so with flags 7 "발루아" moves to the front.
    QVERIFY(TSaveFixture()
                .SetProtagonist(2)
                .SetProtagonistName(QStringLiteral("루이"), QStringLiteral("드"), QStringLiteral("발루아"))
                .WriteTo(path));
    TDataCtrl data;
    QVERIFY(data.LoadFile(path));
    QCOMPARE(Text(data.PersonName(2, 7)), QStringLiteral("발루아 루이 드"));
    QCOMPARE(Text(data.PersonName(2, 4)), QStringLiteral("발루아"));
    // Row 1 still comes from the table: the header replaces the chosen protagonist's row alone.
    QCOMPARE(Text(data.PersonName(1, 4)), QStringLiteral("호드람"));

    // A header part filling its whole 20-byte field is read no further.
    std::memset(data.FHeader + Layout::NamePartOffsets[2], 'B', Layout::NamePartWidth);
    QCOMPARE(data.PersonName(2, 4), QByteArray(20, 'B'));

    // Before any save is loaded, the rows of the table.
    const TDataCtrl empty;
    // Row 2 is "알고트", an empty part and "릴", so the result ends in the space of the empty part.
    QCOMPARE(Text(empty.PersonName(2, 7)), QStringLiteral("릴 알고트 "));
}

// Runs on a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestNameTables)
#include "tst_nametables.moc"
