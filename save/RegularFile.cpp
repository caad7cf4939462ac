/*
 * Opens a file, refuses what is not a regular one, and reads it whole with a check that it held
 * still. There are two versions of the platform part, QFile on Windows and plain descriptors
 * elsewhere; the whole-file reads and the wording of failures at the end are shared. Open must
 * succeed first: it records a Status in the Handle, and ReadAllInto later compares that with a
 * fresh one from StatusNow. Failures travel as an Error up to CauseOf, which turns them into text.
 */
#include "save/RegularFile.h"

#include "save/FileError.h"
#include "text/SystemPath.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <new>
#include <utility>

#ifdef Q_OS_WIN
#include <QDateTime>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace RegularFile {

namespace {

Error Failed(Failure what, int code = 0) { return Error{what, code}; }

#ifndef Q_OS_WIN

// The cast comes before the multiplication so that it is done in 64 bits: 5 s and 7 ns give
// 5000000007.
qint64 Nanoseconds(const struct timespec& time) { return qint64(time.tv_sec) * 1000000000 + time.tv_nsec; }

Status StatusFrom(const struct stat& info)
{
    Status status;
    status.Device = std::uint64_t(info.st_dev);
    status.Inode = std::uint64_t(info.st_ino);
    status.Size = qint64(info.st_size);
#ifdef Q_OS_DARWIN
    status.Modified = Nanoseconds(info.st_mtimespec);
    status.MetadataChanged = Nanoseconds(info.st_ctimespec);
#else
    status.Modified = Nanoseconds(info.st_mtim);
    status.MetadataChanged = Nanoseconds(info.st_ctim);
#endif
    return status;
}

// What stands at the path, when it is no regular file.
Failure KindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return Failure::None;
    if (S_ISDIR(mode))
        return Failure::Folder;
    if (S_ISFIFO(mode))
        return Failure::Pipe;
    if (S_ISSOCK(mode))
        return Failure::Socket;
    // Whatever passed none of the tests above ends here, so an unknown type is refused like a
    // device rather than read.
    return Failure::Device;
}

// Nothing there to open, as opposed to something that refused.
bool IsMissing(int code) { return code == ENOENT || code == ENOTDIR; }

#else

// An invalid time becomes 0, so two times the system could not give compare equal. 1500 ms gives
// 1500000000.
qint64 Nanoseconds(const QDateTime& time) { return time.isValid() ? time.toMSecsSinceEpoch() * 1000000 : 0; }

// Device and Inode keep their 0, so SameFile holds between any two of these; telling them apart
// rests on size and times alone.
Status StatusFrom(const QFileInfo& info)
{
    Status status;
    status.Size = info.size();
    status.Modified = Nanoseconds(info.fileTime(QFileDevice::FileModificationTime));
    status.MetadataChanged = Nanoseconds(info.fileTime(QFileDevice::FileMetadataChangeTime));
    return status;
}

#endif

}  // namespace

#ifdef Q_OS_WIN

struct Handle::TWindowsFile {
    QFile File;
};

// These are defaulted here and not in the header because unique_ptr needs the complete
// TWindowsFile to destroy it.
Handle::Handle() = default;
Handle::~Handle() = default;
// The source keeps its FOpened but loses its file, so IsOpen is what tells that it was emptied.
Handle::Handle(Handle&& other) noexcept : FOpened(other.FOpened), FFile(std::move(other.FFile)) {}
Handle& Handle::operator=(Handle&& other) noexcept
{
    FOpened = other.FOpened;
    FFile = std::move(other.FFile);
    return *this;
}

bool Handle::IsOpen() const { return FFile && FFile->File.isOpen(); }

void Handle::Close() { FFile.reset(); }

Error Open(const QString& path, Handle& file)
{
    file.Close();
    const QFileInfo info(path);
    if (!info.exists())
        return Failed(Failure::Missing, ENOENT);
    if (info.isDir())
        return Failed(Failure::Folder, EISDIR);
    // A name in a folder is a file or a folder on Windows; anything else
    // (a device name such as NUL or CON) is no save.
    if (!info.isFile())
        return Failed(Failure::Device);
    auto opened = std::make_unique<Handle::TWindowsFile>();
    opened->File.setFileName(path);
    if (!opened->File.open(QIODevice::ReadOnly))
        return Failed(Failure::OpenFailed, opened->File.error() == QFileDevice::PermissionsError ? EACCES : 0);
    file.FFile = std::move(opened);
    file.FOpened = StatusFrom(info);
    // The size is taken from the opened file, as StatusNow does, so that the two statuses compare
    // like with like.
    file.FOpened.Size = file.FFile->File.size();
    return Error();
}

qint64 Handle::ReadAt(qint64 offset, void* buffer, qint64 length, Error& error)
{
    if (!IsOpen() || !FFile->File.seek(offset)) {
        error = Failed(Failure::ReadFailed);
        return -1;
    }
    qint64 got = 0;
    while (got < length) {
        const qint64 n = FFile->File.read(static_cast<char*>(buffer) + got, length - got);
        if (n < 0) {
            error = Failed(Failure::ReadFailed);
            return -1;
        }
        if (n == 0)
            break;
        got += n;
    }
    return got;
}

