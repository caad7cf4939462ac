#include "kit/TSpinEdit.h"

#include "kit/TFieldStyle.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStyleOptionFrame>
#include <QStyleOptionSpinBox>

#include <QLineEdit>
#include <QStyle>
#include <QtNumeric>

#include <limits>
#include <optional>

namespace {

constexpr qint64 Lowest = std::numeric_limits<qint64>::min();
constexpr qint64 Highest = std::numeric_limits<qint64>::max();

bool IsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// QChar::isDigit() would let in digits of other scripts, which no number
// reader downstream understands.
bool IsAllowed(QChar c) { return IsAsciiDigit(c) || c == u'+' || c == u'-'; }

// An optional sign and at least one ASCII digit, nothing else, within qint64.
// QString::toLongLong() is not used as it is lenient about what surrounds the
// digits.
std::optional<qint64> ParseWhole(const QString& text)
{
    const bool negative = text.startsWith(u'-');
    const qsizetype first = (negative || text.startsWith(u'+')) ? 1 : 0;
    if (first == text.size())
        return std::nullopt;
    // Counting downwards reaches the lowest qint64, whose magnitude has no
    // positive counterpart.
    qint64 value = 0;
    for (qsizetype i = first; i < text.size(); ++i) {
        if (!IsAsciiDigit(text.at(i)))
            return std::nullopt;
        const qint64 digit = text.at(i).unicode() - u'0';
        if (qMulOverflow(value, qint64(10), &value) || qSubOverflow(value, digit, &value))
            return std::nullopt;
    }
    if (negative)
        return value;
    if (value == Lowest)
        return std::nullopt;
    return -value;
}

}  // namespace

TSpinEdit::TSpinEdit(QWidget* parent) : QAbstractSpinBox(parent)
{
    setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    SetValue(0);
    // QAbstractSpinBox only listens to its line edit when a subclass of its
    // own (QSpinBox and the like) declares a value type, so the text stays
    // ours: it neither interprets nor rewrites it.
    connect(lineEdit(), &QLineEdit::textChanged, this, &TSpinEdit::TextChanged);
}

// The shown text is left alone: a field whose range follows another field
// must not announce a change of its own while the other one is being set.
// The next step, SetValue() or leaving the field puts it into the new range.
void TSpinEdit::SetRange(qint64 min, qint64 max)
{
    FMin = min;
    FMax = qMax(min, max);
    FitStyle();
}

bool TSpinEdit::event(QEvent* event)
{
    const bool handled = QAbstractSpinBox::event(event);
    if (TFieldStyle::Refits(event->type()))
        FitStyle();
    return handled;
}

void TSpinEdit::FitStyle()
{
    TFieldStyle::Fit(this, [this](QStyle* style) { return ShowsWidest(style); }, lineEdit());
}

bool TSpinEdit::ShowsWidest(QStyle* style)
{
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    const QRect field = style->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField, this);
    // The text's edit fills the field, without a frame, and may keep room of
    // its own inside.
    QStyleOptionFrame text;
    text.initFrom(lineEdit());
    text.rect = QRect(QPoint(0, 0), field.size());
    text.lineWidth = 0;
    text.midLineWidth = 0;
    const QRect room = style->subElementRect(QStyle::SE_LineEditContents, &text, lineEdit())
                           .marginsRemoved(lineEdit()->textMargins());
    for (const qint64 bound : {FMin, FMax})
        if (!TFieldStyle::Shows(fontMetrics(), room, QString::number(bound)))
            return false;
    return true;
}

qint64 TSpinEdit::Value() const
{
    const QString text = Text();
    if (text.isEmpty())
        return 0;
    return ParseWhole(text).value_or(FMin);
}

void TSpinEdit::SetValue(qint64 value) { ShowText(QString::number(Clamped(value))); }

