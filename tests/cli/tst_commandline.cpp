// The command line, on the save library alone (this program links no
// widget): each invocation with its output, its errors and its exit status,
// on the demo save, on copies of it changed byte by byte and on files that
// are no save. The last test starts the real program with no display.

#include "cli/TCommandLine.h"
#include "save/Bytes.h"
#include "save/FileError.h"
#include "save/SaveChanges.h"
#include "save/SaveFile.h"
#include "save/SaveLayout.h"
#include "save/TBackupList.h"
#include "save/TSaveHistory.h"
#include "save/TSaveFields.h"
#include "save/TSaveView.h"
#include "text/Printable.h"
#include "text/StoredText.h"
#include "text/SystemPath.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <set>

#ifdef Q_OS_UNIX
#include "support/ChildReport.h"
#include "support/TDiskFaults.h"

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const QByteArray OddName("\"\\\x01\xFF", 4);

const QString Help = QStringLiteral("\n자세한 사용법은 'mv4edit --help'로 볼 수 있습니다.\n");

// The causes a failed load gives after its message, and the line that gives
// one, naming the file.
const QString NoFile = QStringLiteral("화일이 없습니다. 지워졌거나 옮겨졌을 수 있습니다.");
const QString APipe = QStringLiteral("화일이 아니라 파이프입니다. 기다리지 않고 읽기를 그만두었습니다.");
const QString ADevice = QStringLiteral("화일이 아니라 장치입니다. 장치는 읽지 않습니다.");
QString Cause(const QString& why, const QString& file) { return QStringLiteral("원인: %1 (%2)").arg(why, file); }

QByteArray Demo()
{
    QFile file(QStringLiteral(MV4_DEMO_SAVE));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The save with bytes after its tables, which its size field counts.
QByteArray WithTail(const QByteArray& save, const QByteArray& tail)
{
    QByteArray longer = save + tail;
    Bytes::SetU32(reinterpret_cast<std::uint8_t*>(longer.data()) + Layout::FileSizeOffset, std::uint32_t(longer.size()));
    return longer;
}

// The save with the first ship named by name's bytes and a terminator.
QByteArray WithShipName(const QByteArray& save, const QByteArray& name)
{
    QByteArray named = save;
    named.replace(qsizetype(Layout::ShipTableOffset + Layout::Ship::Name), name.size() + 1, name + '\0');
    return named;
}

// A device every write to fails, as on a full disk.
class TFullDevice : public QIODevice
{
protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64) override { return -1; }
};

struct TResult {
    int Status = -1;
    QString Out;
    QString Err;
};

TResult Run(const QStringList& arguments)
{
    QBuffer out;
    QBuffer err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    TResult result;
    result.Status = TCommandLine::Run(QStringList{QStringLiteral("mv4edit")} + arguments, out, err);
    result.Out = QString::fromUtf8(out.data());
    result.Err = QString::fromUtf8(err.data());
    return result;
}

#ifdef Q_OS_UNIX
// Runs the command line in a forked child after prepare (which may spoil
// the child's opens and reads).
TResult InChild(const std::function<void()>& prepare, const QStringList& arguments)
{
    const QByteArray report = RunInChild([&] {
        prepare();
        const TResult result = Run(arguments);
        return QByteArray::number(result.Status) + '\0' + result.Out.toUtf8() + '\0' + result.Err.toUtf8();
    });
    const QList<QByteArray> fields = report.split('\0');
    TResult result;
    if (fields.size() == 3) {
        result.Status = fields[0].toInt();
        result.Out = QString::fromUtf8(fields[1]);
        result.Err = QString::fromUtf8(fields[2]);
    }
    return result;
}
#endif

void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The save grown to size: bytes of a pattern after its tables, and a size
// field that counts them.
QByteArray Sized(const QByteArray& save, qsizetype size)
{
    QByteArray bytes = save;
    bytes.resize(size);
    for (qsizetype i = save.size(); i < size; ++i)
        bytes[i] = char(i * 7 + 3);
    Bytes::SetU32(reinterpret_cast<std::uint8_t*>(bytes.data()) + Layout::FileSizeOffset, std::uint32_t(size));
    return bytes;
}

// The save with bytes turned over all through it past the header: one in
// every 997, runs of six across every 64 KiB, a run longer than a line
// shows, and the last byte.
QByteArray Scattered(QByteArray bytes)
{
    const auto turn = [&bytes](qsizetype at) { bytes[at] = char(~bytes[at]); };
    for (qsizetype at = 100; at < bytes.size(); at += 997)
        turn(at);
    for (qsizetype end = 65536; end + 3 < bytes.size(); end += 65536) {
        for (qsizetype at = end - 3; at < end + 3; ++at)
            turn(at);
    }
    for (qsizetype at = 200000; at < 200040 && at < bytes.size(); ++at)
        turn(at);
    turn(bytes.size() - 1);
    return bytes;
}

// The list of changes from the save at oldFile to the one at newFile as the
// window lists them, a line each: what --changes writes.
QString ListedChanges(const QString& oldFile, const QString& newFile)
{
    std::vector<std::uint8_t> before;
    std::vector<std::uint8_t> after;
    if (SaveFile::Load(oldFile, before) || SaveFile::Load(newFile, after))
        return QStringLiteral("(not saves)");
    const QStringList lines = SaveChanges::Between(before, after, TSaveView::Of(after));
    return lines.isEmpty() ? QString() : lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// What the command line writes on its errors of a file that loading
// refuses with error.
QString LoadErrorLines(const QString& file, const TSaveError& error)
{
    QString text = QStringLiteral("mv4edit: %1: %2\n").arg(file, TSaveError::MessageOf(error.GetKind()));
    if (!error.Detail().isEmpty())
        text += QStringLiteral("mv4edit: %1: %2\n").arg(file, error.Detail());
    return text;
}

// The first character of text a terminal would act on, or that would turn
// the line round, as its code; empty when there is none. Line breaks and
// tabs are the program's own.
QString RawControl(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1)), ++i;
        if (c != U'\n' && c != U'\t' && Printable::IsShownAsCode(c))
            return QStringLiteral("U+%1 at %2").arg(uint(c), 4, 16, QLatin1Char('0')).arg(i);
    }
    return QString();
}

}  // namespace

class TstCommandLine : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir FDir;
    QString FOldCurrent;
    QByteArray FDemo;  // read before the current folder changes

