// Loading, validating and saving whole save images.

#include "Mv4Edit/TDataCtrl.h"
#include "save/Bytes.h"
#include "save/SaveLayout.h"
#include "support/DemoSave.h"
#include "support/TDiskFaults.h"
#include "support/TSaveFixture.h"
#include "support/TScriptedAnswerer.h"
#include "text/Cp949.h"

#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define MV4_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MV4_ADDRESS_SANITIZER 1
#endif
#endif

namespace {
constexpr qint64 LargeFileSize = qint64(3) << 30;
}  // namespace

namespace {

const QString NotFound = QStringLiteral("읽을 화일을 찻을 수 없습니다.");
const QString NotASave = QStringLiteral("올바른 파도누리4의 데이터가 아닙니다.");
const QString ReadFailed = QStringLiteral("화일읽기에 실패했습니다.");
const QString OutOfMemory = QStringLiteral("더이상 메모리를 할당 받을수 없습니다.");
const QString Discard = QStringLiteral("변경된데이터를 버리고 새로 읽어오겟습니까?.");
const QString SaveOpenFailed = QStringLiteral("저장할 화일을 여는데 실패했습니다.");
const QString SaveFailed = QStringLiteral("화일을 저장하는데 실패했습니다.");

QByteArray ImageBytes(const TDataCtrl& data)
{
    return QByteArray(reinterpret_cast<const char*>(data.FImage.data()), static_cast<qsizetype>(data.FImage.size()));
}

// What a forked child reports back: the result of its step and the messages
// it showed.
struct ChildReport {
    bool Exited = false;
    bool Result = false;
    bool Modified = false;
    QString FileName;  // of the image the child holds afterwards
    QStringList Messages;
};

// Runs step in a forked child (for process limits that must not touch the
// test itself) and collects its report through a pipe.
ChildReport InChild(const std::function<void()>& prepare, const std::function<bool(TDataCtrl&)>& step,
                    TDataCtrl& data, const QList<TMessageService::Button>& answers = {})
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        ::close(fds[0]);
        TScriptedAnswerer answerer(answers);
        prepare();
        const bool result = step(data);
        QByteArray report = QByteArray(result ? "1" : "0") + (data.FModified ? "1" : "0");
        report += '\n' + data.FFileName.toUtf8();
        for (const QString& text : answerer.Texts())
            report += '\n' + text.toUtf8();
        const ssize_t written = ::write(fds[1], report.constData(), static_cast<size_t>(report.size()));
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
    ChildReport report;
    report.Exited = WIFEXITED(status) && WEXITSTATUS(status) == 0 && received.size() >= 2;
    if (report.Exited) {
        report.Result = received[0] == '1';
        report.Modified = received[1] == '1';
        const QList<QByteArray> lines = received.mid(2).split('\n');
        report.FileName = QString::fromUtf8(lines.value(1));
        for (qsizetype i = 2; i < lines.size(); ++i)
            report.Messages.append(QString::fromUtf8(lines[i]));
    }
    return report;
}

}  // namespace

class TestLoadSave : public QObject
{
    Q_OBJECT

private slots:
    void rejectedFilesKeepTheEarlierImage_data();
    void rejectedFilesKeepTheEarlierImage();
    void largeFilesAreJudgedByTheirHeader_data();
    void largeFilesAreJudgedByTheirHeader();
    void failedReadsKeepTheEarlierImage_data();
    void failedReadsKeepTheEarlierImage();
    void discardQuestion_data();
    void discardQuestion();
    void goldAndForceOfEachProtagonist_data();
    void goldAndForceOfEachProtagonist();
    void unnamedBytesSurviveLoadAndSave();
    void saveReplacesTheFile_data();
    void saveReplacesTheFile();
    void recordAccessStaysInsideTheTables();
    void saveFaults_data();
    void saveFaults();
    void killedSaveLeavesOldOrNewBytes();
    void aFolderThatTakesNoNewFileAsksToWriteInPlace_data();
    void aFolderThatTakesNoNewFileAsksToWriteInPlace();
    void demoSaveIsTheBuildersAndLoads();

private:
    QString Path(const QString& name) const { return FDir.filePath(name); }
    QTemporaryDir FDir;
};

