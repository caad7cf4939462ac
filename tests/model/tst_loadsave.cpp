// Loading, validating and saving whole save images.

#include "Mv4Edit/TDataCtrl.h"
#include "save/Bytes.h"
#include "save/SaveImage.h"
#include "save/SaveLayout.h"
#include "save/TSaveOnDisk.h"
#include "support/ChildReport.h"
#include "support/DemoSave.h"
#include "support/TDiskFaults.h"
#include "support/TSaveFixture.h"
#include "support/TScriptedAnswerer.h"
#include "text/Cp949.h"
#include "text/Printable.h"
#include "text/SystemPath.h"

#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <functional>
#include <fcntl.h>
#include <dirent.h>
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
const QString OpenFailed = QStringLiteral("읽을 화일을 여는데 실패했습니다.");

// The causes a failed load gives on its second line.
const QString NoFile = QStringLiteral("화일이 없습니다. 지워졌거나 옮겨졌을 수 있습니다.");
const QString AFolder = QStringLiteral("그 이름으로 폴더가 있습니다.");
const QString APipe = QStringLiteral("화일이 아니라 파이프입니다. 기다리지 않고 읽기를 그만두었습니다.");
const QString ADevice = QStringLiteral("화일이 아니라 장치입니다. 장치는 읽지 않습니다.");
const QString EmptyFile = QStringLiteral("화일이 비어 있습니다(0 바이트).");
const QString NoPermission = QStringLiteral("화일을 읽을 권한이 없습니다.");
const QString DeviceError = QStringLiteral("디스크를 읽거나 쓰는 중에 장치 오류가 났습니다.");
const QString ChangedWhileRead = QStringLiteral("읽는 동안 다른 프로그램이 화일을 바꾸었습니다. 잠시 뒤에 다시 해 주십시오.");

// A load's message as the player sees it: the message, and when there is a
// cause, the line that tells it and names the file.
QString WithCause(const QString& message, const QString& cause, const QString& path)
{
    if (cause.isEmpty())
        return message;
    return message + QStringLiteral("\n원인: ") + cause + QStringLiteral(" (") + Printable::Path(path)
        + QLatin1Char(')');
}

// Ends the test program when a load waits on what it opened: a named pipe
// opened for reading waits for a writer for ever.
class THangGuard
{
public:
    THangGuard() { ::alarm(20); }
    ~THangGuard() { ::alarm(0); }
    THangGuard(const THangGuard&) = delete;
    THangGuard& operator=(const THangGuard&) = delete;
};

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
    const QByteArray received = RunInChild([&] {
        TScriptedAnswerer answerer(answers);
        prepare();
        const bool result = step(data);
        QByteArray report = QByteArray(result ? "1" : "0") + (data.FModified ? "1" : "0");
        report += '\n' + data.FFileName.toUtf8();
        for (const QString& text : answerer.Texts())
            report += '\n' + text.toUtf8();
        return report;
    });
    ChildReport report;
    report.Exited = received.size() >= 2;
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

// What a look at the save on disk found in a forked child.
struct LookReport {
    bool Exited = false;
    int What = -1;  // a TSaveOnDisk::State
    int Waits = 0;
    QByteArray Bytes;
};

// Rereads path in a forked child (whose reads prepare may spoil) with the
// bytes disk knows, waiting not at all between reads.
LookReport LookInChild(const std::function<void()>& prepare, TSaveOnDisk disk, const QString& path)
{
    const QByteArray received = RunInChild([&] {
        prepare();
        int waits = 0;
        const TSaveOnDisk::Look look = disk.Reread(path, [&waits](int) { ++waits; });
        TDiskFaults::Set(TDiskFaults::Fault::None);
        QByteArray report;
        report.append(char(look.What)).append(char(waits));
        report.append(reinterpret_cast<const char*>(look.Bytes.data()), qsizetype(look.Bytes.size()));
        return report;
    });
    LookReport report;
    report.Exited = received.size() >= 2;
    if (report.Exited) {
        report.What = received[0];
        report.Waits = received[1];
        report.Bytes = received.mid(2);
    }
    return report;
}

