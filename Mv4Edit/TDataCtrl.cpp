#include "Mv4Edit/TDataCtrl.h"

#include "kit/TMessageService.h"
#include "save/Bytes.h"
#include "save/SaveChanges.h"
#include "save/SaveFile.h"
#include "save/SaveLayout.h"
#include "save/SaveMerge.h"
#include "save/TSaveBackup.h"
#include "save/TSaveHistory.h"
#include "save/VirtualStore.h"
#include "save/WholeFile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

const QString DiscardQuestion = QStringLiteral("변경된데이터를 버리고 새로 읽어오겟습니까?.");
const QString SaveAnyway = QStringLiteral("백업 없이 저장하시겠습니까?");
const QString InPlaceQuestion = QStringLiteral(
    "이 폴더에는 새 화일을 만들 수 없어 화일을 직접 덮어써야 합니다. 중간에 실패하면 화일이 손상될 수 있습니다. "
    "계속할까요?");
// A save under a program folder that the editor may not write, of which the
// virtual store has no copy yet.
const QString VirtualStoreQuestion = QStringLiteral(
    "프로그램 폴더 안에 있는 이 화일에는 쓸 수 없습니다.\n"
    "게임은 Windows가 대신 마련한 다음 자리(VirtualStore)의 화일을 읽고 씁니다:\n%1\n"
    "그 자리에 저장할까요? 원래 화일은 그대로 둡니다.");
const QString LinkQuestion = QStringLiteral(
    "이 화일 자리에 다른 곳을 가리키는 링크가 생겼습니다:\n%1 → %2\n"
    "링크가 가리키는 화일에는 쓰지 않습니다. 링크는 백업으로 보관하고, 그 자리에 지금 내용을 저장할까요?");
const QString KeptChanging = QStringLiteral(
    "원인: 저장하는 동안 다른 프로그램(게임)이 이 화일을 계속 바꾸었습니다. 아무것도 쓰지 않았습니다. 잠시 뒤에 다시 "
    "저장해 주세요.");
constexpr int SaveRounds = 6;

}  // namespace

TDataCtrl::TDataCtrl() = default;

qint64 TDataCtrl::FileSizeOf(const QString& path) { return SaveFile::SizeOf(path); }

bool TDataCtrl::LoadFile(const QString& path)
{
    if (FModified
        && TMessageService::Show(DiscardQuestion, TMessageService::Type::Information,
                                 TMessageService::Yes | TMessageService::Cancel,
                                 PendingDetail())
            != TMessageService::Yes)
        return false;

    // On Windows, a save under a program folder may have a copy in UAC's
    // virtual store, which is the one the game reads and writes.
    const QString inUse = VirtualStore::FileInUse(path);
    std::vector<std::uint8_t> candidate;
    if (const TSaveError error = SaveFile::Load(inUse, candidate)) {
        TMessageService::Error(error.Message());
        return false;
    }
    if (inUse != FFileName)
        FBackupIsOthers = false;
    Adopt(std::move(candidate), inUse);
    FFromVirtualStore = inUse != path;
    const QFileInfo name(inUse);
    FLinkTarget = name.isSymLink() ? name.canonicalFilePath() : QString();
    FOverwriteAgreed = false;
    FLinkAgreed = false;
    FKeepReplaced = false;
    FOnDisk.Remember(inUse, FImage);
    FDiskTrouble = DiskTrouble::None;
    FAskedAbout.clear();
    FLookedAt = TSaveOnDisk::Stamp();
    FHaveLooked = false;
    FillPages();
    // A new load starts an empty history, from the image as its pages show it.
    StartHistory();
    return true;
}

void TDataCtrl::StartHistory()
{
    FHistory.Clear();
    FStepBase = FImage;
    FHistoryBase = FImage;
}

void TDataCtrl::Adopt(std::vector<std::uint8_t>&& candidate, const QString& path)
{
    FImage = std::move(candidate);
    std::uint8_t* image = FImage.data();
    FHeader = image;
    FPersons = image + Layout::PersonTableOffset;
    FCities = image + Layout::CityTableOffset;
    FItems = image + Layout::ItemTableOffset;
    FShips = image + Layout::ShipTableOffset;
    FForceName = image + Layout::ForceNameOffset;
    FNameCopy = image + Layout::NameCopyOffset;
    const int protagonist = ProtagonistIndex();  // validated: 0..3
    FGold = image + Layout::GoldOffsets[protagonist];
    FPlayerForce = Layout::ForceOfProtagonist(protagonist);
    FFileName = path;
    FModified = false;
    FFileSize = static_cast<std::uint32_t>(FImage.size());
    FSaved = FImage;
    FBackupDue = true;
}