void TestLoadSave::rejectedFilesKeepTheEarlierImage_data()
{
    QTest::addColumn<QString>("kind");      // "file", "missing", "folder" or "pipe"
    QTest::addColumn<QByteArray>("bytes");  // the file's bytes, for "file"
    QTest::addColumn<QString>("message");

    const QByteArray save = TSaveFixture().Bytes();
    const auto withSizeField = [](std::uint32_t size, std::size_t length) {
        return TSaveFixture().Resize(length).SetSizeField(size).Bytes();
    };
    QTest::newRow("missing file") << "missing" << QByteArray() << NotFound;
    QTest::newRow("a folder") << "folder" << QByteArray() << NotFound;
    QTest::newRow("a named pipe: not waited on") << "pipe" << QByteArray() << NotFound;
    QTest::newRow("empty file") << "file" << QByteArray() << NotFound;
    QTest::newRow("1 byte") << "file" << save.left(1) << NotASave;
    QTest::newRow("19 bytes: no whole size field") << "file" << save.left(19) << NotASave;
    QTest::newRow("20 bytes, size field 20") << "file" << withSizeField(20, 20) << NotASave;
    QTest::newRow("30741 bytes, size field 30741") << "file" << withSizeField(30741, 30741) << NotASave;
    QTest::newRow("wrong magic") << "file" << TSaveFixture().SetByte(11, '8').Bytes() << NotASave;
    QTest::newRow("size field one less") << "file" << withSizeField(30741, 30742) << NotASave;
    QTest::newRow("size field one more") << "file" << withSizeField(30743, 30742) << NotASave;
    QTest::newRow("size field 0") << "file" << withSizeField(0, 30742) << NotASave;
    QTest::newRow("size field 0xFFFFFFFF") << "file" << withSizeField(0xFFFFFFFFu, 30742) << NotASave;
    QTest::newRow("protagonist index 4") << "file" << TSaveFixture().SetProtagonist(4).Bytes() << NotASave;
    QTest::newRow("protagonist index 255") << "file" << TSaveFixture().SetProtagonist(255).Bytes() << NotASave;
}

void TestLoadSave::rejectedFilesKeepTheEarlierImage()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);

    const QString good = Path("Savedat1.KRV");
    QVERIFY(TSaveFixture().FillUnnamed(7).SetProtagonist(1).SetGold(1, 4242).WriteTo(good));
    TDataCtrl data;
    QVERIFY(data.LoadFile(good));
    const QByteArray image = ImageBytes(data);
    const std::uint8_t* const gold = data.FGold;

    const QString bad = Path("Savedat2.KRV");
    QFile::remove(bad);
    QDir(bad).removeRecursively();
    if (kind == "file")
        QVERIFY(WriteFileBytes(bad, bytes));
    else if (kind == "folder")
        QVERIFY(QDir().mkpath(bad));
    else if (kind == "pipe")
        QCOMPARE(mkfifo(QFile::encodeName(bad).constData(), 0600), 0);

    TScriptedAnswerer answers;
    QVERIFY(!data.LoadFile(bad));
    QCOMPARE(answers.Texts(), QStringList{message});
    QCOMPARE(answers.Messages()[0].Type, TMessageService::Type::Error);
    QCOMPARE(answers.Messages()[0].Buttons, TMessageService::Buttons(TMessageService::Cancel));

    QCOMPARE(data.FFileName, good);
    QCOMPARE(ImageBytes(data), image);
    QCOMPARE(data.FFileSize, std::uint32_t(image.size()));
    QCOMPARE(data.FHeader, data.FImage.data());
    QCOMPARE(data.FGold, gold);
    QCOMPARE(data.Gold(), 4242);
    QCOMPARE(data.FPlayerForce, 2);
    QVERIFY(!data.FModified);
}

void TestLoadSave::largeFilesAreJudgedByTheirHeader_data()
{
    QTest::addColumn<bool>("saveHeader");
    QTest::addColumn<QString>("message");
    // A file that is no save is rejected by its first bytes, and one whose
    // header says it is a save far bigger than any (3 GiB) by its size: were
    // either taken into memory, the limit would turn the message into the
    // memory one.
    QTest::newRow("no save: never taken into memory") << false << NotASave;
    QTest::newRow("a save's header, far too large: never taken into memory") << true << NotASave;
}

