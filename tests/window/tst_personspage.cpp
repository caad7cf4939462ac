// The persons page driven as a player drives it: the list and its filter,
// the seven attributes committed on leaving their box, the buttons of the
// box, and employing or dismissing a person.

#include "support/TFormRunner.h"
#include "support/TScriptedAnswerer.h"

#include "Mv4Edit/TDataCtrl.h"
#include "kit/TSpinEdit.h"
#include "kit/TStringGrid.h"
#include "save/SaveLayout.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <array>

namespace {

// Compared letter for letter with the text of the message the form shows, so the spelling here has
// to follow the program's.
const QString EmployQuestion = QStringLiteral(
    "타세력의 인물을 등용하면 해고시 무소속으로 되고 겜의진행이 잘 안될수 있습니다. 등용하시겟습니까?");
const QString ItemsReturned = QStringLiteral("가지고 있던 아이템을 전부 회수 했습니다.");

constexpr int OwnForce = 2;  // of protagonist 1
constexpr int Rapier = 24;   // "칠흑색 레이피아"
constexpr int Shield = 49;   // "푸른 떡갈나무의 방패"
constexpr int Gloves = 74;   // "마법의 가죽장갑"
constexpr int Sextant = 125; // "육분의"
// A number a person can carry that belongs to no item the dismissal hands back: the slot holding
// it is emptied, and the item table stays as it is.
constexpr int NoSuchItem = 200;

// Record bytes of the seven fields, in the order of the fields.
constexpr std::array<std::size_t, 7> FieldBytes = {
    Layout::Person::Constitution, Layout::Person::Dexterity, Layout::Person::Charm, Layout::Person::Intellect,
    Layout::Person::Spirit,       Layout::Person::Luck,      Layout::Person::Hp};

// Protagonist 1 (template record 1, force 2) named "한 세레나 비", and persons
// of every kind the list must tell apart.
TSaveFixture Hero()
{
    TSaveFixture save;
    save.FillUnnamed(1234)
        .SetProtagonist(1)
        .SetProtagonistName(QStringLiteral("세레나"), QStringLiteral("비"), QStringLiteral("한"))
        .SetForceName(QStringLiteral("한 상회"));
    // The seven values differ from one another, so a field that is read from or written to the
    // wrong byte shows up in the comparison.
    save.SetPerson(0, TSaveFixture::NewPerson(0, {10, 20, 30, 40, 50, 60}, 70));
    // Of the own force and with a constitution of 90, yet expected in neither list: it is the
    // protagonist's template record, and the protagonist is listed as person 213.
    save.SetPerson(1, TSaveFixture::NewPerson(OwnForce, {90, 90, 90, 90, 90, 90}, 90));
    // Constitution 255, dexterity 251 and HP 255 lie above the fields' maximum of 250, charm lies
    // on it and intellect on the minimum. Belonging 1 stays empty between two filled ones, so a
    // slot shown in the wrong place is noticed.
    PersonRecord strong = TSaveFixture::NewPerson(OwnForce, {255, 251, 250, 0, 1, 2}, 255);
    strong.SetWeapon(Rapier);
    strong.SetArmour(Shield);
    strong.SetBelonging(0, Gloves);
    strong.SetBelonging(2, Sextant);
    save.SetPerson(2, strong);
    // Only the marker can keep this person off the list. Person 79 has no force either and is
    // listed.
    PersonRecord hidden = TSaveFixture::NewPerson(Layout::NoForce, {50, 50, 50, 50, 50, 50});
    hidden.SetMarker(Layout::HiddenPersonMarker);
    save.SetPerson(3, hidden);
    // A constitution of 0 marks an empty slot, whatever the force and the other values say, so
    // this record must not be listed.
    save.SetPerson(4, TSaveFixture::NewPerson(OwnForce, {0, 50, 50, 50, 50, 50}));
    save.SetPerson(79, TSaveFixture::NewPerson(Layout::NoForce, {11, 12, 13, 14, 15, 16}, 17));
    save.SetPerson(80, TSaveFixture::NewPerson(OwnForce, {21, 22, 23, 24, 25, 26}, 27));
    save.SetPerson(100, TSaveFixture::NewPerson(5, {31, 32, 33, 34, 35, 36}, 37));
    save.SetPerson(Layout::ProtagonistSlot, TSaveFixture::NewPerson(OwnForce, {80, 81, 82, 83, 84, 85}, 86));
    return save;
}

// The order is that of FieldBytes. Shown and Stored can therefore be compared with the same seven
// numbers, and a change of order here needs the same change there.
std::array<TSpinEdit*, 7> Fields(TForm1& f)
{
    return {f.PersonsConSpinEdit, f.PersonsDexSpinEdit, f.PersonsChaSpinEdit, f.PersonsIntSpinEdit,
            f.PersonsMinSpinEdit, f.PersonsLucSpinEdit, f.PersonsHpSpinEdit};
}

QList<int> Shown(TForm1& f)
{
    QList<int> values;
    for (TSpinEdit* field : Fields(f))
        values << int(field->Value());
    return values;
}

// Reads the raw bytes of the record, not the fields, so a stored 255 comes back as 255 even where
// the page shows 250.
QList<int> Stored(const PersonRecord& person)
{
    QList<int> values;
    for (std::size_t at : FieldBytes)
        values << person.Byte(at);
    return values;
}

// Row 0 is the heading, so counting starts at 1. A blank row would read as 0, the same as person
// 0, because toInt() gives 0 for text that is no number; the test of the empty list looks at the
// cell itself for that reason.
QList<int> Listed(const TStringGrid* grid)
{
    QList<int> indices;
    for (int row = 1; row < grid->RowCount(); ++row)
        indices << grid->Cell(0, row).toInt();
    return indices;
}

// The person must be listed under the current filter. A failed check here returns from this helper
// alone: the failure is recorded, but the calling test runs on with the row it had before.
void ClickPerson(TForm1& f, int person)
{
    const int row = TFormRunner::RowOf(f.PersonsGrid, person);
    QVERIFY2(row > 0, qPrintable(QStringLiteral("person %1 is not listed").arg(person)));
    TFormRunner::ClickRow(f.PersonsGrid, row);
    QCOMPARE(f.PersonsGrid->Row(), row);
}

// Empty slots keep their place between the bars: five empty slots give "||||", and a person
// without a second belonging has two bars in a row.
QString ItemsText(TForm1& f)
{
    return QStringList{f.PersonsItem1Label->text(), f.PersonsItem2Label->text(), f.PersonsItem3Label->text(),
                       f.PersonsItem4Label->text(), f.PersonsItem5Label->text()}
        .join(QLatin1Char('|'));
}

}  // namespace

