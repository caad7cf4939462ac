#pragma once
// The copies a save leaves beside itself, made from the very file the save
// replaced (see WholeFile::Replace), so a backup never needs reading or
// writing the file's bytes and holds whatever was there at that moment:
// - "<file name>.orig", the file as it was before the program first replaced
//   it: made by the first save of a load that finds no copy of that name,
//   and never replaced or removed by the program afterwards (a folder or a
//   link to nothing under that name is reported as a copy not made);
// - "<file name>.bak", the file before the first save of the latest load:
//   made by that save (an older backup of that name is replaced); later saves
//   of the same load leave it alone. A file the save replaced that the
//   editor had not written or loaded (the game saved in between) is kept as
//   ".bak" too, and the backup it would replace is kept under a name of its
//   own ("<file name>.bak-<its time>").
// Either is put back by renaming it to the save's name. Nothing is written
// through a link under either name: a link to nothing is replaced, any other
// link is kept aside like an older backup.

#include "save/TSaveError.h"

#include <QString>

class TSaveBackup
{
public:
    static QString PathFor(const QString& savePath);          // "<file name>.bak"
    static QString OriginalPathFor(const QString& savePath);  // "<file name>.orig"

    // Before the first save of a load, which owes the copies: no error when
    // they can be made, or there is no file to copy. Otherwise a BackupFailed
    // error whose message names the cause of each copy that cannot be made
    // (a folder under either name, a link to nothing under ".orig"); the
    // caller then decides whether the save goes on without it.
    static TSaveError Check(const QString& savePath);

    // After the save replaced the file: the file it replaced, lying at aside,
    // becomes "<file name>.bak" (and ".orig" when original is set and there is
    // none). keepEarlier keeps a ".bak" already there under a name of its own
    // rather than replacing it. keptAs receives where the replaced file is now:
    // the backup, or aside itself when it could not be moved (the error says
    // why).
    static TSaveError Keep(const QString& savePath, const QString& aside, bool original, bool keepEarlier,
                           QString& keptAs);

    // A name for an earlier backup that is kept aside: the backup's name with
    // its time, and a number when that is taken.
    static QString EarlierPathFor(const QString& backupPath);
};
