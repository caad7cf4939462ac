// The items page driven as a player drives it: the list, who holds the item
// picked, and stepping an item's state by double click, Space and Enter.

#include "support/TFormRunner.h"
#include "support/TScriptedAnswerer.h"

#include "Mv4Edit/TDataCtrl.h"
#include "kit/TStringGrid.h"
#include "save/SaveLayout.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

// Lets QVariant hold a TSaveFixture, which addColumn and QFETCH need to pass whole saves through
// the test data table.
Q_DECLARE_METATYPE(TSaveFixture)

namespace {

// These three are the captions expected in ItemLabel; ItemWhomLabel then gives the person, city or
// ship that goes with them.
const QString Owner = QStringLiteral("소유자");
const QString SoldAt = QStringLiteral("파는곳");
const QString Attached = QStringLiteral("부착함");

// Items and persons whose names the game's tables fix.
constexpr int Amber = 0;          // "호박 씨앗", kind 0
// Item numbers count from 0 and the grid has a heading row, so item n stands in row n + 1: this
// one is in row 25.
constexpr int Rapier = 24;        // "칠흑색 레이피아", a weapon
constexpr int Shield = 49;        // "푸른 떡갈나무의 방패", armour
constexpr int Gloves = 74;        // "마법의 가죽장갑", a personal belonging
constexpr int Sextant = 125;      // "육분의", a personal belonging
// A ship stores the figurehead's own number, not the item number. The two differ by 114, so
// Madonna is 123 - 114 = 9.
constexpr int Eagle = 114;        // "큰 독수리상", figurehead 0
constexpr int Madonna = 123;      // "성모상", figurehead 9
constexpr int AztecMap = 173;     // "아스테카왕국 그림 지도", kind 9

// Protagonist 1 (template record 1, force 2) named "한 세레나 비".
TSaveFixture Hero()
{
    TSaveFixture save;
    save.FillUnnamed(4242)
        .SetProtagonist(1)
        .SetProtagonistName(QStringLiteral("세레나"), QStringLiteral("비"), QStringLiteral("한"))
        .SetForceName(QStringLiteral("한 상회"));
    // The protagonist's own record lies in ProtagonistSlot, apart from template record 1. It gets
    // the same force, 2, as the cases below use for the player's side.
    save.SetPerson(Layout::ProtagonistSlot, TSaveFixture::NewPerson(2, {80, 80, 80, 80, 80, 80}));
    return save;
}

// Builds a person with non-zero abilities, so the record does not count as an empty slot. The
// belonging goes into place 2, which makes a search of the first belonging alone fail the tests.
// Pass Layout::NoItem for whatever is not carried.
PersonRecord Carrying(int force, int weapon, int armour, int belonging = Layout::NoItem)
{
    PersonRecord person = TSaveFixture::NewPerson(force, {50, 50, 50, 50, 50, 50});
    person.SetWeapon(weapon);
    person.SetArmour(armour);
    person.SetBelonging(2, belonging);
    return person;
}

// The type matters as much as the figurehead: a ship of type Layout::FirstEmptyShipType stands for
// an empty slot, and its figurehead must be ignored.
ShipRecord Wearing(const QString& name, int type, int figurehead)
{
    ShipRecord ship = TSaveFixture::NewShip(name, type);
    ship.SetFigurehead(figurehead);
    return ship;
}

void ShowItemsPage(TForm1& f)
{
    // The grid must be on the visible tab before mouse and key events are sent to it, so this
    // waits until it shows.
    f.PageControl1->setCurrentWidget(f.TabSheet3);
    QTRY_VERIFY(f.ItemGrid->isVisible());
}

// Reads an item's state straight from the bytes of a saved file, without going through the
// editor's own data class.
int StateIn(const QByteArray& image, int item)
{
    const qsizetype at = qsizetype(Layout::ItemTableOffset + std::size_t(item) * Layout::ItemEntrySize
                                   + Layout::Item::State);
    // The state is a signed byte, so 0xFF has to come back as -1 and not as 255.
    return static_cast<signed char>(image.at(at));
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table for the
// test of the same name. Every test starts its own form from its own save, so no state passes from
// one to the next.
class TstItemsPage : public QObject
{
    Q_OBJECT

private slots:
    void PageShowsItsTexts()
    {
        TFormRunner runner(Hero());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        QCOMPARE(f.PageControl1->tabText(f.PageControl1->indexOf(f.TabSheet3)), QStringLiteral("아이템"));
        // Widgets are looked up by object name below the tab, which checks both the name and that
        // the widget sits on this page. The name is also the failure message, since the loop would
        // otherwise not tell which one is absent.
        for (const char* name : {"ItemGrid", "GroupBox9", "Label36", "ItemTypeLabel", "ItemLabel",
                                 "ItemWhomLabel", "RxLabel3", "Label37", "Label39"})
            QVERIFY2(f.TabSheet3->findChild<QWidget*>(QString::fromLatin1(name)), name);
        QCOMPARE(f.ItemLabel->parentWidget(), f.GroupBox9);
        QCOMPARE(f.ItemWhomLabel->parentWidget(), f.GroupBox9);
        QCOMPARE(f.GroupBox9->title(), QStringLiteral("아이템정보"));
        QCOMPARE(f.Label36->text(), QStringLiteral("종   류"));
        QCOMPARE(f.RxLabel3->text(), QStringLiteral("!주의사항"));
        // The line breaks and the runs of spaces belong to the expected text, so rewrapping these
        // literals changes the test.
        QCOMPARE(f.Label37->text(),
                 QStringLiteral("Space Bar나 더블클릭하면 상태전환\n이 됩니다. (0-6)\n\n"
                                " 아이템중 이미 인물에게 주었거나 배\n에 부착한것은  상태를 4로 하면  다시\n"
                                "가지고 있는것으로 나옵니다.\n(술집, 교역소등에서 준것도 해당됨)\n"
                                " 도시의 조합에서 파는 아이템은 보유\n하지 않은것으로 해도  파는곳에 도시\n"
                                "이름이 나오지 않으면 다시 팔지 않습\n니다."));
        QCOMPARE(f.Label39->text(), QStringLiteral("아이템은 가능한 한번보유하면 변\n경하지 않는것이 좋습니다."));
        QCOMPARE(f.ItemGrid->geometry(), QRect(4, 0, 265, 289));
        QCOMPARE(f.GroupBox9->geometry(), QRect(276, 4, 217, 77));
        QCOMPARE(f.Label37->geometry(), QRect(276, 108, 218, 143));
        QCOMPARE(f.Label39->geometry(), QRect(276, 260, 212, 26));
    }

    void ListShowsEveryItemWithStateAndPlace()
    {
        TSaveFixture save = Hero();
        // The arguments are item, place and state. The place appears in brackets before the name,
        // so (Amber, 12, 3) gives "3" and "(12) 호박 씨앗". Items 0, 24 and 173 cover the first row,
        // the middle and a negative place.
        save.SetItem(Amber, 12, 3).SetItem(AztecMap, -1, 6).SetItem(Rapier, 86, 4);
        TFormRunner runner(save);
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        TStringGrid* grid = f.ItemGrid;
        QCOMPARE(grid->RowCount(), Layout::ItemCount + 1);
        QCOMPARE((QStringList{grid->Cell(0, 0), grid->Cell(1, 0), grid->Cell(2, 0)}),
                 (QStringList{"번호", "상태", "이름"}));
        QCOMPARE((QStringList{grid->Cell(0, 1), grid->Cell(1, 1), grid->Cell(2, 1)}),
                 (QStringList{"0", "3", "(12) 호박 씨앗"}));
        QCOMPARE((QStringList{grid->Cell(0, 25), grid->Cell(1, 25), grid->Cell(2, 25)}),
                 (QStringList{"24", "4", "(86) 칠흑색 레이피아"}));
        QCOMPARE((QStringList{grid->Cell(0, 174), grid->Cell(1, 174), grid->Cell(2, 174)}),
                 (QStringList{"173", "6", "(-1) 아스테카왕국 그림 지도"}));
        // After a load the first item is current, and its holder is not told
        // until an item is picked.
        QCOMPARE(grid->Row(), 1);
        QCOMPARE(f.ItemTypeLabel->text(), QStringLiteral("원산물"));
        QCOMPARE(f.ItemLabel->text(), QString());
        QCOMPARE(f.ItemWhomLabel->text(), QString());
        // Filling the page after a load must not count as an edit.
        QVERIFY(!runner.Data().FModified);
    }

    // Each row gives a save, the item to pick and the three texts expected for it. The variable s
    // is set back to Hero() before each case so that nothing carries over; the table keeps its own
    // copy.
    void PickedItemTellsItsHolder_data()
    {
        QTest::addColumn<TSaveFixture>("save");
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("whom");

        // The first ability is 0, and that alone marks the slot as empty; the other values are the
        // same as in Carrying.
        const PersonRecord empty = TSaveFixture::NewPerson(2, {0, 50, 50, 50, 50, 50});
        PersonRecord hidden = Carrying(2, Rapier, Layout::NoItem);
        hidden.SetMarker(Layout::HiddenPersonMarker);

        TSaveFixture s = Hero();
        // State 4 wins over everything else: person 0 carries the rapier and place 13 is a city,
        // yet the protagonist is named.
        s.SetItem(Rapier, 13, 4).SetPerson(0, Carrying(5, Rapier, Layout::NoItem));
        QTest::newRow("state 4 before a carrier") << s << Rapier << "무기" << Owner << "한";

        s = Hero();
        s.SetItem(Amber, 13, 0);
        QTest::newRow("sold at a guild") << s << Amber << "원산물" << SoldAt << "세빌리아";
        s = Hero();
        // The caption still says the item is sold somewhere; only the city's name falls back to
        // the unknown text. Compare place 86 below, where both labels stay blank.
        s.SetItem(Amber, -3, 0);
        QTest::newRow("a negative place names no city") << s << Amber << "원산물" << SoldAt << "알수없음";
        s = Hero();
        s.SetItem(Amber, 86, 0);
        QTest::newRow("place 86 is no guild") << s << Amber << "원산물" << "" << "";

        s = Hero();
        // Place 13 alone would give 세빌리아. The carrier replaces both caption and name, even though
        // he belongs to no force.
        s.SetItem(Shield, 13, 2).SetPerson(3, Carrying(Layout::NoForce, Layout::NoItem, Shield));
        QTest::newRow("a carrier overwrites the guild") << s << Shield << "방어구" << Owner << "마리아";
        s = Hero();
        // Two persons carry the gloves. Person 2 wins by coming first, although person 79 is of
        // the protagonist's force, and holds them in the weapon place.
        s.SetItem(Gloves, 86, 3).SetPerson(2, Carrying(7, Layout::NoItem, Layout::NoItem, Gloves))
            .SetPerson(79, Carrying(2, Gloves, Layout::NoItem));
        QTest::newRow("the first carrier, whatever its force") << s << Gloves << "인물소지품" << Owner << "릴";
        s = Hero();
        s.SetItem(Sextant, 86, 3).SetPerson(Layout::ProtagonistSlot, Carrying(2, Layout::NoItem, Layout::NoItem, Sextant));
        QTest::newRow("the protagonist's record in state 3") << s << Sextant << "인물소지품" << Owner << "한";
        s = Hero();
        // Person numbers from the end of the range have fixed texts instead of names: 100 gives
        // the unknown text here, and 80 in the next case gives 미등용.
        s.SetItem(Rapier, 86, 0).SetPerson(100, Carrying(5, Rapier, Layout::NoItem));
        QTest::newRow("person 100") << s << Rapier << "무기" << Owner << "알수없음";
        s = Hero();
        s.SetItem(Rapier, 86, 0).SetPerson(80, Carrying(5, Rapier, Layout::NoItem));
        QTest::newRow("person 80") << s << Rapier << "무기" << Owner << "미등용";

        s = Hero();
        // Record 1 is the template of protagonist 1, not a person in play, so what it carries is
        // passed over and the city at place 13 remains.
        s.SetItem(Rapier, 13, 0).SetPerson(1, Carrying(2, Rapier, Layout::NoItem));
        QTest::newRow("the template record is skipped") << s << Rapier << "무기" << SoldAt << "세빌리아";
        s = Hero();
        PersonRecord emptyCarrier = empty;
        emptyCarrier.SetWeapon(Rapier);
        s.SetItem(Rapier, 13, 0).SetPerson(0, emptyCarrier);
        QTest::newRow("an empty slot is skipped") << s << Rapier << "무기" << SoldAt << "세빌리아";
        s = Hero();
        // The search goes on past the hidden person 0 to person 3. He has the rapier in the armour
        // place, so the item's kind does not limit which places are searched.
        s.SetItem(Rapier, 13, 0).SetPerson(0, hidden).SetPerson(3, Carrying(4, Layout::NoItem, Rapier));
        QTest::newRow("a hidden person is skipped") << s << Rapier << "무기" << Owner << "마리아";
        s = Hero();
        // Amber is of kind 0. Person 0 has its number in the weapon place, yet the city must still
        // be shown.
        s.SetItem(Amber, 13, 0).SetPerson(0, Carrying(2, Amber, Layout::NoItem));
        QTest::newRow("goods are never searched among persons") << s << Amber << "원산물" << SoldAt << "세빌리아";

        s = Hero();
        s.SetItem(Madonna, 13, 0).SetShip(4, Wearing(QStringLiteral("바다의별"), 6, 9));
        QTest::newRow("a figurehead on a ship") << s << Madonna << "선수상" << Attached << "바다의별";
        s = Hero();
        // Ships 2, 7 and 9 all have figurehead 0. Ship 2 is an empty slot and is passed over, then
        // ship 7 wins as the first real one; its type 0 is a valid type.
        s.SetItem(Eagle, 13, 0)
            .SetShip(2, Wearing(QStringLiteral("빈칸"), Layout::FirstEmptyShipType, 0))
            .SetShip(7, Wearing(QStringLiteral("독수리"), 0, 0))
            .SetShip(9, Wearing(QStringLiteral("둘째"), 3, 0));
        QTest::newRow("a figurehead on an empty slot is not attached") << s << Eagle << "선수상" << Attached << "독수리";
        s = Hero();
        // The eagle is in a person's belongings but on no ship, and place 86 is no guild, so both
        // labels stay blank.
        s.SetItem(Eagle, 86, 0).SetPerson(0, Carrying(2, Layout::NoItem, Layout::NoItem, Eagle));
        QTest::newRow("figureheads are never searched among persons") << s << Eagle << "선수상" << "" << "";
        s = Hero();
        s.SetItem(AztecMap, 20, 1);
        QTest::newRow("a map only sells") << s << AztecMap << "유적지도" << SoldAt << "크레타";
    }

    void PickedItemTellsItsHolder()
    {
        QFETCH(TSaveFixture, save);
        QFETCH(int, item);
        QFETCH(QString, kind);
        QFETCH(QString, what);
        QFETCH(QString, whom);
        TFormRunner runner(save);
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        ShowItemsPage(f);
        // From another item first, so that what is shown is this item's.
        TFormRunner::ClickRow(f.ItemGrid, item == 1 ? 3 : 2);
        // Item 1 is itself in row 2, which is why its first click goes to row 3; for any other
        // item row 2 is a different one.
        TFormRunner::ClickRow(f.ItemGrid, item + 1);
        QCOMPARE(f.ItemTypeLabel->text(), kind);
        QCOMPARE(f.ItemLabel->text(), what);
        QCOMPARE(f.ItemWhomLabel->text(), whom);
        // Looking at an item must leave the save unmodified.
        QVERIFY(!runner.Data().FModified);
    }

    void ArrowKeysWalkTheItems()
    {
        TSaveFixture save = Hero();
        // Items 1 and 2 are neighbours in rows 2 and 3 with different captions, so labels left
        // over from the first would show. Item 2 is in state 4, which hides its place 20.
        save.SetItem(1, 13, 0).SetItem(2, 20, 4);
        TFormRunner runner(save);
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        ShowItemsPage(f);
        TFormRunner::ClickRow(f.ItemGrid, 2);
        QCOMPARE(f.ItemWhomLabel->text(), QStringLiteral("세빌리아"));
        QTest::keyClick(f.ItemGrid, Qt::Key_Down);
        QCOMPARE(f.ItemGrid->Row(), 3);
        QCOMPARE(f.ItemLabel->text(), Owner);
        QCOMPARE(f.ItemWhomLabel->text(), QStringLiteral("한"));
    }

    void StateSteps_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("start");
        QTest::addColumn<QList<int>>("states");
        // Stepping from 4 goes to 6 and skips 5; from 6 it returns to 0 and then counts up to 4
        // again.
        const QList<int> fromHeld{6, 0, 1, 2, 3, 4};
        for (const char* how : {"double click", "space", "enter"})
            QTest::addRow("%s from 4", how) << QString::fromLatin1(how) << 4 << fromHeld;
        // Only 6 itself leads back to 0. A save that already holds a larger value simply counts
        // on, 7 to 8 to 9.
        QTest::newRow("beyond 6 keeps counting") << "double click" << 7 << QList<int>{8, 9};
        // 127 + 1 does not fit a signed byte and becomes -128, so the sign has to survive in both
        // the cell and the record.
        QTest::newRow("past 127 as a signed byte") << "space" << 127 << QList<int>{-128, -127};
        QTest::newRow("a negative state counts up") << "space" << -2 << QList<int>{-1, 0, 1};
    }

    void StateSteps()
    {
        QFETCH(QString, how);
        QFETCH(int, start);
        QFETCH(QList<int>, states);
        constexpr int item = 30;
        TSaveFixture save = Hero();
        // Place 86 names no guild and nobody carries the item, so ItemLabel is blank in every
        // state but 4. The check in the loop relies on that.
        save.SetItem(item, 86, start);
        TFormRunner runner(save);
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        ShowItemsPage(f);
        const int row = item + 1;
        // Space and Enter act on the current row, so the item has to be picked before the first
        // step.
        TFormRunner::ClickRow(f.ItemGrid, row);
        for (int expected : states) {
            if (how == QLatin1String("double click"))
                TFormRunner::DoubleClickRow(f.ItemGrid, row);
            else
                QTest::keyClick(f.ItemGrid, how == QLatin1String("space") ? Qt::Key_Space : Qt::Key_Return);
            QCOMPARE(f.ItemGrid->Row(), row);
            QCOMPARE(f.ItemGrid->Cell(1, row), QString::number(expected));
            // The record is checked besides the cell, since the grid could show a new number that
            // never reached the data.
            QCOMPARE(runner.Data().Item(item).State(), expected);
            // The holder follows the new state at once.
            QCOMPARE(f.ItemLabel->text(), expected == 4 ? Owner : QString());
            QVERIFY(runner.Data().FModified);
        }
    }

    void SteppedStateReachesTheFile()
    {
        TSaveFixture save = Hero();
        save.SetItem(Rapier, 13, 3);
        TFormRunner runner(save);
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        ShowItemsPage(f);
        // Taken before the double click, so it is the file as it was loaded.
        const QByteArray before = runner.FileBytes();
        TFormRunner::DoubleClickRow(f.ItemGrid, Rapier + 1);
        QCOMPARE(f.ItemLabel->text(), Owner);
        TFormRunner::Click(f.SaveBtn);
        const QByteArray after = runner.FileBytes();
        QCOMPARE(StateIn(after, Rapier), 4);
        QByteArray expected = before;
        // Rapier steps from 3 to 4, and its state byte is the only one patched. Comparing whole
        // files proves that saving changes nothing else.
        expected[qsizetype(Layout::ItemTableOffset + Rapier * Layout::ItemEntrySize + Layout::Item::State)] = 4;
        QCOMPARE(after, expected);
        // Saving clears the modified mark that the step had set.
        QVERIFY(!runner.Data().FModified);
    }

    void OtherKeysLeaveTheState()
    {
        TFormRunner runner(Hero());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        ShowItemsPage(f);
        TFormRunner::ClickRow(f.ItemGrid, 5);
        // A letter and a digit: the digit must not be typed into the state cell as if it could be
        // edited.
        QTest::keyClicks(f.ItemGrid, QStringLiteral("a1"));
        // Tab comes last because it may move the focus off the grid, and later keys would then
        // test nothing.
        QTest::keyClick(f.ItemGrid, Qt::Key_Tab);
        QCOMPARE(f.ItemGrid->Cell(1, 5), QStringLiteral("0"));
        QVERIFY(!runner.Data().FModified);
    }
};

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// below it.
QTEST_MAIN(TstItemsPage)
#include "tst_itemspage.moc"