bool Handle::StatusNow(Status& now, Error& error) const
{
    if (!IsOpen()) {
        error = Failed(Failure::ReadFailed);
        return false;
    }
    // A new QFileInfo each time, since one that was used before may answer from its cache. The
    // times are looked up by name here, the size through the open file.
    now = StatusFrom(QFileInfo(FFile->File.fileName()));
    now.Size = FFile->File.size();
    return true;
}

bool StillNamedBy(const QString& path, const Status& status)
{
    Q_UNUSED(status);
    // With no identity to compare, this tells only that a regular file stands at the path.
    return QFileInfo(path).isFile();
}

bool StatusOf(const QString& path, Status& status)
{
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    status = StatusFrom(info);
    return true;
}

Error KindAt(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return Failed(Failure::Missing, ENOENT);
    if (info.isDir())
        return Failed(Failure::Folder, EISDIR);
    return info.isFile() ? Error() : Failed(Failure::Device);
}

bool Handle::WrittenElsewhere() const { return false; }

#else

Handle::Handle() = default;
Handle::~Handle() { Close(); }
// The source is left with -1, so only one of the two objects closes the descriptor.
Handle::Handle(Handle&& other) noexcept : FOpened(other.FOpened), FDescriptor(std::exchange(other.FDescriptor, -1)) {}
Handle& Handle::operator=(Handle&& other) noexcept
{
    // Without this test, assigning a handle to itself would close the very descriptor it is to
    // keep.
    if (this != &other) {
        Close();
        FOpened = other.FOpened;
        FDescriptor = std::exchange(other.FDescriptor, -1);
    }
    return *this;
}

bool Handle::IsOpen() const { return FDescriptor >= 0; }

void Handle::Close()
{
    if (FDescriptor >= 0)
        ::close(FDescriptor);
    // Forgetting the number makes a second Close harmless: the system may have given it to another
    // file by then.
    FDescriptor = -1;
}

// The handle is closed first, so after a failure it is not open, whatever it held before. The new
// descriptor stays in a local until its kind is known, and each failure on the way has to close
// it; once stored in file, it belongs to the Handle.
Error Open(const QString& path, Handle& file)
{
    file.Close();
    const QByteArray name = SystemPath::Encode(path);
    // No flag of these may be left out: without O_NONBLOCK the open of a
    // named pipe waits for a writer; without O_NOCTTY a terminal could
    // become the program's own; without O_CLOEXEC a program started
    // meanwhile would inherit the file.
    int fd;
    do {
        fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int code = errno;
        return Failed(IsMissing(code) ? Failure::Missing : Failure::OpenFailed, code);
    }
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        // Kept before close, which may set errno itself.
        const int code = errno;
        ::close(fd);
        return Failed(Failure::OpenFailed, code);
    }
    if (const Failure kind = KindOf(info.st_mode); kind != Failure::None) {
        ::close(fd);
        return Failed(kind, kind == Failure::Folder ? EISDIR : 0);
    }
    file.FDescriptor = fd;
    file.FOpened = StatusFrom(info);
    return Error();
}

