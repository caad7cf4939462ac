#include "kit/TByteEdit.h"

#include "model/Cp949.h"

#include <QValidator>

namespace {

// Characters code page 949 has no code for, counted one per code point.
qsizetype UnencodableCount(const QString& text)
{
    if (Cp949::CanEncode(text))
        return 0;
    qsizetype count = 0;
    for (const char32_t c : text.toUcs4()) {
        if (!Cp949::CanEncode(QString::fromUcs4(&c, 1)))
            ++count;
    }
    return count;
}

}  // namespace

// Judges an edit against the text before it rather than against the limits
// alone, so that a text the program showed beyond them can still be edited
// down. A QValidator, and not a check on textEdited, because QLineEdit asks
// it for typing, pasting, dropping and input method commits alike, and
// undoes a refused edit whole.
class TByteEdit::TValidator : public QValidator
{
public:
    using QValidator::QValidator;

    int MaxBytes() const { return FMaxBytes; }
    void SetMaxBytes(int bytes) { FMaxBytes = bytes; }

    void SetPrevious(const QString& text)
    {
        if (text == FPrevious)
            return;
        FPrevious = text;
        FPreviousBytes = Cp949::ByteLength(text);
        FPreviousUnencodable = UnencodableCount(text);
    }

    State validate(QString& input, int&) const override
    {
        if (UnencodableCount(input) > FPreviousUnencodable)
            return Invalid;
        if (FMaxBytes > 0) {
            const qsizetype bytes = Cp949::ByteLength(input);
            if (bytes > FMaxBytes && bytes > FPreviousBytes)
                return Invalid;
        }
        return Acceptable;
    }

private:
    int FMaxBytes = 0;
    QString FPrevious;
    qsizetype FPreviousBytes = 0;
    qsizetype FPreviousUnencodable = 0;
};

TByteEdit::TByteEdit(QWidget* parent) : QLineEdit(parent), FValidator(new TValidator(this))
{
    setValidator(FValidator);
    // QLineEdit validates an edit before it emits textChanged, so here the
    // validator still holds the text from before the edit being judged.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) { FValidator->SetPrevious(text); });
}

void TByteEdit::SetMaxBytes(int bytes) { FValidator->SetMaxBytes(bytes); }

int TByteEdit::MaxBytes() const { return FValidator->MaxBytes(); }

void TByteEdit::SetText(const QString& text)
{
    // Judged against itself, the program's text always passes. Refused, it
    // would be shown all the same, and QLineEdit would then let the user's
    // next invalid edit through instead of undoing it.
    FValidator->SetPrevious(text);
    setText(text);
}