private slots:
    // The files of the invocations, by relative name in a folder of their own.
    void initTestCase()
    {
        QVERIFY(FDir.isValid());
        FDemo = Demo();
        const QByteArray demo = FDemo;
        QCOMPARE(demo.size(), qsizetype(Layout::LayoutEnd));
        FOldCurrent = QDir::currentPath();
        QVERIFY(QDir::setCurrent(FDir.path()));

        Write(QStringLiteral("Savedat1.KRV"), demo);
        Write(QStringLiteral("-odd.KRV"), demo);
        // The gold of the protagonist's force (force 1, of protagonist 2).
        QByteArray gold = demo;
        Bytes::SetU32(reinterpret_cast<std::uint8_t*>(gold.data()) + Layout::GoldOffsets[2], 7654321);
        Write(QStringLiteral("gold.KRV"), gold);
        // A byte no field names, and a person's attribute.
        QByteArray two = demo;
        two[12] = '\x01';
        two[qsizetype(Layout::PersonTableOffset + 2 * Layout::PersonRecordSize + Layout::Person::Constitution)] = char(99);
        Write(QStringLiteral("two.KRV"), two);
        Write(QStringLiteral("longer.KRV"), WithTail(demo, QByteArray("\x01\x02\x03", 3)));
        Write(QStringLiteral("onemore.KRV"), WithTail(demo, QByteArray("\x07", 1)));
        // A ship's name with a quote, a backslash, a control byte and a byte
        // that starts no character; one with a line break in it.
        Write(QStringLiteral("odd-name.KRV"), WithShipName(demo, OddName));
        // C9 leads no character before "A": a stand-in, and the "A" kept.
        Write(QStringLiteral("bad-lead.KRV"), WithShipName(demo, QByteArray("A\xC9" "AB")));
        Write(QStringLiteral("line-break.KRV"), WithShipName(demo, QByteArray("a\nb")));
        Write(QStringLiteral("short.KRV"), demo.left(demo.size() - 1));
        // Saves that fail one check each: the magic, the size field, the
        // protagonist index.
        QByteArray magic = demo;
        magic[11] = '8';
        Write(QStringLiteral("magic.KRV"), magic);
        QByteArray sizeField = demo;
        Bytes::SetU32(reinterpret_cast<std::uint8_t*>(sizeField.data()) + Layout::FileSizeOffset, 30741);
        Write(QStringLiteral("size-field.KRV"), sizeField);
        QByteArray hero = demo;
        hero[qsizetype(Layout::ProtagonistIndexOffset)] = 7;
        Write(QStringLiteral("hero7.KRV"), hero);
        // Saves longer than their tables, differing all through.
        const QByteArray long300k = Sized(demo, 300000);
        Write(QStringLiteral("long.KRV"), long300k);
        Write(QStringLiteral("long-scattered.KRV"), Scattered(long300k));
        Write(QStringLiteral("long-scattered-longer.KRV"), Sized(Scattered(long300k), 300021));
        Write(QStringLiteral("largest.KRV"), Sized(demo, qsizetype(Layout::MaxFileSize)));
        Write(QStringLiteral("largest-scattered.KRV"), Scattered(Sized(demo, qsizetype(Layout::MaxFileSize))));
        // Names that look like QString's place markers.
        Write(QStringLiteral("%1.KRV"), demo);
        Write(QStringLiteral("%2.KRV"), demo);
        Write(QStringLiteral("empty.KRV"), QByteArray());
        Write(QStringLiteral("notes.txt"), QByteArray("파도누리4 메모\n"));
        QVERIFY(QDir().mkdir(QStringLiteral("folder.KRV")));

        // A folder of slots for --list: saves with and without backups, a
        // file of a save's name that is none, a file of another kind.
        QVERIFY(QDir().mkpath(QStringLiteral("slots/empty")));
        Write(QStringLiteral("slots/Savedat1.KRV"), demo);
        Write(QStringLiteral("slots/Savedat1.KRV.orig"), demo);
        Write(QStringLiteral("slots/Savedat1.KRV.bak"), demo);
        Write(QStringLiteral("slots/savedat2.krv"), gold);
        Write(QStringLiteral("slots/Savedat3.KRV"), QByteArray("파도누리4 메모\n"));
        Write(QStringLiteral("slots/Savedat4.KRV"), hero);
        Write(QStringLiteral("slots/readme.txt"), demo);

#ifdef Q_OS_UNIX
        // What a name can stand for besides a file: a named pipe, which
        // waits for a writer when opened for reading, and a device that
        // never ends; and a folder where a save beside them is listed.
        QVERIFY(QDir().mkpath(QStringLiteral("odd")));
        QCOMPARE(::mkfifo("odd/pipe.KRV", 0600), 0);
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), QStringLiteral("odd/zero.KRV")));
        QVERIFY(QDir().mkpath(QStringLiteral("piped")));
        Write(QStringLiteral("piped/Savedat1.KRV"), demo);
        QVERIFY(QFile::link(QStringLiteral("../odd/pipe.KRV"), QStringLiteral("piped/Savedat2.KRV")));
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), QStringLiteral("piped/Savedat3.KRV")));
#endif
    }

    void cleanupTestCase() { QDir::setCurrent(FOldCurrent); }

    // Each invocation's exit status and its whole output and errors; an
    // expected text ending in "*" is compared up to there.
    void invocations_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");

        const QString notASave = QStringLiteral("올바른 파도누리4의 데이터가 아닙니다.");
        const QString notFound = QStringLiteral("읽을 화일을 찻을 수 없습니다.");
        auto row = [](const char* name, const QStringList& arguments, int status, const QString& out,
                      const QString& err = QString()) { QTest::newRow(name) << arguments << status << out << err; };

        row("help", {"--help"}, 0, QStringLiteral("사용법: mv4edit [-dark] [세이브화일]\n*"));
        row("help, short", {"-h"}, 0, QStringLiteral("사용법: mv4edit [-dark] [세이브화일]\n*"));
        row("help beside a command", {"--check", "--help"}, 2, QString(),
            QStringLiteral("mv4edit: --check 옵션과 --help 옵션은 함께 쓸 수 없습니다.") + Help);
        row("version", {"--version"}, 0, QStringLiteral("mv4edit %1\n").arg(QStringLiteral(MV4_VERSION)));

        row("check, a save", {"--check", "Savedat1.KRV"}, 0, QStringLiteral("Savedat1.KRV: 정상\n"));
        row("check, each file its line", {"--check", "Savedat1.KRV", "notes.txt", "missing.KRV", "gold.KRV"}, 1,
            QStringLiteral("Savedat1.KRV: 정상\nnotes.txt: %1\nnotes.txt: 크기 21 바이트, 세이브는 적어도 30742 바이트\n"
                           "missing.KRV: %2\nmissing.KRV: %3\ngold.KRV: 정상\n")
                .arg(notASave, notFound, Cause(NoFile, "missing.KRV")));
        // A file that is no save: the program's message, then the check it failed.
        row("check, one byte short", {"--check", "short.KRV"}, 1,
            QStringLiteral("short.KRV: %1\nshort.KRV: 크기 30741 바이트, 세이브는 적어도 30742 바이트\n").arg(notASave));
        row("check, the magic", {"--check", "magic.KRV"}, 1,
            QStringLiteral("magic.KRV: %1\nmagic.KRV: 식별자 4d 45 52 49 56 41 4e 54 4f 34 57 38, 세이브는 MERIVANTO4W9\n")
                .arg(notASave));
        row("check, the size field", {"--check", "size-field.KRV"}, 1,
            QStringLiteral("size-field.KRV: %1\nsize-field.KRV: 크기 필드 30741, 실제 크기 30742\n").arg(notASave));
        row("check, the protagonist index", {"--check", "hero7.KRV"}, 1,
            QStringLiteral("hero7.KRV: %1\nhero7.KRV: 주인공 번호 7, 0에서 3이어야 함\n").arg(notASave));
        // U+FFFD is a character of a name like any other (a name's bytes
        // that are no UTF-8 reach the program as they are: see
        // namesThatAreNoUtf8).
        row("check, a name holding U+FFFD", {"--check", QStringLiteral("세이브\uFFFD.KRV")}, 1,
            QStringLiteral("세이브\uFFFD.KRV: %1\n세이브\uFFFD.KRV: %2\n")
                .arg(notFound, Cause(NoFile, QStringLiteral("세이브\uFFFD.KRV"))));
        row("check, bytes beyond the tables", {"--check", "longer.KRV"}, 0, QStringLiteral("longer.KRV: 정상\n"));
        // A file that could not be read: the message, then its cause.
        row("check, an empty file", {"--check", "empty.KRV"}, 1,
            QStringLiteral("empty.KRV: %1\nempty.KRV: %2\n")
                .arg(notFound, Cause(QStringLiteral("화일이 비어 있습니다(0 바이트)."), "empty.KRV")));
        row("check, a folder", {"--check", "folder.KRV"}, 1,
            QStringLiteral("folder.KRV: %1\nfolder.KRV: %2\n")
                .arg(notFound, Cause(QStringLiteral("그 이름으로 폴더가 있습니다."), "folder.KRV")));
#ifdef Q_OS_UNIX
        row("check, a named pipe: not waited on", {"--check", "odd/pipe.KRV"}, 1,
            QStringLiteral("odd/pipe.KRV: %1\nodd/pipe.KRV: %2\n").arg(notFound, Cause(APipe, "odd/pipe.KRV")));
        row("check, a link to a device that never ends", {"--check", "odd/zero.KRV"}, 1,
            QStringLiteral("odd/zero.KRV: %1\nodd/zero.KRV: %2\n").arg(notFound, Cause(ADevice, "odd/zero.KRV")));
        row("dump, a named pipe: not waited on", {"--dump", "odd/pipe.KRV"}, 1, QString(),
            QStringLiteral("mv4edit: odd/pipe.KRV: %1\nmv4edit: odd/pipe.KRV: %2\n").arg(notFound, Cause(APipe, "odd/pipe.KRV")));
        row("changes, a named pipe: not waited on", {"--changes", "odd/pipe.KRV", "Savedat1.KRV"}, 2, QString(),
            QStringLiteral("mv4edit: odd/pipe.KRV: %1\nmv4edit: odd/pipe.KRV: %2\n").arg(notFound, Cause(APipe, "odd/pipe.KRV")));
