#pragma once
// Group boxes drawn the classic way: the caption sits on the frame's top
// line, which it interrupts, a few pixels in from the left edge; the line
// runs through the middle of the caption's height, so it passes above
// children placed just below the caption. Everything else is drawn by the
// style underneath.

#include <QProxyStyle>

class QWidget;

class TGroupBoxStyle : public QProxyStyle
{
    Q_OBJECT
public:
    TGroupBoxStyle();

    // Gives every group box inside window this style (one instance, shared,
    // that lives as long as the application).
    static void Apply(QWidget* window);

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;

    // How far in from the left edge the caption starts.
    static constexpr int CaptionLeft = 8;
};
