// Pictures of the window on the demo save, as a player sees it on a real
// display with a window manager: each of the five pages, the cities list's
// menu, the close question with its details shown, and the question asked
// when the game saved the file while the editor had changes pending, the
// window on a dark palette, the open dialog on a folder of four slots, and the
// 백업 window after a few saves.
//   take_screenshots <folder>
// scripts/screenshot.sh runs it under a virtual X server.

#include "support/DemoSave.h"
#include "support/TFormRunner.h"
#include "support/TScriptedAnswerer.h"

#include "Mv4Edit/TBackupForm.h"
#include "Mv4Edit/TDataCtrl.h"
#include "kit/TApplication.h"
#include "kit/TMessageBox.h"
#include "kit/TSpinEdit.h"
#include "kit/TStringGrid.h"
#include "kit/TFilePicker.h"
#include "kit/TOpenDialog.h"
#include "kit/TTextColours.h"
#include "save/Bytes.h"
#include "save/SaveLayout.h"
#include "save/TSaveHistory.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QMessageBox>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>

namespace {

bool Shoot(QWidget* window, const QString& path)
{
    QTest::qWait(300);
    const QRect frame = window->frameGeometry();
    const QPixmap shot = window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    if (!shot.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// The modal question now open, with its details shown, taken as path and
// answered with answer.
void ShootQuestion(const QString& path, QMessageBox::StandardButton answer, bool& ok)
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) {
        ok = false;
        return;
    }
    QTest::qWaitForWindowExposed(box);
    for (QAbstractButton* button : box->buttons()) {
        if (box->buttonRole(button) == QMessageBox::ActionRole)
            button->click();
    }
    ok = Shoot(box, path) && ok;
    box->button(answer)->click();
}

}  // namespace

