// The save file is shared with the game, which writes it while the editor
// has it open. Before every write, and when the player comes back to the
// window, the file is looked at again: a newer save is loaded, or the
// player's changes are carried onto it field by field, and nothing the game
// wrote is written over unasked.

#include "Mv4Edit/TDataCtrl.h"

#include "kit/TMessageService.h"
#include "save/FileError.h"
#include "save/SaveChanges.h"
#include "save/SaveMerge.h"
#include "save/TSaveBackup.h"
#include "save/TSaveError.h"
#include "save/WholeFile.h"

#include <QDir>

#include <algorithm>

namespace {

const QString ChangedQuestion = QStringLiteral(
    "이 화일이 다른 프로그램(게임)에서 바뀌었습니다.\n바뀐 화일에 지금까지 바꾼 내용을 옮겨 적용할까요?\n"
    "(아니오: 바뀐 화일을 읽고, 이 에디터에서 바꾼 내용은 버립니다. 되돌리기로 다시 살릴 수 있습니다.)");
// Asked when the newer file cannot take the player's changes field by field.
const QString OtherSaveQuestion = QStringLiteral(
    "이 화일이 다른 프로그램(게임)에서 바뀌었습니다. %1\n바뀐 화일에는 바꾼 내용을 항목별로 옮길 수 없습니다.\n"
    "예: 이 에디터의 내용으로 저장합니다. 게임의 화일은 백업(.bak)으로 보관합니다.\n"
    "아니오: 게임의 화일을 읽습니다. 이 에디터의 내용은 %2 에 보관하고, 되돌리기로 다시 살릴 수 있습니다.");
// The game saved in the moment between the editor's look and its write.
const QString FoundQuestion = QStringLiteral(
    "저장하는 사이에 다른 프로그램(게임)이 이 화일에 저장했습니다.\n게임이 저장한 화일은 %1 에 보관했습니다.\n"
    "게임이 저장한 화일에 지금까지 바꾼 내용을 옮겨 적용해 다시 저장할까요?\n"
    "(아니오: 게임이 저장한 화일로 되돌리고, 이 에디터에서 바꾼 내용은 버립니다. 되돌리기로 다시 살릴 수 있습니다.\n"
    "취소: 지금 저장한 이 에디터의 내용을 그대로 둡니다.)");
const QString FoundOtherSaveQuestion = QStringLiteral(
    "저장하는 사이에 다른 프로그램(게임)이 이 화일에 저장했습니다. %1\n게임이 저장한 화일은 %2 에 보관했습니다.\n"
    "지금 화일에는 이 에디터의 내용이 저장되어 있습니다. 그대로 둘까요?\n"
    "(아니오: 게임이 저장한 화일로 되돌립니다. 이 에디터의 내용은 %3 에 보관합니다.)");
const QString FoundNotice = QStringLiteral(
    "저장하는 사이에 이 화일 자리에 이 에디터가 읽거나 쓰지 않은 것이 있었습니다. 그것은 %1 에 보관했습니다.");
const QString UnreadableQuestion = QStringLiteral(
    "이 화일이 다른 프로그램에서 바뀌어 읽을 수 없습니다(또는 없어졌습니다).\n그래도 지금 내용으로 저장할까요?");
const QString BothChangedMark = QStringLiteral("  ◆ 양쪽에서 바꿈");
const QString LockedCause =
    QStringLiteral("원인: 다른 프로그램이 이 화일을 쓰고 있어 지금은 읽을 수 없습니다. 게임의 저장이 끝난 뒤 다시 저장해 주세요.");

// The player's image kept beside the save when the game's file is taken
// instead: "<file name>.edit-<time>".
const QString EditedTag = QStringLiteral(".edit");

}  // namespace

bool TDataCtrl::DiskLooksChanged() const
{
    if (!HasImage() || !FOnDisk.Known() || !FOnDisk.StampChanged(FFileName))
        return false;
    return !FHaveLooked || !(TSaveOnDisk::StampOf(FFileName) == FLookedAt);
}

