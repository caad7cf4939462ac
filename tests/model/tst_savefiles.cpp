// Saves where players keep them: in folders and under names of any script
// (Korean above all), good and bad, and, on Windows, a save another program
// holds open. Needs nothing of POSIX, so it runs in the Windows build too.

#include "Mv4Edit/TDataCtrl.h"
#include "save/SaveLayout.h"
#include "save/VirtualStore.h"
#include "save/Bytes.h"
#include "support/TSaveFixture.h"
#include "support/TScriptedAnswerer.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <string>
#include <utility>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace {
const QString NotFound = QStringLiteral("읽을 화일을 찻을 수 없습니다.");
const QString NotASave = QStringLiteral("올바른 파도누리4의 데이터가 아닙니다.");
const QString SaveFailed = QStringLiteral("화일을 저장하는데 실패했습니다.");
// The causes on the second line of a failed load.
const QString NoFile = QStringLiteral("화일이 없습니다. 지워졌거나 옮겨졌을 수 있습니다.");
const QString AFolder = QStringLiteral("그 이름으로 폴더가 있습니다.");
const QString EmptyFile = QStringLiteral("화일이 비어 있습니다(0 바이트).");
// The question when the copy of the file as it is cannot be made; the
// scripted player answers 아니오, and nothing is saved.
// A save that cannot be read now (held without sharing) may hold what the
// game wrote: it is not written over.
const QString CannotReadNow = QStringLiteral("저장할 화일을 여는데 실패했습니다.\n원인: 다른 프로그램이 이 화일을 쓰고 있어");

QByteArray ImageBytes(const TDataCtrl& data)
{
    return QByteArray(reinterpret_cast<const char*>(data.FImage.data()), static_cast<qsizetype>(data.FImage.size()));
}

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// The short (8.3) names of a player's system, undone as GetLongPathNameW
// would: the mapping's tables run on every system.
QString ShortNamesUndone(const QString& path)
{
    static const std::pair<const char*, const char*> ShortNames[] = {
        {"C:/PROGRA~1", "C:/Program Files"},
        {"C:/PROGRA~2", "C:/Program Files (x86)"},
        {"C:/Program Files (x86)/Game/SAVEDG~1", "C:/Program Files (x86)/Game/Saved Games"},
        {"C:/Users/플레이~1", "C:/Users/플레이어"},
        {"E:/MYPROG~1", "E:/My Programs"},
    };
    QString name = path;
    for (const auto& [shortName, longName] : ShortNames) {
        const QString prefix = QString::fromUtf8(shortName);
        if (name.startsWith(prefix, Qt::CaseInsensitive)
            && (name.size() == prefix.size() || name.at(prefix.size()) == QLatin1Char('/')))
            name = QString::fromUtf8(longName) + name.mid(prefix.size());
    }
    return name;
}

#ifdef Q_OS_WIN
// Windows' short spelling of an existing path; empty when it has none.
QString ShortName(const QString& path)
{
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    const DWORD size = GetShortPathNameW(name.c_str(), nullptr, 0);
    if (size == 0)
        return QString();
    std::wstring shortName(size, L'\0');
    const DWORD written = GetShortPathNameW(name.c_str(), shortName.data(), size);
    if (written == 0 || written >= size)
        return QString();
    return QString::fromWCharArray(shortName.data(), static_cast<int>(written));
}
#endif
}  // namespace

class TestSaveFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void loadAndSaveUnderAnyName_data();
    void loadAndSaveUnderAnyName();
    void badFilesAreRefused_data();
    void badFilesAreRefused();
    void canonicalPaths_data();
    void canonicalPaths();
    void virtualStorePaths_data();
    void virtualStorePaths();
    void aSaveUnderAProgramFolderOpensItsVirtualStoreCopy();
    void aSaveInAnySpellingOpensItsVirtualStoreCopy_data();
    void aSaveInAnySpellingOpensItsVirtualStoreCopy();
    void aSaveTheEditorMayNotWriteGoesToTheVirtualStore_data();
    void aSaveTheEditorMayNotWriteGoesToTheVirtualStore();
    void saveHeldOpenByAnotherProgram_data();
    void saveHeldOpenByAnotherProgram();

