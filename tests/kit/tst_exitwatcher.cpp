/*
 * Tests the watcher that runs a container's exit handler when the keyboard focus leaves it. One
 * window with nested boxes serves each test: its handlers note their names in Exits and, if told
 * to refuse, take the focus back. The tests move the focus by mouse, by code or through LeaveAll,
 * then compare Exits, the focus and the clicks that arrived. Focus works only in an active window,
 * so Shown() has to succeed before anything else is tried.
 */
#include "kit/TExitWatcher.h"
#include "kit/TStringGrid.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// A window with an outer box holding an inner box, each with an edit, and an
// edit and a button outside both.
class TBoxes : public QWidget
{
public:
    // The widgets all have a parent, which deletes them along with the window.
    TBoxes()
    {
        Outer = new QGroupBox(this);
        Outer->setGeometry(0, 0, 300, 150);
        Inner = new QGroupBox(Outer);
        Inner->setGeometry(10, 20, 200, 60);
        InnerEdit = new QLineEdit(Inner);
        InnerEdit->setGeometry(10, 20, 100, 22);
        OuterEdit = new QLineEdit(Outer);
        OuterEdit->setGeometry(10, 100, 100, 22);
        FreeEdit = new QLineEdit(this);
        FreeEdit->setGeometry(10, 170, 100, 22);
        Button = new QPushButton(QStringLiteral("button"), this);
        Button->setGeometry(150, 170, 100, 22);
        Grid = new TStringGrid(this);
        Grid->setGeometry(10, 200, 300, 100);
        Grid->SetRowCount(4);
        // The grid's entry goes into the same list as the exits, so a test can check which came
        // first.
        connect(Grid, &TStringGrid::Enter, Grid, [this] { Exits << QStringLiteral("enter grid"); });
        resize(320, 320);
        Watcher = new TExitWatcher(this);
        // Outer is registered before Inner, though its exit is expected second: the order follows
        // the nesting and not the calls to Watch.
        Watcher->Watch(Outer, [this] { Exit(QStringLiteral("outer"), OuterRefuses); });
        Watcher->Watch(Inner, [this] { Exit(QStringLiteral("inner"), InnerRefuses); });
    }

    // A handler returns nothing. It refuses by moving the focus, and for either box the focus goes
    // to the edit in the inner one.
    void Exit(const QString& name, bool refuse)
    {
        Exits << name;
        if (refuse)
            InnerEdit->setFocus();
    }

    QGroupBox* Outer;
    QGroupBox* Inner;
    QLineEdit* InnerEdit;
    QLineEdit* OuterEdit;
    QLineEdit* FreeEdit;
    QPushButton* Button;
    TStringGrid* Grid;
    TExitWatcher* Watcher;
    QStringList Exits;
    // The handlers read the two flags at each exit, so a test can switch them between clicks.
    bool InnerRefuses = false;
    bool OuterRefuses = false;
};

class TstExitWatcher : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TBoxes> FBoxes;

    // Builds a new window for the calling test and waits until it is active. It ends in qFatal
    // because QVERIFY returns without a value and cannot be used here. The reference is good until
    // cleanup() or the next call.
    TBoxes& Shown()
    {
        FBoxes = std::make_unique<TBoxes>();
        FBoxes->show();
        FBoxes->activateWindow();
        if (!QTest::qWaitForWindowActive(FBoxes.get()))
            qFatal("window not active");
        return *FBoxes;
    }

