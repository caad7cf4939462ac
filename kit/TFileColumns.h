#pragma once
// Columns the open dialog shows beside a file's name, size, kind and date
// in its detail view, and the kind it names files of one extension by. The
// program fills them (the save's protagonist, force and gold); the toolkit
// only shows them.
//
// The date is shown to the second: the game and the editor can write a save
// twice in one minute, and the player tells the two apart by it.

#include <QAbstractFileIconProvider>
#include <QDateTime>
#include <QFileIconProvider>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

struct TFileColumns
{
    // The headings of the columns after the file model's own.
    QStringList Headings;
    // The columns' texts for the file at path, as many as Headings (an
    // empty text for a file they say nothing of). Called once per file and
    // change of it, when the dialog first shows the file.
    std::function<QStringList(const QString& path)> Values;
    // The kind shown for files ending in Suffix (".KRV", in any case).
    QString Suffix;
    QString Kind;

    bool IsEmpty() const { return Headings.isEmpty() && Kind.isEmpty(); }
};

// The file model with the columns of a TFileColumns after its own, and its
// date with seconds.
class TFileColumnsModel : public QIdentityProxyModel
{
    Q_OBJECT
public:
    TFileColumnsModel(TFileColumns columns, QObject* parent);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex& index) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // How many files the columns were read for (one read per file and change).
    int Reads() const { return FReads; }

    // time in locale's short date and time, with the seconds the short form
    // leaves out.
    static QString TimeText(const QDateTime& time, const QLocale& locale);
    // format (a QDateTime format) with seconds after its minutes, separated
    // as the minutes are from the hours; a format with seconds stays.
    static QString WithSeconds(const QString& format);

private:
    int SourceColumns() const;
    bool IsExtra(const QModelIndex& index) const;
    const QStringList& ValuesOf(const QModelIndex& index) const;

    TFileColumns FColumns;
    struct TCached {
        qint64 Size = -1;
        qint64 Modified = 0;
        QStringList Values;
    };
    mutable std::map<QString, TCached> FCache;
    mutable int FReads = 0;
};

// The kind of the files of one extension, in the dialog's "type" column.
class TFileKindProvider : public QFileIconProvider
{
public:
    TFileKindProvider(QString suffix, QString kind);
    QString type(const QFileInfo& info) const override;

private:
    QString FSuffix;
    QString FKind;
};
