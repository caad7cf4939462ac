#include "save/TSaveBackup.h"

#include "save/FileError.h"
#include "save/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace {

const QString CauseLine = QStringLiteral("원인: %1 (%2)");

bool ReadWhole(const QString& path, QByteArray& bytes, QString& error)
{
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        error = FileError::Cause(path, errno, file.errorString());
        return false;
    }
    errno = 0;
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError || bytes.size() != file.size()) {
        error = FileError::Cause(path, errno, file.errorString());
        return false;
    }
    return true;
}

bool WriteWhole(const QString& path, const QByteArray& bytes, QString& error)
{
    return WholeFile::Write(path, bytes.constData(), static_cast<std::size_t>(bytes.size()), error)
        == WholeFile::Result::Written;
}

// Anything at all under that name, a link to nothing included.
bool Taken(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Why no copy can be made under a name that something other than a file
// holds: a folder, or a link to nothing.
QString BlockedCause(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink() && !info.exists())
        return QStringLiteral("그 이름으로 가리키는 곳이 없는 링크가 있습니다.");
    return FileError::Cause(path, EISDIR);
}

QString CauseOf(const QString& path, const QString& error)
{
    return CauseLine.arg(error, QDir::toNativeSeparators(path));
}

}  // namespace

TSaveBackup::TSaveBackup(const QString& savePath, bool& due)
    : FSavePath(savePath), FBackupPath(PathFor(savePath)), FDue(due)
{
}

TSaveBackup::~TSaveBackup()
{
    if (!FWritten || FKept)
        return;
    // The save went wrong. Only while the file still holds what was backed up
    // did it stay as it was; otherwise the backup is all that is left of it.
    QByteArray now;
    QString error;
    if (ReadWhole(FSavePath, now, error) && now == FOriginal)
        TakeBack();
    else
        FDue = false;
}

QString TSaveBackup::PathFor(const QString& savePath)
{
    // Beside the name the player picked, even when that name is a link.
    return savePath + QStringLiteral(".bak");
}

QString TSaveBackup::OriginalPathFor(const QString& savePath) { return savePath + QStringLiteral(".orig"); }

TSaveError TSaveBackup::Write()
{
    // Later saves of a load replace what the program wrote itself: only the
    // first save of a load copies the file, to ".orig" when no copy of that
    // name is there yet, and to ".bak".
    if (!FDue)
        return TSaveError();
    const QString originalPath = OriginalPathFor(FSavePath);
    const bool originalDue = !Taken(originalPath);
    // A file that is gone has nothing to keep, and the save makes it anew;
    // what is no file (a folder in its place) is left for the save to report.
    if (!QFileInfo(FSavePath).isFile())
        return TSaveError();

    QStringList causes;
    QString error;
    if (!ReadWhole(FSavePath, FOriginal, error)) {
        causes.append(CauseOf(FSavePath, error));
    } else {
        if (originalDue)
            WriteOriginal(causes);
        else if (!QFileInfo(originalPath).isFile())
            causes.append(CauseOf(originalPath, BlockedCause(originalPath)));
        WriteBackup(causes);
    }
    if (causes.isEmpty())
        return TSaveError();
    return TSaveError(TSaveError::Kind::BackupFailed, causes.join(QLatin1Char('\n')));
}

void TSaveBackup::WriteOriginal(QStringList& causes)
{
    // Written once; a failed save leaves it, as it holds the file as it
    // still is.
    const QString path = OriginalPathFor(FSavePath);
    QString error;
    if (!WriteWhole(path, FOriginal, error))
        causes.append(CauseOf(path, error));
}

void TSaveBackup::WriteBackup(QStringList& causes)
{
    QString error;
    const QFileInfo older(FBackupPath);
    FOlderExists = Taken(FBackupPath);
    FHadOlder = older.isFile() && ReadWhole(FBackupPath, FOlder, error);
    // A failed write leaves the older backup as it was (see WholeFile).
    if (!WriteWhole(FBackupPath, FOriginal, error)) {
        causes.append(CauseOf(FBackupPath, error));
        return;
    }
    FWritten = true;
}

void TSaveBackup::Keep()
{
    FKept = true;
    FDue = false;
}

void TSaveBackup::TakeBack()
{
    // Only what this backup wrote is taken back. An older backup that could
    // not be read is already replaced; the new one, of the same file, stays.
    QString error;
    if (FHadOlder)
        WriteWhole(FBackupPath, FOlder, error);
    else if (!FOlderExists)
        QFile::remove(FBackupPath);
}
