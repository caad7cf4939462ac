#include "kit/TByteEdit.h"

#include "kit/TFieldStyle.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionFrame>

#include "text/Cp949.h"
#include "text/StoredText.h"

#include <QValidator>

#include <algorithm>
#include <vector>

namespace {

// The characters of text that code page 949 has no code for, in order, and
// the stand-ins of stored bytes, which only the program shows.
std::vector<char32_t> Unencodable(const QString& text)
{
    std::vector<char32_t> found;
    if (Cp949::CanEncode(text) && !StoredText::HasStandIn(text))
        return found;
    for (const char32_t c : text.toUcs4()) {
        if (StoredText::IsStandIn(c) || !Cp949::CanEncode(QString::fromUcs4(&c, 1)))
            found.push_back(c);
    }
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace

// Judges a text against the limits and against the text the program showed,
// never against the text before the edit: QLineEdit lets undo and redo bring
// back any earlier text without asking, and once it has held a text its
// validator refuses, it stops undoing the user's refused edits. Every text
// this accepts stays acceptable, so that can never happen. A QValidator, and
// not a check on textEdited, because QLineEdit asks it for typing, pasting,
// dropping and input method commits alike, and undoes a refused edit whole.
class TByteEdit::TValidator : public QValidator
{
public:
    using QValidator::QValidator;

    int MaxBytes() const { return FMaxBytes; }
    // The most bytes a text may have: the limit, or the program's own text
    // when that was longer; 0 for no limit.
    qsizetype Room() const { return FMaxBytes > 0 ? qMax<qsizetype>(FMaxBytes, FShownBytes) : 0; }
    void SetMaxBytes(int bytes) { FMaxBytes = bytes; }

    void SetShown(const QString& text)
    {
        FShown = text;
        FShownBytes = StoredText::ByteLength(text);
        FShownUnencodable = Unencodable(text);
    }

    State validate(QString& input, int&) const override
    {
        if (input == FShown)
            return Acceptable;
        // No longer than the limit, or than the program's own text when that
        // was longer (it came from the field, so it fits the field).
        if (FMaxBytes > 0) {
            // A stand-in counts as the one byte it stands for.
            const qsizetype bytes = StoredText::ByteLength(input);
            if (bytes > FMaxBytes && bytes > FShownBytes)
                return Invalid;
        }
        // What cannot be encoded may only be what the program showed (a
        // stored byte that does not decode), and no more of it.
        const std::vector<char32_t> unencodable = Unencodable(input);
        if (!std::includes(FShownUnencodable.begin(), FShownUnencodable.end(), unencodable.begin(),
                           unencodable.end()))
            return Invalid;
        // Stored, the text must read back as itself: a character typed next
        // to a stand-in would join with its byte into another one. (Text
        // without stand-ins always does; what it cannot encode is judged
        // above.)
        if (StoredText::HasStandIn(input) && !StoredText::ReadsBack(input))
            return Invalid;
        return Acceptable;
    }

private:
    int FMaxBytes = 0;
    QString FShown;
    qsizetype FShownBytes = 0;
    std::vector<char32_t> FShownUnencodable;
};

TByteEdit::TByteEdit(QWidget* parent) : QLineEdit(parent), FValidator(new TValidator(this))
{
    setValidator(FValidator);
}

void TByteEdit::SetMaxBytes(int bytes)
{
    FValidator->SetMaxBytes(bytes);
    FitStyle();
}

bool TByteEdit::event(QEvent* event)
{
    const bool handled = QLineEdit::event(event);
    if (TFieldStyle::Refits(event->type()))
        FitStyle();
    return handled;
}

void TByteEdit::FitStyle()
{
    TFieldStyle::Fit(this, [this](QStyle* style) { return ShowsWidest(style); });
}

bool TByteEdit::ShowsWidest(QStyle* style)
{
    if (MaxBytes() < 2)
        return true;
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect room = style->subElementRect(QStyle::SE_LineEditContents, &option, this).marginsRemoved(textMargins());
    // A Hangul syllable takes two bytes; all are as wide.
    return TFieldStyle::Shows(fontMetrics(), room, QString(MaxBytes() / 2, QChar(0xB620)));
}

int TByteEdit::MaxBytes() const { return FValidator->MaxBytes(); }

void TByteEdit::SetText(const QString& text)
{
    FValidator->SetShown(text);
    // Shown already and at rest (nothing to undo, the cursor at the end,
    // nothing selected): setText would only lay the same text out again.
    if (text == this->text() && !isUndoAvailable() && !isRedoAvailable() && !isModified() && !hasSelectedText()
        && cursorPosition() == text.size())
        return;
    setText(text);
}

void TByteEdit::EndTyping()
{
    if (!isUndoAvailable() && !isRedoAvailable())
        return;
    // The same text again clears the history and signals nothing; as the
    // program's own, it stays acceptable.
    const int cursor = cursorPosition();
    SetText(text());
    setCursorPosition(cursor);
}

void TByteEdit::PasteFitting(const QString& pasted)
{
    if (isReadOnly())
        return;
    // A line edit takes one line: the line breaks go, as QLineEdit's own
    // paste leaves them out.
    QString text = pasted;
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    const qsizetype room = FValidator->Room();
    int kept = 0;
    int total = 0;
    QString fitting;
    if (room > 0) {
        QString rest = this->text();
        const int start = hasSelectedText() ? selectionStart() : cursorPosition();
        rest.remove(start, hasSelectedText() ? selectedText().size() : 0);
        const qsizetype free = room - StoredText::ByteLength(rest);
        // Character by character, a pair of surrogates as one.
        const QList<uint> characters = text.toUcs4();
        total = int(characters.size());
        for (const uint c : characters) {
            const QString one = QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
            if (StoredText::ByteLength(fitting + one) > free)
                break;
            fitting += one;
            ++kept;
        }
    } else {
        fitting = text;
        kept = total = int(text.toUcs4().size());
    }
    if (!fitting.isEmpty() || hasSelectedText())
        insert(fitting);
    if (kept < total)
        emit PasteShortened(kept, total - kept);
}

void TByteEdit::keyPressEvent(QKeyEvent* event)
{
    if (event == QKeySequence::Paste && !isReadOnly()) {
        PasteFitting(QGuiApplication::clipboard()->text(QClipboard::Clipboard));
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TByteEdit::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu's 붙여넣기 pastes what fits, as Ctrl+V does.
    QMenu* menu = createStandardContextMenu();
    for (QAction* action : menu->actions()) {
        if (action->objectName() == QLatin1String("edit-paste")) {
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this,
                    [this] { PasteFitting(QGuiApplication::clipboard()->text(QClipboard::Clipboard)); });
        }
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TByteEdit::mouseReleaseEvent(QMouseEvent* event)
{
    // The middle button pastes the selection where the system has one (X11).
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection() && !isReadOnly()) {
        deselect();
        setCursorPosition(cursorPositionAt(event->position().toPoint()));
        PasteFitting(QGuiApplication::clipboard()->text(QClipboard::Selection));
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TByteEdit::dropEvent(QDropEvent* event)
{
    if (isReadOnly() || !event->mimeData()->hasText() || event->source() == this) {
        QLineEdit::dropEvent(event);
        return;
    }
    deselect();
    setCursorPosition(cursorPositionAt(event->position().toPoint()));
    PasteFitting(event->mimeData()->text());
    event->acceptProposedAction();
}
