#include "kit/TApplication.h"

#include "kit/TMessageService.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QThread>
#include <QTranslator>

#include <new>
#include <stdexcept>

namespace {
bool TerminateRequested = false;
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowException(std::current_exception());
        return false;
    }
}

void TApplication::Terminate()
{
    TerminateRequested = true;
    // Asked before the loop runs (during start-up), the loop is simply never
    // entered; QCoreApplication::exit() then would leave a quit pending that
    // ends the first dialog's loop at once.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

bool TApplication::Terminated()
{
    return TerminateRequested;
}

void TApplication::CancelTerminate()
{
    TerminateRequested = false;
}

bool TApplication::InstallKoreanTranslation()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    auto* qtTexts = new QTranslator(app);
    if (!qtTexts->load(QLocale(QLocale::Korean, QLocale::SouthKorea), QStringLiteral("qtbase"),
                       QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qtTexts;
        return false;
    }
    QCoreApplication::installTranslator(qtTexts);
    return true;
}

void TApplication::ShowException(std::exception_ptr error)
{
    QString text;
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        text = QStringLiteral("더이상 메모리를 할당 받을수 없습니다.");
    } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
        text = QStringLiteral("알 수 없는 오류가 발생했습니다.");
    }
    TMessageService::Error(text);
}
