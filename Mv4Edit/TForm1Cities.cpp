// The cities page: the list of cities, their development and funds, and the
// occupation shares with their guard against totals over 100.

#include "Mv4Edit/TForm1.h"

#include "Mv4Edit/FormLayout.h"
#include "Mv4Edit/TDataCtrl.h"
#include "kit/TExitWatcher.h"
#include "kit/TFocus.h"
#include "kit/TMessageService.h"
#include "kit/TSpinEdit.h"
#include "kit/TStringGrid.h"
#include "save/RecordRules.h"
#include "save/ShareRules.h"

#include <QAction>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

using namespace FormLayout;

namespace {

const QString TypedOverFull = QStringLiteral("전체 점유율을 100이상은 불가능합니다.");
const QString LeftOverFull =
    QStringLiteral("전체 점유율을 100이상으로 할 수 없습니다. 점유율조정을 새로 해 주십시요");
const char* const DevelopmentNote = "발전도를 9999로 하면 호경기가 일어나지 않습니다.";

const QColor PanelNoteGreen(0x00, 0x80, 0x00);

// A level of 9999 is the top the game knows ("최대값" puts it there); funds
// go to eight digits.
using CityRules::LevelMax;
constexpr qint64 LevelStep = 100;
using CityRules::FundMax;
constexpr qint64 FundStep = 100000;

// A caption inside a group whose own caption is coloured: the captions keep
// the window's black.
QLabel* Caption(QWidget* parent, const char* name, const char* text, int left, int top)
{
    QLabel* label = MakeLabel(parent, name, text, left, top, WindowFont(13));
    SetTextColour(label, Qt::black);
    return label;
}

TSpinEdit* SpinEdit(QWidget* parent, const char* name, int left, int top, int width, qint64 max,
                    qint64 step)
{
    TSpinEdit* edit = Make<TSpinEdit>(parent, name, left, top, width, 21);
    edit->SetRange(0, max);
    edit->SetIncrement(step);
    return edit;
}

QPushButton* Button(QWidget* parent, const char* name, const char* text, int left, int top, int width,
                    int height)
{
    QPushButton* button = Make<QPushButton>(parent, name, left, top, width, height);
    button->setText(QString::fromUtf8(text));
    SetTextColour(button, Qt::black);
    return button;
}

QGroupBox* RedGroup(QWidget* parent, const char* name, const char* title, int left, int top, int width,
                    int height)
{
    QGroupBox* group = Make<QGroupBox>(parent, name, left, top, width, height);
    group->setTitle(QString::fromUtf8(title));
    SetTextColour(group, Qt::red);
    return group;
}

// While the player types (the program clears FOccupyLive while it sets the
// fields itself), the shares may never be pushed past the whole city. The
// field is lowered one step at a time; each step sets the field again, which
// comes back here, so a value typed far over ends where the total is 100 (a
// field already at 0 cannot go lower and stays there). The player hears of
// it once for the edit, when the lowering is done.
void GuardShareTotal(TForm1& f, TSpinEdit* field)
{
    static int lowering = 0;
    if (!ShareRules::ExceedsFull(f.CityOccupy1SpinEdit->Value(), f.CityOccupy2SpinEdit->Value(),
                                 f.CityOccupy3SpinEdit->Value()))
        return;
    ++lowering;
    field->SetValue(field->Value() - 1);
    --lowering;
    if (lowering == 0)
        TMessageService::Show(TypedOverFull, TMessageService::Type::Information, TMessageService::Ok);
}

// The share field the focus goes back to. An empty slot's field is disabled
// and cannot take the focus, so with slot 1 empty it is the first field that
// can; a total over 100 always lies in at least two enabled fields, as a
// disabled one shows 0.
TSpinEdit* FirstShareField(TForm1& f)
{
    for (TSpinEdit* field : {f.CityOccupy1SpinEdit, f.CityOccupy2SpinEdit, f.CityOccupy3SpinEdit}) {
        if (field->isEnabled())
            return field;
    }
    return f.CityOccupy1SpinEdit;
}

}  // namespace

