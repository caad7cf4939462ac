/*
 * Walks a live Qt window, notes every visible text it knows how to read with its place and font,
 * and turns such a list into a tab-separated file and back. Collect runs one TWalker over the
 * window. CollectAtFirstPaint does the same once, from a queued call after the next paint. Write
 * and Read are each other's inverse and must agree on the number and order of fields. Keys and
 * Font work on a list from either source, since faces are stored under names that Font resolves
 * again on the machine at hand.
 */
#include "StartupTexts.h"

#include "Mv4Edit/FormLayout.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QObject>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTextDocumentFragment>

#include <algorithm>
#include <utility>

namespace {

// Add writes these two names in place of a family and Font turns them back into fonts, so both
// must use the same spelling. They also stand in the data file.
const QString WindowFace = QStringLiteral("@window");
const QString DefaultFace = QStringLiteral("@default");

// What a caption with access keys shows: "저장(&S)" as "저장(S)", "&&" as "&".
QString WithoutAccessKeys(const QString& caption)
{
    // An '&' is dropped and the character after it taken unseen, which is how "&&" leaves one '&'.
    // An '&' at the very end has nothing to mark and stays: "A&&B&" gives "A&B&".
    QString shown;
    shown.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        shown.append(caption.at(i));
    }
    return shown;
}

// Visit picks the reader for a widget's class, and each reader works out rectangle, flags and font
// as the control draws them and hands them to Add. Add alone decides whether a text counts and
// writes to the list.
class TWalker
{
public:
    explicit TWalker(const QWidget* window) : FWindow(window) {}

    TStartupTexts Walk()
    {
        TStartupTexts texts;
        texts.Window = FWindow->size();
        FTexts = &texts.Texts;
        Visit(FWindow);
        // findChildren goes down through all levels, so the line edit inside a spin box or an
        // editable combo box is visited in its own right. Dialogs and popups are windows of their
        // own and stay out, as does a control that is scrolled or clipped away entirely.
        for (const QWidget* widget : FWindow->findChildren<QWidget*>())
            if (!widget->isWindow() && widget->isVisible() && !InView(widget, widget->rect()).isEmpty())
                Visit(widget);
        return texts;
    }

private:
    // What of rect (in widget's coordinates) lies inside widget and every
    // widget around it, in the window's coordinates.
    QRect InView(const QWidget* widget, const QRect& rect) const
    {
        // The walk up starts at widget itself, so a rect larger than its widget is cut too. A
        // label at x 90, 40 wide, in a panel 100 wide at the window's left edge leaves 10 pixels
        // in view. An empty result means nothing shows.
        QRect seen(widget->mapTo(FWindow, rect.topLeft()), rect.size());
        for (const QWidget* w = widget; w && w != FWindow; w = w->parentWidget())
            seen &= QRect(w->mapTo(FWindow, QPoint(0, 0)), w->size());
        return seen & FWindow->rect();
    }

    void Add(const QWidget* widget, const QRect& place, int flags, const QFont& font, const QString& text)
    {
        // place is in widget's coordinates. Clipping only decides whether the text is kept: a text
        // partly in view is stored with its whole rectangle, since alignment is worked out against
        // that and not against the part seen.
        if (text.isEmpty() || InView(widget, place).isEmpty())
            return;
        TShownText shown;
        shown.Place = QRect(widget->mapTo(FWindow, place.topLeft()), place.size());
        shown.Flags = flags;
        // The whole family list is compared, not just the first name. The window's faces are tried
        // first, so they win should the application's font have the same list.
        if (font.families() == FormLayout::WindowFamilies())
            shown.Face = WindowFace;
        else if (font.families() == QApplication::font().families() && font.family() == QApplication::font().family())
            shown.Face = DefaultFace;
        else
            shown.Face = font.family();
        // Qt gives pixelSize as -1 for a font set in points. Just one of the two sizes is kept,
        // the other being -1, and SizeText and Font rely on this to choose the unit.
        shown.PixelSize = font.pixelSize();
        shown.PointSize = shown.PixelSize > 0 ? -1 : font.pointSizeF();
        shown.Weight = font.weight();
        shown.Italic = font.italic();
        shown.Text = text;
        FTexts->push_back(std::move(shown));
    }

