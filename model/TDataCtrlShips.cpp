// The ships page: listing, showing and storing ships, and the holds that
// change at once.

#include "model/TDataCtrl.h"

void TDataCtrl::FillShipLists() {}
void TDataCtrl::ListShips() {}
void TDataCtrl::ShowShip() {}
void TDataCtrl::StoreShip() {}
void TDataCtrl::SetHoldRoom(int, bool) {}
