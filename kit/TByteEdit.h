#pragma once
// A one-line text edit whose text is limited in bytes of code page 949 (a
// Hangul syllable counts two), so whatever the user enters fits its field in
// the save with its terminator. It also refuses characters that code page 949
// cannot encode, so nothing typed is lost on storing. Text the program sets
// (SetText, not setText) is shown as it is, even when it breaks these limits;
// the user may then edit it, but never make it longer than it was or add to
// what cannot be encoded.

#include <QLineEdit>

class TByteEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TByteEdit(QWidget* parent = nullptr);

    void SetMaxBytes(int bytes);
    int MaxBytes() const;

    // Shows text as the program's own: never refused.
    void SetText(const QString& text);
    // The text was stored: the typing that led to it is no longer the
    // field's own to undo.
    void EndTyping();

    // Pastes text (the clipboard's, a drop's) as typing would, but only what
    // fits the field, in whole characters from the start; the rest is told
    // by PasteShortened.
    void PasteFitting(const QString& text);

signals:
    // A paste or a drop was longer than the field: kept characters were
    // put in, leftOut were not.
    void PasteShortened(int kept, int leftOut);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The application's style, or TFieldStyle where that cannot show the
    // field full of Hangul whole.
    void FitStyle();
    bool ShowsWidest(QStyle* style);

    class TValidator;
    TValidator* FValidator;
};
