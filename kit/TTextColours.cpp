#include "kit/TTextColours.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QGroupBox>
#include <QVariant>
#include <QWidget>

#include <cmath>

namespace TTextColours {

namespace {

// The colour the layout asked for, kept on the widget.
const char* const LayoutColour = "mv4LayoutColour";

double Channel(double value)
{
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

// Spin boxes draw their arrows in the window text: inside a box of a
// coloured caption they keep the plain one.
void PlainSpinBoxes(QWidget* box)
{
    if (!qobject_cast<QGroupBox*>(box) || box->property(LayoutColour).value<QColor>() == QColor(Qt::black))
        return;
    for (QAbstractSpinBox* spin : box->findChildren<QAbstractSpinBox*>())
        if (!spin->property(LayoutColour).isValid())
            Set(spin, Qt::black);
}

void Apply(QWidget* widget, const QColor& colour)
{
    // The application's palette: the widget's own and its parents' may hold
    // the colours set before (a box's caption colour, which its children
    // inherit).
    const QPalette base = QApplication::palette(widget);
    QPalette palette = widget->palette();
    const bool plain = colour == QColor(Qt::black);
    const QColor onWindow = plain ? base.color(QPalette::WindowText) : Readable(colour, base.color(QPalette::Window));
    const QColor onButton = plain ? base.color(QPalette::ButtonText) : Readable(colour, base.color(QPalette::Button));
    palette.setColor(QPalette::WindowText, onWindow);
    // A group box's colour is its caption's: the controls inside keep their
    // own button texts (a spin box's arrows are drawn in them).
    if (!qobject_cast<QGroupBox*>(widget))
        palette.setColor(QPalette::ButtonText, onButton);
    widget->setPalette(palette);
    PlainSpinBoxes(widget);
}

}  // namespace

double Luminance(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * Channel(rgb.redF()) + 0.7152 * Channel(rgb.greenF()) + 0.0722 * Channel(rgb.blueF());
}

double Contrast(const QColor& a, const QColor& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor Readable(const QColor& colour, const QColor& background, double minimum)
{
    if (Contrast(colour, background) >= minimum)
        return colour;
    // Away from the background's lightness, a step at a time, to black or white.
    const QColor hsl = colour.toHsl();
    const bool lighter = Luminance(background) < 0.18;
    for (int lightness = hsl.lightness(); lightness >= 0 && lightness <= 255; lightness += lighter ? 1 : -1) {
        const QColor candidate = QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), lightness);
        if (Contrast(candidate, background) >= minimum)
            return candidate.toRgb();
    }
    return lighter ? QColor(Qt::white) : QColor(Qt::black);
}

void Set(QWidget* widget, const QColor& colour)
{
    widget->setProperty(LayoutColour, colour);
    Apply(widget, colour);
}

void SettleBoxes(QWidget* root)
{
    for (QGroupBox* box : root->findChildren<QGroupBox*>())
        PlainSpinBoxes(box);
}

void Refresh(QWidget* root)
{
    // Parents first: a child's background is its parent's.
    if (root->property(LayoutColour).isValid())
        Apply(root, root->property(LayoutColour).value<QColor>());
    for (QWidget* child : root->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        Refresh(child);
}

QPalette DarkPalette()
{
    const QColor window(0x35, 0x35, 0x35);
    const QColor text(0xee, 0xee, 0xee);
    const QColor disabled(0x80, 0x80, 0x80);
    QPalette palette(window, window);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, QColor(0x26, 0x26, 0x26));
    palette.setColor(QPalette::AlternateBase, QColor(0x40, 0x40, 0x40));
    palette.setColor(QPalette::ToolTipBase, QColor(0x26, 0x26, 0x26));
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, disabled);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, QColor(0xff, 0x60, 0x60));
    palette.setColor(QPalette::Link, QColor(0x5a, 0xa8, 0xf0));
    palette.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabled);
    palette.setColor(QPalette::Disabled, QPalette::Base, window);
    return palette;
}

bool IsDark(const QPalette& palette)
{
    return Luminance(palette.color(QPalette::Window)) < 0.18;
}

}  // namespace TTextColours
