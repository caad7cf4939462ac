/*
 * Moves the focus to a control and selects the text of those that have an editable one.
 */
#include "kit/TFocus.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

void TFocus::Enter(QWidget* control)
{
    if (!control)
        return;
    control->setFocus(Qt::OtherFocusReason);
    SelectAll(control);
}

void TFocus::SelectAll(QWidget* control)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->selectAll();
    } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(control)) {
        spin->selectAll();
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // A combo box that is not editable has no line edit and is left alone.
        if (QLineEdit* edit = combo->lineEdit())
            edit->selectAll();
    }
}
