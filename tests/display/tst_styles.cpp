// The window under the style, palette and scale this run was given (-style
// or QT_STYLE_OVERRIDE, the platform theme, QT_SCALE_FACTOR; CMake runs it
// under each, and the Windows build under Windows' own style): every control of every page shows its whole text and its
// frame and lies inside its parent, no two controls side by side overlap,
// every text reads against its background, each name field holds its widest
// name, and a list shows when it has the keyboard focus.

#include "support/DemoSave.h"
#include "support/TFormRunner.h"

#include "kit/TByteEdit.h"
#include "kit/TStringGrid.h"
#include "kit/TTextColours.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// The window's own rows, or one page.
constexpr int WindowFrame = -1;

QString Text(const QWidget* widget)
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
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->currentText();
    return QString();
}

QString NameOf(const QWidget* widget)
{
    if (!widget->objectName().isEmpty())
        return widget->objectName();
    return QStringLiteral("%1 \"%2\"").arg(widget->parentWidget()->objectName(), Text(widget));
}

// A widget the walk goes into: the window, a page, a box, a panel.
bool IsContainer(const QWidget* widget)
{
    if (qobject_cast<const QGroupBox*>(widget))
        return true;
    if (qobject_cast<const QLabel*>(widget) || qobject_cast<const QAbstractScrollArea*>(widget)
        || qobject_cast<const QTabWidget*>(widget))
        return false;
    return widget->metaObject() == &QWidget::staticMetaObject || widget->metaObject() == &QFrame::staticMetaObject;
}

// The controls the player sees directly inside container (Qt's own parts,
// named "qt_…", are their control's).
QList<QWidget*> ChildrenOf(QWidget* container)
{
    QList<QWidget*> shown;
    for (QWidget* child : container->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // The status bar lays out its own controls.
        if (child->isWindow() || !child->isVisible() || child->objectName().startsWith(QLatin1String("qt_"))
            || qobject_cast<QStatusBar*>(child))
            continue;
        shown << child;
    }
    return shown;
}

// What the walk visits for a row: the window's own controls (the top bar,
// the protagonist's box, the page control with its tabs, the status bar),
// or one page's.
QWidget* RootOf(TForm1& f, int page)
{
    return page == WindowFrame ? static_cast<QWidget*>(&f) : f.PageControl1->widget(page);
}

// Calls check(parent, children) for root and every container inside it.
void Walk(QWidget* root, const std::function<void(QWidget*, const QList<QWidget*>&)>& check)
{
    const QList<QWidget*> children = ChildrenOf(root);
    check(root, children);
    for (QWidget* child : children)
        if (IsContainer(child))
            Walk(child, check);
}

