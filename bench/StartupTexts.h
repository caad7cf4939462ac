#pragma once
// The texts of the window's first paint: every text a visible control shows
// (captions of labels, buttons, boxes, tabs and check boxes, the values in
// edits, spin boxes and combo boxes, the cells and headings of the lists'
// rows in view, the status bar's message), each with where it stands in the
// window and the font it is drawn in. write_startup_texts takes them from
// the real window on the demo save into startup_texts.txt; startup_texts
// shows the same texts in plain labels, as start-up's floor; a test walks the
// window again and finds the same texts in the same fonts.
//
// A font is written as the window names it: "@window" for the window's
// faces (FormLayout::WindowFamilies, which depend on the fonts a machine
// has), "@default" for the application's, else the family itself; then its
// size ("13px" or "9pt"), its weight and whether it is italic. The data so
// stay the same on machines with other Korean faces.

#include <QByteArray>
#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QWidget;

struct TShownText {
    QRect Place;            // in the window's coordinates: where the text is laid out
    int Flags = 0;          // Qt::Alignment, with Qt::TextWordWrap for a label that wraps
    QString Face;           // "@window", "@default" or a family
    int PixelSize = -1;     // or, when -1, PointSize
    double PointSize = -1;
    int Weight = QFont::Normal;
    bool Italic = false;
    QString Text;           // as shown: access keys' '&' left out

    // The face, size, weight and style, as written in the data.
    QString FontKey() const;
    // The font the text is drawn in, on this machine.
    QFont Font() const;
};

struct TStartupTexts {
    QSize Window;           // the window's size at its first paint
    std::vector<TShownText> Texts;
};

namespace StartupTexts {

// Every text the visible controls of window show, as they are now.
TStartupTexts Collect(const QWidget* window);

// Calls done with the texts of window's first paint, once that paint is over
// (before any work it queued).
void CollectAtFirstPaint(QWidget* window, std::function<void(const TStartupTexts&)> done);

// The data file: a line "window W H", then a line a text, its fields
// separated by tabs: x y width height flags face size weight italic text
// (tabs, line ends and backslashes in the text written as \t, \n and \\).
// Lines starting with '#' are comments.
QByteArray Write(const TStartupTexts& texts);
// False with error (the line and what is wrong with it) when data does not
// read as such a file.
bool Read(const QByteArray& data, TStartupTexts& texts, QString& error);

// The texts as "font key<TAB>text", sorted, each as often as it is shown:
// what the window and the data must agree on, wherever the texts stand.
QStringList Keys(const TStartupTexts& texts);

// The command that writes the data file anew from the window.
inline const char* const RegenerateCommand = "cmake --build --preset default --target startup_texts_data";

}  // namespace StartupTexts
