#include "kit/TStringGrid.h"

#include "kit/TExitWatcher.h"
#include "kit/TTextColours.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {

const int DefaultRowHeight = 18;

// Draws the classic grid's looks: horizontal lines only, and an index column
// that reads like a header (never highlighted, button-coloured).
class TGridDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        const QWidget* view = option.widget;
        const QStyle* style = view ? view->style() : QApplication::style();
        const auto rgba = static_cast<QRgb>(style->styleHint(QStyle::SH_Table_GridLineColor, &option, view));
        painter->save();
        painter->setPen(QColor::fromRgba(rgba));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        if (index.column() == 0)
            painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->restore();
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The whole row is selected; a focus frame around one cell of it
        // would only suggest that cells can be picked.
        option->state &= ~QStyle::State_HasFocus;
        if (index.column() == 0) {
            option->backgroundBrush = option->palette.button();
            option->state &= ~QStyle::State_Selected;
        }
    }
};

// Rows of height pixels; the header's own minimum follows the font and
// would overrule small rows.
void SetRowHeight(QHeaderView* rows, int height)
{
    rows->setMinimumSectionSize(qMin(height, rows->minimumSectionSize()));
    rows->setDefaultSectionSize(height);
}

bool ReturnsAfterParking(Qt::FocusReason reason)
{
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

} // namespace

TStringGrid::TStringGrid(QWidget* parent) : QTableWidget(1, 0, parent)
{
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setEditTriggers(NoEditTriggers);
    setTabKeyNavigation(false);
    setSortingEnabled(false);
    setDragEnabled(false);
    setWordWrap(false);
    setShowGrid(false);
    setItemDelegate(new TGridDelegate(this));
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);

    SetDefaultRowHeight(DefaultRowHeight);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &TStringGrid::PlaceIndexColumn);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col, int, int width) {
        if (col == 0 && FIndexColumn)
            FIndexColumn->setColumnWidth(0, width);
        PlaceIndexColumn();
    });
    WatchModelReset();
    connect(model(), &QAbstractItemModel::columnsInserted, this, &TStringGrid::PlaceIndexColumn);
    connect(model(), &QAbstractItemModel::rowsInserted, this, &TStringGrid::PlaceIndexColumn);
    connect(model(), &QAbstractItemModel::rowsRemoved, this, &TStringGrid::PlaceIndexColumn);
    SetColCount(1);
    ReadableColours();
}

TStringGrid::~TStringGrid()
{
    // Before the model and the selection it shares are torn down.
    delete FIndexColumn;
}

void TStringGrid::MakeIndexColumn()
{
    // The index column is drawn a second time by a view of its own that
    // shows nothing else and lies over the grid's left edge, so the other
    // columns scroll under it. It takes no input: presses reach the grid
    // below, in the same row. Made the first time the grid is scrolled
    // sideways: most grids never are, and a view costs as much to make as
    // the rest of the grid.
    FIndexColumn = new QTableView(this);
    FIndexColumn->setObjectName(QStringLiteral("IndexColumn"));
    FIndexColumn->setModel(model());
    FIndexColumn->setSelectionModel(selectionModel());
    FIndexColumn->setItemDelegate(new TGridDelegate(FIndexColumn));
    FIndexColumn->setFocusPolicy(Qt::NoFocus);
    FIndexColumn->setAttribute(Qt::WA_TransparentForMouseEvents);
    FIndexColumn->setFrameShape(QFrame::NoFrame);
    FIndexColumn->setShowGrid(false);
    FIndexColumn->setWordWrap(false);
    FIndexColumn->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FIndexColumn->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FIndexColumn->setVerticalScrollMode(verticalScrollMode());
    FIndexColumn->verticalHeader()->hide();
    FIndexColumn->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    FIndexColumn->horizontalHeader()->setSectionsClickable(false);
    FIndexColumn->horizontalHeader()->setHighlightSections(false);
    FIndexColumn->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    SetRowHeight(FIndexColumn->verticalHeader(), FRowHeight);
    viewport()->stackUnder(FIndexColumn);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, FIndexColumn->verticalScrollBar(),
            &QScrollBar::setValue);
    WatchModelReset();
}

void TStringGrid::WatchModelReset()
{
    // QTableWidget::clear() resets the model, which drops the current row.
    // Connected after the selection model's own reset, and the index
    // column's, so it runs last: made again whenever the index column is.
    disconnect(model(), &QAbstractItemModel::modelReset, &FModelWatch, nullptr);
    connect(model(), &QAbstractItemModel::modelReset, &FModelWatch, [this] { KeepCurrentRow(); });
}

