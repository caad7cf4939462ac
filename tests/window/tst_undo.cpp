// Undo and redo as the player uses them: every kind of step taken back with
// Ctrl+Z and done again with Ctrl+Y, the pages shown anew, the modified
// state following the image, the field's own typing first, and the guards
// that keep the player where they are.

#include "support/TFormRunner.h"
#include "support/TScriptedAnswerer.h"

#include "Mv4Edit/TDataCtrl.h"
#include "kit/TByteEdit.h"
#include "kit/TSpinEdit.h"
#include "kit/TStringGrid.h"
#include "save/Bytes.h"
#include "save/SaveLayout.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QtTest>

namespace {

const QString CloseQuestion = QStringLiteral("변경된 데이터를 저장하고 종료하시겟습니까?.");
const QString ItemsReturned = QStringLiteral("가지고 있던 아이템을 전부 회수 했습니다.");
constexpr int Rapier = 24;

using Image = std::vector<std::uint8_t>;

// Protagonist 1 (force 2, gold 5000); person 12 of force 0, person 13
// unaffiliated, person 14 of the protagonist's force with a rapier; city 0
// held by force 2 and force 3; item 5 in state 0; ship 0 "바다" with hold 1
// not fitted; city 3 stored with shares over 100.
TSaveFixture Save()
{
    TSaveFixture save;
    save.FillUnnamed(5)
        .SetProtagonist(1)
        .SetProtagonistName(QStringLiteral("세레나"), QStringLiteral("비"), QStringLiteral("한"))
        .SetForceName(QStringLiteral("한 상회"))
        .SetGold(1, 5000);
    save.SetPerson(12, TSaveFixture::NewPerson(0, {50, 60, 70, 80, 90, 100}, 110));
    save.SetPerson(13, TSaveFixture::NewPerson(Layout::NoForce, {40, 40, 40, 40, 40, 40}, 40));
    PersonRecord armed = TSaveFixture::NewPerson(2, {30, 30, 30, 30, 30, 30}, 30);
    armed.SetWeapon(Rapier);
    save.SetPerson(14, armed);
    save.SetCity(0, TSaveFixture::NewCity({{2, 60}, {3, 30}, {Layout::NoForce, 0}}, 100, 2000));
    save.SetCity(3, TSaveFixture::NewCity({{2, 60}, {3, 50}, {Layout::NoForce, 0}}));
    save.SetItem(5, 11, 0);
    ShipRecord ship = TSaveFixture::NewShip(QStringLiteral("바다"), 6);
    ship.SetRoom(0, 2);
    ship.SetRoom(Layout::Hold1Position, Layout::RoomExtra1);
    ship.SetForeSail(1);
    ship.SetMainSail(3);
    ship.SetAftSail(0);
    ship.SetGun(1);
    save.SetShip(0, ship);
    return save;
}

void ShowPage(TForm1& f, QWidget* page)
{
    QTabBar* bar = f.PageControl1->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(f.PageControl1->indexOf(page)).center());
}

QWidget* Focus(TForm1& f)
{
    return QApplication::focusWidget() ? QApplication::focusWidget() : static_cast<QWidget*>(&f);
}

void Undo(TForm1& f)
{
    QTest::keyClick(Focus(f), Qt::Key_Z, Qt::ControlModifier);
    QCoreApplication::processEvents();
}