// Moves the descriptor's one file position, so calls on the same descriptor must not overlap.
qint64 Handle::ReadAt(qint64 offset, void* buffer, qint64 length, Error& error)
{
    if (!IsOpen()) {
        error = Failed(Failure::ReadFailed, EBADF);
        return -1;
    }
    // A seek and read(), not pread(): the tests make disks fail by
    // replacing read().
    if (::lseek(FDescriptor, off_t(offset), SEEK_SET) < 0) {
        error = Failed(Failure::ReadFailed, errno);
        return -1;
    }
    qint64 got = 0;
    while (got < length) {
        // A read may give less than asked for. Of 10 bytes, a first read of 6 is followed by one
        // for 4 at buffer + 6; if that finds the end, 6 is returned.
        const ssize_t n = ::read(FDescriptor, static_cast<char*>(buffer) + got, std::size_t(length - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = Failed(Failure::ReadFailed, errno);
            return -1;
        }
        if (n == 0)
            break;
        got += n;
    }
    return got;
}

bool Handle::StatusNow(Status& now, Error& error) const
{
    struct stat info;
    if (!IsOpen() || ::fstat(FDescriptor, &info) != 0) {
        // errno means something only when fstat was reached; on a closed handle it would be left
        // over from another call.
        error = Failed(Failure::ReadFailed, IsOpen() ? errno : EBADF);
        return false;
    }
    now = StatusFrom(info);
    return true;
}

bool StillNamedBy(const QString& path, const Status& status)
{
    Status now;
    return StatusOf(path, now) && now.SameFile(status);
}

bool StatusOf(const QString& path, Status& status)
{
    struct stat info;
    if (::stat(SystemPath::Encode(path).constData(), &info) != 0)
        return false;
    status = StatusFrom(info);
    return true;
}

// Sorts failures as Open does, but the answer can be out of date by the time the path is opened,
// so it does not replace Open's own check.
Error KindAt(const QString& path)
{
    struct stat info;
    if (::stat(SystemPath::Encode(path).constData(), &info) != 0) {
        const int code = errno;
        return Failed(IsMissing(code) ? Failure::Missing : Failure::OpenFailed, code);
    }
    const Failure kind = KindOf(info.st_mode);
    return kind == Failure::None ? Error() : Failed(kind, kind == Failure::Folder ? EISDIR : 0);
}

bool Handle::WrittenElsewhere() const
{
#ifdef Q_OS_LINUX
    // The system grants a read lease only while nobody has the file open for
    // writing. A program opening it for writing while the lease is held
    // breaks it with a signal, SIGIO unless told otherwise, which would end
    // this program: SIGURG, ignored unless handled, is asked for instead.
    if (FDescriptor >= 0)
        (void)::fcntl(FDescriptor, F_SETSIG, SIGURG);
    // A lease that is granted proves there is no writer and is given back at once. A refusal
    // counts as a writer only with EAGAIN or EBUSY; other errors, such as EACCES for another
    // user's file, mean that it cannot be told.
    if (FDescriptor < 0 || ::fcntl(FDescriptor, F_SETLEASE, F_RDLCK) == 0) {
        if (FDescriptor >= 0)
            (void)::fcntl(FDescriptor, F_SETLEASE, F_UNLCK);
        return false;
    }
    return errno == EAGAIN || errno == EBUSY;
#else
    return false;
#endif
}

#endif

// The bytes are gathered in a buffer of their own and moved to the caller only after every check,
// so a failure leaves the caller's as it was. A handle that was never opened has size -1: the
// buffer is then empty and ReadAt reports the failure.
template <typename Buffer>
Error Handle::ReadAllInto(qint64 limit, Buffer& bytes)
{
    const qint64 size = FOpened.Size;
    if (size > limit)
        return Failed(Failure::TooLarge, EFBIG);
    // One byte more than the file had when it was opened: a file that grew
    // since shows as one that changed.
    Buffer candidate;
    try {
        candidate.resize(std::size_t(size) + 1);
    } catch (const std::bad_alloc&) {
        return Failed(Failure::OutOfMemory, ENOMEM);
    }
    Error error;
    const qint64 got = ReadAt(0, candidate.data(), size + 1, error);
    if (got < 0)
        return error;
    Status now;
    if (!StatusNow(now, error))
        return error;
    // For a file of 100 bytes, 101 are asked for: 100 is right, 101 means it grew, 90 that it
    // shrank. The status, taken after the read, also catches a rewrite of the same length that
    // moved the times.
    if (got != size || now != FOpened)
        return Failed(Failure::Changed);
    // Drops the extra byte that was there only to notice growth.
    candidate.resize(std::size_t(size));
    bytes = std::move(candidate);
    return Error();
}

Error Handle::ReadAll(qint64 limit, std::vector<std::uint8_t>& bytes) { return ReadAllInto(limit, bytes); }

Error Handle::ReadAll(qint64 limit, QByteArray& bytes) { return ReadAllInto(limit, bytes); }

Error ReadWhole(const QString& path, qint64 limit, std::vector<std::uint8_t>& bytes)
{
    Handle file;
    if (const Error error = Open(path, file))
        return error;
    return file.ReadAll(limit, bytes);
}

Error ReadWhole(const QString& path, qint64 limit, QByteArray& bytes)
{
    Handle file;
    if (const Error error = Open(path, file))
        return error;
    return file.ReadAll(limit, bytes);
}

// Failures with a wording of their own return from the switch; those that break out are told by
// their errno, which for TooLarge and OutOfMemory is the EFBIG or ENOMEM set in ReadAllInto.
QString CauseOf(const QString& path, const Error& error)
{
    using Unreadable = FileError::Unreadable;
    switch (error.What) {
    case Failure::None:
        return QString();
    case Failure::Folder:
        return FileError::Cause(path, EISDIR);
    case Failure::Pipe:
        return FileError::Cause(Unreadable::Pipe);
    case Failure::Device:
        return FileError::Cause(Unreadable::Device);
    case Failure::Socket:
        return FileError::Cause(Unreadable::Socket);
    case Failure::Changed:
        return FileError::Cause(Unreadable::ChangedWhileRead);
    case Failure::OpenFailed:
        // The system's refusal, as a reader meets it.
        if (error.Code == EACCES || error.Code == EPERM)
            return FileError::Cause(Unreadable::NoPermission);
        break;
    case Failure::Missing:
    case Failure::TooLarge:
    case Failure::OutOfMemory:
    case Failure::ReadFailed:
        break;
    }
    return FileError::Cause(path, error.Code);
}

}  // namespace RegularFile