void TStringGrid::PlaceIndexColumn()
{
    if (!FIndexColumn) {
        // Unscrolled sideways, the grid's own index column shows; a grid not
        // shown yet may still be given its columns' widths.
        if (!isVisible() || horizontalScrollBar()->value() <= 0)
            return;
        MakeIndexColumn();
    }
    for (int col = 1; col < columnCount(); ++col)
        FIndexColumn->setColumnHidden(col, true);
    FIndexColumn->setColumnHidden(0, false);
    FIndexColumn->setColumnWidth(0, columnWidth(0));
    FIndexColumn->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    const int left = frameWidth() + (verticalHeader()->isVisible() ? verticalHeader()->width() : 0);
    const int top = frameWidth();
    FIndexColumn->setGeometry(left, top, columnWidth(0),
                              viewport()->height() + horizontalHeader()->height());
    // Unscrolled, the grid's own index column is where this one would be.
    FIndexColumn->setVisible(horizontalScrollBar()->value() > 0);
    FIndexColumn->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void TStringGrid::resizeEvent(QResizeEvent* event)
{
    QTableWidget::resizeEvent(event);
    PlaceIndexColumn();
}

void TStringGrid::showEvent(QShowEvent* event)
{
    QTableWidget::showEvent(event);
    // Its page shown again, a grid whose columns changed meanwhile may now
    // scroll sideways.
    PlaceIndexColumn();
}

void TStringGrid::updateGeometries()
{
    QTableWidget::updateGeometries();
    PlaceIndexColumn();
}

void TStringGrid::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    // A row is picked whole: bringing it into view moves the rows only.
    QScrollBar* sideways = horizontalScrollBar();
    const int kept = sideways->value();
    QTableWidget::scrollTo(index, hint);
    sideways->setValue(kept);
}

void TStringGrid::SetColCount(int count)
{
    const int old = columnCount();
    setColumnCount(qMax(1, count));
    // Without a header item Qt labels a column with its number.
    for (int col = old; col < columnCount(); ++col)
        setHorizontalHeaderItem(col, new QTableWidgetItem);
    KeepCurrentRow();
}

int TStringGrid::ColCount() const { return columnCount(); }

void TStringGrid::SetRowCount(int count)
{
    // Removing the current row already moves it up to the new last row and
    // selects it (QAbstractItemView::rowsAboutToBeRemoved); this only makes
    // sure a current, selected row exists whatever Qt did.
    setRowCount(qMax(2, count) - 1);
    KeepCurrentRow();
}

int TStringGrid::RowCount() const { return rowCount() + 1; }

bool TStringGrid::IsColumn(int col) const { return col >= 0 && col < columnCount(); }

bool TStringGrid::IsDataCell(int col, int row) const
{
    return IsColumn(col) && row >= 1 && row < RowCount();
}

QString TStringGrid::Cell(int col, int row) const
{
    const QTableWidgetItem* cell = nullptr;
    if (row == 0 && IsColumn(col))
        cell = horizontalHeaderItem(col);
    else if (IsDataCell(col, row))
        cell = item(row - 1, col);
    return cell ? cell->text() : QString();
}

void TStringGrid::SetCell(int col, int row, const QString& text)
{
    if (row == 0 && IsColumn(col)) {
        // A new header item would lay the header out anew; every listing
        // names its columns again, mostly with the texts they have.
        if (QTableWidgetItem* header = horizontalHeaderItem(col))
            header->setText(text);
        else
            setHorizontalHeaderItem(col, new QTableWidgetItem(text));
        return;
    }
    if (!IsDataCell(col, row))
        return;
    if (QTableWidgetItem* cell = item(row - 1, col))
        cell->setText(text);
    else
        setItem(row - 1, col, new QTableWidgetItem(text));
}

void TStringGrid::ClearRow(int row)
{
    if (!IsDataCell(0, row))
        return;
    for (int col = 0; col < columnCount(); ++col)
        delete takeItem(row - 1, col);
}

int TStringGrid::Row() const { return qMax(1, currentRow() + 1); }

void TStringGrid::SetRow(int row)
{
    const int target = qBound(1, row, RowCount() - 1) - 1;
    // selectionCommand() makes this select the whole row.
    setCurrentIndex(model()->index(target, qMax(0, currentColumn())));
}

void TStringGrid::KeepCurrentRow()
{
    const int row = qBound(0, currentRow(), rowCount() - 1);
    const int col = qBound(0, currentColumn(), columnCount() - 1);
    // Also selects the row again when it is current already.
    setCurrentIndex(model()->index(row, col));
}

void TStringGrid::SetColWidth(int col, int width)
{
    if (IsColumn(col))
        setColumnWidth(col, width);
}

void TStringGrid::SetDefaultRowHeight(int height)
{
    FRowHeight = height;
    SetRowHeight(verticalHeader(), height);
    if (FIndexColumn)
        SetRowHeight(FIndexColumn->verticalHeader(), height);
}