    void Visit(const QWidget* widget)
    {
        // The order matters: a QHeaderView is also a QAbstractItemView, and check boxes and radio
        // buttons are also QAbstractButtons, so the narrower class has to be asked for first. A
        // widget of no class named here adds nothing.
        if (auto* header = qobject_cast<const QHeaderView*>(widget))
            Headings(header);
        else if (auto* view = qobject_cast<const QAbstractItemView*>(widget))
            Cells(view);
        else if (auto* edit = qobject_cast<const QLineEdit*>(widget))
            EditText(edit);
        else if (auto* box = qobject_cast<const QComboBox*>(widget))
            ComboText(box);
        else if (auto* label = qobject_cast<const QLabel*>(widget))
            LabelText(label);
        else if (qobject_cast<const QCheckBox*>(widget) || qobject_cast<const QRadioButton*>(widget))
            CheckText(static_cast<const QAbstractButton*>(widget));
        else if (auto* button = qobject_cast<const QAbstractButton*>(widget))
            Add(button, button->rect(), Qt::AlignCenter, button->font(), WithoutAccessKeys(button->text()));
        else if (auto* box = qobject_cast<const QGroupBox*>(widget))
            BoxTitle(box);
        else if (auto* tabs = qobject_cast<const QTabBar*>(widget))
            TabTexts(tabs);
        else if (auto* status = qobject_cast<const QStatusBar*>(widget))
            Add(status, status->rect(), Qt::AlignLeft | Qt::AlignVCenter, status->font(), status->currentMessage());
    }

    void LabelText(const QLabel* label)
    {
        QString text = label->text();
        // Rich text is reduced to the words it shows, so no tags reach the list. For AutoText the
        // same guess is made that Qt makes when it draws the label.
        if (label->textFormat() == Qt::RichText
            || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
            text = QTextDocumentFragment::fromHtml(text).toPlainText();
        else if (label->buddy())
            // A label shows its access key only when it has a control to go to.
            text = WithoutAccessKeys(text);
        // The margin lies inside the contents rectangle: a label of 100 x 20 without a frame and
        // with margin 4 gives a place of 92 x 12.
        const int margin = label->margin();
        int flags = int(label->alignment());
        if (label->wordWrap())
            flags |= Qt::TextWordWrap;
        Add(label, label->contentsRect().adjusted(margin, margin, -margin, -margin), flags, label->font(), text);
    }

    void EditText(const QLineEdit* edit)
    {
        // displayText is what the edit draws, so a masked entry gives its mask characters and not
        // its value. An empty edit shows its placeholder, if it has one.
        const QString text = edit->displayText().isEmpty() ? edit->placeholderText() : edit->displayText();
        Add(edit, FormLayout::Fit::EditRoom(edit), int(edit->alignment()), edit->font(), text);
    }

    // An editable box shows its text in a line edit of its own.
    void ComboText(const QComboBox* box)
    {
        if (box->isEditable())
            return;
        // The widget's own initStyleOption is protected, so the option is filled by hand. The
        // style needs the frame and the editable state to place the field beside the arrow.
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.editable = false;
        option.frame = box->hasFrame();
        const QRect field =
            box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
        Add(box, field, Qt::AlignLeft | Qt::AlignVCenter, box->font(), box->currentText());
    }

    void CheckText(const QAbstractButton* box)
    {
        // Serves check boxes and radio buttons alike, both measured with the check box's contents
        // rectangle, which leaves out the indicator.
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        const QRect room = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
        Add(box, room, Qt::AlignLeft | Qt::AlignVCenter, box->font(), WithoutAccessKeys(box->text()));
    }

    void BoxTitle(const QGroupBox* box)
    {
        // The style places the title from these values, so they must describe the box as it is
        // drawn. The box's alignment is already in the rectangle that comes back, and the text is
        // then simply centred in it.
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.lineWidth = 1;
        option.midLineWidth = 0;
        option.textAlignment = box->alignment();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        // With a check box in front, the style moves the title along; without this flag the place
        // would lie over the indicator.
        if (box->isCheckable())
            option.subControls |= QStyle::SC_GroupBoxCheckBox;
        if (box->isFlat())
            option.features |= QStyleOptionFrame::Flat;
        const QRect title =
            box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
        Add(box, title, Qt::AlignCenter, box->font(), WithoutAccessKeys(box->title()));
    }

    void TabTexts(const QTabBar* tabs)
    {
        // Tabs scrolled out of the bar still have a rectangle, outside the bar's own, and are
        // skipped by the intersection.
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->isTabVisible(i) && tabs->tabRect(i).intersects(tabs->rect()))
                Add(tabs, tabs->tabRect(i), Qt::AlignCenter, tabs->font(), WithoutAccessKeys(tabs->tabText(i)));
    }

