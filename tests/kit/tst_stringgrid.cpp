/*
 * Drives a TStringGrid through its public calls and through simulated mouse and key input, then
 * checks the current row, the selected rows, the cell texts and the signals. A typical test builds
 * a TPage, shows it, puts the grid on a known row, attaches a spy or a TClickLog and only then
 * acts, so that the setup is not recorded. The grid's own calls count the header as row 0, while
 * its model counts data rows from 0, so grid row n is model row n - 1 throughout. Focus needs an
 * active window, which is why tests of input wait for Show() first.
 */
#include "kit/TStringGrid.h"

#include <QtTest>
#include <QHeaderView>
#include <QScrollBar>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// A list page: an edit before and after the grid, as in the window.
struct TPage
{
    // Must stay the first member: members are initialized in the order of declaration, and the
    // three widgets below take its address as their parent. As their parent it also deletes them.
    QWidget Window;
    // Qt's tab order follows the order in which widgets are created, so Before, Grid, After is
    // also the path Tab takes in focusEnterAndTab().
    QLineEdit* Before = new QLineEdit(&Window);
    TStringGrid* Grid = new TStringGrid(&Window);
    QLineEdit* After = new QLineEdit(&Window);

    // dataRows leaves the header out: TPage(5) gives RowCount() 6 with data in rows 1 to 5. Column
    // 0 holds the row's number and column 1 a text with that number, so a test can tell which row
    // a text came from.
    explicit TPage(int dataRows)
    {
        auto* layout = new QVBoxLayout(&Window);
        layout->addWidget(Before);
        layout->addWidget(Grid);
        layout->addWidget(After);
        Grid->SetColCount(3);
        Grid->SetRowCount(dataRows + 1);
        Grid->SetCell(0, 0, QStringLiteral("번호"));
        Grid->SetCell(1, 0, QStringLiteral("이름"));
        for (int row = 1; row <= dataRows; ++row) {
            Grid->SetCell(0, row, QString::number(row));
            Grid->SetCell(1, row, QStringLiteral("인물 %1").arg(row));
            Grid->SetCell(2, row, QStringLiteral("도시"));
        }
        // Too low for the long lists: 40 rows of 18 pixels need 720, so paging and scrolling have
        // something to do. Five rows still leave free room below them for BelowRows().
        Window.resize(360, 300);
    }

    // False if the window does not become active before Qt's timeout. Callers wrap it in QVERIFY,
    // since focus checks mean nothing in an inactive window.
    bool Show()
    {
        Window.show();
        Window.activateWindow();
        return QTest::qWaitForWindowActive(&Window);
    }
};

// The point is in viewport coordinates, so events using it go to grid.viewport(), not to the grid.
// Row 0 has no cell in the model; the header is reached through horizontalHeader().
QPoint CellCenter(const TStringGrid& grid, int col, int row)
{
    return grid.visualRect(grid.model()->index(row - 1, col)).center();
}

// A point of the viewport below the last row.
QPoint BelowRows(const TStringGrid& grid)
{
    // RowCount() includes the header, so the last model row is two less: 6 rows give model row 4,
    // which is grid row 5.
    const QRect last = grid.visualRect(grid.model()->index(grid.RowCount() - 2, 1));
    return QPoint(last.center().x(), last.bottom() + 10);
}

// selectedRows() lists a row only when all its cells are selected. Comparing the result with a
// list of one row therefore checks both that the whole row is selected and that no other row is.
QList<int> SelectedRows(const TStringGrid& grid)
{
    QList<int> rows;
    for (const QModelIndex& index : grid.selectionModel()->selectedRows())
        rows << index.row() + 1;
    return rows;
}

// A snapshot of header and data, row by row. Comparing two of them shows a write that landed in
// the wrong cell, which reading back one cell would miss.
QStringList AllCells(const TStringGrid& grid)
{
    QStringList cells;
    for (int row = 0; row < grid.RowCount(); ++row)
        for (int col = 0; col < grid.ColCount(); ++col)
            cells << grid.Cell(col, row);
    return cells;
}

// Writes "C<row>" for each Click() and "D<row>" for each DblClick(), with the
// row the grid reports while the signal is emitted.
class TClickLog : public QObject
{
public:
    QStringList Entries;

    // The lambdas hold the grid by reference, so the grid has to outlive the signals it sends
    // here. With this as the context, the connections end with the log.
    explicit TClickLog(TStringGrid& grid)
    {
        connect(&grid, &TStringGrid::Click, this, [this, &grid] { Entries << QStringLiteral("C%1").arg(grid.Row()); });
        connect(&grid, &TStringGrid::DblClick, this, [this, &grid] { Entries << QStringLiteral("D%1").arg(grid.Row()); });
    }
};

