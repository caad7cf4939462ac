#pragma once
// Disk faults for save and load tests. While a fault is set, the C library's
// open(), read() and write() are replaced for the whole test program, Qt
// included, and misbehave on regular files only (pipes and terminals work).
// Set a fault in a forked child, never in the test process itself.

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
    };

    static void Set(Fault fault);
    static Fault Current();
};