    // The cells of the rows and columns in view.
    void Cells(const QAbstractItemView* view)
    {
        // Only the cells directly under the view's root index are read; children of those rows are
        // not.
        const QAbstractItemModel* model = view->model();
        if (!model)
            return;
        const QWidget* viewport = view->viewport();
        // Qt's styles keep this distance on both sides of an item's text. A frame margin of 2
        // gives 3, so a cell 60 wide leaves 54 for its text.
        const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < model->rowCount(root); ++row) {
            for (int column = 0; column < model->columnCount(root); ++column) {
                const QModelIndex cell = model->index(row, column, root);
                const QRect rect = view->visualRect(cell);
                // A hidden row or column gives an invalid rectangle, and a cell scrolled away
                // gives one outside the viewport.
                if (!rect.isValid() || !rect.intersects(viewport->rect()))
                    continue;
                // A font from the model may set only some attributes, such as bold; resolve takes
                // the rest from the view's font.
                QFont font = view->font();
                if (const QVariant given = cell.data(Qt::FontRole); given.isValid())
                    font = qvariant_cast<QFont>(given).resolve(font);
                const QVariant align = cell.data(Qt::TextAlignmentRole);
                const int flags = align.isValid() ? align.toInt() : int(Qt::AlignLeft | Qt::AlignVCenter);
                // visualRect is in the viewport's coordinates, so the viewport is passed to Add.
                // With the view itself, every place would be off by its frame and headings.
                Add(viewport, rect.adjusted(margin, 0, -margin, 0), flags, font, cell.data(Qt::DisplayRole).toString());
            }
        }
    }

    void Headings(const QHeaderView* header)
    {
        const QAbstractItemModel* model = header->model();
        if (!model)
            return;
        const QWidget* viewport = header->viewport();
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        const bool across = header->orientation() == Qt::Horizontal;
        for (int visual = 0; visual < header->count(); ++visual) {
            // The loop runs in the order the sections are seen, while the model and the size calls
            // want the logical index. The two differ once the user has moved a section.
            const int section = header->logicalIndex(visual);
            if (header->isSectionHidden(section))
                continue;
            // This position already takes scrolling into account and is negative for a section
            // partly off the near edge. It is an x for a horizontal header and a y for a vertical
            // one.
            const int at = header->sectionViewportPosition(section);
            const int size = header->sectionSize(section);
            const QRect rect = across ? QRect(at, 0, size, viewport->height()) : QRect(0, at, viewport->width(), size);
            if (size <= 0 || !rect.intersects(viewport->rect()))
                continue;
            QFont font = header->font();
            if (const QVariant given = model->headerData(section, header->orientation(), Qt::FontRole); given.isValid())
                font = qvariant_cast<QFont>(given).resolve(font);
            const QVariant align = model->headerData(section, header->orientation(), Qt::TextAlignmentRole);
            const int flags = align.isValid() ? align.toInt() : int(header->defaultAlignment());
            Add(viewport, rect.adjusted(margin, 0, -margin, 0), flags, font,
                model->headerData(section, header->orientation(), Qt::DisplayRole).toString());
        }
    }

    const QWidget* FWindow;
    // Points into the result of the Walk under way, so Add may run only from within Walk.
    std::vector<TShownText>* FTexts = nullptr;
};

