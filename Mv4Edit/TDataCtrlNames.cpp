// The name lookups of TDataCtrl, in the save library: the protagonist and
// the player's force go by the image the data control holds.

#include "Mv4Edit/TDataCtrl.h"

#include "save/SaveNames.h"

// Name lookups take two paths. Force and person names go through a view built anew on each call
// from the header, force name and player force held at that moment, so a renamed protagonist or
// force shows at the next lookup. The rest read nothing from the object and pass straight to
// SaveNames.
TSaveView TDataCtrl::View() const { return TSaveView(FHeader, FForceName, FPlayerForce); }

QByteArray TDataCtrl::ForceName(int force) const { return View().ForceName(force); }
// The ships page passes NamePart3 to get a captain's family name alone, the persons page FullName.
QByteArray TDataCtrl::PersonName(int person, int flags) const { return View().PersonName(person, flags); }
QByteArray TDataCtrl::CityName(int city) { return SaveNames::CityName(city); }
QByteArray TDataCtrl::ItemName(int item) { return SaveNames::ItemName(item); }
QByteArray TDataCtrl::ItemKindName(int item) { return SaveNames::ItemKindName(item); }
QByteArray TDataCtrl::ShipTypeName(int type) { return SaveNames::ShipTypeName(type); }
QByteArray TDataCtrl::GunName(int gun) { return SaveNames::GunName(gun); }
QByteArray TDataCtrl::RoomName(int room) { return SaveNames::RoomName(room); }
// Takes a place in the sail boxes' list, counted from 0, not the sail code a ship record stores.
QByteArray TDataCtrl::SailListName(int position) { return SaveNames::SailListName(position); }
QByteArray TDataCtrl::SailNameOfCode(int code) { return SaveNames::SailNameOfCode(code); }
int TDataCtrl::ShipTypeIndexOf(const QByteArray& text) { return SaveNames::ShipTypeIndexOf(text); }
int TDataCtrl::GunIndexOf(const QByteArray& text) { return SaveNames::GunIndexOf(text); }
// Callers take 0 as no sail named.
int TDataCtrl::SailCodeOf(const QByteArray& text) { return SaveNames::SailCodeOf(text); }
