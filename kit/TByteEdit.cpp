#include "kit/TByteEdit.h"

#include <QValidator>

class TByteEdit::TValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString&, int&) const override { return Acceptable; }
};

TByteEdit::TByteEdit(QWidget* parent) : QLineEdit(parent), FValidator(new TValidator(this)) {}
void TByteEdit::SetMaxBytes(int) {}
int TByteEdit::MaxBytes() const { return 0; }
void TByteEdit::SetText(const QString& text) { setText(text); }