QString Size(const QSize& size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// Why text in font does not fit room: empty when it does.
QString Fits(const QFontMetrics& metrics, const QString& text, const QRect& room, int flags = 0)
{
    const QSize need = metrics.size(flags, text);
    if (need.width() <= room.width() && need.height() <= room.height())
        return QString();
    return QStringLiteral("\"%1\" needs %2 in %3").arg(text, Size(need), Size(room.size()));
}

// Why a control of height is too low for the style to draw it whole: empty when it is not.
QString Tall(int height, int needed)
{
    return height >= needed ? QString() : QStringLiteral("%1 px high, the style needs %2").arg(height).arg(needed);
}

// Where a line edit draws its text, as QLineEdit::paintEvent finds it, less
// its own 2 pixels each side.
QRect EditRoom(const QLineEdit* edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    option.state |= QStyle::State_Sunken;
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    return contents.marginsRemoved(edit->textMargins()).adjusted(2, 0, -2, 0);
}

// As QLineEdit decides to scroll: the text, the cursor and the bearings.
QString EditFits(const QLineEdit* edit, const QString& text)
{
    const QFontMetrics metrics(edit->font());
    const QRect room = EditRoom(edit);
    const int width = metrics.horizontalAdvance(text) + 1 + qMax(0, -metrics.minLeftBearing())
        + qMax(0, -metrics.minRightBearing());
    if (width <= room.width() && metrics.height() <= room.height())
        return QString();
    return QStringLiteral("\"%1\" needs %2 in %3").arg(text, Size(QSize(width, metrics.height())), Size(room.size()));
}

QStringList ButtonCut(const QPushButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QStyle* style = button->style();
    const QFontMetrics& metrics = button->fontMetrics();
    const QRect room = style->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    return {Fits(metrics, option.text, room, Qt::TextShowMnemonic)};
}

QStringList CheckBoxCut(const QCheckBox* box)
{
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    const QStyle* style = box->style();
    const QFontMetrics& metrics = box->fontMetrics();
    const QRect room = style->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    const QSize text = metrics.size(Qt::TextShowMnemonic, option.text);
    return {Fits(metrics, option.text, room, Qt::TextShowMnemonic),
            Tall(box->height(), style->sizeFromContents(QStyle::CT_CheckBox, &option, text, box).height())};
}

QStringList ComboCut(const QComboBox* box)
{
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    option.frame = box->hasFrame();
    option.currentText = box->currentText();
    const QStyle* style = box->style();
    const QFontMetrics metrics(box->lineEdit() ? box->lineEdit()->font() : box->font());
    QString widest = box->currentText();
    for (int i = 0; i < box->count(); ++i)
        if (metrics.horizontalAdvance(box->itemText(i)) > metrics.horizontalAdvance(widest))
            widest = box->itemText(i);
    // The edit inside keeps its own 2 pixels each side and room for the cursor.
    const QRect field = style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
    const QSize text(metrics.horizontalAdvance(widest) + 1, metrics.height());
    const QStringList cut = {Fits(metrics, widest, field.adjusted(2, 0, -3, 0)),
                             Tall(box->height(), style->sizeFromContents(QStyle::CT_ComboBox, &option, text, box).height())};
    return cut;
}

QStringList GroupBoxCut(const QGroupBox* box)
{
    if (box->title().isEmpty())
        return {};
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    option.textAlignment = box->alignment();
    const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    return {Fits(box->fontMetrics(), box->title(), label.intersected(box->rect()), Qt::TextShowMnemonic)};
}

QStringList TabsCut(const QTabWidget* pages)
{
    const QTabBar* bar = pages->tabBar();
    const QStyle* style = bar->style();
    QStringList cut;
    for (int i = 0; i < bar->count(); ++i) {
        QStyleOptionTab option;
        option.initFrom(bar);
        option.text = bar->tabText(i);
        option.shape = bar->shape();
        const QFontMetrics& metrics = bar->fontMetrics();
        const QSize text(metrics.size(Qt::TextShowMnemonic, option.text).width()
                             + style->pixelMetric(QStyle::PM_TabBarTabHSpace, &option, bar),
                         metrics.height() + style->pixelMetric(QStyle::PM_TabBarTabVSpace, &option, bar));
        const QSize need = style->sizeFromContents(QStyle::CT_TabBarTab, &option, text, bar);
        const QRect tab = bar->tabRect(i);
        if (tab.width() < need.width() || tab.height() < need.height() || !bar->rect().contains(tab))
            cut << QStringLiteral("tab \"%1\" is %2, needs %3").arg(option.text, Size(tab.size()), Size(need));
    }
    if (!pages->rect().contains(bar->geometry()))
        cut << QStringLiteral("the tabs reach outside");
    return cut;
}

QStringList GridCut(const TStringGrid* grid)
{
    QStringList cut;
    const QHeaderView* header = grid->horizontalHeader();
    const QStyle* style = grid->style();
    const int headerMargin = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    // The delegate keeps the focus frame's margin on each side of a cell's text.
    const int cellMargin = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
    const QFontMetrics& cells = grid->fontMetrics();
    if (header->height() < header->sizeHint().height())
        cut << Tall(header->height(), header->sizeHint().height());
    for (int col = 0; col < grid->ColCount(); ++col) {
        const int width = grid->columnWidth(col);
        const QString title = grid->Cell(col, 0);
        if (header->fontMetrics().horizontalAdvance(title) + headerMargin > width)
            cut << QStringLiteral("heading \"%1\" in %2 px").arg(title).arg(width);
        for (int row = 1; row < grid->RowCount(); ++row) {
            const QString text = grid->Cell(col, row);
            if (cells.horizontalAdvance(text) + cellMargin > width) {
                cut << QStringLiteral("cell \"%1\" in %2 px").arg(text).arg(width);
                break;
            }
        }
    }
    if (grid->rowHeight(1) < cells.height())
        cut << QStringLiteral("rows %1 px high for text of %2").arg(grid->rowHeight(1)).arg(cells.height());
    return cut;
}

QStringList LabelCut(const QLabel* label)
{
    if (label->text().isEmpty())
        return {};
    if (label->wordWrap()) {
        const int height = label->heightForWidth(label->width());
        return {height <= label->height() ? QString() : QStringLiteral("wrapped, %1 px high in %2").arg(height).arg(label->height())};
    }
    // The text's size from the font's metrics, and the frame's, margins and
    // indent around it (a label that draws its own text says what it takes).
    const QSize hint = label->sizeHint();
    if (hint.width() > label->width() || hint.height() > label->height())
        return {QStringLiteral("\"%1\" needs %2 in %3").arg(label->text().left(20), Size(hint), Size(label->size()))};
    return {};
}

// Why widget does not show its whole text and frame: empty when it does.
QStringList Cut(QWidget* widget)
{
    QStringList cut;
    if (auto* grid = qobject_cast<TStringGrid*>(widget))
        cut = GridCut(grid);
    else if (auto* pages = qobject_cast<QTabWidget*>(widget))
        cut = TabsCut(pages);
    else if (auto* label = qobject_cast<QLabel*>(widget))
        cut = LabelCut(label);
    else if (auto* button = qobject_cast<QPushButton*>(widget))
        cut = ButtonCut(button);
    else if (auto* box = qobject_cast<QCheckBox*>(widget))
        cut = CheckBoxCut(box);
    else if (auto* combo = qobject_cast<QComboBox*>(widget))
        cut = ComboCut(combo);
    else if (auto* edit = qobject_cast<QLineEdit*>(widget))
        cut = {EditFits(edit, edit->text())};
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget))
        cut = {EditFits(spin->findChild<QLineEdit*>(), spin->text())};
    else if (auto* box = qobject_cast<QGroupBox*>(widget))
        cut = GroupBoxCut(box);
    cut.removeAll(QString());
    return cut;
}

