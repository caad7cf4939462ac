// The items page: every item with its state and place, who holds the one
// picked, and stepping an item's state.

#include "Mv4Edit/TForm1.h"

#include "Mv4Edit/FormLayout.h"
#include "Mv4Edit/TDataCtrl.h"
#include "kit/TStringGrid.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

using namespace FormLayout;

namespace {

const char* const HelpText =
    "Space Bar나 더블클릭하면 상태전환\n"
    "이 됩니다. (0-6)\n"
    "\n"
    " 아이템중 이미 인물에게 주었거나 배\n"
    "에 부착한것은  상태를 4로 하면  다시\n"
    "가지고 있는것으로 나옵니다.\n"
    "(술집, 교역소등에서 준것도 해당됨)\n"
    " 도시의 조합에서 파는 아이템은 보유\n"
    "하지 않은것으로 해도  파는곳에 도시\n"
    "이름이 나오지 않으면 다시 팔지 않습\n"
    "니다.";

const char* const AdviceText =
    "아이템은 가능한 한번보유하면 변\n"
    "경하지 않는것이 좋습니다.";

// The notes were laid out in 굴림, whose lines stand 13 pixels apart; the
// faces that stand in for it elsewhere space their lines wider, and the last
// lines would fall outside the label. This label keeps the layout's pitch,
// with the face made as much smaller as it takes for its lines not to overlap.
class TPitchLabel : public QLabel
{
public:
    using QLabel::QLabel;

    // The room the lines take as they are drawn.
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(Fitted());
        const QStringList lines = text().split(QLatin1Char('\n'));
        int width = 0;
        for (const QString& line : lines)
            width = std::max(width, metrics.horizontalAdvance(line));
        return QSize(width, static_cast<int>(lines.size()) * Pitch);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QFont fitted = Fitted();
        QPainter painter(this);
        painter.setFont(fitted);
        painter.setPen(palette().color(foregroundRole()));
        const QFontMetrics metrics(fitted);
        const int baseline = (Pitch + metrics.ascent() - metrics.descent()) / 2;
        const QStringList lines = text().split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i)
            painter.drawText(QPoint(0, i * Pitch + baseline), lines.at(i));
    }

private:
    static constexpr int Pitch = 13;

    QFont Fitted() const
    {
        constexpr int SmallestFace = 9;
        QFont fitted = font();
        while (fitted.pixelSize() > SmallestFace && QFontMetrics(fitted).height() > Pitch)
            fitted.setPixelSize(fitted.pixelSize() - 1);
        return fitted;
    }
};

// A note of fixed size whose text starts at its top left.
QLabel* TextBlock(QWidget* parent, const char* name, const char* text, int left, int top, int width,
                  int height, const QFont& font, const QColor& colour)
{
    QLabel* label = Make<TPitchLabel>(parent, name, left, top, width, height);
    label->setFont(font);
    SetTextColour(label, colour);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setText(QString::fromUtf8(text));
    return label;
}

}  // namespace

void TForm1::CreateItemsPage()
{
    ItemGrid = Make<TStringGrid>(TabSheet3, "ItemGrid", 4, 0, 265, 289);
    ItemGrid->SetColCount(3);
    ItemGrid->SetColWidth(0, std::max(32, ColumnWidth(ItemGrid, QStringLiteral("번호"), QStringLiteral("888"))));
    ItemGrid->SetColWidth(1, 32);
    ItemGrid->SetColWidth(2, 192);
    ItemGrid->setShowGrid(true);  // this list alone also draws its column lines
    ItemGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ItemGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    const QFont plain = WindowFont(13);
    GroupBox9 = Make<QGroupBox>(TabSheet3, "GroupBox9", 276, 4, 217, 77);
    GroupBox9->setTitle(QStringLiteral("아이템정보"));
    Label36 = MakeLabel(GroupBox9, "Label36", "종   류", 8, 20, plain);
    ItemTypeLabel = Make<QLabel>(GroupBox9, "ItemTypeLabel", 60, 20, 153, 16);
    ItemLabel = Make<QLabel>(GroupBox9, "ItemLabel", 8, 40, 50, 16);
    ItemWhomLabel = Make<QLabel>(GroupBox9, "ItemWhomLabel", 60, 40, 153, 16);

    RxLabel3 = MakeLabel(TabSheet3, "RxLabel3", "!주의사항", 276, 84, WindowFont(16));
    SetTextColour(RxLabel3, Qt::red);
    Label37 = TextBlock(TabSheet3, "Label37", HelpText, 276, 108, 218, 143, plain, Qt::red);
    Label39 = TextBlock(TabSheet3, "Label39", AdviceText, 276, 260, 212, 26, WindowFont(13, true), Qt::blue);

    FitPage(TabSheet3, PageControl1);

    connect(ItemGrid, &TStringGrid::Click, this, &TForm1::ItemGridClick);
    connect(ItemGrid, &TStringGrid::DblClick, this, &TForm1::ItemGridDblClick);
    connect(ItemGrid, &TStringGrid::KeyPress, this, &TForm1::ItemGridKeyPress);
}

void TForm1::ItemGridClick()
{
    FDataCtrl->ShowItemInfo();
}

void TForm1::ItemGridDblClick()
{
    FDataCtrl->CycleItemState();
}

void TForm1::ItemGridKeyPress(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        FDataCtrl->CycleItemState();
        break;
    default:
        break;
    }
}
