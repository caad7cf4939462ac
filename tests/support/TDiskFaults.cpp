/*
 * Replaces the C library's file calls with wrappers that forward to the raw system calls, unless
 * the current fault says otherwise. TDiskFaults sets the shared state in the unnamed namespace,
 * and the wrappers read it on each call. A wrapper either fails with a chosen errno, shortens or
 * drops the transfer, kills the process first, or lets the call through. Going through syscall()
 * matters: calling write() or open() from here would land in the wrappers again. Set a fault
 * before the file work it should hit, because setting it restarts the counts of opens and steps.
 */
#include "support/TDiskFaults.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <string>

namespace {

TDiskFaults::Fault CurrentFault = TDiskFaults::Fault::None;
// One count over every regular file opened under FailsSecondOpen, not one per path.
int FileOpens = 0;
constexpr off_t FirstReadsAllowed = 16 * 1024;

bool IsRegularFile(int fd)
{
    struct stat info;
    return fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

// False also for a path that does not exist yet, so an open that creates a file is neither counted
// nor refused.
bool IsRegularPath(const char* path)
{
    struct stat info;
    return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

int KillStep = 0;
int StepsTaken = 0;

// TearsReads: the file, the bytes it swaps with, and where the tear falls.
std::string TornPath;
std::string TornOther;
int TearFirst = 1;
std::size_t TearCut = 0;
bool TearEvery = false;
int ReadsFromStart = 0;

// Compares device and inode, not names, and looks the path up each time. Once another file is
// renamed onto TornPath, a descriptor of the old file no longer matches.
bool IsTornFile(int fd)
{
    struct stat file;
    struct stat named;
    return fstat(fd, &file) == 0 && S_ISREG(file.st_mode) && stat(TornPath.c_str(), &named) == 0
        && file.st_dev == named.st_dev && file.st_ino == named.st_ino;
}

// Writes the other bytes over the file in place and keeps the ones it held
// as the next other bytes.
void SwapTornFile()
{
    const int fd = static_cast<int>(syscall(SYS_openat, AT_FDCWD, TornPath.c_str(), O_RDWR | O_CLOEXEC));
    if (fd < 0)
        return;
    // Exactly as many bytes are held as will be written, so a second swap puts the first content
    // back. Anything in the file beyond that length stays as it is.
    std::string held(TornOther.size(), '\0');
    const ssize_t got = syscall(SYS_pread64, fd, held.data(), held.size(), off_t(0));
    // The held bytes are kept only when both transfers were complete; otherwise the next swap
    // writes the same bytes again.
    if (syscall(SYS_pwrite64, fd, TornOther.data(), TornOther.size(), off_t(0)) == ssize_t(TornOther.size())
        && got == ssize_t(held.size()))
        TornOther = held;
    syscall(SYS_close, fd);
}

// A read of the torn file from its first byte: the bytes before the tear,
// then the file rewritten. The reader goes on reading the new bytes.
bool TearsThisRead(int fd, std::size_t& count)
{
    // A pipe fails lseek() with -1 and so is never counted.
    if (CurrentFault != TDiskFaults::Fault::TearsReads || lseek(fd, 0, SEEK_CUR) != 0 || !IsTornFile(fd))
        return false;
    ++ReadsFromStart;
    // With TearFirst 2, the first read from the start passes and the second is torn; the third is
    // torn only if TearEvery is set.
    if (ReadsFromStart < TearFirst || (ReadsFromStart > TearFirst && !TearEvery))
        return false;
    if (TearCut == 0) {
        SwapTornFile();
        return false;
    }
    // With TearCut 100, a read of 4096 bytes returns 100 old ones, and the reader's next read
    // starts at offset 100 in the new content.
    count = std::min(count, TearCut);
    return true;
}

// One step of writing files; the process dies before the chosen one.
void Step()
{
    // The count grows only under KillsAtStep. It is raised before the comparison, so step 1 dies
    // before anything is written.
    if (CurrentFault == TDiskFaults::Fault::KillsAtStep && ++StepsTaken == KillStep)
        ::kill(::getpid(), SIGKILL);
}

std::function<void()> SyncAction;
int SyncDelayMilliseconds = 0;

void SleepThroughSync()
{
    // 1500 ms becomes 1 s and 500000000 ns. After a signal, nanosleep() leaves the remaining time
    // in rest, so the loop sleeps only what is left.
    timespec rest{SyncDelayMilliseconds / 1000, long(SyncDelayMilliseconds % 1000) * 1000000L};
    while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
    }
}

bool FailsSync(int fd)
{
    if (SyncAction && IsRegularFile(fd)) {
        // Emptied before the call, so a sync made by the action itself does not run it again.
        const std::function<void()> action = std::move(SyncAction);
        SyncAction = nullptr;
        action();
    }
    if (SyncDelayMilliseconds > 0 && IsRegularFile(fd)) {
        // An interrupted sleep sets errno, which the caller of a successful sync should not see
        // changed.
        const int saved = errno;
        SleepThroughSync();
        errno = saved;
    }
    if (CurrentFault == TDiskFaults::Fault::FailsSync && IsRegularFile(fd)) {
        errno = ENOSPC;
        return true;
    }
    if (IsRegularFile(fd))
        Step();
    return false;
}

int OpenThrough(const char* path, int flags, mode_t mode)
{
    // Only the second open fails; the third and later ones succeed again.
    if (CurrentFault == TDiskFaults::Fault::FailsSecondOpen && IsRegularPath(path) && ++FileOpens == 2) {
        errno = EACCES;
        return -1;
    }
    if (CurrentFault == TDiskFaults::Fault::FailsOpens && IsRegularPath(path)) {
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
    // Leaves the sync action and the sync delay alone, since they work alongside any fault.
    CurrentFault = fault;
    FileOpens = 0;
    StepsTaken = 0;
}

void TDiskFaults::KillAtStep(int step)
{
    Set(Fault::KillsAtStep);
    KillStep = step;
}

void TDiskFaults::DuringNextSync(std::function<void()> action) { SyncAction = std::move(action); }

void TDiskFaults::SlowSyncs(int milliseconds) { SyncDelayMilliseconds = milliseconds > 0 ? milliseconds : 0; }

TDiskFaults::Fault TDiskFaults::Current() { return CurrentFault; }

void TDiskFaults::TearReads(const char* path, const char* newer, std::size_t length, int first, std::size_t cut,
                            bool every)
{
    Set(Fault::TearsReads);
    TornPath = path;
    TornOther.assign(newer, length);
    TearFirst = first;
    TearCut = cut;
    TearEvery = every;
    ReadsFromStart = 0;
}

extern "C" {

ssize_t write(int fd, const void* buffer, size_t count)
{
    if (CurrentFault == TDiskFaults::Fault::NoSpace && IsRegularFile(fd)) {
        errno = ENOSPC;
        return -1;
    }
    // The file offset does not move either, as the kernel never sees the call.
    if (CurrentFault == TDiskFaults::Fault::DropsWrites && IsRegularFile(fd))
        return static_cast<ssize_t>(count);
    if (CurrentFault == TDiskFaults::Fault::KillsAtStep && IsRegularFile(fd)) {
        Step();
        // The short count makes a caller that loops write the rest in further steps: 10000 bytes
        // take three, of 4096, 4096 and 1808.
        if (count > size_t(TDiskFaults::KillChunk))
            count = size_t(TDiskFaults::KillChunk);
    }
    return syscall(SYS_write, fd, buffer, count);
}

int fsync(int fd)
{
    if (FailsSync(fd))
        return -1;
    return static_cast<int>(syscall(SYS_fsync, fd));
}

int fdatasync(int fd)
{
    if (FailsSync(fd))
        return -1;
    return static_cast<int>(syscall(SYS_fdatasync, fd));
}

// A file takes its name by a rename, or by a link of a file made without one.
int rename(const char* from, const char* to) noexcept
{
    Step();
    return static_cast<int>(syscall(SYS_renameat, AT_FDCWD, from, AT_FDCWD, to));
}

int renameat(int fromDir, const char* from, int toDir, const char* to) noexcept
{
    Step();
    return static_cast<int>(syscall(SYS_renameat, fromDir, from, toDir, to));
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) noexcept
{
    Step();
    return static_cast<int>(syscall(SYS_renameat2, fromDir, from, toDir, to, flags));
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) noexcept
{
    Step();
    return static_cast<int>(syscall(SYS_linkat, fromDir, from, toDir, to, flags));
}

ssize_t read(int fd, void* buffer, size_t count)
{
    // Judged by the bytes asked for, not those the file has: at offset 12288 a read of 4096 ends
    // exactly at the limit and passes, while one of 8192 fails whole.
    const bool failing = (CurrentFault == TDiskFaults::Fault::FailsReads && IsRegularFile(fd))
        || (CurrentFault == TDiskFaults::Fault::FailsLaterReads && IsRegularFile(fd)
            && lseek(fd, 0, SEEK_CUR) + static_cast<off_t>(count) > FirstReadsAllowed);
    if (failing) {
        errno = EIO;
        return -1;
    }
    if (TearsThisRead(fd, count)) {
        const ssize_t got = syscall(SYS_read, fd, buffer, count);
        // Swapped after the read, so this call returns old bytes and the next one meets the new.
        SwapTornFile();
        return got;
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
