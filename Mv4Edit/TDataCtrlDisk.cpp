// The save file is shared with the game, which writes it while the editor
// has it open. Before every write, and when the player comes back to the
// window, the file is looked at again: a newer save is loaded, or the
// player's changes are carried onto it field by field, and nothing the game
// wrote is written over unasked.

#include "Mv4Edit/TDataCtrl.h"

#include "kit/TMessageService.h"
#include "save/SaveChanges.h"
#include "save/SaveMerge.h"
#include "save/TSaveError.h"

#include <algorithm>

namespace {

const QString ChangedQuestion =
    QStringLiteral("이 화일이 다른 프로그램(게임)에서 바뀌었습니다.\n바뀐 화일에 지금까지 바꾼 내용을 옮겨 적용할까요?");
const QString UnreadableQuestion = QStringLiteral(
    "이 화일이 다른 프로그램에서 바뀌어 읽을 수 없습니다(또는 없어졌습니다).\n그래도 지금 내용으로 저장할까요?");
const QString BothChangedMark = QStringLiteral("  ◆ 양쪽에서 바꿈");
const QString LockedCause =
    QStringLiteral("원인: 다른 프로그램이 이 화일을 쓰고 있어 지금은 읽을 수 없습니다. 게임의 저장이 끝난 뒤 다시 저장해 주세요.");

}  // namespace

bool TDataCtrl::DiskLooksChanged() const
{
    if (!HasImage() || !FOnDisk.Known() || !FOnDisk.StampChanged(FFileName))
        return false;
    return !(TSaveOnDisk::StampOf(FFileName) == FLookedAt);
}

QStringList TDataCtrl::OutsideChanges(const std::vector<std::uint8_t>& newer) const
{
    // The player's changes are those of the image against the file's bytes
    // as the pages showed them.
    const auto mine = [this](std::size_t offset) { return SaveMerge::UnitDiffers(offset, FSaved, FImage); };
    QStringList lines = SaveChanges::Between(FOnDisk.Bytes(), newer, View(), mine, BothChangedMark);
    QStringList detail;
    detail << QStringLiteral("다른 프로그램이 바꾼 내용 (%1건):").arg(lines.size());
    detail << lines;
    if (std::any_of(lines.cbegin(), lines.cend(), [](const QString& line) { return line.endsWith(BothChangedMark); }))
        detail << QString() << QStringLiteral("◆: 이 에디터에서도 바꾼 값입니다. 예를 고르면 이 에디터에서 바꾼 값이 남습니다.");
    const QStringList pending = PendingChanges();
    detail << QString() << QStringLiteral("이 에디터에서 바꾼 내용 (%1건):").arg(pending.size());
    detail << pending;
    return detail;
}

TDataCtrl::DiskOutcome TDataCtrl::CheckDisk(DiskMoment moment)
{
    FDiskOutcome = DiskOutcome::Unchanged;
    if (!HasImage() || !FOnDisk.Known())
        return FDiskOutcome;
    const bool atSave = moment == DiskMoment::Save;
    if (!atSave && !DiskLooksChanged())
        return FDiskOutcome;
    const TSaveOnDisk::Look look = FOnDisk.Reread(FFileName, FDiskWait);
    if (!atSave)
        FLookedAt = look.When;
    switch (look.What) {
    case TSaveOnDisk::State::Same:
        return FDiskOutcome;
    case TSaveOnDisk::State::Changed:
        break;
    case TSaveOnDisk::State::Missing:
    case TSaveOnDisk::State::Unreadable:
        // Said only when a save would write over it.
        if (!atSave)
            return FDiskOutcome;
        if (TMessageService::Show(UnreadableQuestion, TMessageService::Type::Information,
                                  TMessageService::Yes | TMessageService::No)
            != TMessageService::Yes)
            return FDiskOutcome = DiskOutcome::Declined;
        // What is there now was written by another program: it is kept
        // before the save replaces it.
        FBackupDue = true;
        return FDiskOutcome = DiskOutcome::SaveAnyway;
    case TSaveOnDisk::State::Locked:
        if (!atSave)
            return FDiskOutcome;
        TMessageService::Error(TSaveError(TSaveError::Kind::SaveOpenFailed, LockedCause).Message());
        return FDiskOutcome = DiskOutcome::Declined;
    }

    if (!FModified) {
        TakeNewer(look, false);
        return FDiskOutcome = DiskOutcome::Reloaded;
    }
    // At activation the player hears of one state of the disk once; a save
    // asks every time, for it would write over it.
    if (!atSave && look.Bytes == FAskedAbout)
        return FDiskOutcome;
    FAskedAbout = look.Bytes;
    switch (TMessageService::Show(ChangedQuestion, TMessageService::Type::Information,
                                  TMessageService::Yes | TMessageService::No | TMessageService::Cancel,
                                  OutsideChanges(look.Bytes).join(QLatin1Char('\n')))) {
    case TMessageService::Yes:
        TakeNewer(look, true);
        return FDiskOutcome = DiskOutcome::CarriedOver;
    case TMessageService::No:
        TakeNewer(look, false);
        return FDiskOutcome = DiskOutcome::Reloaded;
    default:
        return FDiskOutcome = DiskOutcome::Declined;
    }
}

void TDataCtrl::TakeNewer(const TSaveOnDisk::Look& look, bool carry)
{
    // The player's changes against the file as the pages showed it.
    const std::vector<std::uint8_t> merged =
        carry ? SaveMerge::CarryOver(FSaved, FImage, look.Bytes) : std::vector<std::uint8_t>();
    std::vector<std::uint8_t> newer = look.Bytes;
    // Adopting owes the next save a backup: the newer file is kept in ".bak"
    // before anything is written over it.
    Adopt(std::move(newer), FFileName);
    FOnDisk.Accept(look);
    FAskedAbout.clear();
    FHistory.Clear();
    FStepBase = FImage;
    FHistoryBase = FImage;
    if (carry) {
        // The carry-over is the first step: undoing it gives the newer file.
        std::copy(merged.begin(), merged.end(), FImage.begin());
        FModified = FImage != FSaved;
        CommitStep();
    }
    ShowImage();
}
