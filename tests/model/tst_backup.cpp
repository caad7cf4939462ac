// The backups a save leaves beside itself: ".bak" made once for each load,
// before the first save replaces the file, never left by a save that failed;
// ".orig" made once for good. A save that cannot make them asks the player.

#include "support/ChildReport.h"
#include "support/TDiskFaults.h"
#include "support/TSaveFixture.h"
#include "support/TScriptedAnswerer.h"

#include "Mv4Edit/TDataCtrl.h"
#include "save/Bytes.h"
#include "save/FileError.h"
#include "save/TSaveBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <sys/stat.h>
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString SaveFailed = QStringLiteral("화일을 저장하는데 실패했습니다.");
const QString CannotBackUp = QStringLiteral("원래 화일을 백업하지 못했습니다.");
const QString SaveAnyway = QStringLiteral("백업 없이 저장하시겠습니까?");
const QString Gone = QStringLiteral(
    "이 화일이 다른 프로그램에서 바뀌어 읽을 수 없습니다(또는 없어졌습니다).\n그래도 지금 내용으로 저장할까요?");

QByteArray Image(const TDataCtrl& data)
{
    return QByteArray(reinterpret_cast<const char*>(data.FImage.data()), qsizetype(data.FImage.size()));
}

void Edit(TDataCtrl& data, std::int32_t gold)
{
    Bytes::SetI32(data.FGold, gold);
    data.FModified = true;
}

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Runs body in a forked child, where faults may be set.
QByteArray InChild(const std::function<QByteArray()>& body) { return RunInChild(body); }

// One save in a child: "1" or "0" for its result and for FModified, then
// the messages shown, a line each.
QByteArray SaveReport(TDataCtrl& data, QList<TMessageService::Button> script = {})
{
    TScriptedAnswerer answers(script);
    const bool saved = data.SaveFile();
    return QByteArray(saved ? "1" : "0") + (data.FModified ? "1" : "0") + '\n' + answers.Texts().join('\n').toUtf8();
}

// One save in a child answering the backup question with answer: "1" or
// "0" for its result and for FModified, then the messages shown, a line
// each, the buttons of the first before its text.
QByteArray AnsweredSaveReport(TDataCtrl& data, QList<TMessageService::Button> script)
{
    TScriptedAnswerer answers(script);
    const bool saved = data.SaveFile();
    QByteArray report = QByteArray(saved ? "1" : "0") + (data.FModified ? "1" : "0");
    for (const auto& message : answers.Messages()) {
        report += '\n' + QByteArray::number(int(message.Buttons)) + ' '
            + QByteArray(message.Type == TMessageService::Type::Information ? "i " : "e ") + message.Text.toUtf8();
    }
    return report;
}

}  // namespace

class TstBackup : public QObject
{
    Q_OBJECT

    QTemporaryDir FRoot;
    QString FFolder;
    QString FPath;
    QString FBackup;
    QByteArray FOriginal;

private slots:
    void init()
    {
        static int run = 0;
        FFolder = FRoot.filePath(QString::fromLatin1(QTest::currentTestFunction()) + QString::number(++run));
        QVERIFY(QDir().mkpath(FFolder));
        FPath = FFolder + "/Savedat1.KRV";
        FBackup = FPath + ".bak";
        FOriginal = TSaveFixture().FillUnnamed(9).SetGold(0, 1000).Bytes();
        QVERIFY(WriteFileBytes(FPath, FOriginal));
    }

    void madeOnceForEachLoad()
    {
        // A backup from an earlier run is replaced by the first save.
        QVERIFY(WriteFileBytes(FBackup, "older"));
        TDataCtrl data;
        TScriptedAnswerer answers;
        QVERIFY(data.LoadFile(FPath));
        Edit(data, 2000);
        QVERIFY(data.SaveFile());
        QCOMPARE(ReadFileBytes(FBackup), FOriginal);
        QCOMPARE(ReadFileBytes(FPath), Image(data));

        // Later saves of the same load leave the backup as it is.
        Edit(data, 3000);
        QVERIFY(data.SaveFile());
        const QByteArray third = Image(data);
        QCOMPARE(ReadFileBytes(FBackup), FOriginal);
        QCOMPARE(ReadFileBytes(FPath), third);

        // A new load asks for a new backup: of the file as it is then.
        QVERIFY(data.LoadFile(FPath));
        QVERIFY(data.SaveFile());
        QCOMPARE(ReadFileBytes(FBackup), third);
        QCOMPARE(answers.Texts(), QStringList());
        QCOMPARE(Entries(FFolder), (QStringList{"Savedat1.KRV", "Savedat1.KRV.bak", "Savedat1.KRV.orig"}));
        // The file as it was before the program first replaced it, still.
        QCOMPARE(ReadFileBytes(FPath + ".orig"), FOriginal);
    }

