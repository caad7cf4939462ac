#include "save/SaveChanges.h"

#include "save/Bytes.h"
#include "save/FileError.h"
#include "save/SaveImage.h"
#include "save/SaveLayout.h"
#include "save/SaveNames.h"
#include "text/StoredText.h"

#include <QHash>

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

constexpr char HexDigits[] = "0123456789ABCDEF";

// The writing of Hex and OffsetText, onto the end of a line: a list of
// changes can have a line for every other byte of a save, and each costs
// no more than its own text.
void AppendHex(QString& text, const std::uint8_t* bytes, std::size_t count)
{
    const std::size_t shown = std::min(count, HexShown);
    for (std::size_t i = 0; i < shown; ++i) {
        if (i > 0)
            text += QLatin1Char(' ');
        text += QLatin1Char(HexDigits[bytes[i] >> 4]);
        text += QLatin1Char(HexDigits[bytes[i] & 0x0F]);
    }
    if (count > HexShown)
        text += QStringLiteral(" …");
}

void AppendOffset(QString& text, std::size_t offset)
{
    // At least four digits, found from the last.
    char digits[2 * sizeof offset];
    std::size_t count = 0;
    do {
        digits[count++] = HexDigits[offset & 0x0F];
        offset >>= 4;
    } while (offset != 0);
    while (count < 4)
        digits[count++] = '0';
    text += QLatin1String("0x");
    while (count > 0)
        text += QLatin1Char(digits[--count]);
}

// "0x7A10: " or "0x7A10-0x7A12: ", of the bytes from first to last.
void AppendWhere(QString& text, std::size_t first, std::size_t last)
{
    AppendOffset(text, first);
    if (last != first) {
        text += QLatin1Char('-');
        AppendOffset(text, last);
    }
    text += QLatin1String(": ");
}

}  // namespace

QString Hex(const std::uint8_t* bytes, std::size_t count)
{
    QString text;
    text.reserve(qsizetype(std::min(count, HexShown) * 3 + 2));
    AppendHex(text, bytes, count);
    return text;
}

