// The save file is shared with the game: another program writes it while the
// window has it open. The window looks at it again before every save and
// when it is activated; a newer save is loaded, or the player's changes are
// carried onto it, and nothing the game wrote is written over unasked.

#include "support/TFormRunner.h"
#include "support/TScriptedAnswerer.h"

#include "Mv4Edit/TDataCtrl.h"
#include "kit/TSpinEdit.h"
#include "kit/TStringGrid.h"
#include "save/Bytes.h"
#include "save/SaveLayout.h"
#include "save/ShareRules.h"
#include "save/TSaveBackup.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

const QString Changed = QStringLiteral(
    "이 화일이 다른 프로그램(게임)에서 바뀌었습니다.\n바뀐 화일에 지금까지 바꾼 내용을 옮겨 적용할까요?\n"
    "(아니오: 바뀐 화일을 읽고, 이 에디터에서 바꾼 내용은 버립니다. 되돌리기로 다시 살릴 수 있습니다.)");
const QString Gone = QStringLiteral(
    "이 화일이 다른 프로그램에서 바뀌어 읽을 수 없습니다(또는 없어졌습니다).\n그래도 지금 내용으로 저장할까요?");
const QString CloseQuestion = QStringLiteral("변경된 데이터를 저장하고 종료하시겟습니까?.");
const QString Reloaded = QStringLiteral("다른 프로그램이 저장한 새 내용을 읽었습니다 (");
const QString BothMark = QStringLiteral("◆ 양쪽에서 바꿈");

constexpr int Hero = 12;   // a person of the protagonist's force
constexpr int Sword = 20;  // an item the game hands to the protagonist

// Protagonist 0 (force 0, "한 상회") with gold 1111; item 20 in state 6,
// item 21 in state 0; person 12 of force 0; city 0 held 50 by force 0 and 30
// by force 3.
TSaveFixture Save()
{
    TSaveFixture save;
    save.FillUnnamed(23)
        .SetProtagonist(0)
        .SetProtagonistName(QStringLiteral("세레나"), QStringLiteral("비"), QStringLiteral("한"))
        .SetForceName(QStringLiteral("한 상회"))
        .SetGold(0, 1111);
    save.SetItem(Sword, 3, 6).SetItem(Sword + 1, 3, 0);
    save.SetPerson(Hero, TSaveFixture::NewPerson(0, {50, 60, 70, 80, 90, 100}, 110));
    save.SetCity(0, TSaveFixture::NewCity({{0, 50}, {3, 30}, {Layout::NoForce, 0}}));
    return save;
}

// What the game writes: gold 3000000 and the sword held; with shares, force
// 3 grows to 45 in city 0.
TSaveFixture Game(TSaveFixture save, bool shares)
{
    save.SetGold(0, 3000000).SetItem(Sword, 3, 4);
    if (shares)
        save.SetCity(0, TSaveFixture::NewCity({{0, 50}, {3, 45}, {Layout::NoForce, 0}}));
    return save;
}

// The player's change, as the fixture holds it.
TSaveFixture Mine(TSaveFixture save, const QString& player)
{
    if (player == "gold")
        save.SetGold(0, 42);
    else if (player == "person")
        save.SetPerson(Hero, TSaveFixture::NewPerson(0, {200, 60, 70, 80, 90, 100}, 110));
    else if (player == "share")
        save.SetCity(0, TSaveFixture::NewCity({{0, 60}, {3, 30}, {Layout::NoForce, 0}}));
    return save;
}

// The file gets bytes from another program, with a later time, as a game
// saving a while after the load does.
void WriteAsGame(const QString& path, const QByteArray& bytes)
{
    QVERIFY(WriteFileBytes(path, bytes));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
}

void ShowPage(TForm1& f, QWidget* page)
{
    QTabBar* bar = f.PageControl1->findChild<QTabBar*>();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(f.PageControl1->indexOf(page)).center());
}