private:
    QTemporaryDir FDir;
};

void TestSaveFiles::initTestCase()
{
    QVERIFY(FDir.isValid());
#ifdef Q_OS_WIN
    // Where Windows keeps a user's files: C:\Users\<name>\...
    QVERIFY2(QDir::toNativeSeparators(FDir.path()).startsWith(QDir::toNativeSeparators(QDir::homePath()), Qt::CaseInsensitive),
             qPrintable(FDir.path()));
#endif
}

void TestSaveFiles::loadAndSaveUnderAnyName_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");

    QTest::newRow("plain") << "plain" << "Savedat1.KRV";
    QTest::newRow("a Korean folder") << "파도누리4/세이브" << "Savedat1.KRV";
    QTest::newRow("lower case") << "lower" << "savedat2.krv";
    QTest::newRow("a Korean name") << "한글" << "항해 기록 3.KRV";
    QTest::newRow("many scripts, beyond U+FFFF too")
        << QStringLiteral("Ελληνικά Русский 中文") << QStringLiteral("日本語 ✓ \U0001F6A2.KRV");
    QTest::newRow("dots and spaces") << "my saves. v2" << "Savedat.4 (copy).KRV";
}

// A save opens, saves with a changed value, and leaves exactly the save and
// its backup of the bytes as loaded in its folder.
void TestSaveFiles::loadAndSaveUnderAnyName()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    const QString dir = FDir.filePath(folder);
    QVERIFY(QDir().mkpath(dir));
    const QString path = QDir(dir).filePath(name);
    const QByteArray original = TSaveFixture().FillUnnamed(5).SetProtagonist(2).SetGold(2, 1234).Bytes();
    QVERIFY(WriteFileBytes(path, original));

    TScriptedAnswerer answers;
    TDataCtrl data;
    QVERIFY(data.LoadFile(path));
    QCOMPARE(data.Gold(), 1234);
    Bytes::SetI32(data.FGold, 98765);
    data.FModified = true;
    QVERIFY(data.SaveFile());
    QCOMPARE(answers.Texts(), QStringList());
    QVERIFY(!data.FModified);

    const QByteArray saved = ReadFileBytes(path);
    QCOMPARE(saved, ImageBytes(data));
    QVERIFY(saved != original);
    QCOMPARE(ReadFileBytes(path + QStringLiteral(".bak")), original);
    QCOMPARE(ReadFileBytes(path + QStringLiteral(".orig")), original);
    QStringList expected{name, name + QStringLiteral(".bak"), name + QStringLiteral(".orig")};
    expected.sort();
    QStringList entries = Entries(dir);
    entries.sort();
    QCOMPARE(entries, expected);

    // And it loads again as saved.
    TDataCtrl again;
    QVERIFY(again.LoadFile(path));
    QCOMPARE(again.Gold(), 98765);
}

void TestSaveFiles::badFilesAreRefused_data()
{
    QTest::addColumn<QString>("kind");  // "file", "missing" or "folder"
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("cause");  // of the line after the message; empty for none

    const QByteArray save = TSaveFixture().Bytes();
    QTest::newRow("missing") << "missing" << QByteArray() << NotFound << NoFile;
    QTest::newRow("a folder of the save's name") << "folder" << QByteArray() << NotFound << AFolder;
    QTest::newRow("empty") << "file" << QByteArray() << NotFound << EmptyFile;
    QTest::newRow("cut short") << "file" << save.left(save.size() / 2) << NotASave << QString();
    QTest::newRow("wrong magic") << "file" << TSaveFixture().SetByte(11, '8').Bytes() << NotASave << QString();
    QTest::newRow("protagonist index 4") << "file" << TSaveFixture().SetProtagonist(4).Bytes() << NotASave << QString();
    // Far too big to be a save, though its size field matches: refused
    // before it is read.
    QTest::newRow("16 MiB and one byte")
        << "file" << TSaveFixture().Resize(Layout::MaxFileSize + 1).Bytes() << NotASave << QString();
}