QString OffsetText(std::size_t offset)
{
    QString text;
    AppendOffset(text, offset);
    return text;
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

// The pieces a save is read in when it is compared a piece at a time.
constexpr std::size_t PieceSize = 64 * 1024;

// Walks the changes from one save to the other in the order of the list,
// given their bytes a stretch at a time, each stretch where the last ended:
// each line is counted, and made and handed to the sink while fewer than
// limit are. The first stretch holds the layout, as far as both saves go;
// the named fields and the records' names are read in the heads, which
// hold it too. A run of changed bytes no field names goes on from one
// stretch into the next.
class TWalk
{
public:
    TWalk(const std::uint8_t* savedHead, const std::uint8_t* imageHead, std::size_t common, const TSaveView& names,
          const Marked& marked, const QString& mark, qsizetype limit, const Sink& sink)
        : FSavedHead(savedHead), FImageHead(imageHead), FCommon(common), FNames(names), FMarked(marked),
          FMark(mark), FLimit(limit), FSink(sink)
    {
    }

    // Bytes begin to end of both saves' common length, at saved and image.
    // False once the sink has ended the list.
    bool Stretch(const std::uint8_t* saved, const std::uint8_t* image, std::size_t begin, std::size_t end)
    {
        std::size_t at = begin;
        if (FRun.Open) {
            at = Extend(saved, image, begin, at, end);
            if (at == end)
                return true;
            if (!CloseRun())
                return false;
        }
        while (true) {
            at = begin + Bytes::FirstDifference(saved, image, at - begin, end - begin);
            if (at >= end)
                return true;
            const bool written = FTotal++ < FLimit;
            if (const Field* field = FFields.FieldAt(at); field && field->End() <= FCommon) {
                if (written && !Hand(FieldLine(*field)))
                    return false;
                at = field->End();
                continue;
            }
            // A run of changed bytes that no field names, up to an unchanged
            // byte or a named one.
            FRun = TRun();
            FRun.Open = true;
            FRun.Start = at;
            FRun.Written = written;
            Add(saved[at - begin], image[at - begin], at);
            at = Extend(saved, image, begin, at + 1, end);
            if (at == end)
                return true;
            if (!CloseRun())
                return false;
        }
    }

    // After the last stretch: the run that reached the end, and what only
    // the longer save has, whose first bytes (up to HexShown of them) are at
    // rest.
    bool End(std::size_t fromSize, std::size_t toSize, const std::uint8_t* rest)
    {
        if (FRun.Open && !CloseRun())
            return false;
        if (fromSize == toSize || FTotal++ >= FLimit)
            return true;
        const std::size_t longer = std::max(fromSize, toSize);
        const QString bytes = Hex(rest, longer - FCommon);
        const QString none = QStringLiteral("없음");
        QString line;
        AppendWhere(line, FCommon, longer - 1);
        line += (fromSize > FCommon ? bytes : none) + QStringLiteral(" → ") + (toSize > FCommon ? bytes : none);
        return Hand(line);
    }

    qsizetype Total() const { return FTotal; }

private:
    // A run of changed bytes no field names, as far as it has been seen: its
    // first bytes on each side, and whether any of its bytes is marked.
    struct TRun {
        bool Open = false;
        bool Written = false;
        bool Marked = false;
        std::size_t Start = 0;
        std::size_t Length = 0;
        std::uint8_t Saved[HexShown] = {};
        std::uint8_t Image[HexShown] = {};
    };

    void Add(std::uint8_t saved, std::uint8_t image, std::size_t at)
    {
        if (FRun.Length < HexShown) {
            FRun.Saved[FRun.Length] = saved;
            FRun.Image[FRun.Length] = image;
        }
        ++FRun.Length;
        // Each byte of the run is a unit of its own: the run is marked when
        // any of them is.
        if (FRun.Written && FMarked && !FRun.Marked)
            FRun.Marked = FMarked(at);
    }

    // The run goes on from at while the bytes differ and no field names
    // them; where it stopped, or end.
    std::size_t Extend(const std::uint8_t* saved, const std::uint8_t* image, std::size_t begin, std::size_t at,
                       std::size_t end)
    {
        while (at < end && saved[at - begin] != image[at - begin] && !FFields.FieldAt(at)) {
            Add(saved[at - begin], image[at - begin], at);
            ++at;
        }
        return at;
    }

    bool CloseRun()
    {
        FRun.Open = false;
        if (!FRun.Written)
            return true;
        QString line;
        line.reserve(2 * 3 * qsizetype(HexShown) + 40);  // both sides' bytes, the offsets, the arrow
        AppendWhere(line, FRun.Start, FRun.Start + FRun.Length - 1);
        AppendHex(line, FRun.Saved, FRun.Length);
        line += QStringLiteral(" → ");
        AppendHex(line, FRun.Image, FRun.Length);
        if (FRun.Marked)
            line += FMark;
        return Hand(line);
    }

    QString FieldLine(const Field& field) const
    {
        const std::uint8_t* saved = FSavedHead + field.Offset;
        const std::uint8_t* image = FImageHead + field.Offset;
        QString before = ValueText(field, saved, FNames);
        QString after = ValueText(field, image, FNames);
        // Two values can read alike (bytes after a text's terminator, two
        // unknown indices): then the bytes tell them apart.
        if (before == after) {
            before += QStringLiteral(" [%1]").arg(Hex(saved, field.Width));
            after += QStringLiteral(" [%1]").arg(Hex(image, field.Width));
        }
        QString line = QStringLiteral("%1 %2: %3 → %4")
                           .arg(RecordText(field, FSavedHead, FImageHead, FNames), QString::fromUtf8(field.Name),
                                before, after);
        if (FMarked && FMarked(field.Offset))
            line += FMark;
        return line;
    }

    bool Hand(const QString& line)
    {
        if (!FSink(line)) {
            FLimit = 0;  // nothing more is made
            return false;
        }
        return true;
    }

    const TSaveFields& FFields = TSaveFields::Instance();
    const std::uint8_t* FSavedHead;
    const std::uint8_t* FImageHead;
    const std::size_t FCommon;
    const TSaveView& FNames;
    const Marked& FMarked;
    const QString& FMark;
    qsizetype FLimit;
    const Sink& FSink;
    qsizetype FTotal = 0;
    TRun FRun;
};

// Each's walk over two images in memory, with a limit on the lines made;
// the number of lines there are.
qsizetype Walk(const std::vector<std::uint8_t>& from, const std::vector<std::uint8_t>& to, const TSaveView& names,
               const Marked& marked, const QString& mark, qsizetype limit, const Sink& sink)
{
    const std::size_t common = std::min(from.size(), to.size());
    TWalk walk(from.data(), to.data(), common, names, marked, mark, limit, sink);
    // Equal images (the common case of a list asked for often) cost one compare.
    const bool equal = common == 0 || std::memcmp(from.data(), to.data(), common) == 0;
    if (!equal && !walk.Stretch(from.data(), to.data(), 0, common))
        return walk.Total();
    const std::vector<std::uint8_t>& longer = from.size() > to.size() ? from : to;
    walk.End(from.size(), to.size(), longer.data() + common);
    return walk.Total();
}

Sink Appending(QStringList& lines)
{
    return [&lines](const QString& line) {
        lines.append(line);
        return true;
    };
}

}  // namespace