void TestLoadSave::largeFilesAreJudgedByTheirHeader()
{
#if MV4_ADDRESS_SANITIZER
    QSKIP("the address sanitizer's shadow memory does not fit under an address space limit");
#endif
    QFETCH(bool, saveHeader);
    QFETCH(QString, message);

    // A sparse file of 3 GiB, loaded in a child whose address space is 2 GiB.
    const QString path = Path("large.KRV");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    const QByteArray head = saveHeader ? TSaveFixture().SetSizeField(std::uint32_t(LargeFileSize)).Bytes()
                                       : QByteArray("no save at all");
    QVERIFY(file.write(head) == head.size());
    QVERIFY(file.resize(LargeFileSize));
    file.close();

    const auto limitMemory = [] {
        const rlimit limit{rlim_t(2) << 30, rlim_t(2) << 30};
        setrlimit(RLIMIT_AS, &limit);
    };
    TDataCtrl data;
    const ChildReport report = InChild(limitMemory, [&](TDataCtrl& d) { return d.LoadFile(path); }, data);
    QFile::remove(path);
    QVERIFY(report.Exited);
    QVERIFY(!report.Result);
    QCOMPARE(report.Messages, QStringList{message});
}

void TestLoadSave::failedReadsKeepTheEarlierImage_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("message");

    QTest::newRow("cannot be opened after its size was taken")
        << int(TDiskFaults::Fault::FailsSecondOpen) << QStringLiteral("읽을 화일을 여는데 실패했습니다.");
    QTest::newRow("no byte can be read") << int(TDiskFaults::Fault::FailsReads) << ReadFailed;
    QTest::newRow("the header reads, the rest does not") << int(TDiskFaults::Fault::FailsLaterReads) << ReadFailed;
}

void TestLoadSave::failedReadsKeepTheEarlierImage()
{
    QFETCH(int, fault);
    QFETCH(QString, message);

    const QString good = Path("Savedat1.KRV");
    const QString other = Path("Savedat2.KRV");
    QVERIFY(TSaveFixture().SetGold(0, 11).WriteTo(good));
    QVERIFY(TSaveFixture().SetGold(0, 22).Resize(40000).WriteTo(other));
    TDataCtrl data;
    QVERIFY(data.LoadFile(good));

    const ChildReport report = InChild([fault] { TDiskFaults::Set(TDiskFaults::Fault(fault)); },
                                       [&](TDataCtrl& d) { return d.LoadFile(other) || d.Gold() != 11; }, data);
    QVERIFY(report.Exited);
    QVERIFY(!report.Result);
    QCOMPARE(report.FileName, good);
    QCOMPARE(report.Messages, QStringList{message});
}

void TestLoadSave::discardQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("secondExists");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QStringList>("messages");

    QTest::newRow("Yes loads") << int(TMessageService::Yes) << true << true << QStringList{Discard};
    QTest::newRow("Cancel keeps") << int(TMessageService::Cancel) << true << false << QStringList{Discard};
    // The question comes before the file is looked at.
    QTest::newRow("Cancel, missing file") << int(TMessageService::Cancel) << false << false << QStringList{Discard};
    QTest::newRow("Yes, missing file") << int(TMessageService::Yes) << false << false
                                       << QStringList{Discard, NotFound};
}

void TestLoadSave::discardQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, secondExists);
    QFETCH(bool, loaded);
    QFETCH(QStringList, messages);

    const QString first = Path("Savedat1.KRV");
    const QString second = Path("Savedat3.KRV");
    QFile::remove(second);
    QVERIFY(TSaveFixture().SetGold(0, 100).WriteTo(first));
    if (secondExists)
        QVERIFY(TSaveFixture().SetGold(0, 200).WriteTo(second));
    TDataCtrl data;
    QVERIFY(data.LoadFile(first));
    Bytes::SetI32(data.FGold, 150);  // an edit not yet saved
    data.FModified = true;

    TScriptedAnswerer answers({TMessageService::Button(answer)});
    QCOMPARE(data.LoadFile(second), loaded);
    QCOMPARE(answers.Texts(), messages);
    QCOMPARE(answers.Messages()[0].Type, TMessageService::Type::Information);
    QCOMPARE(answers.Messages()[0].Buttons, TMessageService::Buttons(TMessageService::Yes | TMessageService::Cancel));
    QCOMPARE(data.FFileName, loaded ? second : first);
    QCOMPARE(data.Gold(), loaded ? 200 : 150);
    QCOMPARE(data.FModified, !loaded);
}