// In a Korean folder, a file that is no save is refused with its message
// (and a file that could not be read with its cause, naming the file as the
// system writes paths) and the save loaded before stays.
void TestSaveFiles::badFilesAreRefused()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QFETCH(QString, cause);
    const QString dir = FDir.filePath(QStringLiteral("잘못된 화일"));
    QVERIFY(QDir().mkpath(dir));
    const QString good = QDir(dir).filePath(QStringLiteral("좋은 세이브.KRV"));
    QVERIFY(TSaveFixture().SetGold(0, 4242).WriteTo(good));
    TDataCtrl data;
    QVERIFY(data.LoadFile(good));
    const QByteArray image = ImageBytes(data);

    const QString bad = QDir(dir).filePath(QStringLiteral("나쁜 세이브.KRV"));
    QFile::remove(bad);
    QDir(bad).removeRecursively();
    if (kind == "file")
        QVERIFY(WriteFileBytes(bad, bytes));
    else if (kind == "folder")
        QVERIFY(QDir().mkpath(bad));

    TScriptedAnswerer answers;
    QVERIFY(!data.LoadFile(bad));
    const QString line = QStringLiteral("원인: %1 (%2)").arg(cause, QDir::toNativeSeparators(bad));
    QCOMPARE(answers.Texts(), QStringList{cause.isEmpty() ? message : message + QLatin1Char('\n') + line});
    QCOMPARE(data.FFileName, good);
    QCOMPARE(ImageBytes(data), image);
    QCOMPARE(data.Gold(), 4242);
}

// A path as Windows resolves it, the way the virtual store's mapping sees it.
void TestSaveFiles::canonicalPaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("currentDir");
    QTest::addColumn<QString>("canonical");  // empty: no place
    QTest::newRow("a drive's root") << R"(C:\)" << QString() << "C:/";
    QTest::newRow("'..' above a drive's root") << R"(C:\..\x)" << QString() << "C:/x";
    QTest::newRow("a lower-case drive letter") << R"(c:\Games\.\x\)" << QString() << "C:/Games/x";
    QTest::newRow("a share") << R"(\\server\share\x)" << QString() << "//server/share/x";
    QTest::newRow("'..' above a share") << R"(\\server\share\..\..\x)" << QString() << "//server/share/x";
    QTest::newRow("a server without a share") << R"(\\server)" << QString() << QString();
    QTest::newRow(R"("\\?\UNC\")") << R"(\\?\UNC\server\share\x)" << QString() << "//server/share/x";
    QTest::newRow(R"("\\.\")") << R"(\\.\C:\x)" << QString() << "C:/x";
    QTest::newRow(R"(NT's "\??\")") << R"(\??\C:\x)" << QString() << "C:/x";
    QTest::newRow("a volume by its name") << R"(\\?\Volume{26a21bda-a627-11d7-9931-806e6f6e6963}\x)" << QString()
                                          << QString();
    QTest::newRow("relative, no current folder") << R"(x\y)" << QString() << QString();
    QTest::newRow("relative, the current folder relative too") << R"(x\y)" << "Games" << QString();
    QTest::newRow("relative to a share") << R"(x\..\y)" << R"(\\server\share\dir)" << "//server/share/dir/y";
    QTest::newRow("rooted on the current share") << R"(\x)" << "//server/share/dir" << "//server/share/x";
    QTest::newRow("a drive alone: its current folder") << "C:" << R"(C:\Games)" << "C:/Games";
    QTest::newRow("another drive alone: not known") << "D:" << R"(C:\Games)" << QString();
    QTest::newRow(R"(drive-relative after "\\?\")") << R"(\\?\C:x)" << R"(C:\Games)" << QString();
    QTest::newRow("short names made long, after '..'") << R"(c:\progra~2\x\..\..\PROGRA~1\y)" << QString()
                                                     << "C:/Program Files/y";
}

