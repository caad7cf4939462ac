#include "save/WholeFile.h"

#include "save/FileError.h"
#include "text/SystemPath.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QRandomGenerator>

#include <cerrno>
#include <csignal>
#include <algorithm>
#include <cstring>
#include <vector>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <stdio.h>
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
#endif

#ifdef Q_OS_UNIX
// The new file takes the place of the old one with its owner, group and mode
// where the system lets it (only the owner's own user, or root, may): a save
// written by an editor started with more rights stays its owner's to write.
void KeepOwnerAndMode(const QByteArray& target, int fd)
{
    struct stat old = {};
    if (fd < 0 || ::lstat(target.constData(), &old) != 0 || !S_ISREG(old.st_mode))
        return;
    if (::fchown(fd, old.st_uid, old.st_gid) != 0)
        (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    (void)::fchmod(fd, old.st_mode & 07777);
}

QString CauseOf(const QString& path, int code)
{
    return FileError::Cause(path, code, qt_error_string(code));
}

bool WriteAll(int fd, const char* data, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Makes a new file under a free name beside the target and opens it for
// writing; -1 with errno set when none can be made.
int CreateBeside(const QString& path, QByteArray& name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = SystemPath::Encode(WholeFile::FreeNameBeside(path, QStringLiteral("new")));
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// Reads a regular file (never through a link) and writes its bytes under
// copy, made anew.
bool CopyAside(const QByteArray& from, const QByteArray& copy)
{
    const int in = ::open(from.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat info = {};
    bool copied = ::fstat(in, &info) == 0 && S_ISREG(info.st_mode);
    const int out = copied ? ::open(copy.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600) : -1;
    copied = out >= 0;
    char buffer[64 * 1024];
    while (copied) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            copied = n == 0;
            break;
        }
        copied = WriteAll(out, buffer, static_cast<std::size_t>(n));
    }
    copied = copied && ::fsync(out) == 0;
    ::close(in);
    if (out >= 0 && ::close(out) != 0)
        copied = false;
    if (!copied && out >= 0)
        ::unlink(copy.constData());
    return copied;
}

// A program that opened the save before the swap (a game writing it in
// place) writes on into the file put aside. It is read only once no other
// program has it open for writing, which a read lease tells: the system
// grants one only then. Waits up to a second; true when nobody writes it, or
// when the system cannot tell (no leases there, a file of another user).
bool LetGo(const QByteArray& aside)
{
#ifdef Q_OS_LINUX
    const int fd = ::open(aside.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return true;
    // A lease broken by another program's open is told by a signal: SIGURG,
    // which ends no program, rather than SIGIO (see RegularFile).
    (void)::fcntl(fd, F_SETSIG, SIGURG);
    bool free = true;
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (::fcntl(fd, F_SETLEASE, F_RDLCK) == 0) {
            (void)::fcntl(fd, F_SETLEASE, F_UNLCK);
            free = true;
            break;
        }
        if (errno != EAGAIN && errno != EBUSY)
            break;
        free = false;
        ::usleep(20 * 1000);
    }
    ::close(fd);
    return free;
#else
    Q_UNUSED(aside);
    return true;
#endif
}

bool SwapUnsupported(int code) { return code == EINVAL || code == ENOSYS || code == EOPNOTSUPP; }

// Puts the new file at the target's name where the system cannot swap: what is
// there is first linked (or copied) to a name of its own, then replaced.
bool ReplaceWithoutSwap(const QString& path, const QByteArray& target, const QByteArray& fresh, QString& aside,
                        int& code)
{
    const QByteArray kept = SystemPath::Encode(WholeFile::FreeNameBeside(path, QStringLiteral("old")));
    struct stat there = {};
    const bool present = ::lstat(target.constData(), &there) == 0;
    bool held = false;
    if (present) {
        held = ::link(target.constData(), kept.constData()) == 0;
        if (!held && S_ISREG(there.st_mode))
            held = CopyAside(target, kept);
        if (!held && S_ISLNK(there.st_mode)) {
            // A link cannot be copied as bytes: it is moved aside whole, and
            // the name stays empty only until the rename below.
            held = ::rename(target.constData(), kept.constData()) == 0;
        }
        if (!held) {
            code = errno ? errno : EIO;
            return false;
        }
    }
    if (::rename(fresh.constData(), target.constData()) != 0) {
        code = errno;
        if (held && ::lstat(target.constData(), &there) != 0)
            (void)::rename(kept.constData(), target.constData());
        else if (held)
            ::unlink(kept.constData());
        return false;
    }
    if (held)
        aside = SystemPath::Decode(kept);
    return true;
}
#endif

}  // namespace

QString WholeFile::FreeNameBeside(const QString& path, const QString& tag)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (;;) {
        QString name = path + QLatin1Char('.') + tag + QLatin1Char('-');
        for (int i = 0; i < 6; ++i)
            name += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))]);
        const QFileInfo info(name);
        if (!info.exists() && !info.isSymLink())
            return name;
    }
}

