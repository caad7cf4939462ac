// The cities page driven as a player drives it: listing and the filter,
// showing and storing a city through its working copy, the maximum and
// initial-value buttons, and the occupation shares with their guards and
// commands. The share rules without a window come first.

#include "support/TFormRunner.h"
#include "support/TScriptedAnswerer.h"

#include "Mv4Edit/TDataCtrl.h"
#include "kit/TByteEdit.h"
#include "kit/TMessageBox.h"
#include "kit/TSpinEdit.h"
#include "kit/TStringGrid.h"
#include "save/SaveLayout.h"
#include "save/ShareRules.h"
#include "text/Cp949.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include <limits>

// Drives the editor window with synthetic clicks and keys against a save built in memory, then
// checks the fields, the messages and the stored bytes. Selecting a grid row copies a city into a
// working copy and the fields. Typing and the buttons change that copy, and leaving the city
// writes it into the save image, setting FModified when something differs. The tests therefore
// look at the data twice, before and after clicking the neighbour. The share group can refuse to
// be left, so a click elsewhere may end with the old city still selected. Declaring CityRecord as
// a metatype lets it travel as a column of a data table.
Q_DECLARE_METATYPE(CityRecord)

namespace {

using Slots = QList<QPair<int, int>>;  // (force, share) of occupation 1..3; missing occupation are empty

// The message texts are compared character for character with what the program shows, so a change
// of wording there has to be made here too.
const QString TypedOverFull = QStringLiteral("전체 점유율을 100이상은 불가능합니다.");
const QString LeftOverFull =
    QStringLiteral("전체 점유율을 100이상으로 할 수 없습니다. 점유율조정을 새로 해 주십시요");
const QString AlreadyHeld = QStringLiteral("이도시는 이미 점유하고 있습니다.");
const QString LeaveRoom = QStringLiteral("전체 점유율을 99이하로 만들어 주십시요.");
const QString NoSlotToTake = QStringLiteral("점유율을 얻을려면 날려버릴세력의 점유율을 1로 만든후 하세요.");

// Marks a slot that nobody holds. Its share does not count in the total, its share field is
// disabled, and it is the first choice when a share is taken.
constexpr int NoForce = Layout::NoForce;
// Protagonist 1 leads force 2.
constexpr int Player = 2;
const QString PlayerForceName = QStringLiteral("한 상회");

// The city a test works on, and a neighbour to click to leave it.
constexpr int Shown = 3;
// One force holds this city with exactly 100, so selecting it or leaving it raises no share
// message. Its levels and funds differ from those of Shown, which makes it visible when the wrong
// city's values are on screen.
constexpr int Other = 4;

// Builds a city from slots listed by position, with defaults the tests later expect back: level
// 1000 and fund 20000 for commerce, 500 and 10000 for the military. The list must not hold more
// than Layout::City::SlotCount pairs, because the loop runs over the list and not over the slots.
CityRecord City(const Slots& occupation, int commerceLevel = 1000, std::int32_t commerceFund = 20000,
                int militaryLevel = 500, std::int32_t militaryFund = 10000)
{
    CityRecord record = TSaveFixture::NewCity({}, commerceLevel, commerceFund, militaryLevel, militaryFund);
    // Force and share are written separately, so a test can make combinations such as {NoForce,
    // 33}, an empty slot with a share left in it, or a share byte of 200, which reads back as -56.
    for (int s = 0; s < occupation.size(); ++s) {
        record.SetSlotForce(s, occupation[s].first);
        record.SetSlotShare(s, occupation[s].second);
    }
    return record;
}

// The common starting save. Neither city set here belongs to Player, and the tests with an empty
// filtered list depend on no city of this save being held by that force. A test that needs a held
// city adds it to the returned fixture before the runner gets it.
TSaveFixture Save(const CityRecord& shown = City({{5, 60}, {7, 40}}))
{
    TSaveFixture save;
    save.FillUnnamed(31).SetProtagonist(1).SetForceName(PlayerForceName);
    save.SetCity(Shown, shown);
    save.SetCity(Other, City({{9, 100}}, 2000, 30000, 1500, 40000));
    return save;
}

// City names are kept in code page 949, so they are decoded before being compared with the text of
// a label.
QString Name(int city) { return Cp949::Decode(TDataCtrl::CityName(city)); }

// The grid row that lists city, or 0.
void ClickCity(TForm1& f, int city)
{
    // The row is looked up each time, because the filter changes which row a city is in. With the
    // full list city 3 is in row 4, as row 0 is the header.
    const int row = TFormRunner::RowOf(f.CityGrid, city);
    // QVERIFY2 returns from this helper only. A failure is recorded, but the calling test goes on
    // with its next statement.
    QVERIFY2(row > 0, "the city is listed");
    TFormRunner::ClickRow(f.CityGrid, row);
}

// Starts the window on save with city Shown selected on the cities page.
bool Open(TFormRunner& runner)
{
    // Returning false rather than checking here lets the caller write QVERIFY(Open(runner)), which
    // ends the test itself.
    if (!runner.Start())
        return false;
    TForm1& f = runner.Form();
    // The page has to be in front before its grid can be clicked.
    f.PageControl1->setCurrentWidget(f.TabSheet2);
    TFormRunner::ClickRow(f.CityGrid, TFormRunner::RowOf(f.CityGrid, Shown));
    // The label is filled by showing a city, so the right name in it proves that the click
    // selected the row and that the page followed.
    return f.CityNameLabel->text() == Name(Shown);
}

// The offscreen platform leaves no window active once a modal box closes;
// a desktop gives the activation back to the window, and with it the focus
// to the control that had it.
bool Reactivate(TForm1& f)
{
    f.activateWindow();
    // Activation arrives as an event, so it is waited for. Without it the next typed keys and
    // focus checks would run in a window that is not active.
    return QTest::qWaitForWindowActive(&f);
}

QList<int> Shares(const TForm1& f)
{
    // Read in slot order from the fields and not from the data, so this is what the player sees,
    // including values not yet stored.
    return {int(f.CityOccupy1SpinEdit->Value()), int(f.CityOccupy2SpinEdit->Value()),
            int(f.CityOccupy3SpinEdit->Value())};
}

QList<bool> Enabled(const TForm1& f)
{
    // A share field is expected to be enabled exactly when a force holds its slot. A disabled
    // field also cannot take the focus, which decides where the focus goes after a refused exit.
    return {f.CityOccupy1SpinEdit->isEnabled(), f.CityOccupy2SpinEdit->isEnabled(),
            f.CityOccupy3SpinEdit->isEnabled()};
}

QStringList ForceTexts(const TForm1& f)
{
    return {f.CityOccupyForce1Label->text(), f.CityOccupyForce2Label->text(), f.CityOccupyForce3Label->text()};
}

Slots SlotsOf(const CityRecord& record)
{
    // The result has an entry for each slot, empty ones included. An expected list must therefore
    // spell out {NoForce, 0}; a shorter list compares unequal even if the slots it names are
    // right.
    Slots result;
    for (int s = 0; s < Layout::City::SlotCount; ++s)
        result.append({record.SlotForce(s), record.SlotShare(s)});
    return result;
}

// Takes the slot counted from 0, while the fields are named from 1: slot 2 is CityOccupy3SpinEdit.
TSpinEdit* ShareField(TForm1& f, int slot)
{
    TSpinEdit* const fields[] = {f.CityOccupy1SpinEdit, f.CityOccupy2SpinEdit, f.CityOccupy3SpinEdit};
    return fields[slot];
}

}  // namespace