void TestSaveFiles::canonicalPaths()
{
    QFETCH(QString, path);
    QFETCH(QString, currentDir);
    QFETCH(QString, canonical);
    QCOMPARE(VirtualStore::Canonical(path, currentDir, ShortNamesUndone), canonical);
}

// Where UAC's virtual store keeps a file that a program under one of the
// program folders may not write: the same path, without its drive, under
// %LOCALAPPDATA%\VirtualStore. A save named in any spelling of that place
// (short names, "..", a relative path, a "\\?\" prefix) has the same copy.
void TestSaveFiles::virtualStorePaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("copy");  // empty: none
    const QString store = QStringLiteral("C:/Users/플레이어/AppData/Local/VirtualStore");
    QTest::newRow("Program Files (x86)") << R"(C:\Program Files (x86)\파도누리4\Savedat1.KRV)"
                                         << store + "/Program Files (x86)/파도누리4/Savedat1.KRV";
    QTest::newRow("Program Files") << R"(C:\Program Files\KOEI\Savedat2.KRV)"
                                   << store + "/Program Files/KOEI/Savedat2.KRV";
    QTest::newRow("another case, as Windows compares") << R"(c:\PROGRAM FILES (X86)\Game\savedat1.krv)"
                                                        << store + "/PROGRAM FILES (X86)/Game/savedat1.krv";
    QTest::newRow("forward slashes") << "C:/Program Files (x86)/Game/Savedat1.KRV"
                                     << store + "/Program Files (x86)/Game/Savedat1.KRV";
    QTest::newRow("%ProgramW6432% on another drive") << R"(D:\Apps64\Game\Savedat1.KRV)"
                                                      << store + "/Apps64/Game/Savedat1.KRV";
    QTest::newRow("another drive") << R"(E:\Program Files\Game\Savedat1.KRV)" << QString();
    QTest::newRow("a folder that only starts alike") << R"(C:\Program Files Extra\Savedat1.KRV)" << QString();
    QTest::newRow("the program folder itself") << R"(C:\Program Files\)" << QString();
    QTest::newRow("outside") << R"(C:\Users\플레이어\Documents\Savedat1.KRV)" << QString();

    const QString game = store + "/Program Files (x86)/Game/Savedat1.KRV";
    QTest::newRow("'..' that stays inside") << R"(C:\Program Files (x86)\Game\Saves\..\Savedat1.KRV)" << game;
    QTest::newRow("'..' into another game's folder") << R"(C:\Program Files (x86)\Game\..\Other\Savedat1.KRV)"
                                                     << store + "/Program Files (x86)/Other/Savedat1.KRV";
    QTest::newRow("'..' out of the program folder") << R"(C:\Program Files (x86)\..\Users\플레이어\Savedat1.KRV)"
                                                    << QString();
    QTest::newRow("'..' out of the drive's first folder")
        << R"(C:\Program Files (x86)\..\..\Users\플레이어\Documents\Savedat1.KRV)" << QString();
    QTest::newRow("'..' into the virtual store itself")
        << R"(C:\Program Files (x86)\..\Users\플레이어\AppData\Local\VirtualStore\Program Files (x86)\Game\Savedat1.KRV)"
        << QString();
    QTest::newRow("'..' back into a program folder") << R"(C:\Users\..\Program Files\KOEI\Savedat2.KRV)"
                                                     << store + "/Program Files/KOEI/Savedat2.KRV";
    QTest::newRow("'..' above the drive's root") << R"(C:\..\..\Program Files (x86)\Game\Savedat1.KRV)" << game;
    QTest::newRow("'.'") << R"(C:\Program Files (x86)\.\Game\.\Savedat1.KRV)" << game;
    QTest::newRow("the program folder's short name") << R"(C:\PROGRA~2\Game\Savedat1.KRV)" << game;
    QTest::newRow("the program folder's short name in lower case") << R"(c:\progra~2\Game\Savedat1.KRV)" << game;
    QTest::newRow("a subfolder's short name") << R"(C:\Program Files (x86)\Game\SAVEDG~1\Savedat1.KRV)"
                                              << store + "/Program Files (x86)/Game/Saved Games/Savedat1.KRV";
    QTest::newRow("short names and '..'") << R"(C:\PROGRA~2\Game\SAVEDG~1\..\..\Game\SAVEDG~1\Savedat1.KRV)"
                                          << store + "/Program Files (x86)/Game/Saved Games/Savedat1.KRV";
    QTest::newRow(R"("\\?\")") << R"(\\?\C:\Program Files (x86)\Game\Savedat1.KRV)" << game;
    QTest::newRow(R"("\\?\" and a short name)") << R"(\\?\C:\PROGRA~2\Game\Savedat1.KRV)" << game;
    QTest::newRow(R"("\\.\")") << R"(\\.\C:\Program Files (x86)\Game\Savedat1.KRV)" << game;
    QTest::newRow(R"("\\?\UNC\": a share)") << R"(\\?\UNC\server\share\Program Files (x86)\Game\Savedat1.KRV)"
                                            << QString();
    QTest::newRow("a share") << R"(\\server\share\Program Files (x86)\Game\Savedat1.KRV)" << QString();
    // The current folder is C:\PROGRA~2\Game.
    QTest::newRow("relative") << "Savedat1.KRV" << game;
    QTest::newRow("relative, with '..'") << R"(..\Other\Savedat1.KRV)"
                                         << store + "/Program Files (x86)/Other/Savedat1.KRV";
    QTest::newRow("relative, out of the program folder") << R"(..\..\Savedat1.KRV)" << QString();
    QTest::newRow("rooted on the current drive") << R"(\Program Files\KOEI\Savedat2.KRV)"
                                                 << store + "/Program Files/KOEI/Savedat2.KRV";
    QTest::newRow("relative to its drive's current folder") << R"(C:Saves\Savedat1.KRV)"
                                                            << store + "/Program Files (x86)/Game/Saves/Savedat1.KRV";
    QTest::newRow("relative to another drive's current folder") << R"(D:Game\Savedat1.KRV)" << QString();
    QTest::newRow("forward and back slashes") << R"(C:/Program Files (x86)\Game/Savedat1.KRV)" << game;
    QTest::newRow("doubled separators") << R"(C:\\Program Files (x86)\\\Game\\Savedat1.KRV)" << game;
    QTest::newRow("trailing separators") << R"(C:\Program Files (x86)\Game\Savedat1.KRV\\)" << game;
    QTest::newRow("another case and a short name") << R"(C:\PROGRA~2\GAME\savedat1.krv)"
                                                   << store + "/Program Files (x86)/GAME/savedat1.krv";
    QTest::newRow("a program folder given short, chosen long") << R"(E:\My Programs\Game\Savedat1.KRV)"
                                                               << store + "/My Programs/Game/Savedat1.KRV";
    QTest::newRow("a program folder given short, chosen short") << R"(e:\myprog~1\Game\Savedat1.KRV)"
                                                                << store + "/My Programs/Game/Savedat1.KRV";
}