// Each test opens its own window on a fresh save from Hero(), so the tests share no state and can
// run alone or in any order.
class TstPersonsPage : public QObject
{
    Q_OBJECT

private slots:
    void PageShowsItsControls()
    {
        TFormRunner runner(Hero());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        QCOMPARE(f.PageControl1->tabText(0), QStringLiteral("인물"));
        // Inside the page, so that the index column's heading is whole.
        QCOMPARE(f.PersonsGrid->geometry(), QRect(0, 0, 213, 285));
        QCOMPARE(TFormRunner::AsDrawn(f.GroupBox1->geometry(), QRect(220, 52, 273, 109)), QString());
        QCOMPARE(f.GroupBox2->title(), QStringLiteral("소지아이템"));
        QCOMPARE(f.PersonsGrid->Cell(0, 0), QStringLiteral("번호"));
        QCOMPARE(f.PersonsGrid->Cell(1, 0), QStringLiteral("이름"));
        // The maximum is 250 though a byte holds up to 255, so a record can contain values the
        // field cannot show. Three characters still leave room for "300" and "-5", which lie
        // outside the range and have to be bounded when stored.
        for (TSpinEdit* field : Fields(f)) {
            QCOMPARE(field->parentWidget(), f.GroupBox1);
            QCOMPARE(field->MinValue(), 0);
            QCOMPARE(field->MaxValue(), 250);
            QCOMPARE(field->MaxBytes(), 3);
        }
        for (QPushButton* button : {f.EmployBtn, f.BitBtn1, f.BitBtn2})
            QCOMPARE(button->parentWidget(), f.GroupBox1);
        QCOMPARE(TFormRunner::Caption(f.BitBtn1->text()), QStringLiteral("초기값"));
        QCOMPARE(TFormRunner::Caption(f.BitBtn2->text()), QStringLiteral("최대값"));
        const QStringList captions{f.Label11->text(), f.Label12->text(), f.Label13->text(), f.Label14->text(),
                                   f.Label15->text(), f.Label16->text(), f.Label17->text()};
        QCOMPARE(captions, (QStringList{"체력", "민첩", "매력", "지력", "정신", "운세", "HP"}));
        const QStringList slotCaptions{f.Label18->text(), f.Label19->text(), f.Label20->text(), f.Label21->text(),
                                f.Label22->text()};
        QCOMPARE(slotCaptions, (QStringList{"무     기", "방 어 구", "소지품1", "소지품2", "소지품3"}));
        QCOMPARE(f.PersonsItem5Label->parentWidget(), f.GroupBox2);
        QCOMPARE(f.PersonsItem5Label->pos(), QPoint(66, 100));
    }

