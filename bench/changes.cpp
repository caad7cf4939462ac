// The command line's list of changes on pairs of saves of growing size: the
// demo save (30 KB) and saves of 1, 4 and 16 MiB, each the demo with bytes
// after its tables. In each pair the newer save differs from the older in
// every other byte after the header, named or not: a line of the list for
// every two bytes, the most a pair of saves can have. The real program runs
// on each pair as a child, its list going to /dev/null, and the table gives
// the time it took (wall clock and processor time, user and system, each
// the least of the runs), its peak resident memory (wait4's ru_maxrss, the
// largest of the runs) and its wall-clock time per MiB. On a busy machine
// the wall clock grows with the others' work, the processor time far less.
//
//   changes [--runs N] [--every N] [--editor PATH]
//       (default 3 runs; a changed byte in every 2; the mv4edit built beside)

#include "save/Bytes.h"
#include "save/SaveLayout.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct TSize {
    const char* Name;
    std::size_t Bytes;
};
const TSize Sizes[] = {
    {"30 KB", Layout::LayoutEnd},
    {"1 MiB", 1u << 20},
    {"4 MiB", 4u << 20},
    {"16 MiB", Layout::MaxFileSize},
};

// The header's magic, size field and protagonist index stay a save's.
constexpr std::size_t FirstChanged = 64;

QByteArray DemoSave()
{
    QFile file(QStringLiteral(MV4_DEMO_SAVE));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The demo save grown to size: bytes after its tables that are the same
// from one run to the next, and the size field that counts them.
QByteArray Older(const QByteArray& demo, std::size_t size)
{
    QByteArray save = demo;
    save.resize(qsizetype(size));
    std::uint32_t seed = 12345;
    for (qsizetype i = demo.size(); i < save.size(); ++i) {
        seed = seed * 1103515245u + 12345u;
        save[i] = char(seed >> 16);
    }
    Bytes::SetU32(reinterpret_cast<std::uint8_t*>(save.data()) + Layout::FileSizeOffset, std::uint32_t(size));
    return save;
}

// The older save with one byte in every `every` changed, from the end of
// the header on.
QByteArray Newer(const QByteArray& older, std::size_t every)
{
    QByteArray save = older;
    for (std::size_t i = FirstChanged; i < std::size_t(save.size()); i += every)
        save[qsizetype(i)] = char(save[qsizetype(i)] ^ 0x5A);
    return save;
}

bool Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

struct TRun {
    int Status = -1;
    double Seconds = 0;
    double Cpu = 0;
    long PeakKiB = 0;
};

double Now()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// editor --changes older newer, its output and errors to /dev/null.
TRun RunChanges(const QByteArray& editor, const QByteArray& older, const QByteArray& newer)
{
    TRun run;
    const double start = Now();
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execl(editor.constData(), editor.constData(), "--changes", older.constData(), newer.constData(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    if (child < 0)
        return run;
    int status = 0;
    rusage usage = {};
    if (wait4(child, &status, 0, &usage) != child)
        return run;
    run.Seconds = Now() - start;
    run.Cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.PeakKiB = usage.ru_maxrss;
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    int runs = 3;
    std::size_t every = 2;
    QByteArray editor = MV4_EDITOR;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args.at(i) == QLatin1String("--runs"))
            runs = std::max(1, args.at(i + 1).toInt());
        else if (args.at(i) == QLatin1String("--every"))
            every = std::max<std::size_t>(1, args.at(i + 1).toULongLong());
        else if (args.at(i) == QLatin1String("--editor"))
            editor = QFile::encodeName(args.at(i + 1));
    }
    const QByteArray demo = DemoSave();
    if (demo.size() != qsizetype(Layout::LayoutEnd)) {
        std::fprintf(stderr, "changes: cannot read the demo save %s\n", MV4_DEMO_SAVE);
        return 2;
    }
    QTemporaryDir dir;
    if (!dir.isValid())
        return 2;

    std::printf("%s --changes, a changed byte in every %zu, %d runs each\n", editor.constData(), every, runs);
    std::printf("%-8s %10s %9s %9s %15s %11s\n", "size", "bytes", "wall s", "cpu s", "peak RSS (MiB)",
                "wall s/MiB");
    std::fflush(stdout);
    for (const TSize& size : Sizes) {
        const QString older = dir.filePath(QStringLiteral("older.KRV"));
        const QString newer = dir.filePath(QStringLiteral("newer.KRV"));
        const QByteArray olderBytes = Older(demo, size.Bytes);
        if (!Write(older, olderBytes) || !Write(newer, Newer(olderBytes, every))) {
            std::fprintf(stderr, "changes: cannot write the saves in %s\n", qPrintable(dir.path()));
            return 2;
        }
        double least = 0;
        double leastCpu = 0;
        long peak = 0;
        for (int i = 0; i < runs; ++i) {
            const TRun run = RunChanges(editor, QFile::encodeName(older), QFile::encodeName(newer));
            // Saves that differ: status 1; anything else is no list.
            if (run.Status != 1) {
                std::fprintf(stderr, "changes: mv4edit ended with status %d on %s\n", run.Status, size.Name);
                return 1;
            }
            least = i == 0 ? run.Seconds : std::min(least, run.Seconds);
            leastCpu = i == 0 ? run.Cpu : std::min(leastCpu, run.Cpu);
            peak = std::max(peak, run.PeakKiB);
        }
        const double mib = double(size.Bytes) / double(1u << 20);
        std::printf("%-8s %10zu %9.3f %9.3f %15.1f %11.3f\n", size.Name, size.Bytes, least, leastCpu,
                    double(peak) / 1024, least / mib);
        std::fflush(stdout);
    }
    return 0;
}