// The colours a text is drawn in, from the palette roles the style draws it
// with, and what it is drawn on. A list draws in the inactive colours while
// another control has the focus; the rest in the active ones while the
// window is active.
struct TPair {
    QString What;
    QPalette::ColorRole Text;
    QPalette::ColorRole Background;
    const QWidget* From;
    bool Unfocused = false;
};

QList<TPair> PairsOf(const QWidget* widget)
{
    if (const auto* grid = qobject_cast<const TStringGrid*>(widget)) {
        return {{QStringLiteral("cells"), QPalette::Text, QPalette::Base, grid->viewport(), true},
                {QStringLiteral("current row"), QPalette::HighlightedText, QPalette::Highlight, grid->viewport(), true},
                {QStringLiteral("index column"), QPalette::Text, QPalette::Button, grid->viewport(), true},
                {QStringLiteral("headings"), QPalette::ButtonText, QPalette::Button, grid->horizontalHeader()}};
    }
    if (const auto* pages = qobject_cast<const QTabWidget*>(widget))
        return {{QStringLiteral("tabs"), QPalette::WindowText, QPalette::Window, pages->tabBar()}};
    if (Text(widget).trimmed().isEmpty())
        return {};
    if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)
        || qobject_cast<const QComboBox*>(widget))
        return {{QString(), QPalette::Text, QPalette::Base, widget}};
    if (qobject_cast<const QPushButton*>(widget))
        return {{QString(), QPalette::ButtonText, QPalette::Button, widget}};
    return {{QString(), QPalette::WindowText, QPalette::Window, widget}};
}

// The widest text of bytes bytes of code page 949 in metrics: of one
// character repeated, the widest of its kind.
QString Widest(const QFontMetrics& metrics, const QString& kind, int bytes)
{
    char16_t first = 0x21, last = 0x7E;  // ASCII, one byte each
    int width = 1;
    if (kind == QLatin1String("Hangul")) {
        first = 0xAC00, last = 0xD7A3, width = 2;
    } else if (kind == QLatin1String("full-width")) {
        first = 0xFF01, last = 0xFF5E, width = 2;
    }
    QChar widest(first);
    for (char16_t c = first; c <= last; ++c)
        if (metrics.horizontalAdvance(QChar(c)) > metrics.horizontalAdvance(widest))
            widest = QChar(c);
    return QString(bytes / width, widest);
}

}  // namespace

