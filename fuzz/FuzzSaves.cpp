#include "FuzzSaves.h"

#include "support/DemoSave.h"

#include "save/Bytes.h"
#include "save/SaveLayout.h"

#include <cstring>

namespace {

// A small repeatable sequence, so the seeds come out the same every time.
class TSequence
{
public:
    explicit TSequence(std::uint32_t seed) : FX(seed ? seed : 1u) {}
    int Next(int bound)
    {
        FX ^= FX << 13;
        FX ^= FX >> 17;
        FX ^= FX << 5;
        return static_cast<int>(FX % static_cast<std::uint32_t>(bound));
    }

private:
    std::uint32_t FX;
};

// The protagonist's force: the protagonist index with 1 and 2 exchanged.
int ForceOf(int protagonist) { return protagonist == 1 ? 2 : protagonist == 2 ? 1 : protagonist; }

PersonRecord MakePerson(TSequence& seq, int index, int playerForce)
{
    int force = seq.Next(Layout::NoForce + 1);
    if (index % 4 == 0)
        force = playerForce;
    PersonRecord person = TSaveFixture::NewPerson(
        force, {1 + seq.Next(255), seq.Next(256), seq.Next(256), seq.Next(256), seq.Next(256), seq.Next(256)},
        seq.Next(256));
    if (index % 17 == 5)
        person.SetMarker(Layout::HiddenPersonMarker);
    // Weapons, armour and belongings; now and then a number that is no item.
    person.SetWeapon(index % 3 == 0 ? Layout::NoItem : seq.Next(Layout::ItemCount));
    person.SetArmour(index % 5 == 0 ? Layout::NoItem : seq.Next(Layout::ItemCount));
    for (int b = 0; b < Layout::Person::BelongingCount; ++b)
        person.SetBelonging(b, index % 7 == b ? 200 + b : (index + b) % 2 ? Layout::NoItem : seq.Next(Layout::ItemCount));
    return person;
}

ShipRecord MakeShip(TSequence& seq, int index)
{
    static const char16_t* const names[] = {u"바다의 별", u"해적 사냥꾼", u"노잡이", u"동방의 바람", u"Santa Maria"};
    ShipRecord ship = TSaveFixture::NewShip(QString::fromUtf16(names[index % 5]) + QString::number(index),
                                            index % Layout::ShipTypeCount);
    const int deck = seq.Next(Layout::Hold1Position);
    for (int p = 0; p < Layout::RoomPositions; ++p)
        ship.SetRoom(p, p < deck ? seq.Next(Layout::RoomNone + 1) : Layout::RoomAbsent);
    const int holds[] = {Layout::RoomAbsent, Layout::RoomExtra1, 9, 10, 7, 8};
    ship.SetRoom(Layout::Hold1Position, index % 3 == 0 ? Layout::RoomExtra1 : holds[seq.Next(6)]);
    ship.SetRoom(Layout::Hold2Position, index % 3 == 1 ? Layout::RoomExtra2 : holds[seq.Next(6)]);
    ship.SetCaptain(index % 9 == 0 ? Layout::SubordinateCaptain : seq.Next(256));
    const int sails[] = {0, 1, 3, 5, 7, 11, 15, 2};
    ship.SetForeSail(sails[seq.Next(8)]);
    ship.SetMainSail(sails[seq.Next(8)]);
    ship.SetAftSail(index % 4 == 0 ? 0 : sails[seq.Next(8)]);
    ship.SetFittingWord(static_cast<std::uint16_t>(seq.Next(0x10000)));
    ship.SetGun(seq.Next(Layout::GunCount + 2));
    ship.SetFigurehead(index % 6 == 0 ? Layout::NoFigurehead : seq.Next(Layout::FigureheadCount + 3));
    ship.SetDurability(seq.Next(0x10000));
    ship.SetCrew(seq.Next(0x10000));
    return ship;
}

void Put(QList<TNamedSave>& seeds, const QString& name, const QByteArray& bytes) { seeds.append({name, bytes}); }

}  // namespace

