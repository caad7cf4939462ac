// The spin edit as the user meets it: typing, stepping, leaving the field,
// and the Change() signal its handlers rely on.

#include "kit/TSpinEdit.h"

#include <QLineEdit>
#include <QStyleOptionSpinBox>
#include <QVBoxLayout>
#include <QtTest>

#include <limits>

namespace {

constexpr qint64 Lowest = std::numeric_limits<qint64>::min();
constexpr qint64 Highest = std::numeric_limits<qint64>::max();

// Opens up what only the base class and painting see: the step flags, and
// where the buttons are.
class TProbeSpinEdit : public TSpinEdit
{
public:
    using TSpinEdit::lineEdit;
    using TSpinEdit::stepEnabled;

    // Clicks a control of the spin box through its window, so that the click
    // lands on whatever widget is there, as the user's would.
    void Click(QStyle::SubControl control)
    {
        QStyleOptionSpinBox option;
        initStyleOption(&option);
        const QPoint at = style()->subControlRect(QStyle::CC_SpinBox, &option, control, this).center();
        QTest::mouseClick(window()->windowHandle(), Qt::LeftButton, {}, mapTo(window(), at));
    }
};

// The spin edit and a field to move on to.
class TForm : public QWidget
{
public:
    TForm()
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(Spin);
        layout->addWidget(Other);
    }

    bool Open()
    {
        show();
        activateWindow();
        if (!QTest::qWaitForWindowActive(this))
            return false;
        Spin->setFocus();
        return Spin->hasFocus();
    }

    TProbeSpinEdit* Spin = new TProbeSpinEdit;
    QLineEdit* Other = new QLineEdit;
};

