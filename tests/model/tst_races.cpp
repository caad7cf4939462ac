// The moments around a save, when the game writes the same file: while the
// new file is forced to the disk, while a question is on screen, and through
// links that take the names of the save or its backup. Whatever the game
// wrote ends in the save, in a backup the player is told of, or in a
// question; nothing is written through a link.

#include "support/TDiskFaults.h"
#include "support/TSaveFixture.h"
#include "support/TScriptedAnswerer.h"

#include "Mv4Edit/TDataCtrl.h"
#include "save/Bytes.h"
#include "save/SaveLayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString FoundStart = QStringLiteral("저장하는 사이에 다른 프로그램(게임)이 이 화일에 저장했습니다.");
const QString ChangedStart = QStringLiteral("이 화일이 다른 프로그램(게임)에서 바뀌었습니다.\n바뀐 화일에");
const QString CannotBackUp = QStringLiteral("원래 화일을 백업하지 못했습니다.");
const QString LinkStart = QStringLiteral("이 화일 자리에 다른 곳을 가리키는 링크가 생겼습니다");
const QString WholeStart = QStringLiteral("이 화일이 다른 프로그램(게임)에서 바뀌었습니다. 다른 주인공의 세이브입니다.");

QByteArray Image(const TDataCtrl& data)
{
    return QByteArray(reinterpret_cast<const char*>(data.FImage.data()), qsizetype(data.FImage.size()));
}

// The player's change, as one step of the history.
void EditGold(TDataCtrl& data, std::int32_t gold)
{
    Bytes::SetI32(data.FGold, gold);
    data.FModified = true;
    data.CommitStep();
}

// The game saves as most programs do: a new file renamed into place.
void GameSaves(const QString& path, const QByteArray& bytes)
{
    const QString fresh = path + ".game";
    QVERIFY(WriteFileBytes(fresh, bytes));
    QVERIFY(::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(path).constData()) == 0);
}

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

bool StartsAny(const QStringList& texts, const QString& start)
{
    return std::any_of(texts.cbegin(), texts.cend(), [&](const QString& t) { return t.startsWith(start); });
}

}  // namespace

class TstRaces : public QObject
{
    Q_OBJECT

    QTemporaryDir FRoot;
    QString FFolder;
    QString FPath;
    QString FBackup;
    QByteArray FOriginal;  // gold 1000, level 10
    QByteArray FGame;      // the game's save of the same play: gold 3000000, level 40

private slots:
    void init()
    {
        static int run = 0;
        FFolder = FRoot.filePath(QString::fromLatin1(QTest::currentTestFunction()) + QString::number(++run));
        QVERIFY(QDir().mkpath(FFolder + "/save"));
        QVERIFY(QDir().mkpath(FFolder + "/elsewhere"));
        FFolder += "/save";
        FPath = FFolder + "/Savedat1.KRV";
        FBackup = FPath + ".bak";
        FOriginal = TSaveFixture().FillUnnamed(9).SetGold(0, 1000).SetLevel(10).Bytes();
        FGame = TSaveFixture().FillUnnamed(9).SetGold(0, 3000000).SetLevel(40).Bytes();
        QVERIFY(WriteFileBytes(FPath, FOriginal));
    }

