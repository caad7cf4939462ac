// The items page: every item with its state and place, who holds the one
// picked, and stepping an item's state.

#include "Mv4Edit/TForm1.h"

#include "Mv4Edit/FormLayout.h"
#include "model/TDataCtrl.h"

#include <QLabel>

void TForm1::CreateItemsPage()
{
    ItemLabel = new QLabel(TabSheet3);
    ItemWhomLabel = new QLabel(TabSheet3);
}

void TForm1::ItemGridClick() {}
void TForm1::ItemGridDblClick() {}
void TForm1::ItemGridKeyPress(QKeyEvent*) {}
