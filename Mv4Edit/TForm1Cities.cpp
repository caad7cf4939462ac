// The cities page: the list of cities, their development and funds, and the
// occupation shares with their guard against totals over 100.

#include "Mv4Edit/TForm1.h"

#include "Mv4Edit/FormLayout.h"
#include "model/TDataCtrl.h"

void TForm1::CreateCitiesPage() {}

void TForm1::CityGridClick() {}
void TForm1::Panel1Exit() {}
void TForm1::BitBtn3Click() {}
void TForm1::BitBtn4Click() {}
void TForm1::CityOccupy1SpinEditChange() {}
void TForm1::CityOccupy2SpinEditChange() {}
void TForm1::CityOccupy3SpinEditChange() {}
void TForm1::GroupBox4Exit() {}
void TForm1::BitBtn5Click() {}
void TForm1::BitBtn6Click() {}
