#pragma once
// How the window's controls are made: the fonts the layout was drawn with,
// text colours, and controls placed by left, top, width and height, each
// carrying its name as its objectName; then grown to the sizes the style in
// use needs to draw them (FitPage, FitAround). Shared by the files that
// build the pages of TForm1.

#include "kit/TCharacterMap.h"
#include "kit/TStringGrid.h"
#include "kit/TTextColours.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRawFont>
#include <QScrollArea>
#include <QStatusBar>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace FormLayout {

// "굴림" is the face the layout was drawn with; where it is missing, the
// common Korean faces keep Hangul from turning into boxes. Only the faces
// the system has are named, found once: each missing one would cost every
// font of the window a search through the system's substitutions.
inline const QStringList& WindowFamilies()
{
    static const QStringList families = [] {
        // One look at the list of families the database already holds, not a
        // query per face.
        const QStringList system = QFontDatabase::families();
        QStringList found;
        for (const QString& family : {QStringLiteral("굴림"), QStringLiteral("Gulim"), QStringLiteral("NanumGothic"),
                                      QStringLiteral("Noto Sans CJK KR"), QStringLiteral("Malgun Gothic"),
                                      QStringLiteral("Noto Sans KR")})
            if (system.contains(family, Qt::CaseInsensitive))
                found.append(family);
        return found;
    }();
    return families;
}