// Loads path in a forked child whose reads prepare may spoil: the lines of
// the load's message, or "loaded" and the gold of the image.
QStringList LoadInChild(const std::function<void()>& prepare, const QString& path)
{
    TDataCtrl data;
    const ChildReport report = InChild(prepare, [&path](TDataCtrl& d) { return d.LoadFile(path); }, data);
    if (!report.Exited)
        return {QStringLiteral("the child died")};
    if (report.Result)
        return {QStringLiteral("loaded")};
    return report.Messages;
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
    void namesThatAreNoUtf8_data();
    void namesThatAreNoUtf8();
    void aFileWrittenWhileReadIsNeverTakenHalfAndHalf_data();
    void aFileWrittenWhileReadIsNeverTakenHalfAndHalf();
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
    void aReadOnlySaveIsRefusedLeavingNothing();
    void demoSaveIsTheBuildersAndLoads();

private:
    QString Path(const QString& name) const { return FDir.filePath(name); }
    QTemporaryDir FDir;
};

void TestLoadSave::rejectedFilesKeepTheEarlierImage_data()
{
    // "file", "missing", "folder", "pipe", or a symbolic link: "link to pipe",
    // "link to /dev/zero", "link to nothing"
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("bytes");  // the file's bytes, for "file"
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("cause");     // the second line's cause; empty for none

    const QByteArray save = TSaveFixture().Bytes();
    const auto withSizeField = [](std::uint32_t size, std::size_t length) {
        return TSaveFixture().Resize(length).SetSizeField(size).Bytes();
    };
    QTest::newRow("missing file") << "missing" << QByteArray() << NotFound << NoFile;
    QTest::newRow("a folder") << "folder" << QByteArray() << NotFound << AFolder;
    QTest::newRow("a named pipe: not waited on") << "pipe" << QByteArray() << NotFound << APipe;
    QTest::newRow("a link to a named pipe: not waited on") << "link to pipe" << QByteArray() << NotFound << APipe;
    QTest::newRow("a link to a device that never ends: not read") << "link to /dev/zero" << QByteArray() << NotFound
                                                                   << ADevice;
    QTest::newRow("a link whose file is gone") << "link to nothing" << QByteArray() << NotFound << NoFile;
    QTest::newRow("empty file") << "file" << QByteArray() << NotFound << EmptyFile;
    QTest::newRow("1 byte") << "file" << save.left(1) << NotASave << QString();
    QTest::newRow("19 bytes: no whole size field") << "file" << save.left(19) << NotASave << QString();
    QTest::newRow("20 bytes, size field 20") << "file" << withSizeField(20, 20) << NotASave << QString();
    QTest::newRow("30741 bytes, size field 30741") << "file" << withSizeField(30741, 30741) << NotASave << QString();
    QTest::newRow("wrong magic") << "file" << TSaveFixture().SetByte(11, '8').Bytes() << NotASave << QString();
    QTest::newRow("size field one less") << "file" << withSizeField(30741, 30742) << NotASave << QString();
    QTest::newRow("size field one more") << "file" << withSizeField(30743, 30742) << NotASave << QString();
    QTest::newRow("size field 0") << "file" << withSizeField(0, 30742) << NotASave << QString();
    QTest::newRow("size field 0xFFFFFFFF") << "file" << withSizeField(0xFFFFFFFFu, 30742) << NotASave << QString();
    QTest::newRow("protagonist index 4") << "file" << TSaveFixture().SetProtagonist(4).Bytes() << NotASave << QString();
    QTest::newRow("protagonist index 255") << "file" << TSaveFixture().SetProtagonist(255).Bytes() << NotASave << QString();
}

