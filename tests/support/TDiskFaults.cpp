#include "support/TDiskFaults.h"

#include <cerrno>
#include <cstdarg>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

TDiskFaults::Fault CurrentFault = TDiskFaults::Fault::None;
int FileOpens = 0;

constexpr off_t FirstReadsAllowed = 16 * 1024;

bool IsRegularFile(int fd)
{
    struct stat info;
    return fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

bool IsRegularPath(const char* path)
{
    struct stat info;
    return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

int OpenThrough(const char* path, int flags, mode_t mode)
{
    if (CurrentFault == TDiskFaults::Fault::FailsSecondOpen && IsRegularPath(path) && ++FileOpens == 2) {
        errno = EACCES;
        return -1;
    }
    return static_cast<int>(syscall(SYS_openat, AT_FDCWD, path, flags, mode));
}

mode_t ModeArgument(int flags, va_list args)
{
    return (flags & (O_CREAT | O_TMPFILE)) ? static_cast<mode_t>(va_arg(args, unsigned int)) : 0;
}

}  // namespace

void TDiskFaults::Set(Fault fault)
{
    CurrentFault = fault;
    FileOpens = 0;
}

TDiskFaults::Fault TDiskFaults::Current() { return CurrentFault; }

extern "C" {

ssize_t write(int fd, const void* buffer, size_t count)
{
    if (CurrentFault == TDiskFaults::Fault::NoSpace && IsRegularFile(fd)) {
        errno = ENOSPC;
        return -1;
    }
    if (CurrentFault == TDiskFaults::Fault::DropsWrites && IsRegularFile(fd))
        return static_cast<ssize_t>(count);
    return syscall(SYS_write, fd, buffer, count);
}

ssize_t read(int fd, void* buffer, size_t count)
{
    const bool failing = (CurrentFault == TDiskFaults::Fault::FailsReads && IsRegularFile(fd))
        || (CurrentFault == TDiskFaults::Fault::FailsLaterReads && IsRegularFile(fd)
            && lseek(fd, 0, SEEK_CUR) + static_cast<off_t>(count) > FirstReadsAllowed);
    if (failing) {
        errno = EIO;
        return -1;
    }
    return syscall(SYS_read, fd, buffer, count);
}

int open(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeArgument(flags, args);
    va_end(args);
    return OpenThrough(path, flags, mode);
}

// Large-file opens are the same call on 64-bit systems.
int open64(const char* path, int flags, ...) __attribute__((alias("open")));

}  // extern "C"