// Qt Test runs the private slots one by one and calls a slot once for each row of the slot with
// the same name and the ending _data. The window tests build a fresh save and window each time, so
// rows do not affect each other and can be run alone.
class TstCitiesPage : public QObject
{
    Q_OBJECT

private slots:
    // ---- Share rules ------------------------------------------------------------

    void ShareTotalCountsOccupiedSlotsAsSignedBytes_data()
    {
        QTest::addColumn<Slots>("occupation");
        QTest::addColumn<int>("total");
        QTest::newRow("three occupation") << Slots{{1, 50}, {2, 30}, {3, 20}} << 100;
        // The 90 belongs to an empty slot and is skipped, so the total is 60 + 5 = 65 and not 155.
        QTest::newRow("empty slot's share left out") << Slots{{1, 60}, {NoForce, 90}, {3, 5}} << 65;
        QTest::newRow("all empty") << Slots{{NoForce, 10}, {NoForce, 20}, {NoForce, 30}} << 0;
        // 200 - 256 = -56, and -56 + 70 = 14. Read as an unsigned byte the total would be 270 and
        // the city would count as over the whole.
        QTest::newRow("byte 200 is -56") << Slots{{1, 200}, {2, 70}, {NoForce, 0}} << 14;
        // 70 + 50 = 120 is returned as it is. A total cut off at 100 would hide from the callers
        // that the shares are too high.
        QTest::newRow("over the whole") << Slots{{1, 70}, {2, 50}, {NoForce, 0}} << 120;
    }

    void ShareTotalCountsOccupiedSlotsAsSignedBytes()
    {
        QFETCH(Slots, occupation);
        QFETCH(int, total);
        QCOMPARE(ShareRules::ShareTotal(City(occupation)), total);
    }

    void SlotToTakePrefersAnEmptySlot_data()
    {
        QTest::addColumn<Slots>("occupation");
        QTest::addColumn<int>("slot");
        // Slot 0 has a share of 0 and could be taken too, but slot 1 is empty. Taking an empty
        // slot drives out no force, so it comes first.
        QTest::newRow("first empty") << Slots{{1, 0}, {NoForce, 0}, {NoForce, 0}} << 1;
        // Slot 0 with its share of 1 comes earlier and would do, yet the empty slot 2 is chosen.
        // The search for empty slots must be finished before small shares are considered.
        QTest::newRow("empty before a small share") << Slots{{1, 1}, {2, 50}, {NoForce, 0}} << 2;
        QTest::newRow("share of 1") << Slots{{1, 60}, {2, 38}, {3, 1}} << 2;
        // Slots 1 and 2 both have less than 2 and neither is empty, so the lower index decides.
        QTest::newRow("first of two below 2") << Slots{{1, 60}, {2, 0}, {3, 1}} << 1;
        // 250 is -6 as a signed byte, which is below 2, so the slot can be taken.
        QTest::newRow("negative share") << Slots{{1, 60}, {2, 250}, {3, 30}} << 1;
        // -1 says that no slot can be taken. The page answers this case with the NoSlotToTake
        // message.
        QTest::newRow("none below 2") << Slots{{1, 50}, {2, 30}, {3, 10}} << -1;
    }

    void SlotToTakePrefersAnEmptySlot()
    {
        QFETCH(Slots, occupation);
        QFETCH(int, slot);
        QCOMPARE(ShareRules::SlotToTake(City(occupation)), slot);
    }

    void ExceedsFullNeverOverflows_data()
    {
        constexpr qint64 Highest = std::numeric_limits<qint64>::max();
        constexpr qint64 Lowest = std::numeric_limits<qint64>::min();
        QTest::addColumn<qint64>("first");
        QTest::addColumn<qint64>("second");
        QTest::addColumn<qint64>("third");
        QTest::addColumn<bool>("exceeds");
        QTest::newRow("100") << qint64(60) << qint64(40) << qint64(0) << false;
        QTest::newRow("101") << qint64(60) << qint64(40) << qint64(1) << true;
        // Highest + 100 + 100 does not fit in 64 bits, and signed overflow is undefined in C++.
        // The comparison has to reach true without forming that sum.
        QTest::newRow("typed huge") << Highest << qint64(100) << qint64(100) << true;
        // Here the sum would fit, but a check turned round into 100 - first would overflow.
        // Together with the row above it rules out both simple ways of writing the test.
        QTest::newRow("typed very negative") << Lowest << qint64(100) << qint64(100) << false;
        // -30 + 70 + 50 = 90. A negative value counts as it is and is not raised to 0 first, which
        // would give 120 and the opposite answer.
        QTest::newRow("typed negative") << qint64(-30) << qint64(70) << qint64(50) << false;
    }

    void ExceedsFullNeverOverflows()
    {
        QFETCH(qint64, first);
        QFETCH(qint64, second);
        QFETCH(qint64, third);
        QFETCH(bool, exceeds);
        QCOMPARE(ShareRules::ExceedsFull(first, second, third), exceeds);
    }

    // ---- The page -----------------------------------------------------------------

    void PageIsLaidOutAsDrawn_data()
    {
        // The geometry is relative to the named parent, so a control moved into another container
        // would be wrong even with the same numbers.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("grid") << "CityGrid" << "TabSheet2" << QRect(0, 0, 165, 285);
        QTest::newRow("panel") << "Panel1" << "TabSheet2" << QRect(172, 4, 321, 241);
        QTest::newRow("development") << "GroupBox3" << "Panel1" << QRect(4, 40, 313, 81);
        QTest::newRow("trade level") << "CityTradeLevelSpinEdit" << "GroupBox3" << QRect(52, 32, 57, 21);
        QTest::newRow("trade fund") << "CityTradeValueSpinEdit" << "GroupBox3" << QRect(116, 32, 89, 21);
        QTest::newRow("arms level") << "CityArmsLevelSpinEdit" << "GroupBox3" << QRect(52, 56, 57, 21);
        QTest::newRow("arms fund") << "CityArmsValueSpinEdit" << "GroupBox3" << QRect(116, 52, 89, 21);
        QTest::newRow("initial") << "BitBtn3" << "GroupBox3" << QRect(236, 24, 57, 21);
        QTest::newRow("maximum") << "BitBtn4" << "GroupBox3" << QRect(236, 52, 57, 21);
        QTest::newRow("shares") << "GroupBox4" << "Panel1" << QRect(4, 120, 313, 113);
        QTest::newRow("share 3") << "CityOccupy3SpinEdit" << "GroupBox4" << QRect(12, 84, 57, 21);
        QTest::newRow("take share") << "BitBtn5" << "GroupBox4" << QRect(124, 12, 81, 25);
        QTest::newRow("monopolize") << "BitBtn6" << "GroupBox4" << QRect(212, 12, 81, 25);
        QTest::newRow("note") << "Panel2" << "TabSheet2" << QRect(172, 248, 321, 37);
    }