bool TDataCtrl::SaveFile()
{
    FHistoryError.clear();
    // Each question the save asks lets time pass in which the game may save:
    // the disk is looked at again after every answer. A game that keeps
    // saving through every round leaves the save undone, with nothing lost.
    SaveRound result = SaveRound::Again;
    for (int round = 0; round < SaveRounds && result == SaveRound::Again; ++round)
        result = SaveOnce();
    FOverwriteAgreed = false;
    FLinkAgreed = false;
    FKeepReplaced = false;
    if (result == SaveRound::Again)
        TMessageService::Error(TSaveError(TSaveError::Kind::SaveOpenFailed, KeptChanging).Message());
    return result == SaveRound::Saved;
}

TDataCtrl::SaveRound TDataCtrl::SaveOnce()
{
    QString target;
    if (const SaveRound round = SaveTarget(target); round != SaveRound::Saved)
        return round;
    // The game may have saved since the editor last read or wrote the file;
    // a name the player let the save take from a link is not read through.
    if (!FLinkAgreed) {
        switch (CheckDisk(DiskMoment::Save)) {
        case DiskOutcome::Declined:
            return SaveRound::Failed;
        case DiskOutcome::Reloaded:
            // The file holds the newer save the window now shows: nothing of
            // the player's is left to write.
            if (!FModified)
                return SaveRound::Saved;
            return SaveRound::Again;
        default:
            break;
        }
        if (FDiskAsked)
            return SaveRound::Again;
    }
    // Under a program folder the game (a 32-bit program Windows virtualizes)
    // writes the virtual store's copy; the editor may not write the file there.
    bool toVirtualStore = false;
    if (!FFromVirtualStore) {
        const QString store =
            VirtualStore::PathFor(FFileName, VirtualStore::LocalAppData(), VirtualStore::ProgramFolders());
        if (!store.isEmpty() && !QFileInfo::exists(store) && !WholeFile::Writable(FFileName)) {
            if (TMessageService::Show(VirtualStoreQuestion.arg(QDir::toNativeSeparators(store)),
                                      TMessageService::Type::Information, TMessageService::Yes | TMessageService::No)
                != TMessageService::Yes)
                return SaveRound::Failed;
            if (!DiskStillAsKnown())
                return SaveRound::Again;
            QDir().mkpath(QFileInfo(store).path());
            target = store;
            toVirtualStore = true;
        }
    }
    // The image replaces the file only as a whole: a failure at any step
    // leaves the old file. A copy owed that could not be made is the
    // player's question.
    ::SaveFile::SaveOptions options;
    options.Known = FOverwriteAgreed || toVirtualStore ? nullptr : &FOnDisk.Bytes();
    options.BackupBeside = toVirtualStore ? target : FFileName;
    options.KeepReplaced = FKeepReplaced || FLinkAgreed;
    options.KeepEarlierBackup = FBackupIsOthers;
    options.SaveWithoutBackupAsked = [](const TSaveError& backup) {
        return TMessageService::Show(backup.Message() + QLatin1Char('\n') + SaveAnyway,
                                     TMessageService::Type::Information, TMessageService::Yes | TMessageService::No)
            == TMessageService::Yes;
    };
    // A folder that takes no new file (a game under a system folder) leaves
    // only a write over the file itself, which the player must allow.
    options.WriteInPlaceAsked = [] {
        return TMessageService::Show(InPlaceQuestion, TMessageService::Type::Information,
                                     TMessageService::Yes | TMessageService::No)
            == TMessageService::Yes;
    };
    options.LookAgainAfterQuestion = [this] { return DiskStillAsKnown(); };
    // Every save replaced is kept in the user's data folder as a version.
    const QString historyRoot = TSaveHistory::ProgramRoot();
    TSaveHistory history(historyRoot);
    if (!historyRoot.isEmpty())
        options.History = &history;
    // A new file in the virtual store has nothing to copy first; the file
    // under the program folder stays as it was. A file that is gone or no
    // save, which the player agreed to save over, is kept all the same.
    bool backupDue = toVirtualStore ? false : (FBackupDue || FOverwriteAgreed);
    ::SaveFile::Replaced replaced;
    const TSaveError error = ::SaveFile::Save(target, FImage, backupDue, options, replaced);
    if (!replaced.HistoryError.isEmpty())
        FHistoryError = replaced.HistoryError;
    if (error.GetKind() == TSaveError::Kind::DiskChanged)
        return SaveRound::Again;
    if (error) {
        // The player who declined to save without a backup has had the word.
        if (error.GetKind() != TSaveError::Kind::BackupDeclined)
            TMessageService::Error(error.Message());
        return SaveRound::Failed;
    }
    if (!toVirtualStore)
        FBackupDue = backupDue;
    // A new ".bak" holds what this save replaced: another program's file, or
    // the one this load knew.
    if (replaced.KeptAt == TSaveBackup::PathFor(options.BackupBeside))
        FBackupIsOthers = replaced.Other || FKeepReplaced || FLinkAgreed;
    if (toVirtualStore) {
        FFileName = target;
        FFromVirtualStore = true;
        FBackupDue = false;
        FLinkTarget.clear();
    }
    const std::vector<std::uint8_t> base = FSaved;
    FSaved = FImage;
    FModified = false;
    FOnDisk.Remember(FFileName, FImage);
    FDiskTrouble = DiskTrouble::None;
    FAskedAbout.clear();
    if (FLinkAgreed)
        FLinkTarget.clear();
    if (replaced.Other)
        return AfterReplacingOther(replaced, base);
    if (!replaced.KeepError.isEmpty())
        TMessageService::Error(replaced.KeepError);
    return SaveRound::Saved;
}