// Types text key by key; '\b' stands for Backspace.
void Type(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        if (c == u'\b')
            QTest::keyClick(widget, Qt::Key_Backspace);
        else if (c.unicode() < 0x80)
            QTest::keyClick(widget, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Replaces whatever is shown by what the user types.
void Retype(QWidget* widget, const QString& text)
{
    QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(widget, Qt::Key_Backspace);
    Type(widget, text);
}

// Every text shown with Change(), read while the signal is emitted.
class TChangeLog : public QObject
{
public:
    explicit TChangeLog(TSpinEdit* spin)
    {
        connect(spin, &TSpinEdit::Change, this, [this, spin] { Texts.append(spin->Text()); });
    }
    QStringList Texts;
};

enum class TGesture { KeyUp, KeyDown, PageUp, PageDown, WheelUp, WheelDown, WheelHalfNotch, ButtonUp, ButtonDown };

void Perform(TProbeSpinEdit* spin, TGesture gesture)
{
    const auto wheel = [spin](int eighthsOfDegree) {
        const QPoint at = spin->rect().center();
        QWheelEvent event(at, spin->mapToGlobal(at), QPoint(), QPoint(0, eighthsOfDegree), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(spin, &event);
    };
    // Keys go where the focus is, as the user's would.
    QWidget* const focus = nullptr;
    switch (gesture) {
    case TGesture::KeyUp: QTest::keyClick(focus, Qt::Key_Up); break;
    case TGesture::KeyDown: QTest::keyClick(focus, Qt::Key_Down); break;
    case TGesture::PageUp: QTest::keyClick(focus, Qt::Key_PageUp); break;
    case TGesture::PageDown: QTest::keyClick(focus, Qt::Key_PageDown); break;
    case TGesture::WheelUp: wheel(120); break;
    case TGesture::WheelDown: wheel(-120); break;
    case TGesture::WheelHalfNotch: wheel(60); break;
    case TGesture::ButtonUp: spin->Click(QStyle::SC_SpinBoxUp); break;
    case TGesture::ButtonDown: spin->Click(QStyle::SC_SpinBoxDown); break;
    }
}

// Counts the Enter and Return presses that reach the watched widget and,
// given a widget to move on to, takes them to move the focus there, as the
// window's Enter-key focus chain does.
class TEnterWatcher : public QObject
{
public:
    explicit TEnterWatcher(QWidget* moveTo = nullptr) : FMoveTo(moveTo) {}
    int Seen = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        ++Seen;
        if (FMoveTo)
            FMoveTo->setFocus(Qt::TabFocusReason);
        return FMoveTo != nullptr;
    }

private:
    QWidget* FMoveTo;
};

}  // namespace

Q_DECLARE_METATYPE(TGesture)

class TstTSpinEdit : public QObject
{
    Q_OBJECT

private slots:
    void typingShowsWhatIsTypedAndValueReadsIt_data();
    void typingShowsWhatIsTypedAndValueReadsIt();
    void setValuePutsTheValueIntoTheRange_data();
    void setValuePutsTheValueIntoTheRange();
    void programTextOverTheByteLimitSetsTheLongestText();
    void stepsByTheIncrementWithinTheRange_data();
    void stepsByTheIncrementWithinTheRange();
    void stepEnabledTellsWhetherAStepChangesTheValue_data();
    void stepEnabledTellsWhetherAStepChangesTheValue();
    void refusesInputWhenReadOnlyOrDisabled_data();
    void refusesInputWhenReadOnlyOrDisabled();
    void leavingPutsTheValueIntoTheRange_data();
    void leavingPutsTheValueIntoTheRange();
    void changeIsEmittedOncePerChangeOfTheText();
    void settingTheShownValueAgainLeavesTheEditAlone();
    void aHandlerMayCorrectTheValueFromInsideChange_data();
    void aHandlerMayCorrectTheValueFromInsideChange();
    void enterReachesAFilterOnTheSpinEdit_data();
    void enterReachesAFilterOnTheSpinEdit();
    void aFieldLeftShowsNoSelection();
};

void TstTSpinEdit::typingShowsWhatIsTypedAndValueReadsIt_data()
{
    QTest::addColumn<qint64>("min");
    QTest::addColumn<qint64>("max");
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<qint64>("value");

    // Nothing is corrected while typing: a value outside the range stays.
    QTest::newRow("in range") << 0LL << 100LL << 0 << "42" << "42" << 42LL;
    QTest::newRow("above range") << 0LL << 100LL << 0 << "101" << "101" << 101LL;
    QTest::newRow("below range") << 3LL << 100LL << 0 << "-7" << "-7" << -7LL;
    QTest::newRow("plus sign") << 3LL << 100LL << 0 << "+5" << "+5" << 5LL;
    QTest::newRow("letters and marks refused") << 0LL << 100LL << 0 << "1a2. 3e" << "123" << 123LL;
    QTest::newRow("digits of other scripts refused") << 0LL << 100LL << 0 << "1\u0663\uff14" << "1" << 1LL;
    // Texts that are no whole number read the lower bound, but no text at all
    // reads 0.
    QTest::newRow("empty") << 3LL << 100LL << 0 << "" << "" << 0LL;
    QTest::newRow("lone minus") << 3LL << 100LL << 0 << "-" << "-" << 3LL;
    QTest::newRow("lone plus") << 3LL << 100LL << 0 << "+" << "+" << 3LL;
    QTest::newRow("sign after digits") << 3LL << 100LL << 0 << "5-" << "5-" << 3LL;
    QTest::newRow("two signs") << 3LL << 100LL << 0 << "--3" << "--3" << 3LL;
    QTest::newRow("lowest qint64") << Lowest << Highest << 0 << "-9223372036854775808"
                                   << "-9223372036854775808" << Lowest;
    QTest::newRow("just above qint64") << -5LL << 5LL << 0 << "9223372036854775808"
                                       << "9223372036854775808" << -5LL;
    QTest::newRow("just below qint64") << -5LL << 5LL << 0 << "-9223372036854775809"
                                       << "-9223372036854775809" << -5LL;
    QTest::newRow("byte limit") << 0LL << 99999999LL << 3 << "12345" << "123" << 123LL;
    QTest::newRow("sign counts to the limit") << -999LL << 999LL << 3 << "-123" << "-12" << -12LL;
}

void TstTSpinEdit::typingShowsWhatIsTypedAndValueReadsIt()
{
    QFETCH(qint64, min);
    QFETCH(qint64, max);
    QFETCH(int, maxBytes);
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    QFETCH(qint64, value);

    TForm form;
    form.Spin->SetRange(min, max);
    form.Spin->SetMaxBytes(maxBytes);
    QVERIFY(form.Open());

    Retype(form.Spin, keys);
    QCOMPARE(form.Spin->Text(), shown);
    QCOMPARE(form.Spin->Value(), value);
}

void TstTSpinEdit::setValuePutsTheValueIntoTheRange_data()
{
    QTest::addColumn<qint64>("min");
    QTest::addColumn<qint64>("max");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("shown");

    QTest::newRow("inside") << 0LL << 250LL << 17LL << "17";
    QTest::newRow("lower bound") << 0LL << 250LL << 0LL << "0";
    QTest::newRow("below") << 0LL << 250LL << -1LL << "0";
    QTest::newRow("above") << 0LL << 250LL << 251LL << "250";
    QTest::newRow("negative range") << -20LL << -10LL << 0LL << "-10";
    QTest::newRow("lowest qint64") << Lowest << Highest << Lowest << "-9223372036854775808";
    QTest::newRow("highest into small range") << 0LL << 99999999LL << Highest << "99999999";
}

void TstTSpinEdit::setValuePutsTheValueIntoTheRange()
{
    QFETCH(qint64, min);
    QFETCH(qint64, max);
    QFETCH(qint64, value);
    QFETCH(QString, shown);

    TSpinEdit spin;
    spin.SetRange(min, max);
    spin.SetValue(value);
    QCOMPARE(spin.Text(), shown);
    QCOMPARE(spin.Value(), spin.Clamped(value));
}

void TstTSpinEdit::programTextOverTheByteLimitSetsTheLongestText()
{
    TForm form;
    form.Spin->SetRange(0, 1000);
    form.Spin->SetMaxBytes(2);
    form.Spin->SetValue(1000);
    QCOMPARE(form.Spin->Text(), "1000");
    QVERIFY(form.Open());

    // The program's text is shown whole, and a refused key after it must
    // still be refused rather than slip through.
    QTest::keyClick(form.Spin, Qt::Key_End);
    Type(form.Spin, "x5");
    QCOMPARE(form.Spin->Text(), "1000");
    Type(form.Spin, "\b\b");
    QCOMPARE(form.Spin->Text(), "10");
    Type(form.Spin, "\b7x3");
    QCOMPARE(form.Spin->Text(), "173");
    Type(form.Spin, "45");
    QCOMPARE(form.Spin->Text(), "1734");
    // Undo brings back an earlier text; the program's text still sets the limit.
    QTest::keyClick(form.Spin, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(form.Spin->Text(), "1");
    Type(form.Spin, "x2345");
    QCOMPARE(form.Spin->Text(), "1234");
}

void TstTSpinEdit::stepsByTheIncrementWithinTheRange_data()
{
    QTest::addColumn<qint64>("min");
    QTest::addColumn<qint64>("max");
    QTest::addColumn<qint64>("increment");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<TGesture>("gesture");
    QTest::addColumn<QString>("shown");

    QTest::newRow("up key") << 0LL << 100LL << 1LL << "5" << TGesture::KeyUp << "6";
    QTest::newRow("down key by increment") << 0LL << 100LL << 10LL << "50" << TGesture::KeyDown << "40";
    QTest::newRow("page up: ten steps") << 0LL << 100LL << 2LL << "5" << TGesture::PageUp << "25";
    QTest::newRow("page down stops at min") << 0LL << 100LL << 2LL << "15" << TGesture::PageDown << "0";
    QTest::newRow("up stops at max") << 0LL << 100LL << 10LL << "95" << TGesture::KeyUp << "100";
    QTest::newRow("up at max") << 0LL << 100LL << 1LL << "100" << TGesture::KeyUp << "100";
    QTest::newRow("wheel up") << 0LL << 100LL << 3LL << "5" << TGesture::WheelUp << "8";
    QTest::newRow("wheel down") << 0LL << 100LL << 3LL << "5" << TGesture::WheelDown << "2";
    // Such a wheel asks the spin box for no step at all.
    QTest::newRow("half a notch") << 0LL << 100LL << 3LL << "+5" << TGesture::WheelHalfNotch << "+5";
    QTest::newRow("up button") << 0LL << 250LL << 1LL << "7" << TGesture::ButtonUp << "8";
    QTest::newRow("down button") << 0LL << 250LL << 1LL << "7" << TGesture::ButtonDown << "6";
    // Steps start from the typed text as Value() reads it.
    QTest::newRow("from plus sign") << 0LL << 100LL << 1LL << "+5" << TGesture::KeyUp << "6";
    QTest::newRow("from empty") << 0LL << 100LL << 1LL << "" << TGesture::KeyUp << "1";
    QTest::newRow("from lone sign") << 10LL << 100LL << 1LL << "-" << TGesture::KeyUp << "11";
    QTest::newRow("from above range") << 0LL << 100LL << 1LL << "150" << TGesture::KeyDown << "100";
    QTest::newRow("from below range") << 0LL << 100LL << 1LL << "-20" << TGesture::KeyUp << "0";
    QTest::newRow("no overflow at qint64 max") << Lowest << Highest << 100LL << "9223372036854775800"
                                               << TGesture::PageUp << "9223372036854775807";
    QTest::newRow("no overflow at qint64 min") << Lowest << Highest << Highest << "-2"
                                               << TGesture::PageDown << "-9223372036854775808";
}

void TstTSpinEdit::stepsByTheIncrementWithinTheRange()
{
    QFETCH(qint64, min);
    QFETCH(qint64, max);
    QFETCH(qint64, increment);
    QFETCH(QString, typed);
    QFETCH(TGesture, gesture);
    QFETCH(QString, shown);

    TForm form;
    form.Spin->SetRange(min, max);
    form.Spin->SetIncrement(increment);
    QVERIFY(form.Open());
    Retype(form.Spin, typed);

    QSignalSpy changes(form.Spin, &TSpinEdit::Change);
    Perform(form.Spin, gesture);
    QCOMPARE(form.Spin->Text(), shown);
    QCOMPARE(changes.count(), shown == typed ? 0 : 1);
}

void TstTSpinEdit::stepEnabledTellsWhetherAStepChangesTheValue_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<qint64>("increment");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("steps");

    const int up = TSpinEdit::StepUpEnabled;
    const int down = TSpinEdit::StepDownEnabled;
    QTest::newRow("inside") << 50LL << 1LL << false << true << (up | down);
    QTest::newRow("at min") << 0LL << 1LL << false << true << up;
    QTest::newRow("at max") << 100LL << 1LL << false << true << down;
    QTest::newRow("no increment") << 50LL << 0LL << false << true << 0;
    QTest::newRow("read-only") << 50LL << 1LL << true << true << 0;
    QTest::newRow("disabled") << 50LL << 1LL << false << false << 0;
}

void TstTSpinEdit::stepEnabledTellsWhetherAStepChangesTheValue()
{
    QFETCH(qint64, value);
    QFETCH(qint64, increment);
    QFETCH(bool, readOnly);
    QFETCH(bool, enabled);
    QFETCH(int, steps);

    TProbeSpinEdit spin;
    spin.SetRange(0, 100);
    spin.SetIncrement(increment);
    spin.SetValue(value);
    spin.setReadOnly(readOnly);
    spin.setEnabled(enabled);
    QCOMPARE(int(spin.stepEnabled()), steps);
}

void TstTSpinEdit::refusesInputWhenReadOnlyOrDisabled_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("read-only") << true << true;
    QTest::newRow("disabled") << false << false;
}

