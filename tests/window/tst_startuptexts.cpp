// The same-texts floor of start-up (bench/startup_texts) shows the texts of
// the window's first paint from a data file taken from the window once
// (bench/startup_texts.txt). The window is started here on the demo save as
// bench/startup starts it, its texts taken at its first paint by the same
// walk, and compared with the data's: the same texts, each as often and in
// the same face, size and weight. Where they stand is left out (it follows
// the style and the faces a machine has).

#include "StartupTexts.h"

#include "support/TFormRunner.h"

#include "Mv4Edit/TForm1.h"
#include "kit/TApplication.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <optional>

namespace {

TStartupTexts Embedded()
{
    QFile data(QStringLiteral(":/bench/startup_texts.txt"));
    TStartupTexts texts;
    QString error;
    if (!data.open(QIODevice::ReadOnly) || !StartupTexts::Read(data.readAll(), texts, error))
        qFatal("bench/startup_texts.txt: %s", qPrintable(error));
    return texts;
}

// What is in a and not in b, each as often as it is there more.
QStringList Less(const QStringList& a, const QStringList& b)
{
    QStringList rest = b;
    QStringList only;
    for (const QString& key : a) {
        const qsizetype at = rest.indexOf(key);
        if (at < 0)
            only.append(key);
        else
            rest.removeAt(at);
    }
    return only;
}

}  // namespace

class TstStartupTexts : public QObject
{
    Q_OBJECT

    QTemporaryDir FDir;

    // The texts of the window's first paint on a copy of the demo save
    // under its own name.
    std::optional<TStartupTexts> FirstPaint()
    {
        const QString path = FDir.filePath(QStringLiteral("Savedat1.KRV"));
        QFile::remove(path);
        if (!QFile::copy(QStringLiteral(MV4_DEMO_SAVE), path))
            return std::nullopt;
        std::optional<TStartupTexts> texts;
        TApplication::CancelTerminate();
        TForm1 form(path);
        if (TApplication::Terminated())
            return std::nullopt;
        StartupTexts::CollectAtFirstPaint(&form, [&](const TStartupTexts& shown) { texts = shown; });
        form.show();
        if (!QTest::qWaitFor([&] { return texts.has_value(); }, 30000))
            return std::nullopt;
        return texts;
    }

private slots:
    void initTestCase()
    {
        TFormRunner::KeepOwnSettings();
        // As bench/startup and the program choose them.
        TApplication::ChooseLook(false, false);
        TApplication::InstallKoreanTranslation();
        QVERIFY(FDir.isValid());
    }

    // The data read back as written: every field of every text.
    void theDataReadsBackAsWritten()
    {
        TStartupTexts texts;
        texts.Window = QSize(503, 473);
        TShownText a;
        a.Place = QRect(8, 8, 54, 16);
        a.Flags = int(Qt::AlignLeft | Qt::AlignVCenter) | Qt::TextWordWrap;
        a.Face = QStringLiteral("@window");
        a.PixelSize = 16;
        a.Weight = QFont::Bold;
        a.Text = QStringLiteral("파일명(O)\t\\n\n끝");
        TShownText b;
        b.Place = QRect(-3, 400, 0, 25);
        b.Face = QStringLiteral("DejaVu Sans");
        b.PointSize = 9.5;
        b.Italic = true;
        b.Text = QStringLiteral("&");
        texts.Texts = {a, b};
        TStartupTexts back;
        QString error;
        QVERIFY2(StartupTexts::Read(StartupTexts::Write(texts), back, error), qPrintable(error));
        QCOMPARE(back.Window, texts.Window);
        QCOMPARE(back.Texts.size(), std::size_t(2));
        for (std::size_t i = 0; i < 2; ++i) {
            QCOMPARE(back.Texts[i].Place, texts.Texts[i].Place);
            QCOMPARE(back.Texts[i].Flags, texts.Texts[i].Flags);
            QCOMPARE(back.Texts[i].FontKey(), texts.Texts[i].FontKey());
            QCOMPARE(back.Texts[i].Text, texts.Texts[i].Text);
        }
        QCOMPARE(StartupTexts::Keys(back), StartupTexts::Keys(texts));
        QVERIFY(!StartupTexts::Read("window\t1\n", back, error));
        QVERIFY(!StartupTexts::Read("window\t1\t2\n1\t2\t3\t4\t0\t@window\t13\t400\t0\tx\n", back, error));
        QVERIFY(error.startsWith(QStringLiteral("line 2:")));
    }

    // The floor shows what the window shows at its first paint: the same
    // texts, each as often, in the same fonts.
    void theFloorShowsTheWindowsTexts()
    {
        const std::optional<TStartupTexts> window = FirstPaint();
        QVERIFY2(window.has_value(), "the window did not start on the demo save");
        const TStartupTexts data = Embedded();
        const QStringList shown = StartupTexts::Keys(*window);
        const QStringList kept = StartupTexts::Keys(data);
        const QStringList missing = Less(shown, kept);
        const QStringList extra = Less(kept, shown);
        if (!missing.isEmpty() || !extra.isEmpty()) {
            qWarning().noquote() << "The window's first paint and bench/startup_texts.txt differ.";
            for (const QString& key : missing)
                qWarning().noquote() << "  shown by the window, missing from the data:" << key;
            for (const QString& key : extra)
                qWarning().noquote() << "  in the data, not shown by the window:" << key;
            qWarning().noquote() << "Write the data anew with:" << StartupTexts::RegenerateCommand;
        }
        QCOMPARE(missing, QStringList());
        QCOMPARE(extra, QStringList());
        // Each kind of text is there: captions, a tab, the persons list's
        // headings and rows, the panel's values.
        for (const QString& text : {QStringLiteral("파일명(O)"), QStringLiteral("저장(S)"), QStringLiteral("백업(B)…"),
                                    QStringLiteral("Savedat1.KRV")})
            QVERIFY2(std::any_of(window->Texts.begin(), window->Texts.end(),
                                 [&](const TShownText& t) { return t.Text == text; }),
                     qPrintable(text));
        QVERIFY(window->Texts.size() > 50);
    }
};

int main(int argc, char* argv[])
{
    TApplication app(argc, argv);
    TstStartupTexts test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_startuptexts.moc"
