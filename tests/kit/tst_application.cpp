/*
 * Checks how the application object handles three things: an exception that leaves an event
 * handler, a request to terminate, and a style named among the arguments. The first two run real
 * event loops, with zero timers doing the work and exit codes telling which path ended the loop.
 * The terminate flag is static and outlives a test, so the tests that set it cancel it again. main
 * builds a TApplication itself, so exec() runs on that object.
 */
#include "kit/TApplication.h"
#include "kit/TMessageService.h"

#include <QTimer>
#include <QtTest>

#include <stdexcept>

class TstApplication : public QObject
{
    Q_OBJECT

private slots:
    void EscapedExceptionIsShownAndTheLoopGoesOn_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("runtime error") << 0 << "그런 도시는 없습니다";
        QTest::newRow("out of memory") << 1 << "더이상 메모리를 할당 받을수 없습니다.";
        QTest::newRow("not an exception class") << 2 << "알 수 없는 오류가 발생했습니다.";
    }

    void EscapedExceptionIsShownAndTheLoopGoesOn()
    {
        QFETCH(int, kind);
        QFETCH(QString, message);
        QStringList shown;
        const auto previous = TMessageService::SetHandler(
            [&](const QString& text, TMessageService::Type type, TMessageService::Buttons buttons) {
                // A message of another type or with other buttons is not recorded, so the
                // comparison of shown fails.
                if (type == TMessageService::Type::Error && buttons == TMessageService::Cancel)
                    shown << text;
                return TMessageService::Cancel;
            });
        bool later = false;
        QTimer::singleShot(0, [kind] {
            if (kind == 0)
                throw std::runtime_error("그런 도시는 없습니다");
            if (kind == 1)
                throw std::bad_alloc();
            // An int has no what(), so this row expects the general text.
            throw 42;
        });
        QTimer::singleShot(0, [&] {
            later = true;
            QCoreApplication::exit(7);
        });
        // 7 can only come from the second timer, so the loop outlived the exception; exec()
        // returns 0 after Terminate.
        QCOMPARE(QCoreApplication::exec(), 7);
        QVERIFY(later);
        QCOMPARE(shown, QStringList{message});
        TMessageService::SetHandler(previous);
    }

    void TerminateBeforeTheLoopLeavesLaterLoopsAlone()
    {
        QVERIFY(!TApplication::Terminated());
        TApplication::Terminate();
        QVERIFY(TApplication::Terminated());
        // A dialog's loop run afterwards still waits for its own end.
        QEventLoop loop;
        // The flag is already set here; 3 shows that the loop ended by its own exit.
        QTimer::singleShot(0, [&loop] { loop.exit(3); });
        QCOMPARE(loop.exec(), 3);
        TApplication::CancelTerminate();
        QVERIFY(!TApplication::Terminated());
    }

    void TerminateInsideTheLoopEndsIt()
    {
        QTimer::singleShot(0, [] { TApplication::Terminate(); });
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(TApplication::Terminated());
        TApplication::CancelTerminate();
    }

    // A style named on the command line stays; anything else gets the look
    // the window was laid out for.
    void AStyleNamedOnTheCommandLineStays_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("given");
        QTest::newRow("-style NAME") << QStringList{"-style", "Windows", "Savedat1.KRV"} << true;
        QTest::newRow("-style=NAME") << QStringList{"-style=Windows"} << true;
        QTest::newRow("--style NAME") << QStringList{"Savedat1.KRV", "--style", "Adwaita"} << true;
        // This option begins with "-style" too, so matching by prefix alone would fail this row.
        QTest::newRow("a style sheet is no style") << QStringList{"-stylesheet", "a.qss"} << false;
        QTest::newRow("-dark") << QStringList{"-dark", "Savedat1.KRV"} << false;
        QTest::newRow("nothing") << QStringList{} << false;
    }

    void AStyleNamedOnTheCommandLineStays()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, given);
        std::vector<QByteArray> bytes{QByteArray("mv4edit")};
        for (const QString& argument : arguments)
            bytes.push_back(argument.toUtf8());
        // These pointers reach into the arrays in bytes, which must be complete first and outlive
        // the call.
        std::vector<char*> argv;
        for (QByteArray& argument : bytes)
            argv.push_back(argument.data());
        QCOMPARE(TApplication::StyleGiven(int(argv.size()), argv.data()), given);
    }
};

int main(int argc, char* argv[])
{
    TApplication app(argc, argv);
    TstApplication test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_application.moc"