// Swallows mouse presses and releases meant for one widget, as an
// application-wide filter of the window may do.
class TSwallowPresses : public QObject
{
public:
    // The target is only compared by address; it is neither owned nor called.
    explicit TSwallowPresses(QObject* target) : FTarget(target) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool press = event->type() == QEvent::MouseButtonPress
                           || event->type() == QEvent::MouseButtonRelease;
        // True ends the event here, before the target sees it. Double clicks and moves are not
        // among the types tested above and pass through.
        return press && watched == FTarget;
    }

private:
    QObject* FTarget;
};

class TKeyRecorder : public QObject
{
public:
    QList<int> Keys;
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Notes presses but not releases, so one keyClick gives one entry. The false below lets
        // the event go on to the grid, so recording changes nothing.
        if (event->type() == QEvent::KeyPress)
            Keys << static_cast<QKeyEvent*>(event)->key();
        return false;
    }
};

// Receives what the grid leaves to its parents.
class TParent : public QWidget
{
public:
    QList<int> Keys;

protected:
    // Qt hands a key press on to the parent widget when the child leaves it ignored; a key the
    // grid accepts never arrives here.
    void keyPressEvent(QKeyEvent* event) override { Keys << event->key(); }
};

enum TProgramMove { SetRowMove, SetCurrentCellMove, ClearMove };

} // namespace

// Lets the enum be stored in a test data column and read back by QFETCH. It specializes a Qt
// template, so it has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(TProgramMove)

class TstTStringGrid : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots as tests. One whose name ends in _data is not a test itself:
    // it fills the table, and the test of the same name then runs once for each row of it.
    void freshGrid();
    void cellAddressing_data();
    void cellAddressing();
    void setRowCount_data();
    void setRowCount();
    void clearRow();
    void programMovesEmitNothing_data();
    void programMovesEmitNothing();
    void mousePress_data();
    void mousePress();
    void pressAfterFocusChange_data();
    void pressAfterFocusChange();
    void doubleClick_data();
    void doubleClick();
    void dragKeepsPressedRow();
    void keys_data();
    void keys();
    void returnGoesToFiltersAndParent_data();
    void returnGoesToFiltersAndParent();
    void focusEnterAndTab();
    void noEnterWhenWindowComesBack();
    void handlersRefillingRows();
    void rowMovesNeverScrollSideways_data();
    void rowMovesNeverScrollSideways();
    void indexColumnStaysWhenScrolledSideways();
};

// Uses a bare grid, without TPage, so that what is checked is the state the constructor leaves: a
// header and one data row, with that row already current and selected.
void TstTStringGrid::freshGrid()
{
    TStringGrid grid;
    QCOMPARE(grid.RowCount(), 2);
    QCOMPARE(grid.ColCount(), 1);
    QCOMPARE(grid.Row(), 1);
    QCOMPARE(SelectedRows(grid), QList<int>{1});
    QCOMPARE(grid.Cell(0, 1), QString());
    // Qt would label an unnamed column with its number.
    QCOMPARE(grid.model()->headerData(0, Qt::Horizontal).toString(), QString());
    QCOMPARE(grid.rowHeight(0), 18);

    // Set before the grid grows, so both cases are covered: model row 0 existed already and has to
    // change from 18 to 15, model row 2 is added afterwards and has to start at 15.
    grid.SetDefaultRowHeight(15);
    grid.SetRowCount(4);
    QCOMPARE(grid.rowHeight(0), 15);
    QCOMPARE(grid.rowHeight(2), 15);
}

// The page has 3 columns and 6 rows with the header, so columns 0 to 2 and rows 0 to 5 are valid;
// 3 and 6 are the first values past each end.
void TstTStringGrid::cellAddressing_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("stored");

    QTest::newRow("header") << 1 << 0 << true;
    QTest::newRow("first data row") << 0 << 1 << true;
    QTest::newRow("last cell") << 2 << 5 << true;
    QTest::newRow("negative column") << -1 << 1 << false;
    QTest::newRow("column past the end") << 3 << 1 << false;
    QTest::newRow("negative row") << 1 << -1 << false;
    QTest::newRow("row past the end") << 1 << 6 << false;
}