#endif
        row("check, a name like an option after --", {"--check", "--", "-odd.KRV"}, 0,
            QStringLiteral("-odd.KRV: 정상\n"));
        row("check, no file", {"--check"}, 2, QString(),
            QStringLiteral("mv4edit: --check 옵션 뒤에 검사할 화일을 적어 주십시오.") + Help);

        row("dump, not a save", {"--dump", "notes.txt"}, 1, QString(),
            QStringLiteral("mv4edit: notes.txt: %1\n").arg(notASave));
        row("dump, missing", {"--dump", "missing.KRV"}, 1, QString(),
            QStringLiteral("mv4edit: missing.KRV: %1\nmv4edit: missing.KRV: %2\n").arg(notFound, Cause(NoFile, "missing.KRV")));
        row("dump, two files", {"--dump", "Savedat1.KRV", "gold.KRV"}, 2, QString(),
            QStringLiteral("mv4edit: --dump 옵션 뒤에 화일을 하나만 적어 주십시오.") + Help);
        row("dump, text", {"--dump", "--text", "Savedat1.KRV"}, 0,
            QStringLiteral("화일: Savedat1.KRV\n크기: 30742 바이트\n\n[헤더]\n파일 식별자: \"MERIVANTO4W9\"\n*"));
        row("dump, a name like a place marker", {"--dump", "%1.KRV"}, 0,
            QStringLiteral("{\n  \"file\": \"%1.KRV\",\n  \"size\": 30742,\n*"));
        row("dump, text, a name like a place marker", {"--dump", "--text", "%2.KRV"}, 0,
            QStringLiteral("화일: %2.KRV\n크기: 30742 바이트\n*"));
        // The cause names the file too, and keeps to its line.
        row("dump, a line break in a missing name", {"--dump", "a\nb.KRV"}, 1, QString(),
            QStringLiteral("mv4edit: a\\x0ab.KRV: %1\nmv4edit: a\\x0ab.KRV: %2\n").arg(notFound, Cause(NoFile, "a\\x0ab.KRV")));
        row("check, a line break in a missing name", {"--check", "a\nb.KRV"}, 1,
            QStringLiteral("a\\x0ab.KRV: %1\na\\x0ab.KRV: %2\n").arg(notFound, Cause(NoFile, "a\\x0ab.KRV")));
        row("text, the other way round", {"--text", "--dump", "Savedat1.KRV"}, 0, QStringLiteral("화일: Savedat1.KRV\n*"));

        row("changes, equal", {"--changes", "Savedat1.KRV", "--", "-odd.KRV"}, 0, QString());
        row("changes, the gold", {"--changes", "Savedat1.KRV", "gold.KRV"}, 1,
            QStringLiteral("세력 1 (릴 상회) 보유금: 1234567 → 7654321\n"));
        row("changes, back again", {"--changes", "gold.KRV", "Savedat1.KRV"}, 1,
            QStringLiteral("세력 1 (릴 상회) 보유금: 7654321 → 1234567\n"));
        row("changes, an unnamed byte and a field", {"--changes", "Savedat1.KRV", "two.KRV"}, 1,
            QStringLiteral("0x000C: 57 → 01\n인물 2 (릴 알고트) 체력: 70 → 99\n"));
        row("changes, a longer save", {"--changes", "Savedat1.KRV", "longer.KRV"}, 1,
            QStringLiteral("주인공 파일 크기: 30742 → 30745\n0x7816-0x7818: 없음 → 01 02 03\n"));
        row("changes, a shorter save", {"--changes", "longer.KRV", "Savedat1.KRV"}, 1,
            QStringLiteral("주인공 파일 크기: 30745 → 30742\n0x7816-0x7818: 01 02 03 → 없음\n"));
        row("changes, a line break stays in its line", {"--changes", "Savedat1.KRV", "line-break.KRV"}, 1,
            QStringLiteral("함선 0 (a\\x0ab) 이름: \"바다의 별\" → \"a\\x0ab\"\n"));
        row("changes, one byte more", {"--changes", "Savedat1.KRV", "onemore.KRV"}, 1,
            QStringLiteral("주인공 파일 크기: 30742 → 30743\n0x7816: 없음 → 07\n"));
        row("changes, old not a save", {"--changes", "notes.txt", "Savedat1.KRV"}, 2, QString(),
            QStringLiteral("mv4edit: notes.txt: %1\n").arg(notASave));
        row("changes, new missing", {"--changes", "Savedat1.KRV", "missing.KRV"}, 2, QString(),
            QStringLiteral("mv4edit: missing.KRV: %1\nmv4edit: missing.KRV: %2\n").arg(notFound, Cause(NoFile, "missing.KRV")));
        row("changes, one file", {"--changes", "Savedat1.KRV"}, 2, QString(),
            QStringLiteral("mv4edit: --changes 옵션 뒤에 옛 화일과 새 화일, 두 화일을 적어 주십시오.") + Help);

        const QString heading = QStringLiteral("화일\t주인공\t레벨\t세력\t보유금\t백업\n");
        const QString tooShort = QStringLiteral("세이브 아님: %1 (크기 21 바이트, 세이브는 적어도 30742 바이트)").arg(notASave);
        row("list, a folder of slots", {"--list", "slots"}, 1,
            heading
                + QStringLiteral("Savedat1.KRV\t알고트 릴\t23\t릴 상회\t1234567\t.orig .bak\n"
                                 "savedat2.krv\t알고트 릴\t23\t릴 상회\t7654321\t\n"
                                 "Savedat3.KRV\t%1\t\t\t\t\n"
                                 "Savedat4.KRV\t세이브 아님: %2 (주인공 번호 7, 0에서 3이어야 함)\t\t\t\t\n")
                      .arg(tooShort, notASave));
        row("list, JSON", {"--json", "--list", "slots"}, 1,
            QStringLiteral("{\"file\": \"Savedat1.KRV\", \"save\": true, \"protagonist\": \"알고트 릴\", \"level\": 23, "
                           "\"force\": \"릴 상회\", \"gold\": 1234567, \"backups\": [\".orig\", \".bak\"]}\n"
                           "{\"file\": \"savedat2.krv\", \"save\": true, \"protagonist\": \"알고트 릴\", \"level\": 23, "
                           "\"force\": \"릴 상회\", \"gold\": 7654321, \"backups\": []}\n"
                           "{\"file\": \"Savedat3.KRV\", \"save\": false, \"reason\": \"%1 (크기 21 바이트, 세이브는 적어도 30742 "
                           "바이트)\", \"backups\": []}\n*")
                .arg(notASave));
#ifdef Q_OS_UNIX
        // Names of saves that stand for a pipe and a device: each listed
        // with its cause, nothing waited on, and the save beside them listed.
        row("list, a folder with a pipe and a device for saves", {"--list", "piped"}, 1,
            heading
                + QStringLiteral("Savedat1.KRV\t알고트 릴\t23\t릴 상회\t1234567\t\n"
                                 "Savedat2.KRV\t세이브 아님: %1 %2\t\t\t\t\n"
                                 "Savedat3.KRV\t세이브 아님: %1 %3\t\t\t\t\n")
                      .arg(notFound, Cause(APipe, "piped/Savedat2.KRV"), Cause(ADevice, "piped/Savedat3.KRV")));
        row("list, JSON, the cause on the reason's line", {"--json", "--list", "piped"}, 1,
            QStringLiteral("{\"file\": \"Savedat1.KRV\", \"save\": true, \"protagonist\": \"알고트 릴\", \"level\": 23, "
                           "\"force\": \"릴 상회\", \"gold\": 1234567, \"backups\": []}\n"
                           "{\"file\": \"Savedat2.KRV\", \"save\": false, \"reason\": \"%1 %2\", \"backups\": []}\n"
                           "{\"file\": \"Savedat3.KRV\", \"save\": false, \"reason\": \"%1 %3\", \"backups\": []}\n")
                .arg(notFound, Cause(APipe, "piped/Savedat2.KRV"), Cause(ADevice, "piped/Savedat3.KRV")));
