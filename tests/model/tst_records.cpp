// Byte-level building blocks of the save model: little-endian fields, the
// records' accessors, text fields, and the code page 949 conversion.

#include "save/Bytes.h"
#include "save/Records.h"
#include "text/Cp949.h"

#include <QtTest>

// Checks each record type by writing through its setters and then reading raw bytes, or by
// planting raw bytes and reading through the getters, so that a wrong offset, width or byte order
// shows even when setter and getter agree with each other. The later tests cover the text path,
// where a string is encoded to code page 949 and the bytes are then fitted into a fixed-width
// field. Each test builds its own records and buffers, so the tests share no state and need no
// order.
class TestRecords : public QObject
{
    Q_OBJECT

private slots:
    void littleEndianFields();
    void signedAndUnsignedFields();
    void recordCopiesAreExact();
    void outOfRangeIndicesTouchNothing();
    void fieldTextIsBoundedByItsWidth();
    // QTest pairs this with the slot of the same name without _data and runs that slot once for
    // each row added here.
    void storeFieldZeroFillsAndCutsAtCharacters_data();
    void storeFieldZeroFillsAndCutsAtCharacters();
    void codePage949();
};

void TestRecords::littleEndianFields()
{
    CityRecord city;
    city.SetCommerceLevel(0x1234);
    city.SetCommerceFund(-2);
    city.SetMilitaryFund(99999999);
    QCOMPARE(city.Byte(4), std::uint8_t(0x34));
    QCOMPARE(city.Byte(5), std::uint8_t(0x12));
    // -2 in 32 bits is FF FF FF FE, so the low byte FE comes first, followed by three FF bytes
    // from the sign.
    QCOMPARE(city.Byte(6), std::uint8_t(0xFE));
    for (std::size_t i = 7; i < 10; ++i)
        QCOMPARE(city.Byte(i), std::uint8_t(0xFF));
    QCOMPARE(city.CommerceFund(), -2);
    QCOMPARE(city.MilitaryFund(), 99999999);
    // The military fund starts at byte 12, not straight after the commerce fund, which ends at
    // byte 9.
    QCOMPARE(city.Byte(12), std::uint8_t(99999999 & 0xFF));

    ShipRecord ship;
    ship.SetFittingWord(Layout::Fitting::Ram | Layout::Fitting::Hold1 | Layout::Fitting::ForeSail);
    // The three flags make the word 0x0111, stored low byte first; the ram flag is the 0x01 in the
    // high byte.
    QCOMPARE(ship.Byte(24), std::uint8_t(0x11));
    QCOMPARE(ship.Byte(25), std::uint8_t(0x01));
    // Planted as raw bytes: 0x2C + 0x01 * 256 = 300.
    ship.SetByte(59, 0x2C);
    ship.SetByte(60, 0x01);
    QCOMPARE(ship.Durability(), 300);
    ship.SetRoom(Layout::Hold1Position, 9);
    QCOMPARE(ship.Byte(50), std::uint8_t(9));
    ship.SetRoom(Layout::Hold2Position, 10);
    QCOMPARE(ship.Byte(56), std::uint8_t(10));
}

void TestRecords::signedAndUnsignedFields()
{
    ItemEntry item;
    item.SetPlace(0xFF);
    QCOMPARE(item.Place(), -1);  // signed: names no city

    PersonRecord person;
    person.SetAttribute(0, 255);
    person.SetHp(200);
    person.SetWeapon(Layout::NoItem);
    QCOMPARE(person.Constitution(), 255);  // unsigned
    QCOMPARE(person.Hp(), 200);
    QCOMPARE(person.Weapon(), Layout::NoItem);
    QVERIFY(!person.IsEmpty());
    // The first attribute alone decides emptiness: HP and weapon are still set here, yet the
    // record counts as empty.
    person.SetAttribute(0, 0);
    QVERIFY(person.IsEmpty());

    ShipRecord ship;
    ship.SetCaptain(Layout::SubordinateCaptain);
    // 0xD6 must read as 214; a signed byte would give -42.
    QCOMPARE(ship.Captain(), 0xD6);
    ship.SetType(38);
    QVERIFY(ship.IsEmpty());
    ship.SetType(37);
    QVERIFY(!ship.IsEmpty());
}

void TestRecords::recordCopiesAreExact()
{
    std::uint8_t source[Layout::ShipRecordSize];
    // The factor 37 is odd, so no value repeats within 256 bytes (11, 48, 85, ...) and a shifted
    // or swapped byte shows.
    for (std::size_t i = 0; i < sizeof source; ++i)
        source[i] = static_cast<std::uint8_t>(i * 37 + 11);
    const ShipRecord ship = ShipRecord::FromBytes(source);
    std::uint8_t target[Layout::ShipRecordSize] = {};
    ship.WriteTo(target);
    QCOMPARE(QByteArray(reinterpret_cast<char*>(target), sizeof target),
             QByteArray(reinterpret_cast<char*>(source), sizeof source));

    ShipRecord changed = ship;
    QVERIFY(changed == ship);
    changed.SetGun(changed.Gun() + 1);
    QVERIFY(changed != ship);
}