inline QFont WindowFont(int pixelSize, bool bold = false)
{
    QFont font;
    if (!WindowFamilies().isEmpty())
        font.setFamilies(WindowFamilies());
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// The layout's colour of a text, readable on the palette in use.
inline void SetTextColour(QWidget* widget, const QColor& colour)
{
    TTextColours::Set(widget, colour);
}

// A control at left,top; with a width, also of that size. name may be null
// for the captions the layout leaves unnamed.
template <class W>
W* Make(QWidget* parent, const char* name, int left, int top, int width = -1, int height = -1)
{
    W* widget = new W(parent);
    if (name)
        widget->setObjectName(QString::fromLatin1(name));
    if (width < 0) {
        widget->move(left, top);
    } else {
        widget->setGeometry(left, top, width, height);
    }
    return widget;
}

// A label sized to its text.
inline QLabel* MakeLabel(QWidget* parent, const char* name, const char* text, int left, int top,
                         const QFont& font)
{
    QLabel* label = Make<QLabel>(parent, name, left, top);
    label->setFont(font);
    label->setText(QString::fromUtf8(text));
    label->adjustSize();
    return label;
}

// ---- Sizes from the style ------------------------------------------------
// The layout's places and sizes are where each control starts. A control
// then takes the size its style needs to draw its frame and its whole text
// (sizeHint, QStyle::sizeFromContents, the style's contents rectangles);
// the controls to its right and below move over as far as it grew, rows
// together, and its box grows around it. Under Qt's own style at the
// layout's scale little moves; a style of roomier controls (Adwaita) gets a
// larger window of the same arrangement.

// The character of first..last that font draws widest, measured one by one
// (once for each font).
inline QChar WidestChar(const QFont& font, char16_t first, char16_t last)
{
    static QHash<QString, QChar> known;
    const QString key = font.key() + QLatin1Char('/') + QString::number(first);
    if (const auto found = known.constFind(key); found != known.constEnd())
        return *found;
    const QFontMetrics metrics(font);
    QChar wide(first);
    int most = 0;
    for (char16_t c = first; c <= last; ++c) {
        const int advance = metrics.horizontalAdvance(QChar(c));
        if (advance > most) {
            most = advance;
            wide = QChar(c);
        }
    }
    known.insert(key, wide);
    return wide;
}

// More than any character of first..last is wide in font, or INT_MAX when
// that is not known. Qt takes a character from the first font it picks for
// the character's writing system when that font has it; here that font of
// system must have every character of the block. None is then wider than
// the widest glyph of that font, with room for rounding to the pixel grid
// and a bold drawn by thickening. Reading the character map and the font's
// header costs little; measuring every character of a block as large as
// Hangul's 11,172 syllables costs most of what opening the window costs.
inline int WideBound(const QFont& font, QFontDatabase::WritingSystem system, char32_t first, char32_t last)
{
    static QHash<QString, int> known;
    const QString key = font.key() + QLatin1Char('/') + QString::number(system) + QLatin1Char('/') + QString::number(first);
    if (const auto found = known.constFind(key); found != known.constEnd())
        return *found;
    int bound = INT_MAX;
    const QRawFont raw = QRawFont::fromFont(font, system);
    if (raw.isValid() && raw.maxCharWidth() > 0) {
        const QByteArray maxp = raw.fontTable("maxp");
        const int glyphCount = maxp.size() >= 6 ? int(uchar(maxp.at(4))) << 8 | uchar(maxp.at(5)) : 0;
        TCharacterMap::TCoverage coverage = TCharacterMap::Covers(raw.fontTable("cmap"), glyphCount, first, last);
        if (coverage == TCharacterMap::Unknown) {
            // A map not read here: the font engine looks up each character.
            QString block;
            for (char32_t c = first; c <= last; ++c)
                block.append(QChar(char16_t(c)));
            const QList<quint32> glyphs = raw.glyphIndexesForString(block);
            coverage = glyphs.size() == block.size() && !glyphs.contains(0u) ? TCharacterMap::Covered
                                                                             : TCharacterMap::Missing;
        }
        if (coverage == TCharacterMap::Covered)
            bound = int(std::ceil(raw.maxCharWidth() * 1.25)) + 3;
    }
    known.insert(key, bound);
    return bound;
}

// The width of the widest name of bytes bytes of code page 949 in font: of
// ASCII, of Hangul or of full-width letters, each its widest character
// repeated. A name of Hangul or of full-width letters (two bytes a letter)
// is measured only when it could be the widest.
inline int WidestName(const QFont& font, int bytes)
{
    static QHash<QString, int> known;
    const QString key = font.key() + QLatin1Char('/') + QString::number(bytes);
    if (const auto found = known.constFind(key); found != known.constEnd())
        return *found;
    const QFontMetrics metrics(font);
    auto width = [&](char16_t first, char16_t last, int count) {
        const QString name(count, WidestChar(font, first, last));
        return std::max(metrics.horizontalAdvance(name), metrics.size(0, name).width());
    };
    int widest = width(0x21, 0x7E, bytes);
    auto couldBeWider = [&](int bound) { return bound == INT_MAX || qint64(bound) * (bytes / 2) >= widest; };
    // Full-width letters are of the Latin script, the signs of none.
    if (couldBeWider(std::max(WideBound(font, QFontDatabase::Latin, 0xFF01, 0xFF5E),
                              WideBound(font, QFontDatabase::Any, 0xFF01, 0xFF5E))))
        widest = std::max(widest, width(0xFF01, 0xFF5E, bytes / 2));
    if (couldBeWider(WideBound(font, QFontDatabase::Korean, 0xAC00, 0xD7A3)))
        widest = std::max(widest, width(0xAC00, 0xD7A3, bytes / 2));
    known.insert(key, widest);
    return widest;
}

// Marks a name field (a line edit or a label) to be kept wide enough for
// any name of bytes bytes: it then shows every name whole, from its first
// letter.
inline const char* const NameBytes = "mv4NameBytes";
inline void HoldName(QWidget* field, int bytes)
{
    field->setProperty(NameBytes, bytes);
}

// The width a column of a list needs for texts, in its headings and cells.
inline int ColumnWidth(const TStringGrid* grid, const QString& heading, const QString& cell)
{
    const QStyle* style = grid->style();
    const int headingMargin = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grid->horizontalHeader());
    // A cell's text keeps the focus frame's margin and a pixel each side.
    const int cellMargin = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
    return std::max(grid->horizontalHeader()->fontMetrics().horizontalAdvance(heading) + headingMargin,
                    grid->fontMetrics().horizontalAdvance(cell) + cellMargin);
}