#endif
        row("list, the working folder", {"--list"}, 1,
            heading + QStringLiteral("%1.KRV\t알고트 릴\t23\t릴 상회\t1234567\t\n%2.KRV\t*"));
        row("list, a folder without saves", {"--list", "slots/empty"}, 0, QString());
        row("list, no such folder", {"--list", "nowhere"}, 2, QString(),
            QStringLiteral("mv4edit: nowhere: 폴더를 찾을 수 없습니다.\n"));
        row("list, two folders", {"--list", "slots", "slots/empty"}, 2, QString(),
            QStringLiteral("mv4edit: --list 옵션 뒤에는 폴더를 하나만 적어 주십시오.") + Help);
        row("json without list", {"--json", "--check", "Savedat1.KRV"}, 2, QString(),
            QStringLiteral("mv4edit: --json 옵션은 --list 또는 --backups 옵션과 함께만 쓸 수 있습니다.") + Help);
        row("backups of two files", {"--backups", "Savedat1.KRV", "gold.KRV"}, 2, QString(),
            QStringLiteral("mv4edit: --backups 옵션 뒤에 세이브 화일을 하나만 적어 주십시오.") + Help);

        row("unknown option", {"--chek", "Savedat1.KRV"}, 2, QString(),
            QStringLiteral("mv4edit: 알 수 없는 옵션입니다: --chek") + Help);
        row("two commands", {"--check", "Savedat1.KRV", "--dump"}, 2, QString(),
            QStringLiteral("mv4edit: --check 옵션과 --dump 옵션은 함께 쓸 수 없습니다.") + Help);
        row("text without dump", {"--text", "--check", "Savedat1.KRV"}, 2, QString(),
            QStringLiteral("mv4edit: --text 옵션은 --dump 옵션과 함께만 쓸 수 있습니다.") + Help);
        row("no command", {"--text"}, 2, QString(),
            QStringLiteral("mv4edit: 할 일을 적어 주십시오: --check, --dump, --changes, --list 또는 --backups") + Help);
    }

    void invocations()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        const TResult result = Run(arguments);
        auto compare = [](const QString& actual, const QString& expected) {
            if (expected.endsWith(QLatin1Char('*')))
                return actual.startsWith(expected.chopped(1));
            return actual == expected;
        };
        QVERIFY2(compare(result.Out, out), qPrintable(result.Out.left(400)));
        QVERIFY2(compare(result.Err, err), qPrintable(result.Err));
        QCOMPARE(result.Status, status);
    }

    // A name holding what a terminal acts on (an escape, the C1 controls CSI
    // and OSC, a direction override or isolate, DEL, a line break) reaches the
    // terminal from no command as it is: each shows as its code, the name on
    // its line; the JSON escapes it and keeps the name whole; Korean is as it
    // is.
    void outputIsSafeInAnyTerminal_data()
    {
        QTest::addColumn<QString>("name");   // of a save, before ".KRV"
        QTest::addColumn<QString>("shown");  // as every command shows it

        QTest::newRow("CSI") << QStringLiteral("a\u009b31mb") << QStringLiteral("a\\u009b31mb");
        QTest::newRow("OSC, a window title") << QStringLiteral("\u009d0;title\u009c") << QStringLiteral("\\u009d0;title\\u009c");
        QTest::newRow("U+202E, a right-to-left override") << QStringLiteral("rlo\u202eVRK.exe")
                                                         << QStringLiteral("rlo\\u202eVRK.exe");
        QTest::newRow("U+2066, an isolate") << QStringLiteral("\u2066lri") << QStringLiteral("\\u2066lri");
        QTest::newRow("plain Korean") << QStringLiteral("파도누리 세이브") << QStringLiteral("파도누리 세이브");
#ifndef Q_OS_WIN
        // Names Windows does not allow.
        QTest::newRow("ESC") << QStringLiteral("\x1b[31mred") << QStringLiteral("\\x1b[31mred");
        QTest::newRow("DEL") << QStringLiteral("del\x7f") << QStringLiteral("del\\x7f");
        QTest::newRow("a line break") << QStringLiteral("two\nlines") << QStringLiteral("two\\x0alines");
        QTest::newRow("a tab") << QStringLiteral("a\tb") << QStringLiteral("a\\x09b");
        QTest::newRow("a backslash") << QStringLiteral("back\\slash") << QStringLiteral("back\\\\slash");
#endif
    }

    void outputIsSafeInAnyTerminal()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        static int made = 0;
        const QString folder = QStringLiteral("terminal%1").arg(++made);
        QVERIFY(QDir().mkdir(folder));
        const QString file = folder + QLatin1Char('/') + name + QStringLiteral(".KRV");
        const QString shownFile = folder + QDir::separator() + shown + QStringLiteral(".KRV");
        Write(file, FDemo);
        Write(file + QStringLiteral(".bak"), FDemo);
        const QString missing = file + QStringLiteral(".없음");
        const QString shownMissing = shownFile + QStringLiteral(".없음");
        TSaveHistory::SetProgramRoot(FDir.filePath(QStringLiteral("no-history")));
        const auto unset = qScopeGuard([] { TSaveHistory::SetProgramRoot(QString()); });

        struct TCommand {
            QStringList Arguments;
            int Status;
            QString Out;  // "*" at the end: compared up to there
            QString Err;
        };
        const QString summary = QStringLiteral("\t알고트 릴\t23\t릴 상회\t1234567\t");
        const QList<TCommand> commands{
            {{"--check", file}, 0, shownFile + QStringLiteral(": 정상\n"), QString()},
            {{"--list", folder},
             0,
             QStringLiteral("화일\t주인공\t레벨\t세력\t보유금\t백업\n") + shown + QStringLiteral(".KRV") + summary
                 + QStringLiteral(".bak\n"),
             QString()},
            {{"--list", "--json", folder}, 0, QStringLiteral("{\"file\": *"), QString()},
            {{"--dump", "--text", file}, 0, QStringLiteral("화일: ") + shownFile + QStringLiteral("\n크기: 30742 바이트\n*"),
             QString()},
            {{"--dump", file}, 0, QStringLiteral("{\n  \"file\": *"), QString()},
            {{"--backups", file}, 0, QStringLiteral("시각\t쓴 곳\t주인공\t레벨\t세력\t보유금\t화일\n*"), QString()},
            {{"--changes", file, missing},
             2,
             QString(),
             QStringLiteral("mv4edit: %1: 읽을 화일을 찻을 수 없습니다.\nmv4edit: %1: %2\n")
                 .arg(shownMissing, Cause(NoFile, shownMissing))},
            {{"--" + name}, 2, QString(), QStringLiteral("mv4edit: 알 수 없는 옵션입니다: --") + shown + Help},
        };
        for (const TCommand& command : commands) {
            const TResult result = Run(command.Arguments);
            const QString what = command.Arguments.first() + QLatin1Char(' ') + command.Arguments.value(1);
            QVERIFY2(RawControl(result.Out).isEmpty(), qPrintable(what + QStringLiteral(": ") + RawControl(result.Out)));
            QVERIFY2(RawControl(result.Err).isEmpty(), qPrintable(what + QStringLiteral(": ") + RawControl(result.Err)));
            const bool whole = !command.Out.endsWith(QLatin1Char('*'));
            QVERIFY2(whole ? result.Out == command.Out : result.Out.startsWith(command.Out.chopped(1)),
                     qPrintable(what + QStringLiteral(": ") + result.Out.left(300)));
            QVERIFY2(result.Err == command.Err, qPrintable(what + QStringLiteral(": ") + result.Err));
            QCOMPARE(result.Status, command.Status);
        }

        // The JSON names the file whole, and --backups names the copy beside
        // it on its line.
        const QJsonObject dump = QJsonDocument::fromJson(Run({"--dump", file}).Out.toUtf8()).object();
        QCOMPARE(dump.value("file").toString(), file);
        const QJsonObject listed = QJsonDocument::fromJson(Run({"--list", "--json", folder}).Out.toUtf8()).object();
        QCOMPARE(listed.value("file").toString(), name + QStringLiteral(".KRV"));
        const QStringList versions = Run({"--backups", file}).Out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(versions.size(), 2);
        QVERIFY2(versions[1].endsWith(summary + QDir::toNativeSeparators(FDir.path()) + QDir::separator() + shownFile
                                      + QStringLiteral(".bak")),
                 qPrintable(versions[1]));
    }

    // The copies beside a save whose name looks like a pattern ("[1]") are
    // its own, found by their names: not another save's that the pattern
    // would match.
    void backupsOfANameLikeAPattern()
    {
        QVERIFY(QDir().mkdir(QStringLiteral("patterns")));
        QByteArray gold = FDemo;
        Bytes::SetU32(reinterpret_cast<std::uint8_t*>(gold.data()) + Layout::GoldOffsets[2], 7654321);
        Write(QStringLiteral("patterns/Savedat[1].KRV"), FDemo);
        Write(QStringLiteral("patterns/Savedat[1].KRV.bak"), FDemo);
        Write(QStringLiteral("patterns/Savedat1.KRV.bak"), gold);
        TSaveHistory::SetProgramRoot(FDir.filePath(QStringLiteral("no-history")));
        const TResult result = Run({QStringLiteral("--backups"), QStringLiteral("patterns/Savedat[1].KRV")});
        TSaveHistory::SetProgramRoot(QString());
        const QStringList lines = result.Out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[1].endsWith(QStringLiteral("\t1234567\t") + QDir::toNativeSeparators(FDir.filePath("patterns/Savedat[1].KRV.bak"))),
                 qPrintable(lines[1]));
        QCOMPARE(result.Status, 0);
    }

    // The versions of a save, newest first, from its history and beside it,
    // with the path --changes takes; as JSON the same. A version whose file
    // is gone is named with the reason, and the listing fails.
    void backupsListEveryVersion()
    {
        const QString root = FDir.filePath(QStringLiteral("history"));
        TSaveHistory::SetProgramRoot(root);
        const QString save = FDir.filePath(QStringLiteral("slots/Savedat1.KRV"));
        TSaveHistory history(root);
        const QDateTime first(QDate(2026, 12, 1), QTime(9, 30, 5), Qt::UTC);
        QByteArray gold = FDemo;
        Bytes::SetU32(reinterpret_cast<std::uint8_t*>(gold.data()) + Layout::GoldOffsets[2], 7654321);
        QString error;
        QVERIFY(history.Add(save, {FDemo.begin(), FDemo.end()}, TSaveHistory::Writer::Other, first, error));
        QVERIFY(history.Add(save, {gold.begin(), gold.end()}, TSaveHistory::Writer::Editor, first.addDays(1), error));
        for (const auto& [suffix, days] : {std::pair{".orig", -30}, std::pair{".bak", -15}}) {
            QFile copy(save + QLatin1String(suffix));
            QVERIFY(copy.open(QIODevice::ReadWrite));
            QVERIFY(copy.setFileTime(first.addDays(days), QFileDevice::FileModificationTime));
        }
        const QString time = TBackupList::TimeText(first.addDays(1));

        TResult result = Run({QStringLiteral("--backups"), QStringLiteral("slots/Savedat1.KRV")});
        QStringList lines = result.Out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines[0], QStringLiteral("시각\t쓴 곳\t주인공\t레벨\t세력\t보유금\t화일"));
        QVERIFY2(lines[1].startsWith(time + QStringLiteral("\t이 에디터\t알고트 릴\t23\t릴 상회\t7654321\t")),
                 qPrintable(lines[1]));
        QVERIFY(lines[2].contains(QStringLiteral("\t게임 또는 다른 프로그램\t알고트 릴\t23\t릴 상회\t1234567\t")));
        QVERIFY(lines[3].contains(QStringLiteral("\t백업 (.bak)\t")));
        QVERIFY(lines[4].endsWith(QStringLiteral("\t원본 (.orig)\t알고트 릴\t23\t릴 상회\t1234567\t")
                                  + QDir::toNativeSeparators(save + ".orig")));
        QCOMPARE(result.Err, QString());
        QCOMPARE(result.Status, 0);
        // The path printed is a version --changes compares.
        const QString version = lines[1].section(QLatin1Char('\t'), 6);
        const TResult changes = Run({QStringLiteral("--changes"), QStringLiteral("slots/Savedat1.KRV"), version});
        QCOMPARE(changes.Status, 1);
        QVERIFY2(changes.Out.contains(QStringLiteral("7654321")), qPrintable(changes.Out));

        result = Run({QStringLiteral("--backups"), QStringLiteral("--json"), QStringLiteral("slots/Savedat1.KRV")});
        lines = result.Out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4);
        const QStringList by{"editor", "other", "backup", "original"};
        for (int i = 0; i < 4; ++i) {
            QJsonParseError parse;
            const QJsonObject o = QJsonDocument::fromJson(lines[i].toUtf8(), &parse).object();
            QCOMPARE(parse.error, QJsonParseError::NoError);
            QCOMPARE(o.value("by").toString(), by[i]);
            QVERIFY(QFile::exists(o.value("file").toString()));
            QCOMPARE(o.value("level").toInt(), 23);
        }
        QCOMPARE(QJsonDocument::fromJson(lines[0].toUtf8()).object().value("gold").toInt(), 7654321);
        QCOMPARE(QJsonDocument::fromJson(lines[0].toUtf8()).object().value("time").toString(),
                 first.addDays(1).toString(Qt::ISODate));

        QVERIFY(QFile::remove(version));
        result = Run({QStringLiteral("--backups"), QStringLiteral("slots/Savedat1.KRV")});
        QVERIFY2(result.Out.contains(time + QStringLiteral("\t이 에디터\t읽을 수 없음: 화일이 없습니다.\t\t\t\t")),
                 qPrintable(result.Out));
        QCOMPARE(result.Status, 1);
        TSaveHistory::SetProgramRoot(QString());
    }

    // The window opens the first argument, or the one after a leading "--".
    void windowOrCommandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("commandLine");
        QTest::addColumn<QString>("windowFile");
        QTest::newRow("nothing") << QStringList{"mv4edit"} << false << QString();
        QTest::newRow("a save") << QStringList{"mv4edit", "Savedat1.KRV"} << false << QStringLiteral("Savedat1.KRV");
        QTest::newRow("an option") << QStringList{"mv4edit", "--check", "x"} << true << QString();
        QTest::newRow("a name like an option") << QStringList{"mv4edit", "--", "-odd.KRV"} << false
                                               << QStringLiteral("-odd.KRV");
        QTest::newRow("a lone dash") << QStringList{"mv4edit", "-"} << false << QStringLiteral("-");
        QTest::newRow("short help") << QStringList{"mv4edit", "-h"} << true << QString();
        QTest::newRow("a mistyped option") << QStringList{"mv4edit", "--chek", "x"} << true << QString();
        // Qt's own options are the window's (Qt takes them out of the
        // arguments before the window reads its file).
        QTest::newRow("Qt's -platform") << QStringList{"mv4edit", "-platform", "offscreen", "x.KRV"} << false
                                        << QString();
        QTest::newRow("a restored session") << QStringList{"mv4edit", "-session", "id_key"} << false << QString();
        QTest::newRow("Qt's --style") << QStringList{"mv4edit", "--style", "fusion"} << false << QString();
        QTest::newRow("Qt's --platform=") << QStringList{"mv4edit", "--platform=offscreen"} << false << QString();
    }

    void windowOrCommandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, commandLine);
        QFETCH(QString, windowFile);
        QCOMPARE(TCommandLine::Wanted(arguments), commandLine);
        if (!windowFile.isNull())
            QCOMPARE(TCommandLine::WindowFile(arguments), windowFile);
    }

    // The list --changes writes, line by line as it finds them, is the list
    // the window shows of the same two saves; the real program writes the
    // same.
    void changesListAsTheWindowLists_data()
    {
        QTest::addColumn<QString>("oldFile");
        QTest::addColumn<QString>("newFile");
        QTest::newRow("the gold") << "Savedat1.KRV" << "gold.KRV";
        QTest::newRow("an unnamed byte and a field") << "Savedat1.KRV" << "two.KRV";
        QTest::newRow("equal longer saves") << "long.KRV" << "long.KRV";
        QTest::newRow("a longer save, differing all through") << "long.KRV" << "long-scattered.KRV";
        QTest::newRow("the newer save longer") << "long.KRV" << "long-scattered-longer.KRV";
        QTest::newRow("the older save longer") << "long-scattered-longer.KRV" << "long.KRV";
        QTest::newRow("the demo and a longer save") << "Savedat1.KRV" << "long-scattered.KRV";
        QTest::newRow("saves of the largest size") << "largest.KRV" << "largest-scattered.KRV";
    }

    void changesListAsTheWindowLists()
    {
        QFETCH(QString, oldFile);
        QFETCH(QString, newFile);
        const QString listed = ListedChanges(oldFile, newFile);
        const int status = listed.isEmpty() ? 0 : 1;
        const TResult result = Run({QStringLiteral("--changes"), oldFile, newFile});
        QCOMPARE(result.Err, QString());
        QCOMPARE(result.Status, status);
        QVERIFY(result.Out == listed);  // QCOMPARE would print all of a long list
#ifndef Q_OS_WIN
        QProcess program;
        program.start(QStringLiteral(MV4_EDITOR), {QStringLiteral("--changes"), oldFile, newFile});
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitCode(), status);
        QVERIFY(QString::fromUtf8(program.readAllStandardOutput()) == listed);
        QCOMPARE(program.readAllStandardError(), QByteArray());