void TestSaveFiles::virtualStorePaths()
{
    QFETCH(QString, path);
    QFETCH(QString, copy);
    // As the environment may give them: %ProgramFiles% on E: short.
    const QStringList programs{R"(C:\Program Files)", R"(C:\Program Files (x86))", R"(D:\Apps64\)",
                               R"(E:\MYPROG~1)"};
    const QString current = R"(C:\PROGRA~2\Game)";
    const QString local = R"(C:\Users\플레이어\AppData\Local)";
    QCOMPARE(VirtualStore::PathFor(path, local, programs, current, ShortNamesUndone), copy);
    // %LOCALAPPDATA% given short names the same store.
    const QString localShort = R"(C:\Users\플레이~1\AppData\Local\)";
    QCOMPARE(VirtualStore::PathFor(path, localShort, programs, current, ShortNamesUndone), copy);
    // Without a %LOCALAPPDATA%, no store.
    QCOMPARE(VirtualStore::PathFor(path, QString(), programs, current, ShortNamesUndone), QString());
}

// On Windows (under Wine in the Windows check): a save chosen under a program
// folder whose copy the virtual store holds opens that copy, the one the
// game reads and writes.
void TestSaveFiles::aSaveUnderAProgramFolderOpensItsVirtualStoreCopy()
{
    const QStringList programs = VirtualStore::ProgramFolders();
    if (programs.isEmpty() || VirtualStore::LocalAppData().isEmpty())
        QSKIP("only Windows has program folders and a virtual store");
    const QString folder = QDir(programs.front()).filePath(QStringLiteral("mv4edit 시험"));
    const QString chosen = QDir(folder).filePath(QStringLiteral("Savedat1.KRV"));
    const QString copy = VirtualStore::PathFor(chosen, VirtualStore::LocalAppData(), programs);
    QVERIFY(!copy.isEmpty());
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QDir().mkpath(QFileInfo(copy).path()));
    QVERIFY(TSaveFixture().SetGold(0, 1111).WriteTo(chosen));
    TDataCtrl data;
    QVERIFY(data.LoadFile(chosen));
    QVERIFY(!data.FFromVirtualStore);
    QCOMPARE(data.Gold(), 1111);
    QVERIFY(TSaveFixture().SetGold(0, 2222).WriteTo(copy));
    QVERIFY(data.LoadFile(chosen));
    QVERIFY(data.FFromVirtualStore);
    QCOMPARE(QFileInfo(data.FFileName).canonicalFilePath(), QFileInfo(copy).canonicalFilePath());
    QCOMPARE(data.Gold(), 2222);
    QFile::remove(copy);
    QDir(folder).removeRecursively();
}