// Waits for one paint of the window and then delivers its texts. It is a child of the window,
// which therefore deletes it, and a call still queued at that moment is dropped with it.
class TFirstPaintCollector : public QObject
{
public:
    TFirstPaintCollector(QWidget* window, std::function<void(const TStartupTexts&)> done)
        : QObject(window), FDone(std::move(done))
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter sees the event before the window has handled it, so collecting is queued and
        // not done here. The flag is never reset, so later paints do nothing, and the event itself
        // is passed on.
        if (event->type() == QEvent::Paint && watched == parent() && !FQueued) {
            FQueued = true;
            // Behind the rest of this paint, before what the paint queued.
            QMetaObject::invokeMethod(
                this, [this] { FDone(StartupTexts::Collect(static_cast<QWidget*>(parent()))); }, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(const TStartupTexts&)> FDone;
    bool FQueued = false;
};

QString Escaped(const QString& text)
{
    // A raw tab or line end would split a field or a line when Read takes the file apart. The
    // backslash is doubled so that a text which really holds a backslash and a "t" does not come
    // back as a tab.
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\t'))
            out += QStringLiteral("\\t");
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out;
}

bool Unescaped(const QString& text, QString& out)
{
    // Reads escapes in pairs from the left, the reverse of Escaped. On false, out holds what was
    // read before the bad escape.
    out.clear();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('\\')) {
            out += text.at(i);
            continue;
        }
        // A backslash as the last character has nothing to stand for, so the text is refused.
        if (++i == text.size())
            return false;
        switch (text.at(i).unicode()) {
        case '\\': out += QLatin1Char('\\'); break;
        case 't': out += QLatin1Char('\t'); break;
        case 'n': out += QLatin1Char('\n'); break;
        case 'r': out += QLatin1Char('\r'); break;
        default: return false;
        }
    }
    return true;
}

QString SizeText(const TShownText& text)
{
    // Gives "13px" or "10.5pt". Read tells the unit by these two endings.
    return text.PixelSize > 0 ? QString::number(text.PixelSize) + QStringLiteral("px")
                              : QString::number(text.PointSize) + QStringLiteral("pt");
}

}  // namespace

QString TShownText::FontKey() const
{
    // A window text of 13 pixels and normal weight gives "@window 13px 400", with " italic" behind
    // it when slanted.
    return Face + QLatin1Char(' ') + SizeText(*this) + QLatin1Char(' ') + QString::number(Weight)
        + (Italic ? QStringLiteral(" italic") : QString());
}

QFont TShownText::Font() const
{
    QFont font;
    // The 13 has no effect on the result, as the size is set below in every case. Setting pixels
    // or points replaces the other, so the size a base font came with does not linger.
    if (Face == WindowFace)
        font = FormLayout::WindowFont(13);
    else if (Face == DefaultFace)
        font = QApplication::font();
    else
        font.setFamily(Face);
    if (PixelSize > 0)
        font.setPixelSize(PixelSize);
    else
        font.setPointSizeF(PointSize);
    font.setWeight(QFont::Weight(Weight));
    font.setItalic(Italic);
    return font;
}

TStartupTexts StartupTexts::Collect(const QWidget* window)
{
    return TWalker(window).Walk();
}

void StartupTexts::CollectAtFirstPaint(QWidget* window, std::function<void(const TStartupTexts&)> done)
{
    // Not a leak: the window owns the collector. The call has to come before the window is first
    // painted, or a later paint is taken for the first.
    new TFirstPaintCollector(window, std::move(done));
}