#endif
    }

    // A file that does not load as a save is refused as loading refuses
    // it, before a line is written: the first of the two that does not load.
    void changesRefusesWhatLoadingRefuses_data()
    {
        QTest::addColumn<QString>("oldFile");
        QTest::addColumn<QString>("newFile");
        QTest::addColumn<QString>("refused");
        QStringList refused{"notes.txt", "missing.KRV", "empty.KRV",      "folder.KRV",
                            "short.KRV", "magic.KRV",   "size-field.KRV", "hero7.KRV"};
#ifdef Q_OS_UNIX
        refused << "odd/pipe.KRV" << "odd/zero.KRV";
#endif
        for (const QString& file : refused) {
            QTest::addRow("%s, old", qPrintable(file)) << file << "long.KRV" << file;
            QTest::addRow("%s, new", qPrintable(file)) << "long.KRV" << file << file;
        }
        QTest::newRow("both") << "magic.KRV" << "hero7.KRV" << "magic.KRV";
    }

    void changesRefusesWhatLoadingRefuses()
    {
        QFETCH(QString, oldFile);
        QFETCH(QString, newFile);
        QFETCH(QString, refused);
        std::vector<std::uint8_t> image;
        const TSaveError error = SaveFile::Load(refused, image);
        QVERIFY(error);
        const TResult result = Run({QStringLiteral("--changes"), oldFile, newFile});
        QCOMPARE(result.Status, 2);
        QCOMPARE(result.Out, QString());
        QCOMPARE(result.Err, LoadErrorLines(refused, error));
    }

