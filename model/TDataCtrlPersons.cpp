// The persons page: listing, showing and storing persons, and employing or
// dismissing them for the protagonist's force.

#include "model/TDataCtrl.h"

void TDataCtrl::ListPersons() {}
void TDataCtrl::ShowPerson() {}
void TDataCtrl::StorePerson() {}
void TDataCtrl::SetPersonsMax() {}
void TDataCtrl::ToggleEmploy() {}
