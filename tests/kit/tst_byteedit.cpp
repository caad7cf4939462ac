// The byte-limited edit: whatever way the user enters text, it must fit the
// limit in code page 949 bytes and be encodable, while text the program
// shows is taken as it is.

#include "kit/TByteEdit.h"

#include <QClipboard>
#include <QInputMethodEvent>
#include <QSignalSpy>
#include <QtTest>

namespace {

bool Open(TByteEdit& edit)
{
    edit.show();
    edit.activateWindow();
    return QTest::qWaitForWindowActive(&edit) && edit.hasFocus();
}

// Types text one character at a time, a surrogate pair as the one key it is;
// '\b' stands for Backspace.
void Type(TByteEdit& edit, const QString& text)
{
    for (const char32_t c : text.toUcs4()) {
        if (c == U'\b')
            QTest::keyClick(&edit, Qt::Key_Backspace);
        else if (c < 0x80)
            QTest::keyClick(&edit, char(c));
        else
            QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, QString::fromUcs4(&c, 1), Qt::NoModifier);
    }
}

// Places the cursor for the next input: after the text, or over all of it.
void Aim(TByteEdit& edit, bool overAll)
{
    if (overAll)
        QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
    else
        QTest::keyClick(&edit, Qt::Key_End);
}

// A Korean input method at work: a syllable shown while it is composed,
// then committed.
void Compose(TByteEdit& edit, const QString& composing, const QString& committed)
{
    QInputMethodEvent preedit(composing, {});
    QApplication::sendEvent(&edit, &preedit);
    QInputMethodEvent commit;
    commit.setCommitString(committed);
    QApplication::sendEvent(&edit, &commit);
}

// How the user enters the input of a case.
enum class TWay { Typed, Pasted, Committed };

// One case: the edit's limit, the program's text, whether the input replaces
// all of it, the input, and the text it ends with.
void Row(const char* name, TWay way, int maxBytes, const QString& shown, bool overAll, const QString& input,
         const QString& result)
{
    QTest::newRow(name) << way << maxBytes << shown << overAll << input << result;
}

void AddColumns()
{
    QTest::addColumn<TWay>("way");
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("overAll");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("result");
}

}  // namespace

class TstTByteEdit : public QObject
{
    Q_OBJECT

private slots:
    void inputStaysWithinTheLimits_data();
    void inputStaysWithinTheLimits();
    void undoOpensNoWayPastTheLimits_data();
    void aLongPasteTakesWhatFitsAndSaysSo_data();
    void aLongPasteTakesWhatFitsAndSaysSo();
    void aDeletionThatWouldJoinBytesIsRefused();
    void undoOpensNoWayPastTheLimits();
};

