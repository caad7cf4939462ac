// The persons page: the list of persons, their seven attributes, the items
// they carry, and employing or dismissing them.

#include "Mv4Edit/TForm1.h"

#include "Mv4Edit/FormLayout.h"
#include "Mv4Edit/TDataCtrl.h"
#include "kit/TExitWatcher.h"
#include "kit/TFocus.h"
#include "kit/TSpinEdit.h"
#include "kit/TStringGrid.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

using namespace FormLayout;

namespace {

// The widest name the person panel shows: a name part's or a force's field.
constexpr int PersonNameBytes = 20;

// The attributes and the hp are single bytes in the save; the game keeps
// them at 250 at most.
TSpinEdit* AttributeField(QWidget* box, const char* name, int left, int top)
{
    TSpinEdit* field = Make<TSpinEdit>(box, name, left, top, 53, 21);
    // The upper bound of 250 is below the 255 a byte can hold, so any value kept in this range
    // fits its single byte in the save.
    field->SetRange(0, 250);
    // Three characters are enough for 250, but 999 has three as well, so this only limits the
    // typing; the range above is what bounds the value.
    field->SetMaxBytes(3);
    return field;
}

}  // namespace

// Widgets are created first and wired last, because the connections and the Enter chain use the
// pointers filled in here. FExits must already exist: it is used near the end without a check.
void TForm1::CreatePersonsPage()
{
    const QFont plain = WindowFont(13);

    // The layout put the list 4 pixels left of the page, which cut off the
    // start of "번호": it starts at the page's edge, its right edge where it
    // was, the name column 4 pixels narrower.
    PersonsGrid = Make<TStringGrid>(TabSheet1, "PersonsGrid", 0, 0, 213, 285);
    PersonsGrid->SetColCount(2);
    // The index column takes the larger of 26 pixels and the width measured for its heading and
    // three digits. At 26 the two columns make 26 + 183 = 209 of the grid's 213 pixels.
    PersonsGrid->SetColWidth(0, std::max(26, ColumnWidth(PersonsGrid, QStringLiteral("번호"), QStringLiteral("888"))));
    PersonsGrid->SetColWidth(1, 183);
    // Three digits fill the narrow index column; clipped, they still read
    // better than an ellipsis.
    PersonsGrid->setTextElideMode(Qt::ElideNone);

    Label8 = MakeLabel(TabSheet1, "Label8", "이름", 228, 8, plain);
    PersonsNameLabel = Make<QLabel>(TabSheet1, "PersonsNameLabel", 276, 8, 217, 16);
    PersonsNameLabel->setText(QStringLiteral("인물이름"));
    Label9 = MakeLabel(TabSheet1, "Label9", "소속", 228, 28, plain);
    PersonsForceLabel = Make<QLabel>(TabSheet1, "PersonsForceLabel", 276, 28, 217, 16);
    PersonsForceLabel->setText(QStringLiteral("인물소속"));
    // A person's name and force, as the name tables and the save hold them.
    HoldName(PersonsNameLabel, PersonNameBytes);
    HoldName(PersonsForceLabel, PersonNameBytes);

    // The three buttons are children of the same box as the seven fields, so going from a field to
    // a button does not leave the box that the exit watcher is given below.
    GroupBox1 = Make<QGroupBox>(TabSheet1, "GroupBox1", 220, 52, 273, 109);
    Label11 = MakeLabel(GroupBox1, "Label11", "체력", 8, 20, plain);
    Label12 = MakeLabel(GroupBox1, "Label12", "민첩", 60, 20, plain);
    Label13 = MakeLabel(GroupBox1, "Label13", "매력", 112, 20, plain);
    Label14 = MakeLabel(GroupBox1, "Label14", "지력", 164, 20, plain);
    Label15 = MakeLabel(GroupBox1, "Label15", "정신", 216, 20, plain);
    Label16 = MakeLabel(GroupBox1, "Label16", "운세", 8, 60, plain);
    Label17 = MakeLabel(GroupBox1, "Label17", "HP", 60, 60, plain);
    // PlaceOf in TForm1Undo.cpp pairs each of these seven fields with a save field's name. A field
    // missing there would still have its person shown after an undo, but the focus would go to the
    // list instead of the field.
    PersonsConSpinEdit = AttributeField(GroupBox1, "PersonsConSpinEdit", 4, 36);
    PersonsDexSpinEdit = AttributeField(GroupBox1, "PersonsDexSpinEdit", 56, 36);
    PersonsChaSpinEdit = AttributeField(GroupBox1, "PersonsChaSpinEdit", 108, 36);
    PersonsIntSpinEdit = AttributeField(GroupBox1, "PersonsIntSpinEdit", 160, 36);
    PersonsMinSpinEdit = AttributeField(GroupBox1, "PersonsMinSpinEdit", 212, 36);
    PersonsLucSpinEdit = AttributeField(GroupBox1, "PersonsLucSpinEdit", 4, 76);
    PersonsHpSpinEdit = AttributeField(GroupBox1, "PersonsHpSpinEdit", 56, 76);
    EmployBtn = Make<QPushButton>(GroupBox1, "EmployBtn", 112, 72, 49, 25);
    EmployBtn->setText(QStringLiteral("등용(&H)"));
    BitBtn1 = Make<QPushButton>(GroupBox1, "BitBtn1", 164, 72, 45, 25);
    BitBtn1->setText(QStringLiteral("초기값(&I)"));
    BitBtn2 = Make<QPushButton>(GroupBox1, "BitBtn2", 212, 72, 53, 25);
    BitBtn2->setText(QStringLiteral("최대값(&M)"));

    GroupBox2 = Make<QGroupBox>(TabSheet1, "GroupBox2", 220, 164, 273, 125);
    GroupBox2->setTitle(QStringLiteral("소지아이템"));
    Label18 = MakeLabel(GroupBox2, "Label18", "무     기", 8, 20, plain);
    Label19 = MakeLabel(GroupBox2, "Label19", "방 어 구", 8, 40, plain);
    Label20 = MakeLabel(GroupBox2, "Label20", "소지품1", 8, 60, plain);
    Label21 = MakeLabel(GroupBox2, "Label21", "소지품2", 8, 80, plain);
    Label22 = MakeLabel(GroupBox2, "Label22", "소지품3", 8, 100, plain);
    // These are the addresses of the form's own members, so the loop sets the members themselves.
    // The three arrays run in parallel and must each keep the five entries the loop counts.
    QLabel** const itemLabels[] = {&PersonsItem1Label, &PersonsItem2Label, &PersonsItem3Label,
                                   &PersonsItem4Label, &PersonsItem5Label};
    const char* const itemNames[] = {"PersonsItem1Label", "PersonsItem2Label", "PersonsItem3Label",
                                     "PersonsItem4Label", "PersonsItem5Label"};
    const int itemLefts[] = {68, 68, 68, 68, 66};
    // Tops step by 20 to match the captions: i = 2 gives 20 + 40 = 60, beside Label20, with the
    // text "아이템3".
    for (int i = 0; i < 5; ++i) {
        *itemLabels[i] = Make<QLabel>(GroupBox2, itemNames[i], itemLefts[i], 20 + 20 * i, 200, 16);
        (*itemLabels[i])->setText(QStringLiteral("아이템%1").arg(i + 1));
    }

    FitPage(TabSheet1, PageControl1);

    connect(PersonsGrid, &TStringGrid::Click, this, &TForm1::PersonsGridClick);
    // Right-click or the menu key: the commands for every person listed.
    PersonsMaxAllAction = new QAction(QStringLiteral("보이는 인물 모두 최대값"), this);
    // The form is the action's parent and so owns it; the action reaches the player through the
    // menu that PersonsGridContextMenu opens.
    PersonsMaxAllAction->setObjectName(QStringLiteral("PersonsMaxAllAction"));
    connect(PersonsMaxAllAction, &QAction::triggered, this, &TForm1::PersonsMaxAllClick);
    // Without this policy Qt does not emit customContextMenuRequested, and the connection below
    // would stay silent.
    PersonsGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(PersonsGrid, &QWidget::customContextMenuRequested, this, &TForm1::PersonsGridContextMenu);
    connect(PersonsGrid, &TStringGrid::Enter, this, &TForm1::PersonsGridEnter);
    connect(PersonsGrid, &TStringGrid::DblClick, this, &TForm1::PersonsGridDblClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm1::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm1::BitBtn2Click);
    connect(EmployBtn, &QPushButton::clicked, this, &TForm1::EmployBtnClick);
    // The fields have no change handlers here; their values are stored together when the box is
    // left. The history code commits its step after such an exit.
    FExits->Watch(GroupBox1, [this] { GroupBox1Exit(); });
    // Each pair names a field and the one that follows it. The list leads into the first
    // attribute, and HP leads back there, so the chain circles through the seven fields without
    // returning to the list.
    AddEnterChain({{PersonsGrid, PersonsConSpinEdit},
                   {PersonsConSpinEdit, PersonsDexSpinEdit},
                   {PersonsDexSpinEdit, PersonsChaSpinEdit},
                   {PersonsChaSpinEdit, PersonsIntSpinEdit},
                   {PersonsIntSpinEdit, PersonsMinSpinEdit},
                   {PersonsMinSpinEdit, PersonsLucSpinEdit},
                   {PersonsLucSpinEdit, PersonsHpSpinEdit},
                   {PersonsHpSpinEdit, PersonsConSpinEdit}});
}