QItemSelectionModel::SelectionFlags TStringGrid::selectionCommand(const QModelIndex& index,
                                                                  const QEvent* event) const
{
    // Exactly the current row is selected: no Ctrl toggling, and a release
    // (which QAbstractItemView uses after a press outside the rows) selects nothing.
    if (!index.isValid() || (event && event->type() == QEvent::MouseButtonRelease))
        return QItemSelectionModel::NoUpdate;
    return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
}

void TStringGrid::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    // The row is changed here and nowhere else: the focus arrives before the
    // press, and a press that an event filter swallows must leave the row.
    const int row = indexAt(event->position().toPoint()).row();
    QTableWidget::mousePressEvent(event);
    if (row >= 0 && currentRow() == row)
        emit Click();
}

void TStringGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    // QAbstractItemView's own handling is skipped: it compares with the index
    // of the first press, which a Click() handler that refills the rows has
    // invalidated, and it would then take the double click for a plain press.
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    const int row = indexAt(event->position().toPoint()).row();
    if (row < 0)
        return;
    if (row != currentRow()) {
        // The second press of the double click landed on another row.
        QMouseEvent press(QEvent::MouseButtonPress, event->position(), event->scenePosition(),
                          event->globalPosition(), event->button(), event->buttons(),
                          event->modifiers(), event->pointingDevice());
        mousePressEvent(&press);
        if (currentRow() != row)
            return;
    }
    emit DblClick();
}

void TStringGrid::mouseMoveEvent(QMouseEvent* event)
{
    // A drag would move the current row without a press to emit Click() from.
    if (event->buttons() != Qt::NoButton) {
        event->accept();
        return;
    }
    QTableWidget::mouseMoveEvent(event);
}

void TStringGrid::keyPressEvent(QKeyEvent* event)
{
    emit KeyPress(event);
    // Taken after the handlers, which may have moved the row themselves.
    const int before = currentRow();
    QTableWidget::keyPressEvent(event);
    if (currentRow() != before)
        emit Click();
}

void TStringGrid::keyboardSearch(const QString&) {}

QModelIndex TStringGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // QTableView sends Home and End along the row unless Ctrl is held; with
    // whole rows selected they can only mean the first and the last row.
    if (action == MoveHome || action == MoveEnd) {
        const int row = action == MoveHome ? 0 : rowCount() - 1;
        return model()->index(row, qMax(0, currentColumn()));
    }
    return QTableWidget::moveCursor(action, modifiers);
}

void TStringGrid::focusInEvent(QFocusEvent* event)
{
    QTableWidget::focusInEvent(event);
    const bool returning = FFocusParked && ReturnsAfterParking(event->reason());
    FFocusParked = false;
    if (returning)
        return;
    // In a window that commits on exit, the grid is entered only after the
    // containers the focus left have committed, and not at all when one of
    // them kept the focus.
    if (TExitWatcher* watcher = TExitWatcher::Of(this))
        watcher->AfterExits(this, [this] { emit Enter(); });
    else
        emit Enter();
}

void TStringGrid::focusOutEvent(QFocusEvent* event)
{
    FFocusParked = ReturnsAfterParking(event->reason());
    QTableWidget::focusOutEvent(event);
}

void TStringGrid::ReadableColours()
{
    FSettingColours = true;
    const QPalette style = QApplication::palette(this);
    QPalette palette = this->palette();
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::Base, QPalette::Button, QPalette::ButtonText,
                                           QPalette::Highlight, QPalette::HighlightedText}) {
        QColor colour = style.color(QPalette::Active, role);
        if (role == QPalette::Highlight)
            colour = TTextColours::Readable(colour, style.color(QPalette::Active, QPalette::HighlightedText));
        palette.setColor(QPalette::Active, role, colour);
        palette.setColor(QPalette::Inactive, role, colour);
    }
    setPalette(palette);
    FSettingColours = false;
}

void TStringGrid::changeEvent(QEvent* event)
{
    QTableWidget::changeEvent(event);
    if (!FSettingColours && (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange))
        ReadableColours();
}

void TStringGrid::paintEvent(QPaintEvent* event)
{
    QTableWidget::paintEvent(event);
    if (!hasFocus() || currentRow() < 0)
        return;
    // Over the highlighted cells: the index column is never highlighted.
    QRect row;
    for (int col = 1; col < columnCount(); ++col)
        row |= visualRect(model()->index(currentRow(), col));
    if (row.isEmpty())
        return;
    QPainter painter(viewport());
    painter.setPen(QPen(palette().color(QPalette::HighlightedText), 1, Qt::DotLine));
    painter.drawRect(row.adjusted(1, 1, -2, -2));
}
