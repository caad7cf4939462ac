#include "save/SaveFile.h"

#include "save/FileError.h"
#include "save/RegularFile.h"
#include "save/SaveImage.h"
#include "save/SaveLayout.h"
#include "save/TSaveBackup.h"
#include "save/TSaveHistory.h"
#include "save/WholeFile.h"
#include "text/SystemPath.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <new>

namespace SaveFile {

namespace {

using Kind = TSaveError::Kind;

// Reads the file whole into candidate, after its first bytes showed it to be
// a save: a large file that is no save is never taken into memory. Every
// byte comes through the one descriptor that was checked to be a regular
// file. The game may be writing the save meanwhile: the bytes count only
// when the file kept its size and times and a second read agrees with the
// first, so that no image is half the old save and half the new.
TSaveError ReadCandidate(const QString& path, RegularFile::Handle& file, std::vector<std::uint8_t>& candidate)
{
    const qint64 size = file.Opened().Size;
    std::uint8_t head[Layout::HeaderProbeLength] = {};
    RegularFile::Error error;
    const qint64 headLength = size < static_cast<qint64>(sizeof head) ? 0 : file.ReadAt(0, head, sizeof head, error);
    if (headLength < 0)
        return TSaveError(Kind::ReadFailed, FileError::Line(path, RegularFile::CauseOf(path, error)));
    if (!SaveImage::ProbeLooksValid(head, static_cast<std::size_t>(headLength), static_cast<std::uint64_t>(size)))
        return TSaveError(Kind::NotASave);
    std::vector<std::uint8_t> again;
    for (std::vector<std::uint8_t>* read : {&candidate, &again}) {
        error = file.ReadAll(static_cast<qint64>(Layout::MaxFileSize), *read);
        if (error.What == RegularFile::Failure::OutOfMemory)
            return TSaveError(Kind::OutOfMemory);
        if (error)
            return TSaveError(Kind::ReadFailed, FileError::Line(path, RegularFile::CauseOf(path, error)));
    }
    if (candidate != again) {
        const RegularFile::Error changed{RegularFile::Failure::Changed, 0};
        return TSaveError(Kind::ReadFailed, FileError::Line(path, RegularFile::CauseOf(path, changed)));
    }
    return TSaveError();
}

// The cause of a failed write, as the backup's causes are told.
QString CauseLine(const QString& path, const QString& cause)
{
    return cause.isEmpty() ? QString() : FileError::Line(path, cause);
}

}  // namespace

qint64 SizeOf(const QString& path)
{
    RegularFile::Handle file;
    if (RegularFile::Open(path, file))
        return 0;
    return file.Opened().Size;
}

TSaveError Load(const QString& path, std::vector<std::uint8_t>& image)
{
    RegularFile::Handle file;
    if (const RegularFile::Error error = RegularFile::Open(path, file)) {
        // The messages the editor has always shown: a file it could not
        // find, or one it found and could not open; the line after says why.
        const Kind kind = error.What == RegularFile::Failure::OpenFailed ? Kind::OpenFailed : Kind::NotFound;
        return TSaveError(kind, FileError::Line(path, RegularFile::CauseOf(path, error)));
    }
    if (file.Opened().Size <= 0)
        return TSaveError(Kind::NotFound, FileError::Line(path, FileError::Cause(FileError::Unreadable::Empty)));
    std::vector<std::uint8_t> candidate;
    if (TSaveError error = ReadCandidate(path, file, candidate))
        return error;
    // The probe saw only the first bytes: check the whole image.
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

// Keeps bytes, the save at beside as it was written at written, as a version
// of its history; the first error is kept in error.
void KeepVersion(TSaveHistory* history, const QString& beside, const std::vector<std::uint8_t>& bytes,
                 const QDateTime& written, QString& error)
{
    if (!history)
        return;
    QString cause;
    const QDateTime when = written.isValid() ? written.toUTC() : QDateTime::currentDateTimeUtc();
    if (!history->Add(beside, bytes, history->WriterOf(beside, bytes), when, cause) && error.isEmpty())
        error = cause;
}

// The save at beside now holds image, which the editor wrote; old versions
// beyond the history's limits go.
void NoteWritten(TSaveHistory* history, const QString& beside, const std::vector<std::uint8_t>& image, QString& error)
{
    if (!history)
        return;
    QString cause;
    if (!history->NoteWritten(beside, image, cause) && error.isEmpty())
        error = cause;
    history->Prune(TSaveHistory::Limits(), QDateTime::currentDateTimeUtc());
}

}  // namespace

TSaveError Save(const QString& path, const std::vector<std::uint8_t>& image, bool& backupDue,
                const SaveOptions& options, Replaced& replaced)
{
    replaced = Replaced();
    if (image.empty())
        return TSaveError(Kind::SaveOpenFailed);
    const QString beside = options.BackupBeside.isEmpty() ? path : options.BackupBeside;
    // Read, but not written: nothing is made or replaced under such a name.
    for (const QString& name : {path, beside})
        if (SystemPath::HasStandIn(name))
            return TSaveError(Kind::SaveOpenFailed, CauseLine(name, FileError::NameNotUtf8()));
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
        // The file is written over where it lies: the save there is kept in
        // the history first.
        std::vector<std::uint8_t> before;
        if (!Load(path, before))
            KeepVersion(options.History, beside, before, QFileInfo(path).lastModified(), replaced.HistoryError);
        switch (WholeFile::WriteInPlace(path, data, image.size(), cause)) {
        case WholeFile::Result::OpenFailed:
            return TSaveError(Kind::SaveOpenFailed, CauseLine(path, cause));
        case WholeFile::Result::WriteFailed:
            return TSaveError(Kind::SaveFailed, CauseLine(path, cause));
        case WholeFile::Result::Written:
            backupDue = false;
            NoteWritten(options.History, beside, image, replaced.HistoryError);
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
        // What another program still writes there is kept, whatever it holds
        // now, and never taken for a save: it may be half written.
        if (replacement.AsideHeld) {
            replaced.Other = true;
            replaced.IsSave = false;
            replaced.Bytes.clear();
        }
        // Every save replaced goes into the history, before it is moved or
        // removed: the one the editor knew, or another program's.
        const std::vector<std::uint8_t>* version =
            replaced.IsSave ? &replaced.Bytes : (!replaced.Other && options.Known ? options.Known : nullptr);
        if (version)
            KeepVersion(options.History, beside, *version, QFileInfo(replacement.Aside).lastModified(),
                        replaced.HistoryError);
        if (replaced.Other || backupDue || options.KeepReplaced) {
            const bool keepEarlier = replaced.Other || options.KeepReplaced || options.KeepEarlierBackup;
            const TSaveError kept =
                TSaveBackup::Keep(beside, replacement.Aside, backupDue, keepEarlier, replaced.KeptAt);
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
    NoteWritten(options.History, beside, image, replaced.HistoryError);
    return TSaveError();
}

}  // namespace SaveFile
