#pragma once
// A save on disk, read and written whole. Loading reads the file into a new
// image and checks it is a save before anything is taken from it; saving
// keeps the copies a save owes (see TSaveBackup) and then replaces the file
// with the image whole or not at all (see WholeFile). Failures come back as
// values; nothing here shows anything.

#include "save/TSaveError.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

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

// Asked when a copy owed before the first save could not be written, with
// the BackupFailed error that tells why: true saves without the copy.
using SaveWithoutBackup = std::function<bool(const TSaveError& backup)>;

// Asked when the save's folder refuses new files but the save itself can be
// written: true writes over the file in place (a failure on the way can
// damage it).
using WriteInPlace = std::function<bool()>;

// Writes image over the file at path, first making the copies owed when
// backupDue is set (cleared once they stay). No error when the file now
// holds image; BackupDeclined when a copy failed and saveWithoutBackup
// declined (nothing was saved); SaveOpenFailed or SaveFailed, with the
// cause, when the file kept its bytes (an empty image is never written), or
// when writeInPlace declined or a write in place failed.
TSaveError Save(const QString& path, const std::vector<std::uint8_t>& image, bool& backupDue,
                const SaveWithoutBackup& saveWithoutBackup, const WriteInPlace& writeInPlace = WriteInPlace());

}  // namespace SaveFile
