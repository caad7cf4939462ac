#pragma once
// The look of a number or name field whose widest value the application's
// style cannot show whole in the field's fixed size: Fusion, with spin
// buttons a few pixels narrower. Styles of other desktops (Adwaita, the
// high-contrast ones) draw thick frames and large buttons, and a field of
// the window's geometry then cut off a digit or the bottom of its text; such
// a field takes this style instead, and every other control keeps the
// application's.

#include <QEvent>
#include <QProxyStyle>

#include <functional>

class QFontMetrics;
class QLineEdit;
class QRect;
class QString;

class TFieldStyle : public QProxyStyle
{
    Q_OBJECT
public:
    TFieldStyle();

    // The one instance, which lives as long as the application.
    static TFieldStyle* Shared();

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget = nullptr) const override;

    // True when a line edit whose text area (SE_LineEditContents less its
    // text margins) is room shows text without scrolling or clipping it, as
    // QLineEdit decides: the text, the cursor, the bearings and its margins.
    static bool Shows(const QFontMetrics& metrics, const QRect& room, const QString& text);

    // True after the events that may change what a field can show: its
    // polish, a change of style or font, a new size.
    static bool Refits(QEvent::Type type);
    // Gives field the application's style when shows(that style), else this
    // one; text, a child edit that draws the field's text, follows it (a
    // widget's style does not pass to its children), without the margins
    // another style's polish gave it. Does nothing before field is polished.
    static void Fit(QWidget* field, const std::function<bool(QStyle*)>& shows, QLineEdit* text = nullptr);

    // How much narrower the spin buttons are than Fusion's own.
    static constexpr int Narrower = 3;
};
