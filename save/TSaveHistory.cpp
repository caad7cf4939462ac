/*
 * Keeps past contents of each save as whole files in a folder of its own, with a JSON index that
 * describes them. Add stores bytes as a new version, while NoteWritten records only the hash of
 * what the editor wrote, which WriterOf later compares to tell who wrote the save. Versions lists
 * what is kept, with full paths that Read needs, and Prune removes old files by count, age and
 * total size. The methods share no state in memory beyond the root: each reads the index from
 * disk, and those that change it write it back whole.
 */
#include "save/TSaveHistory.h"

#include "save/FileError.h"
#include "save/SaveFile.h"
#include "save/SaveSummary.h"
#include "save/WholeFile.h"
#include "text/Printable.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>

namespace {

const QString IndexName = QStringLiteral("index.json");
const QString TimeFormat = QStringLiteral("yyyyMMdd-HHmmss");

// One index.json in memory. Written is empty until NoteWritten has recorded a hash. Save is only a
// record of the path: the folder is found through FolderFor.
struct TIndex {
    QString Save;
    QByteArray Written;  // the hash of what the editor last wrote to the save
    QList<TSaveHistory::Version> Versions;  // File holds the name within the folder
};

QString WriterName(TSaveHistory::Writer by)
{
    return by == TSaveHistory::Writer::Editor ? QStringLiteral("editor") : QStringLiteral("other");
}

// Problem is not stored, since Versions works it out afresh for each listing.
QJsonObject ToJson(const TSaveHistory::Version& v)
{
    QJsonObject o;
    o[QStringLiteral("file")] = v.File;
    o[QStringLiteral("time")] = v.Time.toUTC().toString(Qt::ISODateWithMs);
    o[QStringLiteral("by")] = WriterName(v.By);
    // JSON numbers are doubles, which hold whole numbers exactly up to 2 to the power 53.
    o[QStringLiteral("size")] = double(v.Size);
    o[QStringLiteral("sha256")] = QString::fromLatin1(v.Sha256);
    o[QStringLiteral("protagonist")] = v.Protagonist;
    o[QStringLiteral("level")] = v.Level;
    o[QStringLiteral("force")] = v.Force;
    o[QStringLiteral("gold")] = double(v.Gold);
    return o;
}

bool FromJson(const QJsonObject& o, TSaveHistory::Version& v)
{
    v.File = o.value(QStringLiteral("file")).toString();
    v.Time = QDateTime::fromString(o.value(QStringLiteral("time")).toString(), Qt::ISODate);
    // Anything but "editor", a missing value included, reads as another program's.
    v.By = o.value(QStringLiteral("by")).toString() == QStringLiteral("editor") ? TSaveHistory::Writer::Editor
                                                                               : TSaveHistory::Writer::Other;
    // A missing size becomes -1, which the last check refuses. A missing hash, level or name is
    // accepted as empty or zero.
    v.Size = qint64(o.value(QStringLiteral("size")).toDouble(-1));
    v.Sha256 = o.value(QStringLiteral("sha256")).toString().toLatin1();
    v.Protagonist = o.value(QStringLiteral("protagonist")).toString();
    v.Level = o.value(QStringLiteral("level")).toInt();
    v.Force = o.value(QStringLiteral("force")).toString();
    v.Gold = std::int32_t(o.value(QStringLiteral("gold")).toDouble());
    // A name with a folder in it would reach outside the history.
    return !v.File.isEmpty() && QFileInfo(v.File).fileName() == v.File && v.Time.isValid() && v.Size >= 0;
}

// False when there is an index that cannot be read or does not parse; an
// index not there yet is an empty one.
bool ReadIndex(const QString& folder, TIndex& index)
{
    // On failure the index may be left partly filled, so a caller must not use it then.
    index = TIndex();
    const QString path = QDir(folder).filePath(IndexName);
    if (!QFileInfo::exists(path))
        return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonObject root = document.object();
    index.Save = root.value(QStringLiteral("save")).toString();
    index.Written = root.value(QStringLiteral("written")).toString().toLatin1();
    for (const QJsonValue& value : root.value(QStringLiteral("versions")).toArray()) {
        TSaveHistory::Version version;
        // One bad entry fails the whole index; skipping it would drop that version for good at the
        // next write.
        if (!FromJson(value.toObject(), version))
            return false;
        index.Versions.append(version);
    }
    return true;
}

bool WriteIndex(const QString& folder, const TIndex& index, QString& error)
{
    QJsonArray versions;
    for (const TSaveHistory::Version& v : index.Versions)
        versions.append(ToJson(v));
    QJsonObject root;
    root[QStringLiteral("save")] = index.Save;
    // Left out when empty, which ReadIndex reads back as empty.
    if (!index.Written.isEmpty())
        root[QStringLiteral("written")] = QString::fromLatin1(index.Written);
    root[QStringLiteral("versions")] = versions;
    const QByteArray bytes = QJsonDocument(root).toJson();
    return WholeFile::Write(QDir(folder).filePath(IndexName), bytes.constData(), std::size_t(bytes.size()), error)
        == WholeFile::Result::Written;
}

void Summarize(const QString& file, TSaveHistory::Version& v)
{
    const TSaveSummary summary = TSaveSummary::Of(file);
    v.Protagonist = summary.Protagonist;
    v.Level = summary.Level;
    v.Force = summary.Force;
    v.Gold = summary.Gold;
}

// The versions an index that does not parse leaves: the files found, each as
// another program's, of the time its name gives.
QList<TSaveHistory::Version> VersionsFound(const QString& folder)
{
    QList<TSaveHistory::Version> found;
    // The pattern passes over index.json and the indexes Add has set aside as ".broken-".
    const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.KRV")}, QDir::Files);
    for (const QFileInfo& info : files) {
        TSaveHistory::Version v;
        v.File = info.fileName();
        // The name starts with the time it was kept.
        v.Time = QDateTime::fromString(info.fileName().left(TimeFormat.size()), TimeFormat);
        // The digits were parsed as local time but were written as UTC. This relabels them without
        // shifting the hour, as toUTC() would.
        v.Time.setTimeSpec(Qt::UTC);
        if (!v.Time.isValid())
            v.Time = info.lastModified().toUTC();
        // Sha256 stays empty, so Read skips its hash check and Add cannot recognise the same bytes
        // in this version.
        v.Size = info.size();
        Summarize(info.absoluteFilePath(), v);
        found.append(v);
    }
    return found;
}

// Gives 64 lower-case hex digits, the form kept in the index, so hashes compare directly as text.
QByteArray HashOf(const std::vector<std::uint8_t>& bytes)
{
    return QCryptographicHash::hash(
               QByteArrayView(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())),
               QCryptographicHash::Sha256)
        .toHex();
}

