#include "kit/TFilePicker.h"

#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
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
    // The list's columns as wide as their texts (Korean headings, dates in
    // the user's format), the name taking what is left.
    if (auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = list->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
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