// The player's change, made in the window and committed as a player does.
void Edit(TForm1& f, const QString& player)
{
    if (player == "gold") {
        TFormRunner::TypeInto(f.GoldSpinEdit, QStringLiteral("42"));
        TFormRunner::Click(f.PersonsGrid);
    } else if (player == "person") {
        ShowPage(f, f.TabSheet1);
        TFormRunner::ClickRow(f.PersonsGrid, TFormRunner::RowOf(f.PersonsGrid, Hero));
        TFormRunner::TypeInto(f.PersonsConSpinEdit, QStringLiteral("200"));
        TFormRunner::Click(f.GoldSpinEdit);
    } else if (player == "share") {
        ShowPage(f, f.TabSheet2);
        TFormRunner::ClickRow(f.CityGrid, TFormRunner::RowOf(f.CityGrid, 0));
        TFormRunner::TypeInto(f.CityOccupy1SpinEdit, QStringLiteral("60"));
        TFormRunner::Click(f.CityGrid);
    }
    QCoreApplication::processEvents();
}

// The player comes back to the window.
void Activate(TForm1& f)
{
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&f, &activate);
    QCoreApplication::processEvents();
}

// Ctrl+Z or Ctrl+Y where the focus is.
void HistoryKey(TForm1& f, Qt::Key key)
{
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : &f;
    QTest::keyClick(focus, key, Qt::ControlModifier);
    QCoreApplication::processEvents();
}

QString Status(TForm1& f)
{
    QCoreApplication::processEvents();
    return f.PendingLabel->text();
}

QByteArray ImageBytes(TDataCtrl& data)
{
    return QByteArray(reinterpret_cast<const char*>(data.FImage.data()), qsizetype(data.FImage.size()));
}

int ShareTotal(const QByteArray& bytes, int city)
{
    const auto* at = reinterpret_cast<const std::uint8_t*>(bytes.constData()) + Layout::CityTableOffset
        + std::size_t(city) * Layout::CityRecordSize;
    return ShareRules::ShareTotal(CityRecord::FromBytes(at));
}

}  // namespace

class TstSharedFile : public QObject
{
    Q_OBJECT

private slots:
    void init() { QCoreApplication::processEvents(); }