#ifdef Q_OS_UNIX
    // A save that cannot be opened or read whole, in a child whose opens or
    // reads fail: refused as loading refuses it, before a line is written.
    void changesRefusesASaveThatCannotBeRead_data()
    {
        QTest::addColumn<int>("fault");  // a TDiskFaults::Fault
        QTest::newRow("it cannot be opened") << int(TDiskFaults::Fault::FailsOpens);
        QTest::newRow("no byte can be read") << int(TDiskFaults::Fault::FailsReads);
        QTest::newRow("the header reads, the rest does not") << int(TDiskFaults::Fault::FailsLaterReads);
    }

    void changesRefusesASaveThatCannotBeRead()
    {
        QFETCH(int, fault);
        const TResult result = InChild([fault] { TDiskFaults::Set(TDiskFaults::Fault(fault)); },
                                       {QStringLiteral("--changes"), QStringLiteral("long.KRV"),
                                        QStringLiteral("long-scattered.KRV")});
        const QByteArray loaded = RunInChild([fault] {
            TDiskFaults::Set(TDiskFaults::Fault(fault));
            std::vector<std::uint8_t> image;
            const TSaveError error = SaveFile::Load(QStringLiteral("long.KRV"), image);
            return LoadErrorLines(QStringLiteral("long.KRV"), error).toUtf8();
        });
        QVERIFY(loaded.startsWith("mv4edit: long.KRV: "));
        QCOMPARE(result.Status, 2);
        QCOMPARE(result.Out, QString());
        QCOMPARE(result.Err, QString::fromUtf8(loaded));
    }

    // The game writes the old save in place while --changes reads it (the
    // tear: "first" counts the reads from the file's first byte, which are
    // the first bytes, the whole file twice as a load reads it, and the
    // layout again once the saves are compared). During the checks: refused
    // as loading refuses it, before a line is written. While the saves are
    // compared: found at the end, when the list, which may be half the old
    // file and half the new, has been written; the command ends with status
    // 2 and says so.
    void changesOfASaveWrittenMeanwhile_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("cut");
        QTest::addColumn<bool>("listed");
        QTest::newRow("during the first read of the whole") << 2 << 1000 << false;
        QTest::newRow("between the two reads of the whole") << 3 << 0 << false;
        QTest::newRow("while the saves are compared") << 4 << 0 << true;
    }

    void changesOfASaveWrittenMeanwhile()
    {
        QFETCH(int, first);
        QFETCH(int, cut);
        QFETCH(bool, listed);
        const QString oldFile = QStringLiteral("torn.KRV");
        Write(oldFile, Sized(FDemo, 300000));
        const QByteArray newer = Scattered(Sized(FDemo, 300000));
        const QByteArray name = QFile::encodeName(oldFile);
        const TResult result = InChild(
            [&] {
                TDiskFaults::TearReads(name.constData(), newer.constData(), std::size_t(newer.size()), first,
                                       std::size_t(cut), false);
            },
            {QStringLiteral("--changes"), oldFile, QStringLiteral("long-scattered.KRV")});
        QCOMPARE(result.Status, 2);
        const QString list = ListedChanges(QStringLiteral("long.KRV"), QStringLiteral("long-scattered.KRV"));
        QVERIFY(result.Out == (listed ? list : QString()));
        const QString changed = FileError::Line(oldFile, FileError::Cause(FileError::Unreadable::ChangedWhileRead));
        QCOMPARE(result.Err, LoadErrorLines(oldFile, TSaveError(TSaveError::Kind::ReadFailed, changed)));
    }
#endif

    // Output that cannot be written (a full disk, a closed pipe) is no
    // success.
    void unwritableOutput_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("check") << QStringList{"--check", "Savedat1.KRV"};
        QTest::newRow("dump") << QStringList{"--dump", "Savedat1.KRV"};
        QTest::newRow("dump, text") << QStringList{"--dump", "--text", "Savedat1.KRV"};
        QTest::newRow("changes") << QStringList{"--changes", "Savedat1.KRV", "gold.KRV"};
        QTest::newRow("help") << QStringList{"--help"};
    }

    void unwritableOutput()
    {
        QFETCH(QStringList, arguments);
        TFullDevice out;
        out.open(QIODevice::WriteOnly);
        QBuffer err;
        err.open(QIODevice::WriteOnly);
        const int status = TCommandLine::Run(QStringList{QStringLiteral("mv4edit")} + arguments, out, err);
        QCOMPARE(status, int(TCommandLine::Trouble));
        QCOMPARE(QString::fromUtf8(err.data()), QStringLiteral("mv4edit: 결과를 쓰지 못했습니다.\n"));
    }

    // The JSON holds every record of every table, each named field exactly
    // once with its value, and the names decoded.
    void dumpIsJsonOfEveryNamedField()
    {
        const TResult result = Run({QStringLiteral("--dump"), QStringLiteral("Savedat1.KRV")});
        QCOMPARE(result.Status, 0);
        QJsonParseError error;
        const QJsonObject dump = QJsonDocument::fromJson(result.Out.toUtf8(), &error).object();
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));

        QCOMPARE(dump.value("file").toString(), QStringLiteral("Savedat1.KRV"));
        QCOMPARE(dump.value("size").toInt(), int(Layout::LayoutEnd));
        QCOMPARE(dump.value("persons").toArray().size(), Layout::PersonCount);
        QCOMPARE(dump.value("cities").toArray().size(), Layout::CityCount);
        QCOMPARE(dump.value("items").toArray().size(), Layout::ItemCount);
        QCOMPARE(dump.value("ships").toArray().size(), Layout::ShipCount);
        QCOMPARE(dump.value("forces").toArray().size(), Layout::ProtagonistCount);

        qsizetype fields = dump.value("header").toObject().value("fields").toObject().size()
            + dump.value("protagonist").toObject().value("fields").toObject().size();
        for (const char* table : {"forces", "persons", "cities", "items", "ships"}) {
            const QJsonArray records = dump.value(table).toArray();
            for (int i = 0; i < records.size(); ++i) {
                const QJsonObject record = records.at(i).toObject();
                QCOMPARE(record.value("index").toInt(), i);
                fields += record.value("fields").toObject().size();
            }
        }
        QCOMPARE(fields, qsizetype(TSaveFields::Instance().Fields().size()));

        const QJsonObject header = dump.value("header").toObject().value("fields").toObject();
        QCOMPARE(header.value(QStringLiteral("파일 식별자")).toString(), QStringLiteral("MERIVANTO4W9"));
        QCOMPARE(header.value(QStringLiteral("성")).toString(), QStringLiteral("릴"));
        QCOMPARE(dump.value("protagonist").toObject().value("name").toString(), QStringLiteral("릴 알고트"));
        const QJsonObject force = dump.value("forces").toArray().at(1).toObject();
        QCOMPARE(force.value("name").toString(), QStringLiteral("릴 상회"));
        QCOMPARE(force.value("fields").toObject().value(QStringLiteral("보유금")).toInt(), 1234567);
        const QJsonObject person = dump.value("persons").toArray().at(2).toObject();
        QCOMPARE(person.value("name").toString(), QStringLiteral("릴 알고트"));
        QCOMPARE(person.value("fields").toObject().value(QStringLiteral("소속")).toInt(), 1);
        QCOMPARE(person.value("names").toObject().value(QStringLiteral("소속")).toString(), QStringLiteral("릴 상회"));
        const QJsonObject ship = dump.value("ships").toArray().at(0).toObject();
        QCOMPARE(ship.value("name").toString(), QStringLiteral("바다의 별"));
        QCOMPARE(ship.value("fields").toObject().value(QStringLiteral("이름")).toString(), QStringLiteral("바다의 별"));
    }

    // A text field holding a quote, a backslash, a control byte and a byte
    // that starts no character: still valid JSON, and no byte of it lost.
    void dumpKeepsOddTextBytes()
    {
        const TResult result = Run({QStringLiteral("--dump"), QStringLiteral("odd-name.KRV")});
        QVERIFY2(result.Status == 0, qPrintable(result.Err));
        QJsonParseError error;
        const QJsonObject dump = QJsonDocument::fromJson(result.Out.toUtf8(), &error).object();
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
        const QString name =
            dump.value("ships").toArray().at(0).toObject().value("fields").toObject().value(QStringLiteral("이름")).toString();
        QCOMPARE(name.left(3), QStringLiteral("\"\\\x01"));
        QCOMPARE(StoredText::Encode(name), OddName);
    }

    // A name's byte that starts no character is shown as its stand-in
    // everywhere a save's text is shown, and the ASCII byte after it stays:
    // the listing, the list of changes, the JSON names.
    void textsShowStandInsAndLoseNoByte()
    {
        const QString shown = QStringLiteral("A") + StoredText::StandInFor(0xC9) + QStringLiteral("AB");
        const TResult text = Run({QStringLiteral("--dump"), QStringLiteral("--text"), QStringLiteral("bad-lead.KRV")});
        QCOMPARE(text.Status, 0);
        const QStringList ship = text.Out.split(QLatin1Char('\n')).filter(QStringLiteral("함선 0 "));
        QCOMPARE(ship.size(), 1);
        QVERIFY2(ship.first().startsWith(QStringLiteral("함선 0 (%1): 이름 \"%1\"").arg(shown)), qPrintable(ship.first()));
        const TResult changes =
            Run({QStringLiteral("--changes"), QStringLiteral("Savedat1.KRV"), QStringLiteral("bad-lead.KRV")});
        QCOMPARE(changes.Status, 1);
        QVERIFY2(changes.Out.contains(QStringLiteral("이름: ")) && changes.Out.contains(QStringLiteral("→ \"%1\"").arg(shown)),
                 qPrintable(changes.Out));
        const TResult json = Run({QStringLiteral("--dump"), QStringLiteral("bad-lead.KRV")});
        const QJsonObject dump = QJsonDocument::fromJson(json.Out.toUtf8()).object();
        QCOMPARE(dump.value("ships").toArray().at(0).toObject().value("name").toString(), shown);
    }

    // The Korean listing: one line a record, in the words of the list of
    // changes.
    void dumpTextListsEachRecordOnALine_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("demo") << QStringLiteral("Savedat1.KRV");
        QTest::newRow("a line break in a ship's name") << QStringLiteral("line-break.KRV");
        QTest::newRow("odd bytes in a ship's name") << QStringLiteral("odd-name.KRV");
    }

    void dumpTextListsEachRecordOnALine()
    {
        QFETCH(QString, file);
        const TResult result = Run({QStringLiteral("--dump"), QStringLiteral("--text"), file});
        QCOMPARE(result.Status, 0);
        const QStringList lines = result.Out.split(QLatin1Char('\n'));
        for (const char* heading : {"[헤더]", "[주인공]", "[세력]", "[인물]", "[도시]", "[아이템]", "[함선]"})
            QVERIFY2(lines.contains(QString::fromUtf8(heading)), heading);
        // Two lines of the file, a blank line and a heading for each of the
        // seven tables, a line for each field of the header and of the
        // protagonist block, and one for each other record; then the end.
        // Empty slots are left out, as the window leaves them out: a person
        // whose constitution is 0, a ship whose type is 38 or more.
        QFile saved(file);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray bytes = saved.readAll();
        const auto empty = [&bytes](TSaveFields::Record owner, int index) {
            if (owner == TSaveFields::Record::Person)
                return bytes.at(qsizetype(Layout::PersonTableOffset + std::size_t(index) * Layout::PersonRecordSize
                                          + Layout::Person::Constitution)) == 0;
            if (owner == TSaveFields::Record::Ship)
                return qint8(bytes.at(qsizetype(Layout::ShipTableOffset + std::size_t(index) * Layout::ShipRecordSize
                                                + Layout::Ship::Type))) >= Layout::FirstEmptyShipType;
            return false;
        };
        std::set<std::pair<int, int>> records;
        int single = 0;
        int persons = 0;
        int ships = 0;
        for (const TSaveFields::Field& field : TSaveFields::Instance().Fields()) {
            if (field.Owner == TSaveFields::Record::Header || field.Owner == TSaveFields::Record::Protagonist)
                ++single;
            else if (!empty(field.Owner, field.Index) && records.insert({int(field.Owner), field.Index}).second) {
                persons += field.Owner == TSaveFields::Record::Person;
                ships += field.Owner == TSaveFields::Record::Ship;
            }
        }
        QVERIFY(persons > 0 && persons < Layout::PersonCount);
        QVERIFY(ships > 0 && ships < Layout::ShipCount);
        QCOMPARE(lines.size(), 2 + 2 * 7 + single + int(records.size()) + 1);
        QCOMPARE(lines.last(), QString());
        const auto starting = [&lines](const QString& start) {
            return int(std::count_if(lines.begin(), lines.end(), [&start](const QString& line) { return line.startsWith(start); }));
        };
        QCOMPARE(starting(QStringLiteral("인물 ")), persons);
        QCOMPARE(starting(QStringLiteral("함선 ")), ships);
        if (file != QLatin1String("Savedat1.KRV"))
            return;
        QVERIFY(lines.contains(QStringLiteral("세력명: \"릴 상회\"")));
        QVERIFY(lines.contains(QStringLiteral("세력 1 (릴 상회): 보유금 1234567")));
        QVERIFY(lines.contains(QStringLiteral("인물 2 (릴 알고트): 소속 릴 상회, 체력 70, 민첩 60, 매력 65, 지력 72, "
                                              "정신 68, 운세 50, 숨김 표식 0, HP 90, 무기 없음, 방어구 없음, "
                                              "소지품1 없음, 소지품2 없음, 소지품3 없음")));
    }