void Each(const std::vector<std::uint8_t>& from, const std::vector<std::uint8_t>& to, const TSaveView& names,
          const Sink& sink, const Marked& marked, const QString& mark)
{
    Walk(from, to, names, marked, mark, std::numeric_limits<qsizetype>::max(), sink);
}

QStringList Between(const std::vector<std::uint8_t>& from, const std::vector<std::uint8_t>& to,
                    const TSaveView& names, const Marked& marked, const QString& mark)
{
    QStringList lines;
    Walk(from, to, names, marked, mark, std::numeric_limits<qsizetype>::max(), Appending(lines));
    return lines;
}

QStringList FirstOf(const std::vector<std::uint8_t>& from, const std::vector<std::uint8_t>& to, const TSaveView& names,
                    qsizetype limit, qsizetype& total)
{
    QStringList lines;
    total = Walk(from, to, names, Marked(), QString(), limit, Appending(lines));
    return lines;
}

bool Each(Reader& from, Reader& to, const TSaveView& names, const Sink& sink)
{
    const std::size_t common = std::min(from.Size(), to.Size());
    const Marked unmarked;
    const QString noMark;
    TWalk walk(from.Head().data(), to.Head().data(), common, names, unmarked, noMark,
               std::numeric_limits<qsizetype>::max(), sink);
    // The layout from the heads, then the rest a piece at a time.
    const std::size_t head = std::min(common, Layout::LayoutEnd);
    if (!walk.Stretch(from.Head().data(), to.Head().data(), 0, head))
        return true;
    std::vector<std::uint8_t> saved(std::min(PieceSize, common - head));
    std::vector<std::uint8_t> image(saved.size());
    for (std::size_t at = head; at < common;) {
        const std::size_t length = std::min(PieceSize, common - at);
        if (!from.Read(at, saved.data(), length) || !to.Read(at, image.data(), length))
            return false;
        if (!walk.Stretch(saved.data(), image.data(), at, at + length))
            return true;
        at += length;
    }
    // The first bytes only the longer has: in its head, or read after it.
    Reader& longer = from.Size() > to.Size() ? from : to;
    std::uint8_t rest[HexShown] = {};
    const std::size_t shown = std::min(HexShown, longer.Size() - common);
    const std::vector<std::uint8_t>& longerHead = longer.Head();
    std::size_t have = 0;
    for (; have < shown && common + have < longerHead.size(); ++have)
        rest[have] = longerHead[common + have];
    if (have < shown && !longer.Read(common + have, rest + have, shown - have))
        return false;
    walk.End(from.Size(), to.Size(), rest);
    return true;
}

namespace {

constexpr RegularFile::Error ChangedWhileRead{RegularFile::Failure::Changed, 0};

}  // namespace

TSaveError FileReader::Open(const QString& path)
{
    using Kind = TSaveError::Kind;
    FPath = path;
    if (const RegularFile::Error error = RegularFile::Open(path, FFile)) {
        const Kind kind = error.What == RegularFile::Failure::OpenFailed ? Kind::OpenFailed : Kind::NotFound;
        return TSaveError(kind, FileError::Line(path, RegularFile::CauseOf(path, error)));
    }
    const qint64 size = FFile.Opened().Size;
    if (size <= 0)
        return TSaveError(Kind::NotFound, FileError::Line(path, FileError::Cause(FileError::Unreadable::Empty)));
    std::uint8_t probe[Layout::HeaderProbeLength] = {};
    RegularFile::Error error;
    const qint64 probed = size < qint64(sizeof probe) ? 0 : FFile.ReadAt(0, probe, sizeof probe, error);
    if (probed < 0)
        return ReadError(error);
    if (!SaveImage::ProbeLooksValid(probe, std::size_t(probed), std::uint64_t(size)))
        return TSaveError(Kind::NotASave);
    std::vector<std::uint8_t> head;
    std::size_t rest = 0;
    if (const TSaveError failed = ReadWhole(FHead, FRest))
        return failed;
    if (const TSaveError failed = ReadWhole(head, rest))
        return failed;
    if (head != FHead || rest != FRest)
        return ReadError(ChangedWhileRead);
    if (SaveImage::Diagnose(FHead.data(), FHead.size(), std::uint64_t(size)) != SaveImage::Failure::None)
        return TSaveError(Kind::NotASave);
    FNext = FHead.size();
    return TSaveError();
}