    // Other program's change × the player's change, at save, at close and
    // at activation, with each answer. Each row: the questions asked, the
    // bytes the file then holds, ".bak", and what is left pending.
    void otherProgramsChangeMeetsThePlayers_data()
    {
        QTest::addColumn<QString>("moment");    // save, close, activation
        QTest::addColumn<QString>("outside");   // game, game shares, touch, half, deleted, pipe
        QTest::addColumn<QString>("player");    // none, gold, person, share
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<QString>("disk");      // original, game, mine (onto the original), merged (onto the game's), missing, pipe
        QTest::addColumn<QString>("bak");       // none, original, game
        QTest::addColumn<QString>("image");     // what the window then holds: game, mine, merged
        QTest::addColumn<int>("pending");       // lines of the pending list afterwards

        const int yes = TMessageService::Yes;
        const int no = TMessageService::No;
        const int cancel = TMessageService::Cancel;
        QTest::newRow("disjoint fields, at save, 예: both kept")
            << "save" << "game" << "person" << QList<int>{yes} << QStringList{Changed} << "merged" << "game" << "merged" << 0;
        QTest::newRow("the same field, at save, 예: the player's value wins")
            << "save" << "game" << "gold" << QList<int>{yes} << QStringList{Changed} << "merged" << "game" << "merged" << 0;
        QTest::newRow("the same field, at save, 아니오: the game's file, nothing written")
            << "save" << "game" << "gold" << QList<int>{no} << QStringList{Changed} << "game" << "none" << "game" << 0;
        QTest::newRow("the same field, at save, 취소: nothing loaded or written")
            << "save" << "game" << "gold" << QList<int>{cancel} << QStringList{Changed} << "game" << "none" << "mine" << 1;
        QTest::newRow("the same city's shares, at save, 예: the total stays within 100")
            << "save" << "game shares" << "share" << QList<int>{yes} << QStringList{Changed} << "merged" << "game" << "merged" << 0;
        QTest::newRow("nothing pending, at save: the newer file is read, nothing written")
            << "save" << "game" << "none" << QList<int>{} << QStringList{} << "game" << "none" << "game" << 0;
        QTest::newRow("nothing pending, at activation: read without a question")
            << "activation" << "game" << "none" << QList<int>{} << QStringList{} << "game" << "none" << "game" << 0;
        QTest::newRow("a touch with the same bytes, at save: saved as ever")
            << "save" << "touch" << "gold" << QList<int>{} << QStringList{} << "mine" << "original" << "mine" << 0;
        QTest::newRow("a touch with the same bytes, at activation: nothing said")
            << "activation" << "touch" << "gold" << QList<int>{} << QStringList{} << "original" << "none" << "mine" << 1;
        QTest::newRow("a half-written file that then completes, at save, 예")
            << "save" << "half" << "gold" << QList<int>{yes} << QStringList{Changed} << "merged" << "game" << "merged" << 0;
        QTest::newRow("a deleted file, at save, 예: written anew")
            << "save" << "deleted" << "gold" << QList<int>{yes} << QStringList{Gone} << "mine" << "none" << "mine" << 0;
        QTest::newRow("a deleted file, at save, 아니오: nothing written")
            << "save" << "deleted" << "gold" << QList<int>{no} << QStringList{Gone} << "missing" << "none" << "mine" << 1;
        QTest::newRow("a deleted file, at activation: nothing said")
            << "activation" << "deleted" << "gold" << QList<int>{} << QStringList{} << "missing" << "none" << "mine" << 1;
#ifdef Q_OS_UNIX
        // A named pipe in the save's place is no save, and opening it for
        // reading must not wait for a writer.
        QTest::newRow("a named pipe in its place, at save, 아니오: nothing waits, nothing written")
            << "save" << "pipe" << "gold" << QList<int>{no} << QStringList{Gone} << "pipe" << "none" << "mine" << 1;
        QTest::newRow("a named pipe in its place, at activation: nothing waits, nothing said")
            << "activation" << "pipe" << "gold" << QList<int>{} << QStringList{} << "pipe" << "none" << "mine" << 1;
#endif
        QTest::newRow("at close, 예: carried over, saved and closed")
            << "close" << "game" << "gold" << QList<int>{yes, yes} << QStringList{CloseQuestion, Changed} << "merged"
            << "game" << "merged" << 0;
        QTest::newRow("at close, 취소: the window stays with the changes")
            << "close" << "game" << "gold" << QList<int>{yes, cancel} << QStringList{CloseQuestion, Changed} << "game"
            << "none" << "mine" << 1;
        QTest::newRow("at activation, 예: carried over, not yet saved")
            << "activation" << "game" << "person" << QList<int>{yes} << QStringList{Changed} << "game" << "none" << "merged" << 1;
        QTest::newRow("at activation, 아니오: the game's file")
            << "activation" << "game" << "gold" << QList<int>{no} << QStringList{Changed} << "game" << "none" << "game" << 0;
        QTest::newRow("at activation, 취소: nothing changes")
            << "activation" << "game" << "gold" << QList<int>{cancel} << QStringList{Changed} << "game" << "none" << "mine" << 1;
    }

    void otherProgramsChangeMeetsThePlayers()
    {
        QFETCH(QString, moment);
        QFETCH(QString, outside);
        QFETCH(QString, player);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, asked);
        QFETCH(QString, disk);
        QFETCH(QString, bak);
        QFETCH(QString, image);
        QFETCH(int, pending);

        const TSaveFixture original = Save();
        const TSaveFixture game = Game(original, outside == "game shares");
        TFormRunner runner(original);
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        TDataCtrl& data = runner.Data();
        Edit(f, player);
        QCOMPARE(data.FModified, player != "none");

        if (outside == "touch") {
            WriteAsGame(runner.Path(), original.Bytes());
        } else if (outside == "deleted") {
            QVERIFY(QFile::remove(runner.Path()));
        } else if (outside == "pipe") {
#ifdef Q_OS_UNIX
            QVERIFY(QFile::remove(runner.Path()));
            QCOMPARE(::mkfifo(QFile::encodeName(runner.Path()).constData(), 0600), 0);
#endif
        } else if (outside == "half") {
            // The game is still writing: the rest arrives while the editor waits.
            WriteAsGame(runner.Path(), game.Bytes().left(5000));
        } else {
            WriteAsGame(runner.Path(), game.Bytes());
        }
        int waits = 0;
        data.FDiskWait = [&](int) {
            if (++waits == 2 && outside == "half")
                WriteAsGame(runner.Path(), game.Bytes());
        };