void TstTStringGrid::cellAddressing()
{
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(bool, stored);
    TPage page(5);
    TStringGrid& grid = *page.Grid;
    const QStringList before = AllCells(grid);
    const QString text = QStringLiteral("한글 텍스트");

    grid.SetCell(col, row, text);

    // Outside the grid, writing has to be ignored and reading has to give an empty string, with no
    // other cell touched.
    if (!stored) {
        QCOMPARE(grid.Cell(col, row), QString());
        QCOMPARE(AllCells(grid), before);
        return;
    }
    QCOMPARE(grid.Cell(col, row), text);
    // The two kinds of row live in different places of the model: row 0 is its horizontal header,
    // the others are items one row up. Checking there shows that the text reaches what is
    // displayed, not just what Cell() returns.
    const QString shown = row == 0
        ? grid.model()->headerData(col, Qt::Horizontal).toString()
        : grid.model()->index(row - 1, col).data().toString();
    QCOMPARE(shown, text);
    // TPage writes this text nowhere, so a count of 1 proves that just one cell was written.
    QCOMPARE(AllCells(grid).count(text), 1);
}

// count includes the header, so 8 rows leave data rows 1 to 7, and a current row of 15 has to come
// back to 7. Counts below 2 are expected to end as 2: the grid keeps at least one data row.
void TstTStringGrid::setRowCount_data()
{
    QTest::addColumn<int>("startRow");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("expectRowCount");
    QTest::addColumn<int>("expectRow");

    QTest::newRow("grow") << 5 << 40 << 40 << 5;
    QTest::newRow("shrink, current row kept") << 5 << 10 << 10 << 5;
    QTest::newRow("shrink below the current row") << 15 << 8 << 8 << 7;
    // 20 rows leave data rows 1 to 19. The current row 20 is the only one removed, the tightest
    // case of a current row that disappears.
    QTest::newRow("current row is the removed last") << 20 << 20 << 20 << 19;
    QTest::newRow("one row") << 15 << 1 << 2 << 1;
    QTest::newRow("negative") << 15 << -3 << 2 << 1;
}

void TstTStringGrid::setRowCount()
{
    QFETCH(int, startRow);
    QFETCH(int, count);
    QFETCH(int, expectRowCount);
    QFETCH(int, expectRow);
    TPage page(20);
    TStringGrid& grid = *page.Grid;
    QVERIFY(page.Show());
    grid.SetRow(startRow);
    // Created after SetRow(), so it counts only what SetRowCount() emits, also when the current
    // row is forced to move.
    QSignalSpy clicks(&grid, &TStringGrid::Click);

    grid.SetRowCount(count);

    QCOMPARE(grid.RowCount(), expectRowCount);
    QCOMPARE(grid.Row(), expectRow);
    QCOMPARE(SelectedRows(grid), QList<int>{expectRow});
    QCOMPARE(clicks.count(), 0);

    // Rows that come back are new rows: nothing of the old texts remains.
    grid.SetRowCount(30);
    for (int row = 1; row < 30; ++row) {
        // A text survives only if the row was never cut off and TPage filled it at all. After a
        // cut to 8, rows 1 to 7 keep theirs and 8 to 29 are empty; after growing to 40, rows 21 to
        // 29 are empty because they never had one.
        const bool kept = row < expectRowCount && row <= 20;
        QCOMPARE(grid.Cell(0, row), kept ? QString::number(row) : QString());
        QCOMPARE(grid.Cell(2, row), kept ? QStringLiteral("도시") : QString());
    }
    QCOMPARE(grid.Cell(1, 0), QStringLiteral("이름"));
}

void TstTStringGrid::clearRow()
{
    TPage page(5);
    TStringGrid& grid = *page.Grid;

    grid.ClearRow(3);
    QCOMPARE(grid.Cell(0, 3), QString());
    QCOMPARE(grid.Cell(1, 3), QString());
    QCOMPARE(grid.Cell(2, 3), QString());
    // The rows on both sides show that just row 3 was emptied and that the rows below did not move
    // up.
    QCOMPARE(grid.Cell(1, 2), QStringLiteral("인물 2"));
    QCOMPARE(grid.Cell(1, 4), QStringLiteral("인물 4"));

    // The header is not a data row, and neither is anything past the end.
    const QStringList before = AllCells(grid);
    grid.ClearRow(0);
    grid.ClearRow(6);
    grid.ClearRow(-1);
    QCOMPARE(AllCells(grid), before);
}

