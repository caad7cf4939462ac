// The window under any style and palette a desktop brings: every number and
// name field shows its largest value whole, under every style this machine
// has; every text reads against its background (a contrast ratio of at
// least 4.5:1) on a light and on a dark palette, and the spin buttons show.

#include "support/TFormRunner.h"

#include "kit/TByteEdit.h"
#include "kit/TSpinEdit.h"
#include "kit/TTextColours.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionFrame>
#include <QStyleOptionSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

namespace {

// Where a line edit draws its text, as QLineEdit::paintEvent finds it.
QRect TextRect(const QLineEdit* edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    option.features = QStyleOptionFrame::None;
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    return contents.marginsRemoved(edit->textMargins()).adjusted(2, 0, -2, 0);  // QLineEdit's own margin
}

// Why text does not show whole in edit: empty when it does.
QString Cut(const QLineEdit* edit, const QWidget* field, const QString& text)
{
    const QFontMetrics metrics(edit->font());
    const QRect room = TextRect(edit);
    // As QLineEdit decides to scroll: the text, the cursor and the bearings.
    const int width = metrics.horizontalAdvance(text) + 1 + qMax(0, -metrics.minLeftBearing())
        + qMax(0, -metrics.minRightBearing());
    QStringList why;
    if (width > room.width())
        why << QStringLiteral("%1 px wide in %2").arg(width).arg(room.width());
    if (metrics.height() > room.height())
        why << QStringLiteral("%1 px high in %2 (%3, %4x%5)").arg(metrics.height()).arg(room.height()).arg(edit->style()->name()).arg(edit->width()).arg(edit->height());
    if (edit != field && !field->rect().contains(edit->geometry()))
        why << QStringLiteral("the text area reaches outside the field");
    if (why.isEmpty())
        return QString();
    return QStringLiteral("%1 \"%2\": %3").arg(field->objectName(), text, why.join(QStringLiteral(", ")));
}

// Every page of the window in turn, with its controls laid out.
template <class Check>
void OnEveryPage(TForm1& f, Check check)
{
    for (int page = 0; page < f.PageControl1->count(); ++page) {
        f.PageControl1->setCurrentIndex(page);
        QCoreApplication::processEvents();
        check();
    }
}

void Use(QStyle* style, const QPalette& palette)
{
    QApplication::setStyle(style);
    QApplication::setPalette(palette);
}

// The colours of a text: the widget's text on what lies behind it.
struct TColours {
    QColor Text;
    QColor Background;
};

TColours ColoursOf(const QWidget* widget)
{
    const QPalette& palette = widget->palette();
    if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget))
        return {palette.color(QPalette::Text), palette.color(QPalette::Base)};
    if (qobject_cast<const QAbstractButton*>(widget))
        return {palette.color(QPalette::ButtonText), palette.color(QPalette::Button)};
    return {palette.color(QPalette::WindowText), palette.color(QPalette::Window)};
}

QString ShownText(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (const auto* box = qobject_cast<const QGroupBox*>(widget))
        return box->title();
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
        return edit->text();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget))
        return spin->text();
    return QString();
}

// The least, over the two spin buttons, of the largest difference of light
// inside a button: its arrow against the button. The field shows a value
// inside its range first, so both buttons can step.
double ArrowContrast(TSpinEdit* spin)
{
    spin->SetValue(spin->MinValue() + (spin->MaxValue() - spin->MinValue()) / 2);
    QStyleOptionSpinBox option;
    option.initFrom(spin);
    option.rect = spin->rect();
    option.subControls = QStyle::SC_All;
    option.frame = spin->hasFrame();
    option.buttonSymbols = spin->buttonSymbols();
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    const QImage image = spin->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    double least = 21;
    for (const QStyle::SubControl button : {QStyle::SC_SpinBoxUp, QStyle::SC_SpinBoxDown}) {
        const QRect rect = spin->style()->subControlRect(QStyle::CC_SpinBox, &option, button, spin).adjusted(1, 1, -1, -1);
        double lightest = 0;
        double darkest = 1;
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const double light = TTextColours::Luminance(image.pixelColor(QPoint(int(x * ratio), int(y * ratio))));
                lightest = qMax(lightest, light);
                darkest = qMin(darkest, light);
            }
        }
        least = qMin(least, (lightest + 0.05) / (darkest + 0.05));
    }
    return least;
}

}  // namespace

