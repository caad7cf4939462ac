// Every save the window replaces goes into the save's history in the user's
// data folder, with who wrote it; the 백업 window lists it beside ".bak" and
// ".orig", shows how a version differs from what is open, and puts it back
// as one step that undo takes back, written only by the next save.

#include "support/TFormRunner.h"
#include "support/TScriptedAnswerer.h"

#include "Mv4Edit/TBackupForm.h"
#include "Mv4Edit/TDataCtrl.h"
#include "kit/TSpinEdit.h"
#include "kit/TStringGrid.h"
#include "save/Bytes.h"
#include "save/SaveLayout.h"
#include "save/TSaveHistory.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <functional>

namespace {

const QString Changed = QStringLiteral(
    "이 화일이 다른 프로그램(게임)에서 바뀌었습니다.\n바뀐 화일에 지금까지 바꾼 내용을 옮겨 적용할까요?\n"
    "(아니오: 바뀐 화일을 읽고, 이 에디터에서 바꾼 내용은 버립니다. 되돌리기로 다시 살릴 수 있습니다.)");

TSaveFixture Save(std::int32_t gold)
{
    TSaveFixture save;
    save.FillUnnamed(23).SetProtagonist(0).SetForceName(QStringLiteral("한 상회")).SetGold(0, gold);
    return save;
}

std::int32_t GoldOf(const QByteArray& bytes)
{
    return Bytes::I32(reinterpret_cast<const std::uint8_t*>(bytes.constData()) + Layout::GoldOffsets[0]);
}

std::int32_t GoldOf(const std::vector<std::uint8_t>& bytes) { return Bytes::I32(bytes.data() + Layout::GoldOffsets[0]); }

// The player types gold and saves with the button.
void SaveGold(TForm1& f, int gold)
{
    TFormRunner::TypeInto(f.GoldSpinEdit, QString::number(gold));
    TFormRunner::Click(f.PersonsGrid);
    QCoreApplication::processEvents();
    TFormRunner::Click(f.SaveBtn);
    QCoreApplication::processEvents();
}

// Opens the 백업 window with the button; act runs while it is shown.
void WithBackupWindow(TForm1& f, const std::function<void(TBackupForm&)>& act)
{
    bool ran = false;
    QTimer::singleShot(0, &f, [&] {
        auto* form = qobject_cast<TBackupForm*>(QApplication::activeModalWidget());
        QVERIFY(form);
        QVERIFY(QTest::qWaitForWindowActive(form));
        ran = true;
        act(*form);
        // Whatever act did, the window is not left open.
        if (form->isVisible())
            form->reject();
    });
    TFormRunner::Click(f.BackupBtn);
    QVERIFY(ran);
    QCoreApplication::processEvents();
}

QStringList Column(const QTreeWidget* list, int column)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(column);
    return texts;
}

}  // namespace

class TstBackups : public QObject
{
    Q_OBJECT

    QTemporaryDir FRoot;

    QList<TSaveHistory::Version> Versions(const QString& save)
    {
        QStringList problems;
        const QList<TSaveHistory::Version> versions = TSaveHistory(TSaveHistory::ProgramRoot()).Versions(save, problems);
        [&] { QCOMPARE(problems, QStringList()); }();
        return versions;
    }

private slots:
    void init()
    {
        static int run = 0;
        TSaveHistory::SetProgramRoot(FRoot.filePath(QStringLiteral("history%1").arg(++run)));
    }
    void cleanupTestCase() { TSaveHistory::SetProgramRoot(QString()); }

    // Three saves, then the game saves and the editor saves over it (the
    // player's change carried onto the game's file): the four files replaced
    // are in the history, newest first, with who wrote each.
    void everySaveReplacedIsKeptWithItsWriter()
    {
        TFormRunner runner(Save(1111));
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        TScriptedAnswerer answers({TMessageService::Yes});
        for (int gold : {101, 102, 103})
            SaveGold(f, gold);
        QByteArray game = runner.FileBytes();
        Bytes::SetU32(reinterpret_cast<std::uint8_t*>(game.data()) + Layout::GoldOffsets[1], 3000000);
        QVERIFY(WriteFileBytes(runner.Path(), game));
        QFile file(runner.Path());
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
        file.close();
        SaveGold(f, 104);
        QCOMPARE(answers.Texts(), QStringList{Changed});
        QCOMPARE(GoldOf(runner.FileBytes()), 104);

        const QList<TSaveHistory::Version> versions = Versions(runner.Path());
        QCOMPARE(versions.size(), 4);
        const QList<std::int32_t> golds{103, 102, 101, 1111};
        const QList<TSaveHistory::Writer> by{TSaveHistory::Writer::Other, TSaveHistory::Writer::Editor,
                                             TSaveHistory::Writer::Editor, TSaveHistory::Writer::Other};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(versions[i].Gold, golds[i]);
            QCOMPARE(versions[i].By, by[i]);
            QCOMPARE(versions[i].Problem, QString());
        }
        QVERIFY(ReadFileBytes(versions[0].File) == game);