void TestLoadSave::rejectedFilesKeepTheEarlierImage()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QFETCH(QString, cause);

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
    if (kind.startsWith("link to ")) {
        QString target = kind.mid(8);
        if (target == "pipe") {
            target = Path("pipe");
            QFile::remove(target);
            QCOMPARE(mkfifo(QFile::encodeName(target).constData(), 0600), 0);
        } else if (target == "nothing") {
            target = Path("nothing");
        }
        QVERIFY(QFile::link(target, bad));
    }

    TScriptedAnswerer answers;
    {
        const THangGuard guard;
        QVERIFY(!data.LoadFile(bad));
    }
    QCOMPARE(answers.Texts(), QStringList{WithCause(message, cause, bad)});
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
    QTest::addColumn<bool>("asNobody");  // the player is user nobody, and the file is root's alone
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("cause");

    const int none = int(TDiskFaults::Fault::None);
    QTest::newRow("cannot be opened") << int(TDiskFaults::Fault::FailsOpens) << false << OpenFailed << NoPermission;
    QTest::newRow("no permission to read it") << none << true << OpenFailed << NoPermission;
    QTest::newRow("no byte can be read") << int(TDiskFaults::Fault::FailsReads) << false << ReadFailed << DeviceError;
    QTest::newRow("the header reads, the rest does not")
        << int(TDiskFaults::Fault::FailsLaterReads) << false << ReadFailed << DeviceError;
}