    void ListedPersons_data()
    {
        QTest::addColumn<bool>("ownForceOnly");
        QTest::addColumn<QList<int>>("indices");
        QTest::addColumn<QStringList>("names");
        // Persons 1, 3 and 4 are left out: the template record, the hidden person and the empty
        // slot. The blanks at the end of some names belong to the expected text, since the cells
        // are compared exactly.
        QTest::newRow("everyone") << false << QList<int>{0, 2, 79, 80, 100, 213}
                                  << QStringList{"라파엘 카스톨 ", "릴 알고트 ", "예비1  ", "미등용", "알수없음",
                                                 "한 세레나 비"};
        QTest::newRow("own force only") << true << QList<int>{2, 80, 213}
                                        << QStringList{"릴 알고트 ", "미등용", "한 세레나 비"};
    }

    void ListedPersons()
    {
        QFETCH(bool, ownForceOnly);
        QFETCH(QList<int>, indices);
        QFETCH(QStringList, names);
        TFormRunner runner(Hero());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        // A later row is picked before the list is made anew.
        ClickPerson(f, 100);
        // The page opens with everyone listed, so one click turns the filter on. Person 100 stood
        // in row 5 and is of force 5; the filtered list has only rows 1 to 3, so the old row
        // cannot be kept and the first one must become current.
        if (ownForceOnly)
            TFormRunner::Click(f.ShowEnemy);
        QCOMPARE(Listed(f.PersonsGrid), indices);
        QStringList listedNames;
        for (int row = 1; row < f.PersonsGrid->RowCount(); ++row)
            listedNames << f.PersonsGrid->Cell(1, row);
        QCOMPARE(listedNames, names);
        if (ownForceOnly) {
            // The first listed person is current and shown.
            QCOMPARE(f.PersonsGrid->Row(), 1);
            QCOMPARE(f.PersonsNameLabel->text(), names.first());
        }
        // Picking rows and filtering only look at the data, so neither may mark the save as
        // changed.
        QVERIFY(!runner.Data().FModified);
    }

    void ClickedPersonIsShown_data()
    {
        QTest::addColumn<int>("person");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("force");
        QTest::addColumn<QList<int>>("values");
        QTest::addColumn<QString>("items");
        QTest::addColumn<QString>("button");
        QTest::newRow("another force") << 0 << "라파엘 카스톨 " << "카스톨상회" << QList<int>{10, 20, 30, 40, 50, 60, 70}
                                       << "||||" << "등용";
        // The record holds 255, 251 and 250 for the first three values and 255 for HP. The fields
        // show 250 for each of them, and the empty fourth slot appears as the two bars before the
        // last item.
        QTest::newRow("own force, values above 250 and items")
            << 2 << "릴 알고트 " << "한 상회" << QList<int>{250, 250, 250, 0, 1, 2, 250}
            << "칠흑색 레이피아|푸른 떡갈나무의 방패|마법의 가죽장갑||육분의" << "해고";
        QTest::newRow("unaffiliated") << 79 << "예비1  " << "무소속" << QList<int>{11, 12, 13, 14, 15, 16, 17}
                                      << "||||" << "등용";
        QTest::newRow("the protagonist") << 213 << "한 세레나 비" << "한 상회" << QList<int>{80, 81, 82, 83, 84, 85, 86}
                                         << "||||" << "해고";
    }