void TestLoadSave::goldAndForceOfEachProtagonist_data()
{
    QTest::addColumn<int>("protagonist");
    QTest::addColumn<int>("goldOffset");
    QTest::addColumn<int>("force");

    QTest::newRow("0") << 0 << 22012 << 0;
    QTest::newRow("1: force 2") << 1 << 22132 << 2;
    QTest::newRow("2: force 1") << 2 << 22073 << 1;
    QTest::newRow("3") << 3 << 22189 << 3;
}

void TestLoadSave::goldAndForceOfEachProtagonist()
{
    QFETCH(int, protagonist);
    QFETCH(int, goldOffset);
    QFETCH(int, force);

    const QString path = Path("gold.KRV");
    TSaveFixture save;
    save.SetProtagonist(protagonist);
    for (int p = 0; p < 4; ++p)
        save.SetGold(p, 1000 * (p + 1));
    QVERIFY(save.WriteTo(path));
    TDataCtrl data;
    QVERIFY(data.LoadFile(path));
    QCOMPARE(data.FGold - data.FImage.data(), qptrdiff(goldOffset));
    QCOMPARE(data.Gold(), 1000 * (protagonist + 1));
    QCOMPARE(data.FPlayerForce, force);
    QCOMPARE(data.ProtagonistIndex(), protagonist);
}

void TestLoadSave::unnamedBytesSurviveLoadAndSave()
{
    // A file longer than the layout, with noise in every byte nobody names.
    const QString path = Path("long.KRV");
    const QByteArray original = TSaveFixture().Resize(40000).FillUnnamed(99).Bytes();
    QCOMPARE(original.size(), 40000);
    QVERIFY(WriteFileBytes(path, original));

    TDataCtrl data;
    QVERIFY(data.LoadFile(path));
    QCOMPARE(data.FFileSize, 40000u);
    QVERIFY(data.SaveFile());
    QCOMPARE(ReadFileBytes(path), original);

    // One changed record changes its bytes and nothing else.
    PersonRecord person = data.Person(40);
    person.SetAttribute(0, 200);
    QVERIFY(data.PutPerson(40, person));
    QVERIFY(data.FModified);
    QVERIFY(!data.PutPerson(40, person));  // the same again is no change
    QVERIFY(data.SaveFile());
    const QByteArray saved = ReadFileBytes(path);
    const qsizetype at = qsizetype(Layout::PersonTableOffset + 40 * Layout::PersonRecordSize + 1);
    QCOMPARE(std::uint8_t(saved[at]), std::uint8_t(200));
    QCOMPARE(saved.left(at), original.left(at));
    QCOMPARE(saved.mid(at + 1), original.mid(at + 1));
}

void TestLoadSave::saveReplacesTheFile_data()
{
    QTest::addColumn<bool>("throughLink");
    QTest::newRow("a plain file") << false;
    QTest::newRow("a symbolic link: the link stays, its target is written") << true;
}

