/*
 * Runs the file picker with the dialog's settings; an empty result counts as cancelled and leaves
 * FileName unchanged.
 */
#include "kit/TOpenDialog.h"

#include "kit/TFilePicker.h"

#include <QWidget>

TOpenDialog::TOpenDialog(QWidget* parent) : QObject(parent) {}

bool TOpenDialog::Execute()
{
    const QString chosen = TFilePicker::Open(qobject_cast<QWidget*>(parent()), Filter, InitialDir, Columns);
    if (chosen.isEmpty())
        return false;
    FileName = chosen;
    return true;
}
