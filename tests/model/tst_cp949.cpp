// Code page 949 conversion against an independent table of every two-byte
// code (tests/model/data/cp949-table.txt, from Python's cp949 codec), both
// ways, and the bytes that are no code. The same results are required of
// ICU's codec (Linux) and of Windows' own conversion (the Windows build).

#include "text/Cp949.h"

#include <QFile>
#include <QHash>
#include <QtTest>

namespace {
// code (lead << 8 | trail) -> character, and back.
struct TTable
{
    QHash<quint16, char16_t> CharOf;
    QHash<char16_t, quint16> CodeOf;
};

const TTable& Table()
{
    static const TTable table = [] {
        TTable t;
        QFile file(QStringLiteral(":/cp949/cp949-table.txt"));
        if (!file.open(QIODevice::ReadOnly))
            return t;
        while (!file.atEnd()) {
            const QByteArray line = file.readLine().trimmed();
            if (line.isEmpty() || line.startsWith('#'))
                continue;
            const QList<QByteArray> parts = line.split(' ');
            const auto code = quint16(parts.value(0).toUInt(nullptr, 16));
            const auto c = char16_t(parts.value(1).toUInt(nullptr, 16));
            t.CharOf.insert(code, c);
            t.CodeOf.insert(c, code);
        }
        return t;
    }();
    return table;
}

QByteArray Bytes(std::initializer_list<int> bytes)
{
    QByteArray out;
    for (int b : bytes)
        out.append(char(b));
    return out;
}

QString Chars(std::initializer_list<char16_t> chars)
{
    QString out;
    for (char16_t c : chars)
        out.append(QChar(c));
    return out;
}

// A byte that is a code with a lead byte, whether or not the code has a
// character: anything else after a lead byte is read anew.
bool IsTrail(int b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFE); }

// What a byte that is no trail byte decodes to on its own.
QString SingleByte(int b)
{
    return b == 0xFF ? QString(QChar(0xF8F7)) : QString(QChar(b));
}

QString Hex(const QString& text)
{
    QStringList chars;
    for (QChar c : text)
        chars << QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    return chars.join(QLatin1Char(' '));
}

constexpr char16_t Fffd = 0xFFFD;

// The invisible characters Unicode calls default-ignorable that have no
// code: they are left out rather than stood in for by '?' (ICU's rule).
bool IsIgnoredWithoutCode(int u)
{
    return u == 0x034F || u == 0x061C || (u >= 0x115F && u <= 0x1160) || (u >= 0x17B4 && u <= 0x17B5)
        || (u >= 0x180B && u <= 0x180F) || (u >= 0x200B && u <= 0x200F) || (u >= 0x202A && u <= 0x202E)
        || (u >= 0x2060 && u <= 0x206F) || (u >= 0xFE00 && u <= 0xFE0F) || u == 0xFEFF || u == 0xFFA0
        || (u >= 0xFFF0 && u <= 0xFFF8);
}
}  // namespace

class TestCp949 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyTwoByteCodeDecodes();
    void everyCharacterEncodesExactlyWhenTheTableHasIt();
    void bytesThatAreNoCode_data();
    void bytesThatAreNoCode();
    void charactersWithoutCode_data();
    void charactersWithoutCode();
};

void TestCp949::initTestCase()
{
    QVERIFY(Cp949::IsAvailable());
    // 17,048 codes of Python's cp949 and the 188 user-defined ones.
    QCOMPARE(Table().CharOf.size(), 17236);
    QCOMPARE(Table().CodeOf.size(), 17236);
}

// Every lead byte with every second byte: the table's character, or, for a
// pair the table lacks, one U+FFFD for both bytes when the second is a trail
// byte, or U+FFFD and the second byte read on its own when it is not.
void TestCp949::everyTwoByteCodeDecodes()
{
    int checked = 0;
    QStringList wrong;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x00; trail <= 0xFF; ++trail) {
            const quint16 code = quint16(lead << 8 | trail);
            QString expected;
            if (const auto found = Table().CharOf.constFind(code); found != Table().CharOf.cend())
                expected = QString(QChar(*found));
            else if (IsTrail(trail))
                expected = QString(QChar(Fffd));
            else
                expected = QChar(Fffd) + SingleByte(trail);
            const QString got = Cp949::Decode(Bytes({lead, trail}));
            ++checked;
            if (got != expected && wrong.size() < 20)
                wrong << QStringLiteral("%1: %2 instead of %3")
                             .arg(code, 4, 16, QLatin1Char('0'))
                             .arg(Hex(got), Hex(expected));
        }
    }
    QCOMPARE(checked, 126 * 256);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1String("; "))));
}

// Every character of the Basic Multilingual Plane but the surrogates: the
// table's code when it has one, and then without error; '?' with an error
// when it has none (nothing for a default-ignorable one). ASCII is itself;
// U+0080 and U+F8F7 are the single bytes 0x80 and 0xFF.
void TestCp949::everyCharacterEncodesExactlyWhenTheTableHasIt()
{
    int withCode = 0;
    QStringList wrong;
    for (int u = 0x0000; u <= 0xFFFF; ++u) {
        if (u >= 0xD800 && u <= 0xDFFF)
            continue;
        const auto c = char16_t(u);
        QByteArray expected;
        bool expectedOk = true;
        if (u < 0x80)
            expected = QByteArray(1, char(u));
        else if (u == 0x0080)
            expected = Bytes({0x80});
        else if (u == 0xF8F7)
            expected = Bytes({0xFF});
        else if (const auto found = Table().CodeOf.constFind(c); found != Table().CodeOf.cend())
            expected = Bytes({*found >> 8, *found & 0xFF});
        else {
            expected = IsIgnoredWithoutCode(u) ? QByteArray() : QByteArray("?");
            expectedOk = false;
        }
        withCode += expectedOk && expected.size() == 2;
        bool ok = !expectedOk;
        const QByteArray got = Cp949::Encode(QString(QChar(c)), &ok);
        if ((got != expected || ok != expectedOk) && wrong.size() < 20)
            wrong << QStringLiteral("U+%1: %2 (%3) instead of %4")
                         .arg(u, 4, 16, QLatin1Char('0'))
                         .arg(QString::fromLatin1(got.toHex(' ')), ok ? QStringLiteral("ok") : QStringLiteral("error"),
                              QString::fromLatin1(expected.toHex(' ')));
    }
    QCOMPARE(withCode, 17236);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1String("; "))));
}

