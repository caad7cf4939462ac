#include "save/TSaveOnDisk.h"

#include "save/RegularFile.h"
#include "save/SaveImage.h"
#include "save/SaveLayout.h"

#include <QFileInfo>
#include <QThread>

namespace {

using Failure = RegularFile::Failure;

TSaveOnDisk::Stamp StampFrom(const RegularFile::Status& status)
{
    TSaveOnDisk::Stamp stamp;
    stamp.Exists = true;
    stamp.Size = status.Size;
    stamp.Modified = QDateTime::fromMSecsSinceEpoch(status.Modified / 1000000);
    // A file put in place by a rename is a new file, with a time of its own
    // even when the writer kept the old modification time.
    stamp.MetadataChanged = QDateTime::fromMSecsSinceEpoch(status.MetadataChanged / 1000000);
    stamp.Device = status.Device;
    stamp.Inode = status.Inode;
    return stamp;
}

// What a file that could not be opened, or was no regular file, tells of
// the save.
TSaveOnDisk::State StateOf(const QString& path, const RegularFile::Error& error)
{
    using State = TSaveOnDisk::State;
    switch (error.What) {
    case Failure::Missing:
        // A link whose file is gone is something there, though nothing to read.
        return QFileInfo(path).isSymLink() ? State::Unreadable : State::Missing;
    case Failure::OpenFailed:
    case Failure::ReadFailed:
    case Failure::Changed:
        // Held by another program (Windows), or being written: wait for it.
        return State::Locked;
    default:
        // A folder, a pipe, a device: no save, and nothing to wait on.
        return State::Unreadable;
    }
}

}  // namespace

TSaveOnDisk::Stamp TSaveOnDisk::StampOf(const QString& path)
{
    RegularFile::Status status;
    if (!RegularFile::StatusOf(path, status))
        return Stamp();
    return StampFrom(status);
}

void TSaveOnDisk::Remember(const QString& path, const std::vector<std::uint8_t>& bytes)
{
    FKnown = true;
    FBytes = bytes;
    FStamp = StampOf(path);
}

bool TSaveOnDisk::StampChanged(const QString& path) const
{
    return !FKnown || !(StampOf(path) == FStamp);
}

TSaveOnDisk::Look TSaveOnDisk::ReadOnce(const QString& path) const
{
    Look look;
    RegularFile::Handle file;
    if (const RegularFile::Error error = RegularFile::Open(path, file)) {
        look.What = StateOf(path, error);
        return look;
    }
    look.When = StampFrom(file.Opened());
    // Empty, or larger than any save: being written, or no save.
    const qint64 size = file.Opened().Size;
    if (size <= 0 || size > qint64(Layout::MaxFileSize)) {
        look.What = State::Unreadable;
        return look;
    }
    // Each whole read checks that the file kept its size and times; a second
    // read that agrees byte for byte shows no writer slipped in between, and
    // the path must still name the file that was read, not one renamed over
    // it meanwhile. A file another program still has open for writing may
    // stand still between two pieces of its write: it is read again later.
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint8_t> again;
    for (std::vector<std::uint8_t>* read : {&bytes, &again}) {
        if (const RegularFile::Error error = file.ReadAll(qint64(Layout::MaxFileSize), *read)) {
            look.What = StateOf(path, error);
            return look;
        }
    }
    if (bytes != again || !RegularFile::StillNamedBy(path, file.Opened()) || file.WrittenElsewhere()) {
        look.What = State::Locked;
        return look;
    }
    if (!SaveImage::ImageIsValid(bytes.data(), bytes.size())) {
        look.What = State::Unreadable;
        return look;
    }
    look.What = bytes == FBytes ? State::Same : State::Changed;
    if (look.What == State::Changed)
        look.Bytes = std::move(bytes);
    return look;
}

TSaveOnDisk::Look TSaveOnDisk::Reread(const QString& path, const Wait& wait)
{
    Look look;
    for (int attempt = 1;; ++attempt) {
        const Stamp before = StampOf(path);
        look = ReadOnce(path);
        // A look that read nothing tells of the path as it was before it.
        if (!look.When.Exists)
            look.When = before;
        if (look.What == State::Same)
            FStamp = look.When;
        if (look.What == State::Same || look.What == State::Changed || attempt >= Reads)
            return look;
        if (wait)
            wait(attempt);
        else
            QThread::msleep(WaitMilliseconds);
    }
}

void TSaveOnDisk::Accept(const Look& look)
{
    FKnown = true;
    FBytes = look.Bytes;
    FStamp = look.When;
}
