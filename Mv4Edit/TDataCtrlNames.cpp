// The name lookups of TDataCtrl: each tests its table's range first and then
// its special values, and falls back to "알수없음" or to the empty text.

#include "Mv4Edit/TDataCtrl.h"

#include "save/Bytes.h"
#include "text/Cp949.h"
#include "save/SaveLayout.h"
#include "save/TNameTables.h"

namespace {

const TNameTables& Names() { return TNameTables::Instance(); }

const QByteArray& Unknown()
{
    static const QByteArray text = Cp949::Encode(QStringLiteral("알수없음"));
    return text;
}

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
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i] == text)
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

QByteArray TDataCtrl::ForceName(int force) const
{
    if (force < 0 || force > Layout::NoForce)
        return Unknown();
    if (force == Layout::NoForce) {
        static const QByteArray unaffiliated = Cp949::Encode(QStringLiteral("무소속"));
        return unaffiliated;
    }
    // The protagonist's force goes by the name the player gave it in the save.
    if (force == FPlayerForce && FForceName)
        return Bytes::FieldText(FForceName, Layout::ForceNameWidth);
    return Names().Forces[static_cast<std::size_t>(force)];
}

QByteArray TDataCtrl::CityName(int city) { return RowOr(Names().Cities, city, Unknown()); }

QByteArray TDataCtrl::ItemName(int item)
{
    const auto& items = Names().Items;
    return InTable(item, items) ? items[static_cast<std::size_t>(item)].Name : QByteArray();
}

QByteArray TDataCtrl::ItemKindName(int item)
{
    const auto& items = Names().Items;
    if (!InTable(item, items))
        return QByteArray();
    return RowOr(Names().ItemKinds, items[static_cast<std::size_t>(item)].Kind, QByteArray());
}

QByteArray TDataCtrl::PersonName(int person, int flags) const
{
    const int unemployed = TNameTables::PersonRowCount;  // one past the table: "미등용"
    if (person < 0 || person > unemployed)
        return Unknown();
    if (person == unemployed) {
        static const QByteArray text = Cp949::Encode(QStringLiteral("미등용"));
        return text;
    }
    // The chosen protagonist goes by the name in the save's header.
    QByteArray parts[Layout::NamePartCount];
    for (int i = 0; i < static_cast<int>(Layout::NamePartCount); ++i) {
        parts[i] = person == ProtagonistIndex()
            ? NamePart(i)
            : Names().Persons[static_cast<std::size_t>(person)].Parts[static_cast<std::size_t>(i)];
    }
    // One buffer for the whole name: the lists compose one for every row.
    QByteArray name;
    name.reserve(parts[0].size() + parts[1].size() + parts[2].size() + 2);
    if (flags & NamePart3)
        name += parts[2];
    if (flags & NamePart1) {
        name += ' ';
        name += parts[0];
    }
    if (flags & NamePart2) {
        name += ' ';
        name += parts[1];
    }
    return name;
}

QByteArray TDataCtrl::ShipTypeName(int type) { return RowOr(Names().ShipTypes, type, Unknown()); }
QByteArray TDataCtrl::GunName(int gun) { return RowOr(Names().Guns, gun, Unknown()); }
QByteArray TDataCtrl::RoomName(int room) { return RowOr(Names().Rooms, room, QByteArray()); }

QByteArray TDataCtrl::SailListName(int position)
{
    const auto& sails = Names().Sails;
    return InTable(position, sails) ? sails[static_cast<std::size_t>(position)].Name : QByteArray();
}

QByteArray TDataCtrl::SailNameOfCode(int code)
{
    for (const auto& sail : Names().Sails) {
        if (sail.Code == code)
            return sail.Name;
    }
    return QByteArray();
}

int TDataCtrl::ShipTypeIndexOf(const QByteArray& text)
{
    const int i = IndexOf(Names().ShipTypes, text);
    return i < 0 ? Layout::FirstEmptyShipType : i;
}

int TDataCtrl::GunIndexOf(const QByteArray& text)
{
    const int i = IndexOf(Names().Guns, text);
    return i < 0 ? Layout::GunCount : i;
}

int TDataCtrl::SailCodeOf(const QByteArray& text)
{
    for (const auto& sail : Names().Sails) {
        if (sail.Name == text)
            return sail.Code;
    }
    return 0;
}