void TstTSpinEdit::refusesInputWhenReadOnlyOrDisabled()
{
    QFETCH(bool, readOnly);
    QFETCH(bool, enabled);

    TForm form;
    form.Spin->SetValue(7);
    QVERIFY(form.Open());
    form.Spin->setReadOnly(readOnly);
    form.Spin->setEnabled(enabled);
    QSignalSpy changes(form.Spin, &TSpinEdit::Change);

    form.Spin->Click(QStyle::SC_SpinBoxEditField);
    Type(nullptr, "\b12");
    for (TGesture gesture : {TGesture::KeyUp, TGesture::PageDown, TGesture::WheelUp, TGesture::ButtonDown})
        Perform(form.Spin, gesture);
    QCOMPARE(form.Spin->Text(), "7");
    QCOMPARE(changes.count(), 0);
}

void TstTSpinEdit::leavingPutsTheValueIntoTheRange_data()
{
    QTest::addColumn<qint64>("min");
    QTest::addColumn<qint64>("max");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");

    QTest::newRow("empty") << 0LL << 100LL << "" << "0";
    QTest::newRow("empty, 0 out of range") << 5LL << 10LL << "" << "5";
    QTest::newRow("plus sign") << 0LL << 100LL << "+5" << "5";
    QTest::newRow("leading zeros") << 0LL << 100LL << "007" << "7";
    QTest::newRow("above range") << 0LL << 100LL << "150" << "100";
    QTest::newRow("below range") << 0LL << 100LL << "-7" << "0";
    QTest::newRow("lone sign") << 3LL << 100LL << "-" << "3";
    QTest::newRow("minus zero") << -5LL << 5LL << "-0" << "0";
    QTest::newRow("already canonical") << 0LL << 100LL << "42" << "42";
}