namespace Fit {

// Where a line edit shows its text, as QLineEdit finds it: the style's
// contents less the text margins and QLineEdit's own 2 pixels each side.
inline QRect EditRoom(const QLineEdit* edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    option.state |= QStyle::State_Sunken;
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    return contents.marginsRemoved(edit->textMargins()).adjusted(2, 0, -2, 0);
}

// The width an edit's text takes before the edit scrolls it: the text, the
// cursor and the glyphs' overhang.
inline int EditText(const QFontMetrics& metrics, int advance)
{
    return advance + 1 + std::max(0, -metrics.minLeftBearing()) + std::max(0, -metrics.minRightBearing());
}

// How much larger a button must be for its text to fit where its style draws it.
inline QSize ButtonGrowth(const QPushButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    const QSize text = button->fontMetrics().size(Qt::TextShowMnemonic, option.text);
    return QSize(std::max(0, text.width() - room.width()), std::max(0, text.height() - room.height()));
}

inline int ComboGrowth(const QComboBox* box)
{
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    option.frame = box->hasFrame();
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
    const QFontMetrics metrics(box->lineEdit() ? box->lineEdit()->font() : box->font());
    int widest = metrics.size(0, box->currentText()).width();
    for (int i = 0; i < box->count(); ++i)
        widest = std::max(widest, metrics.size(0, box->itemText(i)).width());
    // The edit inside keeps 2 pixels each side, and one for the cursor.
    return std::max(0, widest + 5 - field.width());
}

// The size widget needs, no smaller than it is (a check box takes its own):
// a combo box or a check box as high as its style draws it, a field or a
// button as its text needs inside the style's frame (the spin boxes see to
// theirs, TFieldStyle), a label as its text.
inline QSize Needed(QWidget* widget)
{
    QSize size = widget->size();
    const int nameBytes = widget->property(NameBytes).toInt();
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (label->wordWrap())
            size.setHeight(std::max(size.height(), label->heightForWidth(size.width())));
        else
            size = size.expandedTo(label->sizeHint()).expandedTo(label->minimumSize());
        if (nameBytes > 0)
            size.setWidth(std::max(size.width(), WidestName(label->font(), nameBytes) + label->width()
                                                     - label->contentsRect().width() + 2 * label->margin()));
    } else if (auto* box = qobject_cast<QCheckBox*>(widget)) {
        size = box->sizeHint();
    } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
        size += ButtonGrowth(button);
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        size = QSize(size.width() + ComboGrowth(combo), std::max(size.height(), combo->sizeHint().height()));
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        const QFontMetrics metrics(edit->font());
        const QRect room = EditRoom(edit);
        size.setHeight(size.height() + std::max(0, metrics.height() - room.height()));
        if (nameBytes > 0)
            size.setWidth(size.width() + std::max(0, EditText(metrics, WidestName(edit->font(), nameBytes)) - room.width()));
    } else if (auto* pages = qobject_cast<QTabWidget*>(widget)) {
        // Each page holds its controls (FitPage gave it its least size).
        size = size.expandedTo(pages->minimumSizeHint());
    }
    return size;
}

// A box, a panel or a page: laid out by Children.
inline bool IsBox(const QWidget* widget)
{
    if (qobject_cast<const QGroupBox*>(widget))
        return true;
    return widget->metaObject() == &QWidget::staticMetaObject || widget->metaObject() == &QFrame::staticMetaObject;
}

// A text beside a control: it keeps its place in the control's row.
inline bool IsField(const QWidget* widget)
{
    return qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QComboBox*>(widget)
        || qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QPushButton*>(widget);
}

struct TPlaced {
    QWidget* Widget;
    QRect Old;
    QSize New;
    int Dx = 0;
    int Dy = 0;
    int Buddy = -1;  // the field a label stands beside
};

