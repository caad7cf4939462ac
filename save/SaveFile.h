#pragma once
// A save on disk, read and written whole. Loading reads the file into a new
// image and checks it is a save before anything is taken from it; saving
// replaces the file with the image whole or not at all (see WholeFile), then
// keeps what it replaced as the copies a save owes (see TSaveBackup), and
// tells when that was not what the editor knew was there. Failures come back
// as values; nothing here shows anything.

#include "save/TSaveError.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class TSaveHistory;

namespace SaveFile {

// Size of the file in bytes; 0 when it is no regular file or cannot be
// opened for reading.
qint64 SizeOf(const QString& path);

// Reads the save at path into image, through RegularFile: nothing at path
// (a pipe, a device) can make it wait, and a file that changed while it was
// read is refused. On an error image is left as it was; the error is the
// first the load met: NotFound (nothing there, an empty file, a folder, a
// pipe, a device), OpenFailed, ReadFailed, OutOfMemory or NotASave. All but
// NotASave and OutOfMemory carry a line with the cause and the path.
TSaveError Load(const QString& path, std::vector<std::uint8_t>& image);

// Asked when a copy owed before the first save could not be made, with
// the BackupFailed error that tells why: true saves without the copy.
using SaveWithoutBackup = std::function<bool(const TSaveError& backup)>;

// Asked when the save's folder refuses new files but the save itself can be
// written: true writes over the file in place (a failure on the way can
// damage it).
using WriteInPlace = std::function<bool()>;

// Asked after the player answered a question of the save, before anything is
// written: true when the file is still as the editor knew it.
using LookAgain = std::function<bool()>;

struct SaveOptions {
    // The bytes the editor knows are at the file's name (it loaded or wrote
    // them); null when the player agreed to save over whatever is there (a
    // file that is gone or no save).
    const std::vector<std::uint8_t>* Known = nullptr;
    // The name the backups go beside: the name the player picked, which may be
    // a link to the file written. The file's own name when empty.
    QString BackupBeside;
    // The file replaced is another program's (the player chose to save over
    // the game's newer file): it is kept as ".bak" even when a backup is not
    // due, and the backup there before is kept too.
    bool KeepReplaced = false;
    // ".bak" holds another program's file: a backup made now keeps it under a
    // name of its own rather than replacing it.
    bool KeepEarlierBackup = false;
    // Where the save that is replaced is kept as a version, with who wrote it
    // (see TSaveHistory); none when null. A version that cannot be kept
    // never stops the save.
    TSaveHistory* History = nullptr;
    SaveWithoutBackup SaveWithoutBackupAsked;
    WriteInPlace WriteInPlaceAsked;
    LookAgain LookAgainAfterQuestion;
};

// What the save found at the file's name at the moment it replaced it, when
// that was not what the editor knew was there.
struct Replaced {
    bool Other = false;                // another program's file, or something else, was replaced
    bool IsSave = false;               // ... and it is a whole save
    std::vector<std::uint8_t> Bytes;   // its bytes, when it is a save
    QString KeptAt;                    // where it is kept now
    QString KeepError;                 // why it could not be kept as a backup, when it could not
    QString HistoryError;              // why the history could not keep what was replaced, when it could not
};

// Writes image over the file at path (never through a link at that name),
// keeping what it replaced as the backups owed when backupDue is set (cleared
// once the file is replaced) and whenever it was not the bytes known, and
// every save it replaced in the history. No
// error when the file now holds image; replaced then tells what was found
// there. BackupDeclined when a copy cannot be made and the player declined to
// save without it; DiskChanged when the file changed while the player was
// asked (nothing was written); SaveOpenFailed or SaveFailed, with the cause,
// when the file kept its bytes (an empty image is never written, nor one
// under a name that is no UTF-8: see FileError::NameNotUtf8), or when the
// write in place was declined or failed.
TSaveError Save(const QString& path, const std::vector<std::uint8_t>& image, bool& backupDue,
                const SaveOptions& options, Replaced& replaced);

}  // namespace SaveFile