TSaveFixture FullWorldSave(int protagonist)
{
    TSequence seq(0x46554C4Cu + static_cast<std::uint32_t>(protagonist));
    TSaveFixture save;
    save.FillUnnamed(0x5A5A0000u + static_cast<std::uint32_t>(protagonist));
    const int playerForce = ForceOf(protagonist);
    save.SetProtagonist(protagonist)
        .SetForceName(QStringLiteral("똠방 상회"))
        .SetProtagonistName(QStringLiteral("세레나"), QStringLiteral("알고트"), QStringLiteral("한"))
        .SetLevel(250)
        .SetForceValue(-7)
        .SetGold(0, 99999999)
        .SetGold(1, -1)
        .SetGold(2, 123456789)
        .SetGold(3, 0);
    for (int i = 0; i < Layout::PersonCount; ++i)
        save.SetPerson(i, MakePerson(seq, i, playerForce));
    for (int c = 0; c < Layout::CityCount; ++c) {
        const int a = seq.Next(Layout::NoForce + 1);
        const int b = c % 3 == 0 ? playerForce : seq.Next(Layout::NoForce + 1);
        CityRecord city = TSaveFixture::NewCity({{a, seq.Next(101)}, {b, seq.Next(60)}, {Layout::NoForce, c % 5}},
                                                seq.Next(0x8000), seq.Next(0x7FFFFFFF), seq.Next(0x8000),
                                                seq.Next(0x7FFFFFFF));
        if (c % 11 == 0)
            city.SetSlotShare(0, 120);  // the stored shares already over 100
        save.SetCity(c, city);
    }
    for (int i = 0; i < Layout::ItemCount; ++i)
        save.SetItem(i, seq.Next(Layout::CityCount + 10), i % 9 == 8 ? 100 + i % 50 : i % 7);
    for (int s = 0; s < Layout::ShipCount; ++s)
        save.SetShip(s, MakeShip(seq, s));
    return save;
}