QByteArray StartupTexts::Write(const TStartupTexts& texts)
{
    QString out = QStringLiteral(
        "# The texts of the editor's first paint on examples/Savedat1.KRV (bench/StartupTexts.h).\n"
        "# Written by write_startup_texts: %1\n"
        "# x\ty\twidth\theight\tflags\tface\tsize\tweight\titalic\ttext\n")
                      .arg(QString::fromLatin1(RegenerateCommand));
    out += QStringLiteral("window\t%1\t%2\n").arg(texts.Window.width()).arg(texts.Window.height());
    for (const TShownText& text : texts.Texts) {
        // Ten fields, in the order Read takes them by index. Only the text is escaped; the face is
        // written as it is.
        const QStringList fields{QString::number(text.Place.x()),
                                 QString::number(text.Place.y()),
                                 QString::number(text.Place.width()),
                                 QString::number(text.Place.height()),
                                 QString::number(text.Flags),
                                 text.Face,
                                 SizeText(text),
                                 QString::number(text.Weight),
                                 QString::number(text.Italic ? 1 : 0),
                                 Escaped(text.Text)};
        out += fields.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return out.toUtf8();
}

bool StartupTexts::Read(const QByteArray& data, TStartupTexts& texts, QString& error)
{
    // What texts held before is lost even when reading fails, and after a failure it holds the
    // lines read so far. error is set only on failure.
    texts = TStartupTexts();
    const QStringList lines = QString::fromUtf8(data).split(QLatin1Char('\n'));
    bool sized = false;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString& line = lines.at(n);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        // n counts from 0 and includes comments and empty lines, so n + 1 is the line number an
        // editor shows.
        auto fail = [&](const char* why) {
            error = QStringLiteral("line %1: %2: %3").arg(n + 1).arg(QLatin1String(why), line);
            return false;
        };
        // Nine flags for ten fields: the face has no number to convert and is checked for being
        // empty instead. All start true, so a flag turns false only through a conversion that
        // fails.
        bool ok[9] = {true, true, true, true, true, true, true, true, true};
        // This word cannot be mistaken for a text's line, which starts with a number. The line may
        // stand anywhere in the file, and a second one replaces the first.
        if (fields.at(0) == QLatin1String("window")) {
            if (fields.size() != 3)
                return fail("not \"window W H\"");
            texts.Window = QSize(fields.at(1).toInt(&ok[0]), fields.at(2).toInt(&ok[1]));
            if (!ok[0] || !ok[1])
                return fail("the window's size is no number");
            sized = true;
            continue;
        }
        // Tabs inside a text are escaped, so the count is exact, and an empty text still makes a
        // tenth field.
        if (fields.size() != 10)
            return fail("not ten fields");
        TShownText text;
        text.Place = QRect(fields.at(0).toInt(&ok[0]), fields.at(1).toInt(&ok[1]), fields.at(2).toInt(&ok[2]),
                           fields.at(3).toInt(&ok[3]));
        text.Flags = fields.at(4).toInt(&ok[4]);
        text.Face = fields.at(5);
        // "13px" sets PixelSize to 13 and leaves PointSize at -1; "9pt" does the opposite. Any
        // other ending counts as a field that does not read.
        const QString& size = fields.at(6);
        if (size.endsWith(QLatin1String("px")))
            text.PixelSize = size.chopped(2).toInt(&ok[5]);
        else if (size.endsWith(QLatin1String("pt")))
            text.PointSize = size.chopped(2).toDouble(&ok[5]);
        else
            ok[5] = false;
        text.Weight = fields.at(7).toInt(&ok[6]);
        text.Italic = fields.at(8).toInt(&ok[7]) != 0;
        ok[8] = Unescaped(fields.at(9), text.Text);
        if (std::find(std::begin(ok), std::end(ok), false) != std::end(ok) || text.Face.isEmpty())
            return fail("a field does not read");
        texts.Texts.push_back(std::move(text));
    }
    // Empty data ends here, while a file with a window line and no texts is accepted.
    if (!sized) {
        error = QStringLiteral("no line \"window W H\"");
        return false;
    }
    return true;
}

QStringList StartupTexts::Keys(const TStartupTexts& texts)
{
    QStringList keys;
    // Place, flags and window size are left out of the key. Escaping keeps each key on one line
    // with a single tab, and the plain comparison of sort does not depend on the locale.
    for (const TShownText& text : texts.Texts)
        keys.append(text.FontKey() + QLatin1Char('\t') + Escaped(text.Text));
    std::sort(keys.begin(), keys.end());
    return keys;
}
