#pragma once
// A whole-number spin edit. The shown text is the truth: Value() reads it
// without clamping while the user types, SetValue() puts a value into the
// range before showing it, and leaving the field puts a typed value into the
// range. Only digits and the signs + and - can be typed, and the text is
// limited in bytes. Change() is emitted on every change of the shown text,
// whether the user or the program made it, once and before the setter
// returns; a handler may set the same field again from inside it.

#include <QAbstractSpinBox>

class TSpinEdit : public QAbstractSpinBox
{
    Q_OBJECT
public:
    explicit TSpinEdit(QWidget* parent = nullptr);

    void SetRange(qint64 min, qint64 max);
    qint64 MinValue() const { return FMin; }
    qint64 MaxValue() const { return FMax; }
    void SetIncrement(qint64 step) { FIncrement = step; }
    qint64 Increment() const { return FIncrement; }
    // Limit of the text in bytes; 0 means no limit.
    void SetMaxBytes(int bytes) { FMaxBytes = bytes; }
    int MaxBytes() const { return FMaxBytes; }

    // The shown text read as a whole number: an empty text reads 0, a text
    // that is not a whole number (a lone sign) reads the lower bound.
    qint64 Value() const;
    // Shows value, first put at the nearer bound when it lies outside.
    void SetValue(qint64 value);
    // The value was stored: the typing that led to it is no longer the
    // field's own to undo (Ctrl+Z then takes the window's step).
    void EndTyping();
    qint64 Clamped(qint64 value) const;

    QString Text() const;

    void stepBy(int steps) override;
    void keyPressEvent(QKeyEvent* event) override;
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

signals:
    void Change();

protected:
    bool event(QEvent* event) override;
    StepEnabled stepEnabled() const override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The application's style, or TFieldStyle where that cannot show the
    // bounds of the range whole.
    void FitStyle();
    bool ShowsWidest(QStyle* style);

    void ShowText(const QString& text);
    void TextChanged(const QString& text);
    qint64 SteppedValue(int steps) const;

    qint64 FMin = 0;
    qint64 FMax = 100;
    qint64 FIncrement = 1;
    int FMaxBytes = 0;
    // The text before the edit being validated, so that a text the program
    // showed beyond the byte limit may still be shortened but never grown.
    QString FShown;
};
