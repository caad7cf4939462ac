#pragma once
// Writing a file whole or not at all. The bytes go to a new file beside the
// target, are forced to the disk and read back, and only then does the new
// file take the target's name: whatever fails on the way, the target keeps its
// old bytes. The name itself is replaced: a symbolic link in its place is never
// written through (the link is what gets put aside), and a hard link to the
// target is left with the old bytes. The new file gets the old one's owner,
// group and mode where the system allows.
//
// Another program (the game) may write the target at any moment. The only look
// at it that cannot come too early is the replacement itself, so Replace swaps
// the new file in and leaves whatever it replaced under a name of its own
// beside it, for the caller to compare and keep: renameat2 with
// RENAME_EXCHANGE on Linux, ReplaceFileW with a backup name on Windows. Where
// the file system cannot swap (FAT, some network shares), the target is linked
// (or, where links are not made either, copied) to that name just before the
// rename: a write that lands between the two is the one thing still lost.

#include <QString>

#include <cstddef>

namespace WholeFile {

enum class Result {
    Written,
    OpenFailed,   // nothing could be made beside the target (no folder, no right to write, a folder in its place)
    WriteFailed,  // the bytes did not reach the disk whole; the target is as it was
};

// What a replacement did.
struct Replacement {
    Result Outcome = Result::WriteFailed;
    QString Error;     // the cause, in Korean, when the outcome is not Written
    // Whatever lay at the target's name at the moment it was replaced (a file,
    // a link, anything), now under this name beside it; empty when nothing
    // was there. The caller keeps or removes it.
    QString Aside;
    bool Swapped = false;  // the system exchanged the two in one step
    // Another program still had the file put aside open after a wait (a game
    // writing the save in place when the swap came): what it writes goes
    // there, so it is to be kept whatever it holds now.
    bool AsideHeld = false;
};

Replacement Replace(const QString& path, const char* data, std::size_t size);

// Replace, with what it replaced removed. error receives the cause when the
// result is not Written.
Result Write(const QString& path, const char* data, std::size_t size, QString& error);

// Makes a new file at copy (never replacing anything there) holding what the
// regular file at from holds: a hard link where the file system makes one, a
// copy forced to the disk otherwise. Never follows a link at either name.
bool LinkOrCopy(const QString& from, const QString& copy);

// Gives the entry at from (a file, a link, anything) the name to, replacing
// whatever entry had that name without following it.
bool Move(const QString& from, const QString& to);

// A name beside path that nothing holds now: path + "." + tag + "-" and a
// random part.
QString FreeNameBeside(const QString& path, const QString& tag);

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