void TstTSpinEdit::leavingPutsTheValueIntoTheRange()
{
    QFETCH(qint64, min);
    QFETCH(qint64, max);
    QFETCH(QString, typed);
    QFETCH(QString, shown);

    TForm form;
    form.Spin->SetRange(min, max);
    QVERIFY(form.Open());
    Retype(form.Spin, typed);

    // Whoever reacts to the focus moving on must already see the value the
    // field will keep.
    QString seenOnFocusChange;
    QString seenOnEditingFinished;
    // The spin edit itself, not the form: the form's destruction moves the
    // focus once more after the form is no longer a TForm.
    TSpinEdit* spin = form.Spin;
    connect(qApp, &QApplication::focusChanged, spin, [&seenOnFocusChange, spin](QWidget* old, QWidget*) {
        if (old == spin)
            seenOnFocusChange = spin->Text();
    });
    connect(form.Spin, &TSpinEdit::editingFinished, form.Spin,
            [&] { seenOnEditingFinished = form.Spin->Text(); });
    QSignalSpy changes(form.Spin, &TSpinEdit::Change);
    QTest::keyClick(form.Spin, Qt::Key_Tab);

    QVERIFY(form.Other->hasFocus());
    QCOMPARE(form.Spin->Text(), shown);
    QCOMPARE(seenOnFocusChange, shown);
    QCOMPARE(seenOnEditingFinished, shown);
    QCOMPARE(changes.count(), shown == typed ? 0 : 1);
}