#ifdef Q_OS_UNIX
WholeFile::Replacement WholeFile::Replace(const QString& path, const char* data, std::size_t size)
{
    Replacement r;
    const QByteArray target = SystemPath::Encode(path);
    struct stat there = {};
    // A folder at the name would be swapped like a file; a file the player
    // made read-only is refused, as the system would refuse a write into it.
    if (::lstat(target.constData(), &there) == 0) {
        if (S_ISDIR(there.st_mode)) {
            r.Outcome = Result::OpenFailed;
            r.Error = CauseOf(path, EISDIR);
            return r;
        }
        if (S_ISREG(there.st_mode) && !QFileInfo(path).isWritable()) {
            r.Outcome = Result::OpenFailed;
            r.Error = CauseOf(path, EACCES);
            return r;
        }
    }
    QByteArray fresh;
    errno = 0;
    const int fd = CreateBeside(path, fresh);
    if (fd < 0) {
        r.Outcome = Result::OpenFailed;
        r.Error = CauseOf(path, errno);
        return r;
    }
    errno = 0;
    bool kept = WriteAll(fd, data, size);
    if (!kept)
        r.Error = CauseOf(path, errno);
    if (kept) {
        KeepOwnerAndMode(target, fd);
        kept = ReachedTheDisk(path, fd, data, size, r.Error);
    }
    errno = 0;
    if (::close(fd) != 0 && kept) {
        kept = false;
        r.Error = CauseOf(path, errno);
    }
    if (!kept) {
        ::unlink(fresh.constData());
        r.Outcome = Result::WriteFailed;
        return r;
    }

    int code = 0;
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (::renameat2(AT_FDCWD, fresh.constData(), AT_FDCWD, target.constData(), RENAME_EXCHANGE) == 0) {
            // The new file has the name; what it replaced has the new file's.
            r.Outcome = Result::Written;
            r.Aside = SystemPath::Decode(fresh);
            r.Swapped = true;
            r.AsideHeld = !LetGo(fresh);
            return r;
        }
        code = errno;
        if (code == ENOENT) {
            // Nothing there to swap with: the name is taken only if it is
            // still free, or the swap is tried again.
            if (::renameat2(AT_FDCWD, fresh.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0) {
                r.Outcome = Result::Written;
                return r;
            }
            code = errno;
            if (code == EEXIST)
                continue;
            if (!SwapUnsupported(code))
                break;
        }
        if (SwapUnsupported(code)) {
            QString aside;
            if (ReplaceWithoutSwap(path, target, fresh, aside, code)) {
                r.Outcome = Result::Written;
                r.Aside = aside;
                r.AsideHeld = !aside.isEmpty() && !LetGo(SystemPath::Encode(aside));
                return r;
            }
        }
        break;
    }
    ::unlink(fresh.constData());
    r.Outcome = Result::WriteFailed;
    r.Error = CauseOf(path, code);
    return r;
}
#elif defined(Q_OS_WIN)
WholeFile::Replacement WholeFile::Replace(const QString& path, const char* data, std::size_t size)
{
    Replacement r;
    const QFileInfo there(path);
    if (there.isDir() || (there.isFile() && !there.isWritable())) {
        r.Outcome = Result::OpenFailed;
        r.Error = FileError::Cause(path, there.isDir() ? EISDIR : EACCES);
        return r;
    }
    QString freshName;
    QFile fresh;
    for (int attempt = 0; attempt < 100; ++attempt) {
        freshName = FreeNameBeside(path, QStringLiteral("new"));
        fresh.setFileName(freshName);
        errno = 0;
        if (fresh.open(QIODevice::ReadWrite | QIODevice::NewOnly | QIODevice::Unbuffered))
            break;
        if (QFileInfo::exists(freshName))
            continue;
        r.Outcome = Result::OpenFailed;
        r.Error = FileError::Cause(path, errno, fresh.errorString());
        return r;
    }
    if (!fresh.isOpen()) {
        r.Outcome = Result::OpenFailed;
        r.Error = FileError::Cause(path, EEXIST);
        return r;
    }
    const qint64 length = static_cast<qint64>(size);
    errno = 0;
    bool kept = fresh.write(data, length) == length && fresh.flush();
    if (!kept)
        r.Error = FileError::Cause(path, errno, fresh.errorString());
    if (kept)
        kept = ReachedTheDisk(path, fresh.handle(), data, size, r.Error);
    fresh.close();
    if (!kept) {
        QFile::remove(freshName);
        r.Outcome = Result::WriteFailed;
        return r;
    }
    const QString aside = FreeNameBeside(path, QStringLiteral("old"));
    const std::wstring targetW = QDir::toNativeSeparators(path).toStdWString();
    const std::wstring freshW = QDir::toNativeSeparators(freshName).toStdWString();
    const std::wstring asideW = QDir::toNativeSeparators(aside).toStdWString();
    if (ReplaceFileW(targetW.c_str(), freshW.c_str(), asideW.c_str(), REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                     nullptr)) {
        r.Outcome = Result::Written;
        r.Aside = aside;
        r.Swapped = true;
        return r;
    }
    DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND && !QFileInfo::exists(path)) {
        // Nothing to replace: the name is taken only while it is free.
        if (MoveFileExW(freshW.c_str(), targetW.c_str(), MOVEFILE_WRITE_THROUGH)) {
            r.Outcome = Result::Written;
            return r;
        }
        code = GetLastError();
    } else if (code == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
        // The old file is under the backup name already; the new one did not
        // take the target's name: it is tried once more, and on failure the
        // old one goes back.
        if (MoveFileExW(freshW.c_str(), targetW.c_str(), MOVEFILE_WRITE_THROUGH)) {
            r.Outcome = Result::Written;
            r.Aside = aside;
            return r;
        }
        code = GetLastError();
        MoveFileExW(asideW.c_str(), targetW.c_str(), MOVEFILE_WRITE_THROUGH);
    }
    QFile::remove(freshName);
    r.Outcome = Result::WriteFailed;
    // The game holding the save open is the usual cause.
    const int known = code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION ? EBUSY
        : code == ERROR_ACCESS_DENIED                                              ? EACCES
                                                                                   : 0;
    r.Error = FileError::Cause(path, known, qt_error_string(int(code)));
    return r;
}
#endif