void TestLoadSave::saveReplacesTheFile()
{
    QFETCH(bool, throughLink);
    QTemporaryDir dir(FDir.filePath("saveXXXXXX"));
    QVERIFY(QDir(dir.path()).mkdir("real"));
    const QString target = dir.filePath("real/Savedat4.KRV");
    const QString path = throughLink ? dir.filePath("Savedat4.KRV") : target;
    QVERIFY(TSaveFixture().WriteTo(target));
    if (throughLink)
        QVERIFY(QFile::link("real/Savedat4.KRV", path));
    QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const QFile::Permissions permissions = QFileInfo(target).permissions();
    TDataCtrl data;
    QVERIFY(data.LoadFile(path));
    Bytes::SetI32(data.FGold, 777);
    data.FModified = true;

    TScriptedAnswerer answers;
    QVERIFY(data.SaveFile());
    QCOMPARE(answers.Texts(), QStringList());
    QVERIFY(!data.FModified);
    QCOMPARE(ReadFileBytes(target), ImageBytes(data));
    QCOMPARE(QFileInfo(path).isSymLink(), throughLink);
    QCOMPARE(QFileInfo(target).permissions(), permissions);
    // Nothing left beside the save but its backups, which go beside the name
    // that was loaded.
    QCOMPARE(QDir(dir.filePath("real")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (throughLink ? QStringList{"Savedat4.KRV"}
                          : QStringList{"Savedat4.KRV", "Savedat4.KRV.bak", "Savedat4.KRV.orig"}));
}

void TestLoadSave::recordAccessStaysInsideTheTables()
{
    TDataCtrl data;
    PersonRecord person = TSaveFixture::NewPerson(3, {50, 50, 50, 50, 50, 50});
    QVERIFY(!data.PutPerson(0, person));  // no image yet
    QVERIFY(data.Person(0) == PersonRecord());
    QVERIFY(!data.FModified);

    const QString path = Path("bounds.KRV");
    QVERIFY(TSaveFixture().FillUnnamed(5).WriteTo(path));
    QVERIFY(data.LoadFile(path));
    const QByteArray image = ImageBytes(data);
    QVERIFY(!data.PutPerson(-1, person));
    QVERIFY(!data.PutPerson(Layout::PersonCount, person));
    QVERIFY(!data.PutCity(Layout::CityCount, CityRecord()));
    QVERIFY(!data.PutItem(Layout::ItemCount, ItemEntry()));
    QVERIFY(!data.PutShip(Layout::ShipCount, ShipRecord()));
    QVERIFY(data.Ship(Layout::ShipCount) == ShipRecord());
    QCOMPARE(ImageBytes(data), image);
    QVERIFY(!data.FModified);

    // The last record of each table is the table's own.
    QVERIFY(data.PutShip(Layout::ShipCount - 1, TSaveFixture::NewShip(QStringLiteral("끝배"), 3)));
    QCOMPARE(Cp949::Decode(data.Ship(Layout::ShipCount - 1).Name()), QStringLiteral("끝배"));
    QCOMPARE(std::uint8_t(data.FImage[data.FImage.size() - Layout::ShipRecordSize]),
             std::uint8_t(Cp949::Encode(QStringLiteral("끝배"))[0]));
}

void TestLoadSave::saveFaults_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("onDisk");  // "new", "old", "nothing" or "folder" under the save's name

    QTest::newRow("success") << "none" << true << QString() << "new";
    QTest::newRow("a symbolic link: it stays one, its target gets the new bytes")
        << "link" << true << QString() << "new";
    QTest::newRow("disk full at the write") << "disk full" << false << SaveFailed << "old";
    QTest::newRow("disk full only at the final flush") << "sync fails" << false << SaveFailed << "old";
    QTest::newRow("file size limit") << "size limit" << false << SaveFailed << "old";
    QTest::newRow("the disk drops the bytes: found by the read-back") << "drops writes" << false << SaveFailed << "old";
    // A save that is gone, or is no file any more, is written over only when
    // the player says so; declined, nothing is made there.
    const QString gone = QStringLiteral(
        "이 화일이 다른 프로그램에서 바뀌어 읽을 수 없습니다(또는 없어졌습니다).\n그래도 지금 내용으로 저장할까요?");
    QTest::newRow("a folder took its place") << "folder" << false << gone << "folder";
    QTest::newRow("its folder is gone") << "missing folder" << false << gone << "nothing";
}

