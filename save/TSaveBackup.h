#pragma once
// The copies a save leaves beside itself before it replaces the file:
// - "<file name>.orig", the file as it was before the program first replaced
//   it: made by the first save of a load that finds no copy of that name,
//   and never replaced or removed by the program afterwards (a folder or a
//   link to nothing under that name is reported as a copy not made);
// - "<file name>.bak", the file before the first save of the latest load:
//   made by that save (an older backup of that name is replaced); later saves
//   of the same load leave it alone.
// Either is put back by renaming it to the save's name.
//
// One TSaveBackup lives for one save. Write() comes before the file is
// replaced; Keep() after it was. A ".bak" written for a save that then left
// the file as it was is taken back when the TSaveBackup ends, and the older
// backup, if there was one, is put back: a failed save changes nothing. The
// ".orig" stays, for it holds the file as it still is.

#include "save/TSaveError.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class TSaveBackup
{
public:
    // due: whether the save at savePath is the first of its load, which owes
    // it the copies; cleared once the backup stays.
    TSaveBackup(const QString& savePath, bool& due);
    ~TSaveBackup();

    static QString PathFor(const QString& savePath);          // "<file name>.bak"
    static QString OriginalPathFor(const QString& savePath);  // "<file name>.orig"

    // No error when the copies due are written whole, or there is no file on
    // disk to copy. Otherwise a BackupFailed error whose message names the
    // cause of each copy that failed; the caller then decides whether the
    // save goes on without it.
    TSaveError Write();
    // The save replaced the file: the backup stays.
    void Keep();

    TSaveBackup(const TSaveBackup&) = delete;
    TSaveBackup& operator=(const TSaveBackup&) = delete;

private:
    void WriteOriginal(QStringList& causes);
    void WriteBackup(QStringList& causes);
    void TakeBack();

    QString FSavePath;
    QString FBackupPath;
    bool& FDue;
    bool FWritten = false;
    bool FKept = false;
    QByteArray FOriginal;     // the file as it was backed up
    bool FOlderExists = false;
    bool FHadOlder = false;   // an older backup, read whole
    QByteArray FOlder;        // the backup it replaced
};