int main(int argc, char* argv[])
{
    // The open dialog's dates as the program gives them (Mv4Edit/main.cpp).
    if (qEnvironmentVariableIsEmpty("LC_ALL"))
        qputenv("LC_TIME", "ko_KR.UTF-8");
    TApplication app(argc, argv);
    TApplication::InstallKoreanTranslation();
    TMessageBox::Install();
    if (argc < 2) {
        std::fprintf(stderr, "usage: take_screenshots <folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(QStringLiteral(".")))
        return 1;

    TFormRunner runner(DemoSave());
    if (!runner.Start())
        return 1;
    TForm1& f = runner.Form();
    const char* const pages[] = {"1-persons", "2-cities", "3-items", "4-ships", "5-note"};
    bool ok = true;
    QTabBar* tabs = f.PageControl1->tabBar();
    for (int page = 0; page < 5; ++page) {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
        // A row further down, as a player would have picked one.
        if (auto* grid = f.PageControl1->currentWidget()->findChild<TStringGrid*>())
            TFormRunner::ClickRow(grid, qMin(3, grid->RowCount() - 1));
        ok = Shoot(&f, out.filePath(QString::fromLatin1(pages[page]) + QStringLiteral(".png"))) && ok;
    }

    // The cities list's menu of commands for every listed city.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    QTimer::singleShot(300, [&] {
        QWidget* menu = QApplication::activePopupWidget();
        if (!menu) {
            ok = false;
            return;
        }
        ok = Shoot(&f, out.filePath(QStringLiteral("8-list-menu.png"))) && ok;
        menu->close();
    });
    emit f.CityGrid->customContextMenuRequested(QPoint(60, 80));

    // A change, then the close question with its list shown.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    TFormRunner::TypeInto(f.GoldSpinEdit, QStringLiteral("777"));
    TFormRunner::ClickRow(f.PersonsGrid, 2);
    TFormRunner::TypeInto(f.PersonsConSpinEdit, QStringLiteral("200"));
    TFormRunner::ClickRow(f.PersonsGrid, 1);
    QTimer::singleShot(0, [&] {
        ShootQuestion(out.filePath(QStringLiteral("6-close-question.png")), QMessageBox::Cancel, ok);
    });
    f.close();

    // Meanwhile the game saves the file: more gold, an item state, a
    // person's attribute. The player comes back to the window.
    QByteArray game = runner.FileBytes();
    auto* bytes = reinterpret_cast<std::uint8_t*>(game.data());
    const int protagonist = f.Data().ProtagonistIndex();
    Bytes::SetI32(bytes + Layout::GoldOffsets[protagonist], Bytes::I32(bytes + Layout::GoldOffsets[protagonist]) + 25000);
    bytes[Layout::ItemTableOffset + 3 * Layout::ItemEntrySize + Layout::Item::State] = 4;
    bytes[Layout::PersonTableOffset + 1 * Layout::PersonRecordSize + Layout::Person::Dexterity] += 3;
    QFile file(runner.Path());
    if (!file.open(QIODevice::WriteOnly) || file.write(game) != game.size()
        || !file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime))
        return 1;
    file.close();
    QTimer::singleShot(0, [&] {
        ShootQuestion(out.filePath(QStringLiteral("7-game-saved-question.png")), QMessageBox::Cancel, ok);
    });
    f.FormReturn();

    // The window on a dark palette, as a desktop's dark theme or -dark gives it.
    const QPalette light = QApplication::palette();
    QApplication::setPalette(TTextColours::DarkPalette());
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    ok = Shoot(&f, out.filePath(QStringLiteral("10-dark.png"))) && ok;
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    ok = Shoot(&f, out.filePath(QStringLiteral("11-dark-cities.png"))) && ok;
    QApplication::setPalette(light);

    // The open dialog on a folder of four slots: three saves, one with its
    // backups, and a file of a save's name that is none.
    QTemporaryDir slotFolder;
    const QByteArray demo = runner.FileBytes();
    auto slot = [&](const char* name, const QByteArray& bytes) {
        QFile save(slotFolder.filePath(QString::fromLatin1(name)));
        return save.open(QIODevice::WriteOnly) && save.write(bytes) == bytes.size();
    };
    auto withGold = [&](std::int32_t gold) {
        QByteArray bytes = demo;
        Bytes::SetI32(reinterpret_cast<std::uint8_t*>(bytes.data()) + Layout::GoldOffsets[protagonist], gold);
        return bytes;
    };
    if (!slot("Savedat1.KRV", demo) || !slot("Savedat1.KRV.orig", demo) || !slot("Savedat1.KRV.bak", demo)
        || !slot("Savedat2.KRV", withGold(5200000)) || !slot("Savedat3.KRV", demo.left(4096))
        || !slot("Savedat4.KRV", withGold(320)))
        return 1;
    QFileDialog dialog(&f);
    TFilePicker::SetUp(dialog, f.OpenDialog->Filter, slotFolder.path(), f.OpenDialog->Columns);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.show();
    QTest::qWait(1000);
    ok = Shoot(&dialog, out.filePath(QStringLiteral("12-open-dialog.png"))) && ok;
    dialog.reject();

    // The 백업 window after three saves of a morning's edits: the history,
    // ".bak" and ".orig", and how the second newest differs from what is open.
    QTemporaryDir historyFolder;
    TSaveHistory::SetProgramRoot(historyFolder.filePath(QStringLiteral("history")));
    {
        TScriptedAnswerer answers({TMessageService::No, TMessageService::No});
        TFormRunner later(DemoSave());
        if (!later.Start())
            return 1;
        TForm1& g = later.Form();
        for (const char* gold : {"2500000", "4800000", "5100000"}) {
            TFormRunner::TypeInto(g.GoldSpinEdit, QString::fromLatin1(gold));
            TFormRunner::ClickRow(g.PersonsGrid, 2);
            TFormRunner::TypeInto(g.PersonsConSpinEdit, QString::number(std::atoi(gold) / 100000 + 40));
            TFormRunner::ClickRow(g.PersonsGrid, 1);
            QTest::qWait(1100);  // a second apart, as saves are
            TFormRunner::Click(g.SaveBtn);
        }
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<TBackupForm*>(QApplication::activeModalWidget());
            if (!form) {
                ok = false;
                return;
            }
            QTest::qWaitForWindowExposed(form);
            QTest::keyClick(form->BackupList, Qt::Key_Down);
            ok = Shoot(form, out.filePath(QStringLiteral("13-backups.png"))) && ok;
            form->reject();
        });
        TFormRunner::Click(g.BackupBtn);
    }
    TSaveHistory::SetProgramRoot(QString());
    return ok ? 0 : 1;
}
