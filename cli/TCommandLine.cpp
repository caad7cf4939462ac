#include "cli/TCommandLine.h"

#include "save/Bytes.h"
#include "save/RegularFile.h"
#include "save/SaveChanges.h"
#include "save/SaveFile.h"
#include "save/SaveImage.h"
#include "save/SaveLayout.h"
#include "save/SaveNames.h"
#include "save/SaveSummary.h"
#include "save/TBackupList.h"
#include "save/TSaveFields.h"
#include "save/TSaveView.h"
#include "text/Cp949.h"
#include "text/Printable.h"
#include "text/StoredText.h"
#include "text/SystemPath.h"

#include <QDir>
#include <QVariant>

#include <algorithm>
#include <map>
#include <utility>

#ifdef Q_OS_UNIX
#include <dirent.h>
#endif

namespace {

using Field = TSaveFields::Field;
using Record = TSaveFields::Record;
using Value = TSaveFields::Value;

const QString Program = QStringLiteral("mv4edit");

// Writes text; a write that fails (a full disk) marks the device, and the
// command then ends with status 2 (see Finished). Every text the program
// writes passes here, and leaves as Printable::Text shows it: whatever a name
// or a message holds, nothing reaches the terminal that it would act on.
// (A closed pipe ends the program where it writes, as it ends ls: see
// main.cpp.)
const char* const WriteFailed = "mv4WriteFailed";

void Put(QIODevice& device, const QString& text)
{
    if (device.property(WriteFailed).toBool())
        return;
    const QByteArray bytes = Printable::Text(text).toUtf8();
    if (device.write(bytes) != bytes.size())
        device.setProperty(WriteFailed, true);
}

// The status of a command whose output went to out: status, or Trouble
// (with a message on err) when some of the output could not be written.
int Finished(int status, QIODevice& out, QIODevice* err)
{
    if (!out.property(WriteFailed).toBool())
        return status;
    if (err)
        Put(*err, QStringLiteral("%1: 결과를 쓰지 못했습니다.\n").arg(Program));
    return TCommandLine::Trouble;
}

// A name (a save's text, an argument) on one line of output: its line
// breaks, tabs and controls as codes, its backslashes doubled (see
// Printable::Name).
QString OneLine(const QString& text) { return Printable::Name(text); }

// A path given or found, as Printable::Path shows it.
QString PathLine(const QString& path) { return Printable::Path(path); }

// A message of the save library on one line: its lines joined by spaces.
// The paths in it are shown already (FileError::Line).
QString MessageLine(const QString& message) { return QString(message).replace(QLatin1Char('\n'), QLatin1Char(' ')); }

// ---- Usage errors ---------------------------------------------------------------

int UsageError(QIODevice& err, const QString& message)
{
    Put(err, QStringLiteral("%1: %2\n자세한 사용법은 '%1 --help'로 볼 수 있습니다.\n").arg(Program, message));
    return TCommandLine::Trouble;
}

// The error of a file as the command line tells it, a line each: the
// program's own message, and the cause the load gave with the file's path.
QStringList FileMessage(const TSaveError& error)
{
    QStringList lines{TSaveError::MessageOf(error.GetKind())};
    if (!error.Detail().isEmpty())
        lines.append(MessageLine(error.Detail()));
    return lines;
}

// Why a file is no save: the check it fails, with the values it read. Read
// as the load reads, through a descriptor that is checked to be a regular
// file: whatever the name stands for now, nothing waits.
QString WhyNotASave(const QString& file)
{
    RegularFile::Handle in;
    if (RegularFile::Open(file, in))
        return QString();
    const qint64 size = in.Opened().Size;
    QByteArray head(qsizetype(SaveImage::ProbeLength), '\0');
    RegularFile::Error error;
    const qint64 got = in.ReadAt(0, head.data(), head.size(), error);
    if (got < 0)
        return QString();
    head.truncate(qsizetype(got));
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(head.constData());
    switch (SaveImage::Diagnose(bytes, std::size_t(head.size()), std::uint64_t(size))) {
    case SaveImage::Failure::TooShort:
        return QStringLiteral("크기 %1 바이트, 세이브는 적어도 %2 바이트").arg(size).arg(Layout::MinFileSize);
    case SaveImage::Failure::TooLarge:
        return QStringLiteral("크기 %1 바이트, 세이브는 많아야 %2 바이트").arg(size).arg(Layout::MaxFileSize);
    case SaveImage::Failure::WrongMagic:
        return QStringLiteral("식별자 %1, 세이브는 %2")
            .arg(QString::fromLatin1(head.left(qsizetype(Layout::MagicLength)).toHex(' ')),
                 QString::fromLatin1(Layout::Magic, qsizetype(Layout::MagicLength)));
    case SaveImage::Failure::SizeFieldDiffers:
        return QStringLiteral("크기 필드 %1, 실제 크기 %2").arg(Bytes::U32(bytes + Layout::FileSizeOffset)).arg(size);
    case SaveImage::Failure::BadProtagonist:
        return QStringLiteral("주인공 번호 %1, 0에서 3이어야 함").arg(Bytes::U8(bytes + Layout::ProtagonistIndexOffset));
    case SaveImage::Failure::None:
        break;
    }
    return QString();
}

int FileError(QIODevice& err, const QString& file, const TSaveError& error, int status)
{
    for (const QString& line : FileMessage(error))
        Put(err, QStringLiteral("%1: %2: %3\n").arg(Program, PathLine(file), line));
    return status;
}

// ---- The records of a save, by the named fields -----------------------------------

// The fields of one record, in the order of their bytes.
struct TRecordFields {
    Record Owner = Record::Header;
    int Index = -1;
    std::vector<const Field*> Fields;
};

// The records of one table (or the one header, the one protagonist block)
// by index.
std::vector<TRecordFields> RecordsOf(Record owner)
{
    std::map<int, TRecordFields> records;
    for (const Field& field : TSaveFields::Instance().Fields()) {
        if (field.Owner != owner)
            continue;
        TRecordFields& record = records[field.Index];
        record.Owner = owner;
        record.Index = field.Index;
        record.Fields.push_back(&field);
    }
    std::vector<TRecordFields> list;
    for (auto& entry : records)
        list.push_back(std::move(entry.second));
    return list;
}

// The tables in the order a dump lists them, with their JSON key and their
// Korean heading.
struct TTable {
    Record Owner;
    const char* Key;
    const char* Heading;
};
const TTable Tables[] = {
    {Record::Header, "header", "헤더"},         {Record::Protagonist, "protagonist", "주인공"},
    {Record::Force, "forces", "세력"},          {Record::Person, "persons", "인물"},
    {Record::City, "cities", "도시"},           {Record::Item, "items", "아이템"},
    {Record::Ship, "ships", "함선"},
};

bool IsSingle(Record owner) { return owner == Record::Header || owner == Record::Protagonist; }

// A field whose number stands for a name: the dump gives both.
bool IsNamed(Value value)
{
    switch (value) {
    case Value::Unsigned:
    case Value::Signed:
    case Value::Text:
    case Value::Magic:
        return false;
    default:
        return true;
    }
}

// ---- JSON ---------------------------------------------------------------------

// A JSON string of text. What Printable shows as a code is written as
// \uXXXX here, a UTF-16 unit each: a direction override, a C1 control, a
// line separator, and a file name's byte that is no UTF-8 as its stand-in
// (\udcff for FF, which Python's "surrogateescape" turns back into the byte).
QString JsonString(const QString& text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    const auto code = [&out](QChar c) { out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0')); };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            const QChar low = text.at(++i);
            if (Printable::IsShownAsCode(QChar::surrogateToUcs4(c, low))) {
                code(c);
                code(low);
            } else {
                out += c;
                out += low;
            }
            continue;
        }
        switch (c.unicode()) {
        case '"':
            out += QStringLiteral("\\\"");
            break;
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        default:
            if (Printable::IsShownAsCode(c.unicode()))
                code(c);
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

// The field's own value: a text for a text, a number for everything else.
QString JsonValue(const Field& field, const std::uint8_t* p)
{
    switch (field.Reads) {
    case Value::Text:
        // Bytes that start no character keep their stand-ins: nothing is lost.
        return JsonString(StoredText::Decode(Bytes::FieldText(p, field.Width)));
    case Value::Magic:
        return JsonString(QString::fromLatin1(reinterpret_cast<const char*>(p), qsizetype(field.Width)));
    default:
        return QString::number(SaveChanges::Number(field, p));
    }
}

QString JsonRecord(const TRecordFields& record, const std::vector<std::uint8_t>& image, const TSaveView& names)
{
    const std::uint8_t* bytes = image.data();
    QStringList members;
    if (record.Owner == Record::Protagonist) {
        members.append(QStringLiteral("\"index\": %1").arg(names.ProtagonistIndex()));
    } else if (!IsSingle(record.Owner)) {
        members.append(QStringLiteral("\"index\": %1").arg(record.Index));
    }
    if (record.Owner != Record::Header) {
        members.append(QStringLiteral("\"name\": ")
                       + JsonString(SaveChanges::RecordName(record.Owner, record.Index, bytes, bytes, names)));
    }
    if (record.Owner == Record::Item)
        members.append(QStringLiteral("\"kind\": ") + JsonString(Cp949::Decode(SaveNames::ItemKindName(record.Index)).trimmed()));
    QStringList fields;
    QStringList named;
    for (const Field* field : record.Fields) {
        const QString key = JsonString(QString::fromUtf8(field->Name));
        fields.append(key + QStringLiteral(": ") + JsonValue(*field, bytes + field->Offset));
        if (IsNamed(field->Reads))
            named.append(key + QStringLiteral(": ") + JsonString(SaveChanges::ValueText(*field, bytes + field->Offset, names)));
    }
    members.append(QStringLiteral("\"fields\": {") + fields.join(QStringLiteral(", ")) + QLatin1Char('}'));
    if (!named.isEmpty())
        members.append(QStringLiteral("\"names\": {") + named.join(QStringLiteral(", ")) + QLatin1Char('}'));
    return QLatin1Char('{') + members.join(QStringLiteral(", ")) + QLatin1Char('}');
}

void DumpJson(const QString& file, const std::vector<std::uint8_t>& image, QIODevice& out)
{
    const TSaveView names = TSaveView::Of(image);
    Put(out, QStringLiteral("{\n  \"file\": %1,\n  \"size\": %2").arg(JsonString(file), QString::number(image.size())));
    for (const TTable& table : Tables) {
        const std::vector<TRecordFields> records = RecordsOf(table.Owner);
        const QString key = QString::fromLatin1(table.Key);
        if (IsSingle(table.Owner)) {
            Put(out, QStringLiteral(",\n  \"%1\": %2").arg(key, JsonRecord(records.front(), image, names)));
            continue;
        }
        Put(out, QStringLiteral(",\n  \"%1\": [").arg(key));
        for (std::size_t i = 0; i < records.size(); ++i)
            Put(out, (i ? QStringLiteral(",\n    ") : QStringLiteral("\n    ")) + JsonRecord(records[i], image, names));
        Put(out, QStringLiteral("\n  ]"));
    }
    Put(out, QStringLiteral("\n}\n"));
}

// ---- The Korean listing -----------------------------------------------------------

// An empty slot, which the window does not list either: a person whose
// constitution is 0, a ship whose type is 38 or more.
bool IsEmptySlot(const TRecordFields& record, const std::uint8_t* bytes)
{
    if (record.Owner == Record::Person) {
        const std::size_t at = Layout::PersonTableOffset + std::size_t(record.Index) * Layout::PersonRecordSize;
        return Bytes::U8(bytes + at + Layout::Person::Constitution) == 0;
    }
    if (record.Owner == Record::Ship) {
        const std::size_t at = Layout::ShipTableOffset + std::size_t(record.Index) * Layout::ShipRecordSize;
        return Bytes::I8(bytes + at + Layout::Ship::Type) >= Layout::FirstEmptyShipType;
    }
    return false;
}

void DumpText(const QString& file, const std::vector<std::uint8_t>& image, QIODevice& out)
{
    const TSaveView names = TSaveView::Of(image);
    const std::uint8_t* bytes = image.data();
    Put(out, QStringLiteral("화일: %1\n크기: %2 바이트\n").arg(PathLine(file), QString::number(image.size())));
    for (const TTable& table : Tables) {
        Put(out, QStringLiteral("\n[%1]\n").arg(QString::fromUtf8(table.Heading)));
        for (const TRecordFields& record : RecordsOf(table.Owner)) {
            if (IsEmptySlot(record, bytes))
                continue;
            QStringList values;
            for (const Field* field : record.Fields) {
                values.append(QString::fromUtf8(field->Name) + (IsSingle(table.Owner) ? QStringLiteral(": ") : QStringLiteral(" "))
                              + OneLine(SaveChanges::ValueText(*field, bytes + field->Offset, names)));
            }
            // The header and the protagonist block: one field a line.
            if (IsSingle(table.Owner)) {
                Put(out, values.join(QLatin1Char('\n')) + QLatin1Char('\n'));
                continue;
            }
            const QString head = OneLine(SaveChanges::RecordText(*record.Fields.front(), bytes, bytes, names));
            Put(out, head + QStringLiteral(": ") + values.join(QStringLiteral(", ")) + QLatin1Char('\n'));
        }
    }
}

// ---- The commands -----------------------------------------------------------------

// The names in folder that may be saves: every name ending in ".KRV", in
// any case, that is no folder (whatever else it is: a pipe, a link to
// nothing is named with the reason it is no save), by name, in any case.
// On POSIX systems the names are read as the system's bytes (see
// SystemPath): Qt's listing leaves out a name that is no UTF-8. False when
// the folder cannot be read.
bool SaveNamesIn(const QString& folder, QStringList& names)
{
    names.clear();
#ifdef Q_OS_UNIX
    DIR* dir = ::opendir(SystemPath::Encode(folder).constData());
    if (!dir)
        return false;
    while (const dirent* entry = ::readdir(dir)) {
        const QString name = SystemPath::Decode(QByteArray(entry->d_name));
        if (name.endsWith(QLatin1String(".krv"), Qt::CaseInsensitive)
            && RegularFile::KindAt(QDir(folder).filePath(name)).What != RegularFile::Failure::Folder)
            names.append(name);
    }
    ::closedir(dir);
#else
    const QDir dir(folder);
    if (!dir.isReadable())
        return false;
    names = dir.entryList({QStringLiteral("*.krv")}, QDir::Files | QDir::Hidden);
#endif
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
    return true;
}

// The saves of folder (see SaveNamesIn), one per line: the columns of the
// open dialog as a table, or with json one object per line. A file that is
// no save is named with the reason. Failed when one is no save; Trouble when
// the folder cannot be read.
int List(const QString& folder, bool json, QIODevice& out, QIODevice& err)
{
    const QString path = QDir(folder.isEmpty() ? QStringLiteral(".") : folder).path();
    QStringList files;
    if (RegularFile::KindAt(path).What != RegularFile::Failure::Folder) {
        Put(err, QStringLiteral("%1: %2: 폴더를 찾을 수 없습니다.\n").arg(Program, PathLine(path)));
        return TCommandLine::Trouble;
    }
    if (!SaveNamesIn(path, files)) {
        Put(err, QStringLiteral("%1: %2: 폴더를 읽을 수 없습니다.\n").arg(Program, PathLine(path)));
        return TCommandLine::Trouble;
    }
    int status = TCommandLine::Success;
    if (!json && !files.isEmpty())
        Put(out, QStringLiteral("화일\t주인공\t레벨\t세력\t보유금\t백업\n"));
    for (const QString& name : files) {
        const QString file = QDir(path).filePath(name);
        const TSaveSummary summary = TSaveSummary::Of(file);
        QStringList backups;
        for (const QString& backup : summary.Backups)
            backups.append(json ? JsonString(backup) : backup);
        // Joined, not filled in: a name may hold "%1".
        QStringList columns{json ? JsonString(name) : OneLine(name)};
        if (!summary.IsSave) {
            status = TCommandLine::Failed;
            // The message and its cause on one line, as --check gives them;
            // the checks a file fails only for a file that was read and is
            // no save.
            QString reason = MessageLine(summary.Reason);
            const QString why = summary.Failure == TSaveError::Kind::NotASave ? WhyNotASave(file) : QString();
            if (!why.isEmpty())
                reason += QStringLiteral(" (") + why + QLatin1Char(')');
            if (json)
                columns << QStringLiteral("\"save\": false") << QStringLiteral("\"reason\": ") + JsonString(reason);
            else
                columns << QStringLiteral("세이브 아님: ") + reason << QString() << QString() << QString();
        } else if (json) {
            columns << QStringLiteral("\"save\": true") << QStringLiteral("\"protagonist\": ") + JsonString(summary.Protagonist)
                    << QStringLiteral("\"level\": ") + QString::number(summary.Level)
                    << QStringLiteral("\"force\": ") + JsonString(summary.Force)
                    << QStringLiteral("\"gold\": ") + QString::number(summary.Gold);
        } else {
            columns << OneLine(summary.Protagonist) << QString::number(summary.Level) << OneLine(summary.Force)
                    << QString::number(summary.Gold);
        }
        if (json) {
            columns[0] = QStringLiteral("\"file\": ") + columns[0];
            columns << QStringLiteral("\"backups\": [") + backups.join(QStringLiteral(", ")) + QLatin1Char(']');
            Put(out, QLatin1Char('{') + columns.join(QStringLiteral(", ")) + QStringLiteral("}\n"));
        } else {
            columns << backups.join(QLatin1Char(' '));
            Put(out, columns.join(QLatin1Char('\t')) + QLatin1Char('\n'));
        }
    }
    return status;
}

// The earlier versions of the save at file, newest first, one per line: the
// 백업 window's columns and the version's path (which --changes takes), or
// with json one object per line. The save itself need not be there any
// more. Failed when a version or part of the history cannot be read.
int Backups(const QString& file, bool json, QIODevice& out, QIODevice& err)
{
    QStringList problems;
    const QList<TBackupList::Row> rows = TBackupList::Of(file, TSaveHistory::ProgramRoot(), problems);
    int status = problems.isEmpty() ? TCommandLine::Success : TCommandLine::Failed;
    for (const QString& problem : problems)
        Put(err, QStringLiteral("%1: %2\n").arg(Program, MessageLine(problem)));
    if (!json && !rows.isEmpty())
        Put(out, QStringLiteral("시각\t쓴 곳\t주인공\t레벨\t세력\t보유금\t화일\n"));
    static const char* const Sources[] = {"editor", "other", "original", "backup"};
    for (const TBackupList::Row& row : rows) {
        if (!row.Problem.isEmpty())
            status = TCommandLine::Failed;
        const QString time = TBackupList::TimeText(row.Time);
        const QString by = TBackupList::SourceText(row.From);
        if (json) {
            QStringList fields{QStringLiteral("\"time\": ") + JsonString(row.Time.toUTC().toString(Qt::ISODate)),
                               QStringLiteral("\"by\": \"%1\"").arg(QLatin1String(Sources[int(row.From)])),
                               QStringLiteral("\"writer\": ") + JsonString(by)};
            if (row.Problem.isEmpty())
                fields << QStringLiteral("\"protagonist\": ") + JsonString(row.Protagonist)
                       << QStringLiteral("\"level\": ") + QString::number(row.Level)
                       << QStringLiteral("\"force\": ") + JsonString(row.Force)
                       << QStringLiteral("\"gold\": ") + QString::number(row.Gold);
            else
                fields << QStringLiteral("\"problem\": ") + JsonString(row.Problem);
            fields << QStringLiteral("\"file\": ") + JsonString(QDir::toNativeSeparators(row.File));
            Put(out, QLatin1Char('{') + fields.join(QStringLiteral(", ")) + QStringLiteral("}\n"));
            continue;
        }
        QStringList columns{time, by};
        if (row.Problem.isEmpty())
            columns << OneLine(row.Protagonist) << QString::number(row.Level) << OneLine(row.Force)
                    << QString::number(row.Gold);
        else
            columns << QStringLiteral("읽을 수 없음: ") + MessageLine(row.Problem) << QString() << QString() << QString();
        columns << PathLine(row.File);
        Put(out, columns.join(QLatin1Char('\t')) + QLatin1Char('\n'));
    }
    return status;
}

int Check(const QStringList& files, QIODevice& out)
{
    int status = TCommandLine::Success;
    for (const QString& file : files) {
        std::vector<std::uint8_t> image;
        const TSaveError error = SaveFile::Load(file, image);
        for (const QString& line : error ? FileMessage(error) : QStringList{QStringLiteral("정상")})
            Put(out, QStringLiteral("%1: %2\n").arg(PathLine(file), line));
        // The check that failed, on a line of its own.
        if (error.GetKind() == TSaveError::Kind::NotASave) {
            const QString why = WhyNotASave(file);
            if (!why.isEmpty())
                Put(out, QStringLiteral("%1: %2\n").arg(PathLine(file), why));
        }
        if (error)
            status = TCommandLine::Failed;
    }
    return status;
}

int Dump(const QString& file, bool text, QIODevice& out, QIODevice& err)
{
    std::vector<std::uint8_t> image;
    if (const TSaveError error = SaveFile::Load(file, image))
        return FileError(err, file, error, TCommandLine::Failed);
    return TCommandLine::Dump(file, image, text, out);
}

// ---- The changes between two saves ------------------------------------------------

// The lines of a list of changes, each on a line of its own, written to out
// as they come, a block at a time: a long list costs neither its whole
// text nor a write for every line.
class TChangeLines
{
public:
    explicit TChangeLines(QIODevice& out) : FOut(out) {}

    // False once out cannot be written: the list may end there.
    bool Add(const QString& line)
    {
        ++FCount;
        FBlock += OneLine(line);
        FBlock += QLatin1Char('\n');
        return FBlock.size() < BlockSize || Flush();
    }

    bool Flush()
    {
        if (!FBlock.isEmpty())
            Put(FOut, FBlock);
        FBlock.clear();
        return !FOut.property(WriteFailed).toBool();
    }

    SaveChanges::Sink Sink()
    {
        return [this](const QString& line) { return Add(line); };
    }

    // Success when there were no lines, Failed when there were, Trouble when
    // they could not be written.
    int Status()
    {
        Flush();
        return Finished(FCount == 0 ? TCommandLine::Success : TCommandLine::Failed, FOut, nullptr);
    }

private:
    static constexpr qsizetype BlockSize = 32 * 1024;
    QIODevice& FOut;
    QString FBlock;
    qsizetype FCount = 0;
};

int Changes(const QString& oldFile, const QString& newFile, QIODevice& out, QIODevice& err)
{
    SaveChanges::FileReader before;
    if (const TSaveError error = before.Open(oldFile))
        return FileError(err, oldFile, error, TCommandLine::Trouble);
    SaveChanges::FileReader after;
    if (const TSaveError error = after.Open(newFile))
        return FileError(err, newFile, error, TCommandLine::Trouble);
    // Named as the newer save names them, as the window lists what a save
    // would change.
    TChangeLines lines(out);
    const bool read = SaveChanges::Each(before, after, TSaveView::Of(after.Head()), lines.Sink());
    const int status = lines.Status();
    if (status == TCommandLine::Trouble)
        return status;
    // A file that changed while it was compared: what was shown may be half
    // the old file and half the new.
    const std::pair<SaveChanges::FileReader*, const QString*> files[] = {{&before, &oldFile}, {&after, &newFile}};
    for (const auto& [save, file] : files) {
        if (const TSaveError error = read ? save->Finish() : save->Failure())
            return FileError(err, *file, error, TCommandLine::Trouble);
    }
    return status;
}

}  // namespace

bool TCommandLine::Wanted(const QStringList& arguments)
{
    if (arguments.size() < 2)
        return false;
    const QString& first = arguments.at(1);
    if (first == QLatin1String("-h"))
        return true;
    // Qt's own options (-platform, -style, -session of a restored desktop
    // session, ...) are the window's, as is a lone "--" before a file name.
    if (!first.startsWith(QLatin1String("--")) || first == QLatin1String("--"))
        return false;
    static const QStringList QtOptions = {
        QStringLiteral("platform"),   QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"),
        QStringLiteral("plugin"),     QStringLiteral("qwindowgeometry"),    QStringLiteral("qwindowicon"),
        QStringLiteral("qwindowtitle"), QStringLiteral("reverse"),          QStringLiteral("session"),
        QStringLiteral("style"),      QStringLiteral("stylesheet"),         QStringLiteral("widgetcount"),
        QStringLiteral("display"),    QStringLiteral("geometry"),           QStringLiteral("name"),
        QStringLiteral("title"),      QStringLiteral("visual"),             QStringLiteral("ncols"),
        QStringLiteral("cmap"),       QStringLiteral("nograb"),             QStringLiteral("dograb"),
        QStringLiteral("sync"),       QStringLiteral("fn"),                 QStringLiteral("font"),
        QStringLiteral("bg"),         QStringLiteral("background"),         QStringLiteral("fg"),
        QStringLiteral("foreground"), QStringLiteral("btn"),                QStringLiteral("button"),
        QStringLiteral("im"),         QStringLiteral("inputstyle"),         QStringLiteral("qmljsdebugger"),
    };
    return !QtOptions.contains(first.mid(2).section(QLatin1Char('='), 0, 0));
}

QString TCommandLine::WindowFile(const QStringList& arguments)
{
    const int at = arguments.size() > 1 && arguments.at(1) == QLatin1String("--") ? 2 : 1;
    return arguments.size() > at ? arguments.at(at) : QString();
}

int TCommandLine::Run(const QStringList& arguments, QIODevice& out, QIODevice& err)
{
    enum class Command { None, Check, Dump, Changes, List, Backups, Help, Version };
    Command command = Command::None;
    QString commandOption;
    bool text = false;
    bool json = false;
    bool optionsEnded = false;
    QStringList files;
    for (const QString& argument : arguments.mid(1)) {
        if (optionsEnded || !argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-")) {
            files.append(argument);
            continue;
        }
        if (argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (argument == QLatin1String("--text")) {
            text = true;
            continue;
        }
        if (argument == QLatin1String("--json")) {
            json = true;
            continue;
        }
        Command given = Command::None;
        if (argument == QLatin1String("--check"))
            given = Command::Check;
        else if (argument == QLatin1String("--dump"))
            given = Command::Dump;
        else if (argument == QLatin1String("--changes"))
            given = Command::Changes;
        else if (argument == QLatin1String("--list"))
            given = Command::List;
        else if (argument == QLatin1String("--backups"))
            given = Command::Backups;
        else if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            given = Command::Help;
        else if (argument == QLatin1String("--version"))
            given = Command::Version;
        else
            return UsageError(err, QStringLiteral("알 수 없는 옵션입니다: %1").arg(OneLine(argument)));
        if (command != Command::None && command != given) {
            return UsageError(err, QStringLiteral("%1 옵션과 %2 옵션은 함께 쓸 수 없습니다.").arg(commandOption, argument));
        }
        command = given;
        commandOption = argument;
    }

    switch (command) {
    case Command::Help:
        Put(out, HelpText());
        return Finished(Success, out, &err);
    case Command::Version:
        Put(out, VersionText());
        return Finished(Success, out, &err);
    default:
        break;
    }
    if (command == Command::None)
        return UsageError(err, QStringLiteral("할 일을 적어 주십시오: --check, --dump, --changes, --list 또는 --backups"));
    if (text && command != Command::Dump)
        return UsageError(err, QStringLiteral("--text 옵션은 --dump 옵션과 함께만 쓸 수 있습니다."));
    if (json && command != Command::List && command != Command::Backups)
        return UsageError(err, QStringLiteral("--json 옵션은 --list 또는 --backups 옵션과 함께만 쓸 수 있습니다."));
    switch (command) {
    case Command::Check:
        if (files.isEmpty())
            return UsageError(err, QStringLiteral("--check 옵션 뒤에 검사할 화일을 적어 주십시오."));
        return Finished(Check(files, out), out, &err);
    case Command::Dump:
        if (files.size() != 1)
            return UsageError(err, QStringLiteral("--dump 옵션 뒤에 화일을 하나만 적어 주십시오."));
        return Finished(::Dump(files.front(), text, out, err), out, &err);
    case Command::Changes:
        if (files.size() != 2)
            return UsageError(err, QStringLiteral("--changes 옵션 뒤에 옛 화일과 새 화일, 두 화일을 적어 주십시오."));
        return Finished(::Changes(files.at(0), files.at(1), out, err), out, &err);
    case Command::List:
        if (files.size() > 1)
            return UsageError(err, QStringLiteral("--list 옵션 뒤에는 폴더를 하나만 적어 주십시오."));
        return Finished(List(files.value(0), json, out, err), out, &err);
    case Command::Backups:
        if (files.size() != 1)
            return UsageError(err, QStringLiteral("--backups 옵션 뒤에 세이브 화일을 하나만 적어 주십시오."));
        return Finished(Backups(files.front(), json, out, err), out, &err);
    default:
        return Trouble;
    }
}

int TCommandLine::Changes(const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& after,
                          QIODevice& out)
{
    // Named as the newer save names them, as the window lists what a save
    // would change.
    TChangeLines lines(out);
    SaveChanges::Each(before, after, TSaveView::Of(after), lines.Sink());
    return lines.Status();
}

int TCommandLine::Dump(const QString& file, const std::vector<std::uint8_t>& image, bool text, QIODevice& out)
{
    // Every named field is read: an image shorter than the tables is none.
    if (image.size() < Layout::LayoutEnd)
        return Failed;
    if (text)
        DumpText(file, image, out);
    else
        DumpJson(file, image, out);
    return Finished(Success, out, nullptr);
}

QString TCommandLine::HelpText()
{
    return QStringLiteral(
        "사용법: mv4edit [-dark] [세이브화일]\n"
        "        mv4edit --check 화일...\n"
        "        mv4edit --dump [--text] 화일\n"
        "        mv4edit --changes 옛화일 새화일\n"
        "        mv4edit --list [--json] [폴더]\n"
        "        mv4edit --backups [--json] 화일\n"
        "\n"
        "파도누리4의 세이브(Savedat?.KRV)를 고치는 편집기입니다. 옵션 없이 실행하면 창을 열고,\n"
        "세이브화일을 적으면 그 화일을 읽어 보입니다. 아래 옵션으로는 창 없이 세이브를 읽기만\n"
        "하며, 어떤 화일도 고치지 않습니다. 화일 이름과 세이브의 글자 속 제어 문자와 방향을 바꾸는\n"
        "문자는 \\x1b, \\u202e처럼, UTF-8이 아닌 바이트는 \\xff처럼, 이름 속의 \\는 \\\\로 씁니다.\n"
        "\n"
        "  -dark                 창을 어두운 팔레트로 그립니다(어두운 테마가 없는 데스크톱에서).\n"
        "  --check 화일...       화일마다 세이브로 읽히는지 검사해 \"정상\" 또는 읽을 때의\n"
        "                        오류 메시지를 보입니다.\n"
        "  --dump 화일           세이브를 JSON으로 보입니다: 헤더, 주인공, 세력, 인물, 도시,\n"
        "                        아이템, 함선의 이름과 이름 붙은 모든 필드.\n"
        "  --text                --dump와 함께: JSON 대신 읽기 쉬운 한글 목록으로 보입니다\n"
        "                        (빈 자리의 인물과 함선은 뺍니다).\n"
        "  --changes 옛 새       두 세이브의 차이를 보입니다. 필드마다 한 줄을 저장 전 변경\n"
        "                        목록과 같은 말로, 이름 없는 바이트는 위치(오프셋)로 보입니다.\n"
        "  --list [폴더]         폴더(없으면 지금 폴더)의 세이브(*.KRV)를 한 줄에 하나씩\n"
        "                        보입니다: 주인공, 레벨, 세력, 보유금, 곁에 둔 백업(.orig, .bak).\n"
        "                        세이브가 아닌 화일은 그 까닭과 함께 보입니다.\n"
        "  --backups 화일        세이브의 지난 버전을 새것부터 한 줄에 하나씩 보입니다: 시각,\n"
        "                        쓴 곳(이 에디터, 게임 또는 다른 프로그램, .bak, .orig), 주인공,\n"
        "                        레벨, 세력, 보유금, 버전 화일의 경로(--changes에 쓸 수 있음).\n"
        "                        저장 기록은 사용자 데이터 폴더에 있습니다.\n"
        "  --json                --list, --backups와 함께: 줄마다 JSON 객체 하나를 보입니다.\n"
        "  -h, --help            이 도움말을 보이고 끝냅니다.\n"
        "  --version             판 번호를 보이고 끝냅니다.\n"
        "  --                    뒤의 인자는 모두 화일 이름입니다.\n"
        "\n"
        "종료 상태: 0 성공(모두 세이브, 두 세이브가 같음), 1 세이브가 아닌 화일이 있음\n"
        "(--check, --dump, --list), 읽을 수 없는 버전이 있음(--backups) 또는 두 세이브가\n"
        "다름(--changes), 2 사용법 오류, --changes가\n"
        "화일을 읽지 못함(비교하는 사이에 화일이 바뀐 때도), --list가 폴더를 찾지 못함,\n"
        "또는 결과를 쓰지 못함(디스크가 가득 참).\n"
        "읽는 쪽이 닫은 파이프(mv4edit ... | head)에 쓰면 아무 말 없이 끝납니다(셸에서 141).\n");
}

QString TCommandLine::VersionText()
{
    return QStringLiteral("mv4edit %1\n").arg(QStringLiteral(MV4_VERSION));
}
