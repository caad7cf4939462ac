// The open dialog: the folder it starts in (the loaded save's, the last
// one's across runs, else the working folder), and the columns that tell the
// slots apart: the kind "파도누리4 세이브", the protagonist, level, force and
// gold, and the backups beside each save; the times to the second; every
// file after the saves, for their copies.

#include "support/TFormRunner.h"

#include "Mv4Edit/TDataCtrl.h"
#include "kit/TFileColumns.h"
#include "kit/TFilePicker.h"
#include "kit/TByteEdit.h"
#include "kit/TOpenDialog.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTreeView>
#include <QtTest>

namespace {

const QString Filter = QStringLiteral("Mv4 SaveData (Savedat?.KRV)|Savedat?.krv");

bool Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The dialog's row of the file name in folder (its first column), once the
// file model's own thread has listed it; invalid when it never is. A busy
// machine can hold that thread up beyond QTRY's five seconds.
QModelIndex RowOf(const QFileDialog& dialog, const QString& folder, const QString& name)
{
    const QAbstractProxyModel* list = dialog.proxyModel();
    const auto* files = qobject_cast<const QFileSystemModel*>(list ? list->sourceModel() : nullptr);
    if (!files)
        return {};
    const QModelIndex root = list->mapFromSource(files->index(folder));
    QModelIndex found;
    const bool listed = QTest::qWaitFor(
        [&] {
            for (int row = 0; row < list->rowCount(root) && !found.isValid(); ++row)
                if (list->index(row, 0, root).data().toString() == name)
                    found = list->index(row, 0, root);
            return found.isValid();
        },
        30000);
    return listed ? found : QModelIndex();
}

}  // namespace

class TstOpenDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The settings of this test alone, none of the user's.
        TFormRunner::KeepOwnSettings();
        QSettings(QStringLiteral("mv4edit"), QStringLiteral("mv4edit")).clear();
    }

    // No save yet and nothing remembered: the working folder. A save
    // loaded: its folder. The next run, before any save: the folder of the
    // last save opened.
    void theDialogStartsWhereTheSaveIs()
    {
        QSettings(QStringLiteral("mv4edit"), QStringLiteral("mv4edit")).clear();
        TSaveFixture save;
        QTemporaryDir kept;
        const QString first = QFileInfo(kept.path()).absoluteFilePath();
        QVERIFY(save.WriteTo(kept.filePath(QStringLiteral("Savedat1.KRV"))));
        {
            TFormRunner runner(save);
            QVERIFY(runner.Start(kept.filePath(QStringLiteral("Savedat1.KRV"))));
            QCOMPARE(runner.OpenDialogFolders(), QStringList{QDir::currentPath()});
            // Another save, in another folder, from the file button.
            runner.AnswerOpenDialog(runner.Path());
            TFormRunner::Click(runner.Form().FileNameBtn);
            QCOMPARE(runner.OpenDialogFolders().size(), 2);
            QCOMPARE(runner.OpenDialogFolders().at(1), first);
            QCOMPARE(runner.Data().FFileName, runner.Path());
            // Back to the first folder: the dialog now starts in the other.
            runner.AnswerOpenDialog(kept.filePath(QStringLiteral("Savedat1.KRV")));
            TFormRunner::Click(runner.Form().FileNameBtn);
            QCOMPARE(runner.OpenDialogFolders().at(2), QFileInfo(runner.Path()).absolutePath());
        }
        // A second run: the folder of the save opened last.
        TFormRunner again(save);
        QVERIFY(again.Start(QString()) == false);
        QCOMPARE(again.OpenDialogFolders(), QStringList{first});
        // A remembered folder that is gone: the working folder.
        QSettings(QStringLiteral("mv4edit"), QStringLiteral("mv4edit"))
            .setValue(QStringLiteral("OpenDialog/LastFolder"), first + QStringLiteral("/gone"));
        TFormRunner third(save);
        QVERIFY(third.Start(QString()) == false);
        QCOMPARE(third.OpenDialogFolders(), QStringList{QDir::currentPath()});
    }

    // A save from the folder remembered: the settings are left as they are
    // (writing them forces them to the disk); one from another folder
    // writes it.
    void theSameFolderIsNotWrittenAgain()
    {
        QSettings(QStringLiteral("mv4edit"), QStringLiteral("mv4edit")).clear();
        TSaveFixture save;
        TFormRunner first(save);
        QVERIFY(first.Start());
        const QString file = QSettings(QStringLiteral("mv4edit"), QStringLiteral("mv4edit")).fileName();
        if (!QFileInfo(file).isFile())
            QSKIP("the settings are kept in the registry here");
        const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-3);
        {
            QFile settings(file);
            QVERIFY(settings.open(QIODevice::ReadWrite));
            QVERIFY(settings.setFileTime(old, QFileDevice::FileModificationTime));
        }
        TFormRunner again(save);
        QVERIFY(again.Start(first.Path()));
        QCOMPARE(QFileInfo(file).lastModified().toUTC().toSecsSinceEpoch(), old.toSecsSinceEpoch());
        TFormRunner elsewhere(save);
        QVERIFY(elsewhere.Start());
        QVERIFY(QFileInfo(file).lastModified().toUTC() > old.addDays(1));
        QCOMPARE(QSettings(QStringLiteral("mv4edit"), QStringLiteral("mv4edit")).value(QStringLiteral("OpenDialog/LastFolder")).toString(),
                 QFileInfo(elsewhere.Path()).absolutePath());
    }

    // A folder of four slots, a save's backups and a file of a save's name
    // that is none: every slot is listed, each save with its summary, the
    // file that is none with empty columns; one read per file.
    void theColumnsTellTheSlotsApart()
    {
        TFormRunner runner(TSaveFixture().SetGold(0, 1111), QStringLiteral("Savedat1.KRV"));
        QVERIFY(runner.Start());
        const QString folder = QFileInfo(runner.Path()).absolutePath();
        QVERIFY(TSaveFixture().SetProtagonist(2).SetForceName(QStringLiteral("릴 상회")).SetGold(2, 7654321)
                    .WriteTo(runner.PathOf(QStringLiteral("Savedat2.KRV"))));
        QVERIFY(Write(runner.PathOf(QStringLiteral("Savedat3.KRV")), QByteArray("파도누리4 메모\n")));
        QVERIFY(TSaveFixture().SetGold(0, 3).WriteTo(runner.PathOf(QStringLiteral("savedat4.krv"))));
        QVERIFY(Write(runner.PathOf(QStringLiteral("Savedat1.KRV.orig")), runner.FileBytes()));
        QVERIFY(Write(runner.PathOf(QStringLiteral("Savedat1.KRV.bak")), runner.FileBytes()));
        QVERIFY(Write(runner.PathOf(QStringLiteral("savedat4.krv.bak")), runner.FileBytes()));

        QFileDialog dialog;
        TFilePicker::SetUp(dialog, Filter, folder, runner.Form().OpenDialog->Columns);
        QCOMPARE(dialog.directory().absolutePath(), folder);
        auto* columns = qobject_cast<TFileColumnsModel*>(dialog.proxyModel());
        QVERIFY(columns);
        auto* files = qobject_cast<QFileSystemModel*>(columns->sourceModel());
        QVERIFY(files);
        const QModelIndex root = columns->mapFromSource(files->index(folder));
        // The filter's rejects are left out or shown disabled, as the platform does.
        // The folder is read by the file system model's own thread, which a busy
        // machine can hold up beyond QTRY's five seconds.
        QTRY_VERIFY_WITH_TIMEOUT(columns->rowCount(root) >= 4, 30000);
        QCOMPARE(columns->columnCount(root), 9);
        QStringList headings;
        for (int column = 0; column < columns->columnCount(root); ++column)
            headings << columns->headerData(column, Qt::Horizontal).toString();
        QCOMPARE(headings.mid(4), (QStringList{"주인공", "레벨", "세력", "보유금", "백업"}));

        QMap<QString, QStringList> rows;
        for (int row = 0; row < columns->rowCount(root); ++row) {
            const QModelIndex name = columns->index(row, 0, root);
            if (!(columns->flags(name) & Qt::ItemIsEnabled))
                continue;  // the filter's rejects, where the platform shows them
            QStringList cells;
            for (int column = 2; column < 9; ++column)
                if (column != 3)  // the date
                    cells << columns->index(row, column, root).data().toString();
            rows.insert(name.data().toString(), cells);
        }
        const QString kind = QStringLiteral("파도누리4 세이브");
        QCOMPARE(rows.keys(), (QStringList{"Savedat1.KRV", "Savedat2.KRV", "Savedat3.KRV", "savedat4.krv"}));
        QCOMPARE(rows.value("Savedat1.KRV").at(0), kind);
        QCOMPARE(rows.value("Savedat1.KRV").mid(4), (QStringList{"1111", ".orig .bak"}));
        QCOMPARE(rows.value("Savedat2.KRV").mid(3), (QStringList{"릴 상회", "7654321", ""}));
        QCOMPARE(rows.value("Savedat3.KRV"), (QStringList{kind, "", "", "", "", ""}));
        QCOMPARE(rows.value("savedat4.krv").mid(4), (QStringList{"3", ".bak"}));
        // The protagonist and the level as the window shows them.
        TForm1& f = runner.Form();
        QStringList names;
        for (const QLineEdit* part : {static_cast<QLineEdit*>(f.PlayerFirstNameEdit), static_cast<QLineEdit*>(f.PlayerLastNameEdit),
                                      static_cast<QLineEdit*>(f.PlayerFamilyNameEdit)})
            if (!part->text().trimmed().isEmpty())
                names << part->text().trimmed();
        QCOMPARE(rows.value("Savedat1.KRV").at(1), names.join(QLatin1Char(' ')));
        QCOMPARE(rows.value("Savedat1.KRV").at(2), QString::number(runner.Data().Level()));
        // Each file read once, however often the view asks.
        const int reads = columns->Reads();
        QVERIFY2(reads <= 7, qPrintable(QString::number(reads)));
        for (int row = 0; row < columns->rowCount(root); ++row)
            for (int column = 4; column < 9; ++column)
                columns->index(row, column, root).data();
        QCOMPARE(columns->Reads(), reads);
        // A save that changes is read again.
        QVERIFY(TSaveFixture().SetGold(0, 22).WriteTo(runner.PathOf(QStringLiteral("savedat4.krv"))));
        QFile::remove(runner.PathOf(QStringLiteral("savedat4.krv.bak")));
        const auto goldOfTheFourth = [&] {
            for (int row = 0; row < columns->rowCount(root); ++row)
                if (columns->index(row, 0, root).data().toString() == QLatin1String("savedat4.krv"))
                    return columns->index(row, 7, root).data().toString() + QLatin1Char('|')
                        + columns->index(row, 8, root).data().toString();
            return QString();
        };
        QTRY_COMPARE_WITH_TIMEOUT(goldOfTheFourth(), QStringLiteral("22|"), 30000);
    }

    // A save's time, to the second: the game and the editor can write a slot
    // twice in one minute. In Korean, as the program shows dates.
    void theTimesShowTheirSeconds_data()
    {
        QTest::addColumn<QDateTime>("written");
        QTest::addColumn<QString>("shown");
        QTest::newRow("afternoon") << QDateTime(QDate(2026, 12, 18), QTime(15, 20, 37)) << "26. 12. 18. 오후 3:20:37";
        QTest::newRow("on the minute") << QDateTime(QDate(2026, 3, 5), QTime(9, 5)) << "26. 3. 5. 오전 9:05:00";
        QTest::newRow("a second before midnight") << QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59))
                                                  << "26. 12. 31. 오후 11:59:59";
    }

    void theTimesShowTheirSeconds()
    {
#ifdef Q_OS_WIN
        QSKIP("The dates are in the format Windows is set to.");
#endif
        QFETCH(QDateTime, written);
        QFETCH(QString, shown);
        TFormRunner runner{TSaveFixture()};
        QVERIFY(runner.Start());
        {
            QFile save(runner.Path());
            QVERIFY(save.open(QIODevice::ReadWrite));
            QVERIFY(save.setFileTime(written, QFileDevice::FileModificationTime));
        }
        QFileDialog dialog;
        const QString folder = QFileInfo(runner.Path()).absolutePath();
        TFilePicker::SetUp(dialog, runner.Form().OpenDialog->Filter, folder, runner.Form().OpenDialog->Columns);
        const QModelIndex save = RowOf(dialog, folder, QFileInfo(runner.Path()).fileName());
        QVERIFY(save.isValid());
        QCOMPARE(save.siblingAtColumn(3).data().toString(), shown);
    }

    // The saves' filter first and chosen; then every file, where a copy of a
    // save made beside it ("Savedat1 - 복사본.KRV") is listed as a save.
    void theDialogListsCopiesUnderEveryFile()
    {
        TFormRunner runner(TSaveFixture().SetGold(0, 1111));
        QVERIFY(runner.Start());
        const QString folder = QFileInfo(runner.Path()).absolutePath();
        const QString copy = QStringLiteral("Savedat1 - 복사본.KRV");
        QVERIFY(Write(runner.PathOf(copy), runner.FileBytes()));

        QFileDialog dialog;
        TFilePicker::SetUp(dialog, runner.Form().OpenDialog->Filter, folder, runner.Form().OpenDialog->Columns);
        auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        QVERIFY(types);
        QCOMPARE(types->count(), 2);
        QCOMPARE(types->itemText(0), QStringLiteral("Mv4 SaveData (Savedat?.KRV)"));
        QCOMPARE(types->itemText(1), QStringLiteral("모든 화일 (*)"));
        QCOMPARE(types->currentIndex(), 0);

        dialog.selectNameFilter(dialog.nameFilters().at(1));
        const QModelIndex listed = RowOf(dialog, folder, copy);
        QVERIFY(listed.isValid());
        QVERIFY(listed.flags() & Qt::ItemIsEnabled);
        QCOMPARE(listed.siblingAtColumn(7).data().toString(), QStringLiteral("1111"));
    }

    // Every column of the detail view, Qt's and the program's, whole inside
    // the list on a player's screen, its widest text with at least a
    // character's room beyond the style's margins: no backups cut to
    // ".orig .b", no time's last digit against the next column.
    void theColumnsShowTheirTextsWhole_data()
    {
        QTest::addColumn<int>("column");
        const char* const names[] = {"name", "size", "kind", "time", "주인공", "레벨", "세력", "보유금", "백업"};
        for (int column = 0; column < 9; ++column)
            QTest::newRow(names[column]) << column;
    }

    void theColumnsShowTheirTextsWhole()
    {
        QFETCH(int, column);
        TFormRunner runner(TSaveFixture()
                               .SetProtagonist(2)
                               .SetProtagonistName(QStringLiteral("알고트"), QString(), QStringLiteral("릴"))
                               .SetForceName(QStringLiteral("릴 상회"))
                               .SetLevel(23)
                               .SetGold(2, 7654321));
        QVERIFY(runner.Start());
        const QString folder = QFileInfo(runner.Path()).absolutePath();
        QVERIFY(Write(runner.PathOf(QStringLiteral("Savedat1.KRV.orig")), runner.FileBytes()));
        QVERIFY(Write(runner.PathOf(QStringLiteral("Savedat1.KRV.bak")), runner.FileBytes()));
        QVERIFY(TSaveFixture().SetGold(0, 320).WriteTo(runner.PathOf(QStringLiteral("Savedat2.KRV"))));
        QVERIFY(Write(runner.PathOf(QStringLiteral("Savedat3.KRV")), QByteArray("파도누리4 메모\n")));
        {
            QFile save(runner.Path());
            QVERIFY(save.open(QIODevice::ReadWrite));
            QVERIFY(save.setFileTime(QDateTime(QDate(2026, 12, 18), QTime(15, 20, 37)),
                                     QFileDevice::FileModificationTime));
        }

        QFileDialog dialog;
        TFilePicker::SetUp(dialog, runner.Form().OpenDialog->Filter, folder, runner.Form().OpenDialog->Columns);
        dialog.setViewMode(QFileDialog::Detail);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        QVERIFY(list);
        for (const char* name : {"Savedat1.KRV", "Savedat2.KRV", "Savedat3.KRV"})
            QVERIFY2(RowOf(dialog, folder, QLatin1String(name)).isValid(), name);

        const QFontMetrics metrics(list->font());
        QString widest;
        for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row) {
            const QString text = list->model()->index(row, column, list->rootIndex()).data().toString();
            if (metrics.horizontalAdvance(text) > metrics.horizontalAdvance(widest))
                widest = text;
        }
        QVERIFY(!widest.isEmpty());
        QHeaderView* header = list->header();
        const auto report = [&] {
            return QStringLiteral("\"%1\" (%2 pixels) in a column of %3 at %4, a list of %5")
                .arg(widest)
                .arg(metrics.horizontalAdvance(widest))
                .arg(header->sectionSize(column))
                .arg(header->sectionViewportPosition(column))
                .arg(list->viewport()->width())
                .toUtf8();
        };
        // The dialog grows to its columns once it is shown.
        QTRY_VERIFY2(header->sectionViewportPosition(column) + header->sectionSize(column) <= list->viewport()->width(),
                     report().constData());
        const int margins = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
        QVERIFY2(header->sectionSize(column) >= metrics.horizontalAdvance(widest) + margins + metrics.averageCharWidth(),
                 report().constData());
    }
};

int main(int argc, char* argv[])
{
    // Dates as the program gives them on a desktop that leaves LC_ALL unset
    // (Mv4Edit/main.cpp): Korean.
    qunsetenv("LC_ALL");
    qputenv("LC_TIME", "ko_KR.UTF-8");
    // A screen of a player's smallest size, 1024 by 768, in place of the
    // offscreen platform's 800 by 800: the dialog grows within its screen.
    QTemporaryFile screens;
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen" && screens.open()) {
        screens.write(R"({"screens": [{"name": "player", "width": 1024, "height": 768}]})");
        screens.flush();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens.fileName()));
    }
    QApplication app(argc, argv);
    TstOpenDialog test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_opendialog.moc"
