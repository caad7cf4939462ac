// Carrying the player's changes onto the game's newer file: what moves as one
// unit, the rules every merge keeps, when a merge is refused, and which of the
// game's changes the question marks as the player's too.

#include "support/DemoSave.h"
#include "support/SaveEdits.h"
#include "support/TSaveFixture.h"

#include "save/Bytes.h"
#include "save/MergeRules.h"
#include "save/RecordRules.h"
#include "save/SaveChanges.h"
#include "save/SaveLayout.h"
#include "save/SaveMerge.h"
#include "save/TSaveFields.h"
#include "save/TSaveView.h"
#include "text/Cp949.h"

#include <QtTest>

#include <functional>


namespace {

using SaveEdits::Image;
using MergeRules::Rule;

const QString Mark = QStringLiteral("  ◆ 양쪽에서 바꿈");

Image Demo() { return SaveEdits::FromBytes(DemoSave().Bytes()); }

// Bytes from..to (one past) of a ship record.
Image ShipBytes(const Image& image, int ship, std::size_t from, std::size_t to)
{
    const std::size_t at = Layout::ShipTableOffset + std::size_t(ship) * Layout::ShipRecordSize;
    return Image(image.begin() + long(at + from), image.begin() + long(at + to));
}

QByteArray ForceNameShown(const Image& image)
{
    const TSaveView view = TSaveView::Of(image);
    return view.ForceName(view.PlayerForce());
}

QString Broken(const MergeRules::Broken& broken)
{
    return QStringLiteral("%1, record %2").arg(QString::fromUtf8(MergeRules::Name(broken.What))).arg(broken.Index);
}

// Every byte where the merge is not the newer file's, or the player changed
// something, lies in a unit that came whole from one side: the player's when
// the player changed the unit, the newer file's otherwise.
QString UnitNotWhole(const Image& base, const Image& mine, const Image& theirs, const Image& merged)
{
    const SaveMerge::TMergeUnits units(base, mine, theirs);
    for (std::size_t at = 0; at < merged.size(); ++at) {
        if (merged[at] == theirs[at] && mine[at] == base[at])
            continue;
        const Image& side = units.MineChanged(at) ? mine : theirs;
        for (const SaveMerge::Span& span : units.Of(at)) {
            for (std::size_t b = span.Begin; b < span.End; ++b) {
                if (merged[b] != side[b])
                    return QStringLiteral("byte %1 of the unit of byte %2").arg(b).arg(at);
            }
        }
    }
    return QString();
}

enum ShipEdit { FitHold1, NameAftSail, FitRam, NameType, ChangeGun };

// The player's edit of the demo's ship 5, as the ships page stores it.
void EditShip5(Image& image, ShipEdit edit)
{
    switch (edit) {
    case FitHold1:
        SaveEdits::ClickFitting(image, 5, 4);
        break;
    case NameAftSail:
        SaveEdits::NameSails(image, 5, 0, 0, 5);
        break;
    case FitRam:
        SaveEdits::ClickFitting(image, 5, 8);
        break;
    case NameType:
        SaveEdits::NameShipType(image, 5, 3);
        break;
    case ChangeGun: {
        ShipRecord ship = SaveEdits::Ship(image, 5);
        ship.SetGun(ship.Gun() == 1 ? 2 : 1);
        SaveEdits::PutShip(image, 5, ship);
        break;
    }
    }
}

// The demo's person 4 (force 1, the player's) carries weapon 26 and
// belonging 125; the protagonist holds item 24.
constexpr int Dismissed = 4;
constexpr int WithProtagonist = 24;

}  // namespace

class TstMerge : public QObject
{
    Q_OBJECT

private slots:
    // The player changed ship 5 while the game put another ship in its slot,
    // of another type, without an aft mast, on ten room positions: the ship
    // is either side's whole, the player's when the player changed any of
    // its type, sails, fittings and rooms.
    void aShipMovesWholeWithItsType_data()
    {
        QTest::addColumn<int>("edit");
        QTest::addColumn<bool>("minesWhole");
        QTest::newRow("hold 1 fitted") << int(FitHold1) << true;
        QTest::newRow("the aft sail named") << int(NameAftSail) << true;
        QTest::newRow("the ram fitted") << int(FitRam) << true;
        QTest::newRow("the type named") << int(NameType) << true;
        QTest::newRow("the gun only") << int(ChangeGun) << false;
    }

