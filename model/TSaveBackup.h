#pragma once
// The backup a save leaves beside itself: before the first save after a load
// replaces the file, the file as it is on disk is copied to "<file name>.bak"
// (an older backup of that name is replaced). Later saves of the same load
// leave the backup alone, so it keeps the file as the player had it.
//
// One TSaveBackup lives for one save. Write() comes before the file is
// replaced; Keep() after it was. A backup written for a save that then left
// the file as it was is taken back when the TSaveBackup ends, and the older
// backup, if there was one, is put back: a failed save changes nothing.

#include <QByteArray>
#include <QString>

class TSaveBackup
{
public:
    // due: whether the save at savePath still owes its load a backup; cleared
    // once the backup stays.
    TSaveBackup(const QString& savePath, bool& due);
    ~TSaveBackup();

    static QString PathFor(const QString& savePath);

    // True when the save may go on: the backup is written whole, or none is
    // due, or there is no file on disk to back up. False, after an error
    // message that says why, when the backup could not be written.
    bool Write();
    // The save replaced the file: the backup stays.
    void Keep();

    TSaveBackup(const TSaveBackup&) = delete;
    TSaveBackup& operator=(const TSaveBackup&) = delete;

private:
    void TakeBack();

    QString FSavePath;
    QString FBackupPath;
    bool& FDue;
    bool FWritten = false;
    bool FKept = false;
    QByteArray FOriginal;  // the file as it was backed up
    bool FHadOlder = false;
    QByteArray FOlder;     // the backup it replaced
};
