/*
 * Tests the message box, the file picker's dialog, the open dialog and the text of file times. A
 * message box blocks its caller, so the answer to it is queued on a zero timer beforehand and
 * given from within the box's own event loop. The picker's filters are tried on a real QFileDialog
 * over a temporary folder, while the open dialog gets a handler that answers in place of the user.
 * The handlers of the message service and of the picker are static, and the tests that set them
 * put an empty one back.
 */
#include "kit/TFileColumns.h"
#include "kit/TFilePicker.h"
#include "kit/TMessageBox.h"
#include "kit/TOpenDialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

class TstDialogs : public QObject
{
    Q_OBJECT

private:
    // Presses the button with text on the modal box, once it is up.
    static void PressWhenShown(const QString& text, QStringList* seen, QMessageBox::Icon* icon)
    {
        // Must be queued before the call that shows the box, since that call returns only once the
        // box is closed. The pointers are copied into the lambda, so what they point to has to
        // live until then.
        QTimer::singleShot(0, [=] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            *icon = box->icon();
            // The texts are collected before any click, because a click closes the box.
            for (QAbstractButton* button : box->buttons())
                seen->append(button->text());
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == text)
                    button->click();
            }
        });
    }

private slots:
    // The buttons are a mask of TMessageService flags, passed as an int. Texts lists the captions
    // expected for that mask, and press names the one to click.
    void MessageBoxShowsKoreanButtonsAndReturnsThePressedOne_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<bool>("error");
        QTest::addColumn<QString>("press");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("texts");
        using M = TMessageService;
        QTest::newRow("question, yes") << (M::Yes | M::No | M::Cancel) << false << "예" << int(M::Yes)
                                       << QStringList{"예", "아니오", "취소"};
        QTest::newRow("question, no") << (M::Yes | M::No | M::Cancel) << false << "아니오" << int(M::No)
                                      << QStringList{"예", "아니오", "취소"};
        QTest::newRow("discard, cancel") << (M::Yes | M::Cancel) << false << "취소" << int(M::Cancel)
                                         << QStringList{"예", "취소"};
        QTest::newRow("error") << int(M::Cancel) << true << "취소" << int(M::Cancel) << QStringList{"취소"};
        QTest::newRow("notice") << int(M::Ok) << false << "확인" << int(M::Ok) << QStringList{"확인"};
    }

    void MessageBoxShowsKoreanButtonsAndReturnsThePressedOne()
    {
        QFETCH(int, buttons);
        QFETCH(bool, error);
        QFETCH(QString, press);
        QFETCH(int, answer);
        QFETCH(QStringList, texts);
        QStringList seen;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        PressWhenShown(press, &seen, &icon);
        const auto type = error ? TMessageService::Type::Error : TMessageService::Type::Information;
        QCOMPARE(int(TMessageBox::Run(QStringLiteral("본문"), type, buttons)), answer);
        // The order of a message box's buttons depends on the platform, so both lists are sorted
        // before they are compared.
        seen.sort();
        texts.sort();
        QCOMPARE(seen, texts);
        // The icon was noted while the box was up. By now the box is gone.
        QCOMPARE(icon, error ? QMessageBox::Critical : QMessageBox::Information);
    }

    // Escape presses no button, yet Run has to return one of the answers offered: Cancel, and not
    // No.
    void MessageBoxClosedWithEscapeGivesTheCautiousAnswer()
    {
        QTimer::singleShot(0, [] {
            if (QWidget* box = QApplication::activeModalWidget())
                QTest::keyClick(box, Qt::Key_Escape);
        });
        using M = TMessageService;
        QCOMPARE(TMessageBox::Run(QStringLiteral("저장할까요?"), M::Type::Information, M::Yes | M::No | M::Cancel),
                 M::Cancel);
    }

    void InstalledBoxServesTheMessageService()
    {
        // From here on the service's messages end in a real box, so the timer must be queued
        // before Error is called.
        TMessageBox::Install();
        QStringList seen;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        PressWhenShown(QStringLiteral("취소"), &seen, &icon);
        TMessageService::Error(QStringLiteral("오류"));
        QCOMPARE(seen, QStringList{"취소"});
        // The handler outlives this test, so it is emptied for those that follow.
        TMessageService::SetHandler({});
    }

    // Each filter's files: the saves in either case of their name, and with
    // a second filter every file, a copy and a backup of a save included.
    // The first filter is chosen at the start; each shows its description as
    // it stands.
    void FiltersListTheirFiles_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("chosen");  // -1: none, the dialog's own choice
        QTest::addColumn<QStringList>("descriptions");
        QTest::addColumn<QStringList>("shown");
        // A filter is a description and a pattern with a bar between them, and further pairs
        // follow after another bar. The question mark stands for exactly one character, which
        // keeps out Savedat10.KRV and the copy.
        const QString saves = QStringLiteral("Mv4 SaveData (Savedat?.KRV)|Savedat?.krv");
        const QString both = saves + QStringLiteral("|모든 화일 (*)|*");
        // In the order sort() gives, by character code: capitals come before small letters, so
        // SAVEDAT3 is first.
        const QStringList savesShown{"SAVEDAT3.Krv", "Savedat1.KRV", "Savedat2.krv"};
        QTest::newRow("saves, either case") << saves << -1 << QStringList{"Mv4 SaveData (Savedat?.KRV)"} << savesShown;
        QTest::newRow("two filters: the saves' first")
            << both << -1 << QStringList{"Mv4 SaveData (Savedat?.KRV)", "모든 화일 (*)"} << savesShown;
        QTest::newRow("every file")
            << both << 1 << QStringList{"Mv4 SaveData (Savedat?.KRV)", "모든 화일 (*)"}
            << QStringList{"SAVEDAT3.Krv", "Savedat1 - 복사본.KRV", "Savedat1.KRV", "Savedat1.KRV.bak", "Savedat10.KRV",
                           "Savedat2.krv", "other.txt"};
    }

    void FiltersListTheirFiles()
    {
        QFETCH(QString, filter);
        QFETCH(int, chosen);
        QFETCH(QStringList, descriptions);
        QFETCH(QStringList, shown);
        QTemporaryDir dir;
        for (const QString name : {"Savedat1.KRV", "Savedat2.krv", "SAVEDAT3.Krv", "Savedat10.KRV", "other.txt",
                                   "Savedat1 - 복사본.KRV", "Savedat1.KRV.bak"}) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QFileDialog dialog;
        TFilePicker::SetUp(dialog, filter);
        // With this option the dialog leaves the patterns out of the type list. The descriptions
        // contain brackets of their own, which must survive it.
        QVERIFY(dialog.testOption(QFileDialog::HideNameFilterDetails));
        // The name is the one Qt gives the combo box in its own dialog. A native dialog has no
        // such child.
        auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        QVERIFY(types);
        QStringList offered;
        for (int type = 0; type < types->count(); ++type)
            offered << types->itemText(type);
        QCOMPARE(offered, descriptions);
        QCOMPARE(types->currentIndex(), 0);
        if (chosen >= 0)
            dialog.selectNameFilter(dialog.nameFilters().at(chosen));
        auto* model = dialog.findChild<QFileSystemModel*>();
        QVERIFY(model);
        // The folder is read in another thread, so the spy has to exist before the folder is set
        // or the signal could be missed.
        QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
        dialog.setDirectory(dir.path());
        // The signal may have come already. Waiting for another one would then time out.
        QVERIFY(loaded.count() > 0 || loaded.wait(5000));
        const QModelIndex root = model->index(dir.path());
        // Polls, because the rows may reach the model a little after the signal.
        QTRY_VERIFY(model->rowCount(root) > 0);
        QStringList listed;
        for (int row = 0; row < model->rowCount(root); ++row) {
            const QModelIndex index = model->index(row, 0, root);
            // Depending on the platform, names the filter rejects are
            // left out or shown disabled.
            if (model->flags(index) & Qt::ItemIsEnabled)
                listed << model->fileName(index);
        }
        listed.sort();
        QCOMPARE(listed, shown);
    }

    // A file's time in the list: the locale's short date and time with the
    // seconds that short form leaves out, separated as its minutes are.
    void TimesShowTheirSeconds_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Korean") << "ko_KR" << "26. 12. 18. 오후 3:20:37";
        // The seconds go after the minutes and not at the end of the text, where PM stands.
        QTest::newRow("American, the half of the day after") << "en_US" << "12/18/26 3:20:37 PM";
        QTest::newRow("Finnish, a dot between") << "fi_FI" << "18.12.2026 15.20.37";
        // The h is quoted text in the locale's format and not a separator to copy, so the seconds
        // follow a colon.
        QTest::newRow("Canadian French, a quoted h") << "fr_CA" << "2026-12-18 15 h 20:37";
        QTest::newRow("C, seconds already") << "C" << "18 Dec 2026 15:20:37";
    }

    void TimesShowTheirSeconds()
    {
        QFETCH(QString, locale);
        QFETCH(QString, shown);
        const QDateTime time(QDate(2026, 12, 18), QTime(15, 20, 37));
        QCOMPARE(TFileColumnsModel::TimeText(time, QLocale(locale)), shown);
        // An invalid time gives an empty text in each of the locales.
        QCOMPARE(TFileColumnsModel::TimeText(QDateTime(), QLocale(locale)), QString());
    }

    void OpenDialogReportsTheConfirmedFile()
    {
        QString filterSeen;
        QString answer = QStringLiteral("/saves/Savedat1.KRV");
        QString folderSeen;
        // The lambda holds references to the locals above, so the handler must not stay set after
        // this test.
        TFilePicker::SetHandler([&](QWidget*, const QString& filter, const QString& folder) {
            filterSeen = filter;
            folderSeen = folder;
            return answer;
        });
        TOpenDialog dialog(nullptr);
        dialog.Filter = QStringLiteral("X|*.x");
        dialog.InitialDir = QStringLiteral("/saves");
        QVERIFY(dialog.Execute());
        QCOMPARE(dialog.FileName, answer);
        QCOMPARE(filterSeen, QStringLiteral("X|*.x"));
        QCOMPARE(folderSeen, QStringLiteral("/saves"));

        // An empty answer means that the user cancelled: Execute returns false and FileName keeps
        // the file confirmed before.
        answer.clear();
        QVERIFY(!dialog.Execute());
        QCOMPARE(dialog.FileName, QStringLiteral("/saves/Savedat1.KRV"));
        TFilePicker::SetHandler({});
    }
};

QTEST_MAIN(TstDialogs)
#include "tst_dialogs.moc"
