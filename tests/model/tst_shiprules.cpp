// The ship rules that need no window: the room a fitted hold gets, the sails,
// type and gun a store keeps, and how a name goes back into its field.

#include "save/SaveLayout.h"
#include "save/ShipRules.h"
#include "text/Cp949.h"

#include <QtTest>

#include <optional>

// Makes the optional usable as a column type in StoreName_data and StoreName, since addColumn and
// QFETCH carry values by their metatype. The macro belongs at global scope, so it stays outside
// the namespace below.
Q_DECLARE_METATYPE(std::optional<QByteArray>)

namespace {

// A ship with the given rooms from position 0 on and every other position
// absent.
ShipRecord WithRooms(const QList<int>& rooms)
{
    ShipRecord ship;
    // Runs over every position, not just the list, so the result doesn't depend on what a new
    // record holds. A list longer than the ship is cut without notice.
    for (int p = 0; p < Layout::RoomPositions; ++p)
        ship.SetRoom(p, p < rooms.size() ? rooms[p] : Layout::RoomAbsent);
    return ship;
}

// Lists joined with + fill consecutive positions, so Repeat(9, 4) + Repeat(2, 20) covers positions
// 0 to 23.
QList<int> Repeat(int room, int times) { return QList<int>(times, room); }

// Takes the raw field at its full width, so a comparison also sees the bytes behind the
// terminator, which reading the name as text would hide.
QByteArray NameField(const ShipRecord& ship)
{
    return QByteArray(reinterpret_cast<const char*>(ship.Data()) + Layout::Ship::Name,
                      static_cast<qsizetype>(Layout::Ship::NameWidth));
}

// 19 bytes: text, then zeros, then whatever follows.
QByteArray Field(const QByteArray& bytes)
{
    // Cutting first keeps the number of zeros appended from going negative. The nine bytes of "바다의
    // 별" get ten zeros; a text of 19 bytes gets none and so has no terminator.
    QByteArray field = bytes.left(static_cast<qsizetype>(Layout::Ship::NameWidth));
    return field.append(QByteArray(static_cast<qsizetype>(Layout::Ship::NameWidth) - field.size(), '\0'));
}

}  // namespace

class TstShipRules : public QObject
{
    Q_OBJECT

private slots:
    // The rows pin an order of preference, 9, then 10, then 7, then 8: a kind is passed over once
    // the ship has five of it, and 8 is the answer when the first three are all full, however many
    // there are.
    void PickHoldRoom_data()
    {
        QTest::addColumn<QList<int>>("rooms");
        QTest::addColumn<int>("expected");
        QTest::newRow("no rooms") << QList<int>{} << 9;
        QTest::newRow("four stores") << Repeat(9, 4) << 9;
        QTest::newRow("five stores") << Repeat(9, 5) << 10;
        // Two rooms of kind 10 are still below five, so 10 is picked again; the 21 stands for a
        // room that plays no part in the count.
        QTest::newRow("five stores, two cargo") << Repeat(9, 5) + Repeat(10, 2) + QList<int>{21} << 10;
        QTest::newRow("five stores, five cargo") << Repeat(9, 5) + Repeat(10, 5) << 7;
        QTest::newRow("five of stores, cargo, marines") << Repeat(9, 5) + Repeat(10, 5) + Repeat(7, 5) << 8;
        QTest::newRow("many of each") << Repeat(9, 9) + Repeat(10, 9) + Repeat(7, 9) << 8;
        // Six of 9 and six of 10 are passed over, but four of 7 are one short of five, so 7 is
        // picked.
        QTest::newRow("marines short") << Repeat(9, 6) + Repeat(10, 6) + Repeat(7, 4) << 7;
        // Stores in a hold count as well as those on deck.
        QList<int> holds = Repeat(9, 4) + Repeat(2, 20);
        // The 4 + 20 entries before it put this fifth 9 at index 24. Were only the deck counted,
        // there would be four and the answer would be 9, not 10.
        holds.append(9);  // position 24, hold 1
        QTest::newRow("stores in hold 1 count") << holds << 10;
    }

