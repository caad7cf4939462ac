// How the cost of the jobs whose size the player decides grows with that
// size: the command line's list of a folder (10, 100 and 1,000 saves), the
// open dialog's columns on such a folder, and the 백업 window's list of a
// history of 30 and 300 versions. Each figure is the least of the runs (other
// work on the machine only ever adds time); each table gives the time per
// save or per version at each size, and the ratio of that cost at the
// largest size to the smallest and to the size before it: the latter at
// most 1 (within the noise, 1.1) when the cost grows at most in step with
// the work. --changes on files of 30 KB to
// 16 MiB is the other such job; bench/changes measures it.
//
// The saves are copies of the demo save, each with gold of its own.
//
//   scaling [--runs N] [--editor PATH] [--sizes 10,100,1000]
//       (default 3 runs; the mv4edit built beside)
//
// The list runs the real program as a child, its output to /dev/null. The
// dialog's columns are read in this process: once through the window's own
// columns (TFileColumnsModel, as the dialog asks them) for every file, and
// once as the real dialog lists the folder in its detail view, from show()
// to its list's last paint, with how many files it read. The 백업 window's
// list is TBackupList::Of, then the window built on it (TBackupForm, the
// first version's differences shown) through its first paint.

#include "Mv4Edit/TBackupForm.h"
#include "Mv4Edit/TDataCtrl.h"
#include "Mv4Edit/TForm1.h"
#include "kit/TFileColumns.h"
#include "kit/TFilePicker.h"
#include "kit/TOpenDialog.h"
#include "save/Bytes.h"
#include "save/SaveLayout.h"
#include "save/TBackupList.h"
#include "save/TSaveHistory.h"
#include "save/TSaveView.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

int Runs = 3;

double Now()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The least time of job, in seconds; job returns false on a failure. It
// runs Runs times at least, and on until half a second has gone by (at most
// 1,000 times): the least of a few runs of a job of a millisecond varies by
// a third from one run of the benchmark to the next.
double Least(const std::function<bool()>& job)
{
    double least = -1;
    const double begin = Now();
    for (int i = 0; i < 1000 && (i < Runs || Now() - begin < 0.5); ++i) {
        const double start = Now();
        if (!job())
            return -1;
        const double took = Now() - start;
        least = least < 0 ? took : std::min(least, took);
    }
    return least;
}

QByteArray DemoSave()
{
    QFile file(QStringLiteral(MV4_DEMO_SAVE));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The demo save with the protagonist's gold set to gold.
std::vector<std::uint8_t> WithGold(const QByteArray& demo, std::int32_t gold)
{
    std::vector<std::uint8_t> image(demo.begin(), demo.end());
    const int protagonist = TSaveView::Of(image).ProtagonistIndex();
    Bytes::SetI32(image.data() + Layout::GoldOffsets[std::max(0, protagonist)], gold);
    return image;
}

bool Write(const QString& path, const std::vector<std::uint8_t>& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly)
        && file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) == qint64(bytes.size());
}

// A folder of count saves, Savedat0001.KRV and on, each with gold of its own.
bool MakeFolder(const QString& folder, int count, const QByteArray& demo)
{
    if (!QDir().mkpath(folder))
        return false;
    for (int i = 1; i <= count; ++i)
        if (!Write(QDir(folder).filePath(QStringLiteral("Savedat%1.KRV").arg(i, 4, 10, QLatin1Char('0'))),
                   WithGold(demo, 1000 + i)))
            return false;
    return true;
}

