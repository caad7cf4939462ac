#include "save/WholeFile.h"

#include "save/FileError.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <vector>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <io.h>
#include <windows.h>
#endif

namespace {

const QString NotKept = QStringLiteral("기록한 내용이 화일에 남지 않았습니다.");

#ifdef Q_OS_UNIX
// Forces the new file to the disk and reads it back through its own
// descriptor. A full disk on a network or copy-on-write file system may show
// only at the sync, and QSaveFile::commit() does not look at the sync's
// result; a disk that claims bytes it dropped shows only in the read-back.
bool ReachedTheDisk(const QString& path, int fd, const char* data, std::size_t size, QString& error)
{
#ifdef Q_OS_LINUX
    // The data and the size, as QSaveFile's own sync does; the name comes
    // with the rename.
    const int synced = fd < 0 ? -1 : ::fdatasync(fd);
#else
    const int synced = fd < 0 ? -1 : ::fsync(fd);
#endif
    if (synced != 0) {
        const int code = errno;
        error = FileError::Cause(path, code, qt_error_string(code));
        return false;
    }
    std::vector<char> back(size + 1);
    std::size_t got = 0;
    while (got < back.size()) {
        const ssize_t n = ::pread(fd, back.data() + got, back.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int code = errno;
            error = FileError::Cause(path, code, qt_error_string(code));
            return false;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    if (got != size || std::memcmp(back.data(), data, size) != 0) {
        error = NotKept;
        return false;
    }
    return true;
}
#elif defined(Q_OS_WIN)
// The same on Windows: the new file is flushed to the disk through its own
// handle (QSaveFile's commit flushes too, but does not look at the result)
// and read back through it, at given offsets as pread does, before QSaveFile
// puts it in the target's place (MoveFileEx, one step on NTFS). QSaveFile
// opens its new file for reading and writing and shares it with no one.
bool ReachedTheDisk(const QString& path, int fd, const char* data, std::size_t size, QString& error)
{
    Q_UNUSED(path);
    const auto handle = fd < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE || !FlushFileBuffers(handle)) {
        error = qt_error_string(int(GetLastError()));
        return false;
    }
    std::vector<char> back(size + 1);
    std::size_t got = 0;
    while (got < back.size()) {
        OVERLAPPED at = {};
        at.Offset = static_cast<DWORD>(got & 0xFFFFFFFFu);
        at.OffsetHigh = static_cast<DWORD>(static_cast<unsigned long long>(got) >> 32);
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(back.size() - got, 1u << 20));
        DWORD n = 0;
        if (!ReadFile(handle, back.data() + got, want, &n, &at)) {
            if (GetLastError() == ERROR_HANDLE_EOF)
                break;
            error = qt_error_string(int(GetLastError()));
            return false;
        }
        if (n == 0)
            break;
        got += n;
    }
    if (got != size || std::memcmp(back.data(), data, size) != 0) {
        error = NotKept;
        return false;
    }
    return true;
}
#else
// Without a descriptor to read back through, the target is read after the
// rename: the player is told, though the old bytes are gone by then.
bool HoldsAfterRename(const QString& path, const char* data, std::size_t size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() != static_cast<qint64>(size))
        return false;
    const QByteArray onDisk = file.readAll();
    return onDisk.size() == static_cast<qsizetype>(size) && std::memcmp(onDisk.constData(), data, size) == 0;
}
#endif

#ifdef Q_OS_UNIX
// The new file takes the place of the old one with its owner, group and mode
// where the system lets it (only the owner's own user, or root, may): a save
// written by an editor started with more rights stays its owner's to write.
void KeepOwnerAndMode(const QString& path, int fd)
{
    struct stat old = {};
    if (fd < 0 || ::stat(QFile::encodeName(path).constData(), &old) != 0)
        return;
    if (::fchown(fd, old.st_uid, old.st_gid) != 0)
        (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    (void)::fchmod(fd, old.st_mode & 07777);
}
#endif

}  // namespace

WholeFile::Result WholeFile::Write(const QString& path, const char* data, std::size_t size, QString& error)
{
    // errno is cleared before each step, so a code left by an earlier call
    // is never taken for the cause of a step that failed without one.
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        error = FileError::Cause(path, errno, file.errorString());
        return Result::OpenFailed;
    }
    // Unbuffered, so a full disk fails the write itself.
    const qint64 length = static_cast<qint64>(size);
    errno = 0;
    if (file.write(data, length) != length || !file.flush()) {
        error = FileError::Cause(path, errno, file.errorString());
        file.cancelWriting();
        return Result::WriteFailed;
    }
#ifdef Q_OS_UNIX
    KeepOwnerAndMode(path, file.handle());
#endif
#if defined(Q_OS_UNIX) || defined(Q_OS_WIN)
    if (!ReachedTheDisk(path, file.handle(), data, size, error)) {
        file.cancelWriting();
        return Result::WriteFailed;
    }
#endif
    errno = 0;
    if (!file.commit()) {
        error = FileError::Cause(path, errno, file.errorString());
        return Result::WriteFailed;
    }
#if !defined(Q_OS_UNIX) && !defined(Q_OS_WIN)
    if (!HoldsAfterRename(path, data, size)) {
        error = NotKept;
        return Result::WriteFailed;
    }
#endif
    return Result::Written;
}

bool WholeFile::OnlyInPlace(const QString& path)
{
    const QFileInfo file(path);
    if (!file.isFile() || !file.isWritable())
        return false;
    // A link's file lives in the folder the link points into.
    const QFileInfo folder(QFileInfo(file.canonicalFilePath()).absolutePath());
    return !folder.isWritable();
}

bool WholeFile::Writable(const QString& path)
{
    // Both: a read-only file is refused by the replacement even where the
    // system would open it (an administrator), and a file the user may not
    // write (Windows' rights) shows only when opened.
    QFile file(path);
    return QFileInfo(path).isWritable() && file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly);
}

WholeFile::Result WholeFile::WriteInPlace(const QString& path, const char* data, std::size_t size, QString& error)
{
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        error = FileError::Cause(path, errno, file.errorString());
        return Result::OpenFailed;
    }
    const qint64 length = static_cast<qint64>(size);
    errno = 0;
    if (!file.resize(0) || file.write(data, length) != length || !file.flush()) {
        error = FileError::Cause(path, errno, file.errorString());
        return Result::WriteFailed;
    }
#ifdef Q_OS_UNIX
    if (::fsync(file.handle()) != 0) {
        const int code = errno;
        error = FileError::Cause(path, code, qt_error_string(code));
        return Result::WriteFailed;
    }
#endif
    errno = 0;
    if (!file.seek(0)) {
        error = FileError::Cause(path, errno, file.errorString());
        return Result::WriteFailed;
    }
    const QByteArray back = file.readAll();
    if (back.size() != length || std::memcmp(back.constData(), data, size) != 0) {
        error = NotKept;
        return Result::WriteFailed;
    }
    return Result::Written;
}
