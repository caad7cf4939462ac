// The ships page driven as a player drives it: the list, a ship shown with
// its captain, figurehead and rooms, storing on leaving, the sails, the holds
// that change at once, and the fore sail and the ram.

#include "support/TFormRunner.h"
#include "support/TScriptedAnswerer.h"

#include "Mv4Edit/TDataCtrl.h"
#include "kit/TByteEdit.h"
#include "kit/TStringGrid.h"
#include "save/SaveLayout.h"
#include "text/Cp949.h"
#include "text/StoredText.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

#include <cstring>
#include <utility>
#include <vector>

namespace {

// Compared character for character with what the window asks on closing, so it must match that
// string exactly, down to the final "?.".
const QString CloseQuestion = QStringLiteral("변경된 데이터를 저장하고 종료하시겟습니까?.");
constexpr int Stores = 9;   // "물자"
constexpr int Cargo = 10;   // "짐창고"
constexpr int Deck = 2;     // "갑판"

// A galleon with every sail and fitting plain, the deck positions 0.. given
// and the others absent, holds as given.
ShipRecord MakeShip(const QString& name, const QList<int>& deck = {}, int hold1 = Layout::RoomAbsent,
                    int hold2 = Layout::RoomAbsent)
{
    // Type 6 shows as "갤리온" and gun 1, set below, as "캘버린"; tests that check those texts after a
    // reset or a typo rest on these defaults. Aft sail 0 means no aft mast, so SailBox3 is
    // disabled for a ship made here until a test sets another code.
    ShipRecord ship = TSaveFixture::NewShip(name, 6);
    for (int p = 0; p < deck.size(); ++p)
        ship.SetRoom(p, deck[p]);
    // Set after the deck loop, so the hold arguments win even if a deck list were long enough to
    // reach these positions. RoomAbsent means the ship has no such hold, while RoomExtra1 and
    // RoomExtra2 stand for a hold that exists but is not fitted.
    ship.SetRoom(Layout::Hold1Position, hold1);
    ship.SetRoom(Layout::Hold2Position, hold2);
    ship.SetCaptain(Layout::SubordinateCaptain);
    ship.SetGun(1);
    ship.SetForeSail(1);
    ship.SetMainSail(3);
    ship.SetAftSail(0);
    ship.SetDurability(100);
    ship.SetCrew(50);
    return ship;
}

// The int of each pair is the slot in the save's ship table, not the row in the grid: slots 3, 7
// and 9 are listed as rows 1, 2 and 3.
TSaveFixture WithShips(const std::vector<std::pair<int, ShipRecord>>& ships)
{
    TSaveFixture save;
    // The people and the protagonist's name are filled in because a ship's captain is shown by
    // name: captain 0 is expected to show as "한", the third name given here.
    save.FillUnnamed(11).SetProtagonistName(QStringLiteral("세레나"), QStringLiteral("비"), QStringLiteral("한"));
    for (const auto& [index, ship] : ships)
        save.SetShip(index, ship);
    return save;
}

TSaveFixture OneShip(const ShipRecord& ship) { return WithShips({{0, ship}}); }

// Returns void because QCOMPARE leaves the function with a plain return. A failure here therefore
// ends only this helper, and the test is marked failed while its caller goes on.
void OpenShipsPage(TForm1& f)
{
    QTabBar* bar = f.PageControl1->tabBar();
    // tabRect is in the tab bar's own coordinates, so the click goes to the bar and not to
    // PageControl1. The index is looked up from the page, so the order of the tabs does not matter
    // here.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(f.PageControl1->indexOf(f.TabSheet4)).center());
    QCOMPARE(f.PageControl1->currentWidget(), f.TabSheet4);
}

// Starts the window on save with the ships page open.
bool Start(TFormRunner& runner)
{
    // False means the window did not start and the form must not be touched; the tests wrap the
    // call in QVERIFY so that they stop there.
    if (!runner.Start())
        return false;
    OpenShipsPage(runner.Form());
    return true;
}

// Takes the focus out of the ship's group box to a control that leaves the
// ships alone.
void Leave(TForm1& f) { TFormRunner::Click(f.ShowEnemy); }

// Takes the whole fixed-width field and does not stop at a zero, so bytes left behind the
// terminator count in a comparison. The bytes are copied, so the result may outlive a temporary
// record.
QByteArray NameField(const ShipRecord& ship)
{
    return QByteArray(reinterpret_cast<const char*>(ship.Data()) + Layout::Ship::Name,
                      static_cast<qsizetype>(Layout::Ship::NameWidth));
}

// Pads a name with zeros to the stored width: "Sea" gets 16 zeros to make 19 bytes. The text must
// not be longer than the field.
QByteArray Field(const QByteArray& text)
{
    return text + QByteArray(static_cast<qsizetype>(Layout::Ship::NameWidth) - text.size(), '\0');
}

// Copies NameWidth bytes whatever the size of the array, so the field must already be full width;
// shorter names go through Field() first. Writing raw bytes allows names that no text could encode
// to, such as one with a lone lead byte.
void SetNameField(ShipRecord& ship, const QByteArray& field)
{
    std::memcpy(ship.Data() + Layout::Ship::Name, field.constData(), Layout::Ship::NameWidth);
}

// Reads one record out of a whole save image: index 2 starts two record sizes after the ship
// table's offset. The image must reach to the end of that record, as nothing is checked here.
ShipRecord ShipIn(const QByteArray& image, int index)
{
    return ShipRecord::FromBytes(reinterpret_cast<const std::uint8_t*>(image.constData()) + Layout::ShipTableOffset
                                 + std::size_t(index) * Layout::ShipRecordSize);
}

// Edits a field as a player does, after clicking into it: '\x01' is Home,
// '\x02' Right, '\x7F' Delete, '\b' Backspace; anything else is typed.
void Keys(QWidget* field, const QString& keys)
{
    TFormRunner::Click(field);
    // The click puts the cursor wherever it lands in the text; End gives every key sequence the
    // same starting point, so "E" appends and "\b" removes the last character.
    QTest::keyClick(field, Qt::Key_End);
    for (const QChar c : keys) {
        switch (c.unicode()) {
        case 0x01: QTest::keyClick(field, Qt::Key_Home); break;
        case 0x02: QTest::keyClick(field, Qt::Key_Right); break;
        case 0x7F: QTest::keyClick(field, Qt::Key_Delete); break;
        case '\b': QTest::keyClick(field, Qt::Key_Backspace); break;
        default: TFormRunner::Type(field, QString(c)); break;
        }
    }
}

// Masts count from 1 (fore) to 3 (aft). Test rows use 0 for "no box", and the caller has to sort
// that out before calling, since 0 would index before the array.
QComboBox* SailBox(TForm1& f, int mast)
{
    QComboBox* const boxes[] = {f.SailBox1, f.SailBox2, f.SailBox3};
    return boxes[mast - 1];
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the rows for the slot
// of the same name, which then runs once per row. Each test builds its own save and window, so
// nothing carries over from one to the next or from row to row.
class TstShipsPage : public QObject
{
    Q_OBJECT

private slots:
    // ---- The page and the list -------------------------------------------------

    void ControlsStandWhereTheLayoutPutsThem_data()
    {
        QTest::addColumn<QString>("name");
        // The places are relative to the control's parent, as QWidget::geometry gives them: Room0
        // at (8, 20) is measured inside its group box, not on the page.
        QTest::addColumn<QRect>("place");
        QTest::newRow("ShipGrid") << "ShipGrid" << QRect(0, 0, 113, 285);
        QTest::newRow("GroupBox5") << "GroupBox5" << QRect(120, 4, 369, 281);
        QTest::newRow("ShipTypeEdit") << "ShipTypeEdit" << QRect(32, 12, 89, 21);
        QTest::newRow("ShipNameEdit") << "ShipNameEdit" << QRect(156, 12, 137, 21);
        QTest::newRow("Button1") << "Button1" << QRect(320, 12, 45, 25);
        QTest::newRow("GunTypeEdit") << "GunTypeEdit" << QRect(32, 36, 89, 21);
        QTest::newRow("GroupBox7") << "GroupBox7" << QRect(4, 64, 149, 101);
        QTest::newRow("GroupBox6") << "GroupBox6" << QRect(156, 64, 209, 101);
        QTest::newRow("GroupBox8") << "GroupBox8" << QRect(4, 164, 361, 109);
        QTest::newRow("SailBox3") << "SailBox3" << QRect(44, 72, 157, 21);
        QTest::newRow("AppendCheck9") << "AppendCheck9" << QRect(84, 76, 73, 17);
        QTest::newRow("Room0") << "Room0" << QRect(8, 20, 39, 13);
        // Label 30 stands second in the top row, between Room0 and Room2: the label numbers do not
        // follow the places on the page. RoomsShownByTheirLabels checks which deck position each
        // of them shows.
        QTest::newRow("Room30") << "Room30" << QRect(60, 20, 39, 13);
        QTest::newRow("Room2") << "Room2" << QRect(164, 20, 39, 13);
        QTest::newRow("Room3") << "Room3" << QRect(8, 36, 39, 13);
        QTest::newRow("Room9") << "Room9" << QRect(312, 36, 39, 13);
        QTest::newRow("Room16") << "Room16" << QRect(312, 52, 39, 13);
        QTest::newRow("Room23") << "Room23" << QRect(312, 68, 39, 13);
        QTest::newRow("Room24") << "Room24" << QRect(8, 84, 39, 13);
        QTest::newRow("Room29") << "Room29" << QRect(264, 84, 39, 13);
    }

    void ControlsStandWhereTheLayoutPutsThem()
    {
        QFETCH(QString, name);
        QFETCH(QRect, place);
        TFormRunner runner(OneShip(MakeShip(QStringLiteral("배"))));
        QVERIFY(runner.Start());
        auto* control = runner.Form().findChild<QWidget*>(name);
        QVERIFY(control);
        // A check box is as wide as its box and text: no wider, so that the
        // next one's text is not covered.
        QRect drawn = place;
        if (qobject_cast<QCheckBox*>(control))
            drawn.setWidth(qMin(place.width(), control->sizeHint().width()));
        // The helper's result is compared with an empty string, so whatever text it returns for a
        // mismatch is printed in the failure.
        QCOMPARE(TFormRunner::AsDrawn(control->geometry(), drawn), QString());
        // The index in the Room array has to equal the number in the object name, because other
        // tests address labels by index and the rows above find them by name.
        for (int n = 0; n < TForm1::RoomLabelCount; ++n)
            QCOMPARE(runner.Form().Room[n]->objectName(), QStringLiteral("Room%1").arg(n));
    }

    void ShipsAreListedAndTheFirstShown()
    {
        // The hold already contains stores, so showing this ship with its Hold1 bit set has
        // nothing to fit. A placeholder there would be replaced at once and the save would count
        // as modified.
        ShipRecord star = MakeShip(QStringLiteral("바다의 별"), {Deck, Deck}, Stores, Layout::RoomExtra2);
        star.SetType(21);
        star.SetGun(3);
        star.SetForeSail(11);
        star.SetMainSail(15);
        star.SetAftSail(5);
        star.SetCrew(-3);
        star.SetDurability(300);
        star.SetFittingWord(Layout::Fitting::SternSail | Layout::Fitting::Hold1 | Layout::Fitting::SternGun);
        ShipRecord odd = MakeShip(QStringLiteral("이상한 배"));
        // As a signed byte 200 is 200 - 256 = -56, which passes a test for "below 38" although no
        // ship type has that number.
        odd.SetType(200);  // a signed byte below 38: listed
        TFormRunner runner(WithShips({{3, star}, {7, MakeShip(QStringLiteral("둘째"))}, {9, odd}}));
        QVERIFY(Start(runner));
        TForm1& f = runner.Form();
        TStringGrid* grid = f.ShipGrid;
        // Three ships and the heading row, which is row 0. Cell takes the column first and then
        // the row, so Cell(1, 3) is the name of the third ship.
        QCOMPARE(grid->RowCount(), 4);
        QCOMPARE(grid->Cell(0, 0), QStringLiteral("번호"));
        QCOMPARE(grid->Cell(1, 0), QStringLiteral("이름"));
        const QStringList indices{grid->Cell(0, 1), grid->Cell(0, 2), grid->Cell(0, 3)};
        QCOMPARE(indices, (QStringList{"3", "7", "9"}));
        QCOMPARE(grid->Cell(1, 3), QStringLiteral("이상한 배"));

        QCOMPARE(f.ShipTypeEdit->currentText(), QStringLiteral("갤리"));
        QCOMPARE(f.ShipNameEdit->text(), QStringLiteral("바다의 별"));
        QCOMPARE(f.GunTypeEdit->currentText(), QStringLiteral("캐논"));
        // The crew is signed: a stored -3 has to come back as "-3" and not as a large positive
        // number.
        QCOMPARE(f.ShipCrewsLabel->text(), QStringLiteral("-3"));
        QCOMPARE(f.ShipDurLabel->text(), QStringLiteral("300"));
        QCOMPARE(f.SailBox1->currentText(), QStringLiteral("사각돛,경사돛"));
        QCOMPARE(f.SailBox2->currentText(), QStringLiteral("사각돛,윗돛,경사돛"));
        QCOMPARE(f.SailBox3->currentText(), QStringLiteral("삼각돛,윗돛"));
        QVERIFY(f.SailBox3->isEnabled());
        // Of the five boxes read here, 2, 5 and 8 stand for the stern sail, the first hold and the
        // stern gun set above; 1 (fore sail) and 9 (ram) have to stay clear.
        const QList<bool> checks{f.AppendCheck1->isChecked(), f.AppendCheck2->isChecked(),
                                 f.AppendCheck5->isChecked(), f.AppendCheck8->isChecked(),
                                 f.AppendCheck9->isChecked()};
        QCOMPARE(checks, (QList<bool>{false, true, true, true, false}));
        // Filling the controls must not count as an edit, or closing an untouched save would ask
        // whether to store it.
        QVERIFY(!runner.Data().FModified);

        // The lists arrive after the first ship was shown and leave its texts.
        QCOMPARE(f.ShipTypeEdit->count(), Layout::ShipTypeCount);
        QCOMPARE(f.ShipTypeEdit->itemText(37), QStringLiteral("흰고래"));
        QCOMPARE(f.GunTypeEdit->count(), Layout::GunCount);
        QCOMPARE(f.SailBox1->count(), 6);
        QCOMPARE(f.SailBox2->itemText(5), QStringLiteral("사각돛,윗돛,경사돛"));
        // The aft box offers two sails where the other two offer six, so a sail that is valid on
        // the fore mast can be refused on the aft mast.
        QCOMPARE(f.SailBox3->count(), 2);
        QCOMPARE(f.SailBox3->itemText(1), QStringLiteral("삼각돛,윗돛"));

        // The down key shows the next ship at once; a type beyond the table
        // shows as unknown.
        TFormRunner::Click(grid);
        // Moving by key must show the ship just as a click does, without Enter or a double click.
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(f.ShipNameEdit->text(), QStringLiteral("둘째"));
        TFormRunner::ClickRow(grid, 3);
        QCOMPARE(f.ShipTypeEdit->currentText(), QStringLiteral("알수없음"));
    }

    void DropDownsOpenOnTheEntryShown()
    {
        ShipRecord ship = MakeShip(QStringLiteral("배"));
        // All three values lie past the first entry of their lists. A popup that ignored the text
        // shown would open on the top entry, and entry 0 could not tell the two apart.
        ship.SetType(21);
        ship.SetGun(3);
        ship.SetForeSail(11);
        TFormRunner runner(OneShip(ship));
        QVERIFY(Start(runner));
        TForm1& f = runner.Form();
        for (QComboBox* box : {f.ShipTypeEdit, f.GunTypeEdit, f.SailBox1}) {
            const QString shown = box->currentText();
            const int entry = box->findText(shown);
            // Greater than 0, not just found: this guards the choice of values above. The object
            // name in the message tells which of the three boxes failed.
            QVERIFY2(entry > 0, qPrintable(box->objectName()));
            box->showPopup();
            QCOMPARE(box->view()->currentIndex().row(), entry);
            box->hidePopup();
            // Opening the list changed nothing the player sees.
            QCOMPARE(box->currentText(), shown);
        }
        QVERIFY(!runner.Data().FModified);
    }

    void CaptainAndFigureheadShownByName_data()
    {
        QTest::addColumn<int>("captain");
        QTest::addColumn<int>("figurehead");
        QTest::addColumn<QString>("master");
        QTest::addColumn<QString>("head");
        // The captain byte 0xD6 is 214, the subordinate, and 213 just below it is the
        // protagonist's slot, which has no name to show here. Figurehead 11 means none, while 10
        // still shows a name, though the figureheads proper end at 9.
        QTest::newRow("subordinate, none") << 0xD6 << 11 << "부하" << "없음";
        QTest::newRow("protagonist's template, first") << 0 << 0 << "한" << "큰 독수리상";
        QTest::newRow("person row, last") << 1 << 9 << "호드람" << "성모상";
        QTest::newRow("not employed, past the table") << 80 << 10 << "미등용" << "나침반";
        QTest::newRow("protagonist slot") << 213 << 11 << "알수없음" << "없음";
    }

    void CaptainAndFigureheadShownByName()
    {
        QFETCH(int, captain);
        QFETCH(int, figurehead);
        QFETCH(QString, master);
        QFETCH(QString, head);
        ShipRecord ship = MakeShip(QStringLiteral("배"));
        ship.SetCaptain(captain);
        ship.SetFigurehead(figurehead);
        TFormRunner runner(OneShip(ship));
        QVERIFY(Start(runner));
        QCOMPARE(runner.Form().ShipMasterName->text(), master);
        QCOMPARE(runner.Form().ShipHeadName->text(), head);
    }

    void RoomsShownByTheirLabels()
    {
        // Position p holds room type p (0..23); 24 is absent and 30 an extra hold.
        QList<int> deck;
        // Type and position are made equal so that each label's text tells which position it
        // reads. Position p lies in byte 26 + p of the record.
        for (int p = 0; p < 24; ++p)
            deck.append(p);
        TFormRunner runner(OneShip(MakeShip(QStringLiteral("배"), deck, Layout::RoomAbsent, Layout::RoomExtra2)));
        QVERIFY(Start(runner));
        TForm1& f = runner.Form();
        // Label 30 shows position 0, and each other label n shows position n + 1: Room[22] reads
        // position 23 (byte 49) and Room[29] position 30 (byte 56). Type 23 has the text "없음",
        // whereas an absent room leaves its label empty, so the two stay distinct.
        QCOMPARE(f.Room[30]->text(), QStringLiteral("돛대"));    // byte 26
        QCOMPARE(f.Room[0]->text(), QStringLiteral("파수대"));   // byte 27
        QCOMPARE(f.Room[1]->text(), QStringLiteral("갑판"));     // byte 28
        QCOMPARE(f.Room[22]->text(), QStringLiteral("없음"));    // byte 49
        QCOMPARE(f.Room[23]->text(), QString());                 // byte 50, absent
        QCOMPARE(f.Room[29]->text(), QStringLiteral("추가2"));   // byte 56
    }

    // ---- Storing on leaving ------------------------------------------------------

    void RenamingUpdatesTheRowOnLeaving()
    {
        TFormRunner runner(WithShips({{2, MakeShip(QStringLiteral("첫째"))}, {4, MakeShip(QStringLiteral("둘째"))}}));
        QVERIFY(Start(runner));
        TForm1& f = runner.Form();
        TFormRunner::TypeInto(f.ShipNameEdit, QStringLiteral("새 이름 abc"));
        // While the focus is still in the group box the typed name lives in the edit alone; the
        // row keeps the old name until the ship is stored.
        QCOMPARE(f.ShipGrid->Cell(1, 1), QStringLiteral("첫째"));
        // One click does two things whose order matters: the first ship has to be stored from the
        // controls before the second ship's values overwrite them.
        TFormRunner::ClickRow(f.ShipGrid, 2);
        QCOMPARE(f.ShipGrid->Cell(1, 1), QStringLiteral("새 이름 abc"));
        QCOMPARE(f.ShipNameEdit->text(), QStringLiteral("둘째"));
        QVERIFY(runner.Data().FModified);
        TFormRunner::Click(f.SaveBtn);
        const QByteArray file = runner.FileBytes();
        // The first row is the ship in slot 2, so the name is looked for two records into the
        // table. A store that took the row number for the slot would miss it.
        const std::size_t at = Layout::ShipTableOffset + 2 * Layout::ShipRecordSize;
        // The new name takes 11 bytes in code page 949 (three Hangul at two bytes each, two spaces
        // and three letters), and the other 8 bytes of the field must be zero. The rename must
        // leave no bytes of the old name behind.
        QCOMPARE(file.mid(qsizetype(at), qsizetype(Layout::Ship::NameWidth)),
                 Field(Cp949::Encode(QStringLiteral("새 이름 abc"))));
        // A name longer than 18 bytes cannot be typed.
        TFormRunner::TypeInto(f.ShipNameEdit, QStringLiteral("가나다라마바사아자차"));
        QCOMPARE(f.ShipNameEdit->text(), QStringLiteral("가나다라마바사아자"));
    }

    // The items page says which ship wears a figurehead by the ship's name:
    // the name shows anew there as soon as it is stored, undone or redone.
    void RenamedShipIsNamedAsTheFigureheadsWearer_data()
    {
        // How far the rename goes: stored only, stored and undone, or stored, undone and redone.
        // The second column is the ship's name that both pages must then show.
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("shown");
        QTest::newRow("stored") << "stored" << "큰바다";
        QTest::newRow("undone") << "undone" << "바다";
        QTest::newRow("redone") << "redone" << "큰바다";
    }

    void RenamedShipIsNamedAsTheFigureheadsWearer()
    {
        QFETCH(QString, how);
        QFETCH(QString, shown);
        constexpr int Eagle = 0;  // figurehead 0, item 114 "큰 독수리상"
        ShipRecord ship = MakeShip(QStringLiteral("바다"));
        ship.SetFigurehead(Eagle);
        // The second ship is there to be clicked: going to its row takes the focus off the first
        // ship and stores it.
        TFormRunner runner(WithShips({{0, ship}, {1, MakeShip(QStringLiteral("둘째"))}}));
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        QTabBar* bar = f.PageControl1->tabBar();
        // The items page is opened first and the eagle selected, so that its labels already show
        // the old name when the ship is renamed. The test does not open that page again, so the
        // labels have to be renewed by the store, undo and redo themselves.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(f.PageControl1->indexOf(f.TabSheet3)).center());
        TFormRunner::ClickRow(f.ItemGrid, TFormRunner::RowOf(f.ItemGrid, Layout::FigureheadItemBase + Eagle));
        QCOMPARE(f.ItemWhomLabel->text(), QStringLiteral("바다"));
        OpenShipsPage(f);
        TFormRunner::TypeInto(f.ShipNameEdit, QStringLiteral("큰바다"));
        TFormRunner::ClickRow(f.ShipGrid, 2);
        QCoreApplication::processEvents();
        // The whole rename must be one step in the history, or the single Ctrl+Z below would take
        // back just a part of it.
        QCOMPARE(runner.Data().History().Count(), std::size_t(1));
        const auto historyKey = [&f](Qt::Key key) {
            // The shortcut goes to whatever has the focus, as a real key press would, and to the
            // form if nothing has it.
            QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : &f;
            QTest::keyClick(focus, key, Qt::ControlModifier);
            QCoreApplication::processEvents();
        };
        // Both "undone" and "redone" press Ctrl+Z; "redone" then presses Ctrl+Y, since there is
        // nothing to redo before an undo.
        if (how != "stored")
            historyKey(Qt::Key_Z);
        if (how == "redone")
            historyKey(Qt::Key_Y);
        QCOMPARE(f.ItemLabel->text(), QStringLiteral("부착함"));
        QCOMPARE(f.ItemWhomLabel->text(), shown);
        QCOMPARE(f.ShipGrid->Cell(1, 1), shown);
    }

    // Entering the group box and leaving it without typing a thing.
    void FirstLeaveWritesWhatTheShowChanged_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<int>("word");
        QTest::addColumn<QByteArray>("expectedField");
        QTest::addColumn<int>("expectedWord");
        QTest::addColumn<bool>("modified");
        const QByteArray sea = Field("Sea");
        // Exactly 19 letters, the full width of the field, which leaves no room for a terminator.
        const QByteArray full("ABCDEFGHIJKLMNOPQRS");
        using namespace Layout::Fitting;
        // Name and fittings already have the form a store would give them, so writing them back
        // changes no byte and the save stays unmodified.
        QTest::newRow("clean") << sea << int(ForeSail | Armour) << sea << int(ForeSail | Armour) << false;
        QTest::newRow("bytes after the terminator")
            << QByteArray("Sea\0XY\x01", 7) + QByteArray(12, '\x7F') << 0 << sea << 0 << true;
        // A full field without a terminator is not cut to 18 bytes merely because the focus passed
        // through the edit.
        QTest::newRow("no terminator") << full << 0 << full << 0 << false;
        // Both bits cannot survive, as the two boxes exclude each other: the ram wins and the fore
        // sail is dropped. The loss reaches the record on leaving, not when the ship is shown.
        QTest::newRow("fore sail and ram") << sea << int(ForeSail | Ram) << sea << int(Ram) << true;
        QTest::newRow("byte 25 extra bits with the ram")
            << sea << (0xFF00 | SternSail) << sea << int(Ram | SternSail) << true;
        // 0xFE00 differs from the 0xFF00 of the row above by the ram's bit alone. The other seven
        // bits of the high byte have no check box, so a store rebuilds the word without them:
        // 0xFE00 becomes 0, and 0xFF00 becomes just the ram.
        QTest::newRow("byte 25 extra bits alone") << sea << 0xFE00 << sea << 0 << true;
    }

    void FirstLeaveWritesWhatTheShowChanged()
    {
        QFETCH(QByteArray, field);
        QFETCH(int, word);
        QFETCH(QByteArray, expectedField);
        QFETCH(int, expectedWord);
        QFETCH(bool, modified);
        // The name is left empty because SetNameField then replaces the whole field with the row's
        // raw bytes.
        ShipRecord ship = MakeShip(QString());
        SetNameField(ship, field);
        ship.SetFittingWord(static_cast<std::uint16_t>(word));
        TFormRunner runner(OneShip(ship));
        QVERIFY(Start(runner));
        TForm1& f = runner.Form();
        // Showing has already normalised the controls, but the record must be untouched until the
        // focus leaves.
        QVERIFY(!runner.Data().FModified);
        // Clicking into the edit is needed for there to be something to leave; without it Leave()
        // would not move the focus out of the group.
        TFormRunner::Click(f.ShipNameEdit);
        Leave(f);
        const ShipRecord stored = runner.Data().Ship(0);
        QCOMPARE(NameField(stored), expectedField);
        QCOMPARE(int(stored.FittingWord()), expectedWord);
        QCOMPARE(runner.Data().FModified, modified);
        // Only the name and the fittings could change.
        ShipRecord expected = ship;
        SetNameField(expected, expectedField);
        expected.SetFittingWord(static_cast<std::uint16_t>(expectedWord));
        // Compares the whole record, so a change to any other byte, such as an aft sail or a room,
        // also fails the test.
        QVERIFY(stored == expected);
    }

    // A name whose bytes do not all decode: each bad byte is a stand-in of
    // its own, and what the player did not touch keeps its bytes.
    void NameBytesSurviveEditing_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("keys");  // see Keys()
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<bool>("modified");
        // The literal is split because a hex escape takes every hex digit that follows: "\xC9AB"
        // would be read as one overlong escape and not as the byte C9 followed by "AB".
        const QByteArray example("A\xC9" "AB");
        QTest::newRow("left as shown") << example << "" << example << false;
        QTest::newRow("appended") << example << "E" << QByteArray("A\xC9" "ABE") << true;
        QTest::newRow("stand-in deleted") << example << "\x01\x02\x7F" << QByteArray("AAB") << true;
        QTest::newRow("bad byte at the start") << QByteArray("\xC9" "AB") << "E" << QByteArray("\xC9" "ABE") << true;
        QTest::newRow("bad byte at the end") << QByteArray("AB\xC7" "A") << "\bE" << QByteArray("AB\xC7" "E") << true;
        // A space after the lone lead byte (a letter would join it, and is refused).
        QTest::newRow("lone lead byte at the end") << QByteArray("A\xB0") << " E" << QByteArray("A\xB0" " E") << true;
        // Both "E" and "가" are refused, so the text ends as it began. Typing that was wholly
        // refused must not mark the save as modified.
        QTest::newRow("a letter after a lone lead byte: refused") << QByteArray("A\xB0") << "E가" << QByteArray("A\xB0")
                                                                  << false;
        QTest::newRow("lone lead byte kept by an edit before it")
            << QByteArray("A\xB0") << "\x01Z" << QByteArray("ZA\xB0") << true;
        // 17 bytes with the stand-in: one more byte fits the 18 of the edit.
        const QByteArray seventeen = QByteArray("\xB0\xA1").repeated(8) + "\xC9";
        QTest::newRow("stand-in counts one byte") << seventeen << "EF" << seventeen + "E" << true;
        // All 19 bytes, no terminator: the game's own, kept while untouched;
        // edited, it keeps 18 bytes and its terminator.
        const QByteArray full = QByteArray("\xB0\xA1").repeated(4) + "\xC9" "A" + QByteArray("\xB0\xA1").repeated(4) + "\xB0";
        QTest::newRow("full width, left as shown") << full << "" << full << false;
        QTest::newRow("full width, last byte deleted") << full << "\b" << full.left(18) << true;
    }