std::size_t FileReader::Size() const { return std::size_t(FFile.Opened().Size); }

const std::vector<std::uint8_t>& FileReader::Head() const { return FHead; }

bool FileReader::Read(std::size_t offset, std::uint8_t* bytes, std::size_t length)
{
    Q_ASSERT(offset == FNext);
    RegularFile::Error error;
    const qint64 got = FFile.ReadAt(qint64(offset), bytes, qint64(length), error);
    if (got < 0) {
        FFailure = ReadError(error);
        return false;
    }
    FRead.Add(bytes, std::size_t(got));
    FNext = offset + std::size_t(got);
    // The file is shorter than it was.
    if (got < qint64(length)) {
        FFailure = ReadError(ChangedWhileRead);
        return false;
    }
    return true;
}

TSaveError FileReader::Finish()
{
    std::vector<std::uint8_t> piece(PieceSize);
    while (FNext < Size()) {
        if (!Read(FNext, piece.data(), std::min(piece.size(), Size() - FNext)))
            return FFailure;
    }
    std::vector<std::uint8_t> head(FHead.size());
    RegularFile::Error error;
    const qint64 got = FFile.ReadAt(0, head.data(), qint64(head.size()), error);
    if (got < 0)
        return ReadError(error);
    if (got != qint64(head.size()) || head != FHead || FRead.Value() != FRest)
        return ReadError(ChangedWhileRead);
    return StoodStill(qint64(FNext));
}

// The file read from its start, as one read of SaveFile::Load: its head
// into head, the rest as its digest, and a byte more than the file had when
// it was opened, so that a file that grew since shows as one that changed.
TSaveError FileReader::ReadWhole(std::vector<std::uint8_t>& head, std::size_t& rest)
{
    const qint64 size = FFile.Opened().Size;
    RegularFile::Error error;
    head.resize(std::min(std::size_t(size), Layout::LayoutEnd));
    qint64 read = FFile.ReadAt(0, head.data(), qint64(head.size()), error);
    if (read < 0)
        return ReadError(error);
    TDigest digest;
    std::vector<std::uint8_t> piece(PieceSize);
    for (qint64 got = qint64(piece.size()); read <= size && got == qint64(piece.size()); read += got) {
        got = FFile.ReadAt(read, piece.data(), qint64(piece.size()), error);
        if (got < 0)
            return ReadError(error);
        digest.Add(piece.data(), std::size_t(got));
    }
    rest = digest.Value();
    return StoodStill(read);
}

// No error when read bytes, read of the file from its start, are its length
// and the file stands as it was opened: it stood still while it was read.
TSaveError FileReader::StoodStill(qint64 read) const
{
    RegularFile::Status now;
    RegularFile::Error error;
    if (!FFile.StatusNow(now, error))
        return ReadError(error);
    if (read != FFile.Opened().Size || now != FFile.Opened())
        return ReadError(ChangedWhileRead);
    return TSaveError();
}

TSaveError FileReader::ReadError(const RegularFile::Error& error) const
{
    return TSaveError(TSaveError::Kind::ReadFailed, FileError::Line(FPath, RegularFile::CauseOf(FPath, error)));
}

void FileReader::TDigest::Add(const std::uint8_t* bytes, std::size_t length)
{
    while (length > 0) {
        const std::size_t taken = std::min(length, FBlock.size() - FFill);
        std::memcpy(FBlock.data() + FFill, bytes, taken);
        FFill += taken;
        bytes += taken;
        length -= taken;
        if (FFill == FBlock.size())
            Chain();
    }
}

std::size_t FileReader::TDigest::Value()
{
    Chain();
    return FValue;
}

void FileReader::TDigest::Chain()
{
    if (FFill > 0)
        FValue = qHash(QByteArrayView(FBlock.data(), qsizetype(FFill)), FValue);
    FFill = 0;
}

}  // namespace SaveChanges
