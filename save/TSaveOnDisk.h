#pragma once
// What the editor knows is in the save file on disk: the bytes it last loaded
// from there or wrote there, with the file's size and times as they were
// then. The game writes the same file while the editor has it open; before
// the editor writes, and when the player comes back to the window, the file
// is looked at again and told apart from what the editor left there.

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class TSaveOnDisk
{
public:
    enum class State {
        Same,        // the bytes the editor knows (perhaps with a new time)
        Changed,     // a valid save with other bytes: another program saved it
        Unreadable,  // bytes that are no save, even after waiting for a writer to finish
        Missing,     // no file there any more
        Locked,      // a file there that cannot be opened or read now
    };
    struct Stamp {
        bool Exists = false;
        qint64 Size = -1;
        QDateTime Modified;
        QDateTime MetadataChanged;
        // Which file it is (0 on Windows): a file put in place by a rename
        // is another, whatever its times say.
        std::uint64_t Device = 0;
        std::uint64_t Inode = 0;
        friend bool operator==(const Stamp& a, const Stamp& b)
        {
            return a.Exists == b.Exists && a.Size == b.Size && a.Modified == b.Modified
                && a.MetadataChanged == b.MetadataChanged && a.Device == b.Device && a.Inode == b.Inode;
        }
    };
    struct Look {
        State What = State::Same;
        std::vector<std::uint8_t> Bytes;  // the newer save when Changed
        Stamp When;                       // the file's stamp as it was read
    };
    // Called between two reads of a file that is not (yet) a whole save;
    // attempt counts from 1. The default sleeps, so that a writer can finish.
    using Wait = std::function<void(int attempt)>;
    static constexpr int Reads = 5;
    static constexpr int WaitMilliseconds = 200;

    bool Known() const { return FKnown; }
    const std::vector<std::uint8_t>& Bytes() const { return FBytes; }

    // After a load or a save: the file at path now holds bytes.
    void Remember(const QString& path, const std::vector<std::uint8_t>& bytes);
    // The file's size or times differ from those remembered (a file that is
    // gone, or that appeared, differs too). Cheap: reads no bytes.
    bool StampChanged(const QString& path) const;
    // Reads the file at path again and tells what it holds. A file that is
    // short or no save, or cannot be opened, is read again, Reads times in
    // all, with wait between. Same remembers the file's new times.
    // A read counts only when the file stood still: the same file (device
    // and inode) with the same size and times before and after, still the
    // one the path names, and two reads of it that agree byte for byte.
    // Otherwise a writer is at work, and the look is Locked: the bytes may
    // be half old, half new, and are never taken as a Changed save.
    // Nothing at path can make it wait: a pipe or a device is Unreadable.
    Look Reread(const QString& path, const Wait& wait = Wait());
    // The newer save of a Changed look is now what the editor knows is there.
    void Accept(const Look& look);

    // The file's size, times and identity now (a link followed); reads no
    // bytes and opens nothing.
    static Stamp StampOf(const QString& path);

private:
    Look ReadOnce(const QString& path) const;

    bool FKnown = false;
    std::vector<std::uint8_t> FBytes;
    Stamp FStamp;
};
