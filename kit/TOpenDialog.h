#pragma once
// The window's open-file dialog: a filter of "description|pattern" pairs and
// the file the user confirmed. The dialog itself is the file picker, which
// tests replace.

#include "kit/TFileColumns.h"

#include <QObject>
#include <QString>

class QWidget;

class TOpenDialog : public QObject
{
    Q_OBJECT
public:
    explicit TOpenDialog(QWidget* parent);

    QString Filter;
    QString FileName;
    // The folder the dialog starts in (the working folder when empty).
    QString InitialDir;
    // What the dialog's detail view shows beside each file.
    TFileColumns Columns;

    // True when the user confirmed a file; FileName holds it then.
    bool Execute();
};
