#pragma once
// The names of the save's indices (code page 949 bytes), looked up in the
// name tables. Each lookup tests its table's range first and then its
// special values, and falls back to "알수없음" or to the empty text. The
// names that depend on a save (its protagonist, its force) are TSaveView's.

#include <QByteArray>

namespace SaveNames {

QByteArray Unknown();  // "알수없음"
QByteArray CityName(int city);
QByteArray ItemName(int item);
QByteArray ItemKindName(int item);
QByteArray ShipTypeName(int type);
QByteArray GunName(int gun);
QByteArray RoomName(int room);
QByteArray SailListName(int position);
QByteArray SailNameOfCode(int code);
// The index of a name in its table; the empty slot's value when it is none.
int ShipTypeIndexOf(const QByteArray& text);
int GunIndexOf(const QByteArray& text);
int SailCodeOf(const QByteArray& text);  // 0, no sail, for none

}  // namespace SaveNames