#ifndef Q_OS_WIN
    // Output to a pipe whose reader has gone (mv4edit --dump | head) ends the
    // program quietly, as it ends ls: by SIGPIPE, which a shell tells as
    // status 141, and with nothing on its errors. Output to a full disk is
    // still told, with status 2. The real program, its output a pipe whose
    // reading end is closed before it starts (or /dev/full).
    void closedPipeEndsQuietly_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("full");  // /dev/full rather than a closed pipe
        QTest::newRow("dump, a closed pipe") << QStringList{"--dump", "Savedat1.KRV"} << false;
        QTest::newRow("dump as text, a closed pipe") << QStringList{"--dump", "--text", "Savedat1.KRV"} << false;
        QTest::newRow("check, a closed pipe") << QStringList{"--check", "Savedat1.KRV"} << false;
        QTest::newRow("list, a closed pipe") << QStringList{"--list", "slots"} << false;
        QTest::newRow("help, a closed pipe") << QStringList{"--help"} << false;
        QTest::newRow("dump, a full disk") << QStringList{"--dump", "Savedat1.KRV"} << true;
        QTest::newRow("dump as text, a full disk") << QStringList{"--dump", "--text", "Savedat1.KRV"} << true;
        QTest::newRow("list, a full disk") << QStringList{"--list", "slots"} << true;
    }

    void closedPipeEndsQuietly()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, full);
        QProcess program;
        // In the child, before the program starts: its output replaced.
        program.setChildProcessModifier([full] {
            if (full) {
                const int fd = ::open("/dev/full", O_WRONLY);
                ::dup2(fd, STDOUT_FILENO);
                return;
            }
            int ends[2];
            if (::pipe(ends) != 0)
                ::_exit(99);
            ::close(ends[0]);
            ::dup2(ends[1], STDOUT_FILENO);
        });
        program.start(QStringLiteral(MV4_EDITOR), arguments);
        QVERIFY(program.waitForFinished(30000));
        if (full) {
            QCOMPARE(program.exitStatus(), QProcess::NormalExit);
            QCOMPARE(program.exitCode(), int(TCommandLine::Trouble));
            QCOMPARE(QString::fromUtf8(program.readAllStandardError()), QStringLiteral("mv4edit: 결과를 쓰지 못했습니다.\n"));
        } else {
            QCOMPARE(program.exitStatus(), QProcess::CrashExit);
            QCOMPARE(program.exitCode(), SIGPIPE);
            QCOMPARE(program.readAllStandardError(), QByteArray());
        }
    }

    // As a shell sees it: mv4edit ... | head ends with status 141, and the
    // shell's terminal shows nothing of it. The JSON is far longer than a
    // pipe holds.
    void aClosedPipeIsStatus141InAShell()
    {
        QProcess shell;
        shell.start(QStringLiteral("bash"),
                    {QStringLiteral("-c"), QStringLiteral("\"$0\" --dump Savedat1.KRV | head -c 10 >/dev/null; "
                                                          "echo ${PIPESTATUS[0]}"),
                     QStringLiteral(MV4_EDITOR)});
        QVERIFY(shell.waitForFinished(30000));
        QCOMPARE(QString::fromUtf8(shell.readAllStandardOutput()).trimmed(), QStringLiteral("141"));
        QCOMPARE(shell.readAllStandardError(), QByteArray());
    }

    // Names whose bytes are no UTF-8, as a disk from Korean Windows has
    // them: listed, checked and dumped, each byte shown as \xHH (JSON: the
    // stand-in \udcHH). The shown path, typed back in bash's $'...', names
    // the file for the real program.
    void namesThatAreNoUtf8_data()
    {
        QTest::addColumn<QByteArray>("folder");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("shownFolder");
        QTest::addColumn<QString>("shownName");
        QTest::addColumn<QString>("jsonName");  // as the JSON writes it, quotes and all

        QTest::newRow("Latin-1 bytes") << QByteArray("latin1") << QByteArray("Save\xff\xfe.KRV") << QStringLiteral("latin1")
                                       << QStringLiteral("Save\\xff\\xfe.KRV") << QStringLiteral("\"Save\\udcff\\udcfe.KRV\"");
        // "파도누리4" in code page 949; C4 B5 in it happen to be UTF-8 (U+0135).
        QTest::newRow("a folder named in code page 949")
            << QByteArray("\xc6\xc4\xb5\xb5\xb4\xa9\xb8\xae" "4") << QByteArray("Savedat1.KRV")
            << QStringLiteral("\\xc6\u0135\\xb5\\xb4\\xa9\\xb8\\xae4") << QStringLiteral("Savedat1.KRV")
            << QStringLiteral("\"Savedat1.KRV\"");
    }

    void namesThatAreNoUtf8()
    {
        QFETCH(QByteArray, folder);
        QFETCH(QByteArray, name);
        QFETCH(QString, shownFolder);
        QFETCH(QString, shownName);
        QFETCH(QString, jsonName);
        const QByteArray file = folder + '/' + name;
        QVERIFY(::mkdir(folder.constData(), 0700) == 0);
        // Qt's removal of the test's folder sees no such name: they go here.
        const auto removeAfter = qScopeGuard([&] {
            ::unlink(file.constData());
            ::rmdir(folder.constData());
        });
        {
            QFile save;
            const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
            QVERIFY(fd >= 0 && save.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
            QCOMPARE(save.write(FDemo), FDemo.size());
        }
        const QString shownPath = shownFolder + QLatin1Char('/') + shownName;
        const QString summary = QStringLiteral("\t알고트 릴\t23\t릴 상회\t1234567\t\n");

        TResult result = Run({QStringLiteral("--list"), SystemPath::Decode(folder)});
        QCOMPARE(result.Out, QStringLiteral("화일\t주인공\t레벨\t세력\t보유금\t백업\n") + shownName + summary);
        QCOMPARE(result.Status, 0);
        result = Run({QStringLiteral("--list"), QStringLiteral("--json"), SystemPath::Decode(folder)});
        QVERIFY2(result.Out.startsWith(QStringLiteral("{\"file\": ") + jsonName + QStringLiteral(", \"save\": true")),
                 qPrintable(result.Out));
        result = Run({QStringLiteral("--check"), SystemPath::Decode(file)});
        QCOMPARE(result.Out, shownPath + QStringLiteral(": 정상\n"));
        QCOMPARE(result.Status, 0);
        result = Run({QStringLiteral("--dump"), QStringLiteral("--text"), SystemPath::Decode(file)});
        QVERIFY2(result.Out.startsWith(QStringLiteral("화일: ") + shownPath + QStringLiteral("\n크기: 30742 바이트\n")),
                 qPrintable(result.Out.left(200)));

        QProcess shell;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        shell.setProcessEnvironment(environment);
        shell.start(QStringLiteral("bash"), {QStringLiteral("-c"), QStringLiteral("\"$0\" --check $'%1'").arg(shownPath),
                                             QStringLiteral(MV4_EDITOR)});
        QVERIFY(shell.waitForFinished(30000));
        QCOMPARE(QString::fromUtf8(shell.readAllStandardOutput()), shownPath + QStringLiteral(": 정상\n"));
        QCOMPARE(shell.exitCode(), 0);
    }

    // Why a file is not read, by what stands at its name, named on a line of
    // its own: --check gives the message and the cause, --list the same on
    // the file's line. The real program; a file the player may not read is
    // read by user nobody, as root reads any file.
    void unreadFilesSayWhy_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("cause");
        QTest::addColumn<bool>("listed");  // --list has a line for it

        const QString notFound = QStringLiteral("읽을 화일을 찻을 수 없습니다.");
        QTest::newRow("empty") << "empty" << notFound << QStringLiteral("화일이 비어 있습니다(0 바이트).") << true;
        QTest::newRow("a folder") << "folder" << notFound << QStringLiteral("그 이름으로 폴더가 있습니다.") << false;
        QTest::newRow("no permission to read") << "unreadable" << QStringLiteral("읽을 화일을 여는데 실패했습니다.")
                                               << QStringLiteral("화일을 읽을 권한이 없습니다.") << true;
        QTest::newRow("a named pipe") << "fifo" << notFound << APipe << true;
        QTest::newRow("a device") << "device" << notFound << ADevice << true;
        QTest::newRow("missing") << "missing" << notFound << NoFile << false;
        QTest::newRow("a link to nothing") << "dangling" << notFound << NoFile << true;
    }

    void unreadFilesSayWhy()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QFETCH(QString, cause);
        QFETCH(bool, listed);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString save = dir.filePath(QStringLiteral("Savedat1.KRV"));
        const QByteArray path = QFile::encodeName(save);
        if (kind == "empty")
            Write(save, QByteArray());
        else if (kind == "folder")
            QVERIFY(QDir().mkdir(save));
        else if (kind == "unreadable")
            Write(save, FDemo);
        else if (kind == "fifo")
            QCOMPARE(::mkfifo(path.constData(), 0600), 0);
        else if (kind == "device")
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), save));
        else if (kind == "dangling")
            QVERIFY(QFile::link(QStringLiteral("nothing"), save));
        QStringList prefix;
        if (kind == "unreadable") {
            // Root reads any file: the reader is user nobody, who may enter
            // the folder but not read the file.
            QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
            QVERIFY(::chmod(path.constData(), 0600) == 0);
            if (::geteuid() == 0) {
                if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
                    QSKIP("root reads any file, and setpriv, to read as another user, is not installed");
                prefix = QStringList{QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"),
                                     QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups")};
            }
        }
        const auto run = [&](const QStringList& arguments, QString& out) {
            QProcess program;
            program.setWorkingDirectory(dir.path());
            const QStringList command = prefix + QStringList{QStringLiteral(MV4_EDITOR)} + arguments;
            program.start(command.first(), command.mid(1));
            // A hang guard only: nothing here is waited on.
            if (!program.waitForFinished(20000))
                program.kill();
            out = QString::fromUtf8(program.readAllStandardOutput());
            return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
        };

        QString out;
        QCOMPARE(run({QStringLiteral("--check"), QStringLiteral("Savedat1.KRV")}, out), 1);
        QCOMPARE(out, QStringLiteral("Savedat1.KRV: %1\nSavedat1.KRV: %2\n")
                          .arg(message, Cause(cause, QStringLiteral("Savedat1.KRV"))));
        const int status = run({QStringLiteral("--list")}, out);
        if (!listed) {
            QCOMPARE(out, QString());
            QCOMPARE(status, 0);
            return;
        }
        QCOMPARE(out, QStringLiteral("화일\t주인공\t레벨\t세력\t보유금\t백업\n"
                                     "Savedat1.KRV\t세이브 아님: %1 %2\t\t\t\t\n")
                          .arg(message, Cause(cause, QStringLiteral("./Savedat1.KRV"))));
        QCOMPARE(status, 1);
    }

    // The real program lists a folder whose saves' names stand for a named
    // pipe and for its own standard input (a pipe no one writes to): it ends
    // within seconds, each named with its cause, and the save beside them
    // listed.
    void listingWaitsOnNoPipe()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Write(dir.filePath(QStringLiteral("Savedat1.KRV")), FDemo);
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("fifo"))).constData(), 0600), 0);
        QVERIFY(QFile::link(QStringLiteral("fifo"), dir.filePath(QStringLiteral("Savedat2.KRV"))));
        QVERIFY(QFile::link(QStringLiteral("/dev/stdin"), dir.filePath(QStringLiteral("Savedat3.KRV"))));
        QProcess program;
        program.setWorkingDirectory(dir.path());
        program.start(QStringLiteral(MV4_EDITOR), {QStringLiteral("--list")});
        QVERIFY(program.waitForStarted());
        // A hang guard only: the listing takes a fraction of a second.
        const bool ended = program.waitForFinished(20000);
        if (!ended)
            program.kill();
        QVERIFY2(ended, "the listing waited on a pipe");
        const QStringList lines = QString::fromUtf8(program.readAllStandardOutput()).split(QLatin1Char('\n'));
        QCOMPARE(lines.value(1), QStringLiteral("Savedat1.KRV\t알고트 릴\t23\t릴 상회\t1234567\t"));
        QCOMPARE(lines.value(2), QStringLiteral("Savedat2.KRV\t세이브 아님: 읽을 화일을 찻을 수 없습니다. %1\t\t\t\t")
                                     .arg(Cause(APipe, "./Savedat2.KRV")));
        QCOMPARE(lines.value(3), QStringLiteral("Savedat3.KRV\t세이브 아님: 읽을 화일을 찻을 수 없습니다. %1\t\t\t\t")
                                     .arg(Cause(APipe, "./Savedat3.KRV")));
        QCOMPARE(program.exitCode(), 1);
    }

    // The real program: the command line needs no display at all, and its
    // output is UTF-8 whatever the locale.
    void runsWithoutADisplay()
    {
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("LANG"), QStringLiteral("C"));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(MV4_EDITOR), {QStringLiteral("--check"), QStringLiteral("Savedat1.KRV"),
                                                    QStringLiteral("notes.txt")});
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()),
                 QStringLiteral("Savedat1.KRV: 정상\nnotes.txt: 올바른 파도누리4의 데이터가 아닙니다.\n"
                                "notes.txt: 크기 21 바이트, 세이브는 적어도 30742 바이트\n"));
        QCOMPARE(program.readAllStandardError(), QByteArray());
        QCOMPARE(program.exitCode(), 1);
    }
#endif
};

QTEST_GUILESS_MAIN(TstCommandLine)
#include "tst_commandline.moc"
