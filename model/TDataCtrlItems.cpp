// The items page: listing items, finding who holds one, stepping its state.

#include "model/TDataCtrl.h"

void TDataCtrl::ListItems() {}
void TDataCtrl::ShowItemInfo() {}
void TDataCtrl::CycleItemState() {}
