#include "save/TSaveBackup.h"

#include "save/FileError.h"
#include "save/WholeFile.h"
#include "text/Printable.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>

namespace {

// Anything at all under that name, a link to nothing included.
bool Taken(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

bool DanglingLink(const QString& path)
{
    const QFileInfo info(path);
    return info.isSymLink() && !info.exists();
}

// Why no copy can be made under a name that something other than a file
// holds: a folder, or a link to nothing.
QString BlockedCause(const QString& path)
{
    if (DanglingLink(path))
        return QStringLiteral("그 이름으로 가리키는 곳이 없는 링크가 있습니다.");
    return FileError::Cause(path, EISDIR);
}

QString CauseOf(const QString& path, const QString& error) { return FileError::Line(path, error); }

bool IsFolder(const QString& path)
{
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink();
}

}  // namespace

QString TSaveBackup::PathFor(const QString& savePath)
{
    // Beside the name the player picked, even when that name is a link.
    return savePath + QStringLiteral(".bak");
}

QString TSaveBackup::OriginalPathFor(const QString& savePath) { return savePath + QStringLiteral(".orig"); }

QString TSaveBackup::EarlierPathFor(const QString& backupPath)
{
    const QFileInfo info(backupPath);
    QDateTime time = info.isSymLink() ? QDateTime::currentDateTime() : info.lastModified();
    if (!time.isValid())
        time = QDateTime::currentDateTime();
    const QString base = backupPath + QLatin1Char('-') + time.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = base;
    for (int n = 2; Taken(name); ++n)
        name = base + QLatin1Char('-') + QString::number(n);
    return name;
}

TSaveError TSaveBackup::Check(const QString& savePath)
{
    const QFileInfo save(savePath);
    // A file that is gone has nothing to keep, and the save makes it anew;
    // what is no file (a folder in its place) is left for the save to report.
    if (!save.isFile())
        return TSaveError();
    QStringList causes;
    const QString originalPath = OriginalPathFor(savePath);
    const QString backupPath = PathFor(savePath);
    // A folder that takes no new file (a game under a system folder) takes
    // no backup either.
    const bool folderTakesNone = !QFileInfo(save.absolutePath()).isWritable();
    if (Taken(originalPath) && !QFileInfo(originalPath).isFile())
        causes.append(CauseOf(originalPath, BlockedCause(originalPath)));
    else if (!Taken(originalPath) && folderTakesNone)
        causes.append(CauseOf(originalPath, FileError::Cause(originalPath, EACCES)));
    if (IsFolder(backupPath))
        causes.append(CauseOf(backupPath, BlockedCause(backupPath)));
    else if (folderTakesNone)
        causes.append(CauseOf(backupPath, FileError::Cause(backupPath, EACCES)));
    if (causes.isEmpty())
        return TSaveError();
    return TSaveError(TSaveError::Kind::BackupFailed, causes.join(QLatin1Char('\n')));
}

TSaveError TSaveBackup::Keep(const QString& savePath, const QString& aside, bool original, bool keepEarlier,
                             QString& keptAs)
{
    keptAs = aside;
    QStringList causes;
    const QString originalPath = OriginalPathFor(savePath);
    // Made once; linked where the system can, so it costs no space. Only a
    // file is kept as the original: a link swapped in is no save.
    if (original && !Taken(originalPath) && QFileInfo(aside).isFile() && !QFileInfo(aside).isSymLink()
        && !WholeFile::LinkOrCopy(aside, originalPath))
        causes.append(CauseOf(originalPath, FileError::Cause(originalPath, errno)));

    const QString backupPath = PathFor(savePath);
    if (IsFolder(backupPath)) {
        causes.append(CauseOf(backupPath, BlockedCause(backupPath)));
    } else {
        // An older backup is replaced only when the program would lose
        // nothing by it: a link is never written through, and one that
        // points somewhere is kept like an earlier backup.
        const bool earlierKept = Taken(backupPath) && !DanglingLink(backupPath)
            && (keepEarlier || QFileInfo(backupPath).isSymLink());
        if (earlierKept && !WholeFile::Move(backupPath, EarlierPathFor(backupPath))) {
            causes.append(CauseOf(backupPath, FileError::Cause(backupPath, errno)));
        } else if (WholeFile::Move(aside, backupPath)) {
            keptAs = backupPath;
        } else if (const QString copy = WholeFile::FreeNameBeside(backupPath, QStringLiteral("new"));
                   WholeFile::LinkOrCopy(aside, copy) && WholeFile::Move(copy, backupPath)) {
            // Another disk (the save is a link into it): copied, then let go.
            QFile::remove(aside);
            keptAs = backupPath;
        } else {
            const int code = errno;
            QFile::remove(copy);
            causes.append(CauseOf(backupPath, FileError::Cause(backupPath, code)));
        }
    }
    if (causes.isEmpty())
        return TSaveError();
    if (keptAs == aside)
        causes.append(QStringLiteral("바뀌기 전의 화일은 %1 에 남아 있습니다.").arg(Printable::Path(aside)));
    return TSaveError(TSaveError::Kind::BackupFailed, causes.join(QLatin1Char('\n')));
}