class TstStyles : public QObject
{
    Q_OBJECT

public:
    // Wine keeps QT_* variables from a Windows program: the Windows build's
    // runs give the scale as MV4_SCALE_FACTOR.
    static void initMain()
    {
        if (qEnvironmentVariableIsSet("MV4_SCALE_FACTOR"))
            qputenv("QT_SCALE_FACTOR", qgetenv("MV4_SCALE_FACTOR"));
    }

private slots:
    void initTestCase()
    {
        // A real X display (scripts/test-display.sh), or Windows under Wine
        // (scripts/check-windows.sh).
        const QString platform = QGuiApplication::platformName();
        QVERIFY2(platform == QLatin1String("xcb") || platform == QLatin1String("windows"),
                 "these tests are for a real display");
        FRunner = std::make_unique<TFormRunner>(DemoSave());
        QVERIFY(FRunner->Start());
        const QPalette palette = QApplication::palette();
        qInfo("style %s, scale %s (%g), window %s, text %s on %s", qPrintable(QApplication::style()->name()),
              qgetenv("QT_SCALE_FACTOR").constData(), FRunner->Form().devicePixelRatioF(), qPrintable(palette.color(QPalette::Window).name()),
              qPrintable(palette.color(QPalette::Text).name()), qPrintable(palette.color(QPalette::Base).name()));
    }

    void cleanupTestCase() { FRunner.reset(); }

    void everyTextShowsWhole_data() { Pages(); }

    // Each control's text fits where its style draws it (inside its frame),
    // a combo box or check box is as high as its style draws it (Adwaita
    // leaves out a lower combo box's frame and arrow), and each control
    // lies inside its parent.
    void everyTextShowsWhole()
    {
        QFETCH(int, page);
        QStringList cut;
        Walk(Show(page), [&](QWidget* parent, const QList<QWidget*>& children) {
            for (QWidget* child : children) {
                for (const QString& why : Cut(child))
                    cut << QStringLiteral("%1: %2").arg(NameOf(child), why);
                if (!parent->rect().contains(child->geometry()))
                    cut << QStringLiteral("%1 at %2,%3 %4 reaches outside %5 (%6)")
                               .arg(NameOf(child))
                               .arg(child->x())
                               .arg(child->y())
                               .arg(Size(child->size()), NameOf(parent), Size(parent->size()));
            }
        });
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }

    void noControlsOverlap_data() { Pages(); }

    void noControlsOverlap()
    {
        QFETCH(int, page);
        QStringList overlaps;
        Walk(Show(page), [&](QWidget*, const QList<QWidget*>& children) {
            for (int i = 0; i < children.size(); ++i)
                for (int j = i + 1; j < children.size(); ++j)
                    if (children[i]->geometry().intersects(children[j]->geometry()))
                        overlaps << QStringLiteral("%1 and %2").arg(NameOf(children[i]), NameOf(children[j]));
        });
        QVERIFY2(overlaps.isEmpty(), qPrintable(overlaps.join(QLatin1Char('\n'))));
    }

    void everyTextReads_data() { Pages(); }

