/*
 * Puts caller-supplied columns after a file model's own and names the kind of files by their
 * ending. An extra cell has no counterpart in the source model, so its index borrows the internal
 * pointer of its row's first column, and parent() and mapToSource() swap column 0 back in before
 * they ask the base class. The extra texts reach data() through ValuesOf(), which keeps them per
 * path until the file's size or modification time changes. The date cell is formatted here, with
 * seconds added to the locale's short form.
 */
#include "kit/TFileColumns.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFileSystemModel>

#include <utility>

namespace {
// The file model's columns: the name, the size, the kind and the date.
constexpr int DateColumn = 3;
}  // namespace

TFileColumnsModel::TFileColumnsModel(TFileColumns columns, QObject* parent)
    : QIdentityProxyModel(parent), FColumns(std::move(columns))
{
}

int TFileColumnsModel::SourceColumns() const
{
    return sourceModel() ? sourceModel()->columnCount() : 0;
}

// With four source columns, column 4 is the first extra one. An index of another model is never
// extra, whatever its column.
bool TFileColumnsModel::IsExtra(const QModelIndex& index) const
{
    return index.isValid() && index.model() == this && index.column() >= SourceColumns();
}

int TFileColumnsModel::columnCount(const QModelIndex& parent) const
{
    if (!sourceModel() || IsExtra(parent))
        return 0;
    return QIdentityProxyModel::columnCount(parent) + int(FColumns.Headings.size());
}

// An extra column's index carries the same pointer as its row's first
// column: the file model's node of the file.
QModelIndex TFileColumnsModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column < SourceColumns())
        return QIdentityProxyModel::index(row, column, parent);
    // The range is checked here because the source has no such column to check it against. Without
    // a source model columnCount() is 0, so no index is made.
    if (row < 0 || column >= columnCount(parent) || row >= rowCount(parent))
        return QModelIndex();
    const QModelIndex first = QIdentityProxyModel::index(row, 0, parent);
    return first.isValid() ? createIndex(row, column, first.internalPointer()) : QModelIndex();
}

QModelIndex TFileColumnsModel::parent(const QModelIndex& child) const
{
    // Column 0 of the same row has the same parent, and the file model can answer for it.
    if (IsExtra(child))
        return QIdentityProxyModel::parent(createIndex(child.row(), 0, child.internalPointer()));
    return QIdentityProxyModel::parent(child);
}

QModelIndex TFileColumnsModel::sibling(int row, int column, const QModelIndex& index) const
{
    return this->index(row, column, parent(index));
}

// An extra column stands for its file: the first column of the file model.
QModelIndex TFileColumnsModel::mapToSource(const QModelIndex& proxyIndex) const
{
    if (IsExtra(proxyIndex))
        return QIdentityProxyModel::mapToSource(createIndex(proxyIndex.row(), 0, proxyIndex.internalPointer()));
    return QIdentityProxyModel::mapToSource(proxyIndex);
}

bool TFileColumnsModel::hasChildren(const QModelIndex& parent) const
{
    // An extra cell maps to its file's first column, so the base class would report a folder's
    // children under it as well.
    return IsExtra(parent) ? false : QIdentityProxyModel::hasChildren(parent);
}

Qt::ItemFlags TFileColumnsModel::flags(const QModelIndex& index) const
{
    // Neither editable nor draggable, whatever the name cell of the same file allows.
    if (IsExtra(index))
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return QIdentityProxyModel::flags(index);
}

QVariant TFileColumnsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // With four source columns, section 5 gives extra 1, the second heading. A section past the
    // last heading gets no text.
    const int extra = section - SourceColumns();
    if (orientation == Qt::Horizontal && extra >= 0) {
        if (role == Qt::DisplayRole && extra < FColumns.Headings.size())
            return FColumns.Headings.at(extra);
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        return QVariant();
    }
    return QIdentityProxyModel::headerData(section, orientation, role);
}

