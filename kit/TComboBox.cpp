#include "kit/TComboBox.h"

#include <QAbstractItemView>
#include <QSignalBlocker>

TComboBox::TComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
}

void TComboBox::showPopup()
{
    // The list highlights the current entry, which a text put in by the
    // program does not move. The entry of that very text is made current;
    // its text is the one shown, so nothing the player sees changes.
    const int shown = findText(currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (shown >= 0 && shown != currentIndex()) {
        const QString text = currentText();
        const QSignalBlocker quiet(this);
        setCurrentIndex(shown);
        setEditText(text);
    }
    QComboBox::showPopup();
    if (shown < 0 && view())
        view()->clearSelection();
}