    void PickHoldRoom()
    {
        QFETCH(QList<int>, rooms);
        QFETCH(int, expected);
        QCOMPARE(ShipRules::PickHoldRoom(WithRooms(rooms)), expected);
    }

    // Each row is three triples in the order fore, main, aft: what the texts name, what the ship
    // has, and what must be stored. A 0 for fore or main means the text names nothing and the
    // stored code stays, while a 0 for aft is a choice of its own and clears the sail.
    void SailsToStore_data()
    {
        QTest::addColumn<int>("namedFore");
        QTest::addColumn<int>("namedMain");
        QTest::addColumn<int>("namedAft");
        QTest::addColumn<int>("storedFore");
        QTest::addColumn<int>("storedMain");
        QTest::addColumn<int>("storedAft");
        QTest::addColumn<int>("fore");
        QTest::addColumn<int>("main");
        QTest::addColumn<int>("aft");
        QTest::newRow("all named") << 3 << 15 << 5 << 1 << 7 << 1 << 3 << 15 << 5;
        QTest::newRow("fore names nothing") << 0 << 7 << 1 << 11 << 3 << 1 << 11 << 7 << 1;
        QTest::newRow("main names nothing") << 1 << 0 << 1 << 1 << 15 << 1 << 1 << 15 << 1;
        // Stored codes that the rules don't know, here 9 and -2, must come through unchanged when
        // nothing is named, so saving doesn't alter them.
        QTest::newRow("unknown codes kept") << 0 << 0 << 0 << 9 << -2 << 0 << 9 << -2 << 0;
        QTest::newRow("aft cleared") << 1 << 1 << 0 << 1 << 1 << 5 << 1 << 1 << 0;
        QTest::newRow("no aft mast stays without") << 1 << 1 << 5 << 1 << 1 << 0 << 1 << 1 << 0;
        QTest::newRow("aft 3 kept") << 1 << 1 << 3 << 1 << 1 << 3 << 1 << 1 << 3;
        // 7 can be named for the main sail but is not taken for the aft one, so the stored 3
        // stays.
        QTest::newRow("aft 7 takes the stored") << 1 << 1 << 7 << 1 << 1 << 3 << 1 << 1 << 3;
        QTest::newRow("aft 1 replaces 3") << 1 << 1 << 1 << 1 << 1 << 3 << 1 << 1 << 1;
        // A stored 0 means no aft mast, and it wins over whatever the text names.
        QTest::newRow("aft 11 on no aft mast") << 1 << 1 << 11 << 1 << 1 << 0 << 1 << 1 << 0;
        QTest::newRow("unknown aft code cleared") << 1 << 1 << 0 << 1 << 1 << 9 << 1 << 1 << 0;
    }

    void SailsToStore()
    {
        QFETCH(int, namedFore);
        QFETCH(int, namedMain);
        QFETCH(int, namedAft);
        QFETCH(int, storedFore);
        QFETCH(int, storedMain);
        QFETCH(int, storedAft);
        QFETCH(int, fore);
        QFETCH(int, main);
        QFETCH(int, aft);
        const ShipRules::Sails result =
            ShipRules::SailsToStore({namedFore, namedMain, namedAft}, {storedFore, storedMain, storedAft});
        QCOMPARE(result.Fore, fore);
        QCOMPARE(result.Main, main);
        QCOMPARE(result.Aft, aft);
    }

    // Unlike the sail codes, 0 is a real type and a real gun here, which the row "first of each"
    // pins; only the values one past the last, 38 and 6, leave the stored ones alone.
    void TypeAndGunNamingNothingKeepTheStored_data()
    {
        // The lookups give 38 for a text that names no ship type, 6 for no gun.
        QTest::addColumn<int>("namedType");
        QTest::addColumn<int>("namedGun");
        QTest::addColumn<int>("storedType");
        QTest::addColumn<int>("storedGun");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("gun");
        QTest::newRow("both named") << 3 << 5 << 6 << 0 << 3 << 5;
        QTest::newRow("first of each") << 0 << 0 << 21 << 4 << 0 << 0;
        QTest::newRow("type named, gun not") << 37 << 6 << 14 << 4 << 37 << 4;
        QTest::newRow("gun named, type not") << 38 << 1 << 14 << 4 << 14 << 1;
        // Stored values outside the known range, a negative one included, are handed back as they
        // are rather than clamped.
        QTest::newRow("unknown stored values") << 38 << 6 << -56 << 9 << -56 << 9;
    }