// Rows outside the data are brought to the nearest data row: 0 and -4 to 1, 99 to 20. For clear()
// the target is not used.
void TstTStringGrid::programMovesEmitNothing_data()
{
    QTest::addColumn<TProgramMove>("move");
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("expectRow");

    QTest::newRow("SetRow") << SetRowMove << 7 << 7;
    QTest::newRow("SetRow to the header") << SetRowMove << 0 << 1;
    QTest::newRow("SetRow negative") << SetRowMove << -4 << 1;
    QTest::newRow("SetRow past the end") << SetRowMove << 99 << 20;
    QTest::newRow("setCurrentCell") << SetCurrentCellMove << 9 << 9;
    QTest::newRow("clear resets the model") << ClearMove << 0 << 1;
}

void TstTStringGrid::programMovesEmitNothing()
{
    QFETCH(TProgramMove, move);
    QFETCH(int, target);
    QFETCH(int, expectRow);
    TPage page(20);
    TStringGrid& grid = *page.Grid;
    QVERIFY(page.Show());
    // Row 4 is no expected result in the table, so a move that did nothing would fail the check.
    grid.SetRow(4);
    grid.setFocus();
    QSignalSpy clicks(&grid, &TStringGrid::Click);

    switch (move) {
    case SetRowMove: grid.SetRow(target); break;
    // This call takes a model row, so target 9 goes in as 8. Column 2 shows that the whole row is
    // selected whichever column becomes current.
    case SetCurrentCellMove: grid.setCurrentCell(target - 1, 2); break;
    case ClearMove: grid.clear(); break;
    }

    QCOMPARE(grid.Row(), expectRow);
    QCOMPARE(SelectedRows(grid), QList<int>{expectRow});
    QCOMPARE(clicks.count(), 0);
}

// The test starts on row 3, so an expected 3 means that the press left the row alone, except where
// row 3 itself is pressed.
void TstTStringGrid::mousePress_data()
{
    QTest::addColumn<int>("row"); // 0: the header, -1: below the rows
    QTest::addColumn<int>("col");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("expectRow");

    // A typed empty value, because the value streamed into a column must have exactly the type the
    // column was declared with. The single modifiers below are wrapped for the same reason.
    const Qt::KeyboardModifiers none;
    QTest::newRow("another row") << 5 << 1 << Qt::LeftButton << none << 5;
    QTest::newRow("the current row") << 3 << 2 << Qt::LeftButton << none << 3;
    QTest::newRow("index column") << 4 << 0 << Qt::LeftButton << none << 4;
    // Under Qt's usual extended selection, Ctrl would deselect this row and Shift in the next case
    // would select rows 1 to 3. Here both have to act as a plain press.
    QTest::newRow("ctrl on the current row") << 3 << 1 << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ControlModifier) << 3;
    QTest::newRow("shift on another row") << 1 << 1 << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ShiftModifier) << 1;
    QTest::newRow("right button") << 5 << 1 << Qt::RightButton << none << 3;
    QTest::newRow("below the rows") << -1 << 1 << Qt::LeftButton << none << 3;
    QTest::newRow("header") << 0 << 1 << Qt::LeftButton << none << 3;
}

void TstTStringGrid::mousePress()
{
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, expectRow);
    TPage page(5);
    TStringGrid& grid = *page.Grid;
    QVERIFY(page.Show());
    grid.SetRow(3);
    grid.setFocus();
    TClickLog log(grid);

    if (row == 0) {
        QHeaderView* header = grid.horizontalHeader();
        // The header is a widget with a viewport of its own, so the position is in its coordinates
        // and the click is sent there.
        const QPoint pos(header->sectionViewportPosition(col) + 5, header->height() / 2);
        QTest::mouseClick(header->viewport(), button, modifiers, pos);
    } else {
        const QPoint pos = row > 0 ? CellCenter(grid, col, row) : BelowRows(grid);
        // Makes sure the fixture is large enough; a point outside the viewport would test nothing
        // a user can do.
        QVERIFY(grid.viewport()->rect().contains(pos));
        QTest::mouseClick(grid.viewport(), button, modifiers, pos);
    }

    // A left press on a data row reports a click even when the row does not change: pressing the
    // current row 3 gives "C3".
    const bool picked = row > 0 && button == Qt::LeftButton;
    QCOMPARE(grid.Row(), expectRow);
    QCOMPARE(SelectedRows(grid), QList<int>{expectRow});
    QCOMPARE(log.Entries, picked ? QStringList{QStringLiteral("C%1").arg(expectRow)} : QStringList());
}

void TstTStringGrid::pressAfterFocusChange_data()
{
    QTest::addColumn<bool>("swallow");

    QTest::newRow("press delivered") << false;
    QTest::newRow("press swallowed by an application filter") << true;
}