void TSpinEdit::EndTyping()
{
    QLineEdit* line = lineEdit();
    if (!line->isUndoAvailable() && !line->isRedoAvailable())
        return;
    // The same text again clears the history and signals nothing.
    const int cursor = line->cursorPosition();
    line->setText(line->text());
    line->setCursorPosition(cursor);
}

qint64 TSpinEdit::Clamped(qint64 value) const { return qBound(FMin, value, FMax); }

QString TSpinEdit::Text() const { return lineEdit()->text(); }

void TSpinEdit::stepBy(int steps)
{
    // A wheel turned less than a notch asks for no step; showing the value
    // anyway would rewrite what the user is typing.
    if (steps == 0)
        return;
    SetValue(SteppedValue(steps));
    if (style()->styleHint(QStyle::SH_SpinBox_SelectOnStep, nullptr, this))
        selectAll();
}

QValidator::State TSpinEdit::validate(QString& input, int&) const
{
    for (const QChar c : input) {
        if (!IsAllowed(c))
            return QValidator::Invalid;
    }
    // Each allowed character takes one byte. A text the program showed over
    // the limit sets the longest text instead. Judged against that text and
    // not the one before the edit: undo may bring back any earlier text
    // unasked, and QLineEdit stops undoing refused edits once it has held a
    // text its validator refuses.
    const qsizetype limit = FMaxBytes;
    if (limit > 0 && input.size() > limit && input.size() > FShown.size())
        return QValidator::Invalid;
    // Never Intermediate: the line edit would then call fixup() and the
    // spin box would correct the text while the user is still typing.
    return QValidator::Acceptable;
}

// Nothing to repair while typing: the value is put into the range only when
// the user leaves the field.
void TSpinEdit::fixup(QString&) const {}

QAbstractSpinBox::StepEnabled TSpinEdit::stepEnabled() const
{
    if (isReadOnly() || !isEnabled())
        return StepNone;
    const qint64 value = Value();
    StepEnabled result = StepNone;
    if (SteppedValue(1) != value)
        result |= StepUpEnabled;
    if (SteppedValue(-1) != value)
        result |= StepDownEnabled;
    return result;
}

// Done before the base class sees the event: QApplication emits focusChanged()
// only after the old focus widget has handled its FocusOut, so whoever reacts
// to the focus moving on reads the value as it will be stored.
void TSpinEdit::focusOutEvent(QFocusEvent* event)
{
    SetValue(Value());
    QAbstractSpinBox::focusOutEvent(event);
    // A field left shows no selection (as a line edit does), so that only
    // the field with the focus looks selected; a window losing the focus, or
    // a popup opening, keeps it.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        lineEdit()->deselect();
}

void TSpinEdit::keyPressEvent(QKeyEvent* event)
{
    QAbstractSpinBox::keyPressEvent(event);
    // Enter selects the whole text, even when the key has already moved the
    // focus on (the window's Enter chains): a field left keeps no selection.
    if (!hasFocus())
        lineEdit()->deselect();
}

void TSpinEdit::ShowText(const QString& text)
{
    if (text == Text())
        return;
    // Set first, so validate() never refuses the program's own text: a
    // refused text over the byte limit would be shown anyway, and QLineEdit,
    // having once seen an invalid text, would stop undoing the user's invalid
    // edits that follow it.
    FShown = text;
    lineEdit()->setText(text);
}

void TSpinEdit::TextChanged(const QString&)
{
    emit Change();
}

qint64 TSpinEdit::SteppedValue(int steps) const
{
    // Saturating, so that a huge increment or a typed value near the ends of
    // qint64 still steps to a bound instead of wrapping around.
    qint64 delta = 0;
    if (qMulOverflow(qint64(steps), FIncrement, &delta))
        delta = ((steps > 0) == (FIncrement > 0)) ? Highest : Lowest;
    qint64 result = 0;
    if (qAddOverflow(Value(), delta, &result))
        result = delta > 0 ? Highest : Lowest;
    return Clamped(result);
}