void TestCp949::bytesThatAreNoCode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("a lone lead byte") << Bytes({0xB0}) << Chars({Fffd});
    QTest::newRow("a lead byte cut off at the end") << Bytes({'A', 0xB0}) << Chars({'A', Fffd});
    QTest::newRow("a lead byte after a whole code at the end")
        << Bytes({0xB0, 0xA1, 0xB0}) << Chars({0xAC00, Fffd});
    QTest::newRow("a lead byte with a space") << Bytes({0xB0, 0x20}) << Chars({Fffd, ' '});
    QTest::newRow("a lead byte with a line feed") << Bytes({0xB0, 0x0A, 'A'}) << Chars({Fffd, '\n', 'A'});
    QTest::newRow("a lead byte with DEL") << Bytes({0xA1, 0x7F}) << Chars({Fffd, 0x007F});
    QTest::newRow("a lead byte with 0xFF") << Bytes({0x81, 0xFF}) << Chars({Fffd, 0xF8F7});
    QTest::newRow("a lead byte with 0x80 takes it") << Bytes({0xB0, 0x80, 'A'}) << Chars({Fffd, 'A'});
    QTest::newRow("a code without character: both bytes")
        << Bytes({0xC9, 0x41, 0x41, 0x42}) << Chars({Fffd, 'A', 'B'});
    QTest::newRow("a code without character after '@'") << Bytes({0xA1, 0x40}) << Chars({Fffd});
    QTest::newRow("a code without character in a symbol row") << Bytes({0xA2, 0xE8}) << Chars({Fffd});
    QTest::newRow("0x80 alone") << Bytes({0x80}) << Chars({0x0080});
    QTest::newRow("0xFF alone") << Bytes({0xFF}) << Chars({0xF8F7});
    QTest::newRow("0x80 and 0xFF between letters")
        << Bytes({'A', 0x80, 'B', 0xFF, 'C'}) << Chars({'A', 0x0080, 'B', 0xF8F7, 'C'});
    QTest::newRow("0x80 then a letter") << Bytes({0x80, 0x41}) << Chars({0x0080, 'A'});
    QTest::newRow("0xFF then a letter") << Bytes({0xFF, 0x41}) << Chars({0xF8F7, 'A'});
    QTest::newRow("a user-defined code") << Bytes({0xC9, 0xA1}) << Chars({0xE000});
    QTest::newRow("the extra syllable 똠 and the won sign")
        << Bytes({0x8C, 0x63, 0xA3, 0xDC}) << Chars({0xB620, 0xFFE6});
}

void TestCp949::bytesThatAreNoCode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(Cp949::Decode(bytes), text);
}

void TestCp949::charactersWithoutCode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("ok");

    QTest::newRow("a ship beyond U+FFFF") << QStringLiteral("배\U0001F6A2") << Bytes({0xB9, 0xE8, '?'}) << false;
    QTest::newRow("between letters") << QStringLiteral("a\U0001F6A2b") << Bytes({'a', '?', 'b'}) << false;
    QTest::newRow("half of a pair, then a letter") << Chars({0xD83D, 'a'}) << Bytes({'?', 'a'}) << false;
    QTest::newRow("the other half alone") << Chars({0xDEA2}) << Bytes({'?'}) << false;
    QTest::newRow("a zero-width joiner is left out") << Chars({'a', 0x200D, 'b'}) << Bytes({'a', 'b'}) << false;
    QTest::newRow("a tag beyond U+FFFF is left out") << QStringLiteral("a\U000E0041b") << Bytes({'a', 'b'}) << false;
    QTest::newRow("a soft hyphen has a code") << Chars({0x00AD}) << Bytes({0xA1, 0xA9}) << true;
    QTest::newRow("the replacement character") << Chars({Fffd}) << Bytes({'?'}) << false;
    QTest::newRow("katakana middle dot, no best fit") << Chars({0x30FB}) << Bytes({'?'}) << false;
    QTest::newRow("middle dot") << Chars({0x00B7}) << Bytes({0xA1, 0xA4}) << true;
    QTest::newRow("euro sign") << Chars({0x20AC}) << Bytes({0xA2, 0xE6}) << true;
    QTest::newRow("first private use character") << Chars({0xE000}) << Bytes({0xC9, 0xA1}) << true;
    QTest::newRow("U+0080 and U+F8F7") << Chars({0x0080, 0xF8F7}) << Bytes({0x80, 0xFF}) << true;
}

void TestCp949::charactersWithoutCode()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, ok);
    bool encoded = !ok;
    QCOMPARE(Cp949::Encode(text, &encoded), bytes);
    QCOMPARE(encoded, ok);
    QCOMPARE(Cp949::CanEncode(text), ok);
}

QTEST_GUILESS_MAIN(TestCp949)
#include "tst_cp949.moc"