private slots:
    // QTest calls this after each test and each data row, so no focus, flag or noted exit carries
    // over.
    void cleanup() { FBoxes.reset(); }

    void ExitsRunInnermostFirstForContainersLeft_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("exits");
        QTest::newRow("inner to free") << "inner" << "free" << QStringList{"inner", "outer"};
        // The outer box still holds the focus after this move, so only the inner one is left.
        QTest::newRow("inner to outer") << "inner" << "outer" << QStringList{"inner"};
        QTest::newRow("outer to inner") << "outer" << "inner" << QStringList{};
        QTest::newRow("outer to free") << "outer" << "free" << QStringList{"outer"};
        QTest::newRow("free to inner") << "free" << "inner" << QStringList{};
    }

    void ExitsRunInnermostFirstForContainersLeft()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, exits);
        TBoxes& b = Shown();
        const QMap<QString, QLineEdit*> edits{{"inner", b.InnerEdit}, {"outer", b.OuterEdit}, {"free", b.FreeEdit}};
        QTest::mouseClick(edits[from], Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), edits[from]);
        // Getting to the starting edit may itself have caused exits, which are not part of the
        // case.
        b.Exits.clear();
        QTest::mouseClick(edits[to], Qt::LeftButton);
        QCOMPARE(b.Exits, exits);
        QCOMPARE(QApplication::focusWidget(), edits[to]);
    }

    void RefusingHandlerAbandonsTheClickThatCausedTheMove()
    {
        TBoxes& b = Shown();
        QSignalSpy clicked(b.Button, &QPushButton::clicked);
        QTest::mouseClick(b.InnerEdit, Qt::LeftButton);
        b.InnerRefuses = true;
        // The press moves the focus, the inner handler takes it back, and the rest of the click
        // must then come to nothing.
        QTest::mouseClick(b.Button, Qt::LeftButton);
        // No outer exit, the button was never pressed, the focus stays put.
        QCOMPARE(b.Exits, QStringList{"inner"});
        QCOMPARE(clicked.count(), 0);
        QVERIFY(!b.Button->isDown());
        QCOMPARE(QApplication::focusWidget(), b.InnerEdit);

        // Only that one click was swallowed: the next one goes through.
        b.InnerRefuses = false;
        b.Exits.clear();
        QTest::mouseClick(b.Button, Qt::LeftButton);
        QCOMPARE(b.Exits, (QStringList{"inner", "outer"}));
        QCOMPARE(clicked.count(), 1);
    }

    void GridIsEnteredAfterTheExits()
    {
        TBoxes& b = Shown();
        QTest::mouseClick(b.InnerEdit, Qt::LeftButton);
        b.Exits.clear();
        // The model counts from 0 without the grid's top row, so model row 1 is what Row() calls
        // 2.
        QTest::mouseClick(b.Grid->viewport(), Qt::LeftButton, {}, b.Grid->visualRect(b.Grid->model()->index(1, 0)).center());
        QCOMPARE(b.Exits, (QStringList{"inner", "outer", "enter grid"}));
        QCOMPARE(b.Grid->Row(), 2);
    }

    void RefusedMoveNeverEntersTheGrid()
    {
        TBoxes& b = Shown();
        QSignalSpy clicks(b.Grid, &TStringGrid::Click);
        QSignalSpy doubles(b.Grid, &TStringGrid::DblClick);
        QTest::mouseClick(b.InnerEdit, Qt::LeftButton);
        b.Exits.clear();
        b.InnerRefuses = true;
        const QPoint row2 = b.Grid->visualRect(b.Grid->model()->index(1, 0)).center();
        // A double click presses more than once, and each press has to be dropped: neither Click
        // nor DblClick may be signalled.
        QTest::mouseDClick(b.Grid->viewport(), Qt::LeftButton, {}, row2);
        QCOMPARE(QApplication::focusWidget(), b.InnerEdit);
        QVERIFY(!b.Exits.contains("enter grid"));
        // Row 1 is where the grid started, so the refused click did not move its selection.
        QCOMPARE(b.Grid->Row(), 1);
        QCOMPARE(clicks.count(), 0);
        QCOMPARE(doubles.count(), 0);
    }

    void ReleaseLostToAMessageBoxSwallowsNoLaterClick()
    {
        TBoxes& b = Shown();
        QSignalSpy clicked(b.Button, &QPushButton::clicked);
        QTest::mouseClick(b.InnerEdit, Qt::LeftButton);
        b.InnerRefuses = true;
        // The exit showed a box and the release went to it: only the press
        // reaches the window.
        QTest::mousePress(b.Button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 0);
        b.InnerRefuses = false;
        // A new press must end the swallowing. If it lasted until a release was seen, this click
        // would be lost.
        QTest::mouseClick(b.Button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        QVERIFY(!b.Button->isDown());
    }

    void RefusedKeyboardMoveSwallowsNoLaterClick()
    {
        TBoxes& b = Shown();
        QSignalSpy clicked(b.Button, &QPushButton::clicked);
        b.InnerEdit->setFocus();
        b.InnerRefuses = true;
        // No mouse press caused this move, so the refusal must leave nothing waiting to be
        // dropped. Outer is not asked once Inner has refused.
        b.FreeEdit->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), b.InnerEdit);
        QCOMPARE(b.Exits, QStringList{"inner"});

        b.InnerRefuses = false;
        QTest::mouseClick(b.Button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
    }

    void AnotherWindowTakingTheFocusIsNoExit()
    {
        TBoxes& b = Shown();
        QTest::mouseClick(b.InnerEdit, Qt::LeftButton);
        b.Exits.clear();
        {
            QLineEdit dialog;
            dialog.show();
            dialog.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            dialog.setFocus();
            QCOMPARE(QApplication::focusWidget(), &dialog);
        }
        b.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&b));
        // Qt gives the focus back to the edit that had it, and neither losing it to the dialog nor
        // getting it back counts as an exit.
        QCOMPARE(QApplication::focusWidget(), b.InnerEdit);
        QCOMPARE(b.Exits, QStringList{});

        // The exits still come when the focus really leaves.
        QTest::mouseClick(b.FreeEdit, Qt::LeftButton);
        QCOMPARE(b.Exits, (QStringList{"inner", "outer"}));
    }

    void LeaveAllRunsEveryExitAroundTheFocus()
    {
        TBoxes& b = Shown();
        QTest::mouseClick(b.InnerEdit, Qt::LeftButton);
        b.Exits.clear();
        // True means that no handler held on to the focus. It is also the answer when there is
        // nothing to leave, as the second call shows.
        QVERIFY(b.Watcher->LeaveAll());
        QCOMPARE(b.Exits, (QStringList{"inner", "outer"}));

        // Nothing is left to leave the second time.
        b.Exits.clear();
        QVERIFY(b.Watcher->LeaveAll());
        QCOMPARE(b.Exits, QStringList{});
    }

    void LeaveAllFailsWhenAHandlerKeepsTheFocus()
    {
        TBoxes& b = Shown();
        QTest::mouseClick(b.InnerEdit, Qt::LeftButton);
        b.Exits.clear();
        b.OuterRefuses = true;
        // Inner lets the focus go and only Outer refuses, so both names are noted. The focus is
        // back in the inner edit although that box's exit has already run.
        QVERIFY(!b.Watcher->LeaveAll());
        QCOMPARE(b.Exits, (QStringList{"inner", "outer"}));
        QCOMPARE(QApplication::focusWidget(), b.InnerEdit);
    }
};

QTEST_MAIN(TstExitWatcher)
#include "tst_exitwatcher.moc"
