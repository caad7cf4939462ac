// The persons page: listing, showing and storing persons, and employing or
// dismissing them for the protagonist's force.

#include "Mv4Edit/TDataCtrl.h"

#include "Mv4Edit/TForm1.h"
#include "kit/TMessageService.h"
#include "kit/TSpinEdit.h"
#include "kit/TStringGrid.h"
#include "save/ItemRules.h"
#include "save/RecordRules.h"
#include "save/SaveLayout.h"
#include "text/Cp949.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <array>
#include <vector>

namespace {

enum PersonColumn { IndexColumn = 0, NameColumn = 1 };

const QString EmployQuestion = QStringLiteral(
    "타세력의 인물을 등용하면 해고시 무소속으로 되고 겜의진행이 잘 안될수 있습니다. 등용하시겟습니까?");
const QString ItemsReturned = QStringLiteral("가지고 있던 아이템을 전부 회수 했습니다.");
const QString Dismiss = QStringLiteral("해고(&H)");
const QString Employ = QStringLiteral("등용(&H)");

using PersonRules::AttributeLimit;
using PersonRules::FieldBytes;
using PersonRules::FieldCount;

std::array<TSpinEdit*, FieldCount> AttributeFields(const TForm1& f)
{
    return {f.PersonsConSpinEdit, f.PersonsDexSpinEdit, f.PersonsChaSpinEdit, f.PersonsIntSpinEdit,
            f.PersonsMinSpinEdit, f.PersonsLucSpinEdit, f.PersonsHpSpinEdit};
}

using PersonRules::CarriedItems;
using PersonRules::CarriedSlots;

std::array<QLabel*, CarriedSlots> ItemLabels(const TForm1& f)
{
    return {f.PersonsItem1Label, f.PersonsItem2Label, f.PersonsItem3Label, f.PersonsItem4Label,
            f.PersonsItem5Label};
}

// The protagonist's own record goes by the name of the protagonist chosen.
int NameIndexOf(const TDataCtrl& data, int person)
{
    return person == Layout::ProtagonistSlot ? data.ProtagonistIndex() : person;
}

// The template record of the chosen protagonist, empty slots and hidden
// persons are no persons of the game; the filter keeps the protagonist's
// force alone.
bool IsListed(const TDataCtrl& data, int index)
{
    if (index == data.ProtagonistIndex())
        return false;
    const PersonRecord person = data.Person(index);
    if (person.IsEmpty() || person.IsHidden())
        return false;
    return data.FShowAll || person.Force() == data.FPlayerForce;
}

// Empties every item slot of person; each item it held goes back to the
// protagonist. Tells whether any slot held something.
bool ReturnItems(TDataCtrl& data, PersonRecord& person)
{
    const PersonRules::HandedBack back = PersonRules::EmptySlots(person);
    for (int k = 0; k < back.Count; ++k) {
        const int item = back.Items[static_cast<std::size_t>(k)];
        data.PutItem(item, ItemRules::TakenBack(data.Item(item)));
    }
    return back.Any;
}

// An empty list (the filter on, and nobody of the protagonist's force
// listed): nothing is shown, and the attributes take no input that would have
// nobody to go to.
void ShowNoPerson(TForm1& f)
{
    f.PersonsNameLabel->clear();
    f.PersonsForceLabel->clear();
    for (TSpinEdit* field : AttributeFields(f))
        field->SetValue(0);
    for (QLabel* label : ItemLabels(f))
        label->clear();
    f.GroupBox1->setEnabled(false);
}

// A person's name as the list and the panel show it.
QString ShownName(const TDataCtrl& data, int person)
{
    return Cp949::Decode(data.PersonName(NameIndexOf(data, person), TDataCtrl::FullName));
}

// The person's name and force. The protagonist's force goes by the name the
// player gave it; that name, and the protagonist's own, may change while the
// person is shown.
void ShowPersonLabels(TForm1& f, const TDataCtrl& data, int index, const PersonRecord& person)
{
    f.PersonsNameLabel->setText(ShownName(data, index));
    f.PersonsForceLabel->setText(Cp949::Decode(data.ForceName(person.Force())));
}

}  // namespace

