#include "model/TSaveBackup.h"

#include "kit/TMessageService.h"
#include "model/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString CannotRead = QStringLiteral(
    "저장하기 전에 원래 화일을 백업하려고 했으나 원래 화일(%1)을 읽지 못해서 저장하지 않았습니다.\n원인: %2");
const QString CannotWrite = QStringLiteral(
    "저장하기 전에 원래 화일을 백업 화일(%1)로 복사하지 못해서 저장하지 않았습니다.\n원인: %2");

bool ReadWhole(const QString& path, QByteArray& bytes, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError || bytes.size() != file.size()) {
        error = file.errorString();
        return false;
    }
    return true;
}

bool WriteWhole(const QString& path, const QByteArray& bytes, QString& error)
{
    return WholeFile::Write(path, bytes.constData(), static_cast<std::size_t>(bytes.size()), error)
        == WholeFile::Result::Written;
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

bool TSaveBackup::Write()
{
    if (!FDue)
        return true;
    // A file that is gone has nothing to keep, and the save makes it anew;
    // what is no file (a folder in its place) is left for the save to report.
    if (!QFileInfo(FSavePath).isFile())
        return true;

    QString error;
    if (!ReadWhole(FSavePath, FOriginal, error)) {
        TMessageService::Error(CannotRead.arg(QDir::toNativeSeparators(FSavePath), error));
        return false;
    }
    const QFileInfo older(FBackupPath);
    FHadOlder = older.isFile() && ReadWhole(FBackupPath, FOlder, error);
    if (!WriteWhole(FBackupPath, FOriginal, error)) {
        // Nothing half-written stays under the backup's name.
        TakeBack();
        TMessageService::Error(CannotWrite.arg(QDir::toNativeSeparators(FBackupPath), error));
        return false;
    }
    FWritten = true;
    return true;
}

void TSaveBackup::Keep()
{
    FKept = true;
    FDue = false;
}

void TSaveBackup::TakeBack()
{
    QString error;
    if (FHadOlder)
        WriteWhole(FBackupPath, FOlder, error);
    else
        QFile::remove(FBackupPath);
}
