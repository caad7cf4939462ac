// What the pages share: filling them after a load, the list filter, and the
// way an operation finds the record of a list grid's current row.

#include "Mv4Edit/TDataCtrl.h"

#include "Mv4Edit/TForm1.h"
#include "kit/TStringGrid.h"
#include "save/SaveLayout.h"

#include <QLabel>
#include <QPushButton>

#include <vector>

// After a load: the protagonist, then the lists of persons, cities, items
// and ships, each showing its first row. The pages after the first exist
// only once the window has been painted (TForm1::BuildPages): the first
// load of a start-up lists them then.
void TDataCtrl::FillPages()
{
    if (!Form1)
        return;
    ShowPlayer();
    ListPersons();
    if (Form1->PagesBuilt())
        ListLaterPages();
}

void TDataCtrl::ListLaterPages()
{
    ListCities();
    ListItems();
    ListShips();
    // Nothing is said about an item's holder until an item is picked.
    Form1->ItemLabel->clear();
    Form1->ItemWhomLabel->clear();
}

void TDataCtrl::FillLaterPages()
{
    if (!Form1 || !HasImage())
        return;
    // In the order of a load at start-up: what showing a city or a ship
    // writes lands where it did, before the history starts.
    ListLaterPages();
    StartHistory();
    FillShipLists();
}

void TDataCtrl::ToggleShowAll()
{
    if (!Form1)
        return;
    // The caption names the view the next click gives.
    Form1->ShowEnemy->setText(FShowAll ? QStringLiteral("전체를 본다(&E)") : QStringLiteral("주인공만본다(&E)"));
    FShowAll = !FShowAll;
    ListPersons();
    ListCities();
}

namespace {
// The tables a step changed, and the fields of the protagonist panel;
// everything when it changed any other byte (the protagonist chosen, the
// forces), which any page may show.
struct TTouched {
    bool Persons = false;
    bool Cities = false;
    bool Items = false;
    bool Ships = false;
    bool Panel = false;
    bool Other = false;
};

bool Within(std::size_t at, std::size_t start, std::size_t width) { return at >= start && at < start + width; }

// The bytes the protagonist panel shows and stores: the name parts with
// their copies, the force name, the level, the force value and the gold of
// the protagonist's force at gold.
bool InPanel(std::size_t at, std::size_t gold)
{
    for (const std::size_t part : Layout::NamePartOffsets) {
        if (Within(at, part, Layout::NamePartWidth))
            return true;
    }
    // The copies run on into the force name, which ends the block.
    constexpr std::size_t copiesAndForce = Layout::ForceNameOffset + Layout::ForceNameWidth - Layout::NameCopyOffset;
    return at == Layout::LevelOffset || Within(at, Layout::ForceValueOffset, sizeof(std::int32_t))
        || Within(at, gold, Layout::GoldWidth) || Within(at, Layout::NameCopyOffset, copiesAndForce);
}

TTouched TouchedBy(const TEditHistory::Step* step, std::size_t gold)
{
    TTouched touched;
    if (!step) {
        touched.Other = true;
        return touched;
    }
    for (const TEditHistory::Run& run : *step) {
        for (std::size_t at = run.Offset; at < run.Offset + run.After.size(); ++at) {
            if (Within(at, Layout::PersonTableOffset, std::size_t(Layout::PersonCount) * Layout::PersonRecordSize))
                touched.Persons = true;
            else if (Within(at, Layout::CityTableOffset, std::size_t(Layout::CityCount) * Layout::CityRecordSize))
                touched.Cities = true;
            else if (Within(at, Layout::ItemTableOffset, std::size_t(Layout::ItemCount) * Layout::ItemEntrySize))
                touched.Items = true;
            else if (Within(at, Layout::ShipTableOffset, std::size_t(Layout::ShipCount) * Layout::ShipRecordSize))
                touched.Ships = true;
            else if (InPanel(at, gold))
                touched.Panel = true;
            else
                touched.Other = true;
        }
    }
    return touched;
}
}  // namespace

void TDataCtrl::ShowImage(const TEditHistory::Step* step)
{
    if (!Form1 || !HasImage())
        return;
    TForm1& f = *Form1;
    const TTouched touched = TouchedBy(step, static_cast<std::size_t>(FGold - FImage.data()));
    const bool all = touched.Other;
    struct List {
        TStringGrid* Grid;
        void (TDataCtrl::*Show)();
        int Record;
    };
    List lists[] = {{f.PersonsGrid, &TDataCtrl::ShowPerson, -1},
                    {f.CityGrid, &TDataCtrl::ShowCity, -1},
                    {f.ItemGrid, &TDataCtrl::ShowItemInfo, -1},
                    {f.ShipGrid, &TDataCtrl::ShowShip, -1}};
    for (List& list : lists)
        list.Record = CurrentRecord(list.Grid);
    const QString item = f.ItemLabel->text();
    const QString holder = f.ItemWhomLabel->text();
    if (all || touched.Panel)
        ShowPlayer();
    if (all || touched.Persons)
        ListPersons();
    if (all || touched.Cities)
        ListCities();
    if (all || touched.Items)
        ListItems();
    else if (touched.Persons || touched.Ships)
        ShowItemInfo();  // the item's holder: a person, or a ship by its name
    if (all || touched.Ships)
        ListShips();
    for (const List& list : lists) {
        const int row = RowOfRecord(list.Grid, list.Record);
        if (row > 0 && row != list.Grid->Row()) {
            list.Grid->SetRow(row);
            (this->*list.Show)();
        }
    }
    // A name of the panel's shows on the other pages too; a page listed
    // anew shows it already, the others are named anew in place.
    if (!all && touched.Panel)
        ShowNames();
    // The item's holder was shown only once an item had been picked.
    if (item.isEmpty() && holder.isEmpty()) {
        f.ItemLabel->clear();
        f.ItemWhomLabel->clear();
    }
}

void TDataCtrl::ShowNames()
{
    if (!Form1 || !HasImage())
        return;
    ShowPersonNames();
    ShowCityHolders();
    ShowItemHolder();
    ShowShipNames();
}

int TDataCtrl::RowOfRecord(const TStringGrid* grid, int record)
{
    if (!grid || record < 0)
        return -1;
    for (int row = 1; row < grid->RowCount(); ++row) {
        bool ok = false;
        if (grid->Cell(0, row).trimmed().toInt(&ok) == record && ok)
            return row;
    }
    return -1;
}

int TDataCtrl::CurrentRecord(const TStringGrid* grid)
{
    if (!grid)
        return -1;
    bool ok = false;
    const int index = grid->Cell(0, grid->Row()).trimmed().toInt(&ok);
    return ok && index >= 0 ? index : -1;
}

QString TDataCtrl::NumberText(int number)
{
    static const std::vector<QString> texts = [] {
        std::vector<QString> made;
        for (int i = 0; i < 256; ++i)
            made.push_back(QString::number(i));
        return made;
    }();
    if (number >= 0 && number < static_cast<int>(texts.size()))
        return texts[static_cast<std::size_t>(number)];
    return QString::number(number);
}

void TDataCtrl::StartListing(TStringGrid* grid, int rows)
{
    // The rows already there keep their cells, whose texts the listing sets
    // anew: a text that stays costs nothing, and no row is taken out and put
    // back. The list then starts at its first row, at the top.
    grid->SetRowCount(rows + 1);
    if (rows == 0)
        grid->ClearRow(1);
    grid->SetRow(1);
    grid->scrollToTop();
}