inline bool Overlap(int a1, int a2, int b1, int b2)
{
    return a1 < b2 && b1 < a2;
}

// Gives container's controls the sizes they need and moves their right and
// lower neighbours over; returns the size container needs around them (a
// page: just its controls; a box or the window: its margins kept too).
inline QSize Children(QWidget* container, bool keepMargins)
{
    std::vector<TPlaced> placed;
    for (QWidget* child : container->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        const bool hidden = child->testAttribute(Qt::WA_WState_ExplicitShowHide) && child->isHidden();
        // The status bar keeps to the window's bottom edge by itself.
        if (child->isWindow() || hidden || child->objectName().startsWith(QLatin1String("qt_"))
            || qobject_cast<QStatusBar*>(child))
            continue;
        placed.push_back({child, child->geometry(), child->size()});
    }
    if (placed.empty())
        return container->size();
    for (TPlaced& item : placed)
        item.New = IsBox(item.Widget) ? Children(item.Widget, true).expandedTo(item.Old.size()) : Needed(item.Widget);

    const int count = static_cast<int>(placed.size());
    // A label's field: the nearest control in its row.
    for (int i = 0; i < count; ++i) {
        if (!qobject_cast<QLabel*>(placed[i].Widget))
            continue;
        const QRect& label = placed[i].Old;
        int nearest = INT_MAX;
        for (int j = 0; j < count; ++j) {
            const QRect& field = placed[j].Old;
            if (!IsField(placed[j].Widget) || label.center().y() < field.top() || label.center().y() > field.bottom())
                continue;
            const int distance = std::min(std::abs(field.left() - label.right()), std::abs(label.left() - field.right()));
            if (distance < nearest) {
                nearest = distance;
                placed[i].Buddy = j;
            }
        }
    }
    // Until nothing moves: a control stands right of each control of its row
    // (the middle of either lies within the other's height) whose middle
    // lies left of it, as far from it as before; and below each control
    // over or under it whose middle lies above it, clear of it and, between
    // framed controls, as far apart as before (a text may come up to the
    // control above it). A label keeps the middle of its field's row.
    auto sameRow = [](const QRect& a, const QRect& b) {
        return (a.center().y() >= b.top() && a.center().y() <= b.bottom())
            || (b.center().y() >= a.top() && b.center().y() <= a.bottom());
    };
    // Every pass moves something further, and nothing moves further than all
    // the growth before it: a pass per control is plenty.
    bool moved = true;
    for (int pass = 0; moved && pass <= count; ++pass) {
        moved = false;
        for (int i = 0; i < count; ++i) {
            TPlaced& item = placed[i];
            int dx = 0;
            int dy = 0;
            for (int j = 0; j < count; ++j) {
                const TPlaced& other = placed[j];
                if (j == i)
                    continue;
                if (sameRow(item.Old, other.Old) && other.Old.center().x() < item.Old.left()) {
                    const int gap = std::max(0, item.Old.left() - other.Old.right() - 1);
                    dx = std::max(dx, other.Old.left() + other.Dx + other.New.width() + gap - item.Old.left());
                }
                // A column stays a column, a row of framed controls a row
                // (a label keeps to its field).
                const bool spaced = !qobject_cast<QLabel*>(item.Widget) && !qobject_cast<QLabel*>(other.Widget);
                if (other.Old.left() == item.Old.left())
                    dx = std::max(dx, other.Dx);
                if (spaced && other.Old.top() == item.Old.top())
                    dy = std::max(dy, other.Dy);
                if (Overlap(item.Old.left(), item.Old.right() + 1, other.Old.left(), other.Old.right() + 1)
                    && other.Old.center().y() < item.Old.top()) {
                    const int gap = spaced ? std::max(0, item.Old.top() - other.Old.bottom() - 1) : 0;
                    dy = std::max(dy, other.Old.top() + other.Dy + other.New.height() + gap - item.Old.top());
                }
            }
            if (item.Buddy >= 0) {
                const TPlaced& field = placed[item.Buddy];
                dy = std::max(dy, field.Dy + (field.New.height() - field.Old.height()) / 2);
            }
            if (dx > item.Dx || dy > item.Dy) {
                item.Dx = std::max(item.Dx, dx);
                item.Dy = std::max(item.Dy, dy);
                moved = true;
            }
        }
    }

    QRect before;
    QRect after;
    for (const TPlaced& item : placed) {
        before |= item.Old;
        after |= QRect(item.Old.topLeft() + QPoint(item.Dx, item.Dy), item.New);
    }
    // A list that reached down to its page's bottom still does.
    for (TPlaced& item : placed) {
        if (qobject_cast<TStringGrid*>(item.Widget) && item.Old.bottom() >= before.bottom() - 4)
            item.New.setHeight(item.New.height() + after.bottom() - before.bottom());
        item.Widget->setGeometry(QRect(item.Old.topLeft() + QPoint(item.Dx, item.Dy), item.New));
    }
    if (!keepMargins)
        return QSize(after.right() + 1, after.bottom() + 1);
    // Margins where the children left them; a box's frame keeps 4 pixels at least.
    const int frame = qobject_cast<QGroupBox*>(container) ? 4 : 0;
    const int right = container->width() - before.right() - 1;
    const int bottom = container->height() - before.bottom() - 1;
    return QSize(after.right() + 1 + (right >= 0 ? right : frame), after.bottom() + 1 + (bottom >= 0 ? bottom : frame))
        .expandedTo(container->size());
}

}  // namespace Fit

