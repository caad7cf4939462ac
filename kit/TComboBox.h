#pragma once
// A combo box whose text can be typed, and whose text is the player's own:
// no completion rewrites what is typed, and Enter never adds the text to the
// list. Its drop-down opens on the entry shown, even when the program put the
// text there without choosing the entry.

#include <QComboBox>

class TComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TComboBox(QWidget* parent = nullptr);

    void showPopup() override;
};
