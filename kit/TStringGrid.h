#pragma once
// A list grid addressed by column and row: row 0 is the fixed header row,
// data rows start at 1, column 0 is the fixed index column. The whole current
// row is selected. Click() is emitted for every move of the current row that
// the user makes (a mouse press on a data row, even the current one; the
// arrow, page, home and end keys) and never for a move the program makes
// (SetRow, SetRowCount pulling the current row back inside the rows).
//
// Only a left-button press picks a row; dragging with the button held does
// not move it, and typing text does not search the rows. Tab leaves the grid.
// Moving the current row never scrolls the grid sideways, and the index
// column stays at the left edge while the other columns scroll under it, as
// the header row stays at the top.
// Enter and Return are left to the grid's parents (event filters on the grid
// see them first, as every key).
//
// The colours are the style's, made to read under any of them: the grid
// keeps its focused colours when another control has the focus (styles such
// as Adwaita grey a list out then, as if it were disabled), and the current
// row's highlight takes the lightness at which its text reads (4.5:1). With
// the focus, a dotted frame inside the current row shows it, as the classic
// grid drew it.

#include <QTableWidget>

class TStringGrid : public QTableWidget
{
    Q_OBJECT
public:
    explicit TStringGrid(QWidget* parent = nullptr);
    ~TStringGrid() override;

    // Never fewer than 1: the index column always exists.
    void SetColCount(int count);
    int ColCount() const;
    // Rows including the header row; never fewer than 2. A current row below
    // the new last row moves to the last row, without Click().
    void SetRowCount(int count);
    int RowCount() const;

    // Row 0 is the header.
    QString Cell(int col, int row) const;
    void SetCell(int col, int row, const QString& text);
    // Empties every cell of a data row.
    void ClearRow(int row);

    // Current data row (1 and up); SetRow moves it without Click().
    int Row() const;
    void SetRow(int row);

    void SetColWidth(int col, int width);
    void SetDefaultRowHeight(int height);

    // Brings the row of index into view; never scrolls sideways.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

signals:
    void Click();
    // After the Click() of the press; Row() is the double-clicked row.
    void DblClick();
    // The grid received the keyboard focus; not when it merely gets it back
    // after its window was inactive or a popup closed.
    void Enter();
    // A key was pressed while the grid has the focus (before the grid acts on it).
    void KeyPress(QKeyEvent* event);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void updateGeometries() override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    void keyboardSearch(const QString& search) override;

    bool IsDataCell(int col, int row) const;
    bool IsColumn(int col) const;
    // Puts the current row back inside the rows and selects it, without Click().
    void KeepCurrentRow();
    // The index column's own view, laid over the left edge of the grid.
    void PlaceIndexColumn();
    void MakeIndexColumn();
    void WatchModelReset();
    // Takes the style's palette again, made readable.
    void ReadableColours();

    QTableView* FIndexColumn = nullptr;
    int FRowHeight = 0;

    // The focus left only because the window went inactive or a popup opened.
    bool FFocusParked = false;
    bool FSettingColours = false;
    // Context of the model's reset connection: as a member it goes before
    // ~QWidget deletes the model, whose destructor resets it once more.
    QObject FModelWatch;
};