    void ClickedPersonIsShown()
    {
        QFETCH(int, person);
        QFETCH(QString, name);
        QFETCH(QString, force);
        QFETCH(QList<int>, values);
        QFETCH(QString, items);
        QFETCH(QString, button);
        TFormRunner runner(Hero());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        // Another person is picked first, so what the page shows afterwards comes from a change of
        // row and not from the state it opened in.
        ClickPerson(f, person == 0 ? 2 : 0);
        ClickPerson(f, person);
        QCOMPARE(f.PersonsNameLabel->text(), name);
        QCOMPARE(f.PersonsForceLabel->text(), force);
        QCOMPARE(Shown(f), values);
        QCOMPARE(ItemsText(f), items);
        QCOMPARE(TFormRunner::Caption(f.EmployBtn->text()), button);
        // Holds for person 2 as well, whose record differs from what is shown: the focus never
        // entered the box, so there was no leaving that could store the bounded values.
        QVERIFY(!runner.Data().FModified);
    }

    void KeyboardWalksThePersons()
    {
        TFormRunner runner(Hero());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        ClickPerson(f, 0);
        // Person 0 is in row 1 and person 2 in row 2, because person 1 is not listed. Down
        // therefore goes from 0 to 2.
        QTest::keyClick(f.PersonsGrid, Qt::Key_Down);
        QCOMPARE(f.PersonsNameLabel->text(), QStringLiteral("릴 알고트 "));
        QTest::keyClick(f.PersonsGrid, Qt::Key_End);
        QCOMPARE(f.PersonsNameLabel->text(), QStringLiteral("한 세레나 비"));
        QCOMPARE(Shown(f), (QList<int>{80, 81, 82, 83, 84, 85, 86}));
    }

    void TypedValueGoesToThePersonTypedInto()
    {
        TFormRunner runner(Hero());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        ClickPerson(f, 0);
        TFormRunner::TypeInto(f.PersonsConSpinEdit, QStringLiteral("200"));
        TFormRunner::TypeInto(f.PersonsHpSpinEdit, QStringLiteral("7"));
        // The click takes the focus out of the box, which stores the fields. That must happen
        // before the current person changes; otherwise 200 and 7 would land in person 79.
        ClickPerson(f, 79);
        QCOMPARE(Stored(runner.Data().Person(0)), (QList<int>{200, 20, 30, 40, 50, 60, 7}));
        QCOMPARE(Stored(runner.Data().Person(79)), (QList<int>{11, 12, 13, 14, 15, 16, 17}));
        QCOMPARE(f.PersonsNameLabel->text(), QStringLiteral("예비1  "));
        QCOMPARE(Shown(f), (QList<int>{11, 12, 13, 14, 15, 16, 17}));
        QVERIFY(runner.Data().FModified);
    }

    // Nothing is typed in either row. For person 2 the shown 250s differ from the stored 255, 251
    // and 255, so leaving the box alone changes the record; for person 0 the same bytes are
    // written and the save stays unmodified.
    void LeavingTheBoxStoresWhatIsShown_data()
    {
        QTest::addColumn<int>("person");
        QTest::addColumn<QList<int>>("after");
        QTest::addColumn<bool>("modified");
        QTest::newRow("values above 250 come back as 250") << 2 << QList<int>{250, 250, 250, 0, 1, 2, 250} << true;
        QTest::newRow("values within the fields change nothing") << 0 << QList<int>{10, 20, 30, 40, 50, 60, 70} << false;
    }

    void LeavingTheBoxStoresWhatIsShown()
    {
        QFETCH(int, person);
        QFETCH(QList<int>, after);
        QFETCH(bool, modified);
        TFormRunner runner(Hero());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        ClickPerson(f, person);
        // A copy taken before the store, so the whole record can be compared afterwards and not
        // just the seven fields.
        const PersonRecord before = runner.Data().Person(person);
        // The first click brings the focus into the box and the second takes it out, which
        // triggers the store. The second also filters the list, and person 0 drops out of it, so
        // the record is read by its number and not through the page.
        TFormRunner::Click(f.PersonsDexSpinEdit);
        TFormRunner::Click(f.ShowEnemy);
        const PersonRecord stored = runner.Data().Person(person);
        QCOMPARE(Stored(stored), after);
        QCOMPARE(runner.Data().FModified, modified);
        // Every other byte of the record stays.
        PersonRecord expected = before;
        for (std::size_t i = 0; i < FieldBytes.size(); ++i)
            expected.SetByte(FieldBytes[i], std::uint8_t(after[int(i)]));
        QVERIFY(stored == expected);
    }

