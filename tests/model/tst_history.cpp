// The versions of a save kept in the user's data folder: in order, with who
// wrote each and its summary; the same bytes once; pruned by count, age and
// size; and a history that is broken in part still lists what it can.

#include "support/TSaveFixture.h"

#include "save/TSaveHistory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The fill seed is fixed, so equal gold gives equal bytes and different gold gives different
// bytes. The tests rely on both: gold tells the versions apart, and repeating it makes a
// duplicate.
std::vector<std::uint8_t> SaveWithGold(std::int32_t gold)
{
    const QByteArray bytes = TSaveFixture().FillUnnamed(3).SetGold(0, gold).Bytes();
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// A fixed moment in UTC, so that the times read back can be compared exactly, whatever the clock
// or time zone.
const QDateTime Start = QDateTime(QDate(2026, 12, 1), QTime(12, 0, 0), Qt::UTC);

}  // namespace

class TstHistory : public QObject
{
    Q_OBJECT

    QTemporaryDir FRoot;
    // Only a path: no test writes a file there, since Add is handed the bytes directly.
    QString FSave;

private slots:
    void init()
    {
        // Qt Test calls init before each test function and each data row, while FRoot stays the
        // same. The counter gives each run another path, and so an empty history even under the
        // shared "history" folder.
        static int run = 0;
        FSave = FRoot.filePath(QStringLiteral("game%1/Savedat1.KRV").arg(++run));
    }

    void versionsComeBackNewestFirstWithWhoWroteThem()
    {
        TSaveHistory history(FRoot.filePath("history"));
        QString error;
        const TSaveHistory::Writer by[] = {TSaveHistory::Writer::Other, TSaveHistory::Writer::Editor,
                                           TSaveHistory::Writer::Editor, TSaveHistory::Writer::Other};
        // Steps of 61 seconds change both minute and second: 12:00:00, 12:01:01, 12:02:02,
        // 12:03:03.
        for (int i = 0; i < 4; ++i)
            QVERIFY2(history.Add(FSave, SaveWithGold(1000 + i), by[i], Start.addSecs(i * 61), error), qPrintable(error));
        QStringList problems;
        const QList<TSaveHistory::Version> versions = history.Versions(FSave, problems);
        QCOMPARE(problems, QStringList());
        QCOMPARE(versions.size(), 4);
        for (int i = 0; i < 4; ++i) {
            // Added oldest first, listed newest first: i = 0, with gold 1000, is found at index 3.
            const TSaveHistory::Version& v = versions[3 - i];
            QCOMPARE(v.Gold, 1000 + i);
            QCOMPARE(v.By, by[i]);
            QCOMPARE(v.Time, Start.addSecs(i * 61));
            QCOMPARE(v.Problem, QString());
            QVERIFY(QFile::exists(v.File));
        }
        // Another save of the same name elsewhere has a history of its own.
        QStringList none;
        QCOMPARE(history.Versions(FSave + "-other/Savedat1.KRV", none).size(), 0);
        QVERIFY(history.FolderFor(FSave).startsWith(FRoot.filePath("history/Savedat1.KRV-")));
    }

    void theSameBytesAreKeptOnce()
    {
        TSaveHistory history(FRoot.filePath("history"));
        QString error;
        QVERIFY(history.Add(FSave, SaveWithGold(5), TSaveHistory::Writer::Editor, Start, error));
        // Writer and time differ here, so only the bytes can make it a duplicate. Add still
        // reports success.
        QVERIFY(history.Add(FSave, SaveWithGold(5), TSaveHistory::Writer::Other, Start.addSecs(5), error));
        QStringList problems;
        QCOMPARE(history.Versions(FSave, problems).size(), 1);
        // Counted on disk as well, as a second file could lie there unlisted.
        QCOMPARE(QDir(history.FolderFor(FSave)).entryList({"*.KRV"}, QDir::Files).size(), 1);
    }