void TestLoadSave::saveFaults()
{
    QFETCH(QString, fault);
    QFETCH(bool, saved);
    QFETCH(QString, message);
    QFETCH(QString, onDisk);

    // Root ignores permissions, so writes are made to fail in other ways.
    QTemporaryDir dir(FDir.filePath("faultXXXXXX"));
    const QString folder = dir.filePath("saves");
    const QString path = folder + "/Savedat1.KRV";
    // Through a link, the bytes live in the file it points to.
    const QString target = fault == "link" ? folder + "/real/Savedat1.KRV" : path;
    QVERIFY(QDir().mkpath(QFileInfo(target).path()));
    const QByteArray original = TSaveFixture().FillUnnamed(3).Bytes();
    QVERIFY(WriteFileBytes(target, original));
    if (fault == "link")
        QVERIFY(QFile::link("real/Savedat1.KRV", path));
    TDataCtrl data;
    QVERIFY(data.LoadFile(path));
    Bytes::SetI32(data.FGold, 31337);
    data.FModified = true;
    const QByteArray changed = ImageBytes(data);
    // The save's own faults: the backup before it has its own tests.
    data.FBackupDue = false;

    std::function<void()> prepare = [] {};
    if (fault == "size limit") {
        prepare = [] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{10000, 10000};
            setrlimit(RLIMIT_FSIZE, &limit);
        };
    } else if (fault == "disk full") {
        prepare = [] { TDiskFaults::Set(TDiskFaults::Fault::NoSpace); };
    } else if (fault == "sync fails") {
        prepare = [] { TDiskFaults::Set(TDiskFaults::Fault::FailsSync); };
    } else if (fault == "drops writes") {
        prepare = [] { TDiskFaults::Set(TDiskFaults::Fault::DropsWrites); };
    } else if (fault == "missing folder") {
        QVERIFY(QDir(folder).removeRecursively());
    } else if (fault == "folder") {
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkpath(path));
    }

    const ChildReport report = InChild(prepare, [](TDataCtrl& d) { return d.SaveFile(); }, data);
    QVERIFY(report.Exited);
    QCOMPARE(report.Result, saved);
    QCOMPARE(report.Modified, !saved);
    const QStringList expected = message.isEmpty() ? QStringList() : message.split('\n');
    QCOMPARE(report.Messages.mid(0, expected.size()), expected);
    // A save that failed says why, on a line of its own.
    const bool failed = message == SaveFailed || message == SaveOpenFailed;
    QCOMPARE(report.Messages.size(), expected.size() + (failed ? 1 : 0));
    if (failed)
        QVERIFY2(report.Messages.last().startsWith(QStringLiteral("원인: ")), qPrintable(report.Messages.last()));

    if (onDisk == "nothing") {
        QVERIFY(!QFileInfo::exists(folder));
        return;
    }
    if (onDisk == "folder") {
        QVERIFY(QFileInfo(path).isDir());
        QCOMPARE(QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    } else {
        QCOMPARE(ReadFileBytes(target), onDisk == "new" ? changed : original);
        QCOMPARE(QFileInfo(path).isSymLink(), fault == "link");
    }
    // Nothing is left beside the save: no temporary file, no half a copy.
    const QStringList beside = QDir(QFileInfo(target).path())
                                   .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    QCOMPARE(beside, QStringList{"Savedat1.KRV"});
}

void TestLoadSave::aFolderThatTakesNoNewFileAsksToWriteInPlace_data()
{
    QTest::addColumn<bool>("inPlace");  // the answer to the question of writing in place
    QTest::newRow("예: written over in place") << true;
    QTest::newRow("아니오: nothing written") << false;
}

// A game under a system folder: the player (here user nobody) may write the
// save but make no new file beside it. The backup question comes first, then
// the question of writing over the file itself.
void TestLoadSave::aFolderThatTakesNoNewFileAsksToWriteInPlace()
{
    QFETCH(bool, inPlace);
    if (::geteuid() != 0)
        QSKIP("a save owned by another user needs root to set up");
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString folder = root.filePath("게임");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(::chmod(QFile::encodeName(root.path()).constData(), 0755) == 0);
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
    const QString path = folder + "/Savedat1.KRV";
    const QByteArray original = TSaveFixture().FillUnnamed(8).Bytes();
    QVERIFY(WriteFileBytes(path, original));
    QVERIFY(::chown(QFile::encodeName(path).constData(), 65534, 65534) == 0);
    TDataCtrl data;
    QVERIFY(data.LoadFile(path));
    Bytes::SetI32(data.FGold, 31337);
    data.FModified = true;
    const QByteArray changed = ImageBytes(data);

    const auto asNobody = [] {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            _exit(3);
    };
    const ChildReport report = InChild(asNobody, [](TDataCtrl& d) { return d.SaveFile(); }, data,
                                       {TMessageService::Yes, inPlace ? TMessageService::Yes : TMessageService::No});
    QVERIFY(report.Exited);
    QCOMPARE(report.Result, inPlace);
    const QStringList& lines = report.Messages;
    QCOMPARE(lines.value(0), QStringLiteral("원래 화일을 백업하지 못했습니다."));
    QVERIFY(lines.contains(QStringLiteral("백업 없이 저장하시겠습니까?")));
    QVERIFY(lines.contains(QStringLiteral("이 폴더에는 새 화일을 만들 수 없어 화일을 직접 덮어써야 합니다. "
                                          "중간에 실패하면 화일이 손상될 수 있습니다. 계속할까요?")));
    if (!inPlace) {
        QCOMPARE(lines.value(lines.size() - 2), SaveOpenFailed);
        QVERIFY2(lines.last().startsWith(QStringLiteral("원인: ")), qPrintable(lines.last()));
    }
    QCOMPARE(ReadFileBytes(path), inPlace ? changed : original);
    // The file is the same file, its owner's still.
    struct stat now = {};
    QVERIFY(::stat(QFile::encodeName(path).constData(), &now) == 0);
    QCOMPARE(int(now.st_uid), 65534);
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"Savedat1.KRV"});
}