    void NameBytesSurviveEditing()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, keys);
        QFETCH(QByteArray, expected);
        QFETCH(bool, modified);
        ShipRecord ship = MakeShip(QString());
        SetNameField(ship, Field(stored));
        TFormRunner runner(WithShips({{0, ship}, {1, MakeShip(QStringLiteral("둘째"))}}));
        QVERIFY(Start(runner));
        TForm1& f = runner.Form();
        // What the edit shows, the list shows too.
        QCOMPARE(f.ShipGrid->Cell(1, 1), f.ShipNameEdit->text());
        Keys(f.ShipNameEdit, keys);
        TFormRunner::ClickRow(f.ShipGrid, 2);
        const QByteArray field = NameField(runner.Data().Ship(0));
        QCOMPARE(field, Field(expected));
        QCOMPARE(runner.Data().FModified, modified);
        QCOMPARE(f.ShipGrid->Cell(1, 1), StoredText::Decode(expected));
    }

    void StandInIsDrawnVisibly()
    {
        ShipRecord ship = MakeShip(QString());
        SetNameField(ship, Field("A\xC9" "AB"));
        TFormRunner runner(OneShip(ship));
        QVERIFY(Start(runner));
        TForm1& f = runner.Form();
        const QString shown = f.ShipNameEdit->text();
        QCOMPARE(shown.size(), 4);
        QVERIFY(StoredText::IsStandIn(shown[1].unicode()));
        // It takes room on the line: a player sees that something is there.
        QVERIFY(QFontMetrics(f.ShipNameEdit->font()).horizontalAdvance(shown[1]) > 0);
    }

    void TypeAndGunByTheirNames_data()
    {
        QTest::addColumn<int>("storedType");
        QTest::addColumn<int>("storedGun");
        // The marker is needed because an empty string is a case of its own: it empties the box,
        // whereas "-" leaves the box alone.
        QTest::addColumn<QString>("typedType");  // "-": nothing typed
        QTest::addColumn<QString>("typedGun");
        QTest::addColumn<QString>("shownType");
        QTest::addColumn<QString>("shownGun");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("gun");
        QTest::newRow("named") << 6 << 0 << "갤리" << "캐논" << "갤리온" << "세이커" << 21 << 3;
        // Only a full name is taken. "갤리선" begins with the valid name "갤리" and still must not be
        // stored as type 21.
        QTest::newRow("typos keep both") << 6 << 0 << "갤리선" << "캐넌" << "갤리온" << "세이커" << 6 << 0;
        QTest::newRow("emptied keep both") << 14 << 5 << "" << "" << "프리깃" << "캐노네이드" << 14 << 5;
        QTest::newRow("not code page 949") << 14 << 5 << "갤리\uD7B0" << "\uD7B0" << "프리깃" << "캐노네이드" << 14 << 5;
        // Numbers without a name both show as "알수없음". Leaving must not look that text up and store
        // some other number in their place.
        QTest::newRow("unknown stored values") << 200 << 9 << "-" << "-" << "알수없음" << "알수없음" << 200 << 9;
        QTest::newRow("unknown type renamed") << 200 << 9 << "흰고래" << "-" << "알수없음" << "알수없음" << 37 << 9;
    }

    void TypeAndGunByTheirNames()
    {
        QFETCH(int, storedType);
        QFETCH(int, storedGun);
        QFETCH(QString, typedType);
        QFETCH(QString, typedGun);
        QFETCH(QString, shownType);
        QFETCH(QString, shownGun);
        QFETCH(int, type);
        QFETCH(int, gun);
        ShipRecord ship = MakeShip(QStringLiteral("배"));
        ship.SetType(storedType);
        ship.SetGun(storedGun);
        TFormRunner runner(OneShip(ship));
        QVERIFY(Start(runner));
        TForm1& f = runner.Form();
        QCOMPARE(f.ShipTypeEdit->currentText(), shownType);
        QCOMPARE(f.GunTypeEdit->currentText(), shownGun);
        // Puts the focus into the group box even for rows that type nothing, so that Leave()
        // triggers a store in every row.
        TFormRunner::Click(f.ShipNameEdit);
        if (typedType != QLatin1String("-"))
            TFormRunner::TypeInto(f.ShipTypeEdit, typedType);
        if (typedGun != QLatin1String("-"))
            TFormRunner::TypeInto(f.GunTypeEdit, typedGun);
        Leave(f);
        const ShipRecord stored = runner.Data().Ship(0);
        // The raw byte is compared, so that a type of 200 reads as 200 and not as the signed -56.
        QCOMPARE(int(stored.Byte(Layout::Ship::Type)), type);
        QCOMPARE(int(stored.Byte(Layout::Ship::Gun)), gun);
        // The ship stays in the list whatever was typed.
        QCOMPARE(f.ShipGrid->Cell(0, 1), QStringLiteral("0"));
        QVERIFY(!stored.IsEmpty());
        // Left, the boxes show what was stored: a text that named nothing
        // gives way to the stored name, so the player sees it was not taken.
        QCOMPARE(f.ShipTypeEdit->currentText(), Cp949::Decode(TDataCtrl::ShipTypeName(type)));
        // The expected text is taken from the number now stored, not from what was typed: after
        // the typo "캐넌" the box goes back to "세이커", the name of gun 0.
        QCOMPARE(f.GunTypeEdit->currentText(), Cp949::Decode(TDataCtrl::GunName(gun)));
    }

    // A sail typed that names no sail is not taken, and the box says so.
    void SailThatNamesNothingShowsTheStoredOne()
    {
        ShipRecord ship = MakeShip(QStringLiteral("배"));
        ship.SetForeSail(1);
        TFormRunner runner(OneShip(ship));
        QVERIFY(Start(runner));
        TForm1& f = runner.Form();
        // The text is remembered before typing, so the test shows that the box returns to it and
        // does not merely end up without the bad text.
        const QString stored = f.SailBox1->currentText();
        TFormRunner::TypeInto(f.SailBox1, QStringLiteral("없는돛"));
        Leave(f);
        QCOMPARE(runner.Data().Ship(0).ForeSail(), 1);
        QCOMPARE(f.SailBox1->currentText(), stored);
    }

    void GunPickedFromTheListIsStored()
    {
        TFormRunner runner(OneShip(MakeShip(QStringLiteral("배"))));
        QVERIFY(Start(runner));
        TForm1& f = runner.Form();
        TFormRunner::Click(f.GunTypeEdit);
        f.GunTypeEdit->showPopup();
        QAbstractItemView* list = f.GunTypeEdit->view();
        // The popup may take a moment to appear and to close, so both waits poll instead of
        // checking once.
        QTRY_VERIFY(list->isVisible());
        const QRect item = list->visualRect(list->model()->index(4, 0));
        // visualRect is in the coordinates of the list's viewport, so that is where the click has
        // to go.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
        QTRY_VERIFY(!list->isVisible());
        QCOMPARE(f.GunTypeEdit->currentText(), QStringLiteral("중캐논"));
        // Picking from the list is like typing: the box changes, but the record waits until the
        // focus leaves the group.
        QVERIFY(!runner.Data().FModified);
        Leave(f);
        // The row in the list is the number stored: the fifth entry, index 4, is gun 4.
        QCOMPARE(runner.Data().Ship(0).Gun(), 4);
        QVERIFY(runner.Data().FModified);
    }

    // ---- Sails -----------------------------------------------------------------------

    void SailsStoredByTheirRules_data()
    {
        QTest::addColumn<int>("fore");
        QTest::addColumn<int>("main");
        QTest::addColumn<int>("aft");
        QTest::addColumn<int>("mast");       // the sail box typed into; 0 none
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shownFore");
        QTest::addColumn<QString>("shownAft");
        QTest::addColumn<int>("storedFore");
        QTest::addColumn<int>("storedMain");
        QTest::addColumn<int>("storedAft");
        QTest::addColumn<bool>("aftBoxAfter");  // SailBox3 enabled when shown again
        // A code without a name shows as an empty box. The empty text left untouched means "keep
        // 9", not "no sail".
        QTest::newRow("unknown fore code kept") << 9 << 3 << 1 << 0 << "" << "" << "삼각돛" << 9 << 3 << 1 << true;
        QTest::newRow("fore typo kept") << 1 << 3 << 1 << 1 << "삼각" << "삼각돛" << "삼각돛" << 1 << 3 << 1 << true;
        // The text is turned back into its code: fore sail 1 shown as "삼각돛" becomes 7 for
        // "사각돛,윗돛". Both expected texts are those seen before typing.
        QTest::newRow("fore named") << 1 << 3 << 1 << 1 << "사각돛,윗돛" << "삼각돛" << "삼각돛" << 7 << 3 << 1 << true;
        QTest::newRow("main not code page 949")
            << 1 << 3 << 1 << 2 << "사각돛\uD7B0" << "삼각돛"
            << "삼각돛" << 1 << 3 << 1 << true;
        // Emptying the aft box is an instruction, unlike emptying the type or the gun: code 5
        // becomes 0, no aft mast. The box is then disabled when the ship is shown again, so the
        // sail cannot be put back through it.
        QTest::newRow("aft cleared") << 1 << 3 << 5 << 3 << "" << "삼각돛" << "삼각돛,윗돛" << 1 << 3 << 0 << false;
        QTest::newRow("aft named") << 1 << 3 << 5 << 3 << "삼각돛" << "삼각돛" << "삼각돛,윗돛" << 1 << 3 << 1 << true;
        QTest::newRow("aft 3 kept") << 1 << 3 << 3 << 0 << "" << "삼각돛" << "사각돛" << 1 << 3 << 3 << true;
        // A square sail is not among the aft box's two entries, so typing one is refused, although
        // the row above shows that a stored square sail is displayed and kept.
        QTest::newRow("aft square typed") << 1 << 3 << 1 << 3 << "사각돛,윗돛" << "삼각돛" << "삼각돛" << 1 << 3 << 1 << true;
        QTest::newRow("unknown aft code kept") << 1 << 3 << 9 << 0 << "" << "삼각돛" << "" << 1 << 3 << 9 << true;
        QTest::newRow("unknown aft code, a sail typed") << 1 << 3 << 9 << 3 << "삼각돛" << "삼각돛" << "" << 1 << 3 << 1 << true;
        // Code 0 and an unknown code such as 9 both show an empty text. What tells them apart is
        // the box itself, disabled for 0 and enabled for 9.
        QTest::newRow("no aft mast stays without") << 1 << 3 << 0 << 0 << "" << "삼각돛" << "" << 1 << 3 << 0 << false;
    }

    void SailsStoredByTheirRules()
    {
        QFETCH(int, fore);
        QFETCH(int, main);
        QFETCH(int, aft);
        QFETCH(int, mast);
        QFETCH(QString, typed);
        QFETCH(QString, shownFore);
        QFETCH(QString, shownAft);
        QFETCH(int, storedFore);
        QFETCH(int, storedMain);
        QFETCH(int, storedAft);
        QFETCH(bool, aftBoxAfter);
        ShipRecord ship = MakeShip(QStringLiteral("배"));
        ship.SetForeSail(fore);
        ship.SetMainSail(main);
        ship.SetAftSail(aft);
        TFormRunner runner(WithShips({{0, ship}, {1, MakeShip(QStringLiteral("둘째"))}}));
        QVERIFY(Start(runner));
        TForm1& f = runner.Form();
        QCOMPARE(f.SailBox1->currentText(), shownFore);
        QCOMPARE(f.SailBox3->currentText(), shownAft);
        // Enabled follows the stored code and not the text, since an unknown code has no text
        // either.
        QCOMPARE(f.SailBox3->isEnabled(), aft != 0);
        TFormRunner::Click(f.ShipNameEdit);
        // Rows with mast 0 type nothing; SailBox() must not be called for them.
        if (mast != 0)
            TFormRunner::TypeInto(SailBox(f, mast), typed);
        // Stores the first ship by leaving it and shows the second in the same click, so the
        // values checked next must be those of the ship left behind.
        TFormRunner::ClickRow(f.ShipGrid, 2);
        const ShipRecord stored = runner.Data().Ship(0);
        QCOMPARE(stored.ForeSail(), storedFore);
        QCOMPARE(stored.MainSail(), storedMain);
        QCOMPARE(stored.AftSail(), storedAft);
        // The second ship has no aft mast; showing the first again decides the box anew.
        QVERIFY(!f.SailBox3->isEnabled());
        TFormRunner::ClickRow(f.ShipGrid, 1);
        QCOMPARE(f.SailBox3->isEnabled(), aftBoxAfter);
    }

    // An aft code the sails table does not know shows as an empty box. Left
    // as shown, the focus leaving the group again and again, it stays and
    // the save stays unmodified; the box stays enabled for it.
    void UnknownAftSailLeftAsShownIsKept_data()
    {
        QTest::addColumn<int>("aft");
        QTest::newRow("9") << 9;
        QTest::newRow("2") << 2;
        QTest::newRow("13") << 13;
    }

    void UnknownAftSailLeftAsShownIsKept()
    {
        QFETCH(int, aft);
        ShipRecord ship = MakeShip(QStringLiteral("배"));
        ship.SetAftSail(aft);
        TFormRunner runner(WithShips({{0, ship}, {1, MakeShip(QStringLiteral("둘째"))}}));
        QVERIFY(Start(runner));
        TForm1& f = runner.Form();
        const QByteArray before = runner.FileBytes();
        QCOMPARE(f.SailBox3->currentText(), QString());
        QVERIFY(f.SailBox3->isEnabled());
        // The second round starts from whatever the first left behind. A store that quietly
        // altered the box or the remembered code would be noticed only when the focus leaves
        // again.
        for (int round = 0; round < 2; ++round) {
            // Goes into the aft box itself, the likeliest place for its empty text to be mistaken
            // for a cleared sail.
            TFormRunner::Click(f.SailBox3);
            Leave(f);
            QCOMPARE(runner.Data().Ship(0).AftSail(), aft);
            QVERIFY(!runner.Data().FModified);
            QVERIFY(f.SailBox3->isEnabled());
        }
        TFormRunner::ClickRow(f.ShipGrid, 2);
        TFormRunner::ClickRow(f.ShipGrid, 1);
        QVERIFY(f.SailBox3->isEnabled());
        QVERIFY(!runner.Data().FModified);
        TFormRunner::Click(f.SaveBtn);
        // After two leaves, a change of ship and back and a save, the file has to be the same byte
        // for byte.
        QCOMPARE(runner.FileBytes(), before);
    }

    // ---- Holds ------------------------------------------------------------------------

    void CheckingHold1FitsItAtOnce()
    {
        // Five stores and two cargo rooms already: the hold takes cargo.
        const QList<int> deck{Stores, Stores, Stores, Stores, Stores, Cargo, Cargo, Deck};
        // Both holds contain their placeholders: they exist, so the boxes are enabled, but nothing
        // is fitted yet, so the boxes are clear.
        TFormRunner runner(OneShip(MakeShip(QStringLiteral("배"), deck, Layout::RoomExtra1, Layout::RoomExtra2)));
        QVERIFY(Start(runner));
        TForm1& f = runner.Form();
        QVERIFY(f.AppendCheck5->isEnabled());
        QVERIFY(!f.AppendCheck5->isChecked());
        TFormRunner::Click(f.AppendCheck5);
        QVERIFY(f.AppendCheck5->isChecked());
        ShipRecord stored = runner.Data().Ship(0);
        // The room chosen depends on what the ship already has: cargo here, but stores for the
        // ship without either in FirstShipShownAfterLoadingFitsItsHold. The record is written by
        // the click itself, before the focus leaves.
        QCOMPARE(stored.Room(Layout::Hold1Position), Cargo);
        QCOMPARE(f.Room[23]->text(), QStringLiteral("짐창고"));
        QVERIFY(runner.Data().FModified);
        // The fitting bit itself waits for the store.
        QVERIFY(!stored.HasFitting(Layout::Fitting::Hold1));
        Leave(f);
        // The local record is a copy, so it has to be fetched again to see what the store wrote.
        stored = runner.Data().Ship(0);
        QVERIFY(stored.HasFitting(Layout::Fitting::Hold1));
        QCOMPARE(stored.Room(Layout::Hold1Position), Cargo);
    }

    void UncheckingHold2ClearsItAtOnce()
    {
        ShipRecord ship = MakeShip(QStringLiteral("배"), {Deck}, Layout::RoomExtra1, Cargo);
        // Bit and room agree here, a fitted hold with cargo in it, so showing the ship changes
        // nothing and the later modification can come only from the click.
        ship.SetFittingWord(Layout::Fitting::Hold2);
        TFormRunner runner(OneShip(ship));
        QVERIFY(Start(runner));
        TForm1& f = runner.Form();
        QVERIFY(f.AppendCheck6->isChecked());
        QVERIFY(!runner.Data().FModified);
        QCOMPARE(f.Room[29]->text(), QStringLiteral("짐창고"));
        TFormRunner::Click(f.AppendCheck6);
        QCOMPARE(runner.Data().Ship(0).Room(Layout::Hold2Position), Layout::RoomExtra2);
        QCOMPARE(f.Room[29]->text(), QStringLiteral("추가2"));
        // Room and bit move at different times: the room goes back to its placeholder at the
        // click, while the bit stays set until the focus leaves the group, which this test does
        // not do.
        QVERIFY(runner.Data().Ship(0).HasFitting(Layout::Fitting::Hold2));
        QVERIFY(runner.Data().FModified);
    }

    void AbsentHoldChangesNothing()
    {
        // The first ship checks both boxes as it is shown, the second
        // unchecks them; neither has a hold to change.
        ShipRecord fitted = MakeShip(QStringLiteral("첫째"), {Deck});
        fitted.SetFittingWord(Layout::Fitting::Hold1 | Layout::Fitting::Hold2);
        const ShipRecord plain = MakeShip(QStringLiteral("둘째"), {Deck});
        TFormRunner runner(WithShips({{0, fitted}, {1, plain}}));
        QVERIFY(Start(runner));
        TForm1& f = runner.Form();
        QVERIFY(f.AppendCheck5->isChecked());
        QVERIFY(f.AppendCheck6->isChecked());
        // The box shows the stored bit even where there is no hold, but is disabled, so the player
        // cannot change it.
        QVERIFY(!f.AppendCheck5->isEnabled());
        QVERIFY(!f.AppendCheck6->isEnabled());
        // Compares the whole record: checking the box while showing the ship must not put a room
        // into a hold position that is absent.
        QVERIFY(runner.Data().Ship(0) == fitted);
        TFormRunner::ClickRow(f.ShipGrid, 2);
        QVERIFY(!f.AppendCheck5->isChecked());
        QVERIFY(!f.AppendCheck6->isChecked());
        QVERIFY(runner.Data().Ship(1) == plain);
        QVERIFY(!runner.Data().FModified);
        QCOMPARE(f.Room[23]->text(), QString());
        QCOMPARE(f.Room[29]->text(), QString());
    }

    void FirstShipShownAfterLoadingFitsItsHold()
    {
        ShipRecord ship = MakeShip(QStringLiteral("배"), {Deck}, Layout::RoomExtra1, Layout::RoomExtra2);
        ship.SetFittingWord(Layout::Fitting::Hold1);
        TFormRunner runner(OneShip(ship));
        QVERIFY(Start(runner));
        TForm1& f = runner.Form();
        // No one has clicked anything. The box goes from clear to checked as the ship is shown,
        // and with the placeholder still in the hold that fits stores just as a click would.
        QCOMPARE(runner.Data().Ship(0).Room(Layout::Hold1Position), Stores);
        QCOMPARE(f.Room[23]->text(), QStringLiteral("물자"));
        QVERIFY(runner.Data().FModified);
        // Has to exist before close() is called, since it gives the answer to the question; No
        // closes without saving.
        TScriptedAnswerer answers({TMessageService::No});
        f.close();
        QCOMPARE(answers.Texts(), QStringList{CloseQuestion});
    }

    void SecondShipWithTheSameBitKeepsItsPlaceholder()
    {
        // Cargo is already in the hold, so showing the first ship fits nothing and leaves the save
        // unmodified, with the box checked for the ship that follows.
        ShipRecord first = MakeShip(QStringLiteral("첫째"), {Deck}, Cargo, Layout::RoomExtra2);
        first.SetFittingWord(Layout::Fitting::Hold1);
        ShipRecord second = MakeShip(QStringLiteral("둘째"), {Deck}, Layout::RoomExtra1, Layout::RoomExtra2);
        second.SetFittingWord(Layout::Fitting::Hold1);
        TFormRunner runner(WithShips({{0, first}, {1, second}}));
        QVERIFY(Start(runner));
        TForm1& f = runner.Form();
        TFormRunner::ClickRow(f.ShipGrid, 2);
        QCOMPARE(f.ShipNameEdit->text(), QStringLiteral("둘째"));
        QVERIFY(f.AppendCheck5->isChecked());
        // The box was already checked for the first ship, so showing the second does not change
        // its state and nothing is fitted. Shown first after loading, the same ship would get
        // stores in place of the placeholder.
        QCOMPARE(runner.Data().Ship(1).Room(Layout::Hold1Position), Layout::RoomExtra1);
        QCOMPARE(f.Room[23]->text(), QStringLiteral("추가1"));
        QVERIFY(!runner.Data().FModified);
    }

    void ResetAfterUncheckingFitsTheHoldAnew()
    {
        const int marines = 7;
        // The hold starts with a room that is neither stores nor cargo, which makes it visible
        // whether the old room comes back.
        ShipRecord ship = MakeShip(QStringLiteral("배"), {Deck}, marines, Layout::RoomExtra2);
        ship.SetFittingWord(Layout::Fitting::Hold1);
        TFormRunner runner(OneShip(ship));
        QVERIFY(Start(runner));
        TForm1& f = runner.Form();
        TFormRunner::Click(f.AppendCheck5);
        QCOMPARE(runner.Data().Ship(0).Room(Layout::Hold1Position), Layout::RoomExtra1);
        TFormRunner::Click(f.Button1);
        QVERIFY(f.AppendCheck5->isChecked());
        // Unchecking has already overwritten the marines, but the stored bit is still set. The
        // reset therefore checks the box again, and that change fits the hold as for a new one: 7
        // became the placeholder and is now stores.
        QCOMPARE(runner.Data().Ship(0).Room(Layout::Hold1Position), Stores);
        QCOMPARE(f.Room[23]->text(), QStringLiteral("물자"));
        QVERIFY(runner.Data().FModified);
        QVERIFY(TFormRunner::HasFocus(f.ShipTypeEdit));
    }

    void ResetShowsTheStoredShipAndStoresNothing()
    {
        TFormRunner runner(OneShip(MakeShip(QStringLiteral("배"))));
        QVERIFY(Start(runner));
        TForm1& f = runner.Form();
        TFormRunner::TypeInto(f.ShipNameEdit, QStringLiteral("딴 배"));
        TFormRunner::TypeInto(f.GunTypeEdit, QStringLiteral("캐논"));
        TFormRunner::Click(f.AppendCheck3);
        // The edits so far exist in the controls alone, as the focus has not left the ship. The
        // reset reads the record again and drops all three.
        TFormRunner::Click(f.Button1);
        QCOMPARE(f.ShipNameEdit->text(), QStringLiteral("배"));
        QCOMPARE(f.GunTypeEdit->currentText(), QStringLiteral("캘버린"));
        QVERIFY(!f.AppendCheck3->isChecked());
        Leave(f);
        // Leaving after the reset does store, but the controls again match the record, so there is
        // no change to mark.
        QVERIFY(!runner.Data().FModified);
    }

    // ---- Fore sail and ram -------------------------------------------------------------

    void ForeSailAndRamExcludeEachOther_data()
    {
        QTest::addColumn<int>("word");
        QTest::addColumn<bool>("clickRam");
        QTest::addColumn<bool>("fore");
        QTest::addColumn<bool>("ram");
        using namespace Layout::Fitting;
        // With the fore sail already set, clicking the ram must clear it. The two "alone" rows
        // start from an empty word and make sure that the other box is not checked by mistake.
        QTest::newRow("ram unchecks the fore sail") << int(ForeSail) << true << false << true;
        QTest::newRow("fore sail unchecks the ram") << int(Ram) << false << true << false;
        QTest::newRow("ram alone") << 0 << true << false << true;
        QTest::newRow("fore sail alone") << 0 << false << true << false;
    }

    void ForeSailAndRamExcludeEachOther()
    {
        QFETCH(int, word);
        QFETCH(bool, clickRam);
        QFETCH(bool, fore);
        QFETCH(bool, ram);
        ShipRecord ship = MakeShip(QStringLiteral("배"));
        ship.SetFittingWord(static_cast<std::uint16_t>(word));
        TFormRunner runner(OneShip(ship));
        QVERIFY(Start(runner));
        TForm1& f = runner.Form();
        TFormRunner::Click(clickRam ? f.AppendCheck9 : f.AppendCheck1);
        QCOMPARE(f.AppendCheck1->isChecked(), fore);
        QCOMPARE(f.AppendCheck9->isChecked(), ram);
        Leave(f);
        // The exclusion must reach the stored bits as well as the boxes.
        QCOMPARE(runner.Data().Ship(0).HasFitting(Layout::Fitting::ForeSail), fore);
        QCOMPARE(runner.Data().Ship(0).HasFitting(Layout::Fitting::Ram), ram);
    }

    // ---- Focus --------------------------------------------------------------------------

    void EnterMovesAlongTheShip_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("grid") << "ShipGrid" << "ShipTypeEdit";
        QTest::newRow("type") << "ShipTypeEdit" << "GunTypeEdit";
        QTest::newRow("gun") << "GunTypeEdit" << "ShipNameEdit";
        QTest::newRow("name wraps") << "ShipNameEdit" << "ShipTypeEdit";
    }

    void EnterMovesAlongTheShip()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        TFormRunner runner(OneShip(MakeShip(QStringLiteral("배"))));
        QVERIFY(Start(runner));
        auto* source = runner.Form().findChild<QWidget*>(from);
        auto* target = runner.Form().findChild<QWidget*>(to);
        TFormRunner::Click(source);
        // The combo boxes get a text that no entry has. An editable QComboBox by default inserts
        // such a text into its list on Enter, which is what the counts at the end rule out.
        if (auto* box = qobject_cast<QComboBox*>(source))
            TFormRunner::TypeInto(box, QStringLiteral("없는 이름"));
        TFormRunner::PressEnter(QApplication::focusWidget());
        QVERIFY(TFormRunner::HasFocus(target));
        // Enter never adds a typed text to a list.
        QCOMPARE(runner.Form().ShipTypeEdit->count(), Layout::ShipTypeCount);
        QCOMPARE(runner.Form().GunTypeEdit->count(), Layout::GunCount);
    }

    void DoubleClickOnTheListGoesToTheType()
    {
        TFormRunner runner(WithShips({{0, MakeShip(QStringLiteral("첫째"))}, {1, MakeShip(QStringLiteral("둘째"))}}));
        QVERIFY(Start(runner));
        TForm1& f = runner.Form();
        // The model counts ships without the heading, so its row 1 is the second ship, which Cell
        // and ClickRow call row 2.
        const QRect cell = f.ShipGrid->visualRect(f.ShipGrid->model()->index(1, 1));
        QTest::mouseDClick(f.ShipGrid->viewport(), Qt::LeftButton, {}, cell.center());
        QVERIFY(TFormRunner::HasFocus(f.ShipTypeEdit));
        QCOMPARE(f.ShipNameEdit->text(), QStringLiteral("둘째"));
    }

    // ---- Saves without ships, and the demo save ---------------------------------------------

    void SaveWithoutShipsStartsNormally()
    {
        TSaveFixture empty;
        empty.FillUnnamed(5);
        TFormRunner runner(empty);
        // Has no answers to give: starting, clicking and saving must not raise a single message,
        // which the last line checks.
        TScriptedAnswerer answers;
        QVERIFY(Start(runner));
        TForm1& f = runner.Form();
        // The grid keeps one blank row below the heading when there are no ships, so a click on
        // row 1 is possible and must find no ship to show.
        QCOMPARE(f.ShipGrid->RowCount(), 2);
        QCOMPARE(f.ShipGrid->Cell(0, 1), QString());
        QCOMPARE(f.ShipTypeEdit->count(), Layout::ShipTypeCount);
        QCOMPARE(f.SailBox3->count(), 2);
        QCOMPARE(f.ShipNameEdit->text(), QString());
        QVERIFY(!f.GroupBox5->isEnabled());
        TFormRunner::ClickRow(f.ShipGrid, 1);
        // Neither the blank row nor a reset without a ship may write anything; the saved file must
        // equal the one that was loaded.
        TFormRunner::Click(f.Button1);
        QVERIFY(!runner.Data().FModified);
        TFormRunner::Click(f.SaveBtn);
        QCOMPARE(runner.FileBytes(), empty.Bytes());
        QVERIFY(answers.Texts().isEmpty());
    }

    void LoadingASaveWithoutShipsEmptiesThePage()
    {
        TFormRunner runner(OneShip(MakeShip(QStringLiteral("배"), {Deck})));
        QVERIFY(Start(runner));
        TForm1& f = runner.Form();
        TSaveFixture empty;
        empty.WriteTo(runner.PathOf("Savedat2.KRV"));
        // The answer is laid ready before the button is clicked, because the file dialog opens and
        // is answered within that click.
        runner.AnswerOpenDialog(runner.PathOf("Savedat2.KRV"));
        TFormRunner::Click(f.FileNameBtn);
        QCOMPARE(f.ShipGrid->Cell(1, 1), QString());
        QCOMPARE(f.ShipNameEdit->text(), QString());
        QCOMPARE(f.ShipTypeEdit->currentText(), QString());
        // Label 30 shows deck position 0, which held a deck room before, so an empty text proves
        // that the old ship's rooms were cleared.
        QCOMPARE(f.Room[30]->text(), QString());
        QVERIFY(!f.GroupBox5->isEnabled());
        runner.AnswerOpenDialog(runner.Path());
        TFormRunner::Click(f.FileNameBtn);
        QVERIFY(f.GroupBox5->isEnabled());
        QCOMPARE(f.ShipNameEdit->text(), QStringLiteral("배"));
        // The list of types still has its original length: loading a second and third save must
        // not append the names again.
        QCOMPARE(f.ShipTypeEdit->count(), Layout::ShipTypeCount);
    }

    void EveryDemoShipCanBeShownEditedAndSaved()
    {
        const QByteArray demo = ReadFileBytes(QFINDTESTDATA("../../examples/Savedat1.KRV"));
        QVERIFY(!demo.isEmpty());
        // Braces are needed: with parentheses the line would be read as the declaration of a
        // function. The placeholder save is overwritten with the demo before the window starts and
        // reads it.
        TFormRunner runner{TSaveFixture()};
        QVERIFY(WriteFileBytes(runner.Path(), demo));
        QVERIFY(Start(runner));
        TForm1& f = runner.Form();
        QVERIFY(!runner.Data().FModified);
        const int rows = f.ShipGrid->RowCount() - 1;
        QVERIFY(rows >= 4);
        std::vector<int> indices;
        for (int row = 1; row <= rows; ++row) {
            TFormRunner::ClickRow(f.ShipGrid, row);
            // Notes which table slot each row stands for, so that the records can be found in the
            // files after the saving.
            indices.push_back(f.ShipGrid->Cell(0, row).toInt());
            TFormRunner::TypeInto(f.ShipNameEdit, QStringLiteral("배%1").arg(row));
            // Toggles the first hold if the ship has one, otherwise the second, and leaves the
            // holds alone if both boxes are disabled.
            QCheckBox* hold = f.AppendCheck5->isEnabled() ? f.AppendCheck5 : f.AppendCheck6;
            if (hold->isEnabled())
                TFormRunner::Click(hold);
        }
        // Each ship is stored by the click on the next row; the last one has no next row and needs
        // this.
        Leave(f);
        TFormRunner::Click(f.SaveBtn);
        QVERIFY(!runner.Data().FModified);

        const QByteArray saved = runner.FileBytes();
        // Saving rewrites fields in place, so the file may neither grow nor shrink.
        QCOMPARE(saved.size(), demo.size());
        for (int row = 1; row <= rows; ++row) {
            const int index = indices[std::size_t(row - 1)];
            const ShipRecord before = ShipIn(demo, index);
            const ShipRecord after = ShipIn(saved, index);
            // Each ship must carry the name typed for its own row, which would fail if a store had
            // gone to the neighbouring ship.
            QCOMPARE(Cp949::Decode(after.Name()), QStringLiteral("배%1").arg(row));
            QCOMPARE(after.Type(), before.Type());
            QCOMPARE(after.Gun(), before.Gun());
            QCOMPARE(after.Crew(), before.Crew());
            QCOMPARE(after.ForeSail(), before.ForeSail());
            QCOMPARE(after.AftSail(), before.AftSail());
        }
    }
};

// Supplies main() and the QApplication that the windows need. The moc output is included below
// because the class with Q_OBJECT is declared in this source and not in a header.
QTEST_MAIN(TstShipsPage)
#include "tst_shipspage.moc"