void TFileColumnsModel::sort(int column, Qt::SortOrder order)
{
    // The file model sorts by its own columns only.
    if (column < SourceColumns())
        QIdentityProxyModel::sort(column, order);
}

const QStringList& TFileColumnsModel::ValuesOf(const QModelIndex& index) const
{
    static const QStringList none;
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (!files || !FColumns.Values)
        return none;
    const QFileInfo info = files->fileInfo(mapToSource(index));
    // Folders get no texts, and Values is not called for them.
    if (!info.isFile())
        return none;
    const QString path = info.absoluteFilePath();
    // A new entry has size -1, which no file has, so the first look at a path always reads. The
    // map does not move its entries as it grows, so the returned reference outlasts later
    // insertions.
    TCached& cached = FCache[path];
    const qint64 modified = info.lastModified().toMSecsSinceEpoch();
    if (cached.Size != info.size() || cached.Modified != modified) {
        cached.Size = info.size();
        cached.Modified = modified;
        cached.Values = FColumns.Values(path);
        ++FReads;
    }
    return cached.Values;
}

QVariant TFileColumnsModel::data(const QModelIndex& index, int role) const
{
    if (!IsExtra(index)) {
        // The date in the locale the file model takes it from, to the second.
        if (role == Qt::DisplayRole && index.column() == DateColumn)
            if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel()))
                return TimeText(files->lastModified(mapToSource(index)), QLocale::system());
        return QIdentityProxyModel::data(index, role);
    }
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return QVariant();
    const QStringList& values = ValuesOf(index);
    const int extra = index.column() - SourceColumns();
    // When Values gave fewer texts than there are headings, the remaining cells stay empty.
    return extra < values.size() ? values.at(extra) : QString();
}

QString TFileColumnsModel::TimeText(const QDateTime& time, const QLocale& locale)
{
    if (!time.isValid())
        return QString();
    return locale.toString(time, WithSeconds(locale.dateTimeFormat(QLocale::ShortFormat)));
}

QString TFileColumnsModel::WithSeconds(const QString& format)
{
    const QChar quote = QLatin1Char('\'');
    const QChar minute = QLatin1Char('m');
    bool quoted = false;  // letters between single quotes are text, not fields
    qsizetype minutesEnd = -1;
    QChar separator = QLatin1Char(':');
    for (qsizetype at = 0; at < format.size(); ++at) {
        const QChar c = format.at(at);
        if (c == quote)
            quoted = !quoted;
        if (quoted || c == quote)
            continue;
        // The scan runs on past the minutes so that seconds standing anywhere outside quotes leave
        // the format as it is.
        if (c == QLatin1Char('s'))
            return format;
        if (c == minute && minutesEnd < 0) {
            // "h:mm" takes ":ss", Finnish "H.mm" takes ".ss".
            const QChar before = at > 0 ? format.at(at - 1) : QChar();
            // A quote, letter, digit or space before the minutes is no usable separator; the colon
            // then stays.
            if (at > 0 && before != quote && !before.isLetterOrNumber() && !before.isSpace())
                separator = before;
            minutesEnd = at;
            while (minutesEnd < format.size() && format.at(minutesEnd) == minute)
                ++minutesEnd;
            // Steps to the last m of the run, as the loop's own increment moves past it.
            at = minutesEnd - 1;
        }
    }
    if (minutesEnd < 0)
        return format;
    // "h:mm AP" has minutesEnd 4 and becomes "h:mm:ss AP".
    return format.left(minutesEnd) + separator + QStringLiteral("ss") + format.mid(minutesEnd);
}

TFileKindProvider::TFileKindProvider(QString suffix, QString kind) : FSuffix(std::move(suffix)), FKind(std::move(kind)) {}

QString TFileKindProvider::type(const QFileInfo& info) const
{
    // Compares the end of the whole name, so the suffix must bring its own dot. Folders keep Qt's
    // kind even when their name ends the same way.
    if (info.isFile() && info.fileName().endsWith(FSuffix, Qt::CaseInsensitive))
        return FKind;
    return QFileIconProvider::type(info);
}
