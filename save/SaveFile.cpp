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

namespace {

// What lay at the file's name, now at aside, against what the editor knew.
void Classify(const QString& aside, const std::vector<std::uint8_t>* known, Replaced& replaced)
{
    // A link swapped in is no save of anyone's, and is never read through.
    std::vector<std::uint8_t> bytes;
    const bool isSave = !QFileInfo(aside).isSymLink() && !Load(aside, bytes);
    replaced.Other = known ? !(isSave && bytes == *known) : isSave;
    if (replaced.Other && isSave) {
        replaced.IsSave = true;
        replaced.Bytes = std::move(bytes);
    }
}

}  // namespace

TSaveError Save(const QString& path, const std::vector<std::uint8_t>& image, bool& backupDue,
                const SaveOptions& options, Replaced& replaced)
{
    replaced = Replaced();
    if (image.empty())
        return TSaveError(Kind::SaveOpenFailed);
    const QString beside = options.BackupBeside.isEmpty() ? path : options.BackupBeside;
    const auto lookAgain = [&options] {
        return !options.LookAgainAfterQuestion || options.LookAgainAfterQuestion();
    };
    // The player who agreed to save without the copies is not told again
    // that they could not be made.
    bool withoutCopies = false;
    if (backupDue) {
        if (const TSaveError error = TSaveBackup::Check(beside)) {
            if (!options.SaveWithoutBackupAsked || !options.SaveWithoutBackupAsked(error))
                return TSaveError(Kind::BackupDeclined, error.Message().section(QLatin1Char('\n'), 1));
            if (!lookAgain())
                return TSaveError(Kind::DiskChanged);
            withoutCopies = true;
        }
    }
    const char* const data = reinterpret_cast<const char*>(image.data());
    const WholeFile::Replacement replacement = WholeFile::Replace(path, data, image.size());
    QString cause = replacement.Error;
    // Nothing new can be made in the save's folder, but the save itself can
    // be written: over the file in place, if the player agrees. No copy can
    // be made there either.
    if (replacement.Outcome == WholeFile::Result::OpenFailed && WholeFile::OnlyInPlace(path)
        && options.WriteInPlaceAsked) {
        if (!options.WriteInPlaceAsked())
            return TSaveError(Kind::SaveOpenFailed, CauseLine(path, cause));
        if (!lookAgain())
            return TSaveError(Kind::DiskChanged);
        switch (WholeFile::WriteInPlace(path, data, image.size(), cause)) {
        case WholeFile::Result::OpenFailed:
            return TSaveError(Kind::SaveOpenFailed, CauseLine(path, cause));
        case WholeFile::Result::WriteFailed:
            return TSaveError(Kind::SaveFailed, CauseLine(path, cause));
        case WholeFile::Result::Written:
            backupDue = false;
            return TSaveError();
        }
    }
    switch (replacement.Outcome) {
    case WholeFile::Result::OpenFailed:
        return TSaveError(Kind::SaveOpenFailed, CauseLine(path, cause));
    case WholeFile::Result::WriteFailed:
        return TSaveError(Kind::SaveFailed, CauseLine(path, cause));
    case WholeFile::Result::Written:
        break;
    }
    if (!replacement.Aside.isEmpty()) {
        Classify(replacement.Aside, options.Known, replaced);
        if (replaced.Other || backupDue || options.KeepReplaced) {
            const TSaveError kept = TSaveBackup::Keep(beside, replacement.Aside, backupDue,
                                                      replaced.Other || options.KeepReplaced, replaced.KeptAt);
            const bool told = withoutCopies && !replaced.Other && !options.KeepReplaced;
            if (kept && !told)
                replaced.KeepError = kept.Message();
            if (kept && told && replaced.KeptAt == replacement.Aside)
                QFile::remove(replacement.Aside);
        } else {
            QFile::remove(replacement.Aside);
        }
    }
    backupDue = false;
    return TSaveError();
}

}  // namespace SaveFile