    // An empty field is stored as 0, and a constitution of 0 is what makes a slot count as empty.
    // The record thus disappears from the list, but not before the list is built again.
    void EmptiedConstitutionEmptiesTheSlot()
    {
        TFormRunner runner(Hero());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        ClickPerson(f, 0);
        TFormRunner::TypeInto(f.PersonsConSpinEdit, QString());
        ClickPerson(f, 79);
        QCOMPARE(runner.Data().Person(0).Constitution(), 0);
        QVERIFY(runner.Data().FModified);
        // Still listed until the list is made anew.
        QCOMPARE(TFormRunner::RowOf(f.PersonsGrid, 0), 1);
        // Two clicks turn the filter on and off again: the list is rebuilt and ends up showing
        // everyone, now without person 0.
        TFormRunner::Click(f.ShowEnemy);
        TFormRunner::Click(f.ShowEnemy);
        QCOMPARE(Listed(f.PersonsGrid), (QList<int>{2, 79, 80, 100, 213}));
    }

    void InitialValuesDiscardWhatWasTyped()
    {
        TFormRunner runner(Hero());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        ClickPerson(f, 0);
        TFormRunner::TypeInto(f.PersonsConSpinEdit, QStringLiteral("200"));
        TFormRunner::TypeInto(f.PersonsHpSpinEdit, QStringLiteral("99"));
        // The button sits inside the box, so clicking it is no leaving and the typed 200 and 99
        // are not stored. The fields are filled from the record again, which still holds 10 and
        // 70.
        TFormRunner::Click(f.BitBtn1);
        QCOMPARE(Shown(f), (QList<int>{10, 20, 30, 40, 50, 60, 70}));
        QVERIFY(TFormRunner::HasFocus(f.PersonsConSpinEdit));
        ClickPerson(f, 79);
        QCOMPARE(Stored(runner.Data().Person(0)), (QList<int>{10, 20, 30, 40, 50, 60, 70}));
        QVERIFY(!runner.Data().FModified);
    }

    void MaxValuesAreStoredOnLeaving()
    {
        TFormRunner runner(Hero());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        ClickPerson(f, 0);
        // The button changes the fields alone. The record and the modified flag follow when the
        // focus leaves the box, so the flag is checked both before and after the click on person
        // 79.
        TFormRunner::Click(f.BitBtn2);
        const QList<int> max{250, 250, 250, 250, 250, 250, 250};
        QCOMPARE(Shown(f), max);
        QVERIFY(TFormRunner::HasFocus(f.PersonsConSpinEdit));
        QVERIFY(!runner.Data().FModified);
        ClickPerson(f, 79);
        QCOMPARE(Stored(runner.Data().Person(0)), max);
        QVERIFY(runner.Data().FModified);
    }