        TScriptedAnswerer answerer;
        for (int answer : answers)
            answerer.Answer(TMessageService::Button(answer));
        if (moment == "save")
            TFormRunner::Click(f.SaveBtn);
        else if (moment == "close")
            TFormRunner::Click(f.CloseBtn);
        else
            Activate(f);
        QCOMPARE(answerer.Texts(), asked);
        if (outside == "half")
            QVERIFY(waits >= 2);

        const QByteArray expected[] = {original.Bytes(), game.Bytes(), Mine(original, player).Bytes(),
                                       Mine(game, player).Bytes()};
        const QStringList names{"original", "game", "mine", "merged"};
        if (disk == "missing")
            QVERIFY(!QFile::exists(runner.Path()));
        else if (disk == "pipe")
            QVERIFY(QFileInfo::exists(runner.Path()) && !QFileInfo(runner.Path()).isFile());
        else
            QCOMPARE(runner.FileBytes(), expected[names.indexOf(disk)]);
        const QString backup = TSaveBackup::PathFor(runner.Path());
        if (bak == "none")
            QVERIFY(!QFile::exists(backup));
        else
            QCOMPARE(ReadFileBytes(backup), expected[names.indexOf(bak)]);
        if (moment == "close") {
            QCOMPARE(f.isVisible(), answers.last() != int(TMessageService::Yes));
            if (!f.isVisible())
                return;
        }
        QCOMPARE(ImageBytes(data), expected[names.indexOf(image)]);
        QCOMPARE(data.PendingChanges().size(), pending);
        QCOMPARE(data.FModified, pending > 0);
        // The city shares hold the rule whatever was merged.
        QVERIFY(ShareTotal(ImageBytes(data), 0) <= ShareRules::FullShare);
        if (image == "game" && player == "none")
            QVERIFY(Status(f).startsWith(Reloaded));

