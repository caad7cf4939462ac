// Pictures of the window's five pages on the demo save under the style the
// command line gives (-style Adwaita, -style Adwaita-Dark), as a player of
// that desktop sees them: <folder>/<prefix>-<page>.png.
//   take_style_screenshots -style <style> <folder> <prefix>
// scripts/screenshot.sh runs it under a virtual X server.

#include "support/DemoSave.h"
#include "support/TFormRunner.h"

#include "kit/TApplication.h"
#include "kit/TStringGrid.h"

#include <QDir>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <cstdio>

int main(int argc, char* argv[])
{
    TApplication app(argc, argv);
    TApplication::InstallKoreanTranslation();
    if (argc < 3) {
        std::fprintf(stderr, "usage: take_style_screenshots -style <style> <folder> <prefix>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const QString prefix = QString::fromLocal8Bit(argv[2]);
    if (!out.mkpath(QStringLiteral(".")))
        return 1;

    TFormRunner runner(DemoSave());
    if (!runner.Start())
        return 1;
    TForm1& f = runner.Form();
    const char* const pages[] = {"persons", "cities", "items", "ships", "note"};
    QTabBar* tabs = f.PageControl1->tabBar();
    bool ok = true;
    for (int page = 0; page < 5; ++page) {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
        // A row further down, as a player would have picked one.
        if (auto* grid = f.PageControl1->currentWidget()->findChild<TStringGrid*>())
            TFormRunner::ClickRow(grid, qMin(3, grid->RowCount() - 1));
        QTest::qWait(300);
        const QRect frame = f.frameGeometry();
        const QPixmap shot = f.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
        const QString path = out.filePath(QStringLiteral("%1-%2.png").arg(prefix, QString::fromLatin1(pages[page])));
        if (!shot.save(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            ok = false;
        }
        std::printf("%s\n", qPrintable(path));
    }
    return ok ? 0 : 1;
}