// editor --list folder, its output to /dev/null; true when it listed every save.
bool RunList(const QByteArray& editor, const QByteArray& folder)
{
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execl(editor.constData(), editor.constData(), "--list", folder.constData(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The file model of folder, with every file listed by its own thread.
bool Listed(QFileSystemModel& files, const QString& folder, int count)
{
    const QModelIndex root = files.setRootPath(folder);
    const double until = Now() + 60;
    while (files.rowCount(root) < count && Now() < until) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        files.fetchMore(root);
        QThread::msleep(1);
    }
    return files.rowCount(root) >= count;
}

// Every extra column of every file of folder, as the dialog's detail view
// asks them, through a fresh columns model (each file read once).
bool ReadColumns(QFileSystemModel& files, const QString& folder, const TFileColumns& columns, int count)
{
    TFileColumnsModel model(columns, nullptr);
    model.setSourceModel(&files);
    const QModelIndex root = model.mapFromSource(files.index(folder));
    const int first = files.columnCount(files.index(folder));
    int cells = 0;
    for (int row = 0; row < model.rowCount(root); ++row)
        for (int column = first; column < model.columnCount(root); ++column)
            cells += model.index(row, column, root).data().toString().isEmpty() ? 0 : 1;
    return model.Reads() == count && cells >= count;
}

// Runs the event loop until widget has not painted for quiet seconds; the
// time of its last paint, or -1 when it never painted.
class TPaints : public QObject
{
public:
    explicit TPaints(QWidget* widget) { widget->installEventFilter(this); }
    double Last = -1;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            Last = Now();
        return QObject::eventFilter(watched, event);
    }
};

// The real dialog on folder in its detail view, every file shown: the
// seconds from show() to its list's last paint, and the files it read.
double ShowDialog(const QString& folder, const TOpenDialog& open, int count, int& reads)
{
    QFileDialog dialog;
    TFilePicker::SetUp(dialog, open.Filter, folder, open.Columns);
    // The copies of a save, under every file.
    dialog.selectNameFilter(dialog.nameFilters().constLast());
    dialog.setViewMode(QFileDialog::Detail);
    auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* columns = qobject_cast<TFileColumnsModel*>(dialog.proxyModel());
    if (!list || !columns)
        return -1;
    TPaints paints(list->viewport());
    const double start = Now();
    dialog.show();
    const auto* files = qobject_cast<const QFileSystemModel*>(columns->sourceModel());
    const QModelIndex root = columns->mapFromSource(files->index(folder));
    const double until = start + 60;
    // Every file listed, then nothing painted for half a second.
    while (Now() < until
           && (columns->rowCount(root) < count || paints.Last < 0 || Now() - std::max(paints.Last, start) < 0.5)) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    reads = columns->Reads();
    if (columns->rowCount(root) < count || paints.Last < 0)
        return -1;
    return paints.Last - start;
}

// The window's list of versions: TBackupList::Of, then the 백업 window built
// on the history and painted.
struct THistoryTimes {
    double List = -1;
    double Window = -1;
    int Rows = 0;
};

THistoryTimes TimeHistory(const QString& dir, const QByteArray& demo, int versions)
{
    THistoryTimes times;
    const QString root = QDir(dir).filePath(QStringLiteral("history"));
    const QString save = QDir(dir).filePath(QStringLiteral("game/Savedat1.KRV"));
    if (!QDir().mkpath(QDir(dir).filePath(QStringLiteral("game"))) || !Write(save, WithGold(demo, 1)))
        return times;
    TSaveHistory history(root);
    const QDateTime start(QDate(2026, 12, 1), QTime(12, 0, 0), Qt::UTC);
    QString error;
    for (int i = 0; i < versions; ++i)
        if (!history.Add(save, WithGold(demo, 1000 + i), i % 2 ? TSaveHistory::Writer::Editor : TSaveHistory::Writer::Other,
                         start.addSecs(i * 61), error)) {
            std::fprintf(stderr, "scaling: %s\n", qPrintable(error));
            return times;
        }
    times.List = Least([&] {
        QStringList problems;
        const QList<TBackupList::Row> rows = TBackupList::Of(save, root, problems);
        times.Rows = int(rows.size());
        return problems.isEmpty() && rows.size() >= versions;
    });
    TSaveHistory::SetProgramRoot(root);
    {
        TForm1 form(save);
        if (form.Data().HasImage())
            times.Window = Least([&] {
                TBackupForm window(form.Data(), &form);
                TPaints paints(&window);
                window.show();
                const double until = Now() + 30;
                while (paints.Last < 0 && Now() < until)
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
                return paints.Last >= 0;
            });
    }
    TSaveHistory::SetProgramRoot(QString());
    return times;
}

struct TRow {
    QString Job;
    int Size;
    double Seconds;
    QString Unit;
    QString Note;
};

// text in a column of width places of a terminal, where Hangul takes two.
QByteArray Column(const QString& text, int width)
{
    qsizetype places = text.size();
    for (const QChar c : text)
        places += c.unicode() >= 0x1100 ? 1 : 0;
    return (text + QString(std::max<qsizetype>(0, width - places), QLatin1Char(' '))).toUtf8();
}

void PrintTable(const std::vector<TRow>& rows)
{
    std::printf("%s %6s %11s %13s\n", Column(QStringLiteral("job"), 38).constData(), "size", "total ms", "ms per unit");
    for (const TRow& row : rows)
        std::printf("%s %6d %11.2f %13.4f  %s%s\n", Column(row.Job, 38).constData(), row.Size, row.Seconds * 1000,
                    row.Seconds * 1000 / row.Size, qPrintable(row.Unit), qPrintable(row.Note));
    std::printf("\n%s %10s %10s %14s  %s\n", Column(QStringLiteral("growth of the cost per unit"), 38).constData(),
                "all sizes", "last step", "added a unit", "at most linear");
    QString job;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].Job == job)
            continue;
        job = rows[i].Job;
        std::size_t last = i;
        while (last + 1 < rows.size() && rows[last + 1].Job == job)
            ++last;
        if (last == i)
            continue;
        const TRow& small = rows[i];
        const TRow& before = rows[last - 1];
        const TRow& large = rows[last];
        auto growth = [](const TRow& from, const TRow& to) {
            return (to.Seconds / to.Size) / (from.Seconds / from.Size);
        };
        // The last step (the largest size against the one before) decides:
        // a cost that grows faster than the work grows there most, while
        // from the smallest size on a job's data may outgrow the processor's
        // caches once, a step that stays the same however far the size goes.
        const double step = growth(before, large);
        // What each unit more costs, beyond what the smallest size costs.
        const double added = (large.Seconds - small.Seconds) / (large.Size - small.Size);
        std::printf("%s %10.2f %10.2f %11.4f ms  %s\n", Column(job, 38).constData(), growth(small, large), step,
                    added * 1000, step <= 1.1 ? "yes" : "no");
    }
    std::fflush(stdout);
}

