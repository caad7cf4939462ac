#include "Mv4Edit/TDataCtrl.h"

#include "kit/TMessageService.h"
#include "save/Bytes.h"
#include "save/SaveImage.h"
#include "save/SaveLayout.h"
#include "save/TSaveBackup.h"
#include "save/WholeFile.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <new>

namespace {

const QString DiscardQuestion = QStringLiteral("변경된데이터를 버리고 새로 읽어오겟습니까?.");
const QString NotFound = QStringLiteral("읽을 화일을 찻을 수 없습니다.");
const QString OpenFailed = QStringLiteral("읽을 화일을 여는데 실패했습니다.");
const QString OutOfMemory = QStringLiteral("더이상 메모리를 할당 받을수 없습니다.");
const QString ReadFailed = QStringLiteral("화일읽기에 실패했습니다.");
const QString NotASave = QStringLiteral("올바른 파도누리4의 데이터가 아닙니다.");
const QString SaveOpenFailed = QStringLiteral("저장할 화일을 여는데 실패했습니다.");
const QString SaveFailed = QStringLiteral("화일을 저장하는데 실패했습니다.");

// The force of a protagonist: the protagonist index with 1 and 2 exchanged.
constexpr std::int32_t ForceOfProtagonist[Layout::ProtagonistCount] = {0, 2, 1, 3};

// Reads the file whole into candidate, after its first bytes showed it to be
// a save: a large file that is no save is never taken into memory.
bool ReadCandidate(const QString& path, qint64 size, std::vector<std::uint8_t>& candidate)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        TMessageService::Error(OpenFailed);
        return false;
    }
    std::uint8_t head[Layout::HeaderProbeLength] = {};
    const qint64 headLength =
        size < static_cast<qint64>(sizeof head) ? 0 : file.read(reinterpret_cast<char*>(head), sizeof head);
    if (headLength < 0) {
        TMessageService::Error(ReadFailed);
        return false;
    }
    if (!SaveImage::ProbeLooksValid(head, static_cast<std::size_t>(headLength), static_cast<std::uint64_t>(size))) {
        TMessageService::Error(NotASave);
        return false;
    }
    try {
        candidate.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        TMessageService::Error(OutOfMemory);
        return false;
    }
    if (!file.seek(0) || file.read(reinterpret_cast<char*>(candidate.data()), size) != size) {
        TMessageService::Error(ReadFailed);
        return false;
    }
    return true;
}

}  // namespace

TDataCtrl::TDataCtrl() = default;

qint64 TDataCtrl::FileSizeOf(const QString& path)
{
    // Only a regular file can be a save; opening a pipe would wait forever.
    if (!QFileInfo(path).isFile())
        return 0;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.size();
}

bool TDataCtrl::LoadFile(const QString& path)
{
    if (FModified
        && TMessageService::Show(DiscardQuestion, TMessageService::Type::Information,
                                 TMessageService::Yes | TMessageService::Cancel,
                                 PendingChanges().join(QLatin1Char('\n')))
            != TMessageService::Yes)
        return false;

    const qint64 size = FileSizeOf(path);
    if (size <= 0) {
        TMessageService::Error(NotFound);
        return false;
    }
    std::vector<std::uint8_t> candidate;
    if (!ReadCandidate(path, size, candidate))
        return false;

    // The file may have changed since the probe: check what was read.
    FHeader = candidate.data();
    if (!SaveImage::ImageIsValid(FHeader, candidate.size())) {
        FHeader = HasImage() ? FImage.data() : nullptr;
        TMessageService::Error(NotASave);
        return false;
    }

    Adopt(std::move(candidate), path);
    FillPages();
    // A new load starts an empty history, from the image as its pages show it.
    FHistory.Clear();
    FStepBase = FImage;
    FHistoryBase = FImage;
    return true;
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
    FPlayerForce = ForceOfProtagonist[protagonist];
    FFileName = path;
    FModified = false;
    FFileSize = static_cast<std::uint32_t>(FImage.size());
    FSaved = FImage;
    FBackupDue = true;
}

bool TDataCtrl::SaveFile()
{
    // The image replaces the file only as a whole: a failure at any step
    // leaves the old file (see WholeFile).
    if (!HasImage()) {
        TMessageService::Error(SaveOpenFailed);
        return false;
    }
    TSaveBackup backup(FFileName, FBackupDue);
    if (!backup.Write())
        return false;
    QString error;
    switch (WholeFile::Write(FFileName, reinterpret_cast<const char*>(FImage.data()), FImage.size(), error)) {
    case WholeFile::Result::OpenFailed:
        TMessageService::Error(SaveOpenFailed);
        return false;
    case WholeFile::Result::WriteFailed:
        TMessageService::Error(SaveFailed);
        return false;
    case WholeFile::Result::Written:
        break;
    }
    backup.Keep();
    FSaved = FImage;
    FModified = false;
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
    std::vector<std::uint8_t> after = FImage;
    TEditHistory::PutAfter(step, after);
    std::vector<std::uint8_t> before = after;
    TEditHistory::PutBefore(step, before);
    return ChangesBetween(before, after);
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

int TDataCtrl::ProtagonistIndex() const
{
    return FHeader ? Bytes::U8(FHeader + Layout::ProtagonistIndexOffset) : -1;
}

QByteArray TDataCtrl::NamePart(int part) const
{
    if (!FHeader || part < 0 || part >= static_cast<int>(Layout::NamePartCount))
        return QByteArray();
    return Bytes::FieldText(FHeader + Layout::NamePartOffsets[part], Layout::NamePartWidth);
}

int TDataCtrl::Level() const { return FHeader ? Bytes::U8(FHeader + Layout::LevelOffset) : 0; }
std::int32_t TDataCtrl::ForceValue() const { return FHeader ? Bytes::I32(FHeader + Layout::ForceValueOffset) : 0; }
std::int32_t TDataCtrl::Gold() const { return FGold ? Bytes::I32(FGold) : 0; }