    void aShipMovesWholeWithItsType()
    {
        QFETCH(int, edit);
        QFETCH(bool, minesWhole);
        Image base = Demo();
        // The demo's ship 5: a junk with an aft mast; hold 1 not fitted.
        ShipRecord junk = SaveEdits::Ship(base, 5);
        junk.SetFittingWord(std::uint16_t(junk.FittingWord() & ~Layout::Fitting::Hold1));
        junk.SetRoom(Layout::Hold1Position, Layout::RoomExtra1);
        SaveEdits::PutShip(base, 5, junk);
        QVERIFY(junk.AftSail() != 0);

        Image mine = base;
        EditShip5(mine, ShipEdit(edit));
        QVERIFY(mine != base);
        Image theirs = base;
        TSeededPicker pick(5);
        SaveEdits::BuildShip(theirs, 5, 21, 10, false, false, false, pick);
        QCOMPARE(SaveEdits::Ship(theirs, 5).AftSail(), 0);

        const Image merged = SaveMerge::CarryOver(base, mine, theirs);
        const Image& whole = minesWhole ? mine : theirs;
        QCOMPARE(ShipBytes(merged, 5, Layout::Ship::Type, Layout::Ship::Gun),
                 ShipBytes(whole, 5, Layout::Ship::Type, Layout::Ship::Gun));
        // The name is a unit of its own: the game's ship keeps its name.
        QCOMPARE(SaveEdits::Ship(merged, 5).Name(), SaveEdits::Ship(theirs, 5).Name());
        const MergeRules::Broken broken = MergeRules::FirstBroken(merged, mine, theirs);
        QVERIFY2(!broken, qPrintable(Broken(broken)));
    }

