/*
 * Turns the indices and codes stored in a save into names and back, using the shared TNameTables.
 * Names are compared byte for byte, so text passed in must have the tables' encoding. An index
 * outside its table yields the unknown text or an empty array, depending on the function, and
 * unmatched text yields a fixed number.
 */
#include "save/SaveNames.h"

#include "save/SaveLayout.h"
#include "save/TNameTables.h"
#include "text/Cp949.h"

namespace SaveNames {

namespace {

const TNameTables& Names() { return TNameTables::Instance(); }

template <class Table>
bool InTable(int index, const Table& table)
{
    return index >= 0 && static_cast<std::size_t>(index) < table.size();
}

template <class Row>
QByteArray RowOr(const std::vector<Row>& table, int index, const QByteArray& fallback)
{
    return InTable(index, table) ? table[static_cast<std::size_t>(index)] : fallback;
}

template <class Row, class Key>
int IndexOf(const std::vector<Row>& table, const Key& text)
{
    // The first match wins, so a name listed twice always maps to its lower index.
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i] == text)
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

QByteArray Unknown()
{
    // Encoded on the first call only; later calls reuse it.
    static const QByteArray text = Cp949::Encode(QStringLiteral("알수없음"));
    return text;
}

QByteArray CityName(int city) { return RowOr(Names().Cities, city, Unknown()); }

QByteArray ItemName(int item)
{
    const auto& items = Names().Items;
    return InTable(item, items) ? items[static_cast<std::size_t>(item)].Name : QByteArray();
}

QByteArray ItemKindName(int item)
{
    const auto& items = Names().Items;
    if (!InTable(item, items))
        return QByteArray();
    // The item's Kind is itself an index and gets its own range check.
    return RowOr(Names().ItemKinds, items[static_cast<std::size_t>(item)].Kind, QByteArray());
}

QByteArray ShipTypeName(int type) { return RowOr(Names().ShipTypes, type, Unknown()); }
QByteArray GunName(int gun) { return RowOr(Names().Guns, gun, Unknown()); }
QByteArray RoomName(int room) { return RowOr(Names().Rooms, room, QByteArray()); }

QByteArray SailListName(int position)
{
    // Here position is a row of the sail list, not the code that SailNameOfCode searches for.
    const auto& sails = Names().Sails;
    return InTable(position, sails) ? sails[static_cast<std::size_t>(position)].Name : QByteArray();
}

QByteArray SailNameOfCode(int code)
{
    for (const auto& sail : Names().Sails) {
        if (sail.Code == code)
            return sail.Name;
    }
    return QByteArray();
}

int ShipTypeIndexOf(const QByteArray& text)
{
    const int i = IndexOf(Names().ShipTypes, text);
    // Text that matches no type becomes 38, the lowest value that marks an empty ship slot.
    return i < 0 ? Layout::FirstEmptyShipType : i;
}

int GunIndexOf(const QByteArray& text)
{
    const int i = IndexOf(Names().Guns, text);
    // No match gives 6, one past the last gun index.
    return i < 0 ? Layout::GunCount : i;
}

int SailCodeOf(const QByteArray& text)
{
    for (const auto& sail : Names().Sails) {
        if (sail.Name == text)
            return sail.Code;
    }
    return 0;
}

}  // namespace SaveNames
