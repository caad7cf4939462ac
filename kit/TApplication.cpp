#include "kit/TApplication.h"

#include "kit/TFixedTexts.h"
#include "kit/TMessageService.h"
#include "kit/TTextColours.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QStyle>
#include <QStyleFactory>
#include <QThread>
#include <QTranslator>

#include <new>
#include <stdexcept>

namespace {
bool TerminateRequested = false;

}  // namespace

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
    // Texts Qt takes from the locale (the kinds of files in the open dialog).
    const QLocale korean(QLocale::Korean, QLocale::SouthKorea);
    QLocale::setDefault(korean);
    auto* qtTexts = new QTranslator(app);
    // Where this Qt keeps its translations; a program handed out with its
    // Qt beside it (the Windows zip) has them in "translations" next to it.
    bool found = false;
    for (const QString& folder : {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                                  QCoreApplication::applicationDirPath() + QStringLiteral("/translations")}) {
        if (!found)
            found = qtTexts->load(korean, QStringLiteral("qtbase"), QStringLiteral("_"), folder);
    }
    if (found)
        QCoreApplication::installTranslator(qtTexts);
    else
        delete qtTexts;
    // Texts Qt's Korean translation leaves in English (the kinds of the
    // open dialog's entries). Installed last, so it is asked first.
    QCoreApplication::installTranslator(new TFixedTexts({{"QAbstractFileIconProvider", "Folder", "폴더"},
                                                         {"QAbstractFileIconProvider", "File Folder", "파일 폴더"},
                                                         {"QAbstractFileIconProvider", "File", "파일"},
                                                         {"QAbstractFileIconProvider", "Drive", "드라이브"}},
                                                        app));
    return found;
}

bool TApplication::StyleGiven(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        for (const QByteArray option : {QByteArray("-style"), QByteArray("--style")})
            if (argument == option || argument.startsWith(option + '='))
                return true;
    }
    return false;
}

void TApplication::ChooseLook(bool keepStyle, bool dark)
{
    if (dark)
        QApplication::setPalette(TTextColours::DarkPalette());
    if (keepStyle)
        return;
    QString style = QStringLiteral("Fusion");
#ifdef Q_OS_WIN
    // Windows' own look draws only light; a dark mode gets Fusion.
    if (!dark && !TTextColours::IsDark(QApplication::palette())
        && QStyleFactory::keys().contains(QStringLiteral("windowsvista"), Qt::CaseInsensitive))
        style = QStringLiteral("windowsvista");
#endif
    if (QStyle* chosen = QStyleFactory::create(style))
        QApplication::setStyle(chosen);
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