void TestRecords::outOfRangeIndicesTouchNothing()
{
    // Comparing with an untouched record also catches a write that strays into a neighbouring
    // field.
    const PersonRecord before;
    PersonRecord person;
    person.SetAttribute(-1, 9);
    // Attributes run from 0 to 5, so -1 and 6 are the nearest indices outside.
    person.SetAttribute(6, 9);
    person.SetBelonging(3, 9);
    QVERIFY(person == before);
    QCOMPARE(person.Belonging(3), Layout::NoItem);

    const CityRecord cityBefore;
    CityRecord city;
    city.SetSlotForce(3, 5);
    city.SetSlotShare(-1, 5);
    QVERIFY(city == cityBefore);
    QCOMPARE(city.SlotForce(3), Layout::NoForce);

    const ShipRecord shipBefore;
    ShipRecord ship;
    ship.SetRoom(31, 5);
    QVERIFY(ship == shipBefore);
    QCOMPARE(ship.Room(31), Layout::RoomAbsent);
}

void TestRecords::fieldTextIsBoundedByItsWidth()
{
    // Longer than the width passed, so reading one byte too far would give "abcde".
    const std::uint8_t full[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
    QCOMPARE(Bytes::FieldText(full, 4), QByteArray("abcd"));  // no NUL: the whole width, no further
    const std::uint8_t terminated[6] = {'a', 'b', 0, 'x', 'y', 0};
    QCOMPARE(Bytes::FieldText(terminated, 6), QByteArray("ab"));
}

void TestRecords::storeFieldZeroFillsAndCutsAtCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QByteArray>("expected");  // the field's bytes after the store

    // The length is passed because QByteArray would otherwise stop at the first NUL.
    QTest::newRow("short text, rest zeroed") << "ab" << 5 << QByteArray("ab\0\0\0", 5);
    QTest::newRow("fits with terminator") << "abcd" << 5 << QByteArray("abcd\0", 5);
    QTest::newRow("too long, cut") << "abcdef" << 5 << QByteArray("abcd\0", 5);
    // "가" is B0 A1: never half a character before the terminator.
    QTest::newRow("never half a syllable") << "a가나" << 5 << QByteArray("a\xB0\xA1\0\0", 5);
    QTest::newRow("empty") << "" << 3 << QByteArray("\0\0\0", 3);
}

void TestRecords::storeFieldZeroFillsAndCutsAtCharacters()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QByteArray, expected);
    // The nonzero fill also exposes bytes inside the field that the store failed to zero.
    QByteArray field(width + 2, '\x77');  // guard bytes after the field
    // The cut works on encoded bytes: "a가나" takes 5, width 5 leaves 4 before the terminator, and
    // the fourth is half of a syllable, so only 3 are kept.
    Bytes::StoreField(reinterpret_cast<std::uint8_t*>(field.data()), static_cast<std::size_t>(width),
                      Cp949::Encode(text));
    QCOMPARE(field.left(width), expected);
    QCOMPARE(field.mid(width), QByteArray(2, '\x77'));
}

void TestRecords::codePage949()
{
    QVERIFY(Cp949::IsAvailable());
    // True code page 949, not EUC-KR: the extra syllables have codes too.
    bool ok = false;
    QCOMPARE(Cp949::Encode(QStringLiteral("똠"), &ok), QByteArray("\x8C\x63"));
    QVERIFY(ok);
    QCOMPARE(Cp949::Decode(QByteArray("\x8C\x63")), QStringLiteral("똠"));
    QCOMPARE(Cp949::Decode(Cp949::Encode(QStringLiteral("파도누리4 에디터"))), QStringLiteral("파도누리4 에디터"));
    // Counts encoded bytes, not characters: two for the syllable and one for the letter.
    QCOMPARE(Cp949::ByteLength(QStringLiteral("가a")), qsizetype(3));

    // A lead byte cut off at the end of a field stays visible.
    const QString cut = Cp949::Decode(QByteArray("A\xB0"));
    QCOMPARE(cut, QString(QStringLiteral("A")) + QChar(QChar::ReplacementCharacter));

    // A character without a code cannot be stored.
    QVERIFY(!Cp949::CanEncode(QStringLiteral("배 \U0001F6A2")));
    QVERIFY(Cp949::CanEncode(QStringLiteral("갤리온 1")));
    // ok is still true from the earlier call, so a failing Encode has to clear it.
    Cp949::Encode(QStringLiteral("\U0001F6A2"), &ok);
    QVERIFY(!ok);
}

QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
