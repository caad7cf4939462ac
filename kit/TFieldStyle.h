#pragma once
// The look of a number or name field whose widest value the application's
// style cannot show whole in the field's fixed size: Fusion, with spin
// buttons a few pixels narrower. Styles of other desktops (Adwaita, the
// high-contrast ones) draw thick frames and large buttons, and a field of
// the window's geometry then cut off a digit or the bottom of its text; such
// a field takes this style instead, and every other control keeps the
// application's.

#include <QProxyStyle>

class QFontMetrics;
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

    // How much narrower the spin buttons are than Fusion's own.
    static constexpr int Narrower = 3;
};