    // The player dismissed person 4, who handed his items back, while the
    // game moved an item into his slots: the dismissal moves with the items'
    // entries, so every item still has a holder, and the one the game gave
    // him is back with the protagonist.
    void aDismissalMovesWithTheItemsItTouches_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("item");
        QTest::newRow("the protagonist's item as his armour") << 1 << WithProtagonist;
        QTest::newRow("the protagonist's item over his weapon") << 0 << WithProtagonist;
        QTest::newRow("person 9's weapon as his belonging") << 3 << 29;
        QTest::newRow("his own weapon as person 7's belonging") << -7 << 26;
    }

    void aDismissalMovesWithTheItemsItTouches()
    {
        QFETCH(int, slot);
        QFETCH(int, item);
        const Image base = Demo();
        QCOMPARE(SaveEdits::Person(base, Dismissed).Force(), SaveEdits::PlayerForce(base));
        Image mine = base;
        SaveEdits::ToggleEmploy(mine, Dismissed);
        QCOMPARE(SaveEdits::Person(mine, Dismissed).Weapon(), Layout::NoItem);
        QCOMPARE(SaveEdits::Item(mine, 26).State(), Layout::ItemStateHeld);
        Image theirs = base;
        // A negative slot: the item goes to that person's first belonging.
        if (slot < 0)
            SaveEdits::GiveItem(theirs, -slot, 2, item);
        else
            SaveEdits::GiveItem(theirs, Dismissed, slot, item);

        const Image merged = SaveMerge::CarryOver(base, mine, theirs);
        const PersonRecord person = SaveEdits::Person(merged, Dismissed);
        QCOMPARE(person.Force(), int(Layout::NoForce));
        QCOMPARE(PersonRules::CarriedItems(person), PersonRules::CarriedItems(SaveEdits::Person(mine, Dismissed)));
        // The item the game moved is where the player's side has it.
        QCOMPARE(SaveEdits::Item(merged, item), SaveEdits::Item(mine, item));
        QVERIFY(MergeRules::ItemsHeld(merged).test(std::size_t(item)));
        const MergeRules::Broken broken = MergeRules::FirstBroken(merged, mine, theirs);
        QVERIFY2(!broken, qPrintable(Broken(broken)));
        QCOMPARE(UnitNotWhole(base, mine, theirs, merged), QString());
    }

    // An item nobody's changes link to a person stays the game's.
    void anItemOfNobodysChangesStaysTheGames()
    {
        const Image base = Demo();
        Image mine = base;
        SaveEdits::ToggleEmploy(mine, Dismissed);
        Image theirs = base;
        SaveEdits::SetPlace(theirs, 100, 3);
        SaveEdits::GiveItem(theirs, 7, 3, 101);
        const Image merged = SaveMerge::CarryOver(base, mine, theirs);
        QCOMPARE(SaveEdits::Item(merged, 100), SaveEdits::Item(theirs, 100));
        QCOMPARE(SaveEdits::Person(merged, 7), SaveEdits::Person(theirs, 7));
        QCOMPARE(SaveEdits::Item(merged, 101), SaveEdits::Item(theirs, 101));
    }

    // The force name goes by the force of the protagonist the index names: the
    // two move together, and apart from the family name whose copy ends on
    // the force name's first byte.
    void theForceNameMovesWithItsForce_data()
    {
        QTest::addColumn<bool>("playerRenames");
        QTest::addColumn<int>("gameProtagonist");
        QTest::addColumn<QString>("expected");
        QTest::newRow("the player renamed it, the game changed the family name") << true << -1 << "mine";
        QTest::newRow("the game renamed it, the player changed the family name") << false << -1 << "theirs";
        QTest::newRow("the player renamed it, the newer file is protagonist 0's") << true << 0 << "mine";
    }

    void theForceNameMovesWithItsForce()
    {
        QFETCH(bool, playerRenames);
        QFETCH(int, gameProtagonist);
        QFETCH(QString, expected);
        const Image base = Demo();
        Image mine = base;
        Image theirs = base;
        Image& renames = playerRenames ? mine : theirs;
        Image& other = playerRenames ? theirs : mine;
        SaveEdits::TypeForceName(renames, Cp949::Encode(QStringLiteral("새 바다 상회")));
        SaveEdits::TypeNamePart(other, 2, QByteArrayLiteral("abcdefghijklmnopqrs"));
        if (gameProtagonist >= 0)
            theirs[Layout::ProtagonistIndexOffset] = std::uint8_t(gameProtagonist);

        const Image merged = SaveMerge::CarryOver(base, mine, theirs);
        const Image& side = expected == QLatin1String("mine") ? mine : theirs;
        QCOMPARE(merged[Layout::ProtagonistIndexOffset], side[Layout::ProtagonistIndexOffset]);
        QCOMPARE(ForceNameShown(merged), ForceNameShown(side));
        QCOMPARE(ForceNameShown(merged), Cp949::Encode(QStringLiteral("새 바다 상회")));
        // The family name and its copy come whole from the side that changed them.
        QCOMPARE(TSaveView::Of(merged).NamePart(2), QByteArrayLiteral("abcdefghijklmnopqrs"));
        const std::size_t copy = Layout::NameCopyOffset + 2 * Layout::NameCopyWidth;
        QCOMPARE(Bytes::FieldText(merged.data() + copy, Layout::ForceNameOffset - copy), QByteArrayLiteral("abcdefghijklmnopq"));
    }

    // A newer file of another protagonist or size is not merged field by field.
    void aMergeIsRefused_data()
    {
        QTest::addColumn<int>("protagonist");
        QTest::addColumn<int>("sizeChange");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QString>("reason");
        QTest::newRow("the same protagonist and size") << 2 << 0 << true << QString();
        QTest::newRow("another protagonist") << 3 << 0 << false << QStringLiteral("다른 주인공의 세이브입니다.");
        QTest::newRow("longer") << 2 << 5 << false
                                << QStringLiteral("세이브의 크기가 다릅니다 (30742바이트 → 30747바이트).");
        QTest::newRow("shorter") << 2 << -1 << false
                                 << QStringLiteral("세이브의 크기가 다릅니다 (30742바이트 → 30741바이트).");
        QTest::newRow("another protagonist and size") << 0 << 5 << false
                                                      << QStringLiteral("다른 주인공의 세이브입니다.");
    }

    void aMergeIsRefused()
    {
        QFETCH(int, protagonist);
        QFETCH(int, sizeChange);
        QFETCH(bool, allowed);
        QFETCH(QString, reason);
        const Image base = Demo();
        Image theirs = base;
        theirs[Layout::ProtagonistIndexOffset] = std::uint8_t(protagonist);
        theirs.resize(std::size_t(long(theirs.size()) + sizeChange), 0);
        QString why = QStringLiteral("unchanged");
        QCOMPARE(SaveMerge::CanCarryOver(base, theirs, &why), allowed);
        QCOMPARE(why, allowed ? QStringLiteral("unchanged") : reason);
        QCOMPARE(SaveMerge::CanCarryOver(base, theirs), allowed);
    }

    // The game built another ship in the flagship's slot (every field of its
    // type, sails, fittings and rooms changed) while the player named its
    // fore sail and fitted extra armour: the question marks those two of the
    // game's lines, not every line of the ship's unit.
    void theQuestionMarksOnlyFieldsBothChanged()
    {
        const Image base = Demo();
        Image mine = base;
        // The flagship's aft code is the game's own: named as it is, it stays.
        SaveEdits::NameSails(mine, 0, 3, 0, SaveEdits::Ship(base, 0).AftSail());
        SaveEdits::ClickFitting(mine, 0, 3);
        Image theirs = base;
        ShipRecord other = SaveEdits::Ship(base, 0);
        other.SetType(21);
        for (int p = 0; p < Layout::RoomPositions; ++p)
            other.SetRoom(p, p < 10 ? 11 + p % 3 : Layout::RoomNone);
        other.SetRoom(Layout::Hold1Position, Layout::RoomExtra1);
        other.SetRoom(Layout::Hold2Position, 10);
        other.SetForeSail(11);
        other.SetMainSail(15);
        other.SetAftSail(0);
        other.SetFittingWord(Layout::Fitting::Ram | Layout::Fitting::BowGun | Layout::Fitting::Hold2);
        SaveEdits::PutShip(theirs, 0, other);

        const auto lines = [&](const std::function<bool(std::size_t)>& mine) {
            return SaveChanges::Between(base, theirs, TSaveView::Of(theirs), mine, Mark).filter(Mark);
        };
        // By units, every line of the ship's sails, fittings and rooms.
        const QStringList byUnit = lines([&](std::size_t offset) { return SaveMerge::UnitDiffers(offset, base, mine); });
        QVERIFY2(byUnit.size() >= 35, qPrintable(QString::number(byUnit.size())));
        const QStringList both = lines([&](std::size_t offset) { return SaveMerge::FieldDiffers(offset, base, mine); });
        QCOMPARE(both.size(), 2);
        QVERIFY(both[0].contains(QStringLiteral("선수 돛")));
        QVERIFY(both[1].contains(QStringLiteral("장비추가")));
    }

    // A run of bytes no field names is marked when the player changed any of
    // its bytes, each of which is a unit of its own.
    void theQuestionMarksARunOfUnnamedBytes_data()
    {
        QTest::addColumn<int>("playerByte");
        QTest::addColumn<bool>("marked");
        QTest::newRow("its first byte") << 0 << true;
        QTest::newRow("a byte inside") << 2 << true;
        QTest::newRow("its last byte") << 3 << true;
        QTest::newRow("the byte after") << 4 << false;
    }

    void theQuestionMarksARunOfUnnamedBytes()
    {
        QFETCH(int, playerByte);
        QFETCH(bool, marked);
        // Bytes 20..27 of the header lie between the size and the protagonist index.
        const std::size_t run = Layout::FileSizeOffset + Layout::FileSizeWidth;
        QCOMPARE(TSaveFields::Instance().FieldAt(run + 4), nullptr);
        const Image base = Demo();
        Image mine = base;
        mine[run + std::size_t(playerByte)] ^= 0x11;
        Image theirs = base;
        for (std::size_t b = run; b < run + 4; ++b)
            theirs[b] ^= 0x22;
        const auto mineChanged = [&](std::size_t offset) { return SaveMerge::FieldDiffers(offset, base, mine); };
        const QStringList lines = SaveChanges::Between(base, theirs, TSaveView::Of(theirs), mineChanged, Mark);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].endsWith(Mark), marked);
    }

    // A named field differs as a whole; unnamed bytes one by one; bytes only
    // one image has differ.
    void fieldDiffers_data()
    {
        QTest::addColumn<qulonglong>("changed");
        QTest::addColumn<qulonglong>("asked");
        QTest::addColumn<bool>("differs");
        const std::size_t gold = Layout::GoldOffsets[2];
        const std::size_t hold = Layout::ShipTableOffset + Layout::Ship::Rooms + Layout::Hold1Position;
        QTest::newRow("gold's last byte, asked by its first") << qulonglong(gold + 3) << qulonglong(gold) << true;
        QTest::newRow("a room, asked by the next") << qulonglong(hold) << qulonglong(hold + 1) << false;
        QTest::newRow("the fittings' ram byte, asked by the first")
            << qulonglong(Layout::ShipTableOffset + Layout::Ship::Ram)
            << qulonglong(Layout::ShipTableOffset + Layout::Ship::Fittings) << true;
        QTest::newRow("an unnamed byte, asked by the next") << qulonglong(20) << qulonglong(21) << false;
        QTest::newRow("past both") << qulonglong(20) << qulonglong(Layout::LayoutEnd + 10) << false;
    }

    void fieldDiffers()
    {
        QFETCH(qulonglong, changed);
        QFETCH(qulonglong, asked);
        QFETCH(bool, differs);
        const Image a = Demo();
        Image b = a;
        b[changed] ^= 1;
        QCOMPARE(SaveMerge::FieldDiffers(asked, a, b), differs);
        QCOMPARE(SaveMerge::FieldDiffers(changed, a, b), true);
        Image longer = a;
        longer.push_back(0);
        QCOMPARE(SaveMerge::FieldDiffers(a.size(), a, longer), true);
        QCOMPARE(SaveMerge::FieldDiffers(a.size() + 1, a, longer), false);
    }

    // Bases, player's images and newer files made from valid saves by the
    // edits of each side: no merge breaks a rule that both sides kept, and
    // every unit comes whole from one side. The edits are made to meet, so
    // that many merges (a quarter at least) have a unit both sides changed.
    void generatedMergesKeepEveryRule_data()
    {
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<int>("growth");  // the game's edits before the base, at least
        // The game's edits first fill the smallest save with ships, persons and occupied cities.
        QTest::newRow("the smallest save") << TSaveFixture().Bytes() << 24;
        QTest::newRow("the demo") << DemoSave().Bytes() << 0;
        TSaveFixture protagonist0 = DemoSave();
        protagonist0.SetProtagonist(0);
        QTest::newRow("the demo as protagonist 0's") << protagonist0.Bytes() << 0;
    }

    void generatedMergesKeepEveryRule()
    {
        QFETCH(QByteArray, start);
        QFETCH(int, growth);
        const Image image = SaveEdits::FromBytes(start);
        constexpr int Cases = 150;
        int met = 0;
        for (int seed = 1; seed <= Cases; ++seed) {
            TSeededPicker pick(std::uint32_t(seed) * 2654435761u);
            const SaveEdits::TMergeCase merge =
                SaveEdits::MakeCase(image, pick, growth + pick.Next(6), 1 + pick.Next(8), pick.Next(9));
            QVERIFY(SaveMerge::CanCarryOver(merge.Base, merge.Theirs));
            const Image merged = SaveMerge::CarryOver(merge.Base, merge.Mine, merge.Theirs);
            const MergeRules::Broken broken = MergeRules::FirstBroken(merged, merge.Mine, merge.Theirs);
            QVERIFY2(!broken, qPrintable(QStringLiteral("seed %1: %2").arg(seed).arg(Broken(broken))));
            const QString notWhole = UnitNotWhole(merge.Base, merge.Mine, merge.Theirs, merged);
            QVERIFY2(notWhole.isEmpty(), qPrintable(QStringLiteral("seed %1: %2").arg(seed).arg(notWhole)));
            // Did the game change a unit the player changed?
            const SaveMerge::TMergeUnits units(merge.Base, merge.Mine, merge.Theirs);
            for (std::size_t at = 0; at < merged.size(); ++at) {
                if (merge.Theirs[at] != merge.Base[at] && units.MineChanged(at)) {
                    ++met;
                    break;
                }
            }
        }
        QVERIFY2(met >= Cases / 4, qPrintable(QStringLiteral("%1 of %2 merges met").arg(met).arg(Cases)));
    }
};

QTEST_GUILESS_MAIN(TstMerge)
#include "tst_merge.moc"