    // ".orig" is made by the first save that finds nothing of that name, and
    // never replaced or removed: not by a later load's save, nor by a save
    // that fails.
    void theOriginalIsKeptForGood_data()
    {
        QTest::addColumn<QString>("before");  // what is there under ".orig" first: "", "file", "folder" or "link"
        QTest::newRow("nothing before") << "";
        QTest::newRow("a copy from before") << "file";
        QTest::newRow("a folder of that name") << "folder";
        QTest::newRow("a link to nothing of that name") << "link";
    }

    void theOriginalIsKeptForGood()
    {
        QFETCH(QString, before);
        const QString original = TSaveBackup::OriginalPathFor(FPath);
        QCOMPARE(original, FPath + ".orig");
        if (before == "file")
            QVERIFY(WriteFileBytes(original, "the player's own"));
        if (before == "folder")
            QVERIFY(QDir().mkdir(original));
        if (before == "link")
            QVERIFY(QFile::link("nowhere", original));
        // No copy can be made where a folder or a link to nothing is: the
        // first save of each load says so, and the player saves without it.
        const bool blocked = before == "folder" || before == "link";
        const QByteArray expected = before == "file" ? QByteArray("the player's own") : FOriginal;
        TScriptedAnswerer answers;
        for (int load = 0; load < 3; ++load) {
            TDataCtrl data;
            QVERIFY(data.LoadFile(FPath));
            Edit(data, 2000 + load);
            if (blocked)
                answers.Answer(TMessageService::Yes);
            QVERIFY(data.SaveFile());
            Edit(data, 3000 + load);
            QVERIFY(data.SaveFile());
            QCOMPARE(QFileInfo(original).isDir(), before == "folder");
            QCOMPARE(QFileInfo(original).isSymLink(), before == "link");
            if (!blocked)
                QCOMPARE(ReadFileBytes(original), expected);
        }
        QCOMPARE(answers.Messages().size(), blocked ? 3 : 0);
        for (const auto& message : answers.Messages()) {
            const QStringList lines = message.Text.split('\n');
            QCOMPARE(lines.value(0), CannotBackUp);
            const QString cause = before == "folder" ? QStringLiteral("그 이름으로 폴더가 있습니다.")
                                                     : QStringLiteral("그 이름으로 가리키는 곳이 없는 링크가 있습니다.");
            QVERIFY2(lines.value(1).startsWith(QStringLiteral("원인: ") + cause), qPrintable(lines.value(1)));
            QVERIFY2(lines.value(1).endsWith(".orig)"), qPrintable(lines.value(1)));
        }
        answers.Clear();
        // A save that fails (the file has become a folder) leaves it too.
        TDataCtrl data;
        QVERIFY(data.LoadFile(FPath));
        Edit(data, 5000);
        QVERIFY(QFile::remove(FPath));
        QVERIFY(QDir().mkdir(FPath));
        answers.Answer(TMessageService::Yes);  // to save over what is there now
        QVERIFY(!data.SaveFile());
        if (!blocked)
            QCOMPARE(ReadFileBytes(original), expected);
        QCOMPARE(answers.Texts().size(), 2);
        QCOMPARE(answers.Texts()[0], Gone);
        QVERIFY(answers.Texts()[1].startsWith(QStringLiteral("저장할 화일을 여는데 실패했습니다.\n원인: 그 이름으로 폴더가 있습니다.")));
    }