void TstTSpinEdit::changeIsEmittedOncePerChangeOfTheText()
{
    TForm form;
    form.Spin->SetValue(9);
    QVERIFY(form.Open());
    const TChangeLog log(form.Spin);
    const QStringList& seen = log.Texts;

    // Each key that changes the text, and only those.
    QTest::keyClick(form.Spin, Qt::Key_A, Qt::ControlModifier);
    Type(form.Spin, "42x\b");
    QTest::keyClick(form.Spin, Qt::Key_Left);
    QCOMPARE(seen, (QStringList{"4", "42", "4"}));

    // The program's changes, emitted before the setter returns; a value the
    // field already shows changes nothing.
    form.Spin->SetValue(5);
    QCOMPARE(seen.size(), 4);
    QCOMPARE(seen.last(), "5");
    form.Spin->SetValue(5);
    form.Spin->SetValue(500);
    form.Spin->SetValue(700);
    form.Spin->stepBy(1);
    form.Spin->stepBy(-1);
    QCOMPARE(seen, (QStringList{"4", "42", "4", "5", "100", "99"}));
}

void TstTSpinEdit::settingTheShownValueAgainLeavesTheEditAlone()
{
    TForm form;
    form.Spin->SetRange(0, 99999);
    form.Spin->SetValue(15);
    QVERIFY(form.Open());
    // A handler that shows every value again in its canonical form.
    connect(form.Spin, &TSpinEdit::Change, form.Spin, [spin = form.Spin] { spin->SetValue(spin->Value()); });

    QTest::keyClick(form.Spin, Qt::Key_End);
    QTest::keyClick(form.Spin, Qt::Key_Left);
    Type(form.Spin, "23");
    QCOMPARE(form.Spin->Text(), "1235");
    QTest::keyClick(form.Spin, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(form.Spin->Text(), "15");
}

void TstTSpinEdit::aHandlerMayCorrectTheValueFromInsideChange_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<qint64>("programValue");
    QTest::addColumn<QStringList>("seen");

    // In order of emission: the nested change comes between the outer one
    // and its return.
    QTest::newRow("typed") << "53" << qint64(-1) << QStringList{"5", "53", "52", "51", "50"};
    QTest::newRow("set") << "" << 53LL << QStringList{"", "53", "52", "51", "50"};
}

