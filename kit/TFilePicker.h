#pragma once
// The open-file dialog, replaceable by tests. The filter is given as
// "description|pattern", one pair or more ("…|모든 화일 (*)|*"), the first
// chosen at the start; a pattern matches names without regard to case (saves
// made on Windows may be named "Savedat1.KRV" or "Savedat1.krv"), and the
// dialog shows each description as it stands.

#include "kit/TFileColumns.h"

#include <QString>

#include <functional>

class QFileDialog;
class QWidget;

class TFilePicker
{
public:
    using Handler = std::function<QString(QWidget* parent, const QString& filter, const QString& folder)>;

    // The chosen file's path, or an empty text when the user cancelled. The
    // dialog starts in folder (the working folder when empty) and shows
    // columns.
    static QString Open(QWidget* parent, const QString& filter, const QString& folder = QString(),
                        const TFileColumns& columns = TFileColumns());
    // Installs handler (an empty one restores the dialog) and returns the one in place.
    static Handler SetHandler(Handler handler);

    // The dialog Open runs, set up for filter, folder and columns; exposed
    // for tests.
    static void SetUp(QFileDialog& dialog, const QString& filter, const QString& folder = QString(),
                      const TFileColumns& columns = TFileColumns());
};