QStringList TDataCtrl::OutsideChanges(const std::vector<std::uint8_t>& newer) const
{
    return OutsideChanges(FOnDisk.Bytes(), newer);
}

QStringList TDataCtrl::OutsideChanges(const std::vector<std::uint8_t>& base, const std::vector<std::uint8_t>& newer) const
{
    // The player's changes are those of the image against the file's bytes
    // as the pages showed them.
    // Only the fields the player changed themselves are marked, not every
    // field of the units they move.
    const auto mine = [this](std::size_t offset) { return SaveMerge::FieldDiffers(offset, FSaved, FImage); };
    QStringList lines = SaveChanges::Between(base, newer, View(), mine, BothChangedMark);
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
    FDiskAsked = false;
    if (!HasImage() || !FOnDisk.Known())
        return FDiskOutcome;
    const bool atSave = moment == DiskMoment::Save;
    if (!atSave && !DiskLooksChanged())
        return FDiskOutcome;
    const TSaveOnDisk::Look look = FOnDisk.Reread(FFileName, FDiskWait);
    if (!atSave) {
        FLookedAt = look.When;
        FHaveLooked = true;
    }
    switch (look.What) {
    case TSaveOnDisk::State::Missing:
        FDiskTrouble = DiskTrouble::Gone;
        break;
    case TSaveOnDisk::State::Unreadable:
        FDiskTrouble = DiskTrouble::Unreadable;
        break;
    case TSaveOnDisk::State::Locked:
        break;  // being written: the next look tells
    default:
        FDiskTrouble = DiskTrouble::None;
        break;
    }
    switch (look.What) {
    case TSaveOnDisk::State::Same:
        FOverwriteAgreed = false;
        return FDiskOutcome;
    case TSaveOnDisk::State::Changed:
        FOverwriteAgreed = false;
        break;
    case TSaveOnDisk::State::Missing:
    case TSaveOnDisk::State::Unreadable:
        // Said only when a save would write over it, and once a save.
        if (!atSave)
            return FDiskOutcome;
        if (FOverwriteAgreed)
            return FDiskOutcome = DiskOutcome::SaveAnyway;
        FDiskAsked = true;
        if (TMessageService::Show(UnreadableQuestion, TMessageService::Type::Information,
                                  TMessageService::Yes | TMessageService::No)
            != TMessageService::Yes)
            return FDiskOutcome = DiskOutcome::Declined;
        // What is there now was written by another program: it is kept
        // when the save replaces it.
        FOverwriteAgreed = true;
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
    FDiskAsked = true;
    QString why;
    if (!SaveMerge::CanCarryOver(FSaved, look.Bytes, &why))
        return FDiskOutcome = ChooseWhole(look, why);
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

TDataCtrl::DiskOutcome TDataCtrl::ChooseWhole(const TSaveOnDisk::Look& look, const QString& why)
{
    const QString editedPath = TSaveBackup::EarlierPathFor(FFileName + EditedTag);
    switch (TMessageService::Show(OtherSaveQuestion.arg(why, QDir::toNativeSeparators(editedPath)),
                                  TMessageService::Type::Information,
                                  TMessageService::Yes | TMessageService::No | TMessageService::Cancel)) {
    case TMessageService::Yes:
        // The game's file is what the save will replace: it is expected
        // there now, and kept when replaced.
        FOnDisk.Accept(look);
        FKeepReplaced = true;
        return DiskOutcome::SaveAnyway;
    case TMessageService::No:
        if (!KeepPlayersImage(FImage, editedPath))
            return DiskOutcome::Declined;
        TakeNewer(look, false);
        return DiskOutcome::Reloaded;
    default:
        return DiskOutcome::Declined;
    }
}

bool TDataCtrl::KeepPlayersImage(const std::vector<std::uint8_t>& image, const QString& path) const
{
    QString error;
    if (WholeFile::Write(path, reinterpret_cast<const char*>(image.data()), image.size(), error)
        != WholeFile::Result::Written) {
        TMessageService::Error(TSaveError(TSaveError::Kind::SaveFailed,
                                          FileError::Line(path, error))
                                   .Message());
        return false;
    }
    return true;
}

TDataCtrl::SaveRound TDataCtrl::AfterReplacingOther(const ::SaveFile::Replaced& replaced,
                                                   const std::vector<std::uint8_t>& base)
{
    // What was replaced is kept in ".bak" now; the next save of this load
    // must not replace it.
    FBackupDue = false;
    const QString keptAt = QDir::toNativeSeparators(replaced.KeptAt);
    if (!replaced.IsSave) {
        // A link the player agreed to replace was named in the question.
        if (FLinkAgreed && replaced.KeepError.isEmpty())
            return SaveRound::Saved;
        TMessageService::Show(FoundNotice.arg(keptAt) + (replaced.KeepError.isEmpty()
                                                             ? QString()
                                                             : QLatin1Char('\n') + replaced.KeepError),
                              TMessageService::Type::Information, TMessageService::Ok);
        return SaveRound::Saved;
    }
    // The image is what the save wrote: the player's changes are counted
    // against base, the file as the pages showed it before the save.
    const std::vector<std::uint8_t> written = FSaved;
    FSaved = base;
    QString why;
    TMessageService::Button answer;
    bool carry = false;
    if (!SaveMerge::CanCarryOver(base, replaced.Bytes, &why)) {
        const QString editedPath = TSaveBackup::EarlierPathFor(FFileName + EditedTag);
        answer = TMessageService::Show(FoundOtherSaveQuestion.arg(why, keptAt, QDir::toNativeSeparators(editedPath)),
                                       TMessageService::Type::Information, TMessageService::Yes | TMessageService::No);
        // 예 keeps what was written; 아니오 takes the game's file back, the
        // player's kept beside it.
        answer = answer == TMessageService::Yes || !KeepPlayersImage(FImage, editedPath) ? TMessageService::Cancel
                                                                                        : TMessageService::No;
    } else {
        answer = TMessageService::Show(FoundQuestion.arg(keptAt), TMessageService::Type::Information,
                                       TMessageService::Yes | TMessageService::No | TMessageService::Cancel,
                                       OutsideChanges(base, replaced.Bytes).join(QLatin1Char('\n')));
        carry = answer == TMessageService::Yes;
    }
    if (answer != TMessageService::Yes && answer != TMessageService::No) {
        FSaved = written;
        return SaveRound::Saved;
    }
    // The file on disk holds the player's image (remembered as written); the
    // window takes the game's file as the base, with the player's changes
    // carried onto it or dropped as a step undo takes back, and the next
    // round writes the result.
    AdoptNewer(replaced.Bytes, carry);
    FBackupDue = false;
    return SaveRound::Again;
}

void TDataCtrl::TakeNewer(const TSaveOnDisk::Look& look, bool carry)
{
    AdoptNewer(look.Bytes, carry);
    FOnDisk.Accept(look);
}

void TDataCtrl::AdoptNewer(const std::vector<std::uint8_t>& newer, bool carry)
{
    const std::vector<std::uint8_t> player = FImage;
    const bool dropping = !carry && FImage != FSaved && player.size() == newer.size();
    // The player's changes against the file as the pages showed it.
    const std::vector<std::uint8_t> merged =
        carry ? SaveMerge::CarryOver(FSaved, FImage, newer) : std::vector<std::uint8_t>();
    std::vector<std::uint8_t> copy = newer;
    // Adopting owes the next save a backup: the newer file is kept in ".bak"
    // before anything is written over it.
    Adopt(std::move(copy), FFileName);
    FAskedAbout.clear();
    FHistory.Clear();
    FStepBase = FImage;
    FHistoryBase = FImage;
    if (carry) {
        // The carry-over is the first step: undoing it gives the newer file.
        std::copy(merged.begin(), merged.end(), FImage.begin());
        FModified = FImage != FSaved;
        CommitStep();
    } else if (dropping) {
        // The drop is a step of its own: undoing it gives the player's image
        // back, as changes pending against the newer file.
        FStepBase = player;
        FHistoryBase = player;
        CommitStep();
    }
    ShowImage();
}
