// The items page: listing items, finding who holds one, stepping its state.

#include "Mv4Edit/TDataCtrl.h"

#include "Mv4Edit/TForm1.h"
#include "kit/TStringGrid.h"
#include "save/ItemRules.h"
#include "save/SaveLayout.h"
#include "text/Cp949.h"

#include <QLabel>

namespace {

enum ItemColumn { IndexColumn = 0, StateColumn = 1, NameColumn = 2 };

const QString Owner = QStringLiteral("소유자");
const QString SoldAt = QStringLiteral("파는곳");
const QString Attached = QStringLiteral("부착함");

// The first person whose item slots hold item; -1 when nobody carries it.
// The template record of the chosen protagonist, empty slots and hidden
// persons are no real persons and never count.
int CarrierOf(const TDataCtrl& data, int item)
{
    for (int i = 0; i < Layout::PersonCount; ++i) {
        if (i == data.ProtagonistIndex())
            continue;
        const PersonRecord person = data.Person(i);
        if (person.IsEmpty() || person.IsHidden())
            continue;
        if (person.Weapon() == item || person.Armour() == item)
            return i;
        for (int b = 0; b < Layout::Person::BelongingCount; ++b) {
            if (person.Belonging(b) == item)
                return i;
        }
    }
    return -1;
}

// The first ship in use that wears item as its figurehead; -1 when none.
int ShipWearing(const TDataCtrl& data, int item)
{
    for (int i = 0; i < Layout::ShipCount; ++i) {
        const ShipRecord ship = data.Ship(i);
        if (!ship.IsEmpty() && ship.Figurehead() + Layout::FigureheadItemBase == item)
            return i;
    }
    return -1;
}

void ShowHolder(const QString& what, const QByteArray& whom)
{
    Form1->ItemLabel->setText(what);
    Form1->ItemWhomLabel->setText(Cp949::Decode(whom));
}

}  // namespace

void TDataCtrl::ListItems()
{
    if (!Form1 || !HasImage())
        return;
    TStringGrid* grid = Form1->ItemGrid;
    grid->SetCell(IndexColumn, 0, QStringLiteral("번호"));
    grid->SetCell(StateColumn, 0, QStringLiteral("상태"));
    grid->SetCell(NameColumn, 0, QStringLiteral("이름"));
    StartListing(grid, Layout::ItemCount);
    for (int i = 0; i < Layout::ItemCount; ++i) {
        const ItemEntry item = Item(i);
        const int row = i + 1;
        grid->SetCell(IndexColumn, row, NumberText(i));
        grid->SetCell(StateColumn, row, NumberText(item.State()));
        // "(place) name", put together in one buffer: arg() would parse its
        // pattern anew for each of the rows.
        const QString place = NumberText(item.Place());
        const QString itemName = Cp949::Decode(ItemName(i));
        QString name;
        name.reserve(place.size() + itemName.size() + 3);
        name += u'(';
        name += place;
        name += u") ";
        name += itemName;
        grid->SetCell(NameColumn, row, name);
    }
    ShowItemInfo();
}

void TDataCtrl::ShowItemInfo()
{
    if (!Form1 || !HasImage())
        return;
    TForm1& f = *Form1;
    const int index = CurrentRecord(f.ItemGrid);
    if (index < 0)
        return;
    f.ItemLabel->clear();
    f.ItemWhomLabel->clear();
    f.ItemTypeLabel->setText(Cp949::Decode(ItemKindName(index)));

    const ItemEntry item = Item(index);
    // State 4: the protagonist has it, wherever else it may still appear.
    if (item.State() == Layout::ItemStateHeld) {
        ShowHolder(Owner, PersonName(ProtagonistIndex(), NamePart3));
        return;
    }
    if (item.Place() < Layout::CityCount)
        ShowHolder(SoldAt, CityName(item.Place()));
    // Someone holding the item says more than the guild that sells it.
    if (ItemRules::IsCarriedByPersons(index)) {
        const int carrier = CarrierOf(*this, index);
        if (carrier >= 0) {
            const int named = carrier == Layout::ProtagonistSlot ? ProtagonistIndex() : carrier;
            ShowHolder(Owner, PersonName(named, NamePart3));
        }
    } else if (ItemRules::IsFigurehead(index)) {
        const int ship = ShipWearing(*this, index);
        if (ship >= 0)
            ShowHolder(Attached, Ship(ship).Name());
    }
}

void TDataCtrl::ShowItemHolder()
{
    // A holder is named by a name that may change meanwhile: the
    // protagonist's, or a ship's.
    if (!Form1 || Form1->ItemLabel->text().isEmpty())
        return;
    ShowItemInfo();
}

void TDataCtrl::CycleItemState()
{
    if (!Form1 || !HasImage())
        return;
    TStringGrid* grid = Form1->ItemGrid;
    const int index = CurrentRecord(grid);
    if (index < 0 || index >= Layout::ItemCount)
        return;
    ItemEntry item = Item(index);
    item.SetState(ItemRules::NextState(item.State()));
    PutItem(index, item);
    grid->SetCell(StateColumn, grid->Row(), NumberText(item.State()));
    ShowItemInfo();
    FModified = true;
}