void TestLoadSave::failedReadsKeepTheEarlierImage()
{
    QFETCH(int, fault);
    QFETCH(bool, asNobody);
    QFETCH(QString, message);
    QFETCH(QString, cause);
    if (asNobody && ::geteuid() != 0)
        QSKIP("a file only root may read needs root to set up");

    const QString good = Path("Savedat1.KRV");
    const QString other = Path("Savedat2.KRV");
    QVERIFY(TSaveFixture().SetGold(0, 11).WriteTo(good));
    QVERIFY(TSaveFixture().SetGold(0, 22).Resize(40000).WriteTo(other));
    TDataCtrl data;
    QVERIFY(data.LoadFile(good));
    // Root reads any file: the player without rights is user nobody, who
    // may enter the folder but not read the file.
    const QByteArray folder = QFile::encodeName(FDir.path());
    if (asNobody) {
        QVERIFY(::chmod(folder.constData(), 0711) == 0);
        QVERIFY(::chmod(QFile::encodeName(other).constData(), 0600) == 0);
    }

    const auto prepare = [fault, asNobody] {
        if (asNobody && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            _exit(3);
        TDiskFaults::Set(TDiskFaults::Fault(fault));
    };
    const ChildReport report =
        InChild(prepare, [&](TDataCtrl& d) { return d.LoadFile(other) || d.Gold() != 11; }, data);
    if (asNobody)
        QVERIFY(::chmod(folder.constData(), 0700) == 0);
    QVERIFY(report.Exited);
    QVERIFY(!report.Result);
    QCOMPARE(report.FileName, good);
    QCOMPARE(report.Messages.join('\n'), WithCause(message, cause, other));
}

void TestLoadSave::namesThatAreNoUtf8_data()
{
    QTest::addColumn<QByteArray>("folder");  // under the test's folder
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("there");         // false: nothing of that name
    QTest::addColumn<QString>("shown");      // the path's end as a message names it

    QTest::newRow("Latin-1 bytes in the name") << QByteArray("latin1") << QByteArray("Save\xff\xfe.KRV") << true
                                               << QStringLiteral("Save\\xff\\xfe.KRV");
    // "파도누리4" in code page 949, as a disk from Korean Windows keeps it.
    QTest::newRow("a folder named in code page 949") << QByteArray("\xc6\xc4\xb5\xb5\xb4\xa9\xb8\xae" "4")
                                                     << QByteArray("Savedat1.KRV") << true
                                                     << QStringLiteral("\\xc6\u0135\\xb5\\xb4\\xa9\\xb8\\xae4/Savedat1.KRV");
    // The folder is there: what is missing is the file.
    QTest::newRow("missing, in a folder named in code page 949")
        << QByteArray("\xc6\xc4\xb5\xb5") << QByteArray("Savedat2.KRV") << false
        << QStringLiteral("\\xc6\u0135\\xb5/Savedat2.KRV");
}

// A save under a name whose bytes are no UTF-8 opens as the window opens the
// file named on its command line; one that is missing is told as missing,
// its name shown with the bytes as codes.
void TestLoadSave::namesThatAreNoUtf8()
{
    QFETCH(QByteArray, folder);
    QFETCH(QByteArray, name);
    QFETCH(bool, there);
    QFETCH(QString, shown);
    const QByteArray root = QFile::encodeName(FDir.path()) + '/';
    QVERIFY(::mkdir((root + folder).constData(), 0700) == 0);
    const QByteArray bytes = root + folder + '/' + name;
    // Qt's removal of the test's folder sees no such name: they go here.
    const auto removeAfter = qScopeGuard([&] {
        ::unlink(bytes.constData());
        ::rmdir((root + folder).constData());
    });
    const QByteArray save = TSaveFixture().SetProtagonist(1).SetGold(1, 2468).Bytes();
    if (there) {
        QFile file;
        const int fd = ::open(bytes.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        QVERIFY(fd >= 0 && file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
        QCOMPARE(file.write(save), save.size());
        file.close();
    }
    const QString path = SystemPath::Decode(bytes);

    TScriptedAnswerer answers;
    TDataCtrl data;
    if (!there) {
        QVERIFY(!data.LoadFile(path));
        QCOMPARE(answers.Texts(), QStringList{WithCause(NotFound, NoFile, path)});
        QVERIFY(answers.Texts().value(0).endsWith(shown + QLatin1Char(')')));
        return;
    }
    QVERIFY(data.LoadFile(path));
    QCOMPARE(answers.Texts(), QStringList());
    QCOMPARE(data.FFileName, path);
    QCOMPARE(ImageBytes(data), save);
    QCOMPARE(data.Gold(), 2468);

    // Such a name is not written: the player is told why, the file keeps its
    // bytes, nothing is made beside it, and the change waits.
    Bytes::SetI32(data.FGold, 1357);
    data.FModified = true;
    QVERIFY(!data.SaveFile());
    QCOMPARE(answers.Texts(),
             QStringList{SaveOpenFailed + QStringLiteral("\n원인: 화일이나 폴더의 이름이 UTF-8이 아니라서 이 에디터는 그 "
                                                         "이름으로 저장하지 못합니다. 이름을 바꾼 뒤 다시 열어 "
                                                         "주십시오. (%1)").arg(Printable::Path(path))});
    QVERIFY(data.FModified);
    QFile file;
    const int fd = ::open(bytes.constData(), O_RDONLY);
    QVERIFY(fd >= 0 && file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
    QCOMPARE(file.readAll(), save);
    DIR* dir = ::opendir((root + folder).constData());
    QVERIFY(dir);
    int entries = 0;
    while (const dirent* entry = ::readdir(dir))
        entries += qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0;
    ::closedir(dir);
    QCOMPARE(entries, 1);
}

void TestLoadSave::aFileWrittenWhileReadIsNeverTakenHalfAndHalf_data()
{
    // The game writes the save in place while the editor reads it: the read
    // of the editor's first bytes (the tear, "first" counts the reads from
    // the file's first byte) gets the old file's first "cut" bytes, then the
    // game's, or the whole file changes just before the read (cut 0); with
    // "every" the game writes during every read.
    QTest::addColumn<QString>("reader");  // "reread": the look before a save; "load"
    QTest::addColumn<int>("first");       // 0: nobody writes, the file holds the newer save
    QTest::addColumn<int>("cut");
    QTest::addColumn<bool>("every");
    QTest::addColumn<int>("state");       // what the look says
    QTest::addColumn<int>("waits");       // how often the look waited for the writer

    const int changed = int(TSaveOnDisk::State::Changed);
    const int locked = int(TSaveOnDisk::State::Locked);
    QTest::newRow("reread, the file stands still: the newer save") << "reread" << 0 << 0 << false << changed << 0;
    QTest::newRow("reread, written during the first read: the newer save, read again")
        << "reread" << 1 << 1000 << false << changed << 1;
    QTest::newRow("reread, written between the two reads of a look: the newer save, read again")
        << "reread" << 2 << 0 << false << changed << 1;
    QTest::newRow("reread, written during every read: cannot be read now")
        << "reread" << 1 << 1000 << true << locked << TSaveOnDisk::Reads - 1;
    // A load reads the first bytes, then the whole file twice.
    QTest::newRow("load, the file stands still") << "load" << 0 << 0 << false << -1 << 0;
    QTest::newRow("load, written during the read of the whole") << "load" << 2 << 1000 << false << -1 << 0;
    QTest::newRow("load, written between the two reads of the whole") << "load" << 3 << 0 << false << -1 << 0;
}

void TestLoadSave::aFileWrittenWhileReadIsNeverTakenHalfAndHalf()
{
    QFETCH(QString, reader);
    QFETCH(int, first);
    QFETCH(int, cut);
    QFETCH(bool, every);
    QFETCH(int, state);
    QFETCH(int, waits);

    // Saves that differ before and after the tear: the old file's first
    // bytes with the game's after them are a valid save too, neither one.
    const QByteArray older = TSaveFixture().FillUnnamed(3).SetGold(0, 100).Bytes();
    const QByteArray newer = TSaveFixture().FillUnnamed(4).SetGold(0, 200).Bytes();
    const QByteArray halves = older.left(1000) + newer.mid(1000);
    QVERIFY(halves != older && halves != newer);
    QVERIFY(SaveImage::ImageIsValid(reinterpret_cast<const std::uint8_t*>(halves.constData()), std::size_t(halves.size())));

    const QString path = Path("torn.KRV");
    QVERIFY(WriteFileBytes(path, first == 0 ? newer : older));
    const QByteArray name = QFile::encodeName(path);
    const auto tear = [&] {
        if (first > 0)
            TDiskFaults::TearReads(name.constData(), newer.constData(), std::size_t(newer.size()), first,
                                   std::size_t(cut), every);
    };

    if (reader == "load") {
        const QStringList expected = first == 0 ? QStringList{QStringLiteral("loaded")}
                                                : WithCause(ReadFailed, ChangedWhileRead, path).split('\n');
        QCOMPARE(LoadInChild(tear, path), expected);
        return;
    }
    TSaveOnDisk disk;
    disk.Remember(path, std::vector<std::uint8_t>(older.cbegin(), older.cend()));
    const LookReport look = LookInChild(tear, disk, path);
    QVERIFY(look.Exited);
    QVERIFY2(look.Bytes != halves, "half the old save and half the new taken as a save");
    QCOMPARE(look.What, state);
    QCOMPARE(look.Waits, waits);
    QCOMPARE(look.Bytes, state == int(TSaveOnDisk::State::Changed) ? newer : QByteArray());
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
                                       << QStringList{Discard, WithCause(NotFound, NoFile, Path("Savedat3.KRV"))};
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

// A save the player made read-only, in a folder they may write: the save is
// refused before anything is written, and nothing new is left beside it, not
// even the copy of the original.
void TestLoadSave::aReadOnlySaveIsRefusedLeavingNothing()
{
    if (::geteuid() != 0)
        QSKIP("a save owned by another user needs root to set up");
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString folder = root.filePath("게임");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(::chmod(QFile::encodeName(root.path()).constData(), 0755) == 0);
    QVERIFY(::chown(QFile::encodeName(folder).constData(), 65534, 65534) == 0);
    const QString path = folder + "/Savedat1.KRV";
    const QByteArray original = TSaveFixture().FillUnnamed(8).Bytes();
    QVERIFY(WriteFileBytes(path, original));
    QVERIFY(::chown(QFile::encodeName(path).constData(), 65534, 65534) == 0);
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0444) == 0);
    TDataCtrl data;
    QVERIFY(data.LoadFile(path));
    Bytes::SetI32(data.FGold, 31337);
    data.FModified = true;

    const auto asNobody = [] {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            _exit(3);
    };
    const ChildReport report = InChild(asNobody, [](TDataCtrl& d) { return d.SaveFile(); }, data);
    QVERIFY(report.Exited);
    QVERIFY(!report.Result);
    QVERIFY(report.Modified);
    QCOMPARE(report.Messages.value(0), SaveOpenFailed);
    QVERIFY2(report.Messages.value(1).startsWith(QStringLiteral("원인: 화일을 읽거나 쓸 권한이 없습니다.")),
             qPrintable(report.Messages.value(1)));
    QCOMPARE(ReadFileBytes(path), original);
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
