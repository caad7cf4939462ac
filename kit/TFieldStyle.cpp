#include "kit/TFieldStyle.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QRect>
#include <QStyleFactory>
#include <QStyleOptionFrame>

TFieldStyle::TFieldStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

TFieldStyle* TFieldStyle::Shared()
{
    static TFieldStyle* shared = nullptr;
    if (!shared) {
        shared = new TFieldStyle;
        shared->setParent(qApp);
    }
    return shared;
}

QRect TFieldStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                                  const QWidget* widget) const
{
    const QRect rect = QProxyStyle::subControlRect(control, option, sub, widget);
    if (control != CC_SpinBox || rect.isEmpty())
        return rect;
    // Fusion draws its buttons where this style puts them.
    switch (sub) {
    case SC_SpinBoxUp:
    case SC_SpinBoxDown:
        return rect.adjusted(Narrower, 0, 0, 0);
    case SC_SpinBoxEditField:
        // Up to the frame's one-pixel line.
        return rect.adjusted(-1, -1, Narrower, 1);
    default:
        return rect;
    }
}

QRect TFieldStyle::subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const
{
    // A spin box's edit has no frame of its own: all of it is the text's.
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    if (element == SE_LineEditContents && frame && frame->lineWidth == 0)
        return option->rect;
    return QProxyStyle::subElementRect(element, option, widget);
}

bool TFieldStyle::Shows(const QFontMetrics& metrics, const QRect& room, const QString& text)
{
    // QLineEdit keeps 2 pixels on each side and scrolls a text that leaves
    // no room for the cursor and the glyphs' overhang.
    const int width = metrics.horizontalAdvance(text) + 1 + qMax(0, -metrics.minLeftBearing())
        + qMax(0, -metrics.minRightBearing());
    return width <= room.width() - 4 && metrics.height() <= room.height();
}

bool TFieldStyle::Refits(QEvent::Type type)
{
    return type == QEvent::Polish || type == QEvent::StyleChange || type == QEvent::FontChange
        || type == QEvent::Resize;
}

void TFieldStyle::Fit(QWidget* field, const std::function<bool(QStyle*)>& shows, QLineEdit* text)
{
    // Setting a style sends the field the events that call this again.
    static bool fitting = false;
    if (fitting || !field->testAttribute(Qt::WA_WState_Polished))
        return;
    fitting = true;
    QStyle* wanted = shows(QApplication::style()) ? nullptr : Shared();
    if (wanted ? field->style() != wanted : field->testAttribute(Qt::WA_SetStyle)) {
        field->setStyle(wanted);
        if (text) {
            text->setStyle(wanted);
            if (wanted)
                text->setTextMargins(QMargins());
        }
    }
    fitting = false;
}
