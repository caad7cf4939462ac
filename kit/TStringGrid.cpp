#include "kit/TStringGrid.h"

TStringGrid::TStringGrid(QWidget* parent) : QTableWidget(parent) {}
void TStringGrid::SetColCount(int count) { setColumnCount(count); }
int TStringGrid::ColCount() const { return columnCount(); }
void TStringGrid::SetRowCount(int count) { setRowCount(count - 1); }
int TStringGrid::RowCount() const { return rowCount() + 1; }
QString TStringGrid::Cell(int, int) const { return {}; }
void TStringGrid::SetCell(int, int, const QString&) {}
void TStringGrid::ClearRow(int) {}
int TStringGrid::Row() const { return currentRow() + 1; }
void TStringGrid::SetRow(int) {}
void TStringGrid::SetColWidth(int col, int width) { setColumnWidth(col, width); }
void TStringGrid::SetDefaultRowHeight(int) {}
void TStringGrid::mousePressEvent(QMouseEvent* event) { QTableWidget::mousePressEvent(event); }
void TStringGrid::mouseDoubleClickEvent(QMouseEvent* event) { QTableWidget::mouseDoubleClickEvent(event); }
void TStringGrid::keyPressEvent(QKeyEvent* event) { QTableWidget::keyPressEvent(event); }
void TStringGrid::focusInEvent(QFocusEvent* event) { QTableWidget::focusInEvent(event); }
QModelIndex TStringGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    return QTableWidget::moveCursor(action, modifiers);
}