bool WholeFile::LinkOrCopy(const QString& from, const QString& copy)
{
#ifdef Q_OS_UNIX
    const QByteArray source = SystemPath::Encode(from);
    const QByteArray target = SystemPath::Encode(copy);
    struct stat info = {};
    if (::lstat(source.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    return ::link(source.constData(), target.constData()) == 0 || (errno != EEXIST && CopyAside(source, target));
#else
    const QFileInfo info(from);
    if (!info.isFile() || info.isSymLink() || QFileInfo(copy).exists() || QFileInfo(copy).isSymLink())
        return false;
    return CreateHardLinkW(QDir::toNativeSeparators(copy).toStdWString().c_str(),
                           QDir::toNativeSeparators(from).toStdWString().c_str(), nullptr)
        || QFile::copy(from, copy);
#endif
}

bool WholeFile::Move(const QString& from, const QString& to)
{
#ifdef Q_OS_UNIX
    return ::rename(SystemPath::Encode(from).constData(), SystemPath::Encode(to).constData()) == 0;
#else
    return MoveFileExW(QDir::toNativeSeparators(from).toStdWString().c_str(),
                       QDir::toNativeSeparators(to).toStdWString().c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
#endif
}

WholeFile::Result WholeFile::Write(const QString& path, const char* data, std::size_t size, QString& error)
{
    const Replacement r = Replace(path, data, size);
    if (!r.Aside.isEmpty())
        QFile::remove(r.Aside);
    error = r.Error;
    return r.Outcome;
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