void TestLoadSave::killedSaveLeavesOldOrNewBytes()
{
    // A child saves, with its backup, and is killed at one step of writing
    // after another: inside each 4 KiB piece of the writes, before each sync,
    // before each rename. Whenever it dies, the save holds the old bytes or
    // the new ones, and a backup beside it holds the old ones whole.
    QTemporaryDir dir(FDir.filePath("killXXXXXX"));
    const QString path = dir.filePath("Savedat1.KRV");
    const QString backup = path + ".bak";
    const QByteArray original = TSaveFixture().FillUnnamed(7).Bytes();
    QVERIFY(WriteFileBytes(path, original));
    TDataCtrl data;
    QVERIFY(data.LoadFile(path));
    for (std::size_t i = Layout::PersonTableOffset; i < data.FImage.size(); i += 3)
        data.FImage[i] = std::uint8_t(data.FImage[i] ^ 0x5A);
    data.FModified = true;
    const QByteArray changed = ImageBytes(data);
    QVERIFY(changed.size() > 4 * TDiskFaults::KillChunk);

    int kills = 0;
    bool completed = false;
    for (int step = 1; step <= 200 && !completed; ++step) {
        // A child killed between naming its new file and the rename leaves
        // that file behind; the children, forked alike, would pick its name
        // again.
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
            QVERIFY(QFile::remove(dir.filePath(name)));
        QVERIFY(WriteFileBytes(path, original));
        const pid_t pid = fork();
        if (pid == 0) {
            TScriptedAnswerer answers;
            TDiskFaults::KillAtStep(step);
            _exit(data.SaveFile() ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(waitpid(pid, &status, 0), pid);
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        completed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        QVERIFY2(killed || completed, qPrintable(QStringLiteral("step %1: the save failed").arg(step)));
        kills += killed ? 1 : 0;

        const QByteArray onDisk = ReadFileBytes(path);
        QVERIFY2(onDisk == original || onDisk == changed,
                 qPrintable(QStringLiteral("step %1: %2 bytes, neither old nor new").arg(step).arg(onDisk.size())));
        if (completed)
            QCOMPARE(onDisk, changed);
        if (QFileInfo::exists(backup))
            QVERIFY2(ReadFileBytes(backup) == original, qPrintable(QStringLiteral("step %1: a broken backup").arg(step)));
        if (QFileInfo::exists(path + ".orig"))
            QVERIFY2(ReadFileBytes(path + ".orig") == original,
                     qPrintable(QStringLiteral("step %1: a broken copy of the original").arg(step)));
    }
    QVERIFY(completed);
    // The save in several pieces, its sync and the swap; the backups, made
    // from the file the swap put aside, a link and a rename.
    QVERIFY2(kills >= changed.size() / TDiskFaults::KillChunk + 4, qPrintable(QString::number(kills)));
}

void TestLoadSave::demoSaveIsTheBuildersAndLoads()
{
    const QByteArray demo = ReadFileBytes(QStringLiteral(MV4_DEMO_SAVE));
    QVERIFY2(demo == DemoSave().Bytes(), "examples/Savedat1.KRV is out of date: run make_demo_save");
    TDataCtrl data;
    TScriptedAnswerer answers;
    QVERIFY(data.LoadFile(QStringLiteral(MV4_DEMO_SAVE)));
    QCOMPARE(answers.Texts(), QStringList());
    QCOMPARE(data.ProtagonistIndex(), 2);
    QCOMPARE(Cp949::Decode(data.PersonName(2, TDataCtrl::FullName)), QStringLiteral("릴 알고트 "));
    QCOMPARE(Cp949::Decode(data.ForceName(data.FPlayerForce)), QStringLiteral("릴 상회"));
    QCOMPARE(data.Gold(), 1234567);
}

QTEST_GUILESS_MAIN(TestLoadSave)
#include "tst_loadsave.moc"