void Redo(TForm1& f, bool shiftZ = false)
{
    if (shiftZ)
        QTest::keyClick(Focus(f), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    else
        QTest::keyClick(Focus(f), Qt::Key_Y, Qt::ControlModifier);
    QCoreApplication::processEvents();
}

QString Status(TForm1& f)
{
    QCoreApplication::processEvents();
    return f.PendingLabel->text();
}

enum Action { Gold, Attribute, Maximum, Employ, Dismiss, Monopolize, CityFund, ItemState, Hold, ShipName };

// Does action as a player does, ending where its step is committed.
void Act(TForm1& f, Action action)
{
    switch (action) {
    case Gold:
        TFormRunner::TypeInto(f.GoldSpinEdit, "42");
        TFormRunner::Click(f.PersonsGrid);
        break;
    case Attribute:
        TFormRunner::ClickRow(f.PersonsGrid, TFormRunner::RowOf(f.PersonsGrid, 12));
        TFormRunner::TypeInto(f.PersonsConSpinEdit, "200");
        TFormRunner::ClickRow(f.PersonsGrid, TFormRunner::RowOf(f.PersonsGrid, 13));
        break;
    case Maximum:
        TFormRunner::ClickRow(f.PersonsGrid, TFormRunner::RowOf(f.PersonsGrid, 12));
        TFormRunner::Click(f.BitBtn2);
        TFormRunner::ClickRow(f.PersonsGrid, TFormRunner::RowOf(f.PersonsGrid, 13));
        break;
    case Employ:
        TFormRunner::ClickRow(f.PersonsGrid, TFormRunner::RowOf(f.PersonsGrid, 13));
        TFormRunner::Click(f.EmployBtn);
        break;
    case Dismiss:
        TFormRunner::ClickRow(f.PersonsGrid, TFormRunner::RowOf(f.PersonsGrid, 14));
        TFormRunner::Click(f.EmployBtn);
        break;
    case Monopolize:
        ShowPage(f, f.TabSheet2);
        TFormRunner::Click(f.BitBtn6);
        TFormRunner::ClickRow(f.CityGrid, 2);
        break;
    case CityFund:
        ShowPage(f, f.TabSheet2);
        TFormRunner::TypeInto(f.CityTradeValueSpinEdit, "777");
        TFormRunner::ClickRow(f.CityGrid, 2);
        break;
    case ItemState:
        ShowPage(f, f.TabSheet3);
        TFormRunner::DoubleClickRow(f.ItemGrid, TFormRunner::RowOf(f.ItemGrid, 5));
        break;
    case Hold:
        ShowPage(f, f.TabSheet4);
        TFormRunner::Click(f.AppendCheck5);
        break;
    case ShipName:
        ShowPage(f, f.TabSheet4);
        TFormRunner::TypeInto(f.ShipNameEdit, QStringLiteral("큰바다"));
        TFormRunner::Click(f.ShipGrid);
        break;
    }
    QCoreApplication::processEvents();
}

// The file gets bytes from another program, with a later time, as the game
// saving a while after the load does.
void WriteAsGame(const QString& path, const QByteArray& bytes)
{
    QVERIFY(WriteFileBytes(path, bytes));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
}

// The player comes back to the window.
void Activate(TForm1& f)
{
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&f, &activate);
    QCoreApplication::processEvents();
}

constexpr int Protagonist = 1;
constexpr int HeldItem = 150;  // in state 4: the protagonist holds it; far down its list

// Save() with every place that shows the protagonist's or the force's name
// in use: the protagonist's own record listed (of force 2), an item the
// protagonist holds, ship 0 captained by the protagonist.
TSaveFixture Named()
{
    TSaveFixture save = Save();
    save.SetPerson(Layout::ProtagonistSlot, TSaveFixture::NewPerson(2, {60, 60, 60, 60, 60, 60}, 60));
    save.SetItem(HeldItem, 11, Layout::ItemStateHeld);
    ShipRecord ship = save.Ship(0);
    ship.SetCaptain(Protagonist);
    save.SetShip(0, ship);
    return save;
}

// Every name of the protagonist (성 first) and of the force the pages show,
// with the protagonist's own record current on the persons page, city 0 on
// the cities page, the held item on the items page and ship 0 on the ships
// page.
QStringList NamesShown(TForm1& f)
{
    const int row = TFormRunner::RowOf(f.PersonsGrid, Layout::ProtagonistSlot);
    return {f.PersonsGrid->Cell(1, row),     f.PersonsNameLabel->text(), f.PersonsForceLabel->text(),
            f.CityOccupyForce1Label->text(), f.ItemWhomLabel->text(),    f.ShipMasterName->text()};
}

