#include "save/SaveChanges.h"

#include "save/Bytes.h"
#include "save/SaveLayout.h"
#include "save/SaveNames.h"
#include "text/StoredText.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace SaveChanges {

namespace {

using Field = TSaveFields::Field;
using Value = TSaveFields::Value;
using Record = TSaveFields::Record;

// The fitting bits in their order, with the names of their check boxes.
const char* const FittingNames[] = {"선수돛", "선미돛", "장갑", "추가장갑", "선창1", "선창2", "선수포", "선미포", "충각"};

qint64 NumberAt(const std::uint8_t* p, std::size_t width, bool isSigned)
{
    switch (width) {
    case 1:
        return isSigned ? qint64(Bytes::I8(p)) : qint64(Bytes::U8(p));
    case 2:
        return isSigned ? qint64(Bytes::I16(p)) : qint64(Bytes::U16(p));
    default:
        return isSigned ? qint64(Bytes::I32(p)) : qint64(Bytes::U32(p));
    }
}

// A name for an index, or the index itself when the table has no name for it.
QString NameOr(const QByteArray& name, qint64 value)
{
    const QString text = StoredText::Decode(name).trimmed();
    return text.isEmpty() ? QString::number(value) : text;
}

QString Fittings(std::uint16_t word)
{
    QStringList names;
    for (int bit = 0; bit < int(std::size(FittingNames)); ++bit) {
        if (word & (1u << bit))
            names.append(QString::fromUtf8(FittingNames[bit]));
    }
    // Bits 1 to 7 of byte 25 name nothing the editor knows.
    if (const std::uint16_t other = word & ~Layout::Fitting::AllBits)
        names.append(QStringLiteral("0x") + QString::number(other, 16).toUpper().rightJustified(4, QLatin1Char('0')));
    return names.isEmpty() ? QStringLiteral("없음") : names.join(QLatin1Char(','));
}

// A long run of bytes shows its first ones.
constexpr std::size_t HexShown = 16;

}  // namespace

QString Hex(const std::uint8_t* bytes, std::size_t count)
{
    QStringList parts;
    for (std::size_t i = 0; i < std::min(count, HexShown); ++i)
        parts.append(QString::number(bytes[i], 16).toUpper().rightJustified(2, QLatin1Char('0')));
    if (count > HexShown)
        parts.append(QStringLiteral("…"));
    return parts.join(QLatin1Char(' '));
}