    // 4.5:1 against its background in the active window, a list's with the
    // focus and without.
    void everyTextReads()
    {
        QFETCH(int, page);
        QStringList faint;
        Walk(Show(page), [&](QWidget*, const QList<QWidget*>& children) {
            for (QWidget* child : children) {
                for (const TPair& pair : PairsOf(child)) {
                    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
                        if (group == QPalette::Inactive && !pair.Unfocused)
                            continue;
                        const QPalette& palette = pair.From->palette();
                        const QColor text = palette.color(group, pair.Text);
                        const QColor background = palette.color(group, pair.Background);
                        const double contrast = TTextColours::Contrast(text, background);
                        if (contrast < 4.5)
                            faint << QStringLiteral("%1 %2 (%3): %4 on %5, %6:1")
                                         .arg(NameOf(child), pair.What,
                                              group == QPalette::Active ? QStringLiteral("active") : QStringLiteral("unfocused"),
                                              text.name(), background.name())
                                         .arg(contrast, 0, 'f', 2);
                    }
                }
            }
        });
        QVERIFY2(faint.isEmpty(), qPrintable(faint.join(QLatin1Char('\n'))));
    }

    void nameFieldsHoldTheirWidestName_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("bytes");
        struct {
            int Page;
            const char* Field;
            int Bytes;  // 0: the edit's own limit
        } const fields[] = {{WindowFrame, "PlayerFirstNameEdit", 0}, {WindowFrame, "PlayerLastNameEdit", 0},
                            {WindowFrame, "PlayerFamilyNameEdit", 0}, {WindowFrame, "ForceNameEdit", 0},
                            {0, "PersonsNameLabel", 20}, {0, "PersonsForceLabel", 20}, {3, "ShipNameEdit", 0}};
        for (const auto& field : fields)
            for (const char* kind : {"ASCII", "Hangul", "full-width"})
                QTest::addRow("%s %s", field.Field, kind) << field.Page << QString::fromLatin1(field.Field) << field.Bytes;
    }

    // The field shows a name of the widest characters whole, from its first letter.
    void nameFieldsHoldTheirWidestName()
    {
        QFETCH(int, page);
        QFETCH(QString, field);
        QFETCH(int, bytes);
        const QString kind = QString::fromUtf8(QTest::currentDataTag()).section(QLatin1Char(' '), 1);
        Show(page);
        QWidget* widget = FRunner->Form().findChild<QWidget*>(field);
        QVERIFY(widget && widget->isVisible());
        if (auto* edit = qobject_cast<TByteEdit*>(widget)) {
            const QString name = Widest(edit->fontMetrics(), kind, edit->MaxBytes());
            const QString why = EditFits(edit, name);
            QVERIFY2(why.isEmpty(), qPrintable(why));
        } else {
            auto* label = qobject_cast<QLabel*>(widget);
            QVERIFY(label);
            const QString name = Widest(label->fontMetrics(), kind, bytes);
            const QString why = Fits(label->fontMetrics(), name, label->contentsRect());
            QVERIFY2(why.isEmpty(), qPrintable(why));
            QVERIFY(label->parentWidget()->rect().contains(label->geometry()));
        }
    }

    void aFocusedListShowsIt_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("grid");
        QTest::newRow("persons") << 0 << "PersonsGrid";
        QTest::newRow("cities") << 1 << "CityGrid";
        QTest::newRow("items") << 2 << "ItemGrid";
        QTest::newRow("ships") << 3 << "ShipGrid";
    }

    // The list looks different once Tab gives it the focus, and the change
    // stands out (3:1 somewhere, as a control's parts should).
    void aFocusedListShowsIt()
    {
        QFETCH(int, page);
        QFETCH(QString, grid);
        Show(page);
        auto* list = FRunner->Form().findChild<TStringGrid*>(grid);
        QVERIFY(list);
        // The focus on the control one Tab before the list.
        QWidget* before = list->previousInFocusChain();
        while (!(before->focusPolicy() & Qt::TabFocus) || !before->isVisible() || !before->isEnabled())
            before = before->previousInFocusChain();
        before->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(before->hasFocus());
        const QImage unfocused = list->grab().toImage();
        QTest::keyClick(before, Qt::Key_Tab);
        QTRY_VERIFY(list->hasFocus());
        const QImage focused = list->grab().toImage();
        QCOMPARE(focused.size(), unfocused.size());
        double most = 1;
        for (int y = 0; y < unfocused.height(); ++y)
            for (int x = 0; x < unfocused.width(); ++x)
                most = qMax(most, TTextColours::Contrast(unfocused.pixelColor(x, y), focused.pixelColor(x, y)));
        QVERIFY2(most >= 3, qPrintable(QStringLiteral("the most a pixel changed: %1:1").arg(most, 0, 'f', 2)));
    }

private:
    void Pages()
    {
        QTest::addColumn<int>("page");
        QTest::newRow("window") << WindowFrame;
        const char* const pages[] = {"persons", "cities", "items", "ships", "note"};
        for (int page = 0; page < 5; ++page)
            QTest::newRow(pages[page]) << page;
    }

    // The page shown as a player picks it; the window's own controls show
    // with any page.
    QWidget* Show(int page)
    {
        TForm1& f = FRunner->Form();
        if (page != WindowFrame && f.PageControl1->currentIndex() != page) {
            QTabBar* tabs = f.PageControl1->tabBar();
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
        }
        QCoreApplication::processEvents();
        return RootOf(f, page);
    }

    std::unique_ptr<TFormRunner> FRunner;
};

QTEST_MAIN(TstStyles)
#include "tst_styles.moc"