void TestSaveFiles::aSaveInAnySpellingOpensItsVirtualStoreCopy_data()
{
    QTest::addColumn<QString>("spelling");
    QTest::newRow("its short name") << "short";
    QTest::newRow("'..' that leaves and comes back") << "dots";
    QTest::newRow(R"("\\?\")") << "prefix";
    QTest::newRow("relative to the current folder") << "relative";
}

// On Windows: however the save under a program folder is named, the editor
// opens the virtual store's copy, the one the game uses.
void TestSaveFiles::aSaveInAnySpellingOpensItsVirtualStoreCopy()
{
    QFETCH(QString, spelling);
    const QStringList programs = VirtualStore::ProgramFolders();
    if (programs.isEmpty() || VirtualStore::LocalAppData().isEmpty())
        QSKIP("only Windows has program folders and a virtual store");
#ifdef Q_OS_WIN
    const QString folderName = QStringLiteral("mv4edit 여러 이름 시험");
    const QString folder = QDir(programs.front()).filePath(folderName);
    const QString chosen = QDir(folder).filePath(QStringLiteral("Savedat1.KRV"));
    const QString copy = VirtualStore::PathFor(chosen, VirtualStore::LocalAppData(), programs);
    QVERIFY(!copy.isEmpty());
    const QString current = QDir::currentPath();
    const auto cleanUp = qScopeGuard([&] {
        QDir::setCurrent(current);
        QDir(QFileInfo(copy).path()).removeRecursively();
        QDir(folder).removeRecursively();
    });
    QVERIFY(QDir().mkpath(QDir(folder).filePath(QStringLiteral("세이브"))));
    QVERIFY(QDir().mkpath(QFileInfo(copy).path()));
    QVERIFY(TSaveFixture().SetGold(0, 1111).WriteTo(chosen));
    QVERIFY(TSaveFixture().SetGold(0, 2222).WriteTo(copy));

    QString path;
    if (spelling == QLatin1String("short")) {
        path = ShortName(chosen);
        if (path.isEmpty() || path.compare(QDir::toNativeSeparators(chosen), Qt::CaseInsensitive) == 0)
            QSKIP("this system gives the folders no short (8.3) names");
        qInfo("short name: %s", qPrintable(path));
    } else if (spelling == QLatin1String("dots")) {
        // Through a folder outside the program folder, and back.
        path = QDir::toNativeSeparators(chosen.left(3) + QStringLiteral("users/../")
                                        + QDir(folder).filePath(QStringLiteral("세이브/.././Savedat1.KRV")).mid(3));
    } else if (spelling == QLatin1String("prefix")) {
        path = QStringLiteral("\\\\?\\") + QDir::toNativeSeparators(chosen);
    } else {
        QVERIFY(QDir::setCurrent(programs.front()));
        path = folderName + QStringLiteral("\\Savedat1.KRV");
    }
    TDataCtrl data;
    QVERIFY2(data.LoadFile(path), qPrintable(path));
    QVERIFY(data.FFromVirtualStore);
    QCOMPARE(QFileInfo(data.FFileName).canonicalFilePath(), QFileInfo(copy).canonicalFilePath());
    QCOMPARE(data.Gold(), 2222);
    if (spelling == QLatin1String("short")) {
        // A save not there yet, in a folder named short, has its place in the store too.
        const QString unsaved = QStringLiteral("새 세이브.KRV");
        const QString named = QFileInfo(path).path() + QLatin1Char('\\') + unsaved;
        QCOMPARE(VirtualStore::PathFor(named, VirtualStore::LocalAppData(), programs),
                 QFileInfo(copy).path() + QLatin1Char('/') + unsaved);
    }
#endif
}