void TForm1::CreateCitiesPage()
{
    CityGrid = Make<TStringGrid>(TabSheet2, "CityGrid", 0, 0, 165, 285);
    CityGrid->SetColCount(2);
    CityGrid->SetRowCount(2);
    CityGrid->SetColWidth(0, std::max(26, ColumnWidth(CityGrid, QStringLiteral("번호"), QStringLiteral("88"))));
    CityGrid->SetColWidth(1, 133);
    CityGrid->SetCell(0, 0, QStringLiteral("번호"));
    CityGrid->SetCell(1, 0, QStringLiteral("도시명"));

    Panel1 = Make<QFrame>(TabSheet2, "Panel1", 172, 4, 321, 241);
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    CityNameLabel = MakeLabel(Panel1, "CityNameLabel", "", 8, 12, WindowFont(16, true));
    SetTextColour(CityNameLabel, Qt::blue);

    GroupBox3 = RedGroup(Panel1, "GroupBox3", "발전도", 4, 40, 313, 81);
    Caption(GroupBox3, nullptr, "발 전 도", 52, 12);
    Caption(GroupBox3, nullptr, "예 비 비", 120, 12);
    Caption(GroupBox3, nullptr, "상  업", 12, 36);
    Caption(GroupBox3, nullptr, "군  사", 12, 56);
    CityTradeLevelSpinEdit = SpinEdit(GroupBox3, "CityTradeLevelSpinEdit", 52, 32, 57, LevelMax, LevelStep);
    CityTradeValueSpinEdit = SpinEdit(GroupBox3, "CityTradeValueSpinEdit", 116, 32, 89, FundMax, FundStep);
    CityArmsLevelSpinEdit = SpinEdit(GroupBox3, "CityArmsLevelSpinEdit", 52, 56, 57, LevelMax, LevelStep);
    CityArmsValueSpinEdit = SpinEdit(GroupBox3, "CityArmsValueSpinEdit", 116, 52, 89, FundMax, FundStep);
    BitBtn3 = Button(GroupBox3, "BitBtn3", "초기값(&I)", 236, 24, 57, 21);
    BitBtn4 = Button(GroupBox3, "BitBtn4", "최대값(&M)", 236, 52, 57, 21);

    GroupBox4 = RedGroup(Panel1, "GroupBox4", "점유율", 4, 120, 313, 113);
    Label26 = Caption(GroupBox4, "Label26", "점유율(%)", 12, 20);
    Label27 = Caption(GroupBox4, "Label27", "세력", 84, 20);
    CityOccupy1SpinEdit = SpinEdit(GroupBox4, "CityOccupy1SpinEdit", 12, 36, 57, ShareRules::FullShare, 1);
    CityOccupy2SpinEdit = SpinEdit(GroupBox4, "CityOccupy2SpinEdit", 12, 60, 57, ShareRules::FullShare, 1);
    CityOccupy3SpinEdit = SpinEdit(GroupBox4, "CityOccupy3SpinEdit", 12, 84, 57, ShareRules::FullShare, 1);
    CityOccupyForce1Label = Caption(GroupBox4, "CityOccupyForce1Label", "", 84, 40);
    CityOccupyForce2Label = Caption(GroupBox4, "CityOccupyForce2Label", "", 84, 64);
    CityOccupyForce3Label = Caption(GroupBox4, "CityOccupyForce3Label", "", 84, 88);
    BitBtn5 = Button(GroupBox4, "BitBtn5", "점유율얻기(&G)", 124, 12, 81, 25);
    BitBtn6 = Button(GroupBox4, "BitBtn6", "독점(&D)", 212, 12, 81, 25);

    // A panel whose caption is the note, centred as a panel's caption is.
    Panel2 = Make<QLabel>(TabSheet2, "Panel2", 172, 248, 321, 37);
    Panel2->setFrameShape(QFrame::Panel);
    Panel2->setFrameShadow(QFrame::Raised);
    Panel2->setAlignment(Qt::AlignCenter);
    Panel2->setText(QString::fromUtf8(DevelopmentNote));
    SetTextColour(Panel2, PanelNoteGreen);

    FitPage(TabSheet2, PageControl1);

    connect(CityGrid, &TStringGrid::Click, this, &TForm1::CityGridClick);
    // Right-click or the menu key: the commands for every city listed.
    CitiesMaxAllAction = new QAction(QStringLiteral("모든 도시 최대값"), this);
    CitiesMaxAllAction->setObjectName(QStringLiteral("CitiesMaxAllAction"));
    connect(CitiesMaxAllAction, &QAction::triggered, this, &TForm1::CitiesMaxAllClick);
    CitiesMonopolizeAllAction = new QAction(QStringLiteral("모든 도시 독점"), this);
    CitiesMonopolizeAllAction->setObjectName(QStringLiteral("CitiesMonopolizeAllAction"));
    connect(CitiesMonopolizeAllAction, &QAction::triggered, this, &TForm1::CitiesMonopolizeAllClick);
    CityGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(CityGrid, &QWidget::customContextMenuRequested, this, &TForm1::CityGridContextMenu);
    connect(BitBtn3, &QPushButton::clicked, this, &TForm1::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TForm1::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TForm1::BitBtn5Click);
    connect(BitBtn6, &QPushButton::clicked, this, &TForm1::BitBtn6Click);
    connect(CityOccupy1SpinEdit, &TSpinEdit::Change, this, &TForm1::CityOccupy1SpinEditChange);
    connect(CityOccupy2SpinEdit, &TSpinEdit::Change, this, &TForm1::CityOccupy2SpinEditChange);
    connect(CityOccupy3SpinEdit, &TSpinEdit::Change, this, &TForm1::CityOccupy3SpinEditChange);
    // Innermost first: the share total is checked before the city is stored.
    Exits().Watch(GroupBox4, [this] { GroupBox4Exit(); });
    Exits().Watch(Panel1, [this] { Panel1Exit(); });
    AddEnterChain({{CityGrid, CityTradeLevelSpinEdit},
                   {CityTradeLevelSpinEdit, CityTradeValueSpinEdit},
                   {CityTradeValueSpinEdit, CityArmsLevelSpinEdit},
                   {CityArmsLevelSpinEdit, CityArmsValueSpinEdit},
                   {CityArmsValueSpinEdit, CityTradeLevelSpinEdit}});
}

