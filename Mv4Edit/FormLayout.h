#pragma once
// How the window's controls are made: the fonts the layout was drawn with,
// text colours, and controls placed by left, top, width and height, each
// carrying its name as its objectName. Shared by the files that build the
// pages of TForm1.

#include "kit/TTextColours.h"

#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QStringList>
#include <QLabel>
#include <QPalette>
#include <QString>
#include <QWidget>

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

}  // namespace FormLayout