// No row is passed on: ShowPerson finds out for itself which person is meant.
void TForm1::PersonsGridClick()
{
    FDataCtrl->ShowPerson();
}

// The same redisplay as for a click, so the panel matches the list whichever of the two signals
// comes.
void TForm1::PersonsGridEnter()
{
    FDataCtrl->ShowPerson();
}

// Only moves the focus; filling the panel is left to the Click and Enter handlers.
void TForm1::PersonsGridDblClick()
{
    TFocus::Enter(PersonsConSpinEdit);
}

void TForm1::GroupBox1Exit()
{
    FDataCtrl->StorePerson();
}

// Filling the panel again replaces values typed but not yet stored. The focus then goes to the
// first attribute, inside the box.
void TForm1::BitBtn1Click()
{
    FDataCtrl->ShowPerson();
    TFocus::Enter(PersonsConSpinEdit);
}

// The focus ends up inside the box, so whatever the fields hold by then goes through StorePerson
// when the box is left.
void TForm1::BitBtn2Click()
{
    FDataCtrl->SetPersonsMax();
    TFocus::Enter(PersonsConSpinEdit);
}

// One button serves for both employing and dismissing; nothing is passed, so the direction is
// decided in ToggleEmploy.
void TForm1::EmployBtnClick()
{
    FDataCtrl->ToggleEmploy();
    TFocus::Enter(PersonsConSpinEdit);
}

// Qt gives the position in the grid's own coordinates, not the screen's, so the grid has to be
// passed along with it.
void TForm1::PersonsGridContextMenu(const QPoint& at)
{
    ShowListMenu(PersonsGrid, at, {PersonsMaxAllAction});
}

void TForm1::PersonsMaxAllClick()
{
    // The %1 in the question stands for the number of persons. The command receives the persons as
    // a list and does not depend on the one picked in the grid.
    RunListCommand(PersonsGrid, QStringLiteral("인물 %1명의 능력치를 모두 최대값으로 바꿀까요?"), QStringLiteral("인물"),
                   [this](const std::vector<int>& persons) { FDataCtrl->MaxAllPersons(persons); });
}
