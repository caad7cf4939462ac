/*
 * Gathers the earlier versions of a save into one list of rows and reads the bytes of a chosen
 * row. History entries are copied field by field, while files beside the save are each loaded once
 * for their summary; a final sort by time mixes the two. A row remembers where it came from, and
 * Read follows that mark to the history or to the plain file.
 */
#include "save/TBackupList.h"

#include "save/SaveFile.h"
#include "save/SaveSummary.h"
#include "save/TSaveBackup.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// A copy beside the save, read for its summary (a few files at most).
TBackupList::Row Beside(const QFileInfo& info, TBackupList::Source from)
{
    TBackupList::Row row;
    row.File = info.absoluteFilePath();
    row.Time = info.lastModified().toUTC();
    row.From = from;
    const TSaveSummary summary = TSaveSummary::Of(row.File);
    if (summary.IsSave) {
        row.Protagonist = summary.Protagonist;
        row.Level = summary.Level;
        row.Force = summary.Force;
        row.Gold = summary.Gold;
    } else {
        // The list has one line per row, so only the first line of the reason is kept.
        row.Problem = summary.Reason.section(QLatin1Char('\n'), 0, 0);
    }
    return row;
}

}  // namespace

QList<TBackupList::Row> TBackupList::Of(const QString& savePath, const QString& historyRoot, QStringList& problems)
{
    QList<Row> rows;
    if (!historyRoot.isEmpty()) {
        const TSaveHistory history(historyRoot);
        for (const TSaveHistory::Version& v : history.Versions(savePath, problems)) {
            Row row;
            row.File = v.File;
            row.Time = v.Time;
            row.From = v.By == TSaveHistory::Writer::Editor ? Source::Editor : Source::Other;
            row.Protagonist = v.Protagonist;
            row.Level = v.Level;
            row.Force = v.Force;
            row.Gold = v.Gold;
            row.Problem = v.Problem;
            row.Version = v;
            row.InHistory = true;
            rows.append(row);
        }
    }
    // The copies beside the save; a link under their names is no copy.
    const QFileInfo save(savePath);
    const QString backup = QFileInfo(TSaveBackup::PathFor(savePath)).fileName();
    // Found by their names, not by a name filter: a save's name may hold
    // '[', '*' or '?', which a filter would take for a pattern. In any case,
    // as a name filter finds them.
    const QFileInfoList beside = save.dir().entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& info : beside) {
        const QString name = info.fileName();
        // For a backup named "a.bak" this takes "A.BAK" and "a.bak-1", but not "a.bak2", since the
        // dash must follow directly.
        const bool isBackup = name.compare(backup, Qt::CaseInsensitive) == 0
            || name.startsWith(backup + QLatin1Char('-'), Qt::CaseInsensitive);
        if (isBackup && !info.isSymLink())
            rows.append(Beside(info, Source::Backup));
    }
    const QFileInfo original(TSaveBackup::OriginalPathFor(savePath));
    // isFile follows a link to its target, so the link needs its own test.
    if (original.isFile() && !original.isSymLink())
        rows.append(Beside(original, Source::Original));
    // Being stable, the sort leaves rows of equal time as they were added: history first, then the
    // backups by name, then the original.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.Time > b.Time; });
    return rows;
}

QString TBackupList::SourceText(Source from)
{
    switch (from) {
    case Source::Editor:
        return QStringLiteral("이 에디터");
    case Source::Original:
        return QStringLiteral("원본 (.orig)");
    case Source::Backup:
        return QStringLiteral("백업 (.bak)");
    case Source::Other:
        break;
    }
    return QStringLiteral("게임 또는 다른 프로그램");
}

QString TBackupList::TimeText(const QDateTime& time)
{
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

bool TBackupList::Read(const Row& row, std::vector<std::uint8_t>& bytes, QString& problem)
{
    // A history row goes by its Version entry, even when the row carries a problem.
    if (row.InHistory)
        return TSaveHistory::Read(row.Version, bytes, problem);
    if (!row.Problem.isEmpty()) {
        problem = row.Problem;
        return false;
    }
    // Loaded into a local first, so bytes keeps its old content when the load fails.
    std::vector<std::uint8_t> read;
    if (const TSaveError error = SaveFile::Load(row.File, read)) {
        problem = error.Message();
        return false;
    }
    bytes = std::move(read);
    return true;
}
