#pragma once
// Starts the real window offscreen on a save built by a test, the way a
// player does: the open dialog (answered by the runner) picks the file, the
// window is shown and activated. Helpers move the focus and type as a player
// would, so every commit on exit runs.

#include "support/TSaveFixture.h"

#include "Mv4Edit/TForm1.h"

#include <QTemporaryDir>

#include <memory>

class TStringGrid;

class TFormRunner
{
public:
    explicit TFormRunner(const TSaveFixture& save, const QString& fileName = QStringLiteral("Savedat1.KRV"));
    ~TFormRunner();

    // The settings the window keeps (the last save's folder) go to a folder
    // of this test process alone, never the user's, nor those of another
    // test running beside it; they last as long as the process.
    static void KeepOwnSettings();

    // Creates the window with the open dialog answering answer (empty: the
    // user cancels). True when start-up went on to show the window.
    bool Start(const QString& answer);
    bool Start() { return Start(FPath); }

    TForm1& Form() { return *FForm; }
    TDataCtrl& Data() { return FForm->Data(); }
    const QString& Path() const { return FPath; }
    QString PathOf(const QString& fileName) const { return FDir.filePath(fileName); }
    QByteArray FileBytes() const;

    // The answer the open dialog gives from now on.
    void AnswerOpenDialog(const QString& path) { FOpenAnswer = path; }
    int OpenDialogRuns() const { return FOpenRuns; }
    // The folder the open dialog was to start in, each time it ran.
    const QStringList& OpenDialogFolders() const { return FOpenFolders; }

    // A player's actions.
    static void Click(QWidget* widget);
    // Clicks into the field, selects what it shows and types text over it.
    static void TypeInto(QWidget* field, const QString& text);
    static void PressEnter(QWidget* widget);
    // Clicks or double-clicks a data row (1 and up) of a list grid, scrolled
    // into view first.
    static void ClickRow(TStringGrid* grid, int row);
    static void DoubleClickRow(TStringGrid* grid, int row);
    // The data row whose index column names record; -1 when it is not listed.
    static int RowOf(const TStringGrid* grid, int record);
    // True when the focus is on widget or on a control inside it.
    static bool HasFocus(const QWidget* widget);
    // Types at the focus: ASCII as keys, Hangul as input method commits.
    static void Type(QWidget* widget, const QString& text);
    // A control stands where the layout drew it, or further right or down
    // and larger where the style needs the room: never smaller, and never
    // before its place. Empty when it does; else what differs.
    static QString AsDrawn(const QRect& actual, const QRect& drawn);
    // A caption without its access key: "저장" of "저장(&S)".
    static QString Caption(const QString& text);

    TFormRunner(const TFormRunner&) = delete;
    TFormRunner& operator=(const TFormRunner&) = delete;

private:
    QTemporaryDir FDir;
    QString FPath;
    QString FOpenAnswer;
    int FOpenRuns = 0;
    QStringList FOpenFolders;
    std::unique_ptr<TForm1> FForm;
};
