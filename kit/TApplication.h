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
    // Shows what an escaped exception says, in an error message.
    static void ShowException(std::exception_ptr error);
};