class TstLooks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { FPalette = QApplication::palette(); }

    void fieldsShowTheirLargestValueWhole_data()
    {
        QTest::addColumn<QString>("style");
        const QStringList styles = QStyleFactory::keys();
#ifdef Q_OS_LINUX
        // Another desktop's style, with thicker frames, is always among them.
        QVERIFY2(styles.contains(QStringLiteral("Adwaita"), Qt::CaseInsensitive), qPrintable(styles.join(QLatin1Char(' '))));
#endif
        for (const QString& style : styles)
            QTest::newRow(qPrintable(style)) << style;
    }

    // Each number field at its bounds, each name field full of the widest
    // characters: the text fits inside the field's text area.
    void fieldsShowTheirLargestValueWhole()
    {
        QFETCH(QString, style);
        Use(QStyleFactory::create(style), FPalette);
        TFormRunner runner{TSaveFixture()};
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        QStringList cut;
        int measured = 0;
        OnEveryPage(f, [&] {
            for (TSpinEdit* spin : f.findChildren<TSpinEdit*>()) {
                if (!spin->isVisible())
                    continue;
                ++measured;
                const QLineEdit* edit = spin->findChild<QLineEdit*>();
                for (const qint64 bound : {spin->MaxValue(), spin->MinValue()}) {
                    const QString why = Cut(edit, spin, QString::number(bound));
                    if (!why.isEmpty() && !cut.contains(why))
                        cut << why;
                }
            }
            for (TByteEdit* edit : f.findChildren<TByteEdit*>()) {
                if (!edit->isVisible() || edit->MaxBytes() < 2)
                    continue;
                ++measured;
                // A full-width character takes two bytes: Hangul fills the field.
                const QString why = Cut(edit, edit, QString(edit->MaxBytes() / 2, QChar(0xB620)));
                if (!why.isEmpty() && !cut.contains(why))
                    cut << why;
            }
        });
        QVERIFY(measured > 20);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        Use(QStyleFactory::create(QStringLiteral("Fusion")), FPalette);
    }

    void textsReadOnLightAndDark_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    // Every text shown, coloured or plain, against its background; the spin
    // buttons' arrows against the buttons (3:1, as for a control's parts).
    void textsReadOnLightAndDark()
    {
        QFETCH(bool, dark);
        QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
        Use(fusion, dark ? TTextColours::DarkPalette() : fusion->standardPalette());
        TFormRunner runner{TSaveFixture()};
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        QStringList faint;
        int texts = 0;
        OnEveryPage(f, [&] {
            for (QWidget* widget : f.findChildren<QWidget*>()) {
                if (!widget->isVisible() || !widget->isEnabled() || ShownText(widget).trimmed().isEmpty())
                    continue;
                ++texts;
                const TColours colours = ColoursOf(widget);
                const double contrast = TTextColours::Contrast(colours.Text, colours.Background);
                const QString line = QStringLiteral("%1 \"%2\": %3 on %4, %5:1")
                                         .arg(widget->objectName(), ShownText(widget).left(12), colours.Text.name(),
                                              colours.Background.name())
                                         .arg(contrast, 0, 'f', 2);
                if (contrast < 4.5 && !faint.contains(line))
                    faint << line;
            }
            for (TSpinEdit* spin : f.findChildren<TSpinEdit*>()) {
                if (!spin->isVisible() || !spin->isEnabled())
                    continue;
                const double contrast = ArrowContrast(spin);
                if (contrast < 3)
                    faint << QStringLiteral("%1: arrows %2:1").arg(spin->objectName()).arg(contrast, 0, 'f', 2);
            }
        });
        QVERIFY(texts > 50);
        QVERIFY2(faint.isEmpty(), qPrintable(faint.join(QLatin1Char('\n'))));
        Use(QStyleFactory::create(QStringLiteral("Fusion")), FPalette);
    }

    // The coloured texts keep their hue and take a lightness that reads.
    void aColourKeepsItsHue_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QColor>("background");
        QTest::newRow("blue on light grey") << QColor(Qt::blue) << QColor(0xef, 0xef, 0xef);
        QTest::newRow("red on light grey") << QColor(Qt::red) << QColor(0xef, 0xef, 0xef);
        QTest::newRow("green on light grey") << QColor(0, 0x80, 0) << QColor(0xef, 0xef, 0xef);
        QTest::newRow("blue on dark grey") << QColor(Qt::blue) << QColor(0x35, 0x35, 0x35);
        QTest::newRow("red on dark grey") << QColor(Qt::red) << QColor(0x35, 0x35, 0x35);
        QTest::newRow("green on black") << QColor(0, 0x80, 0) << QColor(Qt::black);
    }

    void aColourKeepsItsHue()
    {
        QFETCH(QColor, colour);
        QFETCH(QColor, background);
        const QColor readable = TTextColours::Readable(colour, background);
        QVERIFY(TTextColours::Contrast(readable, background) >= 4.5);
        QVERIFY(qAbs(readable.toHsl().hslHue() - colour.toHsl().hslHue()) <= 2);
        // Already readable: unchanged.
        QCOMPARE(TTextColours::Readable(readable, background), readable);
    }

private:
    QPalette FPalette;
};

QTEST_MAIN(TstLooks)
#include "tst_looks.moc"