void TstTStringGrid::pressAfterFocusChange()
{
    QFETCH(bool, swallow);
    TPage page(20);
    TStringGrid& grid = *page.Grid;
    QVERIFY(page.Show());
    grid.SetRow(2);
    page.Before->setFocus();
    QTRY_VERIFY(page.Before->hasFocus());

    // The window commits the record of the row being left when the focus moves.
    QList<int> rowsOnFocus;
    // The row is read at the very moment the focus arrives, which is what a handler that saves the
    // row being left would see.
    connect(qApp, &QApplication::focusChanged, &page.Window, [&](QWidget*, QWidget* now) {
        if (now == &grid)
            rowsOnFocus << grid.Row();
    });
    TSwallowPresses filter(grid.viewport());
    if (swallow)
        qApp->installEventFilter(&filter);
    QSignalSpy enters(&grid, &TStringGrid::Enter);
    QSignalSpy clicks(&grid, &TStringGrid::Click);

    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CellCenter(grid, 1, 6));
    // Taken out before the checks. In the run that never installed it, this does nothing.
    qApp->removeEventFilter(&filter);

    QVERIFY(grid.hasFocus());
    // The order is the point: the focus arrives while row 2 is still current, and only then does
    // the press move to row 6.
    QCOMPARE(rowsOnFocus, QList<int>{2});
    QCOMPARE(enters.count(), 1);
    // A swallowed press still moves the focus, so Enter comes in both runs. The row and Click
    // depend on the press itself: without it the grid stays on row 2.
    QCOMPARE(grid.Row(), swallow ? 2 : 6);
    QCOMPARE(SelectedRows(grid), QList<int>{grid.Row()});
    QCOMPARE(clicks.count(), swallow ? 0 : 1);
}

void TstTStringGrid::doubleClick_data()
{
    QTest::addColumn<int>("firstRow"); // -1: below the rows
    QTest::addColumn<int>("secondRow");
    QTest::addColumn<QStringList>("expectLog");

    QTest::newRow("another row") << 4 << 4 << QStringList{"C4", "D4"};
    QTest::newRow("the current row") << 1 << 1 << QStringList{"C1", "D1"};
    // The double click lands on row 4 while row 3 is current, so that row is picked and reported
    // first, "C4", and then "D4". When both presses hit the same row, no second "C" is expected.
    QTest::newRow("second press on the next row") << 3 << 4 << QStringList{"C3", "C4", "D4"};
    QTest::newRow("below the rows") << -1 << -1 << QStringList();
}

void TstTStringGrid::doubleClick()
{
    QFETCH(int, firstRow);
    QFETCH(int, secondRow);
    QFETCH(QStringList, expectLog);
    TPage page(5);
    TStringGrid& grid = *page.Grid;
    QVERIFY(page.Show());
    // No SetRow() here: the grid is on row 1 from the start, which the case of the current row
    // relies on.
    grid.setFocus();
    TClickLog log(grid);
    const auto at = [&grid](int row) { return row > 0 ? CellCenter(grid, 1, row) : BelowRows(grid); };

    // What a double click delivers to a widget: press, release, double click, release.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, at(firstRow));
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, at(secondRow));
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, at(secondRow));

    QCOMPARE(log.Entries, expectLog);
    // No cell editor took the focus.
    QCOMPARE(QApplication::focusWidget(), &grid);
}

// The row is decided by the press. Moving over rows 3 and 4 with the button down may neither
// change the current row nor extend the selection, and the release adds no second click.
void TstTStringGrid::dragKeepsPressedRow()
{
    TPage page(5);
    TStringGrid& grid = *page.Grid;
    QVERIFY(page.Show());
    grid.setFocus();
    TClickLog log(grid);

    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, CellCenter(grid, 1, 2));
    QTest::mouseMove(grid.viewport(), CellCenter(grid, 1, 3));
    QTest::mouseMove(grid.viewport(), CellCenter(grid, 1, 4));
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, CellCenter(grid, 1, 4));

    QCOMPARE(grid.Row(), 2);
    QCOMPARE(SelectedRows(grid), QList<int>{2});
    QCOMPARE(log.Entries, QStringList{"C2"});
}