        // The window lists them with ".bak" (the game's file, kept by the
        // save that replaced it), ".orig" and the summary of each.
        WithBackupWindow(f, [&](TBackupForm& form) {
            const QStringList writers = Column(form.BackupList, 1);
            QCOMPARE(writers.count(QStringLiteral("이 에디터")), 2);
            QCOMPARE(writers.count(QStringLiteral("게임 또는 다른 프로그램")), 2);
            QVERIFY(writers.contains(QStringLiteral("원본 (.orig)")));
            QVERIFY(writers.contains(QStringLiteral("백업 (.bak)")));
            QVERIFY(Column(form.BackupList, 5).contains(QStringLiteral("102")));
            QVERIFY(Column(form.BackupList, 0).first().contains(QRegularExpression("\\d\\d:\\d\\d:\\d\\d$")));
        });
    }

    // 복원 with the keyboard: the version is one step, shown as changes and
    // undone and redone as any; the save that follows keeps the file it
    // replaced in the history first. Esc closes the window with nothing done.
    void aRestoreIsOneStepAndTheSaveKeepsWhatItReplaced()
    {
        TFormRunner runner(Save(1111));
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        TScriptedAnswerer answers;
        SaveGold(f, 101);
        SaveGold(f, 102);
        QCOMPARE(Versions(runner.Path()).size(), 2);

        WithBackupWindow(f, [&](TBackupForm& form) {
            QTest::keyClick(form.BackupList, Qt::Key_Escape);
            QVERIFY(!form.isVisible());
        });
        QCOMPARE(GoldOf(runner.Data().FImage), 102);
        QVERIFY(!runner.Data().FModified);

        WithBackupWindow(f, [&](TBackupForm& form) {
            QTRY_VERIFY(form.BackupList->hasFocus());
            // The newest first: 101 (this editor), then the file as loaded.
            QCOMPARE(form.BackupList->currentItem()->text(5), QStringLiteral("101"));
            QVERIFY2(form.BackupDiff->toPlainText().contains(QStringLiteral("102 → 101")),
                     qPrintable(form.BackupDiff->toPlainText()));
            QTest::keyClick(form.BackupList, Qt::Key_Down);
            QCOMPARE(form.BackupList->currentItem()->text(5), QStringLiteral("1111"));
            QVERIFY(form.BackupDiff->toPlainText().contains(QStringLiteral("102 → 1111")));
            QTest::keyClick(form.BackupList, Qt::Key_Return);
            QVERIFY(!form.isVisible());
        });
        TDataCtrl& data = runner.Data();
        QCOMPARE(GoldOf(data.FImage), 1111);
        QVERIFY(data.FModified);
        QCOMPARE(f.PendingLabel->text(), QStringLiteral("변경 1건"));
        QCOMPARE(GoldOf(runner.FileBytes()), 102);  // nothing written yet
        QCOMPARE(f.GoldSpinEdit->Value(), 1111);

        QVERIFY(data.Undo());
        data.ShowImage();
        QCOMPARE(GoldOf(data.FImage), 102);
        QVERIFY(!data.FModified);
        QVERIFY(data.Redo());
        data.ShowImage();
        QCOMPARE(GoldOf(data.FImage), 1111);

        TFormRunner::Click(f.SaveBtn);
        QCoreApplication::processEvents();
        QCOMPARE(GoldOf(runner.FileBytes()), 1111);
        const QList<TSaveHistory::Version> versions = Versions(runner.Path());
        QCOMPARE(versions.size(), 3);
        QCOMPARE(versions[0].Gold, 102);
        QCOMPARE(versions[0].By, TSaveHistory::Writer::Editor);
        QCOMPARE(answers.Texts(), QStringList());
    }

    // A version whose file no longer holds what was kept is named with the
    // reason once chosen, and Enter restores nothing.
    void aVersionThatNoLongerMatchesIsNotRestored()
    {
        TFormRunner runner(Save(1111));
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        TScriptedAnswerer answers;
        SaveGold(f, 101);
        const QList<TSaveHistory::Version> versions = Versions(runner.Path());
        QCOMPARE(versions.size(), 1);
        QByteArray other = ReadFileBytes(versions[0].File);
        Bytes::SetU32(reinterpret_cast<std::uint8_t*>(other.data()) + Layout::GoldOffsets[0], 7);
        QVERIFY(WriteFileBytes(versions[0].File, other));
        WithBackupWindow(f, [&](TBackupForm& form) {
            QVERIFY(form.BackupDiff->toPlainText().contains(QStringLiteral("해시가 맞지 않습니다")));
            QVERIFY(form.BackupList->currentItem()->text(2).startsWith(QStringLiteral("읽을 수 없음: ")));
            QVERIFY(!form.RestoreBtn->isEnabled());
            QTest::keyClick(form.BackupList, Qt::Key_Return);
            QVERIFY(form.isVisible());
        });
        QCOMPARE(answers.Texts(), QStringList());
        QCOMPARE(GoldOf(runner.Data().FImage), 101);
        QVERIFY(!runner.Data().FModified);
    }

    // A history folder that cannot be made never stops the save; the status
    // bar says why.
    void aHistoryThatCannotBeWrittenNeverStopsTheSave()
    {
        const QString blocked = FRoot.filePath(QStringLiteral("a-file"));
        QVERIFY(WriteFileBytes(blocked, "not a folder"));
        TSaveHistory::SetProgramRoot(blocked + QStringLiteral("/history"));
        TFormRunner runner(Save(1111));
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        TScriptedAnswerer answers;
        SaveGold(f, 101);
        QCOMPARE(answers.Texts(), QStringList());
        QCOMPARE(GoldOf(runner.FileBytes()), 101);
        QVERIFY(QFile::exists(runner.Path() + ".bak"));
        const QString status = f.PendingLabel->text();
        QVERIFY2(status.startsWith(QStringLiteral("저장했습니다 (")), qPrintable(status));
        QVERIFY2(status.contains(QStringLiteral("지난 버전을 저장 기록에 남기지 못했습니다. 원인: ")), qPrintable(status));
        QVERIFY(f.PendingLabel->toolTip().contains(QDir::toNativeSeparators(blocked)));
    }
};

QTEST_MAIN(TstBackups)
#include "tst_backups.moc"
