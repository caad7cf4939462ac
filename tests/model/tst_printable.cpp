// Names as the program writes them to a terminal, and paths as the system's
// bytes: every character a terminal would act on shows as a code, Korean and
// every other script as it is; every byte of a path survives its way through
// a QString.

#include "text/Printable.h"
#include "text/StoredText.h"
#include "text/SystemPath.h"

#include <QtTest>

class TstPrintable : public QObject
{
    Q_OBJECT

private slots:
    // A name shows as one line with each unsafe character as its code; a
    // text of the program's own keeps its line breaks, tabs and backslashes.
    void namesAndTextsShowCodes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");   // as Printable::Name shows it
        QTest::addColumn<QString>("plain");  // as Printable::Text shows it

        QTest::newRow("Korean") << QStringLiteral("파도누리4 세이브.KRV") << QStringLiteral("파도누리4 세이브.KRV")
                                << QStringLiteral("파도누리4 세이브.KRV");
        QTest::newRow("ESC, a terminal command") << QStringLiteral("a\x1b[31mb") << QStringLiteral("a\\x1b[31mb")
                                                 << QStringLiteral("a\\x1b[31mb");
        QTest::newRow("CSI of the C1 controls") << QStringLiteral("a\u009b31mb") << QStringLiteral("a\\u009b31mb")
                                                << QStringLiteral("a\\u009b31mb");
        QTest::newRow("OSC, a title") << QStringLiteral("\u009d0;x\u0007") << QStringLiteral("\\u009d0;x\\x07")
                                      << QStringLiteral("\\u009d0;x\\x07");
        QTest::newRow("DEL and CR") << QStringLiteral("a\x7f\rb") << QStringLiteral("a\\x7f\\x0db")
                                    << QStringLiteral("a\\x7f\\x0db");
        QTest::newRow("a right-to-left override") << QStringLiteral("rlo\u202eVRK.exe") << QStringLiteral("rlo\\u202eVRK.exe")
                                                  << QStringLiteral("rlo\\u202eVRK.exe");
        QTest::newRow("isolates and marks")
            << QStringLiteral("\u2066a\u2069\u200e\u200f\u061c") << QStringLiteral("\\u2066a\\u2069\\u200e\\u200f\\u061c")
            << QStringLiteral("\\u2066a\\u2069\\u200e\\u200f\\u061c");
        QTest::newRow("line and paragraph separators") << QStringLiteral("a\u2028b\u2029")
                                                       << QStringLiteral("a\\u2028b\\u2029")
                                                       << QStringLiteral("a\\u2028b\\u2029");
        QTest::newRow("a format character beyond U+FFFF") << QStringLiteral("a\U000E0001b")
                                                          << QStringLiteral("a\\U000e0001b")
                                                          << QStringLiteral("a\\U000e0001b");
        QTest::newRow("line break and tab") << QStringLiteral("a\nb\tc") << QStringLiteral("a\\x0ab\\x09c")
                                            << QStringLiteral("a\nb\tc");
        QTest::newRow("backslashes") << QStringLiteral("a\\x41\\") << QStringLiteral("a\\\\x41\\\\")
                                     << QStringLiteral("a\\x41\\");
        // A surrogate pair is the one character it makes; alone, a code.
        QTest::newRow("a ship beyond U+FFFF, and a lone surrogate")
            << QStringLiteral("\U0001F6A2") + QChar(0xD800) << QStringLiteral("\U0001F6A2\\ud800")
            << QStringLiteral("\U0001F6A2\\ud800");
        QTest::newRow("the stand-in of a save's byte") << QString(StoredText::StandInFor(0xC9))
                                                       << QString(StoredText::StandInFor(0xC9))
                                                       << QString(StoredText::StandInFor(0xC9));
        QTest::newRow("a file name's bytes that are no UTF-8")
            << SystemPath::Decode(QByteArray("Save\xff\x9b.KRV")) << QStringLiteral("Save\\xff\\x9b.KRV")
            << QStringLiteral("Save\\xff\\x9b.KRV");
    }

    void namesAndTextsShowCodes()
    {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QFETCH(QString, plain);
        QCOMPARE(Printable::Name(text), name);
        QCOMPARE(Printable::Text(text), plain);
        // Nothing shown is a character shown as a code, but line breaks and
        // tabs of a text.
        for (const QString& shown : {Printable::Name(text), Printable::Text(text)}) {
            for (qsizetype i = 0; i < shown.size(); ++i) {
                const QChar c = shown.at(i);
                const bool pair = c.isHighSurrogate() && i + 1 < shown.size() && shown.at(i + 1).isLowSurrogate();
                const char32_t code = pair ? QChar::surrogateToUcs4(c, shown.at(++i)) : c.unicode();
                QVERIFY2(code == U'\n' || code == U'\t' || !Printable::IsShownAsCode(code), qPrintable(shown));
            }
        }
        // Shown once more, a name is as it was: nothing in it is left to show.
        QCOMPARE(Printable::Text(Printable::Name(text)), Printable::Name(text));
    }

    // Every byte of a path comes back from its text: UTF-8 as characters,
    // each byte of anything else as a stand-in.
    void pathsKeepTheirBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");

        QTest::newRow("UTF-8") << QByteArray("/tmp/파도누리4/Savedat1.KRV") << QStringLiteral("/tmp/파도누리4/Savedat1.KRV");
        QTest::newRow("beyond U+FFFF") << QByteArray("\xf0\x9f\x9a\xa2.KRV") << QStringLiteral("\U0001F6A2.KRV");
        const auto s = [](unsigned char byte) { return QString(SystemPath::StandInFor(byte)); };
        QTest::newRow("Latin-1 bytes") << QByteArray("Save\xff\xfe.KRV") << QStringLiteral("Save") + s(0xFF) + s(0xFE)
                                                                                 + QStringLiteral(".KRV");
        // "파도" in code page 949: C6 C4 B5 B5, of which C4 B5 happen to be
        // the UTF-8 of U+0135.
        QTest::newRow("a code page 949 folder") << QByteArray("\xc6\xc4\xb5\xb5/Savedat1.KRV")
                                                << s(0xC6) + QStringLiteral("\u0135") + s(0xB5)
                                                       + QStringLiteral("/Savedat1.KRV");
        QTest::newRow("a lead byte cut off") << QByteArray("a\xed") << QStringLiteral("a") + s(0xED);
        QTest::newRow("an overlong slash") << QByteArray("\xc0\xaf") << s(0xC0) + s(0xAF);
        QTest::newRow("an encoded surrogate") << QByteArray("\xed\xb3\xbf") << s(0xED) + s(0xB3) + s(0xBF);
        QTest::newRow("above U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << s(0xF4) + s(0x90) + s(0x80) + s(0x80);
    }

    void pathsKeepTheirBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(SystemPath::Decode(bytes), text);
        QCOMPARE(SystemPath::Encode(text), bytes);
    }

    // Any bytes at all: every byte value in every position after every other.
    void everyByteSurvives()
    {
        QByteArray bytes;
        for (int first = 1; first < 256; ++first)
            for (int second = 1; second < 256; second += 7)
                bytes += char(first), bytes += char(second);
        QCOMPARE(SystemPath::Encode(SystemPath::Decode(bytes)), bytes);
        // Any text of UTF-8 is as Qt encodes it.
        const QString korean = QStringLiteral("항해 기록 \U0001F6A2 3.KRV");
        QCOMPARE(SystemPath::Encode(korean), korean.toUtf8());
    }
};

QTEST_GUILESS_MAIN(TstPrintable)
#include "tst_printable.moc"