    // The game saves while the editor's new file is forced to the disk, just
    // before it takes the save's name. The swap puts the game's file aside:
    // it is kept in ".bak", and the player is asked at once.
    void aGameSaveDuringTheSyncIsKeptAndAsked_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("gold");   // in the save afterwards
        QTest::addColumn<int>("level");
        QTest::newRow("예: the player's gold carried onto the game's save") << int(TMessageService::Yes) << 2000 << 40;
        QTest::newRow("아니오: the game's save back in place") << int(TMessageService::No) << 3000000 << 40;
        QTest::newRow("취소: the player's save stays") << int(TMessageService::Cancel) << 2000 << 10;
    }

    void aGameSaveDuringTheSyncIsKeptAndAsked()
    {
        QFETCH(int, answer);
        QFETCH(int, gold);
        QFETCH(int, level);
        TDataCtrl data;
        QVERIFY(data.LoadFile(FPath));
        EditGold(data, 2000);
        const QByteArray player = Image(data);
        TScriptedAnswerer answers({TMessageService::Button(answer)});
        TDiskFaults::DuringNextSync([this] { GameSaves(FPath, FGame); });
        QVERIFY(data.SaveFile());
        QCOMPARE(answers.Messages().size(), 1);
        QVERIFY2(answers.Texts()[0].startsWith(FoundStart), qPrintable(answers.Texts()[0]));
        QVERIFY(answers.Texts()[0].contains(QDir::toNativeSeparators(FBackup)));

        const QByteArray onDisk = ReadFileBytes(FPath);
        QCOMPARE(Bytes::I32(reinterpret_cast<const std::uint8_t*>(onDisk.constData()) + Layout::GoldOffsets[0]), gold);
        QCOMPARE(int(std::uint8_t(onDisk[int(Layout::LevelOffset)])), level);
        QCOMPARE(onDisk, Image(data));
        QVERIFY(!data.FModified);
        // The game's save is kept whatever the answer, and stays through a
        // later save of the same load.
        QCOMPARE(ReadFileBytes(FBackup), FGame);
        EditGold(data, 5);
        QVERIFY(data.SaveFile());
        QCOMPARE(ReadFileBytes(FBackup), FGame);
        QCOMPARE(Entries(FFolder), (QStringList{"Savedat1.KRV", "Savedat1.KRV.bak", "Savedat1.KRV.orig"}));
        if (answer == TMessageService::No) {
            // The player's changes were dropped as one step: undo brings them back.
            QVERIFY(data.Undo());
            QVERIFY(data.Undo());
            QCOMPARE(Image(data), player);
        }
    }

    // The game opened the save to write it in place just before the swap, and
    // writes after it: its bytes go into the file put aside. The save waits
    // for it to let go, then finds the game's save there and asks.
    void aGameWritingInPlaceAcrossTheSwapIsWaitedFor()
    {
        TDataCtrl data;
        QVERIFY(data.LoadFile(FPath));
        EditGold(data, 2000);
        TScriptedAnswerer answers({TMessageService::Cancel});
        QVERIFY(data.SaveFile());  // the first save of the load, which owes a backup
        EditGold(data, 2500);
        std::thread game;
        TDiskFaults::DuringNextSync([&] {
            const int fd = ::open(QFile::encodeName(FPath).constData(), O_WRONLY);
            QVERIFY(fd >= 0);
            game = std::thread([fd, this] {
                ::usleep(150 * 1000);
                (void)!::pwrite(fd, FGame.constData(), size_t(FGame.size()), 0);
                ::close(fd);
            });
        });
        QVERIFY(data.SaveFile());
        game.join();
        QCOMPARE(answers.Messages().size(), 1);
        QVERIFY2(answers.Texts()[0].startsWith(FoundStart), qPrintable(answers.Texts()[0]));
        QCOMPARE(ReadFileBytes(FBackup), FGame);
        QCOMPARE(ReadFileBytes(FPath), Image(data));
    }

    // A question of the save (here: the backup cannot be made) is on screen
    // when the game saves; the answer is followed by a fresh look, and the
    // game's save is asked about before anything is written.
    void aGameSaveWhileAQuestionIsUpIsAsked()
    {
        QVERIFY(QDir().mkdir(FBackup));
        TDataCtrl data;
        QVERIFY(data.LoadFile(FPath));
        EditGold(data, 2000);
        TScriptedAnswerer answers({TMessageService::Yes, TMessageService::Yes, TMessageService::Yes});
        bool saved = false;
        answers.WhileShown([&](const QString& text) {
            if (!saved && text.startsWith(CannotBackUp)) {
                saved = true;
                GameSaves(FPath, FGame);
            }
        });
        QVERIFY(data.SaveFile());
        const QStringList texts = answers.Texts();
        QCOMPARE(texts.size(), 3);
        QVERIFY(texts[0].startsWith(CannotBackUp));
        QVERIFY2(texts[1].startsWith(ChangedStart), qPrintable(texts[1]));
        QVERIFY(texts[2].startsWith(CannotBackUp));
        const QByteArray onDisk = ReadFileBytes(FPath);
        QCOMPARE(Bytes::I32(reinterpret_cast<const std::uint8_t*>(onDisk.constData()) + Layout::GoldOffsets[0]), 2000);
        QCOMPARE(int(std::uint8_t(onDisk[int(Layout::LevelOffset)])), 40);
    }

    // The game saves twice: once before the save, once more while the player
    // reads the question about the first. The second is asked about too, and
    // the player's changes go onto it.
    void aSecondGameSaveDuringTheQuestionIsAsked()
    {
        TDataCtrl data;
        QVERIFY(data.LoadFile(FPath));
        EditGold(data, 2000);
        GameSaves(FPath, FGame);
        const QByteArray second = TSaveFixture().FillUnnamed(9).SetGold(0, 3000000).SetLevel(50).Bytes();
        TScriptedAnswerer answers({TMessageService::Yes, TMessageService::Yes});
        bool saved = false;
        answers.WhileShown([&](const QString&) {
            if (!saved) {
                saved = true;
                GameSaves(FPath, second);
            }
        });
        QVERIFY(data.SaveFile());
        QCOMPARE(answers.Texts().size(), 2);
        QVERIFY(answers.Texts()[1].startsWith(ChangedStart));
        const QByteArray onDisk = ReadFileBytes(FPath);
        QCOMPARE(Bytes::I32(reinterpret_cast<const std::uint8_t*>(onDisk.constData()) + Layout::GoldOffsets[0]), 2000);
        QCOMPARE(int(std::uint8_t(onDisk[int(Layout::LevelOffset)])), 50);
    }

    // A link under the backup's name is never written through: a link to
    // nothing is replaced, a link to a file is kept aside, and neither place
    // it points to is touched.
    void aBackupLinkIsNeverFollowed_data()
    {
        QTest::addColumn<bool>("dangling");
        QTest::newRow("a link to a file elsewhere") << false;
        QTest::newRow("a link to nothing") << true;
    }

    void aBackupLinkIsNeverFollowed()
    {
        QFETCH(bool, dangling);
        const QString elsewhere = QFileInfo(FFolder + "/../elsewhere/precious").absoluteFilePath();
        if (!dangling)
            QVERIFY(WriteFileBytes(elsewhere, "the player's own"));
        QVERIFY(QFile::link(elsewhere, FBackup));
        TDataCtrl data;
        TScriptedAnswerer answers;
        QVERIFY(data.LoadFile(FPath));
        EditGold(data, 2000);
        QVERIFY(data.SaveFile());
        QCOMPARE(answers.Texts(), QStringList());
        QVERIFY(!QFileInfo(FBackup).isSymLink());
        QCOMPARE(ReadFileBytes(FBackup), FOriginal);
        QCOMPARE(ReadFileBytes(FPath), Image(data));
        if (dangling) {
            QVERIFY(!QFileInfo::exists(elsewhere));
            QCOMPARE(Entries(FFolder), (QStringList{"Savedat1.KRV", "Savedat1.KRV.bak", "Savedat1.KRV.orig"}));
        } else {
            QCOMPARE(ReadFileBytes(elsewhere), QByteArray("the player's own"));
            const QStringList entries = Entries(FFolder);
            QCOMPARE(entries.size(), 4);
            QVERIFY2(entries[2].startsWith("Savedat1.KRV.bak-"), qPrintable(entries.join(' ')));
            QCOMPARE(QFileInfo(FFolder + "/" + entries[2]).symLinkTarget(), elsewhere);
        }
    }

    // The save's name became a link since the load: the player is asked
    // before anything is written, and the link's target is never written.
    void aSaveThatBecameALinkIsAskedAbout_data()
    {
        QTest::addColumn<bool>("agree");
        QTest::newRow("예: a file of its own in the link's place") << true;
        QTest::newRow("아니오: nothing written") << false;
    }

    void aSaveThatBecameALinkIsAskedAbout()
    {
        QFETCH(bool, agree);
        TDataCtrl data;
        QVERIFY(data.LoadFile(FPath));
        EditGold(data, 2000);
        const QString elsewhere = QFileInfo(FFolder + "/../elsewhere/Savedat9.KRV").absoluteFilePath();
        QVERIFY(WriteFileBytes(elsewhere, FGame));
        QVERIFY(QFile::remove(FPath));
        QVERIFY(QFile::link(elsewhere, FPath));
        TScriptedAnswerer answers({agree ? TMessageService::Yes : TMessageService::No});
        QCOMPARE(data.SaveFile(), agree);
        QVERIFY(!answers.Texts().isEmpty());
        QVERIFY2(answers.Texts()[0].startsWith(LinkStart), qPrintable(answers.Texts()[0]));
        QCOMPARE(answers.Texts().size(), agree ? 1 : 1);
        QCOMPARE(ReadFileBytes(elsewhere), FGame);
        QCOMPARE(QFileInfo(FPath).isSymLink(), !agree);
        if (agree) {
            QCOMPARE(ReadFileBytes(FPath), Image(data));
            // The link is kept, as it was.
            QVERIFY(QFileInfo(FBackup).isSymLink());
            QCOMPARE(QFileInfo(FBackup).symLinkTarget(), elsewhere);
        }
    }

    // A newer file of another protagonist is never merged field by field,
    // whether the game saved it before the save or during its sync: the
    // player chooses a side, the other is kept, and the game's side taken is
    // one undo away from the player's.
    void anotherProtagonistIsAChoiceOfSides_data()
    {
        QTest::addColumn<bool>("atSwap");
        QTest::addColumn<bool>("mine");
        QTest::newRow("before the save, 예: the player's save, the game's kept in .bak") << false << true;
        QTest::newRow("before the save, 아니오: the game's save, the player's kept beside it") << false << false;
        QTest::newRow("at the swap, 예: the player's save stays, the game's in .bak") << true << true;
        QTest::newRow("at the swap, 아니오: the game's save back, the player's kept beside it") << true << false;
    }

    void anotherProtagonistIsAChoiceOfSides()
    {
        QFETCH(bool, atSwap);
        QFETCH(bool, mine);
        TDataCtrl data;
        QVERIFY(data.LoadFile(FPath));
        EditGold(data, 2000);
        const QByteArray player = Image(data);
        const QByteArray other = TSaveFixture().FillUnnamed(9).SetProtagonist(3).SetGold(3, 777).Bytes();
        TScriptedAnswerer answers({mine ? TMessageService::Yes : TMessageService::No});
        if (atSwap)
            TDiskFaults::DuringNextSync([&] { GameSaves(FPath, other); });
        else
            GameSaves(FPath, other);
        QVERIFY(data.SaveFile());
        QCOMPARE(answers.Texts().size(), 1);
        const QString asked = atSwap ? FoundStart + QStringLiteral(" 다른 주인공의 세이브입니다.") : WholeStart;
        QVERIFY2(answers.Texts()[0].startsWith(asked), qPrintable(answers.Texts()[0]));
        QCOMPARE(ReadFileBytes(FPath), mine ? player : other);
        QCOMPARE(Image(data), mine ? player : other);
        if (mine || atSwap)
            QCOMPARE(ReadFileBytes(FBackup), other);
        const QStringList kept = QDir(FFolder).entryList({"Savedat1.KRV.edit-*"}, QDir::Files | QDir::Hidden);
        QCOMPARE(kept.size(), mine ? 0 : 1);
        if (mine)
            return;
        QCOMPARE(ReadFileBytes(FFolder + "/" + kept[0]), player);
        QVERIFY(data.Undo());
        QCOMPARE(Image(data), player);
    }

    // 아니오 to the game's-save question drops the player's changes as one
    // step, and says so.
    void droppingTheChangesIsOneUndoStep()
    {
        TDataCtrl data;
        QVERIFY(data.LoadFile(FPath));
        EditGold(data, 2000);
        const QByteArray player = Image(data);
        GameSaves(FPath, FGame);
        TScriptedAnswerer answers({TMessageService::No});
        QVERIFY(data.SaveFile());
        QVERIFY(answers.Texts().value(0).contains(QStringLiteral("버립니다. 되돌리기로 다시 살릴 수 있습니다.")));
        QCOMPARE(Image(data), FGame);
        QVERIFY(!data.FModified);
        QVERIFY(data.Undo());
        QCOMPARE(Image(data), player);
        QVERIFY(data.FModified);
        QVERIFY(!data.Undo());
    }

    // An older backup is moved, never read: one of 4 GB costs the save no
    // memory.
    void aLargeOlderBackupIsNeverRead()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("an address-space limit and the address sanitizer's shadow memory do not mix");
#endif
        QFile large(FBackup);
        QVERIFY(large.open(QIODevice::WriteOnly) && large.resize(qint64(4) << 30));
        large.close();
        TDataCtrl data;
        QVERIFY(data.LoadFile(FPath));
        EditGold(data, 2000);
        const QByteArray expected = Image(data);
        const pid_t pid = fork();
        if (pid == 0) {
            rlimit limit{rlim_t(2) << 30, RLIM_INFINITY};
            setrlimit(RLIMIT_AS, &limit);
            TScriptedAnswerer answers;
            _exit(data.SaveFile() && answers.Texts().isEmpty() ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(waitpid(pid, &status, 0), pid);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        QCOMPARE(ReadFileBytes(FPath), expected);
        QCOMPARE(ReadFileBytes(FBackup), FOriginal);
    }
};

QTEST_GUILESS_MAIN(TstRaces)
#include "tst_races.moc"