void TestSaveFiles::aSaveTheEditorMayNotWriteGoesToTheVirtualStore_data()
{
    QTest::addColumn<bool>("agree");
    QTest::newRow("예: saved where the game reads it") << true;
    QTest::newRow("아니오: nothing written") << false;
}

// On Windows: a save under a program folder that the editor may not write,
// with no copy in the virtual store yet, is offered to be saved to the
// virtual store's path. The file under the program folder keeps its bytes.
void TestSaveFiles::aSaveTheEditorMayNotWriteGoesToTheVirtualStore()
{
    QFETCH(bool, agree);
    const QStringList programs = VirtualStore::ProgramFolders();
    if (programs.isEmpty() || VirtualStore::LocalAppData().isEmpty())
        QSKIP("only Windows has program folders and a virtual store");
    const QString folder = QDir(programs.front()).filePath(QStringLiteral("mv4edit 쓰기 시험"));
    const QString chosen = QDir(folder).filePath(QStringLiteral("Savedat2.KRV"));
    const QString copy = VirtualStore::PathFor(chosen, VirtualStore::LocalAppData(), programs);
    QVERIFY(QDir().mkpath(folder));
    QFile::remove(copy);
    QVERIFY(TSaveFixture().SetGold(0, 1111).WriteTo(chosen));
    // As a program folder is to a user without administrator rights.
    QVERIFY(QFile::setPermissions(chosen, QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther));
    const QByteArray before = ReadFileBytes(chosen);
    TScriptedAnswerer answers({agree ? TMessageService::Yes : TMessageService::No});
    TDataCtrl data;
    QVERIFY(data.LoadFile(chosen));
    Bytes::SetI32(data.FGold, 2222);
    data.FModified = true;
    QCOMPARE(data.SaveFile(), agree);
    QCOMPARE(answers.Texts().size(), 1);
    QVERIFY2(answers.Texts().constFirst().contains(QDir::toNativeSeparators(copy)), qPrintable(answers.Texts().constFirst()));
    QCOMPARE(ReadFileBytes(chosen), before);
    QCOMPARE(QFileInfo::exists(copy), agree);
    QCOMPARE(data.FFromVirtualStore, agree);
    QCOMPARE(data.FModified, !agree);
    if (agree) {
        QCOMPARE(ReadFileBytes(copy), ImageBytes(data));
        QCOMPARE(QFileInfo(data.FFileName).canonicalFilePath(), QFileInfo(copy).canonicalFilePath());
        // The next save writes the copy without asking again.
        Bytes::SetI32(data.FGold, 3333);
        data.FModified = true;
        QVERIFY(data.SaveFile());
        QCOMPARE(answers.Texts().size(), 1);
        QCOMPARE(ReadFileBytes(copy), ImageBytes(data));
        QVERIFY(!QFileInfo::exists(copy + QStringLiteral(".orig")));
    }
    QFile::remove(copy);
    QFile::setPermissions(chosen, QFile::ReadOwner | QFile::WriteOwner);
    QDir(folder).removeRecursively();
}