void TstTSpinEdit::aHandlerMayCorrectTheValueFromInsideChange()
{
    QFETCH(QString, keys);
    QFETCH(qint64, programValue);
    QFETCH(QStringList, seen);

    TForm form;
    QVERIFY(form.Open());
    QTest::keyClick(form.Spin, Qt::Key_A, Qt::ControlModifier);
    const TChangeLog log(form.Spin);
    const QStringList& recorded = log.Texts;
    // Like the window's handlers that hold a value below a limit one step at
    // a time: each correction re-enters the handler.
    connect(form.Spin, &TSpinEdit::Change, form.Spin, [spin = form.Spin] {
        if (spin->Value() > 50)
            spin->SetValue(spin->Value() - 1);
    });

    if (programValue >= 0) {
        Type(form.Spin, "\b");
        form.Spin->SetValue(programValue);
    } else {
        Type(form.Spin, keys);
    }
    QCOMPARE(form.Spin->Text(), "50");
    QCOMPARE(recorded, seen);

    // The line edit is left in order: editing and stepping go on from the
    // corrected text.
    Type(form.Spin, "\b");
    QCOMPARE(form.Spin->Text(), "5");
    QTest::keyClick(form.Spin, Qt::Key_PageUp);
    QCOMPARE(form.Spin->Text(), "15");
    form.Spin->SetValue(50);
    QTest::keyClick(form.Spin, Qt::Key_Up);
    QCOMPARE(form.Spin->Text(), "50");
    QCOMPARE(recorded.mid(seen.size()), (QStringList{"5", "15", "50", "51", "50"}));
}

void TstTSpinEdit::enterReachesAFilterOnTheSpinEdit_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<bool>("moveOn");

    QTest::newRow("Return, watched") << Qt::Key_Return << false;
    QTest::newRow("Enter, watched") << Qt::Key_Enter << false;
    QTest::newRow("Return, moving on") << Qt::Key_Return << true;
    QTest::newRow("Enter, moving on") << Qt::Key_Enter << true;
}

void TstTSpinEdit::enterReachesAFilterOnTheSpinEdit()
{
    QFETCH(Qt::Key, key);
    QFETCH(bool, moveOn);

    TForm form;
    QVERIFY(form.Open());
    TEnterWatcher onSpin(moveOn ? form.Other : nullptr);
    TEnterWatcher onForm;
    form.Spin->installEventFilter(&onSpin);
    form.installEventFilter(&onForm);
    Retype(form.Spin, "150");

    QTest::keyClick(static_cast<QWidget*>(nullptr), key);
    QCOMPARE(onSpin.Seen, 1);
    // Left alone, the key goes on to the window (a dialog's default button).
    QCOMPARE(onForm.Seen, moveOn ? 0 : 1);
    // Enter itself corrects nothing; moving on does.
    QCOMPARE(form.Other->hasFocus(), moveOn);
    QCOMPARE(form.Spin->Text(), moveOn ? "100" : "150");
}

// A field the focus left shows no selection, so only the field with the
// focus looks selected; a window that loses the focus keeps it, as a line
// edit does.
void TstTSpinEdit::aFieldLeftShowsNoSelection()
{
    TForm form;
    form.Spin->SetRange(0, 99999);
    form.Spin->SetValue(1234);
    QVERIFY(form.Open());
    form.Spin->selectAll();
    QVERIFY(form.Spin->lineEdit()->hasSelectedText());
    QTest::keyClick(form.Spin, Qt::Key_Tab);
    QVERIFY(form.Other->hasFocus());
    QVERIFY(!form.Spin->lineEdit()->hasSelectedText());
    QCOMPARE(form.Spin->Text(), QStringLiteral("1234"));
}

QTEST_MAIN(TstTSpinEdit)
#include "tst_spinedit.moc"
