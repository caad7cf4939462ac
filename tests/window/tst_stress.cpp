// The save shared with a game that really runs: a child process plays the
// game and writes the save every few milliseconds, each time in one of the
// ways a game may write a file, while the real window edits the gold, saves,
// is come back to, and has its questions answered at random, some saves on a
// disk whose syncs are slow. Every state the game wrote must end where the
// player can find it or know of it: in the save, in a file kept beside it, in
// a question or the image the editor took in; or the game itself wrote over
// it, having read it back first. Anything else is lost, and the test fails.
//
// MV4_STRESS_ROUNDS sets how many saves the window makes and, at the least,
// how many times the game writes (200 by default); MV4_STRESS_SEED repeats a
// run's choices (the timing of two processes never repeats).

#include "support/TDiskFaults.h"
#include "support/TFormRunner.h"
#include "support/TScriptedAnswerer.h"

#include "Mv4Edit/TDataCtrl.h"
#include "kit/TSpinEdit.h"
#include "kit/TStringGrid.h"
#include "save/Bytes.h"
#include "save/SaveLayout.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

// Each state of the game carries a mark of its own in a field the player
// never edits here and a merge takes from the game's side: the commerce
// reserve of the last city. State n carries FirstMark + n; the file the
// window first opens carries 0.
constexpr int MarkedCity = Layout::CityCount - 1;
constexpr std::size_t MarkOffset =
    Layout::CityTableOffset + std::size_t(MarkedCity) * Layout::CityRecordSize + Layout::City::CommerceFund;
constexpr std::int32_t FirstMark = 1000000;

// The ways a game writes its save.
enum WriteKind : std::int32_t {
    Renamed,    // a new file renamed into place
    InPlace,    // over the file's bytes, not truncated, perhaps in two pieces
    Truncated,  // truncated, then written
    Recreated,  // deleted, then made anew
    WriteKinds
};
const char* const KindNames[WriteKinds] = {"a new file renamed into place", "in place, not truncated",
                                           "truncated, then written", "deleted, then made anew"};

std::int64_t Now()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// One write of the game, as the game logs it.
struct GameWrite {
    std::int32_t Mark = 0;
    std::int32_t Kind = 0;
    std::int32_t Split = 0;             // bytes of the first piece; the size when written at once
    std::int32_t PauseMicroseconds = 0; // between the pieces; for a new file, also after deleting
    std::int32_t FoundMark = -1;        // the mark of the file read just before; -1 when there was none
    std::int32_t FoundOwn = 0;          // that file was the game's previous state, byte for byte
    std::int32_t Error = 0;             // errno of a step that failed
    std::int32_t Unused = 0;
    std::int64_t Read = 0;              // when the game read the file
    std::int64_t Start = 0;             // when it began and ended its write
    std::int64_t End = 0;
};

struct SharedCounters {
    std::atomic<int> Stop;
    std::atomic<int> Writes;
};

// All the game needs, made before it is forked off: the window's process has
// threads, so the game calls nothing that allocates or takes a lock.
struct GameSetup {
    const char* Path = nullptr;
    const char* Fresh = nullptr;  // the game's new file, renamed into place
    int Log = -1;
    std::uint8_t* State = nullptr;
    std::uint8_t* Previous = nullptr;
    std::uint8_t* ReadBack = nullptr;  // Size + 1 bytes
    std::size_t Size = 0;
    std::uint64_t Seed = 1;
    SharedCounters* Counters = nullptr;
};

// The game's own dice, which need no lock.
class TGameDice
{
public:
    explicit TGameDice(std::uint64_t seed) : FState(seed ? seed : 1) {}
    std::uint32_t Below(std::uint32_t bound)
    {
        FState ^= FState << 13;
        FState ^= FState >> 7;
        FState ^= FState << 17;
        return bound ? std::uint32_t(FState % bound) : 0;
    }

private:
    std::uint64_t FState;
};

void Pause(std::int64_t microseconds)
{
    timespec rest{time_t(microseconds / 1000000), long(microseconds % 1000000) * 1000};
    while (microseconds > 0 && nanosleep(&rest, &rest) != 0 && errno == EINTR) {
    }
}

bool WriteRange(int fd, const std::uint8_t* bytes, std::size_t from, std::size_t to)
{
    while (from < to) {
        const ssize_t n = ::pwrite(fd, bytes + from, to - from, off_t(from));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        from += std::size_t(n);
    }
    return true;
}

// The game's state written into an open file: in two pieces with a pause
// between, so that a reader may find the new first piece before the old rest.
int WritePieces(int fd, const GameSetup& game, const GameWrite& write)
{
    if (fd < 0)
        return errno;
    bool written = WriteRange(fd, game.State, 0, std::size_t(write.Split));
    if (written && std::size_t(write.Split) < game.Size) {
        Pause(write.PauseMicroseconds);
        written = WriteRange(fd, game.State, std::size_t(write.Split), game.Size);
    }
    const int error = written ? 0 : (errno ? errno : EIO);
    ::close(fd);
    return error;
}

int WriteState(const GameSetup& game, GameWrite& write)
{
    switch (write.Kind) {
    case Renamed: {
        const int error = WritePieces(::open(game.Fresh, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644), game, write);
        if (error)
            return error;
        return ::rename(game.Fresh, game.Path) == 0 ? 0 : errno;
    }
    case InPlace:
        return WritePieces(::open(game.Path, O_WRONLY | O_CREAT | O_CLOEXEC, 0644), game, write);
    case Truncated:
        return WritePieces(::open(game.Path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644), game, write);
    case Recreated:
        if (::unlink(game.Path) != 0 && errno != ENOENT)
            return errno;
        Pause(write.PauseMicroseconds);
        return WritePieces(::open(game.Path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644), game, write);
    }
    return EINVAL;
}

