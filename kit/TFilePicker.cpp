#include "kit/TFilePicker.h"

#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeView>

#include <utility>

namespace {
TFilePicker::Handler& CurrentHandler()
{
    static TFilePicker::Handler handler;
    return handler;
}

// Qt's name filters for "description|pattern|description|pattern…"; a
// description without a pattern lists every file.
QStringList NameFilters(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype at = 0; at < parts.size(); at += 2) {
        const QString pattern = at + 1 < parts.size() ? QString(parts.at(at + 1)).replace(QLatin1Char(';'), QLatin1Char(' '))
                                                      : QStringLiteral("*");
        // Qt takes the patterns from the last parentheses and, with the
        // details hidden, shows what comes before them: the description as
        // given, "모든 화일 (*)" included.
        filters << parts.at(at) + QStringLiteral(" (") + pattern + QLatin1Char(')');
    }
    return filters;
}

// Cells a character wider than their texts: a column as wide as its widest
// text keeps that text (the time's last digit, the backups) clear of the
// next column's.
class TRoomyCells : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.rwidth() += option.fontMetrics.averageCharWidth();
        return size;
    }
};

// Widens the dialog until its detail view shows every column whole, as far
// as the screen allows: when it is shown, when the list's texts change
// (another folder, a save written meanwhile) and when its scroll bar comes
// or goes. A dialog the user made narrower stays so until then.
class TColumnsFit : public QObject
{
public:
    TColumnsFit(QFileDialog& dialog, QTreeView& list) : QObject(&dialog), FDialog(dialog), FList(list)
    {
        FLater.setSingleShot(true);
        FLater.setInterval(0);
        connect(&FLater, &QTimer::timeout, this, [this] { Fit(); });
        const auto later = [this] { FLater.start(); };
        QAbstractItemModel* files = list.model();
        connect(files, &QAbstractItemModel::rowsInserted, this, later);
        connect(files, &QAbstractItemModel::dataChanged, this, later);
        connect(files, &QAbstractItemModel::layoutChanged, this, later);
        connect(files, &QAbstractItemModel::modelReset, this, later);
        dialog.installEventFilter(this);
        list.installEventFilter(this);
        // A long list takes a scroll bar's width from the columns.
        list.verticalScrollBar()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
            FLater.start();
        return QObject::eventFilter(watched, event);
    }

private:
    // The width the columns take at the widths of their texts.
    int ColumnsWidth() const
    {
        const QHeaderView* header = FList.header();
        const auto& view = static_cast<const QAbstractItemView&>(FList);
        int width = 0;
        for (int section = 0; section < header->count(); ++section)
            if (!header->isSectionHidden(section))
                width += qBound(header->minimumSectionSize(),
                                qMax(view.sizeHintForColumn(section), header->sectionSizeHint(section)),
                                header->maximumSectionSize());
        return width;
    }

    void Fit()
    {
        if (!FDialog.isVisible() || !FList.isVisible())
            return;
        const int missing = ColumnsWidth() - FList.viewport()->width();
        if (missing <= 0)
            return;
        const QRect screen = FDialog.screen()->availableGeometry();
        const QRect frame = FDialog.frameGeometry();
        const int width = qMin(FDialog.width() + missing, screen.width() - (frame.width() - FDialog.width()));
        if (width <= FDialog.width())
            return;
        const int wider = width - FDialog.width();
        FDialog.resize(width, FDialog.height());
        // Back inside the screen, where the wider frame reaches past its edge.
        const int over = frame.right() + wider - screen.right();
        if (over > 0)
            FDialog.move(FDialog.x() - over, FDialog.y());
    }

    QFileDialog& FDialog;
    QTreeView& FList;
    QTimer FLater;
};
}  // namespace

void TFilePicker::SetUp(QFileDialog& dialog, const QString& filter, const QString& folder, const TFileColumns& columns)
{
    const QStringList filters = NameFilters(filter);
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.constFirst());
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    // Qt's own dialog honours the case rule on every platform.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDirectory(folder.isEmpty() ? QDir::currentPath() : folder);
    if (!columns.Kind.isEmpty()) {
        auto* kinds = new TFileKindProvider(columns.Suffix, columns.Kind);
        dialog.setIconProvider(kinds);
        QObject::connect(&dialog, &QObject::destroyed, [kinds] { delete kinds; });
    }
    // The columns' texts, and the dates to the second.
    dialog.setProxyModel(new TFileColumnsModel(columns, &dialog));
    // Every column of the list as wide as its texts (Korean headings, dates
    // in the user's format, the program's columns), and the dialog as wide
    // as they need. None stretches: one column's own mode (the name
    // stretched) does not last, the header gives it up when the list is
    // sorted; and a stretched last column is never narrower than its first
    // width, which can reach past the list.
    if (auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        list->setItemDelegate(new TRoomyCells(list));
        QHeaderView* header = list->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        new TColumnsFit(dialog, *list);
    }
    // Room for the names beside them.
    dialog.resize(qMax(dialog.width(), 760), qMax(dialog.height(), 460));
}

QString TFilePicker::Open(QWidget* parent, const QString& filter, const QString& folder, const TFileColumns& columns)
{
    if (const Handler& handler = CurrentHandler())
        return handler(parent, filter, folder);
    QFileDialog dialog(parent);
    SetUp(dialog, filter, folder, columns);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

TFilePicker::Handler TFilePicker::SetHandler(Handler handler)
{
    return std::exchange(CurrentHandler(), std::move(handler));
}
