#include "save/SaveFile.h"

#include "save/SaveImage.h"
#include "save/SaveLayout.h"
#include "save/TSaveBackup.h"
#include "save/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <new>

namespace SaveFile {

namespace {

using Kind = TSaveError::Kind;

// Reads the file whole into candidate, after its first bytes showed it to be
// a save: a large file that is no save is never taken into memory.
TSaveError ReadCandidate(const QString& path, qint64 size, std::vector<std::uint8_t>& candidate)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return TSaveError(Kind::OpenFailed);
    std::uint8_t head[Layout::HeaderProbeLength] = {};
    const qint64 headLength =
        size < static_cast<qint64>(sizeof head) ? 0 : file.read(reinterpret_cast<char*>(head), sizeof head);
    if (headLength < 0)
        return TSaveError(Kind::ReadFailed);
    if (!SaveImage::ProbeLooksValid(head, static_cast<std::size_t>(headLength), static_cast<std::uint64_t>(size)))
        return TSaveError(Kind::NotASave);
    try {
        candidate.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        return TSaveError(Kind::OutOfMemory);
    }
    if (!file.seek(0) || file.read(reinterpret_cast<char*>(candidate.data()), size) != size)
        return TSaveError(Kind::ReadFailed);
    return TSaveError();
}

// The cause of a failed write, as the backup's causes are told.
QString CauseLine(const QString& path, const QString& cause)
{
    if (cause.isEmpty())
        return QString();
    return QStringLiteral("원인: %1 (%2)").arg(cause, QDir::toNativeSeparators(path));
}

}  // namespace

qint64 SizeOf(const QString& path)
{
    // Only a regular file can be a save; opening a pipe would wait forever.
    if (!QFileInfo(path).isFile())
        return 0;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.size();
}

TSaveError Load(const QString& path, std::vector<std::uint8_t>& image)
{
    const qint64 size = SizeOf(path);
    if (size <= 0)
        return TSaveError(Kind::NotFound);
    std::vector<std::uint8_t> candidate;
    if (TSaveError error = ReadCandidate(path, size, candidate))
        return error;
    // The file may have changed since the probe: check what was read.
    if (!SaveImage::ImageIsValid(candidate.data(), candidate.size()))
        return TSaveError(Kind::NotASave);
    image = std::move(candidate);
    return TSaveError();
}

TSaveError Save(const QString& path, const std::vector<std::uint8_t>& image, bool& backupDue,
                const SaveWithoutBackup& saveWithoutBackup, const WriteInPlace& writeInPlace)
{
    if (image.empty())
        return TSaveError(Kind::SaveOpenFailed);
    // The backup lives until the file is replaced: a save that fails after
    // it was written takes it back.
    TSaveBackup backup(path, backupDue);
    if (const TSaveError error = backup.Write()) {
        if (!saveWithoutBackup || !saveWithoutBackup(error))
            return TSaveError(Kind::BackupDeclined, error.Message().section(QLatin1Char('\n'), 1));
    }
    QString cause;
    const char* const data = reinterpret_cast<const char*>(image.data());
    WholeFile::Result result = WholeFile::Write(path, data, image.size(), cause);
    // Nothing new can be made in the save's folder, but the save itself can
    // be written: over the file in place, if the player agrees.
    if (result == WholeFile::Result::OpenFailed && WholeFile::OnlyInPlace(path) && writeInPlace) {
        if (!writeInPlace())
            return TSaveError(Kind::SaveOpenFailed, CauseLine(path, cause));
        result = WholeFile::WriteInPlace(path, data, image.size(), cause);
    }
    switch (result) {
    case WholeFile::Result::OpenFailed:
        return TSaveError(Kind::SaveOpenFailed, CauseLine(path, cause));
    case WholeFile::Result::WriteFailed:
        return TSaveError(Kind::SaveFailed, CauseLine(path, cause));
    case WholeFile::Result::Written:
        break;
    }
    backup.Keep();
    return TSaveError();
}

}  // namespace SaveFile