// The file as the game finds it before it saves; its length, or -1.
ssize_t ReadWhole(const GameSetup& game)
{
    const int fd = ::open(game.Path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    std::size_t got = 0;
    while (got < game.Size + 1) {
        const ssize_t n = ::read(fd, game.ReadBack + got, game.Size + 1 - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += std::size_t(n);
    }
    ::close(fd);
    return ssize_t(got);
}

// The game plays on from its own last state, never from the file: what it
// changes besides the mark are fields the window shows and a merge carries.
void PlayOn(std::uint8_t* state, TGameDice& dice, std::int32_t mark)
{
    using namespace Layout;
    Bytes::SetI32(state + MarkOffset, mark);
    const int changes = 1 + int(dice.Below(3));
    for (int i = 0; i < changes; ++i) {
        switch (dice.Below(5)) {
        case 0:
            Bytes::SetU8(state + LevelOffset, 1 + dice.Below(99));
            break;
        case 1:
            Bytes::SetU8(state + ItemTableOffset + dice.Below(ItemCount) * ItemEntrySize + Item::State, dice.Below(7));
            break;
        case 2:
            Bytes::SetI32(state + CityTableOffset + dice.Below(MarkedCity) * CityRecordSize + City::MilitaryFund,
                          std::int32_t(dice.Below(100000000)));
            break;
        case 3:
            Bytes::SetU16(state + ShipTableOffset + dice.Below(ShipCount) * ShipRecordSize + Ship::Durability,
                          dice.Below(30000));
            break;
        default:
            Bytes::SetU8(state + PersonTableOffset + dice.Below(ProtagonistSlot) * PersonRecordSize + Person::Hp,
                         dice.Below(256));
            break;
        }
    }
}

// The game's dice for one write, thrown in the order the game throws them:
// the wait before it, then (once it has read the file) its next state and
// the way it writes it. The test throws them again to know every state.
std::int64_t WaitBeforeWrite(TGameDice& dice)
{
    // Mostly a save every few milliseconds; now and then the game plays a
    // while without saving, so that the window's saves go through too.
    return dice.Below(12) == 0 ? 50000 + dice.Below(250001) : dice.Below(20001);
}

void PlanWrite(TGameDice& dice, std::uint8_t* state, std::size_t size, GameWrite& write)
{
    PlayOn(state, dice, write.Mark);
    write.Kind = std::int32_t(dice.Below(WriteKinds));
    write.Split = dice.Below(3) == 0 ? std::int32_t(size) : std::int32_t(1 + dice.Below(std::uint32_t(size) - 1));
    write.PauseMicroseconds = dice.Below(2) == 0 ? 0 : std::int32_t(dice.Below(5001));
}

[[noreturn]] void PlayTheGame(const GameSetup& game)
{
    TGameDice dice(game.Seed);
    for (std::int32_t n = 1; !game.Counters->Stop.load(); ++n) {
        Pause(WaitBeforeWrite(dice));
        if (game.Counters->Stop.load())
            break;
        GameWrite write;
        write.Mark = FirstMark + n;
        write.Read = Now();
        const ssize_t got = ReadWhole(game);
        if (got >= ssize_t(MarkOffset + 4))
            write.FoundMark = Bytes::I32(game.ReadBack + MarkOffset);
        write.FoundOwn = got == ssize_t(game.Size) && std::memcmp(game.ReadBack, game.Previous, game.Size) == 0;
        PlanWrite(dice, game.State, game.Size, write);
        write.Start = Now();
        write.Error = WriteState(game, write);
        write.End = Now();
        std::memcpy(game.Previous, game.State, game.Size);
        (void)!::write(game.Log, &write, sizeof write);
        game.Counters->Writes.fetch_add(1);
    }
    ::_exit(0);
}

// ---- The window's side ------------------------------------------------------

const QString ChangedStart = QStringLiteral("이 화일이 다른 프로그램(게임)에서 바뀌었습니다.\n바뀐 화일에");
const QString OtherSaveStart = QStringLiteral("이 화일이 다른 프로그램(게임)에서 바뀌었습니다. ");
const QString FoundStart = QStringLiteral("저장하는 사이에 다른 프로그램(게임)이 이 화일에 저장했습니다.\n");
const QString FoundOtherStart = QStringLiteral("저장하는 사이에 다른 프로그램(게임)이 이 화일에 저장했습니다. ");
const QString FoundNoticeStart = QStringLiteral("저장하는 사이에 이 화일 자리에 이 에디터가 읽거나 쓰지 않은 것이");
const QString UnreadableStart = QStringLiteral("이 화일이 다른 프로그램에서 바뀌어 읽을 수 없습니다");
const QString KeptChanging = QStringLiteral("저장하는 동안 다른 프로그램(게임)이 이 화일을 계속 바꾸었습니다");
const QString PlayersHeading = QStringLiteral("이 에디터에서 바꾼 내용");

// An image with the player's gold left out: the editor's image after a
// carry-over has the fingerprint of the game's state it was carried onto.
QByteArray Fingerprint(const std::uint8_t* bytes, std::size_t size)
{
    QByteArray copy(reinterpret_cast<const char*>(bytes), qsizetype(size));
    if (size >= Layout::GoldOffsets[0] + Layout::GoldWidth)
        copy.replace(qsizetype(Layout::GoldOffsets[0]), qsizetype(Layout::GoldWidth), QByteArray(Layout::GoldWidth, 0));
    return QCryptographicHash::hash(copy, QCryptographicHash::Md5);
}

QByteArray Fingerprint(const std::vector<std::uint8_t>& bytes) { return Fingerprint(bytes.data(), bytes.size()); }

std::int32_t MarkOf(const std::vector<std::uint8_t>& bytes)
{
    return bytes.size() >= MarkOffset + 4 ? Bytes::I32(bytes.data() + MarkOffset) : -1;
}

std::int32_t MarkOf(const QByteArray& bytes)
{
    return bytes.size() >= qsizetype(MarkOffset + 4)
        ? Bytes::I32(reinterpret_cast<const std::uint8_t*>(bytes.constData()) + MarkOffset)
        : -1;
}

// The marks a question's details show as the other program's: the new value
// of the marked reserve.
QList<std::int32_t> MarksShown(const QString& detail)
{
    static const QRegularExpression reserve(QStringLiteral("상업 예비비: (-?\\d+) → (-?\\d+)"));
    QList<std::int32_t> marks;
    for (const QString& line : detail.split(QLatin1Char('\n'))) {
        if (line.startsWith(PlayersHeading))
            break;
        const QRegularExpressionMatch match = reserve.match(line);
        if (match.hasMatch())
            marks.append(match.captured(2).toInt());
    }
    return marks;
}

QString KindOfMessage(const TScriptedAnswerer::Message& message, bool atSave)
{
    const QString& text = message.Text;
    if (text.startsWith(ChangedStart))
        return atSave ? QStringLiteral("the game changed it (at a save)")
                      : QStringLiteral("the game changed it (at a return to the window)");
    if (text.startsWith(OtherSaveStart))
        return QStringLiteral("another save, whole sides");
    if (text.startsWith(FoundStart))
        return QStringLiteral("the game saved during the save");
    if (text.startsWith(FoundOtherStart))
        return QStringLiteral("another save found during the save");
    if (text.startsWith(FoundNoticeStart))
        return QStringLiteral("something that is no save was kept");
    if (text.startsWith(UnreadableStart))
        return QStringLiteral("unreadable or gone: save anyway?");
    if (text.contains(KeptChanging))
        return QStringLiteral("error: the game kept changing it");
    return QStringLiteral("other: ") + text.section(QLatin1Char('\n'), 0, 0);
}

QString AnswerName(TMessageService::Button button)
{
    switch (button) {
    case TMessageService::Yes:
        return QStringLiteral("예");
    case TMessageService::No:
        return QStringLiteral("아니오");
    case TMessageService::Ok:
        return QStringLiteral("확인");
    case TMessageService::Cancel:
        return QStringLiteral("취소");
    }
    return QString();
}

int Setting(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

// The player comes back to the window.
void Activate(TForm1& f)
{
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&f, &activate);
    QCoreApplication::processEvents();
}

QString OutcomeName(TDataCtrl::DiskOutcome outcome)
{
    switch (outcome) {
    case TDataCtrl::DiskOutcome::Unchanged:
        return QStringLiteral("unchanged");
    case TDataCtrl::DiskOutcome::Reloaded:
        return QStringLiteral("the game's file loaded");
    case TDataCtrl::DiskOutcome::CarriedOver:
        return QStringLiteral("the changes carried onto the game's file");
    case TDataCtrl::DiskOutcome::SaveAnyway:
        return QStringLiteral("save anyway");
    case TDataCtrl::DiskOutcome::Declined:
        return QStringLiteral("declined");
    }
    return QString();
}

QString MarkText(std::int32_t mark)
{
    return mark >= FirstMark ? QStringLiteral("#%1").arg(mark - FirstMark) : QString::number(mark);
}

}  // namespace

class TstStress : public QObject
{
    Q_OBJECT

    struct Event {
        std::int64_t At;
        QString Text;
    };

    QList<Event> FEvents;
    QSet<std::int32_t> FSeen;  // marks the editor showed or took in
    QSet<std::int32_t> FInBackup;  // marks ".bak" held after some step of the editor
    // After each step of the editor: its image and the file as it knows it
    // is on disk, by fingerprint, and whether the step wrote the save.
    struct Held {
        qsizetype Event;
        QByteArray Image;
        QByteArray OnDisk;
        bool Wrote;
    };
    QList<Held> FHeld;
    // Where each state of the game first differs from the one before it.
    std::vector<std::size_t> FFirstChange;
    std::int64_t FStart = 0;

    void Log(const QString& text) { FEvents.append({Now(), text}); }

    // What the editor holds after one of its steps: the image, the file as
    // the pages showed it, the file as it knows it is on disk, and the newer
    // file it last asked about.
    void TakeInWhatTheEditorHolds(TDataCtrl& data, const QString& step, bool wrote = false)
    {
        const std::int32_t marks[] = {MarkOf(data.FImage), MarkOf(data.FSaved), MarkOf(data.FOnDisk.Bytes()),
                                      MarkOf(data.FAskedAbout)};
        for (const std::int32_t mark : marks)
            FSeen.insert(mark);
        FHeld.append({FEvents.size(), Fingerprint(data.FImage), Fingerprint(data.FOnDisk.Bytes()), wrote});
        // For the story of a lost state only: the editor did not see these.
        const QString save = data.FFileName;
        const qsizetype files =
            QDir(QFileInfo(save).absolutePath()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).size();
        const std::int32_t inBackup = MarkOf(ReadFileBytes(save + ".bak"));
        FInBackup.insert(inBackup);
        Log(QStringLiteral("editor %1: image %2, as shown %3, on disk as known %4, asked about %5, modified %6; "
                           "the save holds %7, .bak %8, %9 files; a backup due: %10")
                .arg(step, MarkText(marks[0]), MarkText(marks[1]), MarkText(marks[2]), MarkText(marks[3]))
                .arg(int(data.FModified))
                .arg(MarkText(MarkOf(ReadFileBytes(save))), MarkText(inBackup))
                .arg(files)
                .arg(int(data.FBackupDue)));
    }

    QString TimeText(std::int64_t at) const { return QString::number(double(at - FStart) / 1e6, 'f', 3) + " ms"; }

private slots:
    // An action left for a sync that never came must not run in the next
    // test, whose locals it no longer knows.
    void cleanup()
    {
        TDiskFaults::DuringNextSync({});
        TDiskFaults::SlowSyncs(0);
    }

    // The one way of losing a state that the stress below meets, step by
    // step: the game truncates its save and is still writing it when the
    // editor's swap puts its file aside. The editor finds no save there,
    // keeps it as ".bak" and says so; the game finishes writing into that
    // kept file. When the editor next takes the game's newer file and saves,
    // the backup that save owes must not put the finished state out of reach.
    void aStateFinishedInTheKeptFileOutlivesTheNextBackup()
    {
        TSaveFixture base;
        base.FillUnnamed(31).SetGold(0, 1000).SetLevel(10);
        TFormRunner runner(base);
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        const QString folder = QFileInfo(runner.Path()).absolutePath();
        const QByteArray path = QFile::encodeName(runner.Path());
        std::vector<std::uint8_t> first(base.Bytes().begin(), base.Bytes().end());
        Bytes::SetI32(first.data() + MarkOffset, FirstMark + 1);
        std::vector<std::uint8_t> second = first;
        Bytes::SetI32(second.data() + MarkOffset, FirstMark + 2);
        Bytes::SetU8(second.data() + Layout::LevelOffset, 11);
        constexpr std::size_t Piece = 5000;

        // A first save makes ".orig", which from then on holds the file as it
        // was before the editor first replaced it.
        TFormRunner::TypeInto(f.GoldSpinEdit, QStringLiteral("1500"));
        TFormRunner::Click(f.PersonsGrid);
        TFormRunner::Click(f.SaveBtn);
        QVERIFY(QFile::exists(runner.Path() + ".orig"));

        int game = -1;
        TDiskFaults::DuringNextSync([&] {
            game = ::open(path.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            QVERIFY(game >= 0);
            QVERIFY(WriteRange(game, first.data(), 0, Piece));
        });
        TScriptedAnswerer answerer;
        answerer.WhileShown([&](const QString& text) {
            if (game >= 0 && text.startsWith(FoundNoticeStart)) {
                QVERIFY(WriteRange(game, first.data(), Piece, first.size()));
                ::close(game);
                game = -1;
            }
        });
        TFormRunner::TypeInto(f.GoldSpinEdit, QStringLiteral("2000"));
        TFormRunner::Click(f.PersonsGrid);
        TFormRunner::Click(f.SaveBtn);
        QCOMPARE(answerer.Texts().size(), 1);
        QVERIFY2(answerer.Texts()[0].startsWith(FoundNoticeStart), qPrintable(answerer.Texts()[0]));
        QCOMPARE(game, -1);
        QCOMPARE(MarkOf(ReadFileBytes(runner.Path() + ".bak")), FirstMark + 1);

        // The game saves again, as a new file renamed into place; the player
        // comes back (the newer file is read), edits and saves.
        const QByteArray fresh = path + ".game-new";
        QVERIFY(WriteFileBytes(QFile::decodeName(fresh),
                               QByteArray(reinterpret_cast<const char*>(second.data()), qsizetype(second.size()))));
        QCOMPARE(::rename(fresh.constData(), path.constData()), 0);
        Activate(f);
        QCOMPARE(MarkOf(runner.Data().FImage), FirstMark + 2);
        TFormRunner::TypeInto(f.GoldSpinEdit, QStringLiteral("3000"));
        TFormRunner::Click(f.PersonsGrid);
        TFormRunner::Click(f.SaveBtn);
        QCOMPARE(answerer.Texts().size(), 1);

        QStringList holding;
        const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QString& entry : entries)
            if (MarkOf(ReadFileBytes(QDir(folder).filePath(entry))) == FirstMark + 1)
                holding.append(entry);
        QVERIFY2(!holding.isEmpty(),
                 qPrintable(QStringLiteral("the game's finished state is in none of: ") + entries.join(", ")));
    }

    // The other way the stress meets: the game opens the save to write it in
    // place just before the editor's swap, and its first bytes are those the
    // file held already (a game rewrites a header that did not change). The
    // swap puts the game's open file aside; the editor finds there what it
    // knew and lets it go; the game writes the rest into it.
    void aWriteInPlaceBegunBeforeTheSwapIsKept()
    {
        TSaveFixture base;
        base.FillUnnamed(31).SetGold(0, 1000).SetLevel(10);
        TFormRunner runner(base);
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        const QString folder = QFileInfo(runner.Path()).absolutePath();
        const QByteArray path = QFile::encodeName(runner.Path());
        std::vector<std::uint8_t> next(base.Bytes().begin(), base.Bytes().end());
        Bytes::SetI32(next.data() + MarkOffset, FirstMark + 1);
        constexpr std::size_t Piece = 4096;
        QVERIFY(Piece < MarkOffset);
        // The first save of the load keeps what it replaced whatever it is.
        TFormRunner::TypeInto(f.GoldSpinEdit, QStringLiteral("1500"));
        TFormRunner::Click(f.PersonsGrid);
        TFormRunner::Click(f.SaveBtn);
        QVERIFY(QFile::exists(runner.Path() + ".bak"));

        int game = -1;
        TDiskFaults::DuringNextSync([&] {
            game = ::open(path.constData(), O_WRONLY | O_CLOEXEC);
            QVERIFY(game >= 0);
            QVERIFY(WriteRange(game, next.data(), 0, Piece));
        });
        TScriptedAnswerer answerer;
        TFormRunner::TypeInto(f.GoldSpinEdit, QStringLiteral("2000"));
        TFormRunner::Click(f.PersonsGrid);
        TFormRunner::Click(f.SaveBtn);
        QVERIFY(game >= 0);
        QVERIFY(WriteRange(game, next.data(), Piece, next.size()));
        ::close(game);

        QStringList holding;
        const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QString& entry : entries)
            if (MarkOf(ReadFileBytes(QDir(folder).filePath(entry))) == FirstMark + 1)
                holding.append(entry);
        const QString where = QStringLiteral("the game's state is in none of: ") + entries.join(", ")
            + QStringLiteral("; the player was told: ") + answerer.Texts().join(" / ");
        QVERIFY2(!holding.isEmpty(), qPrintable(where));
    }

    // The game is between the two pieces of a write in place when the swap
    // puts its file aside, and holds it open for longer than the save waits
    // for it: what is there may be half the game's new state and half what was
    // there before. It is kept in ".bak", where the game finishes it, and the
    // player is told; nothing of it is taken for the game's save.
    void aHalfWrittenFileIsNeverTakenForTheGames()
    {
        TSaveFixture base;
        base.FillUnnamed(31).SetGold(0, 1000).SetLevel(10);
        TFormRunner runner(base);
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        const QByteArray path = QFile::encodeName(runner.Path());
        TSaveFixture played = base;
        played.SetLevel(40);
        std::vector<std::uint8_t> next(played.Bytes().begin(), played.Bytes().end());
        Bytes::SetI32(next.data() + MarkOffset, FirstMark + 1);
        constexpr std::size_t Piece = 1000;
        QVERIFY(Layout::LevelOffset < Piece && Piece < MarkOffset);
        TFormRunner::TypeInto(f.GoldSpinEdit, QStringLiteral("1500"));
        TFormRunner::Click(f.PersonsGrid);
        TFormRunner::Click(f.SaveBtn);

        int game = -1;
        TDiskFaults::DuringNextSync([&] {
            game = ::open(path.constData(), O_WRONLY | O_CLOEXEC);
            QVERIFY(game >= 0);
            QVERIFY(WriteRange(game, next.data(), 0, Piece));
        });
        TScriptedAnswerer answerer;
        answerer.WhileShown([&](const QString&) {
            if (game >= 0) {
                QVERIFY(WriteRange(game, next.data(), Piece, next.size()));
                ::close(game);
                game = -1;
            }
        });
        TFormRunner::TypeInto(f.GoldSpinEdit, QStringLiteral("2000"));
        TFormRunner::Click(f.PersonsGrid);
        TFormRunner::Click(f.SaveBtn);
        QCOMPARE(answerer.Texts().size(), 1);
        QVERIFY2(answerer.Texts()[0].startsWith(FoundNoticeStart), qPrintable(answerer.Texts()[0]));
        QCOMPARE(game, -1);

        const QByteArray onDisk = runner.FileBytes();
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(onDisk.constData());
        QCOMPARE(Bytes::I32(bytes + Layout::GoldOffsets[0]), 2000);
        QCOMPARE(int(Bytes::U8(bytes + Layout::LevelOffset)), 10);
        QCOMPARE(ReadFileBytes(runner.Path() + ".bak"),
                 QByteArray(reinterpret_cast<const char*>(next.data()), qsizetype(next.size())));
    }

    void nothingTheGameWritesIsLost()
    {
        const int rounds = Setting("MV4_STRESS_ROUNDS", 200);
        const quint64 seed = qEnvironmentVariableIsSet("MV4_STRESS_SEED")
            ? qEnvironmentVariable("MV4_STRESS_SEED").toULongLong()
            : QRandomGenerator::system()->generate64();
        qInfo("rounds %d, seed %llu (MV4_STRESS_SEED repeats the choices)", rounds, seed);
        QRandomGenerator dice(seed);

        TSaveFixture base;
        base.FillUnnamed(31).SetGold(0, 1000).SetLevel(10);
        TFormRunner runner(base);
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        TDataCtrl& data = runner.Data();
        const QString folder = QFileInfo(runner.Path()).absolutePath();

        // The game, forked with everything it needs made beforehand.
        QTemporaryDir logs;
        QVERIFY(logs.isValid());
        const QByteArray logPath = QFile::encodeName(logs.filePath("game.log"));
        const QByteArray path = QFile::encodeName(runner.Path());
        const QByteArray fresh = path + ".game-new";
        std::vector<std::uint8_t> state(base.Bytes().begin(), base.Bytes().end());
        std::vector<std::uint8_t> previous = state;
        std::vector<std::uint8_t> readBack(state.size() + 1);
        void* shared =
            ::mmap(nullptr, sizeof(SharedCounters), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        QVERIFY(shared != MAP_FAILED);
        auto* counters = new (shared) SharedCounters{};
        GameSetup game;
        game.Path = path.constData();
        game.Fresh = fresh.constData();
        game.Log = ::open(logPath.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
        QVERIFY(game.Log >= 0);
        game.State = state.data();
        game.Previous = previous.data();
        game.ReadBack = readBack.data();
        game.Size = state.size();
        game.Seed = seed ^ 0x9E3779B97F4A7C15ull;
        game.Counters = counters;
        FStart = Now();
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // A window side that dies (a signal it did not expect) takes the
            // game with it, so that the test fails rather than waits forever.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() == 1)
                _exit(1);
            PlayTheGame(game);
        }
        ::close(game.Log);
        // A check that fails on the way still stops the game before its
        // folder goes.
        pid_t running = child;
        const auto stopGame = qScopeGuard([&] {
            counters->Stop.store(1);
            if (running > 0)
                ::waitpid(running, nullptr, 0);
            ::munmap(shared, sizeof(SharedCounters));
        });

        // The player's side: answers at random, after reading a moment.
        TScriptedAnswerer answerer;
        bool atSave = false;
        QMap<QString, int> asked;
        QMap<QString, int> answered;
        answerer.WhileShown([&](const QString&) {
            const TScriptedAnswerer::Message& message = answerer.Messages().last();
            const QString kind = KindOfMessage(message, atSave);
            QList<std::int32_t> marks = MarksShown(message.Detail);
            if (message.Text.startsWith(ChangedStart))
                marks.append(MarkOf(data.FAskedAbout));
            for (const std::int32_t mark : marks)
                FSeen.insert(mark);
            QList<TMessageService::Button> offered;
            for (const auto button :
                 {TMessageService::Yes, TMessageService::No, TMessageService::Cancel, TMessageService::Ok})
                if (message.Buttons & button)
                    offered.append(button);
            const TMessageService::Button answer = offered.isEmpty()
                ? TMessageService::Cancel
                : offered[int(dice.bounded(quint32(offered.size())))];
            QStringList shown;
            for (const std::int32_t mark : marks)
                shown.append(MarkText(mark));
            Log(QStringLiteral("question \"%1\" showing %2, answered %3 (a backup due: %4)")
                    .arg(kind, shown.join(", "), AnswerName(answer))
                    .arg(int(data.FBackupDue)));
            ++asked[kind];
            ++answered[kind + " → " + AnswerName(answer)];
            Pause(dice.bounded(20001));
            answerer.Answer(answer);
        });
        // Each sync of a file the editor writes is logged: the swap follows it.
        int syncs = 0;
        std::function<void()> logSync;
        logSync = [&] {
            ++syncs;
            Log(QStringLiteral("editor syncs a file"));
            TDiskFaults::DuringNextSync(logSync);
        };
        TDiskFaults::DuringNextSync(logSync);

        int saves = 0;
        int slowRounds = 0;
        int activations = 0;
        QMap<QString, int> saveOutcomes;
        QMap<QString, int> activationOutcomes;
        const auto comeBack = [&](const QString& when) {
            ++activations;
            const bool looks = data.DiskLooksChanged();
            const qsizetype before = answerer.Messages().size();
            Log(QStringLiteral("editor: the player comes back (%1)").arg(when));
            atSave = false;
            Activate(f);
            if (looks) {
                const QString outcome = OutcomeName(data.FDiskOutcome)
                    + (answerer.Messages().size() > before ? QStringLiteral(", asked") : QStringLiteral(", not asked"));
                ++activationOutcomes[outcome];
            } else {
                ++activationOutcomes[QStringLiteral("nothing to look at")];
            }
            TakeInWhatTheEditorHolds(data, QStringLiteral("after the return"));
        };
        for (int round = 0; saves < rounds || counters->Writes.load() < rounds; ++round) {
            if (dice.bounded(4) == 0)
                comeBack(QStringLiteral("before an edit"));
            if (dice.bounded(10) != 0) {
                const int gold = 10000 + round;
                Log(QStringLiteral("editor: the player types gold %1").arg(gold));
                TFormRunner::TypeInto(f.GoldSpinEdit, QString::number(gold));
                TFormRunner::Click(f.PersonsGrid);
                QCoreApplication::processEvents();
            }
            if (dice.bounded(4) == 0)
                comeBack(QStringLiteral("after an edit"));
            const int slow = dice.bounded(3) == 0 ? 50 + int(dice.bounded(151)) : 0;
            slowRounds += slow > 0;
            TDiskFaults::SlowSyncs(slow);
            const qsizetype before = answerer.Messages().size();
            const int syncsBefore = syncs;
            Log(QStringLiteral("editor: save clicked, syncs take %1 ms longer").arg(slow));
            atSave = true;
            TFormRunner::Click(f.SaveBtn);
            QCoreApplication::processEvents();
            atSave = false;
            TDiskFaults::SlowSyncs(0);
            ++saves;
            bool gaveUp = false;
            for (qsizetype i = before; i < answerer.Messages().size(); ++i)
                gaveUp = gaveUp || answerer.Messages()[i].Text.contains(KeptChanging);
            const QString outcome = gaveUp ? QStringLiteral("given up: the game kept changing it")
                : data.FModified           ? QStringLiteral("not written, the changes pending")
                : syncs > syncsBefore      ? QStringLiteral("written")
                                           : QStringLiteral("nothing to write (the game's file taken)");
            ++saveOutcomes[outcome];
            TakeInWhatTheEditorHolds(data, QStringLiteral("after the save (%1)").arg(outcome),
                                     outcome == QStringLiteral("written"));
            Pause(dice.bounded(10001));
        }

        counters->Stop.store(1);
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        running = 0;
        TDiskFaults::DuringNextSync({});
        TDiskFaults::SlowSyncs(0);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);

        // The game's log.
        QFile logFile(QFile::decodeName(logPath));
        QVERIFY(logFile.open(QIODevice::ReadOnly));
        const QByteArray logBytes = logFile.readAll();
        QCOMPARE(logBytes.size() % qsizetype(sizeof(GameWrite)), qsizetype(0));
        std::vector<GameWrite> writes(std::size_t(logBytes.size()) / sizeof(GameWrite));
        std::memcpy(writes.data(), logBytes.constData(), std::size_t(logBytes.size()));
        for (std::size_t i = 0; i < writes.size(); ++i)
            QCOMPARE(writes[i].Mark, FirstMark + std::int32_t(i) + 1);

        // Every state the game made, thrown again from its dice: an image of
        // the editor's that is none of them mixes two states of the game
        // (read while the game was between the pieces of a write).
        QSet<QByteArray> states{Fingerprint(reinterpret_cast<const std::uint8_t*>(base.Bytes().constData()),
                                            std::size_t(base.Bytes().size()))};
        {
            TGameDice replay(game.Seed);
            std::vector<std::uint8_t> again(base.Bytes().begin(), base.Bytes().end());
            for (const GameWrite& w : writes) {
                (void)WaitBeforeWrite(replay);
                GameWrite planned;
                planned.Mark = w.Mark;
                const std::vector<std::uint8_t> before = again;
                PlanWrite(replay, again.data(), again.size(), planned);
                FFirstChange.push_back(Bytes::FirstDifference(before.data(), again.data(), 0, again.size()));
                QCOMPARE(planned.Kind, w.Kind);
                QCOMPARE(planned.Split, w.Split);
                QCOMPARE(planned.PauseMicroseconds, w.PauseMicroseconds);
                states.insert(Fingerprint(again));
            }
        }
        QSet<QByteArray> mixedImages;
        int mixedWrites = 0;
        qsizetype firstMixedWrite = -1;
        for (const Held& held : FHeld) {
            if (!states.contains(held.Image))
                mixedImages.insert(held.Image);
            if (held.Wrote && !states.contains(held.OnDisk) && mixedWrites++ == 0)
                firstMixedWrite = held.Event;
        }

        // Every file in the save's folder now: the save, the backups, the
        // player's images kept aside, whatever else the editor left.
        QMap<std::int32_t, QStringList> kept;
        const QString saveName = QFileInfo(runner.Path()).fileName();
        const QStringList entries =
            QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString& entry : entries)
            kept[MarkOf(ReadFileBytes(QDir(folder).filePath(entry)))].append(entry);
        const std::int32_t finalMark = MarkOf(runner.FileBytes());

        int lost = 0;
        int failed = 0;
        int backupsGone = 0;
        int writesOfKind[WriteKinds] = {};
        QMap<QString, int> whereFound;
        QStringList report;
        for (std::size_t i = 0; i < writes.size(); ++i) {
            const GameWrite& w = writes[i];
            ++writesOfKind[w.Kind];
            if (w.Error) {
                ++failed;
                continue;
            }
            const bool superseded = i + 1 < writes.size() && writes[i + 1].FoundOwn && !writes[i + 1].Error;
            QString where;
            if (w.Mark == finalMark)
                where = QStringLiteral("in the final save");
            else if (kept.contains(w.Mark))
                where = QStringLiteral("in a file kept beside it");
            else if (FSeen.contains(w.Mark))
                where = QStringLiteral("shown to the player or taken in by the editor");
            else if (superseded)
                where = QStringLiteral("written over by the game itself");
            // Kept in ".bak" once, and now on disk nowhere: the player was
            // told of a copy that is gone (a loss only when nothing else
            // accounts for the state).
            if (FInBackup.contains(w.Mark) && w.Mark != finalMark && !kept.contains(w.Mark))
                ++backupsGone;
            if (!where.isEmpty()) {
                ++whereFound[where];
                continue;
            }
            if (++lost <= 10)
                report << Story(writes, i, kept);
        }

        QStringList summary;
        summary << QStringLiteral("game writes: %1").arg(writes.size());
        for (int kind = 0; kind < WriteKinds; ++kind)
            summary << QStringLiteral("  %1: %2").arg(KindNames[kind]).arg(writesOfKind[kind]);
        summary << QStringLiteral("  failed: %1").arg(failed);
        summary << QStringLiteral("saves clicked: %1 (slow syncs in %2)").arg(saves).arg(slowRounds);
        for (auto it = saveOutcomes.cbegin(); it != saveOutcomes.cend(); ++it)
            summary << QStringLiteral("  %1: %2").arg(it.key()).arg(it.value());
        summary << QStringLiteral("returns to the window: %1").arg(activations);
        for (auto it = activationOutcomes.cbegin(); it != activationOutcomes.cend(); ++it)
            summary << QStringLiteral("  outcome %1: %2").arg(it.key()).arg(it.value());
        summary << QStringLiteral("messages:");
        for (auto it = asked.cbegin(); it != asked.cend(); ++it)
            summary << QStringLiteral("  %1: %2").arg(it.key()).arg(it.value());
        for (auto it = answered.cbegin(); it != answered.cend(); ++it)
            summary << QStringLiteral("    %1: %2").arg(it.key()).arg(it.value());
        summary << QStringLiteral("the game's states:");
        for (auto it = whereFound.cbegin(); it != whereFound.cend(); ++it)
            summary << QStringLiteral("  %1: %2").arg(it.key()).arg(it.value());
        summary << QStringLiteral("  held by \".bak\" after some step, on disk nowhere at the end: %1")
                       .arg(backupsGone);
        summary << QStringLiteral("images the editor held that mix two states of the game: %1").arg(mixedImages.size());
        summary << QStringLiteral("saves that wrote such a mix: %1").arg(mixedWrites);
        const QByteArray finalBytes = runner.FileBytes();
        summary << QStringLiteral("the final save is a state of the game (with the player's gold): %1")
                       .arg(states.contains(Fingerprint(reinterpret_cast<const std::uint8_t*>(finalBytes.constData()),
                                                        std::size_t(finalBytes.size())))
                                ? "yes"
                                : "no");
        summary << QStringLiteral("files at the end: %1").arg(entries.size());
        summary << QStringLiteral("final save holds %1").arg(MarkText(finalMark));
        summary << QStringLiteral("lost: %1").arg(lost);
        qInfo().noquote() << summary.join('\n');
        if (lost)
            qInfo().noquote() << report.join("\n\n");
        if (firstMixedWrite >= 0) {
            QList<Event> story;
            const qsizetype from = std::max<qsizetype>(0, firstMixedWrite - 12);
            for (qsizetype i = from; i < firstMixedWrite; ++i)
                story.append(FEvents[i]);
            for (const GameWrite& g : writes) {
                if (g.End < FEvents[from].At || g.Read > FEvents[firstMixedWrite].At)
                    continue;
                story.append({g.Start, QStringLiteral("game starts writing %1, %2, first piece %3 bytes, pause %4 µs")
                                           .arg(MarkText(g.Mark), KindNames[g.Kind])
                                           .arg(g.Split)
                                           .arg(g.PauseMicroseconds)});
                story.append({g.End, QStringLiteral("game has written %1").arg(MarkText(g.Mark))});
            }
            std::stable_sort(story.begin(), story.end(), [](const Event& a, const Event& b) { return a.At < b.At; });
            QStringList lines{QStringLiteral("The first save that wrote a mix of two states of the game:")};
            for (const Event& e : story)
                lines << TimeText(e.At) + "  " + e.Text;
            qInfo().noquote() << lines.join('\n');
        }

        QVERIFY(saves >= rounds);
        QVERIFY(int(writes.size()) >= rounds);
        QCOMPARE(failed, 0);
        QVERIFY(entries.contains(saveName));
        QCOMPARE(lost, 0);
    }