void TstTStringGrid::keys_data()
{
    QTest::addColumn<int>("startRow");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    // The range is one value wide wherever the result is certain.
    QTest::addColumn<int>("minRow");
    QTest::addColumn<int>("maxRow");

    const Qt::KeyboardModifiers none;
    const Qt::KeyboardModifiers ctrl(Qt::ControlModifier);
    QTest::newRow("down") << 3 << int(Qt::Key_Down) << none << 4 << 4;
    QTest::newRow("up") << 3 << int(Qt::Key_Up) << none << 2 << 2;
    QTest::newRow("up on the first row") << 1 << int(Qt::Key_Up) << none << 1 << 1;
    QTest::newRow("down on the last row") << 40 << int(Qt::Key_Down) << none << 40 << 40;
    QTest::newRow("home") << 10 << int(Qt::Key_Home) << none << 1 << 1;
    QTest::newRow("end") << 10 << int(Qt::Key_End) << none << 40 << 40;
    QTest::newRow("ctrl+home") << 10 << int(Qt::Key_Home) << ctrl << 1 << 1;
    QTest::newRow("ctrl+end") << 10 << int(Qt::Key_End) << ctrl << 40 << 40;
    QTest::newRow("home on the first row") << 1 << int(Qt::Key_Home) << none << 1 << 1;
    // How far a page goes depends on the height of the viewport, so any real move short of the
    // last row is accepted. From row 38 down and from row 3 up, a page overshoots, and the result
    // is the end row exactly.
    QTest::newRow("page down") << 1 << int(Qt::Key_PageDown) << none << 3 << 39;
    QTest::newRow("page down near the end") << 38 << int(Qt::Key_PageDown) << none << 40 << 40;
    QTest::newRow("page up near the start") << 3 << int(Qt::Key_PageUp) << none << 1 << 1;
    QTest::newRow("right") << 5 << int(Qt::Key_Right) << none << 5 << 5;
    QTest::newRow("space") << 5 << int(Qt::Key_Space) << none << 5 << 5;
    // The index column holds "12": a searching view would jump there.
    QTest::newRow("typed digit") << 5 << int(Qt::Key_1) << none << 5 << 5;
    QTest::newRow("return") << 5 << int(Qt::Key_Return) << none << 5 << 5;
}

void TstTStringGrid::keys()
{
    QFETCH(int, startRow);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, minRow);
    QFETCH(int, maxRow);
    TPage page(40);
    TStringGrid& grid = *page.Grid;
    QVERIFY(page.Show());
    grid.SetRow(startRow);
    grid.setFocus();
    // Holds the row at the time of the KeyPress signal. It has to be startRow: handlers run before
    // the key moves the grid, so they can still act on the row being left.
    QList<int> rowsOnKey;
    connect(&grid, &TStringGrid::KeyPress, &page.Window, [&](QKeyEvent* event) {
        // Ctrl comes as a key press of its own.
        if (event->key() == key)
            rowsOnKey << grid.Row();
    });
    TClickLog log(grid);

    QTest::keyClick(&grid, Qt::Key(key), modifiers);

    const int row = grid.Row();
    // The row goes into the message because a failed range check would otherwise not tell where
    // the grid ended up.
    QVERIFY2(row >= minRow && row <= maxRow, qPrintable(QString::number(row)));
    QCOMPARE(rowsOnKey, QList<int>{startRow});
    // One click if the row changed, none if it did not: Down from 3 logs "C4", while Up on row 1
    // or Down on row 40 logs nothing.
    QCOMPARE(log.Entries, row != startRow ? QStringList{QStringLiteral("C%1").arg(row)} : QStringList());
    QCOMPARE(SelectedRows(grid), QList<int>{row});
    QCOMPARE(QApplication::focusWidget(), &grid);
}

void TstTStringGrid::returnGoesToFiltersAndParent_data()
{
    QTest::addColumn<int>("key");

    QTest::newRow("return") << int(Qt::Key_Return);
    QTest::newRow("keypad enter") << int(Qt::Key_Enter);
}

// The key has to pass three stations, once at each: an event filter on the grid, the grid's
// KeyPress signal and the parent's keyPressEvent(). A grid that consumed Return would leave the
// last list empty.
void TstTStringGrid::returnGoesToFiltersAndParent()
{
    QFETCH(int, key);
    TParent parent;
    auto* layout = new QVBoxLayout(&parent);
    auto* grid = new TStringGrid(&parent);
    layout->addWidget(grid);
    grid->SetColCount(2);
    grid->SetRowCount(5);
    parent.show();
    parent.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&parent));
    grid->setFocus();
    TKeyRecorder filter;
    grid->installEventFilter(&filter);
    QList<int> keyPresses;
    connect(grid, &TStringGrid::KeyPress, &parent, [&](QKeyEvent* event) { keyPresses << event->key(); });

    QTest::keyClick(grid, Qt::Key(key));

    QCOMPARE(filter.Keys, QList<int>{key});
    QCOMPARE(keyPresses, QList<int>{key});
    QCOMPARE(parent.Keys, QList<int>{key});
}