QStringList NamesOf(const QString& family, const QString& force)
{
    const QString full = family + QStringLiteral(" 세레나 비");
    return {full, full, force, force, family, family};
}

}  // namespace

class TstUndo : public QObject
{
    Q_OBJECT

private slots:
    void eachStepUndoneAndRedone_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("page");           // where the step is brought into view
        QTest::addColumn<QString>("focus");      // the control that gets the focus
        QTest::addColumn<QString>("undoLine");   // the status bar's tooltip names the step
        QTest::newRow("gold, stored on leaving") << int(Gold) << -1 << "GoldSpinEdit"
                                                 << "되돌리기: 세력 2 (한 상회) 보유금: 5000 → 42";
        QTest::newRow("an attribute, stored on leaving") << int(Attribute) << 0 << "PersonsConSpinEdit"
                                                         << "되돌리기: 인물 12 (인물 12) 체력: 50 → 200";
        QTest::newRow("최대값, stored on leaving") << int(Maximum) << 0 << "PersonsConSpinEdit"
                                                   << "되돌리기: 인물 12 (인물 12) 체력: 50 → 250";
        QTest::newRow("등용") << int(Employ) << 0 << "PersonsGrid"
                              << "되돌리기: 인물 13 (인물 13) 소속: 무소속 → 한 상회";
        QTest::newRow("해고, with the items returned") << int(Dismiss) << 2 << "ItemGrid"
                                                       << "되돌리기: 아이템 24 (칠흑색 레이피아) 상태: 0 → 4";
        QTest::newRow("독점, stored on leaving") << int(Monopolize) << 1 << "CityOccupy1SpinEdit"
                                                 << "되돌리기: 도시 0 (런던) 점유율1: 60 → 100";
        QTest::newRow("a city's fund") << int(CityFund) << 1 << "CityTradeValueSpinEdit"
                                       << "되돌리기: 도시 0 (런던) 상업 예비비: 2000 → 777";
        QTest::newRow("an item's state cycled") << int(ItemState) << 2 << "ItemGrid"
                                                << "되돌리기: 아이템 5 (아이템 5) 상태: 0 → 1";
        QTest::newRow("a hold box, at once") << int(Hold) << 3 << "ShipGrid"
                                             << "되돌리기: 함선 0 (바다) 선창1 방: 추가1 → 물자";
        // A ship goes by the name it has now.
        QTest::newRow("a ship's name") << int(ShipName) << 3 << "ShipNameEdit"
                                       << "되돌리기: 함선 0 (큰바다) 이름: \"바다\" → \"큰바다\"";
    }

    void eachStepUndoneAndRedone()
    {
        QFETCH(int, action);
        QFETCH(int, page);
        QFETCH(QString, focus);
        QFETCH(QString, undoLine);
        TFormRunner runner(Save());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        TDataCtrl& data = runner.Data();
        TScriptedAnswerer answers({TMessageService::Ok});
        const Image loaded = data.FImage;
        Act(f, Action(action));
        QVERIFY(data.FImage != loaded);
        QVERIFY(data.FModified);
        QCOMPARE(data.History().Count(), std::size_t(1));
        // The step is the whole list: named there once, and counted after it.
        const QStringList tip = f.StatusBar1->toolTip().split('\n');
        QVERIFY2(tip.contains(undoLine.mid(QStringLiteral("되돌리기: ").size())), qPrintable(tip.join('\n')));
        QVERIFY2(tip.last().startsWith(QStringLiteral("되돌리기: 위 목록의 ")), qPrintable(tip.join('\n')));
        // Elsewhere: a hold box acts at once, and leaving the ship stores its
        // fittings as a step of its own.
        ShowPage(f, f.TabSheet5);
        const Image done = data.FImage;
        const std::size_t steps = data.History().Count();
        QCOMPARE(steps, std::size_t(action == Hold ? 2 : 1));

        for (std::size_t i = 0; i < steps; ++i)
            Undo(f);
        QVERIFY(data.FImage == loaded);
        QVERIFY(!data.FModified);
        QCOMPARE(Status(f), QStringLiteral("변경 0건"));
        QCOMPARE(f.PageControl1->currentIndex(), page < 0 ? 4 : page);
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused);
        while (focused && focused->objectName().isEmpty())
            focused = focused->parentWidget();
        QCOMPARE(focused ? focused->objectName() : QString(), focus);
        // Nothing more to undo: the image stays.
        Undo(f);
        QVERIFY(data.FImage == loaded);

        for (std::size_t i = 0; i < steps; ++i)
            Redo(f);
        QVERIFY(data.FImage == done);
        QVERIFY(data.FModified);
        QVERIFY(Status(f).startsWith(QStringLiteral("변경 ")));
        QVERIFY(Status(f) != QStringLiteral("변경 0건"));
        // Ctrl+Shift+Z redoes as Ctrl+Y does; past the last step nothing changes.
        Undo(f);
        Redo(f, true);
        QVERIFY(data.FImage == done);
        Redo(f);
        QVERIFY(data.FImage == done);
    }

    // A name shows anew everywhere the pages show it (the persons list and
    // panel, a city's holders, an item's holder, a ship's captain) as soon
    // as it is stored (and saved), undone, redone or carried over from the
    // game's file, without another row clicked or the file opened again.
    void renamedNamesShowAnewEverywhere_data()
    {
        QTest::addColumn<QString>("field");   // 성 or 세력명
        QTest::addColumn<QString>("how");     // stored, saved, undone, redone, carried over
        QTest::addColumn<QStringList>("shown");
        const QStringList before = NamesOf(QStringLiteral("한"), QStringLiteral("한 상회"));
        const QStringList renamed = NamesOf(QStringLiteral("윤"), QStringLiteral("한 상회"));
        const QStringList forceRenamed = NamesOf(QStringLiteral("한"), QStringLiteral("윤 상회"));
        for (const char* how : {"stored", "saved", "undone", "redone", "carried over"}) {
            const bool old = QByteArray(how) == "undone";
            QTest::newRow(qPrintable(QStringLiteral("the protagonist's 성, %1").arg(how)))
                << QStringLiteral("성") << how << (old ? before : renamed);
            QTest::newRow(qPrintable(QStringLiteral("the force's name, %1").arg(how)))
                << QStringLiteral("세력명") << how << (old ? before : forceRenamed);
        }
    }

    void renamedNamesShowAnewEverywhere()
    {
        QFETCH(QString, field);
        QFETCH(QString, how);
        QFETCH(QStringList, shown);
        const bool family = field == QStringLiteral("성");
        TFormRunner runner(Named());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        TDataCtrl& data = runner.Data();
        ShowPage(f, f.TabSheet3);
        TFormRunner::ClickRow(f.ItemGrid, TFormRunner::RowOf(f.ItemGrid, HeldItem));
        const int scrolled = f.ItemGrid->verticalScrollBar()->value();
        QVERIFY(scrolled > 0);
        ShowPage(f, f.TabSheet1);
        const int protagonistRow = TFormRunner::RowOf(f.PersonsGrid, Layout::ProtagonistSlot);
        TFormRunner::ClickRow(f.PersonsGrid, protagonistRow);
        QCOMPARE(NamesShown(f), NamesOf(QStringLiteral("한"), QStringLiteral("한 상회")));

        if (how == "carried over") {
            // The game renamed them while the player changed the gold.
            TSaveFixture game = Named();
            if (family)
                game.SetProtagonistName(QStringLiteral("세레나"), QStringLiteral("비"), QStringLiteral("윤"));
            else
                game.SetForceName(QStringLiteral("윤 상회"));
            TFormRunner::TypeInto(f.GoldSpinEdit, "42");
            TFormRunner::ClickRow(f.PersonsGrid, protagonistRow);
            WriteAsGame(runner.Path(), game.Bytes());
            TScriptedAnswerer answers({TMessageService::Yes});
            Activate(f);
            QCOMPARE(answers.Texts().size(), 1);
            QCOMPARE(data.Gold(), 42);
        } else {
            TFormRunner::TypeInto(family ? f.PlayerFamilyNameEdit : f.ForceNameEdit,
                                  family ? QStringLiteral("윤") : QStringLiteral("윤 상회"));
            // Leaving the panel for the protagonist's row, or for 저장.
            if (how == "saved")
                TFormRunner::Click(f.SaveBtn);
            else
                TFormRunner::ClickRow(f.PersonsGrid, protagonistRow);
            QCoreApplication::processEvents();
            QCOMPARE(data.History().Count(), std::size_t(1));
            if (how == "undone" || how == "redone")
                Undo(f);
            if (how == "redone")
                Redo(f);
        }
        QCOMPARE(NamesShown(f), shown);
        // Named anew in place: every page keeps its row, and a list whose
        // records did not change is not listed anew (which would leave it
        // scrolled to its top, its row out of sight). A newer file may
        // differ anywhere, and every list is listed anew from it.
        QCOMPARE(TDataCtrl::CurrentRecord(f.PersonsGrid), Layout::ProtagonistSlot);
        QCOMPARE(TDataCtrl::CurrentRecord(f.ItemGrid), HeldItem);
        if (how != "carried over")
            QCOMPARE(f.ItemGrid->verticalScrollBar()->value(), scrolled);
    }

    void undoingEverythingLeavesNothingToSave()
    {
        TFormRunner runner(Save());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        TDataCtrl& data = runner.Data();
        const Image loaded = data.FImage;
        const QByteArray file = runner.FileBytes();
        Act(f, Gold);
        Act(f, Attribute);
        Act(f, CityFund);
        QCOMPARE(data.History().Count(), std::size_t(3));
        for (int i = 0; i < 3; ++i)
            Undo(f);
        QVERIFY(data.FImage == loaded);
        QCOMPARE(Status(f), QStringLiteral("변경 0건"));
        QCOMPARE(data.PendingChanges(), QStringList());
        TScriptedAnswerer answers;
        QVERIFY(f.close());
        QCOMPARE(answers.Texts(), QStringList());
        QCOMPARE(runner.FileBytes(), file);
    }

    void undoAcrossASave()
    {
        TFormRunner runner(Save());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        TDataCtrl& data = runner.Data();
        Act(f, Gold);
        TFormRunner::Click(f.SaveBtn);
        QVERIFY(!data.FModified);
        QCOMPARE(data.History().Count(), std::size_t(1));
        // Undone past the save, the image differs from the file again.
        Undo(f);
        QCOMPARE(data.Gold(), 5000);
        QVERIFY(data.FModified);
        QCOMPARE(Status(f), QStringLiteral("변경 1건"));
        {
            TScriptedAnswerer answers({TMessageService::Cancel});
            QVERIFY(!f.close());
            QCOMPARE(answers.Texts(), QStringList{CloseQuestion});
        }
        // Redone, it is the file as saved: nothing to save.
        Redo(f);
        QCOMPARE(data.Gold(), 42);
        QVERIFY(!data.FModified);
        QCOMPARE(Status(f), QStringLiteral("변경 0건"));
        // And undone once more, saved again.
        Undo(f);
        TFormRunner::Click(f.SaveBtn);
        QCOMPARE(Bytes::I32(reinterpret_cast<const std::uint8_t*>(runner.FileBytes().constData())
                            + Layout::GoldOffsets[1]),
                 5000);
    }

    void ctrlZUndoesTheFieldsTypingFirst()
    {
        TFormRunner runner(Save());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        TDataCtrl& data = runner.Data();
        Act(f, Attribute);
        const Image stepped = data.FImage;
        TFormRunner::TypeInto(f.GoldSpinEdit, "42");
        QCOMPARE(f.GoldSpinEdit->Text(), QStringLiteral("42"));
        // The field takes its own typing back, and the image is left alone.
        for (int i = 0; i < 5 && f.GoldSpinEdit->Text() != QStringLiteral("5000"); ++i) {
            Undo(f);
            QVERIFY(data.FImage == stepped);
        }
        QCOMPARE(f.GoldSpinEdit->Text(), QStringLiteral("5000"));
        QCOMPARE(data.History().Position(), std::size_t(1));
        // Then the step.
        Undo(f);
        QCOMPARE(data.History().Position(), std::size_t(0));
        QCOMPARE(data.Person(12).Attribute(0), 50);
        QCOMPARE(data.Gold(), 5000);
    }

    void typingElsewhereIsCommittedAsItsOwnStepFirst()
    {
        TFormRunner runner(Save());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        TDataCtrl& data = runner.Data();
        Act(f, Attribute);
        TFormRunner::TypeInto(f.GoldSpinEdit, "42");
        // The focus moves on inside the panel: the gold is typed, not stored.
        TFormRunner::Click(f.PlayerFirstNameEdit);
        QCOMPARE(data.Gold(), 5000);
        Undo(f);
        // The typed gold became a step of its own, and that step was undone.
        QCOMPARE(data.Gold(), 5000);
        QCOMPARE(data.Person(12).Attribute(0), 200);
        QCOMPARE(data.History().Count(), std::size_t(2));
        QCOMPARE(data.History().Position(), std::size_t(1));
        Redo(f);
        QCOMPARE(data.Gold(), 42);
    }

    void aNewStepDropsWhatCouldBeRedone()
    {
        TFormRunner runner(Save());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        TDataCtrl& data = runner.Data();
        Act(f, Gold);
        Act(f, Attribute);
        Undo(f);
        Act(f, ItemState);
        const Image now = data.FImage;
        QCOMPARE(data.History().Count(), std::size_t(2));
        Redo(f);
        QVERIFY(data.FImage == now);
        QCOMPARE(data.Person(12).Attribute(0), 50);
    }

    // Shares the player only looked at never block an undo or a redo, as
    // they never block closing, even where the city is stored with shares
    // over 100 and the focus is in them.
    void sharesOnlyLookedAtNeverBlockAnUndo()
    {
        TFormRunner runner(Save());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        TDataCtrl& data = runner.Data();
        TScriptedAnswerer answers;
        Act(f, Gold);
        ShowPage(f, f.TabSheet2);
        TFormRunner::ClickRow(f.CityGrid, TFormRunner::RowOf(f.CityGrid, 3));
        TFormRunner::Click(f.CityOccupy2SpinEdit);
        Undo(f);
        QCOMPARE(answers.Texts(), QStringList());
        QCOMPARE(data.Gold(), 5000);
        QCOMPARE(data.History().Position(), std::size_t(0));
        Redo(f);
        QCOMPARE(data.Gold(), 42);

        // A step that set the city right, undone, shows the shares over 100
        // again with the focus in them; the next undo moves on all the same.
        ShowPage(f, f.TabSheet2);
        TFormRunner::ClickRow(f.CityGrid, TFormRunner::RowOf(f.CityGrid, 3));
        TFormRunner::TypeInto(f.CityOccupy2SpinEdit, "40");
        TFormRunner::Click(f.CityOccupy1SpinEdit);
        Undo(f);
        QCOMPARE(data.City(3).SlotShare(1), 50);
        QCOMPARE(data.History().Position(), std::size_t(1));
        QVERIFY(TFormRunner::HasFocus(f.CityOccupy2SpinEdit));
        Undo(f);
        QCOMPARE(answers.Texts(), QStringList());
        QCOMPARE(data.Gold(), 5000);
        QCOMPARE(data.History().Position(), std::size_t(0));
        Redo(f);
        Redo(f);
        QCOMPARE(data.City(3).SlotShare(1), 40);
        QCOMPARE(data.Gold(), 42);
    }

    void aValueHeldInItsFieldsRangeIsNoStepOfThePlayers()
    {
        // Gold beyond what the field takes: shown held within its range.
        TSaveFixture save = Save();
        save.SetGold(1, 2000000000);
        TFormRunner runner(save);
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        TDataCtrl& data = runner.Data();
        Act(f, Gold);
        QCOMPARE(data.Gold(), 42);
        Undo(f);
        QCOMPARE(data.Gold(), 2000000000);
        QVERIFY(TFormRunner::HasFocus(f.GoldSpinEdit));
        // Leaving the field it was shown in would store the held value; no
        // step of the player's, so the history is left as it is.
        Undo(f);
        Undo(f);
        QCOMPARE(data.Gold(), 2000000000);
        QCOMPARE(data.History().Count(), std::size_t(1));
        Redo(f);
        QCOMPARE(data.Gold(), 42);
        QVERIFY(!data.History().CanRedo());
    }

    // After an undo or a redo the image stays exactly the step's until the
    // player changes a field: leaving a panel that shows a value held within
    // its field's range (체력 255 shown as 250, a commerce level of -5 shown
    // as 0, gold beyond the field) writes nothing, whether the player clicks
    // a row, presses Tab or turns the page.
    void heldValuesWriteNothingAfterAnUndo_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("move");
        for (const char* page : {"persons", "cities", "protagonist"}) {
            for (const char* move : {"row", "tab", "page"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(page, move))) << page << move;
        }
    }

    void heldValuesWriteNothingAfterAnUndo()
    {
        QFETCH(QString, page);
        QFETCH(QString, move);
        TSaveFixture save = Save();
        save.SetPerson(12, TSaveFixture::NewPerson(0, {255, 60, 70, 80, 90, 100}, 110));
        save.SetCity(0, TSaveFixture::NewCity({{2, 60}, {3, 30}, {Layout::NoForce, 0}}, -5, 2000));
        save.SetGold(1, 2000000000);
        TFormRunner runner(save);
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        TDataCtrl& data = runner.Data();
        TStringGrid* grid = f.PersonsGrid;
        if (page == "persons") {
            TFormRunner::ClickRow(f.PersonsGrid, TFormRunner::RowOf(f.PersonsGrid, 12));
            TFormRunner::TypeInto(f.PersonsDexSpinEdit, "61");
            TFormRunner::ClickRow(f.PersonsGrid, TFormRunner::RowOf(f.PersonsGrid, 13));
        } else if (page == "cities") {
            ShowPage(f, f.TabSheet2);
            grid = f.CityGrid;
            TFormRunner::ClickRow(f.CityGrid, TFormRunner::RowOf(f.CityGrid, 0));
            TFormRunner::TypeInto(f.CityTradeValueSpinEdit, "2001");
            TFormRunner::Click(f.CityGrid);
        } else {
            TFormRunner::TypeInto(f.GoldSpinEdit, "42");
            TFormRunner::Click(f.PersonsGrid);
        }
        QCoreApplication::processEvents();
        QCOMPARE(data.History().Count(), std::size_t(1));
        Undo(f);
        QVERIFY(data.FImage == data.FSaved);

        if (move == "row") {
            TFormRunner::ClickRow(grid, grid->RowCount() > 2 ? 2 : 1);
            TFormRunner::ClickRow(grid, 1);
        } else if (move == "tab") {
            QTest::keyClick(Focus(f), Qt::Key_Tab);
            QTest::keyClick(Focus(f), Qt::Key_Tab);
        } else {
            ShowPage(f, page == "cities" ? f.TabSheet3 : f.TabSheet2);
        }
        QCoreApplication::processEvents();
        QVERIFY(data.FImage == data.FSaved);
        QVERIFY(!data.FModified);
        QCOMPARE(Status(f), QStringLiteral("변경 0건"));
        QCOMPARE(data.History().Count(), std::size_t(1));
        QVERIFY(data.History().CanRedo());
        Redo(f);
        QVERIFY(data.FModified);
        QCOMPARE(data.History().Position(), std::size_t(1));
    }

    // Two steps undone and redone, with clicks between: nothing is lost.
    void undoAndRedoWithClicksBetweenLoseNothing()
    {
        TSaveFixture save = Save();
        save.SetPerson(12, TSaveFixture::NewPerson(0, {255, 60, 70, 80, 90, 100}, 110));
        TFormRunner runner(save);
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        TDataCtrl& data = runner.Data();
        Act(f, Gold);
        TFormRunner::ClickRow(f.PersonsGrid, TFormRunner::RowOf(f.PersonsGrid, 12));
        TFormRunner::TypeInto(f.PersonsDexSpinEdit, "61");
        TFormRunner::ClickRow(f.PersonsGrid, TFormRunner::RowOf(f.PersonsGrid, 13));
        const Image latest = data.FImage;
        QCOMPARE(data.History().Count(), std::size_t(2));
        Undo(f);
        TFormRunner::ClickRow(f.PersonsGrid, TFormRunner::RowOf(f.PersonsGrid, 14));
        Undo(f);
        TFormRunner::ClickRow(f.PersonsGrid, TFormRunner::RowOf(f.PersonsGrid, 12));
        Redo(f);
        TFormRunner::ClickRow(f.PersonsGrid, TFormRunner::RowOf(f.PersonsGrid, 13));
        Redo(f);
        QVERIFY(data.FImage == latest);
        QCOMPARE(data.History().Count(), std::size_t(2));
        QVERIFY(!data.History().CanRedo());
    }

    // 등용 or 해고 with an attribute typed: one step of the player's, and one
    // Ctrl+Z takes it all back; the field keeps no typing of its own to undo.
    void employingWithAnAttributeTypedIsOneStep_data()
    {
        QTest::addColumn<int>("person");
        QTest::newRow("등용") << 13;
        QTest::newRow("해고") << 14;
    }

    void employingWithAnAttributeTypedIsOneStep()
    {
        QFETCH(int, person);
        TFormRunner runner(Save());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        TDataCtrl& data = runner.Data();
        const Image loaded = data.FImage;
        TScriptedAnswerer answers({TMessageService::Ok});
        TFormRunner::ClickRow(f.PersonsGrid, TFormRunner::RowOf(f.PersonsGrid, person));
        TFormRunner::TypeInto(f.PersonsConSpinEdit, "77");
        TFormRunner::Click(f.EmployBtn);
        QCoreApplication::processEvents();
        QCOMPARE(data.Person(person).Constitution(), 77);
        QCOMPARE(data.History().Count(), std::size_t(1));
        QVERIFY(!f.PersonsConSpinEdit->findChild<QLineEdit*>()->isUndoAvailable());
        Undo(f);
        QVERIFY(data.FImage == loaded);
        QCOMPARE(data.History().Position(), std::size_t(0));
        Redo(f);
        QCOMPARE(data.Person(person).Constitution(), 77);
    }

    void aNewLoadStartsAnEmptyHistory()
    {
        TFormRunner runner(Save());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        TDataCtrl& data = runner.Data();
        Act(f, Gold);
        TFormRunner::Click(f.SaveBtn);
        runner.AnswerOpenDialog(runner.Path());
        TFormRunner::Click(f.FileNameBtn);
        QCOMPARE(data.History().Count(), std::size_t(0));
        Undo(f);
        QCOMPARE(data.Gold(), 42);
        QCOMPARE(Status(f), QString());
    }
};

QTEST_MAIN(TstUndo)
#include "tst_undo.moc"