    void TypeAndGunNamingNothingKeepTheStored()
    {
        QFETCH(int, namedType);
        QFETCH(int, namedGun);
        QFETCH(int, storedType);
        QFETCH(int, storedGun);
        QFETCH(int, type);
        QFETCH(int, gun);
        QCOMPARE(ShipRules::TypeToStore(namedType, storedType), type);
        QCOMPARE(ShipRules::GunToStore(namedGun, storedGun), gun);
    }

    // An optional without a value means the field was not edited, and one holding an empty array
    // means the user cleared it. The two must not be merged: the first keeps the name, the second
    // leaves 19 zeros.
    void StoreName_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<std::optional<QByteArray>>("typed");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray star = Cp949::Encode(QStringLiteral("바다의 별"));
        QTest::newRow("untouched") << Field(star) << std::optional<QByteArray>() << Field(star);
        // Even an untouched name is written again up to its first zero, so the leftover 41 42
        // behind it become zeros.
        QTest::newRow("bytes after the terminator")
            << Field(star + QByteArray("\0\x41\x42", 3)) << std::optional<QByteArray>() << Field(star);
        // An untouched name is not cut between characters, so the lone 81 at its end survives.
        QTest::newRow("untouched, ending in a lone lead byte")
            << Field(QByteArray("AB\x81")) << std::optional<QByteArray>() << Field(QByteArray("AB\x81"));
        const QByteArray full("ABCDEFGHIJKLMNOPQRS");
        QTest::newRow("no terminator, untouched") << full << std::optional<QByteArray>() << full;
        QTest::newRow("typed") << Field(star + QByteArray("\0\x41", 2))
                               << std::optional<QByteArray>(QByteArray("Sea")) << Field("Sea");
        QTest::newRow("typed empty") << Field(star) << std::optional<QByteArray>(QByteArray()) << Field("");
        // A name as wide as the field (a full-width name edited) is stored
        // whole, without a terminator; anything longer is cut to 18 bytes
        // between characters.
        QTest::newRow("typed 19 bytes stored whole") << Field(star) << std::optional<QByteArray>(full) << full;
        const QByteArray hangul = Cp949::Encode(QStringLiteral("가나다라마바사아자"));
        QTest::newRow("typed Hangul, 19 bytes, stored whole")
            << Field(star) << std::optional<QByteArray>(QByteArray("a") + hangul) << QByteArray("a") + hangul;
        // Two letters and nine syllables make 2 + 18 = 20 bytes, one too many. The limit of 18
        // leaves the two letters and eight syllables, 2 + 16; a cut at 19 would have split the
        // ninth.
        QTest::newRow("typed Hangul, 20 bytes, cut between characters")
            << Field(star) << std::optional<QByteArray>(QByteArray("ab") + hangul)
            << Field(QByteArray("ab") + hangul.left(16));
    }

    void StoreName()
    {
        QFETCH(QByteArray, field);
        QFETCH(std::optional<QByteArray>, typed);
        QFETCH(QByteArray, expected);
        ShipRecord ship;
        // Copies the bytes in directly so that leftovers behind the terminator reach the record.
        // It reads the full width, so each row's field has to be 19 bytes long.
        std::memcpy(ship.Data() + Layout::Ship::Name, field.constData(), Layout::Ship::NameWidth);
        ship.SetCaptain(0x77);  // the byte after the field stays
        ShipRules::StoreName(ship, typed);
        QCOMPARE(NameField(ship), expected);
        QCOMPARE(ship.Captain(), 0x77);
    }
};

QTEST_GUILESS_MAIN(TstShipRules)
#include "tst_shiprules.moc"