// Lays out what holds pages (a page control) and its neighbours again, up
// to the window, which grows to hold them: after a page or a box grew.
inline void FitAround(QWidget* pages)
{
    for (QWidget* holder = pages->parentWidget(); holder; holder = holder->parentWidget()) {
        QSize need = holder->size();
        for (int pass = 0; pass < 3; ++pass)
            need = Fit::Children(holder, true);
        // A window at a fractional scale may come back a pixel smaller than
        // asked, its size rounded to whole pixels of the screen.
        if (need.width() > holder->width() || need.height() > holder->height()) {
            const qreal ratio = holder->devicePixelRatioF();
            if (holder->isWindow() && ratio != std::floor(ratio))
                need += QSize(1, 1);
            holder->resize(need.expandedTo(holder->size()));
        }
        // A scroll area shows what does not fit its window.
        QWidget* viewport = holder->parentWidget();
        if (holder->isWindow() || (viewport && qobject_cast<QScrollArea*>(viewport->parentWidget())))
            break;
    }
}

namespace Fit {

inline void Page(QWidget* page)
{
    for (int pass = 0; pass < 3; ++pass) {
        const QSize need = Children(page, false);
        if (need == page->minimumSize())
            break;
        page->setMinimumSize(need);
    }
}

// Lays a page out again each time it shows: a field takes another style
// once it has its size (TFieldStyle, when it is shown), and the lists of
// the combo boxes are filled after the page is built.
class TRefit : public QObject
{
public:
    TRefit(QWidget* page, QWidget* pages) : QObject(page), FPages(pages) { page->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            Page(static_cast<QWidget*>(watched));
            FitAround(FPages);
        }
        return false;
    }

private:
    QWidget* FPages;
};

}  // namespace Fit

// Lays out page's controls at the sizes the style needs, gives the page as
// much room (its least size) and lays out pages, the page control, and
// what holds it again; again whenever the page shows.
inline void FitPage(QWidget* page, QWidget* pages)
{
    Fit::Page(page);
    FitAround(pages);
    if (!page->property("mv4Refits").toBool()) {
        page->setProperty("mv4Refits", true);
        new Fit::TRefit(page, pages);
    }
}

}  // namespace FormLayout
