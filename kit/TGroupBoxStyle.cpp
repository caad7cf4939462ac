/*
 * Draws group boxes without a check box itself and leaves every other control to the base style.
 * Apply() puts one shared instance on the boxes, and Qt then calls the two overrides.
 * subControlRect() holds all the geometry, and drawComplexControl() asks it for the caption and
 * frame, so layout and painting agree.
 */
#include "kit/TGroupBoxStyle.h"

#include <QApplication>
#include <QGroupBox>
#include <QPainter>
#include <QStyleOptionGroupBox>
#include <qdrawutil.h>

namespace {
// The caption's height: a line of the box's font.
int CaptionHeight(const QStyleOptionComplex* option)
{
    return option->fontMetrics.height();
}
}  // namespace

TGroupBoxStyle::TGroupBoxStyle() = default;

void TGroupBoxStyle::Apply(QWidget* window)
{
    // Made on the first call, which needs the application object to exist already.
    // QWidget::setStyle() takes no ownership, so the application is made the parent. Boxes added
    // to the window later need another call.
    static TGroupBoxStyle* shared = nullptr;
    if (!shared) {
        shared = new TGroupBoxStyle;
        shared->setParent(qApp);
    }
    for (QGroupBox* box : window->findChildren<QGroupBox*>())
        box->setStyle(shared);
}

QRect TGroupBoxStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                                     const QWidget* widget) const
{
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    // drawComplexControl() makes the same test; the two must change together, or a box would be
    // painted by one style and laid out by the other.
    if (control != CC_GroupBox || !box || (box->subControls & SC_GroupBoxCheckBox))
        return QProxyStyle::subControlRect(control, option, sub, widget);
    const QRect rect = box->rect;
    const int height = CaptionHeight(option);
    // The etched line is two pixels thick: with a height of 16 it starts at 7 and covers rows 7
    // and 8, the middle of the caption.
    const int line = height / 2 - 1;
    switch (sub) {
    case SC_GroupBoxLabel: {
        if (box->text.isEmpty())
            return QRect();
        // A space's worth on each side keeps the line off the caption.
        const int width = box->fontMetrics.horizontalAdvance(box->text) + 4;
        // In a box narrower than CaptionLeft the width turns negative; the rectangle then counts
        // as empty, and the frame is drawn unbroken without a caption.
        return QRect(rect.left() + CaptionLeft, rect.top(), qMin(width, rect.width() - CaptionLeft), height);
    }
    case SC_GroupBoxFrame:
        return rect.adjusted(0, qMax(0, line), 0, 0);
    case SC_GroupBoxContents:
        return rect.adjusted(2, qMax(height, 2), -2, -2);
    default:
        return QProxyStyle::subControlRect(control, option, sub, widget);
    }
}

void TGroupBoxStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                        const QWidget* widget) const
{
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (control != CC_GroupBox || !box || (box->subControls & SC_GroupBoxCheckBox)) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const QRect label = subControlRect(CC_GroupBox, option, SC_GroupBoxLabel, widget);
    const QRect frame = subControlRect(CC_GroupBox, option, SC_GroupBoxFrame, widget);
    painter->save();
    // An etched frame, its line interrupted where the caption stands.
    QRegion around(box->rect);
    if (!label.isEmpty())
        around -= label;
    painter->setClipRegion(around);
    qDrawShadeRect(painter, frame, box->palette, true, 1, 0);
    // The caption lies exactly in the area cut out of the clip, so its text would not show with
    // clipping still on.
    painter->setClipping(false);
    if (!label.isEmpty()) {
        const QPalette::ColorRole role = QPalette::WindowText;
        proxy()->drawItemText(painter, label, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextShowMnemonic,
                              box->palette, box->state & State_Enabled, box->text, role);
    }
    painter->restore();
}
