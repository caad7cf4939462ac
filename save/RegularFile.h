#pragma once
// Reading a file that must be a regular file (a save, a copy of one). A
// path can name anything, and can name something else a moment later: a
// named pipe would make a read wait for a writer that never comes, a device
// such as /dev/zero never ends, and a check of the path before the open says
// nothing of what the open then gets. So the path is opened without waiting
// (O_NONBLOCK), and what was opened is asked through its own descriptor
// (fstat) before a byte is read; everything is read through that descriptor.
// A read counts only when the file did not change while it was read.
//
// Paths are given to the system as SystemPath encodes them, so that a name
// whose bytes are no UTF-8 is found.
//
// On Windows a pipe or a device has a name of its own (\\.\pipe\..., NUL)
// and no place among a folder's files: the path is checked with QFileInfo
// and opened through QFile.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace RegularFile {

enum class Failure {
    None,
    Missing,     // nothing at the path, or a folder on the way is missing
    OpenFailed,  // something there that could not be opened (Code says why)
    Folder,
    Pipe,        // a named pipe: a read would wait for a writer
    Device,      // a character or block device: no end, or a side effect
    Socket,
    TooLarge,    // larger than the caller's limit; nothing was read
    OutOfMemory,
    ReadFailed,  // a read failed (Code says why)
    Changed,     // the file changed while it was read: the bytes may be half old, half new
};

struct Error {
    Failure What = Failure::None;
    int Code = 0;  // the errno of the failing call, 0 when none
    explicit operator bool() const { return What != Failure::None; }
};

// The file as its descriptor tells it: which file it is and how it stood.
// Times are nanoseconds since the epoch; on Windows identity is not kept
// (0) and times are whole milliseconds.
struct Status {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    qint64 Size = -1;
    qint64 Modified = 0;
    qint64 MetadataChanged = 0;

    bool SameFile(const Status& other) const { return Device == other.Device && Inode == other.Inode; }
    friend bool operator==(const Status& a, const Status& b)
    {
        return a.SameFile(b) && a.Size == b.Size && a.Modified == b.Modified && a.MetadataChanged == b.MetadataChanged;
    }
    friend bool operator!=(const Status& a, const Status& b) { return !(a == b); }
};

// A regular file open for reading, closed with the object.
class Handle
{
public:
    Handle();
    ~Handle();
    Handle(Handle&& other) noexcept;
    Handle& operator=(Handle&& other) noexcept;
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    bool IsOpen() const;
    // The file as it was when it was opened.
    const Status& Opened() const { return FOpened; }
#ifndef Q_OS_WIN
    // The descriptor, for calls of one's own; -1 when not open.
    int Descriptor() const { return FDescriptor; }
#endif

    // Up to length bytes from offset into buffer: the count read (less only
    // at the end of the file), or -1 with error set.
    qint64 ReadAt(qint64 offset, void* buffer, qint64 length, Error& error);
    // The file now, through the descriptor: false with error set when it
    // cannot be asked.
    bool StatusNow(Status& now, Error& error) const;
    // Another program has the file open for writing now (a game in the middle
    // of writing it in place, which may leave it still a while between two
    // pieces): what was read may be half written. False where the system
    // cannot tell (Windows keeps such a file from being opened at all;
    // Linux tells through a read lease, on files the user owns).
    bool WrittenElsewhere() const;
    // Every byte of the file, from the start: Changed when the file did not
    // keep the size and times it had when opened, TooLarge when it is longer
    // than limit.
    Error ReadAll(qint64 limit, std::vector<std::uint8_t>& bytes);
    Error ReadAll(qint64 limit, QByteArray& bytes);

    void Close();

private:
    friend Error Open(const QString& path, Handle& file);
    template <typename Buffer>
    Error ReadAllInto(qint64 limit, Buffer& bytes);

    Status FOpened;
#ifdef Q_OS_WIN
    struct TWindowsFile;
    std::unique_ptr<TWindowsFile> FFile;
#else
    int FDescriptor = -1;
#endif
};

// Opens path for reading without waiting on it (O_NONBLOCK, O_CLOEXEC,
// O_NOCTTY) and keeps it open in file only when the descriptor names a
// regular file; a folder, a pipe, a device or a socket is closed again
// unread, with its own failure.
Error Open(const QString& path, Handle& file);

// True when path (a link followed) still names the file status was taken
// of: the same device and inode. The file may have been replaced by a
// rename while it was read.
bool StillNamedBy(const QString& path, const Status& status);

// The status of the file path names, without opening it (a link followed);
// false when there is nothing there.
bool StatusOf(const QString& path, Status& status);

// What path names (a link followed), looked at without opening it: no
// failure for a regular file; Missing, Folder, Pipe, Device or Socket; or
// OpenFailed when the system would not tell (Code says why).
Error KindAt(const QString& path);

// The whole regular file at path, at most limit bytes. bytes is left as it
// was on a failure.
Error ReadWhole(const QString& path, qint64 limit, std::vector<std::uint8_t>& bytes);
Error ReadWhole(const QString& path, qint64 limit, QByteArray& bytes);

// Why the file at path could not be read, in Korean (see FileError).
QString CauseOf(const QString& path, const Error& error);

}  // namespace RegularFile