void TForm1::CityGridClick()
{
    FDataCtrl->ShowCity();
}

void TForm1::Panel1Exit()
{
    FDataCtrl->StoreCity();
}

void TForm1::BitBtn3Click()
{
    FDataCtrl->ShowCity();
}

void TForm1::BitBtn4Click()
{
    FDataCtrl->SetCityMax();
}

void TForm1::CityOccupy1SpinEditChange()
{
    if (FDataCtrl && FDataCtrl->FOccupyLive)
        GuardShareTotal(*this, CityOccupy1SpinEdit);
}

void TForm1::CityOccupy2SpinEditChange()
{
    if (FDataCtrl && FDataCtrl->FOccupyLive)
        GuardShareTotal(*this, CityOccupy2SpinEdit);
}

void TForm1::CityOccupy3SpinEditChange()
{
    if (FDataCtrl && FDataCtrl->FOccupyLive)
        GuardShareTotal(*this, CityOccupy3SpinEdit);
}

// Only a city whose stored shares already total more than 100 gets here with
// the message: typing cannot push them over. The focus goes back into the
// shares, which keeps the player in the city until they are set right.
void TForm1::GroupBox4Exit()
{
    // A city may be stored with shares over 100 in all (by the game, or as
    // an undone step left it). Shares the player left as shown are nothing
    // of the player's to refuse when the window closes, an undo or a redo
    // moves on, or the file is looked at again.
    if (FLeavingAll && FDataCtrl->SharesAsShown())
        return;
    if (!ShareRules::ExceedsFull(CityOccupy1SpinEdit->Value(), CityOccupy2SpinEdit->Value(),
                                 CityOccupy3SpinEdit->Value()))
        return;
    TMessageService::Show(LeftOverFull, TMessageService::Type::Information, TMessageService::Ok);
    if (GroupBox4->isVisible()) {
        TFocus::Enter(FirstShareField(*this));
        return;
    }
    // The player is changing pages. The page cannot be changed back while it
    // is changing, so the focus waits on the page tabs (which keeps the city
    // from being stored) and comes back once the change is done.
    PageControl1->setFocus(Qt::OtherFocusReason);
    QTimer::singleShot(0, this, [this] {
        PageControl1->setCurrentWidget(TabSheet2);
        TFocus::Enter(FirstShareField(*this));
    });
}

void TForm1::BitBtn5Click()
{
    FDataCtrl->TakeShare();
}

void TForm1::BitBtn6Click()
{
    FDataCtrl->Monopolize();
}

void TForm1::CityGridContextMenu(const QPoint& at)
{
    ShowListMenu(CityGrid, at, {CitiesMaxAllAction, CitiesMonopolizeAllAction});
}

void TForm1::CitiesMaxAllClick()
{
    RunListCommand(CityGrid, QStringLiteral("도시 %1곳의 발전도와 예비비를 모두 최대값으로 바꿀까요?"),
                   QStringLiteral("도시"),
                   [this](const std::vector<int>& cities) { FDataCtrl->AllCities(cities, false); });
}

void TForm1::CitiesMonopolizeAllClick()
{
    RunListCommand(CityGrid, QStringLiteral("도시 %1곳을 모두 독점할까요?"), QStringLiteral("도시"),
                   [this](const std::vector<int>& cities) { FDataCtrl->AllCities(cities, true); });
}
