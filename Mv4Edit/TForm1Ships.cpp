// The ships page: the list of ships, a ship's name, type, gun, fittings and
// sails, its rooms, and the holds and fittings that act at once.

#include "Mv4Edit/TForm1.h"

#include "Mv4Edit/FormLayout.h"
#include "model/TDataCtrl.h"

void TForm1::CreateShipsPage() {}

void TForm1::ShipGridClick() {}
void TForm1::ShipGridDblClick() {}
void TForm1::GroupBox5Exit() {}
void TForm1::Button1Click() {}
void TForm1::AppendCheck1Click() {}
void TForm1::AppendCheck9Click() {}
void TForm1::AppendCheck5Click() {}
void TForm1::AppendCheck6Click() {}
