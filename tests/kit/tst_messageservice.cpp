// The message service without a window: the answer nobody gave.

#include "kit/TMessageService.h"
#include "support/TScriptedAnswerer.h"

#include <QtTest>

// Checks which button a message returns and what its handler can read, with no window involved.
// The first test relies on no handler being installed, so the default answer is seen. The others
// put a handler or a scripted answerer in place for a while. That handler is state shared by the
// whole process, so each test has to give it back before the next one runs.
class TestMessageService : public QObject
{
    Q_OBJECT

private slots:
    void withoutAHandlerTheCautiousButtonIsTaken_data();
    void withoutAHandlerTheCautiousButtonIsTaken();
    void anAnswererStandsInWhileItLives();
    void aDetailGoesWithItsMessageOnly();
};

void TestMessageService::withoutAHandlerTheCautiousButtonIsTaken_data()
{
    QTest::addColumn<int>("buttons");
    // A cell's type must match its column's, which is why a lone enumerator is cast to int in the
    // rows.
    QTest::addColumn<int>("answer");
    // A question nobody can see is never answered Yes: nothing is discarded.
    QTest::newRow("Yes, Cancel") << (TMessageService::Yes | TMessageService::Cancel) << int(TMessageService::Cancel);
    QTest::newRow("Yes, No, Cancel") << (TMessageService::Yes | TMessageService::No | TMessageService::Cancel)
                                     << int(TMessageService::Cancel);
    // Without Cancel among the buttons, No is the cautious one.
    QTest::newRow("Yes, No") << (TMessageService::Yes | TMessageService::No) << int(TMessageService::No);
    QTest::newRow("OK") << int(TMessageService::Ok) << int(TMessageService::Ok);
}

void TestMessageService::withoutAHandlerTheCautiousButtonIsTaken()
{
    QFETCH(int, buttons);
    QFETCH(int, answer);
    QCOMPARE(int(TMessageService::Show("?", TMessageService::Type::Information, buttons)), answer);
}

void TestMessageService::anAnswererStandsInWhileItLives()
{
    {
        // The script holds one answer, Yes, which the first message uses up; the error after it is
        // only recorded.
        TScriptedAnswerer answers({TMessageService::Yes});
        QCOMPARE(TMessageService::Show("첫째", TMessageService::Type::Information,
                                       TMessageService::Yes | TMessageService::Cancel),
                 TMessageService::Yes);
        TMessageService::Error("둘째");
        QCOMPARE(answers.Texts(), (QStringList{"첫째", "둘째"}));
        QCOMPARE(answers.Messages()[1].Type, TMessageService::Type::Error);
        // Error() takes no buttons from its caller; the answerer sees Cancel alone.
        QCOMPARE(answers.Messages()[1].Buttons, TMessageService::Buttons(TMessageService::Cancel));
    }
    // Gone with the answerer: the default answers again.
    QCOMPARE(TMessageService::Show("?", TMessageService::Type::Information, TMessageService::Yes | TMessageService::Cancel),
             TMessageService::Cancel);
}

void TestMessageService::aDetailGoesWithItsMessageOnly()
{
    QStringList seen;  // the detail each handler call saw
    const auto previous = TMessageService::SetHandler(
        [&](const QString& text, TMessageService::Type, TMessageService::Buttons) {
            seen << TMessageService::Detail();
            // A message shown while this one is open has its own detail.
            if (text == "바깥")
                TMessageService::Show("안", TMessageService::Type::Information, TMessageService::Ok);
            // Read again after the nested message has closed: the outer detail must be back.
            seen << TMessageService::Detail();
            return TMessageService::Ok;
        });
    TMessageService::Show("바깥", TMessageService::Type::Information, TMessageService::Ok, "목록");
    // The handler refers to the local list, so it must not stay installed beyond this test.
    TMessageService::SetHandler(previous);
    // Outer before, inner twice, outer after: the inner message never sees the outer's detail.
    QCOMPARE(seen, (QStringList{"목록", "", "", "목록"}));
    QCOMPARE(TMessageService::Detail(), QString());

    TScriptedAnswerer answers;
    TMessageService::Show("질문", TMessageService::Type::Information, TMessageService::Yes, "줄1\n줄2");
    TMessageService::Error("오류");
    QCOMPARE(answers.Messages()[0].Detail, QStringLiteral("줄1\n줄2"));
    QCOMPARE(answers.Messages()[1].Detail, QString());
}

QTEST_GUILESS_MAIN(TestMessageService)
#include "tst_messageservice.moc"