    // Cutting the number down to a byte would give 300 - 256 = 44 and -5 + 256 = 251. The value
    // has to be limited to 0..250 before it becomes a byte.
    void ValueBeyondTheFieldIsStoredAsItsBound_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("stored");
        QTest::newRow("300, not 300 as a byte (44)") << "300" << 250;
        QTest::newRow("-5, not -5 as a byte (251)") << "-5" << 0;
    }

    // A store while the field still holds what was typed (before it was left)
    // takes the value the field would show on leaving.
    void ValueBeyondTheFieldIsStoredAsItsBound()
    {
        QFETCH(QString, typed);
        QFETCH(int, stored);
        TFormRunner runner(Hero());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        ClickPerson(f, 0);
        TFormRunner::TypeInto(f.PersonsConSpinEdit, typed);
        // Makes sure the field has not corrected the text yet; otherwise the store below would be
        // given a value already within range and the test would prove nothing.
        QCOMPARE(f.PersonsConSpinEdit->Text(), typed);
        runner.Data().StorePerson();
        QCOMPARE(runner.Data().Person(0).Constitution(), stored);
    }

    void EmployingAsksForAnotherForcesPerson_data()
    {
        QTest::addColumn<int>("person");
        QTest::addColumn<int>("answer");  // 0: no question expected
        QTest::addColumn<int>("force");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("forceName");
        using M = TMessageService;
        const QString own = QStringLiteral("한 상회");
        QTest::newRow("another force, yes") << 0 << int(M::Yes) << OwnForce << "해고" << own;
        QTest::newRow("another force, no") << 0 << int(M::No) << 0 << "등용" << "카스톨상회";
        // Closing the box gives Cancel, which is none of the two buttons offered, and the person
        // is employed all the same. Only No leaves the force as it was.
        QTest::newRow("another force, closed") << 0 << int(M::Cancel) << OwnForce << "해고" << own;
        QTest::newRow("person 100 of force 5, yes") << 100 << int(M::Yes) << OwnForce << "해고" << own;
        QTest::newRow("unaffiliated, no question") << 79 << 0 << OwnForce << "해고" << own;
        // The protagonist is already of the own force, so the button reads as for a dismissal, yet
        // pressing it asks nothing and changes nothing.
        QTest::newRow("the protagonist stays") << 213 << 0 << OwnForce << "해고" << own;
    }

    void EmployingAsksForAnotherForcesPerson()
    {
        QFETCH(int, person);
        QFETCH(int, answer);
        QFETCH(int, force);
        QFETCH(QString, button);
        QFETCH(QString, forceName);
        TFormRunner runner(Hero());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        ClickPerson(f, person);
        const PersonRecord before = runner.Data().Person(person);
        TScriptedAnswerer answers;
        // The answer is queued before the click, because the question is asked and answered while
        // the click is being handled.
        if (answer)
            answers.Answer(TMessageService::Button(answer));
        TFormRunner::Click(f.EmployBtn);
        QCOMPARE(answers.Texts(), answer ? QStringList{EmployQuestion} : QStringList{});
        if (answer) {
            QCOMPARE(answers.Messages().first().Type, TMessageService::Type::Information);
            QCOMPARE(answers.Messages().first().Buttons, TMessageService::Yes | TMessageService::No);
        }
        const PersonRecord after = runner.Data().Person(person);
        QCOMPARE(after.Force(), force);
        // With No and with the protagonist the force stays the same, and then the save must not
        // count as modified either.
        const bool changed = force != before.Force();
        QCOMPARE(runner.Data().FModified, changed);
        // Only the force may differ. The persons in the rows have all their values within 250, so
        // storing the fields along with the employment would not alter a byte.
        PersonRecord expected = before;
        expected.SetForce(force);
        QVERIFY(after == expected);
        QCOMPARE(TFormRunner::Caption(f.EmployBtn->text()), button);
        QCOMPARE(f.PersonsForceLabel->text(), forceName);
        QVERIFY(TFormRunner::HasFocus(f.PersonsConSpinEdit));
    }

    void DismissalReturnsTheItems()
    {
        TFormRunner runner(Hero());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        TFormRunner::Click(f.ShowEnemy);  // the protagonist's force alone
        // An item far down the list was picked earlier.
        f.ItemGrid->SetRow(100);
        PersonRecord carrier = runner.Data().Person(2);
        // Fills the slot Hero() left empty, so the person carries something in all five slots, one
        // of them without an entry to give back.
        carrier.SetBelonging(1, NoSuchItem);
        runner.Data().PutPerson(2, carrier);
        // Preparing the person is not the change under test. With the flag cleared, finding it set
        // at the end shows that the dismissal set it.
        runner.Data().FModified = false;
        // The bytes are copied out of the table, since the dismissal changes the table in place.
        const QByteArray before = QByteArray(reinterpret_cast<const char*>(runner.Data().FItems),
                                             Layout::ItemCount * qsizetype(Layout::ItemEntrySize));
        ClickPerson(f, 2);
        // The focus goes from this field to a button of the same box, so no leaving stores the 99.
        // The dismissal has to do it itself.
        TFormRunner::TypeInto(f.PersonsIntSpinEdit, QStringLiteral("99"));
        TScriptedAnswerer answers;
        TFormRunner::Click(f.EmployBtn);

        // One message covers all the items together, and it has only an OK button.
        QCOMPARE(answers.Texts(), QStringList{ItemsReturned});
        QCOMPARE(answers.Messages().first().Buttons, TMessageService::Ok);
        const PersonRecord after = runner.Data().Person(2);
        QCOMPARE(after.Force(), Layout::NoForce);
        for (int item : {after.Weapon(), after.Armour(), after.Belonging(0), after.Belonging(1), after.Belonging(2)})
            QCOMPARE(item, Layout::NoItem);
        // What was typed is stored with the dismissal, and the fields above
        // 250 as they were shown.
        QCOMPARE(Stored(after), (QList<int>{250, 250, 250, 99, 1, 2, 250}));
        QVERIFY(runner.Data().FModified);

        // The items are the protagonist's again, and nothing else of the table changed.
        QByteArray expected = before;
        // Each of the four items changes one byte, its state, and the table is then compared
        // whole. Number 200 adds no change here.
        for (int item : {Rapier, Shield, Gloves, Sextant})
            expected[qsizetype(item * Layout::ItemEntrySize + Layout::Item::State)] = char(Layout::ItemStateHeld);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(runner.Data().FItems), expected.size()), expected);
        // The item list was made anew.
        QCOMPARE(f.ItemGrid->Row(), 1);
        // The heading takes row 0, so item 24 is in row 25.
        for (int item : {Rapier, Shield, Gloves, Sextant})
            QCOMPARE(f.ItemGrid->Cell(1, item + 1), QStringLiteral("4"));

        QCOMPARE(ItemsText(f), QStringLiteral("||||"));
        QCOMPARE(TFormRunner::Caption(f.EmployBtn->text()), QStringLiteral("등용"));
        QCOMPARE(f.PersonsForceLabel->text(), QStringLiteral("무소속"));
        // Listed until the list is made anew, though the filter shows the own force alone.
        QCOMPARE(Listed(f.PersonsGrid), (QList<int>{2, 80, 213}));
        // The filter goes off and on again, so the rebuilt list is once more that of the own
        // force, and person 2, now without a force, is gone from it.
        TFormRunner::Click(f.ShowEnemy);
        TFormRunner::Click(f.ShowEnemy);
        QCOMPARE(Listed(f.PersonsGrid), (QList<int>{80, 213}));
    }

    // Person 80 carries nothing, so there is no message and the item list is not rebuilt, which
    // the row still standing at 100 shows. The change of force alone marks the save as modified.
    void DismissalWithoutItemsSaysNothing()
    {
        TFormRunner runner(Hero());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        f.ItemGrid->SetRow(100);
        ClickPerson(f, 80);
        TScriptedAnswerer answers;
        TFormRunner::Click(f.EmployBtn);
        QCOMPARE(answers.Messages().size(), 0);
        QCOMPARE(runner.Data().Person(80).Force(), Layout::NoForce);
        QCOMPARE(f.ItemGrid->Row(), 100);
        QVERIFY(runner.Data().FModified);
    }

    // With the filter on and nobody of the own force, the list has no record:
    // the fields then edit nobody.
    void EmptyListEditsNobody()
    {
        TSaveFixture save = Hero();
        // These three are the ones the filter would list. Persons 1 and 4 remain in the own force
        // but are not listed anyway, so the filtered list ends up empty.
        for (int person : {2, 80, Layout::ProtagonistSlot})
            save.SetPerson(person, TSaveFixture::NewPerson(5, {40, 40, 40, 40, 40, 40}));
        TFormRunner runner(save);
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        TFormRunner::Click(f.ShowEnemy);
        // The heading and one blank row: the grid keeps a row even without a person, and it can
        // still be clicked, as is done below.
        QCOMPARE(f.PersonsGrid->RowCount(), 2);
        QCOMPARE(f.PersonsGrid->Cell(0, 1), QString());
        QCOMPARE(f.PersonsNameLabel->text(), QString());
        QCOMPARE(f.PersonsConSpinEdit->Text(), QStringLiteral("0"));
        QVERIFY(!f.GroupBox1->isEnabled());
        const QByteArray before = runner.FileBytes();
        TScriptedAnswerer answers;
        // Typing, both buttons and the blank row are tried in turn. Without a current person none
        // of them may ask a question, mark the save or reach a record, and the save that follows
        // must leave the file byte for byte the same.
        TFormRunner::TypeInto(f.PersonsConSpinEdit, QStringLiteral("200"));
        TFormRunner::Click(f.BitBtn2);
        TFormRunner::Click(f.EmployBtn);
        TFormRunner::ClickRow(f.PersonsGrid, 1);
        QCOMPARE(answers.Messages().size(), 0);
        QVERIFY(!runner.Data().FModified);
        TFormRunner::Click(f.SaveBtn);
        QCOMPARE(runner.FileBytes(), before);

        // The whole list again: the first person is shown and can be edited.
        TFormRunner::Click(f.ShowEnemy);
        QVERIFY(f.GroupBox1->isEnabled());
        QCOMPARE(f.PersonsNameLabel->text(), f.PersonsGrid->Cell(1, 1));
    }

    void EditReachesTheSavedFile()
    {
        TFormRunner runner(Hero());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        const QByteArray before = runner.FileBytes();
        ClickPerson(f, 100);
        TFormRunner::TypeInto(f.PersonsDexSpinEdit, QStringLiteral("123"));
        // Save is clicked straight from the field, so leaving the box must store the 123 before
        // the file is written.
        TFormRunner::Click(f.SaveBtn);
        QByteArray expected = before;
        // Start of the person table, plus 100 whole records, plus the place of dexterity within a
        // record. This one byte is the only difference allowed in the whole file.
        expected[qsizetype(Layout::PersonTableOffset + 100 * Layout::PersonRecordSize + Layout::Person::Dexterity)] =
            char(123);
        QCOMPARE(runner.FileBytes(), expected);
        QVERIFY(!runner.Data().FModified);
    }

    // The rows hold object names, which findChild looks up, so each widget's object name has to
    // match its member's name. After HP the order returns to constitution and not to the grid.
    void EnterMovesAlongTheFields_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("grid") << "PersonsGrid" << "PersonsConSpinEdit";
        QTest::newRow("constitution") << "PersonsConSpinEdit" << "PersonsDexSpinEdit";
        QTest::newRow("dexterity") << "PersonsDexSpinEdit" << "PersonsChaSpinEdit";
        QTest::newRow("charm") << "PersonsChaSpinEdit" << "PersonsIntSpinEdit";
        QTest::newRow("intellect") << "PersonsIntSpinEdit" << "PersonsMinSpinEdit";
        QTest::newRow("spirit") << "PersonsMinSpinEdit" << "PersonsLucSpinEdit";
        QTest::newRow("luck") << "PersonsLucSpinEdit" << "PersonsHpSpinEdit";
        QTest::newRow("hp wraps") << "PersonsHpSpinEdit" << "PersonsConSpinEdit";
    }

    void EnterMovesAlongTheFields()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        TFormRunner runner(Hero());
        QVERIFY(runner.Start());
        auto* source = runner.Form().findChild<QWidget*>(from);
        auto* target = runner.Form().findChild<QWidget*>(to);
        // A grid needs a click on one of its rows to have a current person, where a field just
        // needs the focus.
        if (auto* grid = qobject_cast<TStringGrid*>(source))
            TFormRunner::ClickRow(grid, 2);
        else
            TFormRunner::Click(source);
        TFormRunner::PressEnter(source);
        QVERIFY(TFormRunner::HasFocus(target));
    }

    void DoubleClickGoesToTheFirstField()
    {
        TFormRunner runner(Hero());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        // The model counts from 0 without the heading, so its row 1 is row 2 of the grid, which is
        // person 2. The rectangle is in the coordinates of the viewport, and the click has to be
        // sent there.
        const QModelIndex cell = f.PersonsGrid->model()->index(1, 1);
        QTest::mouseDClick(f.PersonsGrid->viewport(), Qt::LeftButton, {}, f.PersonsGrid->visualRect(cell).center());
        QCOMPARE(f.PersonsGrid->Row(), 2);
        QVERIFY(TFormRunner::HasFocus(f.PersonsConSpinEdit));
        QCOMPARE(f.PersonsNameLabel->text(), QStringLiteral("릴 알고트 "));
    }
};

// Supplies main() with an application object, which the widgets need. The class is declared in
// this .cpp, so the code generated for its slots has to be included below it.
QTEST_MAIN(TstPersonsPage)
#include "tst_personspage.moc"
