// Entry of the editor: the application, the one window, the message loop.
// A save named on the command line (a file dropped on the program, "Open
// with" in a file manager) is opened in place of asking for one.

#include "Mv4Edit/TForm1.h"
#include "kit/TApplication.h"
#include "kit/TMessageBox.h"
#include "kit/TMessageService.h"
#include "text/Cp949.h"

#include <exception>

int main(int argc, char* argv[])
{
#ifdef Q_OS_UNIX
    // Dates (the open dialog's list) in Korean, as every other text, unless
    // the user set every category of the locale at once.
    if (qEnvironmentVariableIsEmpty("LC_ALL"))
        qputenv("LC_TIME", "ko_KR.UTF-8");
#endif
    TApplication app(argc, argv);
    TApplication::InstallKoreanTranslation();
    TMessageBox::Install();
    try {
        if (!Cp949::IsAvailable()) {
            TMessageService::Error(QStringLiteral(
                "이 Qt는 코드 페이지 949(windows-949)를 변환하지 못해 세이브의 한글을 읽을 수 없습니다 "
                "(ICU 없이 빌드됨)."));
            return 1;
        }
        const QStringList args = QCoreApplication::arguments();
        TForm1 form(args.size() > 1 ? args.at(1) : QString());
        if (TApplication::Terminated())
            return 0;
        form.show();
        return app.exec();
    } catch (...) {
        TApplication::ShowException(std::current_exception());
        return 0;
    }
}