        // The same state of the disk is not asked about again on the next
        // return; a save asks again.
        answerer.Clear();
        Activate(f);
        QCOMPARE(answerer.Texts(), QStringList());
    }

    // The question lists what the other program changed in the pending
    // list's words, and marks the fields that the player changed too.
    void theQuestionTellsWhatTheGameChanged()
    {
        TFormRunner runner(Save());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        Edit(f, "gold");
        WriteAsGame(runner.Path(), Game(Save(), false).Bytes());
        TScriptedAnswerer answerer({TMessageService::Cancel});
        TFormRunner::Click(f.SaveBtn);
        QCOMPARE(answerer.Messages().size(), 1);
        const QStringList detail = answerer.Messages().first().Detail.split('\n');
        QCOMPARE(answerer.Messages().first().Buttons,
                 TMessageService::Yes | TMessageService::No | TMessageService::Cancel);
        QVERIFY2(detail.contains(QStringLiteral("세력 0 (한 상회) 보유금: 1111 → 3000000  ") + BothMark),
                 qPrintable(detail.join('\n')));
        const QStringList item = detail.filter(QStringLiteral("아이템 20 "));
        QCOMPARE(item.size(), 1);
        QVERIFY2(item.first().endsWith(QStringLiteral("상태: 6 → 4")), qPrintable(item.first()));
        QVERIFY(detail.contains(QStringLiteral("세력 0 (한 상회) 보유금: 1111 → 42")));
        // 취소 leaves the change pending, and the next save asks again.
        QVERIFY(runner.Data().FModified);
        answerer.Answer(TMessageService::Cancel);
        TFormRunner::Click(f.SaveBtn);
        QCOMPARE(answerer.Texts(), (QStringList{Changed, Changed}));
    }

    // One Ctrl+Z after a carry-over gives exactly the game's file; Ctrl+Y
    // puts the player's changes back.
    void undoAfterACarryOver()
    {
        const TSaveFixture game = Game(Save(), false);
        TFormRunner runner(Save());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        Edit(f, "gold");
        Edit(f, "person");
        WriteAsGame(runner.Path(), game.Bytes());
        TScriptedAnswerer answerer({TMessageService::Yes});
        Activate(f);
        QCOMPARE(answerer.Texts(), QStringList{Changed});
        const QByteArray merged = Mine(Mine(game, "gold"), "person").Bytes();
        QCOMPARE(ImageBytes(runner.Data()), merged);
        QCOMPARE(runner.Data().History().Count(), std::size_t(1));

        // From the list, where no field has typing of its own to undo.
        f.PersonsGrid->setFocus();
        HistoryKey(f, Qt::Key_Z);
        QCOMPARE(ImageBytes(runner.Data()), game.Bytes());
        QVERIFY(!runner.Data().FModified);
        HistoryKey(f, Qt::Key_Y);
        QCOMPARE(ImageBytes(runner.Data()), merged);
        QCOMPARE(runner.Data().PendingChanges().size(), 2);
        QCOMPARE(f.GoldSpinEdit->Value(), 42);
    }

    // A reload keeps the page and the rows the player was on, and clears the
    // history.
    void aReloadKeepsThePageAndRows()
    {
        TSaveFixture save = Save();
        save.SetPerson(Hero + 1, TSaveFixture::NewPerson(0, {10, 10, 10, 10, 10, 10}, 10));
        TFormRunner runner(save);
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        Edit(f, "gold");
        f.PersonsGrid->setFocus();
        HistoryKey(f, Qt::Key_Z);
        QVERIFY(!runner.Data().FModified);
        ShowPage(f, f.TabSheet1);
        TFormRunner::ClickRow(f.PersonsGrid, TFormRunner::RowOf(f.PersonsGrid, Hero + 1));
        TSaveFixture game = Game(save, false);
        game.SetPerson(Hero + 1, TSaveFixture::NewPerson(0, {77, 10, 10, 10, 10, 10}, 10));
        WriteAsGame(runner.Path(), game.Bytes());
        TScriptedAnswerer answerer;
        Activate(f);
        QCOMPARE(answerer.Texts(), QStringList());
        QCOMPARE(f.PageControl1->currentWidget(), f.TabSheet1);
        QCOMPARE(TDataCtrl::CurrentRecord(f.PersonsGrid), Hero + 1);
        QCOMPARE(f.PersonsConSpinEdit->Value(), 77);
        QCOMPARE(f.GoldSpinEdit->Value(), 3000000);
        QCOMPARE(runner.Data().History().Count(), std::size_t(0));
        QVERIFY(Status(f).startsWith(Reloaded));
    }

    // The game writes twice while the editor is open, with a save after
    // each: each of its files is kept in ".bak" before it is written over,
    // and nothing of either is lost.
    void eachOutsideWriteIsKeptBeforeItIsReplaced()
    {
        const TSaveFixture original = Save();
        TFormRunner runner(original);
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        TScriptedAnswerer answerer({TMessageService::Yes, TMessageService::Yes});
        Edit(f, "person");
        const TSaveFixture first = Game(original, false);
        WriteAsGame(runner.Path(), first.Bytes());
        TFormRunner::Click(f.SaveBtn);
        QCOMPARE(ReadFileBytes(TSaveBackup::PathFor(runner.Path())), first.Bytes());
        // ".orig" holds the file as it was before the editor first replaced it.
        QCOMPARE(ReadFileBytes(TSaveBackup::OriginalPathFor(runner.Path())), first.Bytes());

        Edit(f, "share");
        TSaveFixture second = Mine(first, "person");
        second.SetGold(0, 4444444).SetItem(Sword + 1, 3, 4);
        WriteAsGame(runner.Path(), second.Bytes());
        TFormRunner::Click(f.SaveBtn);
        QCOMPARE(answerer.Texts(), (QStringList{Changed, Changed}));
        QCOMPARE(ReadFileBytes(TSaveBackup::PathFor(runner.Path())), second.Bytes());
        QCOMPARE(ReadFileBytes(TSaveBackup::OriginalPathFor(runner.Path())), first.Bytes());
        const QByteArray saved = runner.FileBytes();
        QCOMPARE(saved, Mine(second, "share").Bytes());
        QCOMPARE(Bytes::I32(reinterpret_cast<const std::uint8_t*>(saved.constData()) + Layout::GoldOffsets[0]),
                 4444444);
    }
};

QTEST_MAIN(TstSharedFile)
#include "tst_sharedfile.moc"