    void PageIsLaidOutAsDrawn()
    {
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QRect, geometry);
        TFormRunner runner(Save());
        QVERIFY(runner.Start());
        // Controls are found by object name, so renaming one in the form breaks its row at the
        // QVERIFY below and not at compile time.
        auto* control = runner.Form().findChild<QWidget*>(name);
        QVERIFY(control);
        QCOMPARE(control->parentWidget()->objectName(), parent);
        // AsDrawn gives an empty text when the two rectangles agree; otherwise its text appears in
        // the failure.
        QCOMPARE(TFormRunner::AsDrawn(control->geometry(), geometry), QString());
    }

    void PageShowsItsTexts()
    {
        TFormRunner runner(Save());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        QCOMPARE(f.PageControl1->tabText(1), QStringLiteral("도시"));
        QCOMPARE(f.CityGrid->Cell(0, 0), QStringLiteral("번호"));
        QCOMPARE(f.CityGrid->Cell(1, 0), QStringLiteral("도시명"));
        QCOMPARE(f.GroupBox3->title(), QStringLiteral("발전도"));
        QCOMPARE(f.GroupBox4->title(), QStringLiteral("점유율"));
        QCOMPARE(TFormRunner::Caption(f.BitBtn3->text()), QStringLiteral("초기값"));
        QCOMPARE(TFormRunner::Caption(f.BitBtn4->text()), QStringLiteral("최대값"));
        QCOMPARE(TFormRunner::Caption(f.BitBtn5->text()), QStringLiteral("점유율얻기"));
        QCOMPARE(TFormRunner::Caption(f.BitBtn6->text()), QStringLiteral("독점"));
        QCOMPARE(f.Label26->text(), QStringLiteral("점유율(%)"));
        QCOMPARE(f.Label27->text(), QStringLiteral("세력"));
        QCOMPARE(f.Panel2->text(), QStringLiteral("발전도를 9999로 하면 호경기가 일어나지 않습니다."));
        QStringList captions;
        // These labels are found through the group box and not by name. The full list is compared,
        // so an additional label in the box fails the test as a missing one does.
        for (const QLabel* label : f.GroupBox3->findChildren<QLabel*>())
            captions.append(label->text());
        // Both lists are sorted, because the order in which findChildren returns the labels is not
        // what is being tested.
        captions.sort();
        QStringList expected{"발 전 도", "예 비 비", "상  업", "군  사"};
        expected.sort();
        QCOMPARE(captions, expected);
        // The storing tests rest on these limits: a level of 12345 ends as 9999, a fund of
        // 150000000 as 99999999 and a share of 120 as 100.
        QCOMPARE(f.CityTradeLevelSpinEdit->MaxValue(), 9999);
        QCOMPARE(f.CityTradeValueSpinEdit->MaxValue(), 99999999);
        QCOMPARE(f.CityTradeLevelSpinEdit->Increment(), 100);
        QCOMPARE(f.CityArmsValueSpinEdit->Increment(), 100000);
        QCOMPARE(f.CityOccupy2SpinEdit->MaxValue(), 100);
    }

    // ---- Listing and showing ------------------------------------------------------

    void ListsEveryCityAndShowsTheFirst()
    {
        TSaveFixture save = Save();
        // City 0 gets values that differ from each other and from the defaults, so two fields
        // mixed up with each other would show.
        save.SetCity(0, City({{Player, 30}, {6, 70}}, 1234, 56789, 321, 9876));
        TFormRunner runner(save);
        TScriptedAnswerer answers;
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        // One row for each city and one for the header. City numbers start at 0, so city 85 is in
        // row 86.
        QCOMPARE(f.CityGrid->RowCount(), Layout::CityCount + 1);
        QCOMPARE(f.CityGrid->Cell(0, 86), QStringLiteral("85"));
        QCOMPARE(f.CityGrid->Cell(1, 86), Name(85));
        QCOMPARE(f.CityGrid->Row(), 1);
        QCOMPARE(f.CityNameLabel->text(), Name(0));
        QCOMPARE(f.CityTradeLevelSpinEdit->Value(), 1234);
        QCOMPARE(f.CityTradeValueSpinEdit->Value(), 56789);
        QCOMPARE(f.CityArmsLevelSpinEdit->Value(), 321);
        QCOMPARE(f.CityArmsValueSpinEdit->Value(), 9876);
        QCOMPARE(Shares(f), (QList<int>{30, 70, 0}));
        // The third slot is empty, so its field shows 0 and is disabled, and the label beside it
        // shows the text for no force.
        QCOMPARE(Enabled(f), (QList<bool>{true, true, false}));
        QCOMPARE(ForceTexts(f), (QStringList{PlayerForceName, Cp949::Decode(runner.Data().ForceName(6)),
                                             QStringLiteral("무소속")}));
        // FOccupyLive is expected to be set again once a city has been shown, and likewise after a
        // share has been taken or the city monopolized.
        QVERIFY(runner.Data().FOccupyLive);
        QCOMPARE(answers.Messages().size(), 0);
    }

    void KeyboardShowsEachCityAtOnce()
    {
        TSaveFixture save = Save();
        // Shown + 1 is the same city as Other, so this replaces the neighbour that Save put there.
        // The key press moves exactly one row down.
        save.SetCity(Shown + 1, City({{8, 20}}, 4321));
        TFormRunner runner(save);
        QVERIFY(Open(runner));
        TForm1& f = runner.Form();
        // No Enter follows: moving the selected row is enough to show the city. Moving up again
        // brings back the first city's shares, so the visit did not change them.
        QTest::keyClick(f.CityGrid, Qt::Key_Down);
        QCOMPARE(f.CityNameLabel->text(), Name(Shown + 1));
        QCOMPARE(f.CityTradeLevelSpinEdit->Value(), 4321);
        QCOMPARE(Shares(f), (QList<int>{20, 0, 0}));
        QTest::keyClick(f.CityGrid, Qt::Key_Up);
        QCOMPARE(f.CityNameLabel->text(), Name(Shown));
        QCOMPARE(Shares(f), (QList<int>{60, 40, 0}));
    }

    void EnterMovesAlongTheDevelopmentFields_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("grid") << "CityGrid" << "CityTradeLevelSpinEdit";
        QTest::newRow("trade level") << "CityTradeLevelSpinEdit" << "CityTradeValueSpinEdit";
        QTest::newRow("trade fund") << "CityTradeValueSpinEdit" << "CityArmsLevelSpinEdit";
        QTest::newRow("arms level") << "CityArmsLevelSpinEdit" << "CityArmsValueSpinEdit";
        // The last field goes back to the first field and not to the grid, so repeated Enter keeps
        // the player inside the development box.
        QTest::newRow("arms fund wraps") << "CityArmsValueSpinEdit" << "CityTradeLevelSpinEdit";
    }

    void EnterMovesAlongTheDevelopmentFields()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        TFormRunner runner(Save());
        QVERIFY(Open(runner));
        auto* source = runner.Form().findChild<QWidget*>(from);
        // A grid is focused by clicking one of its rows, the other controls by clicking them
        // directly. Row 1 selects city 0, which does not matter here because only the focus is
        // checked.
        if (auto* grid = qobject_cast<TStringGrid*>(source))
            TFormRunner::ClickRow(grid, 1);
        else
            TFormRunner::Click(source);
        TFormRunner::PressEnter(source);
        QVERIFY(TFormRunner::HasFocus(runner.Form().findChild<QWidget*>(to)));
    }

    void ShowingZeroesEmptySlotsWithoutMarkingTheSave()
    {
        // The middle slot is empty but still carries a share of 33, which showing the city has to
        // clear.
        CityRecord city = City({{5, 60}, {NoForce, 33}, {7, 20}});
        TFormRunner runner(Save(city));
        QVERIFY(Open(runner));
        TForm1& f = runner.Form();
        // The record in the save itself is read here, not the working copy: showing the city has
        // already written the 0. FModified stays clear all the same, so merely looking at a city
        // does not bring up the question about saving.
        QCOMPARE(runner.Data().City(Shown).SlotShare(1), 0);
        QCOMPARE(runner.Data().City(Shown).SlotShare(0), 60);
        QVERIFY(!runner.Data().FModified);
        QCOMPARE(Shares(f), (QList<int>{60, 0, 20}));
        QCOMPARE(Enabled(f), (QList<bool>{true, false, true}));

        // Stored with a change beside it, the empty slot keeps its 0.
        TFormRunner::TypeInto(f.CityTradeLevelSpinEdit, "1500");
        ClickCity(f, Other);
        const CityRecord stored = runner.Data().City(Shown);
        QCOMPARE(stored.CommerceLevel(), 1500);
        QCOMPARE(SlotsOf(stored), (Slots{{5, 60}, {NoForce, 0}, {7, 20}}));
        QVERIFY(runner.Data().FModified);
    }

    // ---- Storing --------------------------------------------------------------------

    void LeavingStoresWhatIsShown_data()
    {
        QTest::addColumn<QString>("field");  // empty: only click into the panel
        QTest::addColumn<QString>("typed");
        QTest::addColumn<CityRecord>("stored");
        QTest::addColumn<CityRecord>("after");
        QTest::addColumn<bool>("modified");
        const CityRecord plain = City({{5, 60}, {7, 40}});
        // Showing a city and leaving it again must be free of effects when its values are within
        // the ranges. Otherwise browsing alone would mark the save as changed.
        QTest::newRow("untouched") << "" << "" << plain << plain << false;
        QTest::newRow("commerce level typed") << "CityTradeLevelSpinEdit" << "2500" << plain
                                              << City({{5, 60}, {7, 40}}, 2500) << true;
        QTest::newRow("military fund typed") << "CityArmsValueSpinEdit" << "777777" << plain
                                             << City({{5, 60}, {7, 40}}, 1000, 20000, 500, 777777) << true;
        // The field holds at most 9999, so that is what reaches the record, not the typed 12345.
        QTest::newRow("typed level over the range") << "CityArmsLevelSpinEdit" << "12345" << plain
                                                    << City({{5, 60}, {7, 40}}, 1000, 20000, 9999) << true;
        QTest::newRow("share typed") << "CityOccupy2SpinEdit" << "25" << plain << City({{5, 60}, {7, 25}}) << true;
        // Nothing is typed here or in the rows below. The stored value is outside the range of its
        // field, the field shows the nearest limit, and leaving the city stores that limit and
        // marks the save as changed.
        QTest::newRow("stored level 12000") << "" << "" << City({{5, 60}}, 12000)
                                            << City({{5, 60}}, 9999) << true;
        QTest::newRow("negative fund") << "" << "" << City({{5, 60}}, 1000, -5)
                                       << City({{5, 60}}, 1000, 0) << true;
        QTest::newRow("fund over the range") << "" << "" << City({{5, 60}}, 1000, 20000, 500, 150000000)
                                             << City({{5, 60}}, 1000, 20000, 500, 99999999) << true;
        QTest::newRow("share of 120") << "" << "" << City({{5, 120}}) << City({{5, 100}}) << true;
        // 200 reads as -56 and is shown as 0. The total is then 0 + 40, so the city can be left
        // without a message.
        QTest::newRow("negative share byte") << "" << "" << City({{5, 200}, {7, 40}})
                                             << City({{5, 0}, {7, 40}}) << true;
    }

    void LeavingStoresWhatIsShown()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(CityRecord, stored);
        QFETCH(CityRecord, after);
        QFETCH(bool, modified);
        TFormRunner runner(Save(stored));
        TScriptedAnswerer answers;
        QVERIFY(Open(runner));
        TForm1& f = runner.Form();
        // Taken after Open and not from the fixture, because showing the city may already have
        // cleared the shares of empty slots in the image.
        const CityRecord before = runner.Data().City(Shown);
        // The click gives a field of the panel the focus without changing it, so leaving also runs
        // the exit handling of that field.
        if (field.isEmpty())
            TFormRunner::Click(f.CityTradeLevelSpinEdit);
        else
            TFormRunner::TypeInto(f.findChild<QWidget*>(field), typed);
        // The click on the neighbour is what stores the city. Up to this point the changes are in
        // the fields and the working copy.
        ClickCity(f, Other);
        QCOMPARE(f.CityNameLabel->text(), Name(Other));
        CityRecord expected = before;  // the bytes nobody names come along
        expected.SetCommerceLevel(after.CommerceLevel());
        expected.SetCommerceFund(after.CommerceFund());
        expected.SetMilitaryLevel(after.MilitaryLevel());
        expected.SetMilitaryFund(after.MilitaryFund());
        // The loop covers all slots, so one missing from the row is expected to be stored as the
        // fixture built it.
        for (int s = 0; s < Layout::City::SlotCount; ++s) {
            expected.SetSlotForce(s, after.SlotForce(s));
            expected.SetSlotShare(s, after.SlotShare(s));
        }
        QCOMPARE(SlotsOf(runner.Data().City(Shown)), SlotsOf(expected));
        // Compares the whole record after the slots were compared on their own. A failure here
        // with equal slots points to the levels, the funds or bytes the page does not show.
        QVERIFY(runner.Data().City(Shown) == expected);
        QCOMPARE(runner.Data().FModified, modified);
        QCOMPARE(answers.Messages().size(), 0);
    }

    void MaximumIsStoredIntoTheCityLeft()
    {
        TFormRunner runner(Save());
        QVERIFY(Open(runner));
        TForm1& f = runner.Form();
        TFormRunner::Click(f.BitBtn4);
        // The button fills the working copy only. The save is marked when the city is left and the
        // copy is written back.
        QVERIFY(!runner.Data().FModified);
        ClickCity(f, Other);
        const CityRecord left = runner.Data().City(Shown);
        QCOMPARE(left.CommerceLevel(), 9999);
        QCOMPARE(left.MilitaryLevel(), 9999);
        QCOMPARE(left.CommerceFund(), 99999999);
        QCOMPARE(left.MilitaryFund(), 99999999);
        QVERIFY(runner.Data().FModified);
        // The city clicked shows its own values.
        QCOMPARE(f.CityTradeLevelSpinEdit->Value(), 2000);
        // The neighbour must not inherit the maximum: the working copy has to be stored into the
        // city left before the selection moves on.
        QCOMPARE(runner.Data().City(Other).CommerceLevel(), 2000);
    }

    void InitialValuesDiscardWhatWasDone_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("typed") << "typed";
        QTest::newRow("maximum") << "maximum";
        QTest::newRow("monopolize") << "monopolize";
        QTest::newRow("take share") << "take share";
    }

    void InitialValuesDiscardWhatWasDone()
    {
        QFETCH(QString, action);
        // 60 + 30 leaves 10 free and slot 2 empty, so the take share action succeeds silently and
        // really changes something to be discarded.
        TFormRunner runner(Save(City({{5, 60}, {7, 30}})));
        TScriptedAnswerer answers;
        QVERIFY(Open(runner));
        TForm1& f = runner.Form();
        if (action == "typed") {
            // A level and a share are both typed, because the button has to bring back both kinds
            // of value.
            TFormRunner::TypeInto(f.CityTradeLevelSpinEdit, "4444");
            TFormRunner::TypeInto(f.CityOccupy1SpinEdit, "5");
        } else if (action == "maximum") {
            TFormRunner::Click(f.BitBtn4);
        } else if (action == "monopolize") {
            TFormRunner::Click(f.BitBtn6);
        } else {
            TFormRunner::Click(f.BitBtn5);
        }
        TFormRunner::Click(f.BitBtn3);
        QCOMPARE(f.CityTradeLevelSpinEdit->Value(), 1000);
        QCOMPARE(f.CityArmsValueSpinEdit->Value(), 10000);
        QCOMPARE(Shares(f), (QList<int>{60, 30, 0}));
        QCOMPARE(Enabled(f), (QList<bool>{true, true, false}));
        QCOMPARE(ForceTexts(f).last(), QStringLiteral("무소속"));
        // The working copy is checked as well as the fields. If only the fields were reset, the
        // discarded force in slot 2 would still be stored on leaving.
        QCOMPARE(SlotsOf(runner.Data().FCityWork), (Slots{{5, 60}, {7, 30}, {NoForce, 0}}));
        ClickCity(f, Other);
        // The copy is equal to the stored city again, so leaving has nothing to write and the save
        // stays unmarked.
        QVERIFY(!runner.Data().FModified);
        QCOMPARE(answers.Messages().size(), 0);
    }

    // ---- The share guard while typing -------------------------------------------

    void TypingPastTheWholeIsLoweredStepByStep_data()
    {
        QTest::addColumn<Slots>("occupation");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<int>>("shares");
        QTest::addColumn<int>("messages");
        // 60 + 30 + 11 = 101, one too many, so the field goes down to 10. The first digit alone
        // gives 91 and passes without a message.
        QTest::newRow("a digit making 101") << Slots{{5, 60}, {7, 30}, {8, 10}} << 2 << "11"
                                            << QList<int>{60, 30, 10} << 1;
        // One edit, one message, however many steps the field is lowered.
        QTest::newRow("50 beside 60 and 0") << Slots{{5, 10}, {7, 60}, {8, 0}} << 0 << "50"
                                            << QList<int>{40, 60, 0} << 1;
        // Neither neighbour holds anything, so the field may keep the whole 100 and the typed 150
        // is lowered to that.
        QTest::newRow("150 beside 0 and 0") << Slots{{5, 0}, {7, 0}, {8, 0}} << 1 << "150"
                                            << QList<int>{0, 100, 0} << 1;
        // 70 + 30 = 100 is allowed. The limit is passed only above 100, although the message
        // speaks of 100 or more.
        QTest::newRow("up to 100 exactly") << Slots{{5, 70}, {7, 0}} << 1 << "30"
                                           << QList<int>{70, 30, 0} << 0;
        // Neighbours already over the whole: the field falls to 0 and stays.
        QTest::newRow("beside 70 and 50") << Slots{{5, 70}, {7, 50}, {8, 0}} << 2 << "5"
                                          << QList<int>{70, 50, 0} << 1;
    }

    void TypingPastTheWholeIsLoweredStepByStep()
    {
        QFETCH(Slots, occupation);
        QFETCH(int, slot);
        QFETCH(QString, typed);
        QFETCH(QList<int>, shares);
        QFETCH(int, messages);
        TFormRunner runner(Save(City(occupation)));
        TScriptedAnswerer answers;
        QVERIFY(Open(runner));
        TForm1& f = runner.Form();
        QCOMPARE(answers.Messages().size(), 0);  // showing a city is no typing
        TFormRunner::TypeInto(ShareField(f, slot), typed);
        QCOMPARE(Shares(f), shares);
        // Builds a list with the message repeated as often as the row says; with 0 it is empty, so
        // an unexpected message fails as well as a missing one.
        QCOMPARE(answers.Texts(), QStringList(qsizetype(messages), TypedOverFull));
        for (const auto& message : answers.Messages())
            QCOMPARE(message.Type, TMessageService::Type::Information);
        // Typing, and the lowering that follows, stay in the fields and the working copy until the
        // city is left.
        QVERIFY(!runner.Data().FModified);
    }

    // ---- The share check on leaving the group ----------------------------------

    void LeavingSharesOverTheWholeKeepsTheCity_data()
    {
        QTest::addColumn<Slots>("occupation");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("refocused");
        // 70 + 50 = 120 is already in the save, so the group can be entered in this state without
        // typing anything.
        QTest::newRow("another city") << Slots{{5, 70}, {7, 50}, {8, 0}} << "city" << "CityOccupy1SpinEdit";
        QTest::newRow("maximum button") << Slots{{5, 70}, {7, 50}} << "BitBtn4" << "CityOccupy1SpinEdit";
        QTest::newRow("initial button") << Slots{{5, 70}, {7, 50}} << "BitBtn3" << "CityOccupy1SpinEdit";
        QTest::newRow("filter button") << Slots{{5, 70}, {7, 50}} << "ShowEnemy" << "CityOccupy1SpinEdit";
        QTest::newRow("development field") << Slots{{5, 70}, {7, 50}} << "CityTradeLevelSpinEdit"
                                           << "CityOccupy1SpinEdit";
        // Slot 1 is empty and its field cannot take the focus.
        QTest::newRow("slot 1 empty") << Slots{{NoForce, 0}, {7, 70}, {8, 50}} << "city" << "CityOccupy2SpinEdit";
    }

    void LeavingSharesOverTheWholeKeepsTheCity()
    {
        QFETCH(Slots, occupation);
        QFETCH(QString, target);
        QFETCH(QString, refocused);
        TFormRunner runner(Save(City(occupation)));
        TScriptedAnswerer answers;
        QVERIFY(Open(runner));
        TForm1& f = runner.Form();
        // Copied after Open, since showing a city may itself write to the image. From here on the
        // refused exit must not change a byte.
        const std::vector<std::uint8_t> image = runner.Data().FImage;
        const QList<int> shares = Shares(f);
        // The button's caption tells whether the filter was switched, so it is kept to show later
        // that the refused click did not get through.
        const QString filter = f.ShowEnemy->text();
        // The check belongs to leaving the group, so the focus has to be inside it first. Entering
        // raises no message, even at 120.
        TFormRunner::Click(f.CityOccupy2SpinEdit);
        QCOMPARE(answers.Messages().size(), 0);

        if (target == "city")
            ClickCity(f, Other);
        else
            TFormRunner::Click(f.findChild<QWidget*>(target));

        QCOMPARE(answers.Texts(), QStringList{LeftOverFull});
        QCOMPARE(answers.Messages().first().Type, TMessageService::Type::Information);
        // The focus goes to the first share field that is enabled: the first one normally, the
        // second when slot 1 is empty.
        QCOMPARE(QApplication::focusWidget()->objectName(), refocused);
        // The grid has to be back on the old row. A selection left on the neighbour would not
        // match the city in the fields, and later edits would seem to belong to the wrong city.
        QCOMPARE(f.CityGrid->Row(), TFormRunner::RowOf(f.CityGrid, Shown));
        QCOMPARE(f.CityNameLabel->text(), Name(Shown));
        QCOMPARE(Shares(f), shares);
        // The maximum button would have made this 9999, so 1000 shows that the click ended with
        // the refused exit.
        QCOMPARE(f.CityTradeLevelSpinEdit->Value(), 1000);  // no button was pressed
        QCOMPARE(f.ShowEnemy->text(), filter);
        QVERIFY(runner.Data().FImage == image);
        QVERIFY(!runner.Data().FModified);

        // Once set right, the city can be left and is stored.
        TFormRunner::TypeInto(QApplication::focusWidget(), "20");
        ClickCity(f, Other);
        QCOMPARE(f.CityNameLabel->text(), Name(Other));
        // 20 was typed over the 70 in the refocused field and the other holds 50, so the stored
        // total is 70. In the row with slot 1 empty the focus is in the second field, and the sum
        // is the same.
        QCOMPARE(ShareRules::ShareTotal(runner.Data().City(Shown)), 70);
        QCOMPARE(answers.Messages().size(), 1);
    }

    void LeavingSharesOverTheWholeForAnotherPageComesBack_data()
    {
        QTest::addColumn<bool>("byMouse");
        QTest::newRow("tab clicked") << true;
        QTest::newRow("Ctrl+Tab") << false;
    }

    void LeavingSharesOverTheWholeForAnotherPageComesBack()
    {
        QFETCH(bool, byMouse);
        TFormRunner runner(Save(City({{5, 70}, {7, 50}})));
        TScriptedAnswerer answers;
        QVERIFY(Open(runner));
        TForm1& f = runner.Form();
        TFormRunner::Click(f.CityOccupy2SpinEdit);
        if (byMouse) {
            // The tab bar is an inner child of the tab widget, so it is looked up by type. The
            // click goes to the middle of the tab with index 2, which is the next page.
            QTabBar* tabs = f.PageControl1->findChild<QTabBar*>();
            QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(2).center());
        } else {
            // The key is sent to the share field, where a player's focus would be, and reaches the
            // tab widget from there.
            QTest::keyClick(f.CityOccupy2SpinEdit, Qt::Key_Tab, Qt::ControlModifier);
        }
        // The return to the page may finish only after further events, so the focus is polled
        // instead of being checked once.
        QTRY_COMPARE(QApplication::focusWidget(), f.CityOccupy1SpinEdit);
        QCOMPARE(answers.Texts(), QStringList{LeftOverFull});
        QCOMPARE(f.PageControl1->currentWidget(), f.TabSheet2);
        QVERIFY(f.GroupBox4->isVisible());
        // Both pages are checked for visibility, because the current index could be right while
        // the wrong page is still drawn.
        QVERIFY(!f.TabSheet3->isVisible());
        QVERIFY(!runner.Data().FModified);
    }

    // Closing through the title bar with the focus in the shares of a city
    // stored with more than 100 in all: shares left as shown never keep the
    // window open, and the close question comes as usual; shares the player
    // typed still do, with the message.
    void ClosingWithSharesOverTheWhole_data()
    {
        QTest::addColumn<Slots>("occupation");
        QTest::addColumn<QString>("level");  // typed into the commerce level first; "" none
        QTest::addColumn<int>("share");      // the share field typed into (1 to 3); 0 none
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("messages");  // from the close on
        QTest::addColumn<bool>("closed");
        QTest::addColumn<int>("storedLevel");
        const QString closeQuestion = QStringLiteral("변경된 데이터를 저장하고 종료하시겟습니까?.");
        const Slots over{{5, 70}, {7, 50}};
        // 60 + 50 + 10 = 120 with no empty slot, so the third field is enabled and can be typed
        // into.
        const Slots overInThree{{5, 60}, {7, 50}, {8, 10}};
        QTest::newRow("only clicked into") << over << "" << 0 << "" << QStringList{} << true << 1000;
        QTest::newRow("only clicked into, three slots") << overInThree << "" << 0 << "" << QStringList{} << true
                                                        << 1000;
        // The changed level brings up the close question, but the untouched shares do not hold the
        // window. Yes then saves the level together with the shares still at 120.
        QTest::newRow("a level typed before") << over << "1500" << 0 << "" << QStringList{closeQuestion} << true
                                              << 1500;
        // Typed 5 where the others hold 110: lowered to 0, still over 100.
        QTest::newRow("a share typed") << overInThree << "" << 3 << "5" << QStringList{LeftOverFull} << false
                                       << 1000;
    }

    void ClosingWithSharesOverTheWhole()
    {
        QFETCH(Slots, occupation);
        QFETCH(QString, level);
        QFETCH(int, share);
        QFETCH(QString, typed);
        QFETCH(QStringList, messages);
        QFETCH(bool, closed);
        QFETCH(int, storedLevel);
        TFormRunner runner(Save(City(occupation)));
        // Prepares Yes for the close question. Rows that close without a question leave it unused.
        TScriptedAnswerer answers({TMessageService::Yes});
        QVERIFY(Open(runner));
        TForm1& f = runner.Form();
        // Read before anything is typed, so it can prove later that a close without changes, or a
        // refused one, left the file alone.
        const QByteArray before = runner.FileBytes();
        if (!level.isEmpty())
            TFormRunner::TypeInto(f.CityTradeLevelSpinEdit, level);
        // Puts the focus into the share group after any typing in the level field, so the close
        // starts from inside the group.
        TFormRunner::Click(f.CityOccupy2SpinEdit);
        if (share != 0) {
            TSpinEdit* const fields[] = {f.CityOccupy1SpinEdit, f.CityOccupy2SpinEdit, f.CityOccupy3SpinEdit};
            TFormRunner::TypeInto(fields[share - 1], typed);
        }
        // Typing a share may already have raised the message about lowering it. Clearing the list
        // leaves only what the close itself brings up.
        answers.Clear();

        QCOMPARE(f.close(), closed);  // as the title bar closes it
        QCOMPARE(answers.Texts(), messages);
        QCOMPARE(f.isVisible(), !closed);
        QCOMPARE(runner.Data().City(Shown).CommerceLevel(), storedLevel);
        if (closed) {
            // Stored as they were: the shares over 100 too.
            QCOMPARE(ShareRules::ShareTotal(runner.Data().City(Shown)), ShareRules::ShareTotal(City(occupation)));
            // With no change the file must have its old bytes. After a typed level and the answer
            // Yes it must be equal to the image in memory.
            if (level.isEmpty())
                QCOMPARE(runner.FileBytes(), before);
            else
                QCOMPARE(runner.FileBytes(), QByteArray(reinterpret_cast<const char*>(runner.Data().FImage.data()),
                                                        qsizetype(runner.Data().FImage.size())));
        } else {
            // A refused close leads to the same place as a refused click: the first enabled share
            // field.
            QCOMPARE(QApplication::focusWidget(), f.CityOccupy1SpinEdit);
            QCOMPARE(runner.FileBytes(), before);
        }
    }

    // ---- Taking a share and taking the city ------------------------------------

    void TakeShare_data()
    {
        QTest::addColumn<Slots>("occupation");
        QTest::addColumn<QString>("message");
        QTest::addColumn<Slots>("after");
        // The player gets what is missing to 100: 60 + 30 = 90, so 10 goes into the empty slot.
        QTest::newRow("empty slot") << Slots{{5, 60}, {7, 30}} << ""
                                    << Slots{{5, 60}, {7, 30}, {Player, 10}};
        // Two slots are empty. The first gets 100 - 30 = 70 and the other stays empty.
        QTest::newRow("first empty slot") << Slots{{NoForce, 0}, {7, 30}, {NoForce, 0}} << ""
                                          << Slots{{Player, 70}, {7, 30}, {NoForce, 0}};
        // The total is 99, with the 1 of the slot to be taken included, so the player gets 100 -
        // 99 = 1. Force 8 is replaced, and its old share is not added to the gain.
        QTest::newRow("60, 38, 1") << Slots{{5, 60}, {7, 38}, {8, 1}} << ""
                                   << Slots{{5, 60}, {7, 38}, {Player, 1}};
        // The total is 100, so nothing is left to give, even though the last slot has a share
        // small enough to be taken.
        QTest::newRow("60, 39, 1") << Slots{{5, 60}, {7, 39}, {8, 1}} << LeaveRoom
                                   << Slots{{5, 60}, {7, 39}, {8, 1}};
        // 10 would be free, but no slot is empty and none is below 2, so the player has no place
        // to go.
        QTest::newRow("none below 2") << Slots{{5, 50}, {7, 30}, {8, 10}} << NoSlotToTake
                                      << Slots{{5, 50}, {7, 30}, {8, 10}};
        // A slot is empty and 30 is free, yet the command is refused because the player already
        // holds a slot. One force must not get two slots in a city.
        QTest::newRow("already held") << Slots{{5, 40}, {Player, 30}} << AlreadyHeld
                                      << Slots{{5, 40}, {Player, 30}, {NoForce, 0}};
        QTest::newRow("all empty") << Slots{} << ""
                                   << Slots{{Player, 100}, {NoForce, 0}, {NoForce, 0}};
    }

    void TakeShare()
    {
        QFETCH(Slots, occupation);
        QFETCH(QString, message);
        QFETCH(Slots, after);
        TFormRunner runner(Save(City(occupation)));
        TScriptedAnswerer answers;
        QVERIFY(Open(runner));
        TForm1& f = runner.Form();
        TFormRunner::Click(f.BitBtn5);
        QCOMPARE(answers.Texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QList<int> shares;
        QList<bool> enabled;
        QStringList forces;
        // The expected fields, enabled states and labels all come from the slots in the row, so
        // each row has to list all of them, empty ones included.
        for (const auto& [force, share] : after) {
            shares.append(share);
            enabled.append(force != NoForce);
            forces.append(Cp949::Decode(runner.Data().ForceName(force)));
        }
        QCOMPARE(Shares(f), shares);
        QCOMPARE(Enabled(f), enabled);
        QCOMPARE(ForceTexts(f), forces);
        QVERIFY(runner.Data().FOccupyLive);
        QVERIFY(!runner.Data().FModified);

        // Leaving the city stores what the command did, or the unchanged slots after a refusal.
        // The count below also shows that leaving raised no second message.
        ClickCity(f, Other);
        QCOMPARE(SlotsOf(runner.Data().City(Shown)), after);
        QCOMPARE(answers.Messages().size(), message.isEmpty() ? 0 : 1);
    }

    void TakeShareCountsTheSharesAsTyped()
    {
        TFormRunner runner(Save(City({{5, 60}, {7, 39}, {8, 1}})));
        TScriptedAnswerer answers;
        QVERIFY(Open(runner));
        TForm1& f = runner.Form();
        // In the save the total is 60 + 39 + 1 = 100, which would bring the LeaveRoom message.
        // With the typed 29 it is 90, so the player gets 10 in place of force 8.
        TFormRunner::TypeInto(f.CityOccupy2SpinEdit, "29");
        TFormRunner::Click(f.BitBtn5);
        QCOMPARE(Shares(f), (QList<int>{60, 29, 10}));
        QCOMPARE(answers.Messages().size(), 0);
    }

    void Monopolize()
    {
        TFormRunner runner(Save(City({{5, 60}, {7, 30}, {8, 10}})));
        TScriptedAnswerer answers;
        QVERIFY(Open(runner));
        TForm1& f = runner.Form();
        TFormRunner::Click(f.BitBtn6);
        // The player is put into the first slot, whatever was there, and the other two are
        // emptied. Clearing only the shares would leave their forces in the city.
        QCOMPARE(Shares(f), (QList<int>{100, 0, 0}));
        QCOMPARE(Enabled(f), (QList<bool>{true, false, false}));
        QCOMPARE(ForceTexts(f), (QStringList{PlayerForceName, "무소속", "무소속"}));
        QVERIFY(runner.Data().FOccupyLive);
        QCOMPARE(answers.Messages().size(), 0);
        // Held now: taking a share is refused.
        TFormRunner::Click(f.BitBtn5);
        QCOMPARE(answers.Texts(), QStringList{AlreadyHeld});
        ClickCity(f, Other);
        QCOMPARE(SlotsOf(runner.Data().City(Shown)), (Slots{{Player, 100}, {NoForce, 0}, {NoForce, 0}}));
        QVERIFY(runner.Data().FModified);
    }

    // ---- The filter -----------------------------------------------------------------

    void FilterListsOnlyCitiesOfTheProtagonistsForce()
    {
        TSaveFixture save = Save();
        // The player's force is in the second slot, so the filter has to look beyond the first one
        // to find this city.
        save.SetCity(10, City({{5, 50}, {Player, 50}}, 700));
        save.SetCity(20, City({{Player, 100}}, 800));
        TFormRunner runner(save);
        QVERIFY(Open(runner));
        TForm1& f = runner.Form();
        TFormRunner::Click(f.ShowEnemy);
        // Two cities and the header. They stay in order of their numbers, and the first one listed
        // is shown at once.
        QCOMPARE(f.CityGrid->RowCount(), 3);
        QCOMPARE(f.CityGrid->Cell(0, 1), QStringLiteral("10"));
        QCOMPARE(f.CityGrid->Cell(0, 2), QStringLiteral("20"));
        QCOMPARE(f.CityNameLabel->text(), Name(10));
        QCOMPARE(f.CityTradeLevelSpinEdit->Value(), 700);
        TFormRunner::Click(f.ShowEnemy);
        QCOMPARE(f.CityGrid->RowCount(), Layout::CityCount + 1);
        // Switching the filter off goes to the first city of the full list and not back to the one
        // shown under the filter.
        QCOMPARE(f.CityNameLabel->text(), Name(0));
    }

    void FilterWithNoCityHeldShowsAndStoresNothing()
    {
        TFormRunner runner(Save());
        TScriptedAnswerer answers;
        QVERIFY(Open(runner));
        TForm1& f = runner.Form();
        // What was typed goes into the city shown before the list empties.
        TFormRunner::TypeInto(f.CityTradeLevelSpinEdit, "3333");
        TFormRunner::Click(f.ShowEnemy);
        // Switching the filter leaves the current city, so its typed level has to be stored before
        // the list is rebuilt without it.
        QCOMPARE(runner.Data().City(Shown).CommerceLevel(), 3333);
        // Cleared by hand, because the store just checked has set it. From here on the flag shows
        // only writes made while no city is shown.
        runner.Data().FModified = false;
        const std::vector<std::uint8_t> image = runner.Data().FImage;

        // The grid keeps one blank row under the header, so there is still a row to click even
        // though it stands for no city.
        QCOMPARE(f.CityGrid->RowCount(), 2);
        QCOMPARE(f.CityGrid->Cell(0, 1), QString());
        QCOMPARE(f.CityNameLabel->text(), QString());
        QCOMPARE(ForceTexts(f), (QStringList{"", "", ""}));
        QVERIFY(!f.Panel1->isEnabled());

        // Nothing the page offers reaches a city now.
        TFormRunner::ClickRow(f.CityGrid, 1);
        // The panel is disabled, so these clicks do nothing by themselves. The same commands are
        // therefore also called directly below, which tests their own guard for the case of no
        // city.
        TFormRunner::Click(f.BitBtn4);
        TFormRunner::Click(f.BitBtn6);
        TDataCtrl& data = runner.Data();
        data.SetCityMax();
        data.Monopolize();
        data.TakeShare();
        data.StoreCity();
        TFormRunner::Click(f.PlayerFirstNameEdit);
        // The image is compared as well as the flag, since a stray write could change bytes
        // without marking the save.
        QVERIFY(data.FImage == image);
        QVERIFY(!data.FModified);
        QCOMPARE(answers.Messages().size(), 0);

        // The full list shows its first city again, ready for input.
        TFormRunner::Click(f.ShowEnemy);
        QVERIFY(f.Panel1->isEnabled());
        QCOMPARE(f.CityNameLabel->text(), Name(0));
    }

    void NewLoadWithNoCityHeldWritesNothingOfTheOldCity()
    {
        TSaveFixture second;
        second.FillUnnamed(5).SetProtagonist(1);
        // The same city number as in the first save but with other values, so a leftover copy of
        // the old city written into the new save would be noticed.
        second.SetCity(Shown, City({{6, 100}}, 123));
        TFormRunner runner(Save());
        TScriptedAnswerer answers;
        QVERIFY(Open(runner));
        TForm1& f = runner.Form();
        TFormRunner::Click(f.ShowEnemy);  // the filter on: the first save lists nothing
        QVERIFY(second.WriteTo(runner.PathOf("Savedat2.KRV")));
        // The answer has to be ready before the button is clicked, because the open dialog asks
        // for it during the click.
        runner.AnswerOpenDialog(runner.PathOf("Savedat2.KRV"));
        TFormRunner::Click(f.FileNameBtn);
        QCOMPARE(runner.Data().FFileName, runner.PathOf("Savedat2.KRV"));
        // The filter stays on through the load, and the player holds nothing in the second save
        // either, so no city is shown and nothing replaces the old one on the page.
        QCOMPARE(f.CityGrid->Cell(0, 1), QString());
        TFormRunner::Click(f.ShowEnemy);
        // Leaving and selecting cities are the moments when a working copy is stored. Going to the
        // neighbour and back gives a stale one its chance to overwrite city 3.
        ClickCity(f, Other);
        ClickCity(f, Shown);
        QVERIFY(!runner.Data().FModified);
        QVERIFY(runner.Data().City(Shown) == second.City(Shown));
        QCOMPARE(f.CityTradeLevelSpinEdit->Value(), 123);
    }

    // ---- With the real message boxes --------------------------------------------

    // The boxes open inside the change event of the key typed and inside the
    // exit of a click; a player answers each.
    void RealMessageBoxesWhileTyping()
    {
        TFormRunner runner(Save(City({{5, 10}, {7, 60}, {8, 0}})));
        QVERIFY(Open(runner));
        TForm1& f = runner.Form();
        QStringList shown;
        // Wraps the real box so that its text is noted before it opens. The earlier handler is
        // kept to be put back at the end.
        const auto previous = TMessageService::SetHandler(
            [&shown](const QString& text, TMessageService::Type type, TMessageService::Buttons buttons) {
                shown.append(text);
                return TMessageBox::Run(text, type, buttons);
            });
        QTimer answerer;
        // A modal box blocks the typing code in an event loop of its own, so the answer has to
        // come from a timer that fires inside that loop. When no box is open the timer does
        // nothing.
        connect(&answerer, &QTimer::timeout, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                QTest::keyClick(box, Qt::Key_Return);
        });
        answerer.start(5);

        TFormRunner::TypeInto(f.CityOccupy1SpinEdit, "50");
        // 50 + 60 = 110, so the field is lowered to 40. The box took the focus in the middle of
        // the change event, and the result still has to be the same as with scripted answers.
        QCOMPARE(Shares(f), (QList<int>{40, 60, 0}));
        QCOMPARE(shown, QStringList(1, TypedOverFull));
        QVERIFY(Reactivate(f));
        TFormRunner::TypeInto(f.CityOccupy3SpinEdit, "7");
        // 40 + 60 is already 100, so the 7 falls to 0, with one more box.
        QCOMPARE(Shares(f), (QList<int>{40, 60, 0}));
        QCOMPARE(shown.size(), 2);
        QVERIFY(Reactivate(f));

        // With the total at exactly 100 the group can be left, so the click on the neighbour goes
        // through without a box.
        TFormRunner::Click(f.CityOccupy2SpinEdit);
        ClickCity(f, Other);
        QCOMPARE(f.CityNameLabel->text(), Name(Other));
        // Force 8 keeps its slot with a share of 0. A share of 0 does not make a slot empty; only
        // NoForce does.
        QCOMPARE(SlotsOf(runner.Data().City(Shown)), (Slots{{5, 40}, {7, 60}, {8, 0}}));

        answerer.stop();
        // The handler installed above refers to the local list shown, so it is taken out before
        // that list goes away.
        TMessageService::SetHandler(previous);
    }

    void RealMessageBoxOnLeavingKeepsTheCity()
    {
        TFormRunner runner(Save(City({{5, 70}, {7, 50}})));
        QVERIFY(Open(runner));
        TForm1& f = runner.Form();
        // Counts the boxes answered, since the handler used here is the plain one and keeps no
        // list.
        int boxes = 0;
        QTimer answerer;
        connect(&answerer, &QTimer::timeout, [&boxes] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                ++boxes;
                QTest::keyClick(box, Qt::Key_Return);
            }
        });
        const auto previous = TMessageService::SetHandler(&TMessageBox::Run);
        answerer.start(5);
        TFormRunner::Click(f.CityOccupy2SpinEdit);
        ClickCity(f, Other);
        // Opening the box moves the focus again while the exit is still being handled. Exactly one
        // box shows that this did not start the check a second time.
        QCOMPARE(boxes, 1);
        QVERIFY(Reactivate(f));
        QCOMPARE(QApplication::focusWidget(), f.CityOccupy1SpinEdit);
        QCOMPARE(f.CityNameLabel->text(), Name(Shown));
        // The grid was in the middle of a click when the box opened, so its row is checked too:
        // the rest of the click must not move the selection to the neighbour.
        QCOMPARE(f.CityGrid->Row(), TFormRunner::RowOf(f.CityGrid, Shown));
        QVERIFY(!runner.Data().FModified);
        // The next click is the player's own again.
        TFormRunner::TypeInto(f.CityOccupy1SpinEdit, "50");
        // 50 + 50 = 100, so this time the city can be left. It also shows that the refusal did not
        // leave later clicks blocked.
        ClickCity(f, Other);
        QCOMPARE(f.CityNameLabel->text(), Name(Other));
        QCOMPARE(SlotsOf(runner.Data().City(Shown)), (Slots{{5, 50}, {7, 50}, {NoForce, 0}}));
        answerer.stop();
        TMessageService::SetHandler(previous);
    }
};

// Supplies main with a QApplication, which the widgets need. The moc output is included below
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TstCitiesPage)
#include "tst_citiespage.moc"
