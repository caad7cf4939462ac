// The backup a save leaves beside itself: made once for each load, before the
// first save replaces the file, never left by a save that failed, and a save
// that cannot make it does not happen.

#include "support/TDiskFaults.h"
#include "support/TSaveFixture.h"
#include "support/TScriptedAnswerer.h"

#include "model/Bytes.h"
#include "model/TDataCtrl.h"
#include "model/TSaveBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString SaveFailed = QStringLiteral("화일을 저장하는데 실패했습니다.");
const QString BackupFailedStart = QStringLiteral("저장하기 전에 원래 화일을 백업 화일(");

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

// Runs body in a forked child, where faults may be set, and hands back what
// it reported; an empty result when the child did not finish.
QByteArray InChild(const std::function<QByteArray()>& body)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        ::close(fds[0]);
        const QByteArray report = body();
        const ssize_t written = ::write(fds[1], report.constData(), size_t(report.size()));
        _exit(written == report.size() ? 0 : 1);
    }
    ::close(fds[1]);
    QByteArray received;
    char buffer[512];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
        received.append(buffer, n);
    ::close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? received : QByteArray();
}

// One save in a child: "1" or "0" for its result and for FModified, then
// the messages shown, a line each.
QByteArray SaveReport(TDataCtrl& data)
{
    TScriptedAnswerer answers;
    const bool saved = data.SaveFile();
    return QByteArray(saved ? "1" : "0") + (data.FModified ? "1" : "0") + '\n' + answers.Texts().join('\n').toUtf8();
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
        QCOMPARE(Entries(FFolder), (QStringList{"Savedat1.KRV", "Savedat1.KRV.bak"}));
    }

    void aSaveThatCannotBackUpDoesNotHappen_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("backupIsFolder");
        QTest::addColumn<QString>("start");  // the message's start, before the path
        const QString reading = QStringLiteral("저장하기 전에 원래 화일을 백업하려고 했으나 원래 화일(");
        QTest::newRow("a folder has the backup's name") << "folder" << true << BackupFailedStart;
        QTest::newRow("disk full") << "disk full" << false << BackupFailedStart;
        QTest::newRow("the disk drops the bytes") << "drops writes" << false << BackupFailedStart;
        QTest::newRow("the file cannot be read") << "fails reads" << false << reading;
    }

    void aSaveThatCannotBackUpDoesNotHappen()
    {
        QFETCH(QString, fault);
        QFETCH(bool, backupIsFolder);
        QFETCH(QString, start);

        TDataCtrl data;
        QVERIFY(data.LoadFile(FPath));
        Edit(data, 2000);
        QByteArray report;
        if (fault == "folder") {
            QVERIFY(QDir().mkdir(FBackup));
            report = SaveReport(data);
        } else {
            const auto setting = fault == "disk full"  ? TDiskFaults::Fault::NoSpace
                : fault == "fails reads"                ? TDiskFaults::Fault::FailsReads
                                                        : TDiskFaults::Fault::DropsWrites;
            report = InChild([&] {
                TDiskFaults::Set(setting);
                return SaveReport(data);
            });
        }
        QCOMPARE(report.left(3), QByteArray("01\n"));  // not saved, still modified
        // One message, which says why on its second line.
        const QString message = QString::fromUtf8(report.mid(3));
        QCOMPARE(message.count('\n'), 1);
        const QString named = start == BackupFailedStart ? FBackup : FPath;
        QVERIFY2(message.startsWith(start + QDir::toNativeSeparators(named) + ")"), qPrintable(message));
        QVERIFY(message.contains("저장하지 않았습니다."));
        // The file as it was, and nothing half-written beside it.
        QCOMPARE(ReadFileBytes(FPath), FOriginal);
        QCOMPARE(Entries(FFolder), backupIsFolder ? (QStringList{"Savedat1.KRV", "Savedat1.KRV.bak"})
                                                  : QStringList{"Savedat1.KRV"});
        QCOMPARE(QFileInfo(FBackup).isDir(), backupIsFolder);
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
            QByteArray r = SaveReport(data);
            // What the failed save left, before the next save of the same load.
            r += '\n' + ReadFileBytes(FBackup).toHex();
            limit.rlim_cur = RLIM_INFINITY;
            setrlimit(RLIMIT_FSIZE, &limit);
            return r + '\n' + SaveReport(data);
        });
        const QList<QByteArray> lines = report.split('\n');
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines[0], QByteArray("01"));
        QCOMPARE(QString::fromUtf8(lines[1]), SaveFailed);
        QCOMPARE(lines[2], olderBackup ? QByteArray("older").toHex() : QByteArray());
        // The next save is the first to replace the file: it backs it up.
        QCOMPARE(lines[3], QByteArray("10"));
        QCOMPARE(lines[4], QByteArray());
        QCOMPARE(ReadFileBytes(FBackup), onDisk);
        QCOMPARE(ReadFileBytes(FPath), Image(data));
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

    void aFileGoneHasNothingToBackUp()
    {
        TDataCtrl data;
        TScriptedAnswerer answers;
        QVERIFY(data.LoadFile(FPath));
        QVERIFY(QFile::remove(FPath));
        Edit(data, 2000);
        QVERIFY(data.SaveFile());
        // The file the save made anew is not backed up by a later save.
        Edit(data, 3000);
        QVERIFY(data.SaveFile());
        QCOMPARE(answers.Texts(), QStringList());
        QCOMPARE(ReadFileBytes(FPath), Image(data));
        QCOMPARE(Entries(FFolder), QStringList{"Savedat1.KRV"});
        QCOMPARE(TSaveBackup::PathFor(FPath), FBackup);
    }
};

QTEST_GUILESS_MAIN(TstBackup)
#include "tst_backup.moc"
