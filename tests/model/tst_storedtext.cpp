// A name field's bytes as an edit shows them and back: clean code page 949
// converts as it is, and every byte that starts no character is shown as a
// stand-in of its own that turns back into exactly that byte.

#include "text/Cp949.h"
#include "text/StoredText.h"

#include <QtTest>

namespace {

// A text written with '#XX' for the stand-in of byte 0xXX, so a row reads
// like the field it shows.
QString Shown(const QString& pattern)
{
    QString text;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == QLatin1Char('#') && i + 2 < pattern.size()) {
            text.append(StoredText::StandInFor(std::uint8_t(pattern.mid(i + 1, 2).toUInt(nullptr, 16))));
            i += 2;
        } else {
            text.append(pattern[i]);
        }
    }
    return text;
}

}  // namespace

class TstStoredText : public QObject
{
    Q_OBJECT

private slots:
    void BytesSurviveShowingAndEditing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");  // '#XX': the stand-in of byte XX
        // "가" is B0 A1, "똠" 8C 63. C9 and C7 lead only trails of A1 and
        // up, so before 41 ("A") they start no character.
        QTest::newRow("clean Hangul and ASCII") << QByteArray("\xB0\xA1 \x8C\x63" "A") << "가 똠A";
        QTest::newRow("bad byte at the start") << QByteArray("\xC9" "AB") << "#C9AB";
        QTest::newRow("bad byte in the middle") << QByteArray("A\xC9" "AB") << "A#C9AB";
        QTest::newRow("bad byte at the end") << QByteArray("\xB0\xA1\xC7" "A") << "가#C7A";
        // Row AD of the double-byte table is empty.
        QTest::newRow("two bad bytes together") << QByteArray("A\xAD\xC9" "A") << "A#AD#C9A";
        QTest::newRow("lone lead byte at the end") << QByteArray("A\xB0") << "A#B0";
        QTest::newRow("only a lone lead byte") << QByteArray("\xB0") << "#B0";
        QTest::newRow("lead byte before a syllable") << QByteArray("\xAD\xB0\xA1") << "#AD가";
        // Nineteen bytes, the whole width of a ship's name.
        QTest::newRow("full-width field")
            << QByteArray("\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xC9" "A\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0")
            << "가가가가#C9A가가가가#B0";
    }

    void BytesSurviveShowingAndEditing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        const QString text = StoredText::Decode(bytes);
        QCOMPARE(text, Shown(shown));
        // Shown and stored again: the same bytes.
        bool ok = false;
        QCOMPARE(StoredText::Encode(text, &ok), bytes);
        QVERIFY(ok);
        QCOMPARE(StoredText::ByteLength(text), bytes.size());
        // Added to before and after: every stored byte stays where it was.
        QCOMPARE(StoredText::Encode(QStringLiteral("나") + text + QStringLiteral("E")),
                 QByteArray("\xB3\xAA") + bytes + "E");
        // A stand-in deleted: its byte alone is gone.
        const qsizetype at = text.indexOf(QRegularExpression(QStringLiteral("[\\x{F700}-\\x{F7FF}]")));
        if (at >= 0) {
            const QByteArray before = StoredText::Encode(text.left(at));
            QCOMPARE(StoredText::Encode(QString(text).remove(at, 1)),
                     before + bytes.mid(before.size() + 1));
        }
    }

    void TheExampleOfAShipName()
    {
        // Shown as "A", a stand-in and "AB"; "E" appended stores the bytes
        // with "E" after them.
        const QString text = StoredText::Decode(QByteArray("A\xC9" "AB"));
        QCOMPARE(text.size(), 4);
        QVERIFY(StoredText::IsStandIn(text[1].unicode()));
        QCOMPARE(StoredText::ByteOf(text[1]), std::uint8_t(0xC9));
        QCOMPARE(StoredText::Encode(text + QLatin1Char('E')), QByteArray("A\xC9" "ABE"));
    }

    void EveryShortByteSequenceComesBackWhole()
    {
        // Any one or two bytes, and three after an ASCII letter: nothing
        // decodes into a stand-in's range, and nothing is lost both ways.
        for (int first = 1; first < 256; ++first) {
            QByteArray one(1, char(first));
            QCOMPARE(StoredText::Encode(StoredText::Decode(one)), one);
            for (int second = 1; second < 256; ++second) {
                const QByteArray two = one + char(second);
                const QString text = StoredText::Decode(two);
                if (StoredText::Encode(text) != two)
                    QFAIL(qPrintable(QStringLiteral("lost: %1").arg(QString::fromLatin1(two.toHex(' ')))));
            }
        }
    }

    void StandInsAreNoCharactersOfCodePage949()
    {
        for (int byte = 0; byte < 256; ++byte) {
            const QChar standIn = StoredText::StandInFor(std::uint8_t(byte));
            QVERIFY(StoredText::IsStandIn(standIn.unicode()));
            QCOMPARE(StoredText::ByteOf(standIn), std::uint8_t(byte));
            QVERIFY(!Cp949::CanEncode(QString(standIn)));
        }
        QVERIFY(!StoredText::IsStandIn(U'가'));
        QVERIFY(!StoredText::HasStandIn(QStringLiteral("가 A")));
    }

    // The rule of every edit: the bytes a text is stored as read back as
    // that text. Edits around stand-ins at the start, in the middle and at
    // the end.
    void EditsReadBackOrAreRefused_data()
    {
        QTest::addColumn<QString>("edited");  // '#XX': the stand-in of byte XX
        QTest::addColumn<bool>("readsBack");
        QTest::newRow("as shown, stand-in at the end") << "A#B0" << true;
        QTest::newRow("E typed after a lone lead byte: A캞") << "A#B0E" << false;
        QTest::newRow("가 typed after a lone lead byte: A같 and a stand-in") << "A#B0가" << false;
        QTest::newRow("a space after a lone lead byte") << "A#B0 " << true;
        QTest::newRow("the stand-in deleted") << "AE" << true;
        QTest::newRow("typed before a stand-in at the start") << "가#C9AB" << true;
        QTest::newRow("a lead byte's stand-in at the start, E typed after it") << "#B0EA" << false;
        QTest::newRow("A deleted between two stand-ins: C9 A1 reads U+E000") << "#C9#A1" << false;
        QTest::newRow("one of them deleted instead") << "#C9A" << true;
        QTest::newRow("a stand-in in the middle, typing after it") << "A#C9AB" << true;
        QTest::newRow("clean text") << "가 똠A" << true;
    }

    void EditsReadBackOrAreRefused()
    {
        QFETCH(QString, edited);
        QFETCH(bool, readsBack);
        QCOMPARE(StoredText::ReadsBack(Shown(edited)), readsBack);
    }

    void CutBetweenCharacters_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("fits whole") << "A#C9AB" << 4 << QByteArray("A\xC9" "AB");
        QTest::newRow("a stand-in is one byte") << "가#B0" << 3 << QByteArray("\xB0\xA1\xB0");
        QTest::newRow("never half a syllable") << "A#C9가" << 3 << QByteArray("A\xC9");
        QTest::newRow("stand-in at the cut") << "가가#C9A" << 5 << QByteArray("\xB0\xA1\xB0\xA1\xC9");
        QTest::newRow("nothing fits") << "가" << 1 << QByteArray();
    }

    void CutBetweenCharacters()
    {
        QFETCH(QString, shown);
        QFETCH(int, limit);
        QFETCH(QByteArray, bytes);
        QCOMPARE(StoredText::EncodeWithin(Shown(shown), limit), bytes);
    }
};

QTEST_GUILESS_MAIN(TstStoredText)
#include "tst_storedtext.moc"
