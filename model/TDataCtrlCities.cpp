// The cities page: listing, showing and storing cities through the working
// copy FCityWork, and the commands that change its occupation slots.

#include "model/TDataCtrl.h"

void TDataCtrl::ListCities() {}
void TDataCtrl::ShowCity() {}
void TDataCtrl::ShowOccupation(CityRecord&) {}
void TDataCtrl::StoreCity() {}
void TDataCtrl::SetCityMax() {}
void TDataCtrl::Monopolize() {}
void TDataCtrl::TakeShare() {}
