#pragma once
// The application object: an exception that reaches the event loop is shown
// in an error message and the loop goes on. Terminate() asks the program to
// end; asked before the loop runs, the loop is never entered.

#include <QApplication>

#include <exception>

class TApplication : public QApplication
{
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    static void Terminate();
    static bool Terminated();
    // Forgets an earlier Terminate(), for a program that starts its window anew.
    static void CancelTerminate();
    // Qt's own texts (the file dialog, the edits' context menus) in Korean,
    // from Qt's translation when it is installed (Debian's
    // qt6-translations-l10n). False when it is not: Qt then speaks English,
    // and the program still runs. Call before any window exists.
    static bool InstallKoreanTranslation();
    // The look the window's fixed geometry was laid out for: Fusion, or on
    // Windows in light mode Qt's Windows style, whatever the desktop's theme
    // plug-in or QT_STYLE_OVERRIDE says. With dark, Fusion with a dark
    // palette; the palette is otherwise the desktop's (the platform theme's,
    // Windows' light or dark mode). keepStyle keeps the style (see StyleGiven).
    static void ChooseLook(bool keepStyle, bool dark);
    // True when the command line (argv as main got it, before Qt took its
    // options out) names a style with -style: that style stays.
    static bool StyleGiven(int argc, char** argv);
    // Shows what an escaped exception says, in an error message.
    static void ShowException(std::exception_ptr error);
};
