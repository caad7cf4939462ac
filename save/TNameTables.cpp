/*
 * Builds the name tables in two stages. The constructor converts the fixed lists below to code
 * page 949, and FromDataText then fills the item and person rows from tab-separated text. Each row
 * read is marked as seen, and a last pass gives the unmarked ones placeholders, so both tables
 * have their full size whatever the text holds. Faults are gathered as messages and never stop the
 * reading. Instance does this once for the compiled-in text and shares the result.
 */
#include "save/TNameTables.h"

#include "save/Bytes.h"
#include "text/Cp949.h"

#include <QFile>
#include <QRegularExpression>

namespace {

// The position of a row is its index, here and in the other plain lists, so a row added or moved
// in the middle renames every index after it.
const char* const ForceNames[] = {
    "카스톨상회", "알고트상회", "베르그스토론군", "이씨 일족", "클리퍼드군", "슈파이어상회",
    "알브켈케군", "발데스군", "첸토리오네상회", "파샤군", "하이레딘 일족", "실비엘라상회",
    "에스피노사상회", "웃딘상회", "나갈풀상회", "페레일라상회", "쿤상회", "구루시마 일족",
    "말도나도군", "에스칸테군", "해적",
};

const char* const CityNames[] = {
    "런던", "브리스틀", "암스테르담", "브뤼주", "낭트", "함부르크", "뤼베크", "스톡홀름",
    "오슬로", "코펜하겐", "리가", "리스본", "세우타", "세빌리아", "발렌시아", "제노바",
    "마르세이유", "시라쿠사", "베네치아", "아테네", "크레타", "키프로스", "이스탄불", "라구사",
    "베이루트", "알렉산드리아", "트리폴리", "알제", "튀니스", "산조르제", "마데이라", "라스팔마스",
    "베르데", "르완다", "소팔라", "케이프타운", "모잠비크", "모가디슈", "바스라", "아덴",
    "무스카트", "호르무즈", "켈리컷", "고아", "세이론", "켈커타", "아바", "말라카",
    "브루네이", "마닐라", "바타비아", "팔렘방", "테르나테", "암보이나", "항주", "천주",
    "마카오", "한성", "나가사키", "오사카", "나하", "하바나", "산토도밍고", "산후안",
    "자메이카", "베라크루스", "메리다", "포르투벨류", "말라카이보", "페르남부쿠", "트루히요", "카옌",
    "시에라리온", "상투메", "마다가스카르", "몸바사", "소코트라", "디우", "마드리스", "마슬리파트남",
    "아친", "기아딘", "반자르마신", "마카사르", "수라바야", "기주",
};

const char* const ItemKindNames[] = {
    "원산물", "항해용품", "무기", "방어구", "인물소지품",
    "선수상", "여성이 동경하는 물건", "패자의 증거", "지도", "유적지도",
};

const char* const ShipTypeNames[] = {
    "한자콕", "라티나", "레톤다", "나오", "카락", "경 갤리온", "갤리온", "프류트",
    "핀네스", "슬루프", "케치", "브리칸틴", "브리그", "코르벳", "프리깃", "전열함",
    "스쿠너", "바켄틴", "바크", "쉽", "소형 갤리", "갤리", "대형 갤리", "갤리스",
    "다우", "삼부크", "지벡", "소형 정크", "정크", "대형 정크", "관선", "안택선",
    "말차선", "철갑선", "괴어", "거대오징어", "상어", "흰고래",
};

const char* const GunNames[] = {"세이커", "캘버린", "페드로", "캐논", "중캐논", "캐노네이드"};

const char* const RoomNames[] = {
    "돛대", "파수대", "갑판", "측량", "키", "함장실", "부관실", "해병실",
    "포대실", "물자", "짐창고", "조수실", "개인실", "재목실", "진료실", "조리실",
    "오락실", "사육실", "예배실", "참모실", "회계실", "추가1", "추가2", "없음",
};

struct SailSource {
    int Code;
    const char* Name;
};
// The rows stand in list order, not in code order, so a sail must be found by its Code and not by
// using the code as an index.
const SailSource SailRows[] = {
    {1, "삼각돛"}, {5, "삼각돛,윗돛"}, {3, "사각돛"},
    {7, "사각돛,윗돛"}, {11, "사각돛,경사돛"}, {15, "사각돛,윗돛,경사돛"},
};

// Item kind blocks: the first item index of each block and its kind.
struct KindBlock {
    int First;
    int Kind;
};
// A block runs up to the next block's first item, so the rows must stay in ascending order. A kind
// may own more than one block: kind 4 covers items 74 to 113 and again 124 to 126.
const KindBlock KindBlocks[] = {
    {0, 0}, {20, 1}, {24, 2}, {49, 3}, {74, 4}, {114, 5},
    {124, 4}, {127, 6}, {148, 7}, {155, 8}, {162, 9},
};

QByteArray Bytes949(const char* utf8) { return Cp949::Encode(QString::fromUtf8(utf8)); }

// N is taken from the array itself, so a table has as many rows as its list.
template <std::size_t N>
std::vector<QByteArray> Table(const char* const (&rows)[N])
{
    std::vector<QByteArray> table;
    table.reserve(N);
    for (const char* row : rows)
        table.push_back(Bytes949(row));
    return table;
}

QString ItemPlaceholder(int index) { return QStringLiteral("아이템 %1").arg(index); }
QString PersonPlaceholder(int index) { return QStringLiteral("인물 %1").arg(index); }

// Without a problems list the fault is dropped and the reading goes on the same way.
void Report(QStringList* problems, int lineNumber, const QString& what)
{
    if (problems)
        problems->append(QStringLiteral("line %1: %2").arg(lineNumber).arg(what));
}

// A name from the data file in code page 949; a character without a code is
// a fault of the data file.
QByteArray DataName(const QString& text, int lineNumber, QStringList* problems)
{
    bool ok = false;
    QByteArray bytes = Cp949::Encode(text, &ok);
    // The fault is only reported; the bytes that Encode gave are still used as the name.
    if (!ok)
        Report(problems, lineNumber, QStringLiteral("\"%1\" has characters code page 949 lacks").arg(text));
    return bytes;
}

}  // namespace