    // A backup that cannot be made leaves the choice to the player, who is
    // told why in Korean: "아니오" saves nothing and the save stays modified;
    // "예" saves without it. A disk that fails the save itself fails it
    // before any backup is made: the backups are made from the file the
    // save replaced, only once it is replaced.
    void aBackupThatCannotBeMadeLeavesItToThePlayer_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QByteArray>("result");     // saved, modified
        QTest::addColumn<QStringList>("lines");     // the messages: each line's start, and "|" the file it names
        QTest::addColumn<QStringList>("entries");   // what is in the folder afterwards
        using M = TMessageService;
        const QString asked = QString::number(int(M::Yes | M::No)) + " i ";
        const QString folder = QStringLiteral("원인: 그 이름으로 폴더가 있습니다.");
        const QStringList all{"Savedat1.KRV", "Savedat1.KRV.bak", "Savedat1.KRV.orig"};
        // Declined, the save leaves nothing new behind: not even ".orig".
        QTest::newRow("a folder has the backup's name, not saved")
            << "folder" << int(M::No) << QByteArray("01")
            << QStringList{asked + CannotBackUp, folder + "|.bak", SaveAnyway}
            << QStringList{"Savedat1.KRV", "Savedat1.KRV.bak"};
        QTest::newRow("a folder has the backup's name, saved without it")
            << "folder" << int(M::Yes) << QByteArray("10")
            << QStringList{asked + CannotBackUp, folder + "|.bak", SaveAnyway} << all;
        QTest::newRow("disk full") << "disk full" << int(M::Yes) << QByteArray("01")
                                   << QStringList{"8 e " + SaveFailed, QStringLiteral("원인: 디스크에 빈 자리가 없습니다.|")}
                                   << QStringList{"Savedat1.KRV"};
        QTest::newRow("the disk drops the bytes")
            << "drops writes" << int(M::Yes) << QByteArray("01")
            << QStringList{"8 e " + SaveFailed, QStringLiteral("원인: 기록한 내용이 화일에 남지 않았습니다.|")}
            << QStringList{"Savedat1.KRV"};
    }

    void aBackupThatCannotBeMadeLeavesItToThePlayer()
    {
        QFETCH(QString, fault);
        QFETCH(int, answer);
        QFETCH(QByteArray, result);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, entries);

        TDataCtrl data;
        QVERIFY(data.LoadFile(FPath));
        Edit(data, 2000);
        const auto button = TMessageService::Button(answer);
        QByteArray report;
        if (fault == "folder") {
            QVERIFY(QDir().mkdir(FBackup));
            report = AnsweredSaveReport(data, {button});
        } else {
            const auto setting =
                fault == "disk full" ? TDiskFaults::Fault::NoSpace : TDiskFaults::Fault::DropsWrites;
            report = InChild([&] {
                TDiskFaults::Set(setting);
                return AnsweredSaveReport(data, {button});
            });
        }
        QVERIFY2(!report.isEmpty(), "the child finished");
        const QStringList shown = QString::fromUtf8(report).split('\n');
        QCOMPARE(shown[0], QString::fromLatin1(result));
        QCOMPARE(shown.size(), 1 + int(lines.size()));
        for (int i = 0; i < lines.size(); ++i) {
            const QStringList expected = lines[i].split('|');
            const QString line = shown.value(1 + i);
            QVERIFY2(line.startsWith(expected[0]), qPrintable(line));
            if (expected.size() > 1)
                QVERIFY2(line.endsWith("(" + QDir::toNativeSeparators(FPath + expected[1]) + ")"), qPrintable(line));
        }
        QCOMPARE(ReadFileBytes(FPath), result == "10" ? Image(data) : FOriginal);
        QCOMPARE(Entries(FFolder), entries);
        QVERIFY(QFileInfo(FBackup).isDir() == (fault == "folder"));
        if (entries.contains("Savedat1.KRV.orig"))
            QCOMPARE(ReadFileBytes(FPath + ".orig"), FOriginal);
    }

    // Every cause the player reads is Korean; the system's text may follow.
    void causesAreToldInKorean_data()
    {
        QTest::addColumn<QString>("at");  // "file", "folder" (a folder at the path) or "no folder"
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("cause");
        QTest::newRow("disk full") << "file" << ENOSPC << "디스크에 빈 자리가 없습니다. [system]";
        QTest::newRow("no permission") << "file" << EACCES << "화일을 읽거나 쓸 권한이 없습니다. [system]";
        QTest::newRow("read-only disk") << "file" << EROFS << "읽기만 되는 디스크라서 쓸 수 없습니다. [system]";
        QTest::newRow("the file gone") << "file" << ENOENT
                                       << "화일이 없습니다. 지워졌거나 옮겨졌을 수 있습니다. [system]";
        QTest::newRow("device error") << "file" << EIO
                                      << "디스크를 읽거나 쓰는 중에 장치 오류가 났습니다. [system]";
        QTest::newRow("too large") << "file" << EFBIG << "화일이 허용된 크기를 넘습니다. [system]";
        QTest::newRow("a folder in the way, whatever the code") << "folder" << 0
                                                               << "그 이름으로 폴더가 있습니다. [system]";
        QTest::newRow("the folder gone") << "no folder" << ENOENT << "화일이 있어야 할 폴더가 없습니다. [system]";
        QTest::newRow("no code known") << "file" << 0
                                       << "알 수 없는 까닭으로 화일을 읽거나 쓰지 못했습니다. [system]";
    }

    void causesAreToldInKorean()
    {
        QFETCH(QString, at);
        QFETCH(int, code);
        QFETCH(QString, cause);
        QString path = FPath;
        if (at == "folder")
            QVERIFY(QDir().mkdir(path = FFolder + "/folder"));
        if (at == "no folder")
            path = FFolder + "/gone/Savedat1.KRV";
        QCOMPARE(FileError::Cause(path, code, "system"), cause);
        QCOMPARE(FileError::Cause(path, code), cause.left(cause.indexOf(" [")));
    }

    // An older backup that cannot be read stays when the save cannot be
    // written: the save is refused, and the backup is as it was (it is never
    // read: a backup is replaced by a rename).
    void anUnreadableOlderBackupOutlivesAFailedOne()
    {
        // The older backup is too long to be read under the fault below; the
        // game has since written a short file, which can be read but not
        // copied under the size limit.
        const QByteArray older(20 * 1024, 'o');
        QVERIFY(WriteFileBytes(FBackup, older));
        QVERIFY(WriteFileBytes(FPath + ".orig", "kept"));
        TDataCtrl data;
        QVERIFY(data.LoadFile(FPath));
        Edit(data, 2000);
        QVERIFY(WriteFileBytes(FPath, QByteArray(100, 'g')));
        const QByteArray report = InChild([&] {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{50, RLIM_INFINITY};
            setrlimit(RLIMIT_FSIZE, &limit);
            TDiskFaults::Set(TDiskFaults::Fault::FailsLaterReads);
            // Saving over the file that is no save is let.
            return AnsweredSaveReport(data, {TMessageService::Yes});
        });
        const QStringList lines = QString::fromUtf8(report).split('\n');
        QCOMPARE(lines.value(0), QStringLiteral("01"));
        const QString asked = QString::number(int(TMessageService::Yes | TMessageService::No)) + " i ";
        QCOMPARE(lines.mid(1, 2).join('\n'), asked + Gone);
        QCOMPARE(lines.value(3), "8 e " + SaveFailed);
        QVERIFY2(lines.value(4).startsWith(QStringLiteral("원인: 화일이 허용된 크기를 넘습니다.")), qPrintable(lines.value(4)));
        QCOMPARE(ReadFileBytes(FBackup), older);
        QCOMPARE(ReadFileBytes(FPath), QByteArray(100, 'g'));
        QCOMPARE(Entries(FFolder), (QStringList{"Savedat1.KRV", "Savedat1.KRV.bak", "Savedat1.KRV.orig"}));
    }

    void aFailedSaveLeavesNoBackup_data()
    {
        QTest::addColumn<bool>("olderBackup");
        QTest::newRow("no backup before") << false;
        QTest::newRow("a backup from before") << true;
    }

    void aFailedSaveLeavesNoBackup()
    {
        QFETCH(bool, olderBackup);
        if (olderBackup)
            QVERIFY(WriteFileBytes(FBackup, "older"));
        TDataCtrl data;
        QVERIFY(data.LoadFile(FPath));
        Edit(data, 2000);
        // The game wrote a short file since the load: its backup fits under
        // the size limit, the whole image does not.
        const QByteArray onDisk(100, 'g');
        QVERIFY(WriteFileBytes(FPath, onDisk));
        const QByteArray report = InChild([&] {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{10000, RLIM_INFINITY};
            setrlimit(RLIMIT_FSIZE, &limit);
            // The short file is no save: the player says to save over it, each time.
            QByteArray r = SaveReport(data, {TMessageService::Yes});
            // What the failed save left, before the next save of the same load.
            r += '\n' + ReadFileBytes(FBackup).toHex();
            limit.rlim_cur = RLIM_INFINITY;
            setrlimit(RLIMIT_FSIZE, &limit);
            return r + '\n' + SaveReport(data, {TMessageService::Yes});
        });
        const QStringList lines = QString::fromUtf8(report).split('\n');
        QCOMPARE(lines.size(), 9);
        QCOMPARE(lines[0], QStringLiteral("01"));
        QCOMPARE(lines.mid(1, 2).join('\n'), Gone);
        QCOMPARE(lines[3], SaveFailed);
        QVERIFY2(lines[4].startsWith(QStringLiteral("원인: 화일이 허용된 크기를 넘습니다.")), qPrintable(lines[4]));
        QCOMPARE(lines[5], olderBackup ? QString::fromLatin1(QByteArray("older").toHex()) : QString());
        // The next save is the first to replace the file: it backs it up.
        QCOMPARE(lines[6], QStringLiteral("10"));
        QCOMPARE(lines.mid(7, 2).join('\n'), Gone);
        QCOMPARE(ReadFileBytes(FBackup), onDisk);
        QCOMPARE(ReadFileBytes(FPath), Image(data));
    }

    // A save written by an editor with more rights (root) comes back owned
    // by its owner, with its mode, so its owner can still write it.
    void aSaveKeepsItsOwnerAndMode()
    {
        const QByteArray name = QFile::encodeName(FPath);
        if (::chown(name.constData(), 65534, 65534) != 0)
            QSKIP("changing a file's owner needs root");
        QVERIFY(::chmod(name.constData(), 0640) == 0);
        TDataCtrl data;
        TScriptedAnswerer answers;
        QVERIFY(data.LoadFile(FPath));
        Edit(data, 2000);
        QVERIFY(data.SaveFile());
        QCOMPARE(ReadFileBytes(FPath), Image(data));
        struct stat now = {};
        QVERIFY(::stat(name.constData(), &now) == 0);
        QCOMPARE(int(now.st_uid), 65534);
        QCOMPARE(int(now.st_gid), 65534);
        QCOMPARE(int(now.st_mode & 07777), 0640);
    }

    void theBackupGoesBesideTheNameLoaded()
    {
        // The save is a link into another folder: the backup lies beside the
        // link, as a file of its own, and the link stays a link.
        const QString real = FFolder + "/real";
        QVERIFY(QDir().mkdir(real));
        QVERIFY(QFile::rename(FPath, real + "/Savedat7.KRV"));
        QVERIFY(QFile::link("real/Savedat7.KRV", FPath));
        TDataCtrl data;
        TScriptedAnswerer answers;
        QVERIFY(data.LoadFile(FPath));
        Edit(data, 2000);
        QVERIFY(data.SaveFile());
        QCOMPARE(answers.Texts(), QStringList());
        QVERIFY(QFileInfo(FPath).isSymLink());
        QVERIFY(!QFileInfo(FBackup).isSymLink());
        QCOMPARE(ReadFileBytes(FBackup), FOriginal);
        QCOMPARE(ReadFileBytes(real + "/Savedat7.KRV"), Image(data));
        QCOMPARE(Entries(real), QStringList{"Savedat7.KRV"});
    }

    // A save that cannot be read now (another program holds it, the disk
    // fails) may hold what the game wrote: it is not written over, and the
    // player is told in Korean.
    void aFileThatCannotBeReadNowIsNotWrittenOver()
    {
        TDataCtrl data;
        QVERIFY(data.LoadFile(FPath));
        Edit(data, 2000);
        data.FDiskWait = [](int) {};
        const QByteArray report = InChild([&] {
            TDiskFaults::Set(TDiskFaults::Fault::FailsReads);
            return SaveReport(data);
        });
        const QStringList lines = QString::fromUtf8(report).split('\n');
        QCOMPARE(lines.value(0), QStringLiteral("01"));
        QCOMPARE(lines.value(1), QStringLiteral("저장할 화일을 여는데 실패했습니다."));
        QVERIFY2(lines.value(2).startsWith(QStringLiteral("원인: 다른 프로그램이 이 화일을 쓰고 있어")), qPrintable(lines.value(2)));
        QCOMPARE(ReadFileBytes(FPath), FOriginal);
        QCOMPARE(Entries(FFolder), QStringList{"Savedat1.KRV"});
    }

    void aFileGoneHasNothingToBackUp()
    {
        TDataCtrl data;
        TScriptedAnswerer answers;
        QVERIFY(data.LoadFile(FPath));
        QVERIFY(QFile::remove(FPath));
        Edit(data, 2000);
        // The player is asked once whether to save though the file is gone.
        answers.Answer(TMessageService::Yes);
        QVERIFY(data.SaveFile());
        // The file the save made anew is not backed up by a later save.
        Edit(data, 3000);
        QVERIFY(data.SaveFile());
        QCOMPARE(answers.Texts(), QStringList{Gone});
        QCOMPARE(ReadFileBytes(FPath), Image(data));
        QCOMPARE(Entries(FFolder), QStringList{"Savedat1.KRV"});
        QCOMPARE(TSaveBackup::PathFor(FPath), FBackup);
    }
};

QTEST_GUILESS_MAIN(TstBackup)
#include "tst_backup.moc"
