#include "save/TSaveOnDisk.h"

#include "save/SaveFile.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

TSaveOnDisk::Stamp TSaveOnDisk::StampOf(const QString& path)
{
    const QFileInfo info(path);
    Stamp stamp;
    stamp.Exists = info.exists();
    if (!stamp.Exists)
        return stamp;
    stamp.Size = info.size();
    stamp.Modified = info.fileTime(QFileDevice::FileModificationTime);
    // A file put in place by a rename is a new file, with a time of its own
    // even when the writer kept the old modification time.
    stamp.MetadataChanged = info.fileTime(QFileDevice::FileMetadataChangeTime);
    return stamp;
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
    std::vector<std::uint8_t> bytes;
    const TSaveError error = SaveFile::Load(path, bytes);
    switch (error.GetKind()) {
    case TSaveError::Kind::None:
        look.What = bytes == FBytes ? State::Same : State::Changed;
        if (look.What == State::Changed)
            look.Bytes = std::move(bytes);
        return look;
    case TSaveError::Kind::NotFound: {
        // No file at all is gone; a file with bytes that cannot be opened is
        // held by another program (Windows); an empty one is being written.
        const QFileInfo info(path);
        if (!info.exists() && !info.isSymLink()) {
            look.What = State::Missing;
        } else if (info.isFile() && info.size() > 0 && !QFile(path).open(QIODevice::ReadOnly)) {
            look.What = State::Locked;
        } else {
            look.What = State::Unreadable;
        }
        return look;
    }
    case TSaveError::Kind::OpenFailed:
    case TSaveError::Kind::ReadFailed:
        look.What = State::Locked;
        return look;
    default:
        look.What = State::Unreadable;
        return look;
    }
}

TSaveOnDisk::Look TSaveOnDisk::Reread(const QString& path, const Wait& wait)
{
    Look look;
    for (int attempt = 1;; ++attempt) {
        const Stamp before = StampOf(path);
        look = ReadOnce(path);
        look.When = before;
        if (look.What == State::Same)
            FStamp = before;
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
