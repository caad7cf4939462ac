#pragma once
// The program's own moves of the keyboard focus. A field the program enters
// (an Enter chain, the focus put back after a refused exit) has its whole
// text selected, so that typing replaces the value, as Tab does; a mouse
// click keeps the caret where it lands.

class QWidget;

class TFocus
{
public:
    // Gives control the focus and selects its whole text when it is a text
    // field (an edit, a spin edit, an editable combo box). The selection also
    // holds when the window is inactive at the time (a message box open) and
    // the focus arrives only once it is active again.
    static void Enter(QWidget* control);
    // The whole text of control selected, when it is a text field.
    static void SelectAll(QWidget* control);
};