void TDataCtrl::ListPersons()
{
    if (!Form1 || !HasImage())
        return;
    TStringGrid* grid = Form1->PersonsGrid;
    grid->SetCell(IndexColumn, 0, QStringLiteral("번호"));
    grid->SetCell(NameColumn, 0, QStringLiteral("이름"));
    std::vector<int> listed;
    for (int i = 0; i < Layout::PersonCount; ++i) {
        if (IsListed(*this, i))
            listed.push_back(i);
    }
    StartListing(grid, static_cast<int>(listed.size()));
    int row = 1;
    for (int i : listed) {
        grid->SetCell(IndexColumn, row, NumberText(i));
        grid->SetCell(NameColumn, row, ShownName(*this, i));
        ++row;
    }
    ShowPerson();
}

void TDataCtrl::ShowPerson()
{
    if (!Form1 || !HasImage())
        return;
    TForm1& f = *Form1;
    const int index = CurrentRecord(f.PersonsGrid);
    if (index < 0) {
        ShowNoPerson(f);
        return;
    }
    f.GroupBox1->setEnabled(true);
    const PersonRecord person = Person(index);
    ShowPersonLabels(f, *this, index, person);

    const auto fields = AttributeFields(f);
    for (int i = 0; i < FieldCount; ++i)
        fields[i]->SetValue(std::min<int>(person.Byte(FieldBytes[i]), AttributeLimit));

    const auto labels = ItemLabels(f);
    const auto items = CarriedItems(person);
    for (std::size_t i = 0; i < labels.size(); ++i)
        labels[i]->setText(Cp949::Decode(ItemName(items[i])));

    f.EmployBtn->setText(person.Force() == FPlayerForce ? Dismiss : Employ);
}

void TDataCtrl::ShowPersonNames()
{
    if (!Form1 || !HasImage())
        return;
    TForm1& f = *Form1;
    // Of the persons listed only the protagonist's own record is named from
    // the image; the others' names are the game's.
    const int row = RowOfRecord(f.PersonsGrid, Layout::ProtagonistSlot);
    if (row > 0)
        f.PersonsGrid->SetCell(NameColumn, row, ShownName(*this, Layout::ProtagonistSlot));
    const int index = CurrentRecord(f.PersonsGrid);
    if (index >= 0)
        ShowPersonLabels(f, *this, index, Person(index));
}

void TDataCtrl::StorePerson()
{
    if (!Form1 || !HasImage())
        return;
    const int index = CurrentRecord(Form1->PersonsGrid);
    if (index < 0)
        return;
    const PersonRecord stored = Person(index);
    PersonRecord record = stored;
    const auto fields = AttributeFields(*Form1);
    for (int i = 0; i < FieldCount; ++i) {
        // A value typed beyond the field counts as the bound it is put at on
        // leaving the field; taken as a byte first, 300 would become 44.
        const qint64 value = fields[i]->Clamped(fields[i]->Value());
        record.SetByte(FieldBytes[i], static_cast<std::uint8_t>(std::min<qint64>(value, AttributeLimit)));
        fields[i]->EndTyping();
    }
    // A stored value above the limit shows as 250 and so comes back as 250:
    // leaving the fields then rewrites it.
    if (record == stored)
        return;
    PutPerson(index, record);
    FModified = true;
}

void TDataCtrl::SetPersonsMax()
{
    if (!Form1 || !HasImage())
        return;
    for (TSpinEdit* field : AttributeFields(*Form1))
        field->SetValue(AttributeLimit);
}

void TDataCtrl::ToggleEmploy()
{
    if (!Form1 || !HasImage())
        return;
    const int index = CurrentRecord(Form1->PersonsGrid);
    if (index < 0 || index == Layout::ProtagonistSlot)
        return;
    PersonRecord person = Person(index);
    const int force = person.Force();
    // A person taken from another force is left unaffiliated when dismissed,
    // which the game may not expect.
    if (force != FPlayerForce && force != Layout::NoForce
        && TMessageService::Show(EmployQuestion, TMessageService::Type::Information,
                                 TMessageService::Yes | TMessageService::No)
            == TMessageService::No)
        return;

    bool itemsReturned = false;
    if (force == FPlayerForce) {
        itemsReturned = ReturnItems(*this, person);
        person.SetForce(Layout::NoForce);
    } else {
        person.SetForce(FPlayerForce);
    }
    PutPerson(index, person);
    FModified = true;
    if (itemsReturned) {
        TMessageService::Show(ItemsReturned, TMessageService::Type::Information, TMessageService::Ok);
        ListItems();
    }
    // What was typed for the person counts as well.
    StorePerson();
    ShowPerson();
}

int TDataCtrl::MaxAllPersons(const std::vector<int>& persons)
{
    int changed = 0;
    for (const int person : persons)
        changed += PutPerson(person, PersonRules::Maximized(Person(person))) ? 1 : 0;
    return changed;
}