QString OffsetText(std::size_t offset)
{
    return QStringLiteral("0x") + QString::number(offset, 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

qint64 Number(const TSaveFields::Field& field, const std::uint8_t* p)
{
    switch (field.Reads) {
    case Value::Signed:
    case Value::Force:
    case Value::City:
    case Value::ShipType:
    case Value::Gun:
    case Value::Sail:
    case Value::Figurehead:
        return NumberAt(p, field.Width, true);
    default:
        return NumberAt(p, field.Width, false);
    }
}

QString ValueText(const TSaveFields::Field& field, const std::uint8_t* p, const TSaveView& names)
{
    const qint64 u = NumberAt(p, field.Width, false);
    const qint64 s = NumberAt(p, field.Width, true);
    switch (field.Reads) {
    case Value::Unsigned:
        return QString::number(u);
    case Value::Signed:
        return QString::number(s);
    case Value::Text:
        return QLatin1Char('"') + StoredText::Decode(Bytes::FieldText(p, field.Width)) + QLatin1Char('"');
    case Value::Magic:
        return QLatin1Char('"') + QString::fromLatin1(reinterpret_cast<const char*>(p), qsizetype(field.Width))
            + QLatin1Char('"');
    case Value::Force:
        return NameOr(names.ForceName(int(s)), s);
    case Value::City:
        return s >= 0 && s < Layout::CityCount ? NameOr(SaveNames::CityName(int(s)), s) : QStringLiteral("없음(%1)").arg(s);
    case Value::Item:
        return u == Layout::NoItem ? QStringLiteral("없음") : NameOr(SaveNames::ItemName(int(u)), u);
    case Value::Person:
        return NameOr(names.PersonName(int(u), TSaveView::FullName), u);
    case Value::Captain:
        return u == Layout::SubordinateCaptain ? QStringLiteral("부하") : NameOr(names.PersonName(int(u), TSaveView::NamePart3), u);
    case Value::ShipType:
        return s >= Layout::FirstEmptyShipType ? QStringLiteral("빈 칸(%1)").arg(s) : NameOr(SaveNames::ShipTypeName(int(s)), s);
    case Value::Gun:
        return NameOr(SaveNames::GunName(int(s)), s);
    case Value::Sail:
        return s == 0 ? QStringLiteral("없음") : NameOr(SaveNames::SailNameOfCode(int(s)), s);
    case Value::Room:
        return u == Layout::RoomAbsent ? QStringLiteral("자리 없음") : NameOr(SaveNames::RoomName(int(u)), u);
    case Value::Figurehead:
        return s == Layout::NoFigurehead ? QStringLiteral("없음")
                                         : NameOr(SaveNames::ItemName(Layout::FigureheadItemBase + int(s)), s);
    case Value::Fittings:
        return Fittings(Bytes::U16(p));
    }
    return QString::number(u);
}

QString RecordName(TSaveFields::Record owner, int index, const std::uint8_t* saved, const std::uint8_t* image,
                   const TSaveView& names)
{
    const int i = index;
    QString name;
    switch (owner) {
    case Record::Header:
    case Record::Protagonist:
        name = StoredText::Decode(names.PersonName(names.ProtagonistIndex(), TSaveView::FullName));
        break;
    case Record::Item:
        name = StoredText::Decode(SaveNames::ItemName(i));
        break;
    case Record::Person:
        name = StoredText::Decode(
            names.PersonName(i == Layout::ProtagonistSlot ? names.ProtagonistIndex() : i, TSaveView::FullName));
        break;
    case Record::City:
        name = StoredText::Decode(SaveNames::CityName(i));
        break;
    case Record::Force:
        name = StoredText::Decode(names.ForceName(i));
        break;
    case Record::Ship: {
        // The ship goes by its name now, or by the name it had when that is gone.
        const std::size_t at = Layout::ShipTableOffset + std::size_t(i) * Layout::ShipRecordSize + Layout::Ship::Name;
        QByteArray bytes = Bytes::FieldText(image + at, Layout::Ship::NameWidth);
        if (bytes.isEmpty())
            bytes = Bytes::FieldText(saved + at, Layout::Ship::NameWidth);
        name = StoredText::Decode(bytes);
        break;
    }
    }
    return name.trimmed();
}

QString RecordText(const TSaveFields::Field& field, const std::uint8_t* saved, const std::uint8_t* image,
                   const TSaveView& names)
{
    QString kind;
    switch (field.Owner) {
    case Record::Header:
    case Record::Protagonist:
        return QStringLiteral("주인공");
    case Record::Item:
        kind = QStringLiteral("아이템");
        break;
    case Record::Person:
        kind = QStringLiteral("인물");
        break;
    case Record::City:
        kind = QStringLiteral("도시");
        break;
    case Record::Force:
        kind = QStringLiteral("세력");
        break;
    case Record::Ship:
        kind = QStringLiteral("함선");
        break;
    }
    const QString name = RecordName(field.Owner, field.Index, saved, image, names);
    return name.isEmpty() ? QStringLiteral("%1 %2").arg(kind).arg(field.Index)
                          : QStringLiteral("%1 %2 (%3)").arg(kind).arg(field.Index).arg(name);
}

namespace {

// Walks the changes from one image to the other in the order of the list:
// each line is counted, and written while fewer than limit are.
QStringList Lines(const std::vector<std::uint8_t>& from, const std::vector<std::uint8_t>& to,
                  const TSaveView& names, const Marked& marked, const QString& mark, qsizetype limit,
                  qsizetype& total)
{
    QStringList lines;
    total = 0;
    const std::size_t size = std::min(from.size(), to.size());
    const std::uint8_t* saved = from.data();
    const std::uint8_t* image = to.data();
    const TSaveFields& fields = TSaveFields::Instance();
    // Equal images (the common case of a list asked for often) cost one compare.
    std::size_t at = size > 0 && std::memcmp(saved, image, size) != 0 ? 0 : size;
    while (true) {
        at = Bytes::FirstDifference(saved, image, at, size);
        if (at >= size)
            break;
        const bool written = total++ < limit;
        if (const Field* field = fields.FieldAt(at); field && field->End() <= size) {
            if (written) {
                QString before = ValueText(*field, saved + field->Offset, names);
                QString after = ValueText(*field, image + field->Offset, names);
                // Two values can read alike (bytes after a text's terminator,
                // two unknown indices): then the bytes tell them apart.
                if (before == after) {
                    before += QStringLiteral(" [%1]").arg(Hex(saved + field->Offset, field->Width));
                    after += QStringLiteral(" [%1]").arg(Hex(image + field->Offset, field->Width));
                }
                lines.append(QStringLiteral("%1 %2: %3 → %4")
                                 .arg(RecordText(*field, saved, image, names), QString::fromUtf8(field->Name), before,
                                      after));
                if (marked && marked(field->Offset))
                    lines.last() += mark;
            }
            at = field->End();
            continue;
        }
        // A run of changed bytes that no field names, up to an unchanged byte
        // or a named one.
        std::size_t end = at + 1;
        while (end < size && saved[end] != image[end] && !fields.FieldAt(end))
            ++end;
        if (written) {
            const QString where =
                end - at == 1 ? OffsetText(at) : OffsetText(at) + QLatin1Char('-') + OffsetText(end - 1);
            lines.append(QStringLiteral("%1: %2 → %3").arg(where, Hex(saved + at, end - at), Hex(image + at, end - at)));
            // Each byte of the run is a unit of its own: the run is marked
            // when any of them is.
            bool anyMarked = false;
            for (std::size_t b = at; marked && !anyMarked && b < end; ++b)
                anyMarked = marked(b);
            if (anyMarked)
                lines.last() += mark;
        }
        at = end;
    }
    // What only the longer image has: its run of bytes, against nothing.
    if (from.size() != to.size() && total++ < limit) {
        const std::vector<std::uint8_t>& longer = from.size() > to.size() ? from : to;
        const QString where = longer.size() - size == 1 ? OffsetText(size)
                                                        : OffsetText(size) + QLatin1Char('-') + OffsetText(longer.size() - 1);
        const QString bytes = Hex(longer.data() + size, longer.size() - size);
        const QString none = QStringLiteral("없음");
        lines.append(QStringLiteral("%1: %2 → %3").arg(where, from.size() > size ? bytes : none, to.size() > size ? bytes : none));
    }
    return lines;
}

}  // namespace

QStringList Between(const std::vector<std::uint8_t>& from, const std::vector<std::uint8_t>& to,
                    const TSaveView& names, const Marked& marked, const QString& mark)
{
    qsizetype total = 0;
    return Lines(from, to, names, marked, mark, std::numeric_limits<qsizetype>::max(), total);
}

QStringList FirstOf(const std::vector<std::uint8_t>& from, const std::vector<std::uint8_t>& to, const TSaveView& names,
                    qsizetype limit, qsizetype& total)
{
    return Lines(from, to, names, Marked(), QString(), limit, total);
}

}  // namespace SaveChanges