void TstTByteEdit::inputStaysWithinTheLimits_data()
{
    AddColumns();
    const TWay typed = TWay::Typed;
    Row("ASCII up to the limit", typed, 4, "", false, "abcde", "abcd");
    Row("Hangul counts two", typed, 4, "", false, "가나다", "가나");
    Row("Hangul needs both bytes", typed, 4, "abc", false, "가d", "abcd");
    Row("extended Hangul", typed, 4, "", false, "똠방", "똠방");
    Row("no limit", typed, 0, "", false, "가나다라마바사아자차카타파하", "가나다라마바사아자차카타파하");
    Row("not in code page 949", typed, 0, "", false, "a😀ñé€b", "a€b");

    // Program text beyond the limits: it may be edited and replaced, but
    // never grow beyond itself or take more of what cannot be encoded.
    Row("too long: no growth", typed, 2, "가나", false, "a", "가나");
    Row("too long: shrinks", typed, 2, "가나다", false, "\b\b", "가");
    Row("too long: back up to its length", typed, 3, "가나다", false, "\ba", "가나a");
    Row("too long: never beyond it", typed, 3, "가나다", false, "\ba가b", "가나ab");
    Row("too long: back under the limit", typed, 3, "가나다", false, "\b\ba", "가a");
    Row("too long: replaced", typed, 4, "가나다", true, "abcdefg", "abcdef");
    Row("undecodable: other text", typed, 10, "가\uFFFD", false, "b", "가\uFFFDb");
    Row("undecodable: nothing more", typed, 10, "가\uFFFD", false, "😀", "가\uFFFD");
    Row("undecodable: never more than shown", typed, 10, "가\uFFFD", false, "\b\uFFFD\uFFFDx", "가\uFFFDx");
    Row("undecodable: replaced", typed, 10, "\uFFFD", true, "a😀", "a");

    // Stand-ins of stored bytes (U+F700 + the byte): shown by the program,
    // one byte each, deleted at will, never typed or pasted beyond those
    // shown (undo may bring a deleted one back).
    Row("stand-in counts one byte", typed, 4, "가\uF7C9", false, "ab", "가\uF7C9a");
    Row("stand-in typed", typed, 10, "a", false, "\uF7C9b", "ab");
    Row("stand-in deleted", typed, 10, "a\uF7C9", false, "\bb", "ab");
    Row("stand-in never doubled", typed, 10, "a\uF7C9", false, "\uF7C9", "a\uF7C9");
    Row("other stand-in typed", typed, 10, "a\uF7C9", false, "\uF7B0", "a\uF7C9");
    // What is typed must read back once stored: B0 is a lead byte, and "E"
    // or "가" after it would join with it into another syllable.
    Row("after a lone lead byte: refused", typed, 18, "A\uF7B0", false, "E가", "A\uF7B0");
    Row("after a lone lead byte: the stand-in deleted first", typed, 18, "A\uF7B0", false, "\bE", "AE");
    Row("a stand-in deleted before a stand-in", typed, 18, "\uF7C9A\uF7A1", false, "\b\b", "\uF7C9");
    Row("a stand-in at the start, deleted", typed, 18, "\uF7C9AB", true, "x", "x");

    // A paste takes what fits, in whole characters; an input method commit
    // is taken or refused whole.
    const TWay pasted = TWay::Pasted;
    Row("paste fits", pasted, 5, "a", false, "가나", "a가나");
    Row("paste one byte too many", pasted, 4, "a", false, "가나", "a가");
    Row("paste not in code page 949", pasted, 0, "", false, "가😀나", "");
    Row("paste of a stand-in", pasted, 0, "a", false, "가\uF7C9", "a");
    Row("paste replaces text too long", pasted, 4, "가나다", true, "나다", "나다");
    Row("paste as long as the text it replaces", pasted, 4, "가나다", true, "abcdef", "abcdef");
    Row("paste longer than the text it replaces", pasted, 4, "가나다", true, "가나다라", "가나다");

    const TWay committed = TWay::Committed;
    Row("commit fits", committed, 4, "가", false, "한", "가한");
    Row("commit one byte too many", committed, 3, "가", false, "한", "가");
    Row("commit of several syllables, too long", committed, 6, "가", false, "한국어", "가");
    Row("commit not in code page 949", committed, 0, "가", false, "😀", "가");
    Row("commit of a stand-in", committed, 0, "가", false, "\uF7C9", "가");
    Row("commit replaces text too long", committed, 4, "가나다", true, "한", "한");
}

void TstTByteEdit::inputStaysWithinTheLimits()
{
    QFETCH(TWay, way);
    QFETCH(int, maxBytes);
    QFETCH(QString, shown);
    QFETCH(bool, overAll);
    QFETCH(QString, input);
    QFETCH(QString, result);

    TByteEdit edit;
    edit.SetMaxBytes(maxBytes);
    QCOMPARE(edit.MaxBytes(), maxBytes);
    edit.SetText(shown);
    QCOMPARE(edit.text(), shown);
    QVERIFY(Open(edit));

    Aim(edit, overAll);
    switch (way) {
    case TWay::Typed:
        Type(edit, input);
        break;
    case TWay::Pasted:
        QApplication::clipboard()->setText(input);
        QCOMPARE(QApplication::clipboard()->text(), input);
        QTest::keySequence(&edit, QKeySequence::Paste);
        break;
    case TWay::Committed:
        Compose(edit, "ㅎ", input);
        break;
    }
    QCOMPARE(edit.text(), result);
}

