// The widest name a name field must hold, as the layout finds it, against
// every character measured one by one: the same width, for the window's
// fonts and for others of this machine, where ASCII, Hangul or neither is
// the wider.

#include "Mv4Edit/FormLayout.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QtTest>

namespace {

// The widest name of bytes bytes of code page 949, every character measured.
int Measured(const QFont& font, int bytes)
{
    const QFontMetrics metrics(font);
    auto widest = [&](char16_t first, char16_t last, int count) {
        QChar wide(first);
        for (char16_t c = first; c <= last; ++c)
            if (metrics.horizontalAdvance(QChar(c)) > metrics.horizontalAdvance(wide))
                wide = QChar(c);
        const QString name(count, wide);
        return std::max(metrics.horizontalAdvance(name), metrics.size(0, name).width());
    };
    return std::max({widest(0x21, 0x7E, bytes), widest(0xAC00, 0xD7A3, bytes / 2), widest(0xFF01, 0xFF5E, bytes / 2)});
}

}  // namespace

class TstWidestName : public QObject
{
    Q_OBJECT

private slots:
    void sameAsEveryCharacterMeasured_data()
    {
        QTest::addColumn<QFont>("font");
        QTest::addColumn<QString>("family");
        QTest::addRow("window's font") << FormLayout::WindowFont(13) << QString();
        QTest::addRow("window's bold font") << FormLayout::WindowFont(13, true) << QString();
        QTest::addRow("window's font at scale 2") << FormLayout::WindowFont(26) << QString();
        QTest::addRow("window's bold font, small") << FormLayout::WindowFont(9, true) << QString();
        // NanumGothicCoding at 17 px draws ASCII 8 px wide and Hangul 17:
        // there a name of Hangul is the widest.
        for (const char* family : {"NanumGothicCoding", "NanumMyeongjo", "NanumBarunGothic", "DejaVu Sans"}) {
            for (const bool bold : {false, true}) {
                QFont font(QString::fromLatin1(family));
                font.setPixelSize(17);
                font.setBold(bold);
                QTest::addRow("%s%s", family, bold ? " bold" : "") << font << QString::fromLatin1(family);
            }
        }
    }

    void sameAsEveryCharacterMeasured()
    {
        QFETCH(QFont, font);
        QFETCH(QString, family);
        if (!family.isEmpty() && !QFontDatabase::hasFamily(family))
            QSKIP("the font is not on this machine");
        for (const int bytes : {1, 2, 3, 16, 17, 19, 20})
            QCOMPARE(FormLayout::WidestName(font, bytes), Measured(font, bytes));
    }
};

QTEST_MAIN(TstWidestName)
#include "tst_widestname.moc"