// What a failure to keep a version tells: the first line says what was not
// done, the second why and where.
bool Failed(QString& error, const QString& path, const QString& cause)
{
    error = QStringLiteral("지난 버전을 저장 기록에 남기지 못했습니다.\n") + FileError::Line(path, cause);
    return false;
}

// Makes folder and the folders above it; false with the cause otherwise.
bool MakeFolder(const QString& folder, QString& cause)
{
    // Cleared so that a code left by some earlier call is not reported as the cause.
    errno = 0;
    if (QDir().mkpath(folder) && QFileInfo(folder).isDir())
        return true;
    // Taken at once, because the file checks below may change errno.
    const int code = errno;
    // A file where one of the folders should be says more than the code.
    for (QFileInfo above(folder); !above.isRoot() && above.absoluteFilePath() != above.absolutePath();
         above = QFileInfo(above.absolutePath())) {
        // Climbs to the nearest name that exists. For /a/b/c where /a/b is a file, c is not there,
        // b is, and b is reported. A link to nothing counts as being in the way too.
        if (above.exists() || above.isSymLink()) {
            if (!above.isDir()) {
                cause = QStringLiteral("폴더가 있어야 할 자리에 화일이 있습니다: %1")
                            .arg(Printable::Path(above.absoluteFilePath()));
                return false;
            }
            // The nearest thing there is a folder, so the cause lies elsewhere and the saved code
            // tells it.
            break;
        }
    }
    cause = FileError::Cause(folder, code);
    return false;
}