TDataCtrl::SaveRound TDataCtrl::SaveTarget(QString& target)
{
    target = FFileName;
    const QFileInfo name(FFileName);
    if (!name.isSymLink() || FFromVirtualStore)
        return SaveRound::Saved;
    // The name was a link at the load and still leads to the same file: that
    // file is the save, as the player chose it.
    if (!FLinkTarget.isEmpty() && name.canonicalFilePath() == FLinkTarget) {
        target = FLinkTarget;
        return SaveRound::Saved;
    }
    if (FLinkAgreed)
        return SaveRound::Saved;
    // A link has taken the save's name since: whatever it leads to is not the
    // save the player edited, and is never written through.
    if (TMessageService::Show(LinkQuestion.arg(QDir::toNativeSeparators(FFileName),
                                               QDir::toNativeSeparators(name.symLinkTarget())),
                              TMessageService::Type::Information, TMessageService::Yes | TMessageService::No)
        != TMessageService::Yes)
        return SaveRound::Failed;
    FLinkAgreed = true;
    return SaveRound::Again;
}

bool TDataCtrl::DiskStillAsKnown()
{
    if (!FOnDisk.Known() || FLinkAgreed)
        return true;
    const TSaveOnDisk::Look look = FOnDisk.Reread(FFileName, FDiskWait);
    // A file gone or no save that the player agreed to save over may stay so.
    if (FOverwriteAgreed)
        return look.What != TSaveOnDisk::State::Changed && look.What != TSaveOnDisk::State::Same;
    return look.What == TSaveOnDisk::State::Same;
}

bool TDataCtrl::RestoreVersion(const std::vector<std::uint8_t>& bytes, QString& why)
{
    if (!HasImage())
        return false;
    // The pointers into the image follow the protagonist, and a step keeps
    // the image's size.
    if (!SaveMerge::CanCarryOver(FImage, bytes, &why))
        return false;
    CommitStep();
    if (bytes == FImage) {
        why = QStringLiteral("이 버전은 지금 창에 있는 내용과 같습니다.");
        return false;
    }
    // In place: the locations into the image stay where they are.
    std::copy(bytes.begin(), bytes.end(), FImage.begin());
    FModified = FImage != FSaved;
    CommitStep();
    return true;
}

// ---- Records and header fields -----------------------------------------------

std::uint8_t* TDataCtrl::RecordAt(std::uint8_t* table, int index, int count, std::size_t size) const
{
    if (table == nullptr || index < 0 || index >= count)
        return nullptr;
    return table + static_cast<std::size_t>(index) * size;
}

template <class R>
R TDataCtrl::ReadRecord(std::uint8_t* table, int index, int count) const
{
    const std::uint8_t* at = RecordAt(table, index, count, R::Size);
    return at ? R::FromBytes(at) : R();
}

