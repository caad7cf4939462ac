// Entry of the editor. With an option of its own first (--check, --dump,
// --changes, --help, --version) it is the command line: no window and no display, the
// save library alone. Otherwise the application, the one window and the
// message loop; a save named on the command line (a file dropped on the
// program, "Open with" in a file manager) is opened in place of asking for
// one.

#include "Mv4Edit/TForm1.h"
#include "cli/TCommandLine.h"
#include "kit/TApplication.h"
#include "kit/TMessageBox.h"
#include "kit/TMessageService.h"
#include "save/TSaveHistory.h"
#include "text/Cp949.h"
#include "text/SystemPath.h"

#include <QCoreApplication>
#include <QFile>

#include <csignal>

#include <cstdio>
#include <exception>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

const QString NoCp949 = QStringLiteral(
    "이 Qt는 코드 페이지 949(windows-949)를 변환하지 못해 세이브의 한글을 읽을 수 없습니다 "
    "(ICU 없이 빌드됨).");

// The arguments as the program was given them. On POSIX systems an
// argument is bytes, and a file's name need not be UTF-8: each argument is
// decoded as SystemPath decodes a path, so that the file it names is found
// (Qt's own list has U+FFFD for such bytes). The application takes its own
// options out of argv first. Windows gives the arguments as UTF-16.
QStringList Arguments(int argc, char* argv[])
{
#ifdef Q_OS_UNIX
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(SystemPath::Decode(QByteArray(argv[i])));
    return arguments;
#else
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    return QCoreApplication::arguments();
#endif
}

int RunCommandLine(int argc, char* argv[])
{
#ifdef Q_OS_WIN
    // A window program has no console of its own: it writes to the console
    // it was started from, in UTF-8, unless its output goes elsewhere. The
    // console gets its code page back afterwards.
    if (GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) == FILE_TYPE_UNKNOWN && AttachConsole(ATTACH_PARENT_PROCESS)) {
        std::freopen("CONOUT$", "w", stdout);
        std::freopen("CONOUT$", "w", stderr);
    }
    struct TConsoleCodePage {
        UINT Before = GetConsoleOutputCP();
        TConsoleCodePage() { SetConsoleOutputCP(CP_UTF8); }
        ~TConsoleCodePage() { if (Before != 0) SetConsoleOutputCP(Before); }
    } codePage;
#endif
#ifdef Q_OS_UNIX
    // Output to a pipe whose reader has gone (mv4edit --dump | head) ends
    // the program quietly at that write, by the signal, as it ends ls or
    // cat: the shell sees status 141 (128 + SIGPIPE), and says nothing.
    // The default is set anew: a parent may have left the signal ignored.
    // The command line writes nothing but its output, so nothing is left
    // half done.
    std::signal(SIGPIPE, SIG_DFL);
#endif
    QCoreApplication app(argc, argv);
    TSaveHistory::SetProgramRoot(TSaveHistory::DefaultRoot());
    QFile out;
    QFile err;
    // On the descriptors, not stdio's buffers: a write that fails (a full
    // disk) fails at once and is told in the exit status.
    out.open(fileno(stdout), QIODevice::WriteOnly | QIODevice::Unbuffered);
    err.open(fileno(stderr), QIODevice::WriteOnly | QIODevice::Unbuffered);
    if (!Cp949::IsAvailable()) {
        err.write(QStringLiteral("mv4edit: %1\n").arg(NoCp949).toUtf8());
        return TCommandLine::Trouble;
    }
    return TCommandLine::Run(Arguments(argc, argv), out, err);
}

}  // namespace

int main(int argc, char* argv[])
{
    // The first argument decides (the options are ASCII); the arguments are
    // read again, whole, by the application.
    if (argc > 1 && TCommandLine::Wanted({QString(), QString::fromLocal8Bit(argv[1])}))
        return RunCommandLine(argc, argv);
#ifdef Q_OS_UNIX
    // Dates (the open dialog's list) in Korean, as every other text, unless
    // the user set every category of the locale at once.
    if (qEnvironmentVariableIsEmpty("LC_ALL"))
        qputenv("LC_TIME", "ko_KR.UTF-8");
#endif
#ifdef Q_OS_WIN
    // Windows' dark mode, where the player chose it: the dark palette, not
    // only the dark title bar.
    bool platformGiven = !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
    for (int i = 1; i < argc; ++i)
        platformGiven = platformGiven || QByteArray(argv[i]).startsWith("-platform");
    if (!platformGiven)
        qputenv("QT_QPA_PLATFORM", "windows:darkmode=2");
#endif
    const bool styleGiven = TApplication::StyleGiven(argc, argv);
    TApplication app(argc, argv);
    // Every save the editor replaces is kept in the user's data folder.
    TSaveHistory::SetProgramRoot(TSaveHistory::DefaultRoot());
    // "-dark": a dark window on a desktop without a dark theme of its own.
    QStringList arguments = Arguments(argc, argv);
    const bool dark = arguments.removeAll(QStringLiteral("-dark")) > 0;
    TApplication::ChooseLook(styleGiven, dark);
    TApplication::InstallKoreanTranslation();
    TMessageBox::Install();
    try {
        if (!Cp949::IsAvailable()) {
            TMessageService::Error(NoCp949);
            return 1;
        }
        TForm1 form(TCommandLine::WindowFile(arguments));
        if (TApplication::Terminated())
            return 0;
        form.show();
        return app.exec();
    } catch (...) {
        TApplication::ShowException(std::current_exception());
        return 0;
    }
}
