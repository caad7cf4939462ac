// The byte-limited edit: whatever way the user enters text, it must fit the
// limit in code page 949 bytes and be encodable, while text the program
// shows is taken as it is.

#include "kit/TByteEdit.h"

#include <QClipboard>
#include <QInputMethodEvent>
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

void AddColumns()
{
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
    void typingStaysWithinTheLimits_data();
    void typingStaysWithinTheLimits();
    void pasteIsRefusedWhole_data();
    void pasteIsRefusedWhole();
    void inputMethodCommitIsRefusedWhole_data();
    void inputMethodCommitIsRefusedWhole();
    void undoOpensNoWayPastTheLimits_data();
    void undoOpensNoWayPastTheLimits();
};

void TstTByteEdit::typingStaysWithinTheLimits_data()
{
    AddColumns();

    QTest::newRow("ASCII up to the limit") << 4 << "" << false << "abcde" << "abcd";
    QTest::newRow("Hangul counts two") << 4 << "" << false << "가나다" << "가나";
    QTest::newRow("Hangul needs both bytes") << 4 << "abc" << false << "가d" << "abcd";
    QTest::newRow("extended Hangul") << 4 << "" << false << "똠방" << "똠방";
    QTest::newRow("no limit") << 0 << "" << false << "가나다라마바사아자차카타파하" << "가나다라마바사아자차카타파하";
    QTest::newRow("not in code page 949") << 0 << "" << false << "a😀ñé€b" << "a€b";

    // Program text beyond the limits: it may shrink and be replaced, but
    // never grow or take more of what cannot be encoded.
    QTest::newRow("too long: no growth") << 2 << "가나" << false << "a" << "가나";
    QTest::newRow("too long: shrinks") << 2 << "가나다" << false << "\b\b" << "가";
    QTest::newRow("too long: back up to its length") << 3 << "가나다" << false << "\ba" << "가나a";
    QTest::newRow("too long: never beyond it") << 3 << "가나다" << false << "\ba가b" << "가나ab";
    QTest::newRow("too long: back under the limit") << 3 << "가나다" << false << "\b\ba" << "가a";
    QTest::newRow("too long: replaced") << 4 << "가나다" << true << "abcdefg" << "abcdef";
    QTest::newRow("undecodable: other text") << 10 << "가\uFFFD" << false << "b" << "가\uFFFDb";
    QTest::newRow("undecodable: nothing more") << 10 << "가\uFFFD" << false << "😀" << "가\uFFFD";
    QTest::newRow("undecodable: never more than shown") << 10 << "가\uFFFD" << false << "\b\uFFFD\uFFFDx" << "가\uFFFDx";
    QTest::newRow("undecodable: replaced") << 10 << "\uFFFD" << true << "a😀" << "a";
}

void TstTByteEdit::typingStaysWithinTheLimits()
{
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
    Type(edit, input);
    QCOMPARE(edit.text(), result);
}

void TstTByteEdit::pasteIsRefusedWhole_data()
{
    AddColumns();

    QTest::newRow("fits") << 5 << "a" << false << "가나" << "a가나";
    QTest::newRow("one byte too many") << 4 << "a" << false << "가나" << "a";
    QTest::newRow("not in code page 949") << 0 << "" << false << "가😀나" << "";
    QTest::newRow("replaces text too long") << 4 << "가나다" << true << "나다" << "나다";
    QTest::newRow("as many bytes as the text it replaces") << 4 << "가나다" << true << "abcdef" << "abcdef";
    QTest::newRow("longer than the text it replaces") << 4 << "가나다" << true << "가나다라" << "가나다";
}

void TstTByteEdit::pasteIsRefusedWhole()
{
    QFETCH(int, maxBytes);
    QFETCH(QString, shown);
    QFETCH(bool, overAll);
    QFETCH(QString, input);
    QFETCH(QString, result);

    TByteEdit edit;
    edit.SetMaxBytes(maxBytes);
    edit.SetText(shown);
    QVERIFY(Open(edit));
    QApplication::clipboard()->setText(input);
    QCOMPARE(QApplication::clipboard()->text(), input);

    Aim(edit, overAll);
    QTest::keySequence(&edit, QKeySequence::Paste);
    QCOMPARE(edit.text(), result);
}

void TstTByteEdit::inputMethodCommitIsRefusedWhole_data()
{
    AddColumns();

    QTest::newRow("fits") << 4 << "가" << false << "한" << "가한";
    QTest::newRow("one byte too many") << 3 << "가" << false << "한" << "가";
    QTest::newRow("several syllables, too long") << 6 << "가" << false << "한국어" << "가";
    QTest::newRow("not in code page 949") << 0 << "가" << false << "😀" << "가";
    QTest::newRow("replaces text too long") << 4 << "가나다" << true << "한" << "한";
}

void TstTByteEdit::inputMethodCommitIsRefusedWhole()
{
    QFETCH(int, maxBytes);
    QFETCH(QString, shown);
    QFETCH(bool, overAll);
    QFETCH(QString, input);
    QFETCH(QString, result);

    TByteEdit edit;
    edit.SetMaxBytes(maxBytes);
    edit.SetText(shown);
    QVERIFY(Open(edit));

    Aim(edit, overAll);
    Compose(edit, "ㅎ", input);
    QCOMPARE(edit.text(), result);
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
