// Tab goes through every control of the window that takes the focus, each
// once, in reading order: the top bar, the protagonist's panel, the page's
// tabs, then the page from its top left, a box's controls together before
// the next box, and the status bar last.

#include "support/DemoSave.h"
#include "support/TFormRunner.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

#include <algorithm>

namespace {

// The control that counts for a focus widget: itself, or the named control
// it is part of (a spin box's or a combo box's edit, a list's view).
QWidget* ControlOf(QWidget* widget, QWidget* window)
{
    for (QWidget* w = widget; w && w != window; w = w->parentWidget()) {
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            return w;
    }
    return widget;
}

QString NameOf(const QWidget* w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// Whether Tab may stop at w: shown, enabled, and taking the focus by Tab.
bool Stops(const QWidget* w)
{
    return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy();
}

// Rows first (tops within a few pixels are one row), then left to right.
bool Reads(const QWidget* a, const QWidget* b)
{
    if (qAbs(a->y() - b->y()) > 6)
        return a->y() < b->y();
    return a->x() < b->x();
}

// The blocks of the window in reading order: each control of the top bar,
// the protagonist's panel, the tabs, each control or box of the page shown,
// the status bar.
QList<QWidget*> Blocks(TForm1& f)
{
    QList<QWidget*> top;
    for (QWidget* w : f.ClientArea->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w->isVisible() && w != f.PageControl1)
            top << w;
    std::stable_sort(top.begin(), top.end(), Reads);
    QList<QWidget*> page;
    for (QWidget* w : f.PageControl1->currentWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w->isVisible())
            page << w;
    std::stable_sort(page.begin(), page.end(), Reads);
    return top + QList<QWidget*>{f.PageControl1} + page + QList<QWidget*>{f.StatusBar1};
}

// The block w lies in.
int BlockOf(QWidget* w, const QList<QWidget*>& blocks)
{
    for (QWidget* up = w; up; up = up->parentWidget())
        if (const int at = int(blocks.indexOf(up)); at >= 0)
            return at;
    return -1;
}

}  // namespace

class TstTabOrder : public QObject
{
    Q_OBJECT

private slots:
    void everyControlOnceInReadingOrder_data()
    {
        QTest::addColumn<int>("page");
        for (int page = 0; page < 5; ++page)
            QTest::newRow(qPrintable(QStringLiteral("page %1").arg(page))) << page;
    }

    void everyControlOnceInReadingOrder()
    {
        QFETCH(int, page);
        TFormRunner runner(DemoSave());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        f.PageControl1->setCurrentIndex(page);
        QCoreApplication::processEvents();
        // Every control Tab may stop at.
        QList<QWidget*> controls;
        for (QWidget* w : f.findChildren<QWidget*>())
            if (Stops(w) && !controls.contains(ControlOf(w, &f)))
                controls << ControlOf(w, &f);
        // From the file name, Tab until the focus comes back to it.
        f.FileNameBtn->setFocus(Qt::TabFocusReason);
        QList<QWidget*> reached;
        for (int i = 0; i < 200; ++i) {
            QWidget* now = ControlOf(QApplication::focusWidget(), &f);
            if (!reached.isEmpty() && now == reached.first())
                break;
            reached.append(now);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QStringList got;
        for (QWidget* w : reached)
            got << NameOf(w);
        // Each once, and all of them.
        for (QWidget* w : controls)
            QVERIFY2(reached.count(w) == 1, qPrintable(NameOf(w) + QStringLiteral(" in ") + got.join(' ')));
        QCOMPARE(reached.size(), controls.size());
        // Block after block in reading order: a box's controls together.
        const QList<QWidget*> blocks = Blocks(f);
        int block = 0;
        for (QWidget* w : reached) {
            const int at = BlockOf(w, blocks);
            QVERIFY2(at >= block, qPrintable(NameOf(w) + QStringLiteral(" out of order in ") + got.join(' ')));
            block = at;
        }
    }
};

QTEST_MAIN(TstTabOrder)
#include "tst_taborder.moc"
