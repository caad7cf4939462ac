// Pictures of the window on the demo save, as a player sees it on a real
// display with a window manager: each of the five pages, and the close
// question with its details shown.
//   take_screenshots <folder>
// scripts/screenshot.sh runs it under a virtual X server.

#include "support/DemoSave.h"
#include "support/TFormRunner.h"

#include "kit/TApplication.h"
#include "kit/TMessageBox.h"
#include "kit/TSpinEdit.h"
#include "kit/TStringGrid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <cstdio>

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

}  // namespace

int main(int argc, char* argv[])
{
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

    // A change, then the close question with its list shown.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    TFormRunner::TypeInto(f.GoldSpinEdit, QStringLiteral("777"));
    TFormRunner::ClickRow(f.PersonsGrid, 2);
    TFormRunner::TypeInto(f.PersonsConSpinEdit, QStringLiteral("200"));
    TFormRunner::ClickRow(f.PersonsGrid, 1);
    QTimer::singleShot(0, [&] {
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
        ok = Shoot(box, out.filePath(QStringLiteral("6-close-question.png"))) && ok;
        box->button(QMessageBox::Cancel)->click();
    });
    f.close();
    return ok ? 0 : 1;
}