// Items and Persons stay empty here; FromDataText sizes and fills them.
TNameTables::TNameTables()
    : Forces(Table(ForceNames)), Cities(Table(CityNames)), ItemKinds(Table(ItemKindNames)),
      ShipTypes(Table(ShipTypeNames)), Guns(Table(GunNames)), Rooms(Table(RoomNames))
{
    for (const SailSource& s : SailRows)
        Sails.push_back({s.Code, Bytes949(s.Name)});
}

int TNameTables::KindOfItemBlock(int item)
{
    int kind = -1;
    // The last block that starts at or before the item wins: for 125 the kind goes 0, 1, 2, 3, 4,
    // 5 and ends at 4, from the block at 124.
    for (const KindBlock& block : KindBlocks) {
        if (item >= block.First)
            kind = block.Kind;
    }
    // The upper bound is needed because the last block has no end of its own: 174 would otherwise
    // come out as kind 9.
    return item >= 0 && item < ItemRowCount ? kind : -1;
}

QString TNameTables::CompiledDataText()
{
    QFile file(QStringLiteral(":/data/nametables.txt"));
    // Empty text makes FromDataText fill every item and person with a placeholder.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// The data file: UTF-8 text; '#' starts a comment line; "[items]" and
// "[persons]" start their sections; fields are separated by tabs.
//   [items]    index <tab> kind <tab> name
//   [persons]  index <tab> part 1 <tab> part 2 <tab> part 3
TNameTables TNameTables::FromDataText(const QString& text, QStringList* problems)
{
    TNameTables tables;
    tables.Items.resize(ItemRowCount);
    tables.Persons.resize(PersonRowCount);
    // Kept apart from the rows, since a row that was read may have an empty name and must not
    // count as missing.
    std::vector<bool> itemSeen(ItemRowCount, false);
    std::vector<bool> personSeen(PersonRowCount, false);

    enum class Section { None, Items, Persons } section = Section::None;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
        const int lineNumber = n + 1;
        QString line = lines[n];
        // Splitting at the line feed leaves the carriage return of a CRLF file, which would spoil
        // the section names and end up in the last field.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // The match is exact. A header with a trailing space, or an unknown one, is handled as a
        // row of the current section and reported as a fault.
        if (line == QLatin1String("[items]")) {
            section = Section::Items;
            continue;
        }
        if (line == QLatin1String("[persons]")) {
            section = Section::Persons;
            continue;
        }
        const QStringList fields = line.split(QLatin1Char('\t'));
        bool indexOk = false;
        // value gives an empty string for an absent field, and toInt then fails, so a short row is
        // caught below and not read out of range.
        const int index = fields.value(0).toInt(&indexOk);
        if (section == Section::Items) {
            bool kindOk = false;
            const int kind = fields.value(1).toInt(&kindOk);
            if (fields.size() != 3 || !indexOk || !kindOk || index < 0 || index >= ItemRowCount) {
                Report(problems, lineNumber, QStringLiteral("an item row is \"index<tab>kind<tab>name\""));
                continue;
            }
            // A repeated row is reported but still stored, so the later one wins.
            if (itemSeen[index])
                Report(problems, lineNumber, QStringLiteral("item %1 appears twice").arg(index));
            // The kind written in the file is kept even when it disagrees with the block.
            if (kind != KindOfItemBlock(index))
                Report(problems, lineNumber, QStringLiteral("item %1 lies in the block of kind %2")
                                                 .arg(index).arg(KindOfItemBlock(index)));
            itemSeen[index] = true;
            tables.Items[index] = {kind, DataName(fields[2], lineNumber, problems)};
        } else if (section == Section::Persons) {
            if (fields.size() != 4 || !indexOk || index < 0 || index >= PersonRowCount) {
                Report(problems, lineNumber,
                       QStringLiteral("a person row is \"index<tab>part 1<tab>part 2<tab>part 3\""));
                continue;
            }
            if (personSeen[index])
                Report(problems, lineNumber, QStringLiteral("person %1 appears twice").arg(index));
            personSeen[index] = true;
            for (int part = 0; part < static_cast<int>(Layout::NamePartCount); ++part) {
                QByteArray name = DataName(fields[part + 1], lineNumber, problems);
                // The limit counts encoded bytes, not characters: a Hangul syllable takes two in
                // code page 949.
                if (name.size() > PersonPartMaxBytes) {
                    Report(problems, lineNumber, QStringLiteral("name part \"%1\" is longer than %2 bytes")
                                                     .arg(fields[part + 1]).arg(PersonPartMaxBytes));
                    name.truncate(static_cast<qsizetype>(Bytes::Cp949Prefix(name, PersonPartMaxBytes)));
                }
                tables.Persons[index].Parts[static_cast<std::size_t>(part)] = name;
            }
        } else {
            Report(problems, lineNumber, QStringLiteral("a row before any section"));
        }
    }

    for (int i = 0; i < ItemRowCount; ++i) {
        if (!itemSeen[i]) {
            Report(problems, 0, QStringLiteral("item %1 is missing").arg(i));
            tables.Items[i] = {KindOfItemBlock(i), Cp949::Encode(ItemPlaceholder(i))};
        }
    }
    for (int i = 0; i < PersonRowCount; ++i) {
        if (!personSeen[i]) {
            Report(problems, 0, QStringLiteral("person %1 is missing").arg(i));
            // The placeholder goes into the family name; the other two parts stay empty.
            tables.Persons[i].Parts[2] = Cp949::Encode(PersonPlaceholder(i));
        }
    }
    return tables;
}

const TNameTables& TNameTables::Instance()
{
    // A local static is built on the first call only, even when threads call at once. No problems
    // list is passed, so faults in the compiled-in text are silent here.
    static const TNameTables tables = FromDataText(CompiledDataText());
    return tables;
}