template <class R>
bool TDataCtrl::PutRecord(std::uint8_t* table, int index, int count, const R& record)
{
    std::uint8_t* at = RecordAt(table, index, count, R::Size);
    if (at == nullptr || R::FromBytes(at) == record)
        return false;
    record.WriteTo(at);
    FModified = true;
    return true;
}

template <class R>
void TDataCtrl::WriteUnmarked(std::uint8_t* stored, const R& record)
{
    if (FReplaying)
        return;
    std::uint8_t before[R::Size];
    std::memcpy(before, stored, R::Size);
    record.WriteTo(stored);
    const std::size_t offset = static_cast<std::size_t>(stored - FImage.data());
    for (std::size_t i = 0; i < R::Size; ++i) {
        if (stored[i] == before[i])
            continue;
        const std::size_t at = offset + i;
        // Not the player's change: the file's bytes the pending changes are
        // counted against, and every image of the history, hold it too.
        for (std::vector<std::uint8_t>* base : {&FSaved, &FStepBase})
            if (at < base->size())
                (*base)[at] = stored[i];
        if (!FHistory.Rewrite(at, stored[i]) && at < FHistoryBase.size())
            FHistoryBase[at] = stored[i];
    }
}

bool TDataCtrl::CommitStep()
{
    if (!HasImage() || FImage == FStepBase)
        return false;
    FHistory.Record(FStepBase, FImage);
    FStepBase = FImage;
    return true;
}

const TEditHistory::Step* TDataCtrl::Undo()
{
    const TEditHistory::Step* step = FHistory.Undo(FImage);
    FStepBase = FImage;
    if (step)
        FModified = FImage != FSaved;
    return step;
}

const TEditHistory::Step* TDataCtrl::Redo()
{
    const TEditHistory::Step* step = FHistory.Redo(FImage);
    FStepBase = FImage;
    if (step)
        FModified = FImage != FSaved;
    return step;
}

void TDataCtrl::DropUncommitted()
{
    if (!HasImage() || FImage == FStepBase)
        return;
    FImage = FStepBase;
    FModified = FImage != FSaved;
}

void TDataCtrl::AbsorbShowing()
{
    FStepBase = FImage;
    FModified = FImage != FSaved;
}

QStringList TDataCtrl::StepChanges(const TEditHistory::Step& step) const
{
    qsizetype total = 0;
    return StepChanges(step, std::numeric_limits<qsizetype>::max(), total);
}

QStringList TDataCtrl::StepChanges(const TEditHistory::Step& step, qsizetype limit, qsizetype& total) const
{
    std::vector<std::uint8_t> after = FImage;
    TEditHistory::PutAfter(step, after);
    std::vector<std::uint8_t> before = after;
    TEditHistory::PutBefore(step, before);
    return SaveChanges::FirstOf(before, after, View(), limit, total);
}
template void TDataCtrl::WriteUnmarked(std::uint8_t*, const CityRecord&);

PersonRecord TDataCtrl::Person(int index) const { return ReadRecord<PersonRecord>(FPersons, index, Layout::PersonCount); }
bool TDataCtrl::PutPerson(int index, const PersonRecord& record)
{
    return PutRecord(FPersons, index, Layout::PersonCount, record);
}
CityRecord TDataCtrl::City(int index) const { return ReadRecord<CityRecord>(FCities, index, Layout::CityCount); }
bool TDataCtrl::PutCity(int index, const CityRecord& record) { return PutRecord(FCities, index, Layout::CityCount, record); }
ItemEntry TDataCtrl::Item(int index) const { return ReadRecord<ItemEntry>(FItems, index, Layout::ItemCount); }
bool TDataCtrl::PutItem(int index, const ItemEntry& record) { return PutRecord(FItems, index, Layout::ItemCount, record); }
ShipRecord TDataCtrl::Ship(int index) const { return ReadRecord<ShipRecord>(FShips, index, Layout::ShipCount); }
bool TDataCtrl::PutShip(int index, const ShipRecord& record) { return PutRecord(FShips, index, Layout::ShipCount, record); }

int TDataCtrl::ProtagonistIndex() const { return View().ProtagonistIndex(); }
QByteArray TDataCtrl::NamePart(int part) const { return View().NamePart(part); }
int TDataCtrl::Level() const { return View().Level(); }
std::int32_t TDataCtrl::ForceValue() const { return View().ForceValue(); }
std::int32_t TDataCtrl::Gold() const { return FGold ? Bytes::I32(FGold) : 0; }