void TstTStringGrid::focusEnterAndTab()
{
    TPage page(10);
    TStringGrid& grid = *page.Grid;
    QVERIFY(page.Show());
    grid.SetRow(4);
    page.Before->setFocus();
    QTRY_VERIFY(page.Before->hasFocus());
    QSignalSpy enters(&grid, &TStringGrid::Enter);
    QSignalSpy clicks(&grid, &TStringGrid::Click);

    QTest::keyClick(page.Before, Qt::Key_Tab);
    QVERIFY(grid.hasFocus());
    QCOMPARE(enters.count(), 1);

    // Tab leaves the grid instead of walking its cells.
    QTest::keyClick(&grid, Qt::Key_Tab);
    QVERIFY(page.After->hasFocus());
    // Shift+Tab comes back from the other side; Enter has to be emitted for this arrival too.
    QTest::keyClick(page.After, Qt::Key_Backtab);
    QVERIFY(grid.hasFocus());
    QCOMPARE(enters.count(), 2);
    // Arriving by keyboard keeps the row the grid was on and counts as no click.
    QCOMPARE(grid.Row(), 4);
    QCOMPARE(clicks.count(), 0);
}

void TstTStringGrid::noEnterWhenWindowComesBack()
{
    TPage page(10);
    TStringGrid& grid = *page.Grid;
    QVERIFY(page.Show());
    grid.setFocus();
    QVERIFY(grid.hasFocus());
    // The grid has the focus already, so what is counted from here on comes from the window losing
    // and regaining activation.
    QSignalSpy enters(&grid, &TStringGrid::Enter);

    // A message box or another window takes the activation and gives it back.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    page.Window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&page.Window));
    QVERIFY(grid.hasFocus());
    QCOMPARE(enters.count(), 0);

    // Leaving and returning inside the window still gives one Enter, which shows that the grid was
    // not silenced for good and that the zero above means something.
    page.After->setFocus();
    grid.setFocus();
    QCOMPARE(enters.count(), 1);
}

// Handlers may rebuild all the rows while the grid is still dealing with the press or key that
// called them. The grid then has to go on with the new rows, not with anything remembered from the
// old ones.
void TstTStringGrid::handlersRefillingRows()
{
    TPage page(30);
    TStringGrid& grid = *page.Grid;
    QVERIFY(page.Show());
    grid.setFocus();
    // The row is saved first because shrinking to 2 rows forces the current row to 1. After a
    // click on row 5 the steps are 5, 1, still 1 with 31 rows, and back to 5. SetRow() emits no
    // Click, so the handler does not call itself.
    const auto refill = [&grid] {
        const int row = grid.Row();
        grid.SetRowCount(2);
        grid.SetRowCount(31);
        for (int r = 1; r <= 30; ++r)
            grid.SetCell(1, r, QStringLiteral("다시 %1").arg(r));
        grid.SetRow(row);
    };
    connect(&grid, &TStringGrid::Click, &page.Window, refill);
    connect(&grid, &TStringGrid::KeyPress, &page.Window, refill);
    // Connected after refill, and slots run in the order they were connected, so the log sees the
    // row as the refill left it.
    TClickLog log(grid);

    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CellCenter(grid, 1, 5));
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, CellCenter(grid, 1, 5));
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, CellCenter(grid, 1, 5));
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_End, Qt::Key_PageUp, Qt::Key_Space, Qt::Key_Return})
        QTest::keyClick(&grid, key);

    // The keys give Down 5 to 6, End to 30 and then PageUp to a row that depends on the height, so
    // it is read from the grid; the check below proves that it did move. Space and Return add no
    // entry.
    QCOMPARE(log.Entries, (QStringList{"C5", "D5", "C6", "C30", QStringLiteral("C%1").arg(grid.Row())}));
    QVERIFY(grid.Row() < 30);
    QCOMPARE(grid.RowCount(), 31);
    QCOMPARE(grid.Cell(1, 30), QStringLiteral("다시 30"));
    QCOMPARE(SelectedRows(grid), QList<int>{grid.Row()});
}

// A list wider than its grid, as the ships, cities and items are.
struct TNarrowPage : TPage
{
    TNarrowPage() : TPage(40)
    {
        // The columns take 26 + 200 + 200 = 426 pixels in a window 240 wide, so the grid can
        // scroll sideways and column 1 is cut off at the right edge.
        Grid->SetColWidth(0, 26);
        Grid->SetColWidth(1, 200);
        Grid->SetColWidth(2, 200);
        Window.resize(240, 300);
    }
};

