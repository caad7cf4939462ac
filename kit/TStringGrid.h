#pragma once
// A list grid addressed by column and row: row 0 is the fixed header row,
// data rows start at 1, column 0 is the fixed index column. The whole current
// row is selected. Click() is emitted for every move of the current row that
// the user makes (a mouse press on a data row, even the current one; the
// arrow, page, home and end keys) and never for a move the program makes
// (SetRow, SetRowCount pulling the current row back inside the rows).

#include <QTableWidget>

class TStringGrid : public QTableWidget
{
    Q_OBJECT
public:
    explicit TStringGrid(QWidget* parent = nullptr);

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

signals:
    void Click();
    void DblClick();
    // The grid received the keyboard focus.
    void Enter();
    // A key was pressed while the grid has the focus (before the grid acts on it).
    void KeyPress(QKeyEvent* event);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
};
