#pragma once
// Writing a file whole or not at all. The bytes go to a new file beside the
// target, are forced to the disk and read back, and only then is the new file
// renamed over the target: whatever fails on the way, the target keeps its
// old bytes, and a target that is a symbolic link stays one (the file it
// points to gets the new bytes). The new file gets the old one's owner, group
// and mode where the system allows; a hard link to the target is left with the
// old bytes (the name gets a file of its own).

#include <QString>

#include <cstddef>

namespace WholeFile {

enum class Result {
    Written,
    OpenFailed,   // nothing could be made beside the target (no folder, no right to write, a folder in its place)
    WriteFailed,  // the bytes did not reach the disk whole; the target is as it was
};

// error receives the system's reason when the result is not Written.
Result Write(const QString& path, const char* data, std::size_t size, QString& error);

// True when nothing new can be made beside the file at path (its folder
// refuses new files) while the file itself may be written: only a write in
// place can save there.
bool OnlyInPlace(const QString& path);

// True when the file at path can be opened for writing now (nothing is
// written; a read-only file or one the user has no right to gives false).
bool Writable(const QString& path);

// Writes over the file itself: truncated, written, forced to the disk and
// read back. A failure on the way can leave the file damaged, which is why
// the player is asked first. WriteFailed when what was read back differs.
Result WriteInPlace(const QString& path, const char* data, std::size_t size, QString& error);

}  // namespace WholeFile