QList<TNamedSave> SaveSeeds()
{
    QList<TNamedSave> seeds;
    Put(seeds, QStringLiteral("demo.krv"), DemoSave().Bytes());
    Put(seeds, QStringLiteral("full-world-0.krv"), FullWorldSave(0).Bytes());
    Put(seeds, QStringLiteral("full-world-3.krv"), FullWorldSave(3).Bytes());
    Put(seeds, QStringLiteral("smallest.krv"), TSaveFixture().Bytes());

    // Bytes past the last table: carried through, and the edit script.
    {
        TSaveFixture save = DemoSave();
        const std::size_t end = Layout::LayoutEnd;
        const QByteArray script = QByteArray::fromHex(
            "00 00 08 00 41 00 42 00 43 00 44 00 10 27 00 00 00 00 00 00"  // player name and gold
            "01 02 03 ff ff 00 00 00 00 00 00"                              // a person's field
            "02 01"                                                         // maximum, employ
            "03 05 04 2c 01 00 00 00 00 00 00"                              // a city's share: 300
            "04 00 01 04 00 02"                                             // take a share, monopolize
            "05 18 00 05 18 00"                                             // an item twice
            "06 00 14 41 00 42 00 43 00 44 00 45 00 46 00 47 00 48 00 49 00 4a 00"  // a ship's name
            "07 01 00 03 07 01 02 ff 04 41 00 42 00 43 00 44 00"            // a ship's type and sail
            "08 00 04 08 00 05 08 00 08"                                    // holds and the ram
            "09 09 0a 0b 0a");                                              // filter, save, load, save
        save.Resize(end + static_cast<std::size_t>(script.size()));
        QByteArray bytes = save.Bytes();
        bytes.replace(static_cast<qsizetype>(end), script.size(), script);
        Put(seeds, QStringLiteral("demo-with-edits.krv"), bytes);
    }

    // The game saves the file while the window has it open (each edit of
    // the script is followed by its undo byte, 00: neither): with the
    // player's gold pending, at a save (예: carried over), then at two
    // returns to the window (아니오: the game's file; 취소).
    {
        TSaveFixture save = DemoSave();
        const std::size_t end = Layout::LayoutEnd;
        const QByteArray script = QByteArray::fromHex(
            "00 00 08 00 41 00 42 00 43 00 44 00 10 27 00 00 00 00 00 00"  // player name and gold
            "0c 03 fc 55 40 3a 20 04 f2 21 c8 b3 59 02 00 01 00"           // gold, an item, a person, a sail; save, 예
            "01 02 03 ff ff 00 00 00 00 00 00 00"                           // a person's field
            "0c 00 fc 55 77 01 00 00"                                       // gold; a return, 아니오
            "03 05 04 2c 01 00 00 00 00 00 00 00"                           // a city's share
            "0c 00 f2 21 10 02 00 00"                                       // a person; a return, 취소
            "0d 00 00 0d 01 00 0d 02 00"                                    // 최대값 and 독점 for every listed record
            "0a");                                                          // save
        save.Resize(end + static_cast<std::size_t>(script.size()));
        QByteArray bytes = save.Bytes();
        bytes.replace(static_cast<qsizetype>(end), script.size(), script);
        Put(seeds, QStringLiteral("demo-game-writes.krv"), bytes);
    }

    // Names that fill their fields without a terminator, lone lead bytes,
    // bytes that are no code page 949.
    {
        TSaveFixture save = DemoSave();
        for (std::size_t b = 0; b < Layout::NamePartWidth; ++b)
            save.SetByte(Layout::NamePartOffsets[0] + b, 0xB0);
        save.SetByte(Layout::NamePartOffsets[1], 0x81);
        save.SetByte(Layout::NamePartOffsets[1] + 1, 0x00);
        save.SetByte(Layout::NamePartOffsets[2], 0xFF);
        save.SetByte(Layout::NamePartOffsets[2] + 1, 0x80);
        for (std::size_t b = 0; b < Layout::ForceNameWidth; ++b)
            save.SetByte(Layout::ForceNameOffset + b, static_cast<std::uint8_t>(0xC8 + (b & 1)));
        for (std::size_t b = 0; b < Layout::Ship::NameWidth; ++b)
            save.SetByte(Layout::ShipTableOffset + b, 0xA1);
        save.SetByte(Layout::ShipTableOffset + Layout::ShipRecordSize + 3, 0x81);
        Put(seeds, QStringLiteral("unterminated-texts.krv"), save.Bytes());
    }

    // Values that name nothing: forces, places, states, types, guns, sails,
    // rooms and figureheads out of their tables.
    {
        TSaveFixture save = DemoSave();
        PersonRecord odd = TSaveFixture::NewPerson(-3, {1, 251, 252, 253, 254, 255}, 255);
        odd.SetWeapon(174);
        odd.SetArmour(255);
        save.SetPerson(20, odd);
        save.SetPerson(21, TSaveFixture::NewPerson(100, {9, 9, 9, 9, 9, 9}));
        save.SetCity(3, TSaveFixture::NewCity({{-1, -50}, {22, 127}, {127, -128}}, -32768, -2147483647 - 1, 32767,
                                              2147483647));
        save.SetItem(7, -1, -128);
        save.SetItem(8, 127, 127);
        save.SetItem(9, 86, 5);
        ShipRecord ship = TSaveFixture::NewShip(QStringLiteral("이상한 배"), -1);
        ship.SetType(37);
        ship.SetGun(-1);
        ship.SetForeSail(-7);
        ship.SetMainSail(99);
        ship.SetAftSail(13);
        ship.SetFigurehead(-114);
        ship.SetCaptain(81);
        ship.SetFittingWord(0xFFFF);
        for (int p = 0; p < Layout::RoomPositions; ++p)
            ship.SetRoom(p, 200 + p);
        ship.SetRoom(Layout::Hold1Position, Layout::RoomExtra1);
        ship.SetRoom(Layout::Hold2Position, Layout::RoomExtra2);
        save.SetShip(99, ship);
        Put(seeds, QStringLiteral("unnamed-values.krv"), save.Bytes());
    }

    // Holds whose boxes disagree with their rooms, a hold fitted on every
    // room position, ships with all rooms of one kind.
    {
        TSaveFixture save;
        for (int s = 0; s < 6; ++s) {
            ShipRecord ship = TSaveFixture::NewShip(QStringLiteral("선창%1").arg(s), 6 + s);
            for (int p = 0; p < Layout::RoomPositions; ++p)
                ship.SetRoom(p, s < 4 ? 9 + (s % 2) : 7 + (s % 2));
            ship.SetRoom(Layout::Hold1Position, s % 2 ? Layout::RoomExtra1 : 9);
            ship.SetRoom(Layout::Hold2Position, s % 3 ? Layout::RoomExtra2 : Layout::RoomAbsent);
            ship.SetFittingWord(s % 2 ? Layout::Fitting::Hold1 | Layout::Fitting::Hold2 : 0);
            ship.SetAftSail(s % 2);
            save.SetShip(s * 19, ship);
        }
        Put(seeds, QStringLiteral("holds.krv"), save.Bytes());
    }

    // The other protagonists (the demo's is 2), and the filter that then
    // shows few rows.
    for (int p : {0, 1, 3}) {
        TSaveFixture save = DemoSave();
        save.SetProtagonist(p);
        Put(seeds, QStringLiteral("demo-protagonist-%1.krv").arg(p), save.Bytes());
    }

    // No save: too short, wrong magic, the size field wrong, protagonist 4,
    // empty, and short inputs that the target pads into a save (first byte even).
    {
        QByteArray bytes = DemoSave().Bytes();
        Put(seeds, QStringLiteral("truncated.bin"), bytes.left(Layout::HeaderProbeLength + 3));
        QByteArray wrongMagic = bytes;
        wrongMagic[3] = 'X';
        Put(seeds, QStringLiteral("wrong-magic.bin"), wrongMagic.left(4096));
        TSaveFixture size;
        size.SetSizeField(Layout::MinFileSize + 1);
        Put(seeds, QStringLiteral("wrong-size.bin"), size.Bytes());
        TSaveFixture fourth;
        fourth.SetProtagonist(4);
        Put(seeds, QStringLiteral("protagonist-4.bin"), fourth.Bytes());
        Put(seeds, QStringLiteral("one-byte.bin"), QByteArray(1, 'M'));
        Put(seeds, QStringLiteral("padded-empty.bin"), QByteArray(1, '\0'));
        Put(seeds, QStringLiteral("padded-header.bin"), bytes.left(512).replace(0, 1, QByteArray(1, '\x02')));
    }
    return seeds;
}
