// The persons page: the list of persons, their seven attributes, the items
// they carry, and employing or dismissing them.

#include "Mv4Edit/TForm1.h"

#include "Mv4Edit/FormLayout.h"
#include "model/TDataCtrl.h"

void TForm1::CreatePersonsPage() {}

void TForm1::PersonsGridClick() {}
void TForm1::PersonsGridEnter() {}
void TForm1::PersonsGridDblClick() {}
void TForm1::GroupBox1Exit() {}
void TForm1::BitBtn1Click() {}
void TForm1::BitBtn2Click() {}
void TForm1::EmployBtnClick() {}