void TstTByteEdit::aLongPasteTakesWhatFitsAndSaysSo_data()
{
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("leftOut");  // -1: no word of it
    QTest::newRow("eleven syllables into twenty bytes")
        << 20 << "" << "가나다라마바사아자차카" << "가나다라마바사아자차" << 1;
    QTest::newRow("the room left after the text there") << 6 << "ab" << "가나다" << "ab가나" << 1;
    QTest::newRow("a syllable never halved") << 5 << "" << "가나다" << "가나" << 1;
    QTest::newRow("no room at all") << 2 << "ab" << "가" << "ab" << 1;
    QTest::newRow("a line break becomes a space") << 10 << "" << "가\n나" << "가 나" << -1;
    QTest::newRow("fits: nothing said") << 20 << "" << "가나" << "가나" << -1;
}

void TstTByteEdit::aLongPasteTakesWhatFitsAndSaysSo()
{
    QFETCH(int, maxBytes);
    QFETCH(QString, shown);
    QFETCH(QString, pasted);
    QFETCH(QString, result);
    QFETCH(int, leftOut);
    TByteEdit edit;
    edit.SetMaxBytes(maxBytes);
    edit.SetText(shown);
    QVERIFY(Open(edit));
    Aim(edit, false);
    QSignalSpy said(&edit, &TByteEdit::PasteShortened);
    QApplication::clipboard()->setText(pasted);
    QTest::keySequence(&edit, QKeySequence::Paste);
    QCOMPARE(edit.text(), result);
    if (leftOut < 0) {
        QCOMPARE(said.size(), 0);
    } else {
        QCOMPARE(said.size(), 1);
        QCOMPARE(said.first().at(1).toInt(), leftOut);
    }
    // One undo takes the whole paste back.
    edit.undo();
    QCOMPARE(edit.text(), shown);
}

// C9 41 A1: a stand-in, "A", a stand-in. Without the "A", C9 A1 would be
// stored, which reads back as another character: the deletion is refused.
// Deleting either stand-in is not.
void TstTByteEdit::aDeletionThatWouldJoinBytesIsRefused()
{
    TByteEdit edit;
    edit.SetMaxBytes(18);
    const QString shown = QStringLiteral("\uF7C9A\uF7A1");
    edit.SetText(shown);
    QVERIFY(Open(edit));
    QTest::keyClick(&edit, Qt::Key_End);
    QTest::keyClick(&edit, Qt::Key_Left);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.text(), shown);
    QTest::keyClick(&edit, Qt::Key_Delete);
    QCOMPARE(edit.text(), QStringLiteral("\uF7C9A"));
    QTest::keyClick(&edit, Qt::Key_Home);
    QTest::keyClick(&edit, Qt::Key_Delete);
    QCOMPARE(edit.text(), QStringLiteral("A"));
}

void TstTByteEdit::undoOpensNoWayPastTheLimits_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("typed");
    // Undo brings back texts beyond the limits; what is typed after them is
    // still judged.
    QTest::newRow("back to the program's long text") << "가나다" << "\b" << "가나다" << "a😀";
    QTest::newRow("back to an earlier edit") << "\uFFFD" << "a\b\b" << "\uFFFDa" << "😀";
}

void TstTByteEdit::undoOpensNoWayPastTheLimits()
{
    QFETCH(QString, shown);
    QFETCH(QString, edit);
    QFETCH(QString, after);
    QFETCH(QString, typed);
    TByteEdit field;
    field.SetMaxBytes(4);
    field.SetText(shown);
    QVERIFY(Open(field));
    Aim(field, false);
    Type(field, edit);
    QTest::keyClick(&field, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(field.text(), after);
    Type(field, typed);
    QCOMPARE(field.text(), after);
}

QTEST_MAIN(TstTByteEdit)
#include "tst_byteedit.moc"