void TestSaveFiles::saveHeldOpenByAnotherProgram_data()
{
    QTest::addColumn<bool>("othersMayRead");
    QTest::addColumn<bool>("backupDone");
    QTest::addColumn<QString>("message");

    // The game or a file manager reading the save: the backups are made (the
    // ".orig" stays, as it always does), the replacement is refused.
    QTest::newRow("open for reading, first save") << true << false << SaveFailed;
    QTest::newRow("open for reading, backup made earlier") << true << true << SaveFailed;
    // Open with no sharing at all: the editor cannot even read it to see
    // whether the game changed it, so it writes nothing and says so.
    QTest::newRow("open without sharing, first save") << false << false << CannotReadNow;
    QTest::newRow("open without sharing, backup made earlier") << false << true << CannotReadNow;
}

// On Windows a file another program holds open without letting it be
// deleted cannot be replaced: the save fails with its message, the file
// keeps its bytes, the changes stay pending, nothing else is left behind.
void TestSaveFiles::saveHeldOpenByAnotherProgram()
{
#ifndef Q_OS_WIN
    QSKIP("Only Windows keeps a file another program holds open from being replaced.");
#else
    QFETCH(bool, othersMayRead);
    QFETCH(bool, backupDone);
    QFETCH(QString, message);
    QTemporaryDir dir(FDir.filePath(QStringLiteral("열린 세이브 XXXXXX")));
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Savedat1.KRV"));
    QVERIFY(TSaveFixture().SetGold(0, 100).WriteTo(path));
    TScriptedAnswerer answers;
    TDataCtrl data;
    QVERIFY(data.LoadFile(path));
    if (backupDone) {
        Bytes::SetI32(data.FGold, 200);
        data.FModified = true;
        QVERIFY(data.SaveFile());
    }
    const QByteArray before = ReadFileBytes(path);
    // The copies (.orig, .bak) are made from the file the swap put aside:
    // a save refused before it makes none.
    const QStringList entries = Entries(dir.path());
    Bytes::SetI32(data.FGold, 300);
    data.FModified = true;

    const HANDLE other = CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()),
                                     GENERIC_READ, othersMayRead ? FILE_SHARE_READ : 0, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    QVERIFY(other != INVALID_HANDLE_VALUE);
    data.FDiskWait = [](int) {};
    const bool saved = data.SaveFile();
    CloseHandle(other);

    QVERIFY(!saved);
    QCOMPARE(answers.Texts().size(), 1);
    QVERIFY2(answers.Texts().constFirst().startsWith(message), qPrintable(answers.Texts().constFirst()));
    QVERIFY(data.FModified);
    QCOMPARE(ReadFileBytes(path), before);
    QCOMPARE(Entries(dir.path()), entries);
    if (backupDone)
        QCOMPARE(ReadFileBytes(path + QStringLiteral(".bak")), TSaveFixture().SetGold(0, 100).Bytes());

    // Once the other program lets go, the same save goes through.
    QVERIFY(data.SaveFile());
    QCOMPARE(ReadFileBytes(path), ImageBytes(data));
    if (!backupDone)
        QCOMPARE(ReadFileBytes(path + QStringLiteral(".orig")), TSaveFixture().SetGold(0, 100).Bytes());
#endif
}

QTEST_GUILESS_MAIN(TestSaveFiles)
#include "tst_savefiles.moc"