QString& ProgramRootValue()
{
    // Inside the function so that it is built before its first use, even by another static object.
    // Empty until SetProgramRoot.
    static QString root;
    return root;
}

// Strictly newer, as the sort requires; versions of equal time keep their order under stable_sort.
bool NewestFirst(const TSaveHistory::Version& a, const TSaveHistory::Version& b) { return a.Time > b.Time; }

}  // namespace

TSaveHistory::TSaveHistory(QString root) : FRoot(std::move(root)) {}

QString TSaveHistory::DefaultRoot()
{
    // The program's own folder of the user's local data (what Qt names
    // AppLocalDataLocation for a program called mv4edit), whatever the
    // program file is called: ~/.local/share/mv4edit on Linux,
    // %LOCALAPPDATA%\mv4edit on Windows.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("mv4edit/history"));
}

QString TSaveHistory::ProgramRoot() { return ProgramRootValue(); }

void TSaveHistory::SetProgramRoot(const QString& root) { ProgramRootValue() = root; }

QString TSaveHistory::FolderFor(const QString& savePath) const
{
    // Readable at a glance, and apart for saves of the same name in other
    // folders.
    const QString absolute = QDir::cleanPath(QFileInfo(savePath).absoluteFilePath());
    // Hashes the cleaned absolute path, so "x/../a.KRV" and "a.KRV" share a folder. Links are not
    // resolved: a save reached through a link has a history apart from its target's. Changing this
    // key would cut existing histories off from their saves.
    const QByteArray key = QCryptographicHash::hash(absolute.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    QString name = QFileInfo(absolute).fileName();
    // "my save(1).KRV" becomes "my_save_1_.KRV"; Korean letters stay. Two names may come out
    // alike, but the key was taken from the path before this and keeps them apart.
    for (QChar& c : name)
        if (!c.isLetterOrNumber() && c != QLatin1Char('.') && c != QLatin1Char('-') && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    return QDir(FRoot).filePath(name + QLatin1Char('-') + QString::fromLatin1(key));
}

bool TSaveHistory::Add(const QString& savePath, const std::vector<std::uint8_t>& bytes, Writer by,
                       const QDateTime& when, QString& error)
{
    const QString folder = FolderFor(savePath);
    QString cause;
    if (!MakeFolder(folder, cause))
        return Failed(error, folder, cause);
    TIndex index;
    if (!ReadIndex(folder, index)) {
        // Kept aside for whoever wants to look; the files it named stay, and
        // are listed from the folder itself.
        const QString indexPath = QDir(folder).filePath(IndexName);
        // The index must be out of the way before going on, since WriteIndex below puts a new one
        // under its name.
        if (!WholeFile::Move(indexPath, indexPath + QStringLiteral(".broken-")
                                            + QDateTime::currentDateTimeUtc().toString(TimeFormat)))
            return Failed(error, indexPath, QStringLiteral("저장 기록의 색인을 읽을 수 없고 옮길 수도 없습니다."));
        // The written hash goes too, so WriterOf answers Other until the next NoteWritten.
        index = TIndex();
    }
    // Also covers an index that is missing, or one NoteWritten made before there were versions in
    // it.
    if (index.Versions.isEmpty())
        index.Versions = VersionsFound(folder);
    index.Save = QDir::cleanPath(QFileInfo(savePath).absoluteFilePath());

    const char* data = reinterpret_cast<const char*>(bytes.data());
    const QByteArray hash = HashOf(bytes);
    // Bytes already kept are not stored twice, and the older entry keeps its time and writer. If
    // its file is gone, they are stored again.
    for (const Version& v : index.Versions)
        if (v.Sha256 == hash && QFileInfo::exists(QDir(folder).filePath(v.File)))
            return true;

    Version version;
    // A time of 09:45:00 UTC on 31 January 2024 gives "20240131-094500-", then 12 hash digits.
    // VersionsFound reads the time back from the first 15 characters; the digits keep different
    // contents of the same second apart.
    version.File = when.toUTC().toString(TimeFormat) + QLatin1Char('-') + QString::fromLatin1(hash.left(12))
        + QStringLiteral(".KRV");
    version.Time = when.toUTC();
    version.By = by;
    version.Size = qint64(bytes.size());
    version.Sha256 = hash;
    const QString file = QDir(folder).filePath(version.File);
    // The file goes first, so the index does not name a version that failed to be written.
    if (WholeFile::Write(file, data, bytes.size(), cause) != WholeFile::Result::Written)
        return Failed(error, file, cause);
    Summarize(file, version);
    index.Versions.append(version);
    if (!WriteIndex(folder, index, cause))
        return Failed(error, QDir(folder).filePath(IndexName), cause);
    return true;
}

TSaveHistory::Writer TSaveHistory::WriterOf(const QString& savePath, const std::vector<std::uint8_t>& bytes) const
{
    TIndex index;
    // A save without a history reads as an empty index and so also ends here, as Other.
    if (!ReadIndex(FolderFor(savePath), index) || index.Written.isEmpty())
        return Writer::Other;
    return index.Written == HashOf(bytes) ? Writer::Editor : Writer::Other;
}

bool TSaveHistory::NoteWritten(const QString& savePath, const std::vector<std::uint8_t>& bytes, QString& error)
{
    const QString folder = FolderFor(savePath);
    const QString indexPath = QDir(folder).filePath(IndexName);
    QString cause;
    if (!MakeFolder(folder, cause))
        return Failed(error, folder, cause);
    TIndex index;
    // An index that cannot be read is left for Add to keep aside.
    if (!ReadIndex(folder, index))
        return Failed(error, indexPath, QStringLiteral("저장 기록의 색인을 읽을 수 없습니다."));
    // The versions just read are written back unchanged; only the path and the hash are new.
    index.Save = QDir::cleanPath(QFileInfo(savePath).absoluteFilePath());
    index.Written = HashOf(bytes);
    if (!WriteIndex(folder, index, cause))
        return Failed(error, indexPath, cause);
    return true;
}

bool TSaveHistory::Read(const Version& version, std::vector<std::uint8_t>& bytes, QString& problem)
{
    // A problem found at listing refuses the version without opening its file.
    if (!version.Problem.isEmpty()) {
        problem = version.Problem;
        return false;
    }
    // Read into a vector of its own, so bytes is left as it was on failure.
    std::vector<std::uint8_t> read;
    if (const TSaveError error = SaveFile::Load(version.File, read)) {
        problem = error.Message();
        return false;
    }
    // A version listed from the folder alone has no hash to check.
    if (!version.Sha256.isEmpty() && HashOf(read) != version.Sha256) {
        problem = QStringLiteral("화일의 내용이 기록과 다릅니다 (해시가 맞지 않습니다).");
        return false;
    }
    bytes = std::move(read);
    return true;
}

QList<TSaveHistory::Version> TSaveHistory::Versions(const QString& savePath, QStringList& problems) const
{
    const QString folder = FolderFor(savePath);
    const QFileInfo folderInfo(folder);
    // A folder not there yet is no problem: it lists as empty. Execute permission matters because
    // on Unix the files inside cannot be examined without it.
    if (folderInfo.exists() && (!folderInfo.isDir() || !folderInfo.isReadable() || !folderInfo.isExecutable())) {
        problems.append(QStringLiteral("저장 기록 폴더를 읽을 수 없습니다: %1").arg(Printable::Path(folder)));
        return {};
    }
    TIndex index;
    QList<Version> versions;
    if (ReadIndex(folder, index)) {
        versions = index.Versions;
    } else {
        problems.append(QStringLiteral("저장 기록의 색인을 읽을 수 없어 폴더에 있는 화일로 목록을 만들었습니다: %1")
                            .arg(Printable::Path(QDir(folder).filePath(IndexName))));
        // Only the list is rebuilt; the index on disk is left for Add to set aside.
        versions = VersionsFound(folder);
    }
    // A stat each, no read: a history of hundreds of versions lists at once.
    for (Version& v : versions) {
        const QFileInfo info(QDir(folder).filePath(v.File));
        // From here File is a full path, as Read needs, while Add and Prune work with the bare
        // name from the index.
        v.File = info.absoluteFilePath();
        // A version with a problem stays in the list, so it can be shown with its reason.
        if (!info.exists())
            v.Problem = QStringLiteral("화일이 없습니다.");
        else if (info.size() != v.Size)
            v.Problem = QStringLiteral("화일의 크기가 기록과 다릅니다 (%1 → %2 바이트).").arg(v.Size).arg(info.size());
    }
    std::stable_sort(versions.begin(), versions.end(), NewestFirst);
    return versions;
}

int TSaveHistory::Prune(const Limits& limits, const QDateTime& now)
{
    struct TKept {
        QString Folder;
        Version V;
    };
    QMap<QString, TIndex> indexes;
    QList<TKept> kept;
    int removed = 0;
    // With Days at 30 this is 30 days before now; a version of exactly that time no longer counts
    // as young.
    const QDateTime young = now.toUTC().addDays(-limits.Days);
    for (const QFileInfo& info : QDir(FRoot).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString folder = info.absoluteFilePath();
        TIndex index;
        // A folder whose index cannot be read is left alone, and its files do not count towards
        // the total.
        if (!ReadIndex(folder, index))
            continue;
        std::stable_sort(index.Versions.begin(), index.Versions.end(), NewestFirst);
        QList<Version> stay;
        for (int i = 0; i < index.Versions.size(); ++i) {
            const Version& v = index.Versions[i];
            // Either reason is enough: with Count at 10 the ten newest stay whatever their age,
            // and the eleventh stays only while young. A file already gone is counted as removed,
            // and one that cannot be removed keeps its entry.
            if (i < limits.Count || v.Time > young)
                stay.append(v);
            else if (QFile::remove(QDir(folder).filePath(v.File)) || !QFileInfo::exists(QDir(folder).filePath(v.File)))
                ++removed;
            else
                stay.append(v);
        }
        index.Versions = stay;
        indexes.insert(folder, index);
        for (const Version& v : stay)
            kept.append({folder, v});
    }
    // All saves together: the oldest go first.
    qint64 total = 0;
    // Adds the recorded sizes, not those on disk.
    for (const TKept& k : kept)
        total += k.V.Size;
    std::stable_sort(kept.begin(), kept.end(), [](const TKept& a, const TKept& b) { return a.V.Time < b.V.Time; });
    for (const TKept& k : kept) {
        // With 120 bytes kept, a limit of 100 and the oldest versions 15 and 10 long, both go: 105
        // is still over, 95 is not. Count and Days do not protect a version here.
        if (total <= limits.Bytes)
            break;
        // What cannot be removed stays in both the index and the total, and the next oldest is
        // tried.
        if (!QFile::remove(QDir(k.Folder).filePath(k.V.File)))
            continue;
        total -= k.V.Size;
        ++removed;
        // Changes the index's own list; kept holds copies, so the loop over it is not disturbed.
        QList<Version>& versions = indexes[k.Folder].Versions;
        versions.erase(std::remove_if(versions.begin(), versions.end(),
                                      [&](const Version& v) { return v.File == k.V.File; }),
                       versions.end());
    }
    // Written only after all removals. If a write fails, the index on disk still names the removed
    // files, and Versions lists those as missing.
    for (auto it = indexes.cbegin(); it != indexes.cend(); ++it) {
        QString error;
        WriteIndex(it.key(), it.value(), error);
    }
    return removed;
}