void TstTStringGrid::rowMovesNeverScrollSideways_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("a click on a cut cell of the last row") << "click";
    QTest::newRow("keys down to the last row") << "keys";
    QTest::newRow("End") << "end";
}

void TstTStringGrid::rowMovesNeverScrollSideways()
{
    QFETCH(QString, how);
    TNarrowPage page;
    TStringGrid& grid = *page.Grid;
    QVERIFY(page.Show());
    // Without room to scroll sideways, the final check for 0 would pass whatever the grid did.
    QVERIFY(grid.horizontalScrollBar()->maximum() > 0);
    grid.setFocus();
    if (how == "click") {
        // Brings grid row 40, model row 39, into view so that it can be clicked.
        grid.scrollToBottom();
        const QRect cell = grid.visualRect(grid.model()->index(39, 1));
        // The cell has to stick out of the viewport: making a cut cell current is what would tempt
        // a view to scroll sideways.
        QVERIFY(cell.right() > grid.viewport()->width());
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(grid.viewport()->width() - 5, cell.center().y()));
    } else if (how == "keys") {
        // 39 presses lead from row 1 to row 40; the other six press against the last row and may
        // not scroll either.
        for (int i = 0; i < 45; ++i)
            QTest::keyClick(&grid, Qt::Key_Down);
    } else {
        QTest::keyClick(&grid, Qt::Key_End);
    }
    QCOMPARE(grid.Row(), 40);
    QCOMPARE(grid.horizontalScrollBar()->value(), 0);
    // The row came into view.
    QVERIFY(grid.viewport()->rect().contains(grid.visualRect(grid.model()->index(39, 0)).center()));
}

void TstTStringGrid::indexColumnStaysWhenScrolledSideways()
{
    TNarrowPage page;
    TStringGrid& grid = *page.Grid;
    QVERIFY(page.Show());
    // The last row, so the overlay checked below has to follow the grid down as well as lie over
    // its edge.
    grid.SetRow(40);
    // Made when it is first needed.
    QVERIFY(!grid.findChild<QTableView*>(QStringLiteral("IndexColumn")));
    grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
    auto* index = grid.findChild<QTableView*>(QStringLiteral("IndexColumn"));
    QVERIFY(index);
    QVERIFY(grid.columnViewportPosition(0) < 0);
    // Laid over the grid's left edge, as wide as the index column, with the
    // header and the current row in step with the grid's.
    QVERIFY(index->isVisible());
    QCOMPARE(index->geometry().left(), grid.viewport()->geometry().left());
    QCOMPARE(index->geometry().top(), grid.horizontalHeader()->geometry().top());
    QCOMPARE(index->width(), grid.columnWidth(0));
    QCOMPARE(index->horizontalHeader()->height(), grid.horizontalHeader()->height());
    QCOMPARE(index->verticalScrollBar()->value(), grid.verticalScrollBar()->value());
    // The overlay shows column 0, but in the grid that column is now scrolled out, so the heights
    // are compared with column 1 of the same row.
    const QRect row = index->visualRect(index->model()->index(39, 0));
    QCOMPARE(row.top(), grid.visualRect(grid.model()->index(39, 1)).top());
    QVERIFY(index->viewport()->rect().contains(row.center()));
    // A press on it picks the row beneath, as a press on the grid does.
    TClickLog log(grid);
    // childAt() passes over widgets that are transparent to the mouse, so getting the grid's
    // viewport shows that real presses go through the overlay. The click below cannot show this,
    // since QTest sends it straight to the widget it is given.
    QWidget* under = grid.childAt(index->geometry().topLeft() + QPoint(5, index->horizontalHeader()->height() + 5));
    QCOMPARE(under, grid.viewport());
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                      QPoint(5, grid.visualRect(grid.model()->index(38, 1)).center().y()));
    // Model row 38 is grid row 39, one above the current row 40, so the press has to move the row
    // and log one click.
    QCOMPARE(grid.Row(), 39);
    QCOMPARE(log.Entries, QStringList{QStringLiteral("C39")});
    // Back at the left, the grid's own index column shows.
    grid.horizontalScrollBar()->setValue(0);
    // The overlay is hidden, not deleted; the pointer found earlier is still used here.
    QVERIFY(!index->isVisible());
}

// Supplies main() with a QApplication, which widgets need. The moc output is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TstTStringGrid)
#include "tst_stringgrid.moc"
