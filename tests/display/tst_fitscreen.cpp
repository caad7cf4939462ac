// The whole window within reach on any screen: where the screen has room
// for the layout the window has its size, fixed, with neither maximize nor a
// size grip; where it has not (a large scale on a small screen), the window
// fits the screen, its controls scroll, and every one of them can be brought
// into view, the status bar always in view. Run on a real display at scale
// 1 and at scale 2 (QT_SCALE_FACTOR; see tests/CMakeLists.txt).

#include "support/DemoSave.h"
#include "support/TFormRunner.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QGroupBox>
#include "kit/TByteEdit.h"
#include <QLineEdit>
#include <QtTest>

class TstFitScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"),
                 "these tests are for a real X display (scripts/test-display.sh)");
    }

    void everyControlIsInReach()
    {
        TFormRunner runner(DemoSave());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        QTest::qWait(500);
        const QRect screen = f.screen()->availableGeometry();
        // The window as the style laid it out.
        const QSize whole = f.ClientArea->size() + QSize(0, f.StatusBar1->height());
        const bool room = screen.width() >= whole.width() + 16 && screen.height() >= whole.height() + 40;
        qInfo("screen %dx%d at scale %s: %s", screen.width(), screen.height(),
              qgetenv("QT_SCALE_FACTOR").constData(), room ? "room for the layout" : "too small");
        // The window and its frame lie on the screen.
        QVERIFY2(screen.contains(f.frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(f.frameGeometry().x()).arg(f.frameGeometry().y())
                                .arg(f.frameGeometry().width()).arg(f.frameGeometry().height())));
        QVERIFY(f.rect().contains(f.StatusBar1->geometry()));
        if (room) {
            QCOMPARE(f.size(), whole);
            QCOMPARE(f.minimumSize(), f.maximumSize());
            QVERIFY(!f.StatusBar1->isSizeGripEnabled());
            QVERIFY(!(f.windowFlags() & Qt::WindowMaximizeButtonHint));
            return;
        }
        qInfo("area %dx%d, player box %d,%d %dx%d, force name %d,%d %dx%d", f.ClientArea->width(), f.ClientArea->height(),
              f.PlayerBox->x(), f.PlayerBox->y(), f.PlayerBox->width(), f.PlayerBox->height(), f.ForceNameEdit->x(),
              f.ForceNameEdit->y(), f.ForceNameEdit->width(), f.ForceNameEdit->height());
        QVERIFY(f.StatusBar1->isSizeGripEnabled());
        QVERIFY(f.windowFlags() & Qt::WindowMaximizeButtonHint);
        // Each named control of each page scrolls into view.
        for (int page = 0; page < f.PageControl1->count(); ++page) {
            f.PageControl1->setCurrentIndex(page);
            QCoreApplication::processEvents();
            const QList<QWidget*> controls = f.ClientArea->findChildren<QWidget*>();
            for (QWidget* control : controls) {
                if (control->objectName().isEmpty() || !control->isVisible() || control->objectName().startsWith("qt_"))
                    continue;
                // The whole control, not only a field's text cursor, which is
                // what the scroll area follows for a field.
                const QPoint centre = control->mapTo(f.ClientArea, control->rect().center());
                f.ClientScroll->ensureVisible(centre.x(), centre.y(), (control->width() + 1) / 2, (control->height() + 1) / 2);
                QCoreApplication::processEvents();
                // The part of it its own page and boxes show.
                QRect shown = control->rect();
                for (QWidget* up = control; up != f.ClientArea; up = up->parentWidget())
                    shown = shown.intersected(up->rect().translated(control->mapFrom(up, QPoint(0, 0))));
                const QRect inView = shown.translated(control->mapTo(f.ClientScroll->viewport(), QPoint(0, 0)));
                // The scroll area may leave the last pixel a pixel out.
                const QRect view = f.ClientScroll->viewport()->rect().adjusted(-1, -1, 1, 1);
                const bool whole = view.contains(inView);
                const bool larger = inView.width() > view.width() || inView.height() > view.height();
                QVERIFY2(whole || (larger && view.intersects(inView)),
                         qPrintable(QStringLiteral("%1 on page %2: %3,%4 %5x%6 in %7x%8").arg(control->objectName()).arg(page).arg(inView.x()).arg(inView.y()).arg(inView.width()).arg(inView.height()).arg(view.width()).arg(view.height())));
            }
        }
    }
};

QTEST_MAIN(TstFitScreen)
#include "tst_fitscreen.moc"
