#pragma once
// The window's coloured texts on any palette. The layout gives each text a
// colour (red, blue, green, or black for plain text); on a palette of
// another lightness the colour keeps its hue and saturation and takes the
// lightness nearest its own at which it reads against its background
// (the contrast ratio of the Web Content Accessibility Guidelines, at least
// 4.5:1). Black means the palette's own text colour.

#include <QColor>
#include <QPalette>

class QWidget;

namespace TTextColours {

// WCAG's relative luminance (0 black .. 1 white) and contrast ratio (1 .. 21).
double Luminance(const QColor& colour);
double Contrast(const QColor& a, const QColor& b);

// colour, or the colour of its hue nearest in lightness that reaches minimum
// against background.
QColor Readable(const QColor& colour, const QColor& background, double minimum = 4.5);

// Gives widget the text colour colour (its label text on the window, its
// button text on the button), readable on its palette, and remembers it for
// Refresh.
void Set(QWidget* widget, const QColor& colour);
// Sets every remembered colour of root and its children again: after the
// palette changed.
void Refresh(QWidget* root);
// Gives the spin boxes inside root's coloured boxes the plain text colour
// (a box's colour is its caption's): once all of them exist.
void SettleBoxes(QWidget* root);

// A dark palette for Fusion, for desktops without a dark theme of their own.
QPalette DarkPalette();
// True when palette's window is dark.
bool IsDark(const QPalette& palette);

}  // namespace TTextColours
