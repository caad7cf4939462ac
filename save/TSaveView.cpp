/*
 * Turns raw fields of a save image, together with the fixed name tables, into the names and
 * numbers to show. Of checks the image's length once and picks out the pointers; the accessors
 * then read at fixed offsets without a length check, testing only for null. ForceName and
 * PersonName reject numbers out of range, answer the special "none" value, then choose between the
 * save's own text and the table.
 */
#include "save/TSaveView.h"

#include "save/Bytes.h"
#include "save/SaveNames.h"
#include "save/TNameTables.h"
#include "text/Cp949.h"

TSaveView::TSaveView(const std::uint8_t* header, const std::uint8_t* forceName, int playerForce)
    : FHeader(header), FForceName(forceName), FPlayerForce(playerForce)
{
}

TSaveView TSaveView::Of(const std::vector<std::uint8_t>& image)
{
    // A shorter image gives the empty view, whose null pointers make the accessors fall back to
    // -1, 0, empty text or the tables.
    if (image.size() < Layout::LayoutEnd)
        return TSaveView();
    const std::uint8_t* header = image.data();
    const int protagonist = Bytes::U8(header + Layout::ProtagonistIndexOffset);
    return TSaveView(header, header + Layout::ForceNameOffset, Layout::ForceOfProtagonist(protagonist));
}

int TSaveView::ProtagonistIndex() const
{
    return FHeader ? Bytes::U8(FHeader + Layout::ProtagonistIndexOffset) : -1;
}

QByteArray TSaveView::NamePart(int part) const
{
    if (!FHeader || part < 0 || part >= static_cast<int>(Layout::NamePartCount))
        return QByteArray();
    return Bytes::FieldText(FHeader + Layout::NamePartOffsets[part], Layout::NamePartWidth);
}

int TSaveView::Level() const { return FHeader ? Bytes::U8(FHeader + Layout::LevelOffset) : 0; }
std::int32_t TSaveView::ForceValue() const { return FHeader ? Bytes::I32(FHeader + Layout::ForceValueOffset) : 0; }

QByteArray TSaveView::ForceName(int force) const
{
    // Negative numbers stop here, so an FPlayerForce of -1 can never match below.
    if (force < 0 || force > Layout::NoForce)
        return SaveNames::Unknown();
    if (force == Layout::NoForce) {
        static const QByteArray unaffiliated = Cp949::Encode(QStringLiteral("무소속"));
        return unaffiliated;
    }
    // The protagonist's force goes by the name the player gave it in the save.
    if (force == FPlayerForce && FForceName)
        return Bytes::FieldText(FForceName, Layout::ForceNameWidth);
    return TNameTables::Instance().Forces[static_cast<std::size_t>(force)];
}

QByteArray TSaveView::PersonName(int person, int flags) const
{
    const int unemployed = TNameTables::PersonRowCount;  // one past the table: "미등용"
    if (person < 0 || person > unemployed)
        return SaveNames::Unknown();
    // Must return before the loop, since this number would index past the last table row.
    if (person == unemployed) {
        static const QByteArray text = Cp949::Encode(QStringLiteral("미등용"));
        return text;
    }
    // The chosen protagonist goes by the name in the save's header.
    QByteArray parts[Layout::NamePartCount];
    for (int i = 0; i < static_cast<int>(Layout::NamePartCount); ++i) {
        // Without a header ProtagonistIndex is -1, which no person reaching this point equals, so
        // the table is used.
        parts[i] = person == ProtagonistIndex()
            ? NamePart(i)
            : TNameTables::Instance().Persons[static_cast<std::size_t>(person)].Parts[static_cast<std::size_t>(i)];
    }
    // One buffer for the whole name: the lists compose one for every row.
    QByteArray name;
    name.reserve(parts[0].size() + parts[1].size() + parts[2].size() + 2);
    if (flags & NamePart3)
        name += parts[2];
    // The space is added even when nothing precedes it: flags 3 gives " part1 part2" with a
    // leading space, while 7 gives "part3 part1 part2".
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