    void pruning_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("days");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<int>("left");  // of 10 versions a day apart, the newest 20 days ago... now
        QTest::newRow("by count: the newest 3") << 3 << 0 << qint64(1) << 3;
        // A version stays if it is among the newest 2 or younger than 5 days. The ages are whole
        // days plus a minute, so those of 0 to 4 days stay, which makes 5.
        QTest::newRow("by age: younger than 5 days, beyond a count of 2") << 2 << 5 << qint64(1) << 5;
        // Count and age would keep all ten. The size limit overrides them: each save has 30742
        // bytes, so four fill the 122968 exactly.
        QTest::newRow("by size: what fits in four versions' bytes") << 30 << 30 << qint64(4 * 30742) << 4;
    }

    void pruning()
    {
        QFETCH(int, count);
        QFETCH(int, days);
        QFETCH(qint64, bytes);
        QFETCH(int, left);
        // A size limit of one byte is none in the first two rows.
        if (bytes == 1)
            bytes = qint64(1) << 40;
        // Prune is given no save, so each row has its own root; versions left by another row could
        // otherwise change the number removed.
        const QString root = FRoot.filePath(QStringLiteral("prune-%1").arg(QTest::currentDataTag()));
        TSaveHistory history(root);
        QString error;
        const QDateTime now = Start.addDays(10);
        // Gold 9 is one minute old and gold 0 nine days and a minute. The extra minute keeps every
        // version off the exact day limit.
        for (int i = 0; i < 10; ++i)
            QVERIFY(history.Add(FSave, SaveWithGold(i), TSaveHistory::Writer::Editor, now.addDays(i - 9).addSecs(-60),
                                error));
        TSaveHistory::Limits limits;
        limits.Count = count;
        limits.Days = days;
        limits.Bytes = bytes;
        QCOMPARE(history.Prune(limits, now), 10 - left);
        QStringList problems;
        const QList<TSaveHistory::Version> versions = history.Versions(FSave, problems);
        QCOMPARE(versions.size(), left);
        // The newest stay.
        for (int i = 0; i < left; ++i) {
            QCOMPARE(versions[i].Gold, 9 - i);
            QCOMPARE(versions[i].Problem, QString());
        }
        QCOMPARE(QDir(history.FolderFor(FSave)).entryList({"*.KRV"}, QDir::Files).size(), left);
    }

    // A broken index and a missing version file are shown for what they are;
    // nothing is deleted, and the next version is still kept.
    void aBrokenHistoryListsWhatItCan()
    {
        TSaveHistory history(FRoot.filePath("history"));
        QString error;
        QVERIFY(history.Add(FSave, SaveWithGold(1), TSaveHistory::Writer::Editor, Start, error));
        QVERIFY(history.Add(FSave, SaveWithGold(2), TSaveHistory::Writer::Editor, Start.addSecs(60), error));
        QStringList problems;
        QList<TSaveHistory::Version> versions = history.Versions(FSave, problems);
        // Index 1 is the older version, gold 1. Its file goes while the index still lists it.
        QVERIFY(QFile::remove(versions[1].File));
        versions = history.Versions(FSave, problems);
        // A missing file is told in the version's own Problem, not in the list for the whole
        // history.
        QCOMPARE(problems, QStringList());
        QCOMPARE(versions.size(), 2);
        QCOMPARE(versions[1].Problem, QStringLiteral("화일이 없습니다."));

        const QString index = QDir(history.FolderFor(FSave)).filePath("index.json");
        QVERIFY(WriteFileBytes(index, "{\"save\": \"half"));
        versions = history.Versions(FSave, problems);
        QCOMPARE(problems.size(), 1);
        QVERIFY(problems[0].startsWith(QStringLiteral("저장 기록의 색인을 읽을 수 없어")));
        // Without a readable index only the version whose file remains can be listed; gold 1 lost
        // its file above.
        QCOMPARE(versions.size(), 1);
        QCOMPARE(versions[0].Gold, 2);

        QVERIFY2(history.Add(FSave, SaveWithGold(3), TSaveHistory::Writer::Other, Start.addSecs(120), error),
                 qPrintable(error));
        // Emptied so that the check below sees only what the next call reports.
        problems.clear();
        versions = history.Versions(FSave, problems);
        QCOMPARE(problems, QStringList());
        // The Add started a new index that took in the surviving gold 2 as well as the new gold 3.
        QCOMPARE(versions.size(), 2);
        QCOMPARE(versions[0].Gold, 3);
        QCOMPARE(versions[1].Gold, 2);
        // The unreadable index is renamed, not overwritten, so its content can still be looked at.
        const QStringList aside = QDir(history.FolderFor(FSave)).entryList({"index.json.broken-*"}, QDir::Files);
        QCOMPARE(aside.size(), 1);
    }

    void aFolderThatCannotBeMadeIsSaid()
    {
        const QString blocked = FRoot.filePath("blocked");
        QVERIFY(WriteFileBytes(blocked, "a file where the folder should be"));
        TSaveHistory history(blocked);
        QString error;
        QVERIFY(!history.Add(FSave, SaveWithGold(1), TSaveHistory::Writer::Editor, Start, error));
        QCOMPARE(error.section('\n', 0, 0), QStringLiteral("지난 버전을 저장 기록에 남기지 못했습니다."));
        // Everything after the first line: the cause, naming the file in the way and then the
        // folder that was wanted.
        QCOMPARE(error.section('\n', 1),
                 QStringLiteral("원인: 폴더가 있어야 할 자리에 화일이 있습니다: %1 (%2)")
                     .arg(QDir::toNativeSeparators(blocked), QDir::toNativeSeparators(history.FolderFor(FSave))));
    }
};

QTEST_GUILESS_MAIN(TstHistory)
#include "tst_history.moc"
