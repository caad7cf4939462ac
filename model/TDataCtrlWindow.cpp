// What the pages share: filling them after a load, the list filter, and the
// way an operation finds the record of a list grid's current row.

#include "model/TDataCtrl.h"

#include "Mv4Edit/TForm1.h"
#include "kit/TStringGrid.h"

#include <QLabel>
#include <QPushButton>

#include <vector>

// After a load: the protagonist, then the lists of persons, cities, items
// and ships, each showing its first row.
void TDataCtrl::FillPages()
{
    if (!Form1)
        return;
    ShowPlayer();
    ListPersons();
    ListCities();
    ListItems();
    ListShips();
    // Nothing is said about an item's holder until an item is picked.
    Form1->ItemLabel->clear();
    Form1->ItemWhomLabel->clear();
}

void TDataCtrl::ToggleShowAll()
{
    if (!Form1)
        return;
    // The caption names the view the next click gives.
    Form1->ShowEnemy->setText(FShowAll ? QStringLiteral("전체를 본다") : QStringLiteral("주인공만본다"));
    FShowAll = !FShowAll;
    ListPersons();
    ListCities();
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

void TDataCtrl::StartListing(TStringGrid* grid)
{
    grid->SetRowCount(2);
    grid->ClearRow(1);
}