private:
    // What happened around the write of a lost state: the game's writes
    // before and after it, and the editor's steps meanwhile.
    QString Story(const std::vector<GameWrite>& writes, std::size_t lostAt,
                  const QMap<std::int32_t, QStringList>& kept) const
    {
        QStringList lines;
        const GameWrite& w = writes[lostAt];
        lines << QStringLiteral("LOST %1 (%2)").arg(MarkText(w.Mark), KindNames[w.Kind]);
        const std::size_t first = lostAt > 0 ? lostAt - 1 : 0;
        const std::size_t last = std::min(writes.size() - 1, lostAt + 1);
        QList<Event> story;
        for (std::size_t i = first; i <= last; ++i) {
            const GameWrite& g = writes[i];
            story.append({g.Read, QStringLiteral("game reads the save: it holds %1%2")
                                      .arg(MarkText(g.FoundMark), g.FoundOwn ? " (its own last state)" : "")});
            story.append({g.Start, QStringLiteral("game starts writing %1, %2, first piece %3 bytes, pause %4 µs; "
                                                  "its first byte changed since its last state: %5")
                                       .arg(MarkText(g.Mark), KindNames[g.Kind])
                                       .arg(g.Split)
                                       .arg(g.PauseMicroseconds)
                                       .arg(i < FFirstChange.size() ? qint64(FFirstChange[i]) : -1)});
            story.append({g.End, QStringLiteral("game has written %1").arg(MarkText(g.Mark))});
        }
        const std::int64_t from = writes[first].Read - 30000000;
        std::int64_t to = writes[last].End + 100000000;
        // Up to the editor's step after the last one that found the state
        // anywhere (the save or ".bak"), where it went.
        const QRegularExpression mention(QRegularExpression::escape(MarkText(w.Mark)) + QStringLiteral("(?!\\d)"));
        for (qsizetype i = 0; i < FEvents.size(); ++i) {
            if (FEvents[i].Text.contains(mention))
                to = std::max(to, FEvents[std::min(i + 1, FEvents.size() - 1)].At);
        }
        for (const Event& e : FEvents)
            if (e.At >= from && e.At <= to)
                story.append(e);
        std::stable_sort(story.begin(), story.end(), [](const Event& a, const Event& b) { return a.At < b.At; });
        constexpr qsizetype Head = 200;
        constexpr qsizetype Tail = 60;
        for (qsizetype i = 0; i < story.size(); ++i) {
            if (i == Head && story.size() > Head + Tail) {
                lines << QStringLiteral("… %1 more …").arg(story.size() - Head - Tail);
                i = story.size() - Tail;
            }
            lines << TimeText(story[i].At) + "  " + story[i].Text;
        }
        QStringList files;
        for (auto it = kept.cbegin(); it != kept.cend(); ++it)
            files << MarkText(it.key()) + ": " + it.value().join(", ");
        lines << QStringLiteral("files at the end by mark: ") + files.join("; ");
        return lines.join('\n');
    }
};

int main(int argc, char** argv)
{
    // A long run outlasts QtTest's five minutes for one test function.
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", "86400000");
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TstStress test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_stress.moc"
