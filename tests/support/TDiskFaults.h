#pragma once
// Disk faults for save and load tests. The C library's open(), read(),
// write(), fsync(), fdatasync(), renames and links are replaced for the whole
// test program, Qt included; while a fault is set they misbehave on regular
// files only (pipes and terminals work).
// Set a fault in a forked child, never in the test process itself.

#include <cstddef>
#include <functional>

class TDiskFaults
{
public:
    enum class Fault {
        None,
        NoSpace,           // every write to a file fails with ENOSPC
        DropsWrites,       // every write claims success and writes nothing
        FailsReads,        // every read of a file fails with EIO
        FailsLaterReads,   // a read that reaches past a file's first 16 KiB fails with EIO
        FailsSecondOpen,   // the second open of a file fails with EACCES
        FailsOpens,        // every open of a file fails with EACCES
        TearsReads,        // a writer rewrites one file in place while it is read (see TearReads)
        FailsSync,         // writes succeed, but fsync() and fdatasync() of a file fail with ENOSPC
        KillsAtStep,       // the process kills itself (SIGKILL) at the n-th step of writing files
    };

    static void Set(Fault fault);
    static Fault Current();

    // KillsAtStep: the steps are each write to a file (writes are cut into
    // pieces of KillChunk bytes, so a kill can fall inside one), each sync and
    // each rename or link. The process dies just before step `step`.
    static void KillAtStep(int step);

    // Runs action once, during the next fsync() or fdatasync() of a file
    // (a sync that takes long, as on a USB stick, with another program
    // writing meanwhile). Not a fault: it may be set in the test process.
    static void DuringNextSync(std::function<void()> action);
    // Every fsync() and fdatasync() of a file takes this long from now on (0:
    // no longer than the disk takes), as on a slow USB stick: another program
    // has that long to write while the save is forced to the disk. Not a
    // fault: it may be set in the test process.
    static void SlowSyncs(int milliseconds);
    static constexpr int KillChunk = 4096;

    // TearsReads: reads of the file at path that start at its first byte
    // are counted; the first-th such read gets only the first cut bytes of
    // the file as it is, and then the file is written over in place (same
    // length, no truncation) with newer, as a game saving meanwhile would:
    // the reader's next read finds newer's bytes. cut 0 rewrites the file
    // before the read. With every, each later read from the first byte is
    // torn the same way, the file swapping between its bytes and newer.
    static void TearReads(const char* path, const char* newer, std::size_t length, int first, std::size_t cut,
                          bool every);
};