// The offscreen platform's word on every window shown, which says nothing here.
QtMessageHandler NextHandler = nullptr;
void QuietOffscreen(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("does not support propagateSizeHints")) || !NextHandler)
        return;
    NextHandler(type, context, message);
}

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    NextHandler = qInstallMessageHandler(QuietOffscreen);
    QApplication app(argc, argv);
    // The window remembers the last save's folder: in the test settings, not
    // the user's.
    QStandardPaths::setTestModeEnabled(true);
    QByteArray editor = MV4_EDITOR;
    std::vector<int> sizes{10, 100, 1000};
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args.at(i) == QLatin1String("--runs"))
            Runs = std::max(1, args.at(i + 1).toInt());
        else if (args.at(i) == QLatin1String("--editor"))
            editor = QFile::encodeName(args.at(i + 1));
        else if (args.at(i) == QLatin1String("--sizes")) {
            sizes.clear();
            for (const QString& size : args.at(i + 1).split(QLatin1Char(',')))
                sizes.push_back(std::max(1, size.toInt()));
        }
    }
    const QByteArray demo = DemoSave();
    if (demo.size() != qsizetype(Layout::LayoutEnd)) {
        std::fprintf(stderr, "scaling: cannot read the demo save %s\n", MV4_DEMO_SAVE);
        return 2;
    }
    QTemporaryDir dir;
    if (!dir.isValid())
        return 2;

    // The window's open dialog, with its filter and columns.
    const QString windowSave = dir.filePath(QStringLiteral("window/Savedat1.KRV"));
    if (!QDir().mkpath(dir.filePath(QStringLiteral("window"))) || !Write(windowSave, WithGold(demo, 1)))
        return 2;
    auto form = std::make_unique<TForm1>(windowSave);
    if (!form->Data().HasImage())
        return 2;
    TOpenDialog& open = *form->OpenDialog;

    std::printf("saves: copies of the demo save; the least time of %d runs or more, until half a second has gone by (the dialog shown: of %d runs); %s --list\n", Runs, Runs, editor.constData());
    std::fflush(stdout);
    std::vector<TRow> rows;
    std::vector<TRow> columnRows;
    std::vector<TRow> dialogRows;
    for (const int size : sizes) {
        const QString folder = dir.filePath(QStringLiteral("saves%1").arg(size));
        if (!MakeFolder(folder, size, demo)) {
            std::fprintf(stderr, "scaling: cannot write the saves in %s\n", qPrintable(folder));
            return 2;
        }
        const double list = Least([&] { return RunList(editor, QFile::encodeName(folder)); });
        if (list < 0) {
            std::fprintf(stderr, "scaling: mv4edit --list failed on %d saves\n", size);
            return 1;
        }
        rows.push_back({QStringLiteral("mv4edit --list"), size, list, QStringLiteral("save"), QString()});

        QFileSystemModel files;
        if (!Listed(files, folder, size)) {
            std::fprintf(stderr, "scaling: the file model did not list %d saves\n", size);
            return 1;
        }
        const double read = Least([&] { return ReadColumns(files, folder, open.Columns, size); });
        if (read < 0) {
            std::fprintf(stderr, "scaling: the columns of %d saves were not read once each\n", size);
            return 1;
        }
        columnRows.push_back({QStringLiteral("open dialog's columns, every file"), size, read, QStringLiteral("save"),
                              QString()});

        int reads = 0;
        double least = -1;
        for (int i = 0; i < Runs; ++i) {
            const double took = ShowDialog(folder, open, size, reads);
            if (took >= 0)
                least = least < 0 ? took : std::min(least, took);
        }
        if (least < 0) {
            std::fprintf(stderr, "scaling: the open dialog did not show %d saves\n", size);
            return 1;
        }
        dialogRows.push_back({QStringLiteral("open dialog shown, to its last paint"), size, least,
                              QStringLiteral("save"), QStringLiteral(" (%1 files read)").arg(reads)});
    }
    rows.insert(rows.end(), columnRows.begin(), columnRows.end());
    rows.insert(rows.end(), dialogRows.begin(), dialogRows.end());

    std::vector<TRow> lists;
    std::vector<TRow> windows;
    for (const int versions : {30, 300}) {
        const THistoryTimes times = TimeHistory(dir.filePath(QStringLiteral("history%1").arg(versions)), demo, versions);
        if (times.List < 0 || times.Window < 0) {
            std::fprintf(stderr, "scaling: the history of %d versions was not listed\n", versions);
            return 1;
        }
        lists.push_back({QStringLiteral("TBackupList::Of"), versions, times.List, QStringLiteral("version"),
                         QStringLiteral(" (%1 rows)").arg(times.Rows)});
        windows.push_back({QStringLiteral("백업 window, to its first paint"), versions, times.Window,
                           QStringLiteral("version"), QString()});
    }
    rows.insert(rows.end(), lists.begin(), lists.end());
    rows.insert(rows.end(), windows.begin(), windows.end());
    PrintTable(rows);
    return 0;
}
