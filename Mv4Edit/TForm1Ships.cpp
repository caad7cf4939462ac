// The ships page: the list of ships, a ship's name, type, gun, fittings and
// sails, its rooms, and the holds and fittings that act at once.

#include "Mv4Edit/TForm1.h"

#include "Mv4Edit/FormLayout.h"
#include "Mv4Edit/TDataCtrl.h"
#include "kit/TByteEdit.h"
#include "kit/TComboBox.h"
#include "kit/TExitWatcher.h"
#include "kit/TFocus.h"
#include "kit/TStringGrid.h"
#include "save/SaveLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

using namespace FormLayout;

namespace {

// A ship's name takes at most 18 bytes, so its 19-byte field keeps a terminator.
constexpr int ShipNameMaxBytes = static_cast<int>(Layout::Ship::NameWidth) - 1;

// The rooms are drawn as five rows of labels, 39 by 13, in the order the
// deck plan reads; Room30 stands in the first row though it shows the first
// room byte.
constexpr int RoomWidth = 39;
constexpr int RoomHeight = 13;
// Left edges, looked up by a label's position in its row. The steps are 52 pixels up to 216 and 48
// after it. There are seven entries, so no row may count more than seven labels.
constexpr int RoomColumns[] = {8, 60, 112, 164, 216, 264, 312};
// One row of consecutively numbered labels, running from First to First + Count - 1, left to
// right.
struct RoomRow {
    int Top;
    int First;  // the first label of the row
    int Count;
};
// The rows cover 3 to 9, 10 to 16, 17 to 23 and 24 to 29. With 0, 30, 1 and 2 from the top row,
// each number from 0 to 30 comes up exactly once; a changed First or Count must keep it so, or a
// label is made twice or its pointer is left unset.
constexpr RoomRow RoomRows[] = {{36, 3, 7}, {52, 10, 7}, {68, 17, 7}, {84, 24, 6}};
constexpr int TopRoomRow = 20;
// Only four labels stand in this row. The last ends at 164 + 39 = 203, which leaves the space from
// 212 on for the figurehead's caption and name.
constexpr int TopRoomLabels[] = {0, 30, 1, 2};

QComboBox* MakeCombo(QWidget* parent, const char* name, int left, int top, int width)
{
    QComboBox* box = Make<TComboBox>(parent, name, left, top, width, 21);
    // Lists longer than 16 entries scroll.
    box->setMaxVisibleItems(16);
    return box;
}

// The width of 73 suits the two columns of the fittings box: a check box at 8 ends at 81, before
// the second column at 84.
QCheckBox* MakeCheck(QWidget* parent, const char* name, const char* text, int left, int top)
{
    QCheckBox* box = Make<QCheckBox>(parent, name, left, top, 73, 17);
    box->setText(QString::fromUtf8(text));
    return box;
}

QLabel* MakeRoom(QWidget* parent, int number, int left, int top)
{
    // The name is built in a local, for example "Room30", so that the characters constData points
    // to stay valid throughout the Make call.
    const QByteArray name = "Room" + QByteArray::number(number);
    return Make<QLabel>(parent, name.constData(), left, top, RoomWidth, RoomHeight);
}

// The array is taken by reference with its size, so only one of exactly RoomLabelCount entries is
// accepted. Labels are stored by number, not by place: 30 is second in the top row, at 60, but
// goes into rooms[30].
void CreateRoomLabels(QWidget* parent, QLabel* (&rooms)[TForm1::RoomLabelCount])
{
    int column = 0;
    for (int number : TopRoomLabels)
        rooms[number] = MakeRoom(parent, number, RoomColumns[column++], TopRoomRow);
    // For the row {52, 10, 7}, i = 3 makes Room13 at 164, 52.
    for (const RoomRow& row : RoomRows) {
        for (int i = 0; i < row.Count; ++i)
            rooms[row.First + i] = MakeRoom(parent, row.First + i, RoomColumns[i], row.Top);
    }
}

QLabel* MakeColouredLabel(QWidget* parent, const char* name, const char* text, int left, int top,
                          const QFont& font, const QColor& colour)
{
    QLabel* label = MakeLabel(parent, name, text, left, top, font);
    SetTextColour(label, colour);
    return label;
}

}  // namespace

// All widgets are made before any signal is connected, so building the page sets off none of the
// handlers below.
void TForm1::CreateShipsPage()
{
    const QFont plain = WindowFont(13);
    const QFont bold = WindowFont(13, true);

    ShipGrid = Make<TStringGrid>(TabSheet4, "ShipGrid", 0, 0, 113, 285);
    ShipGrid->SetColCount(2);
    // Measured for two digits, where the persons list allows for three.
    ShipGrid->SetColWidth(0, std::max(26, ColumnWidth(ShipGrid, QStringLiteral("번호"), QStringLiteral("88"))));
    ShipGrid->SetColWidth(1, 133);

    GroupBox5 = Make<QGroupBox>(TabSheet4, "GroupBox5", 120, 4, 369, 281);
    GroupBox5->setTitle(QStringLiteral("함선"));

    Label28 = MakeLabel(GroupBox5, "Label28", "종류", 4, 16, plain);
    ShipTypeEdit = MakeCombo(GroupBox5, "ShipTypeEdit", 32, 12, 89);
    Label29 = MakeLabel(GroupBox5, "Label29", "이름", 124, 16, plain);
    ShipNameEdit = Make<TByteEdit>(GroupBox5, "ShipNameEdit", 156, 12, 137, 21);
    // The limit counts bytes, not characters, because the save's field has a fixed width in bytes.
    ShipNameEdit->SetMaxBytes(ShipNameMaxBytes);
    HoldName(ShipNameEdit, ShipNameMaxBytes);
    Label30 = MakeLabel(GroupBox5, "Label30", "호", 300, 16, plain);
    Button1 = Make<QPushButton>(GroupBox5, "Button1", 320, 12, 45, 25);
    Button1->setText(QStringLiteral("초기값(&I)"));
    SetTextColour(Button1, Qt::blue);

    Label32 = MakeLabel(GroupBox5, "Label32", "함포", 4, 40, plain);
    GunTypeEdit = MakeCombo(GroupBox5, "GunTypeEdit", 32, 36, 89);
    Label33 = MakeLabel(GroupBox5, "Label33", "선원", 124, 44, plain);
    // Empty for now, as are the durability, the captain's name and the figurehead's name; each has
    // a member so that it can be filled once a ship is shown.
    ShipCrewsLabel = MakeColouredLabel(GroupBox5, "ShipCrewsLabel", "", 152, 44, plain, Qt::red);
    Label35 = MakeLabel(GroupBox5, "Label35", "내구력", 180, 44, plain);
    ShipDurLabel = MakeColouredLabel(GroupBox5, "ShipDurLabel", "", 220, 44, plain, Qt::red);
    Label38 = MakeColouredLabel(GroupBox5, "Label38", "함장:", 256, 44, plain, Qt::blue);
    ShipMasterName = MakeColouredLabel(GroupBox5, "ShipMasterName", "", 288, 44, bold, Qt::blue);
    // The numbers are sized to their text when shown: room for four digits
    // keeps them off the captions after them.
    for (QLabel* number : {ShipCrewsLabel, ShipDurLabel})
        number->setMinimumWidth(number->fontMetrics().horizontalAdvance(QStringLiteral("8888")));

    GroupBox7 = Make<QGroupBox>(GroupBox5, "GroupBox7", 4, 64, 149, 101);
    GroupBox7->setTitle(QStringLiteral("장비추가"));
    AppendCheck1 = MakeCheck(GroupBox7, "AppendCheck1", "선수돛", 8, 12);
    AppendCheck2 = MakeCheck(GroupBox7, "AppendCheck2", "선미돛", 8, 28);
    AppendCheck3 = MakeCheck(GroupBox7, "AppendCheck3", "장갑", 8, 44);
    AppendCheck4 = MakeCheck(GroupBox7, "AppendCheck4", "추가장갑", 8, 60);
    AppendCheck5 = MakeCheck(GroupBox7, "AppendCheck5", "선창1", 84, 12);
    AppendCheck6 = MakeCheck(GroupBox7, "AppendCheck6", "선창2", 84, 28);
    AppendCheck7 = MakeCheck(GroupBox7, "AppendCheck7", "선수포", 84, 44);
    AppendCheck8 = MakeCheck(GroupBox7, "AppendCheck8", "선미포", 84, 60);
    AppendCheck9 = MakeCheck(GroupBox7, "AppendCheck9", "충각", 84, 76);

    GroupBox6 = Make<QGroupBox>(GroupBox5, "GroupBox6", 156, 64, 209, 101);
    GroupBox6->setTitle(QStringLiteral("돛상태"));
    // The three sail captions get no object name and no member, since nothing on this page refers
    // to them again; the box is their parent.
    MakeLabel(GroupBox6, nullptr, "선수", 8, 20, plain);
    SailBox1 = MakeCombo(GroupBox6, "SailBox1", 44, 16, 157);
    MakeLabel(GroupBox6, nullptr, "중앙", 8, 48, plain);
    SailBox2 = MakeCombo(GroupBox6, "SailBox2", 44, 44, 157);
    MakeLabel(GroupBox6, nullptr, "선미", 8, 76, plain);
    SailBox3 = MakeCombo(GroupBox6, "SailBox3", 44, 72, 157);

    GroupBox8 = Make<QGroupBox>(GroupBox5, "GroupBox8", 4, 164, 361, 109);
    GroupBox8->setTitle(QStringLiteral("갑판과선창"));
    CreateRoomLabels(GroupBox8, Room);
    Label34 = MakeColouredLabel(GroupBox8, "Label34", "선수상", 212, 16, plain, Qt::red);
    ShipHeadName = MakeColouredLabel(GroupBox8, "ShipHeadName", "", 260, 16, WindowFont(12, true), Qt::red);

    FitPage(TabSheet4, PageControl1);

    connect(ShipGrid, &TStringGrid::Click, this, &TForm1::ShipGridClick);
    connect(ShipGrid, &TStringGrid::DblClick, this, &TForm1::ShipGridDblClick);
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    // The toggled signal comes for changes made in code as well as for clicks, so these four
    // handlers also run when a ship being shown changes a box.
    connect(AppendCheck1, &QCheckBox::toggled, this, &TForm1::AppendCheck1Click);
    connect(AppendCheck9, &QCheckBox::toggled, this, &TForm1::AppendCheck9Click);
    connect(AppendCheck5, &QCheckBox::toggled, this, &TForm1::AppendCheck5Click);
    connect(AppendCheck6, &QCheckBox::toggled, this, &TForm1::AppendCheck6Click);
    // The boxes for fittings, sails and rooms all lie inside GroupBox5, so this one watch covers
    // the whole panel, and moving between them does not count as leaving.
    Exits().Watch(GroupBox5, [this] { GroupBox5Exit(); });
    // The gun comes before the name here, though the name stands beside the type on the first
    // line. From the name the chain returns to the type; sails and fittings are not part of it.
    AddEnterChain({{ShipGrid, ShipTypeEdit},
                   {ShipTypeEdit, GunTypeEdit},
                   {GunTypeEdit, ShipNameEdit},
                   {ShipNameEdit, ShipTypeEdit}});
}

void TForm1::ShipGridClick()
{
    FDataCtrl->ShowShip();
}

// Only moves the focus; the ship is shown by the Click handler.
void TForm1::ShipGridDblClick()
{
    TFocus::Enter(ShipTypeEdit);
}

// Hands over the whole panel at once, in contrast to the two hold boxes, which act as soon as they
// are toggled.
void TForm1::GroupBox5Exit()
{
    FDataCtrl->StoreShip();
}

// "초기값" shows the stored ship again and stores nothing.
void TForm1::Button1Click()
{
    // The button lies inside GroupBox5, so pressing it from a field does not set off StoreShip
    // before the ship is shown again.
    FDataCtrl->ShowShip();
    TFocus::Enter(ShipTypeEdit);
}

// The fore sail and the ram exclude each other: the box checked last stays.
void TForm1::AppendCheck1Click()
{
    // Clearing box 9 emits toggled and runs AppendCheck9Click before this call returns. By then
    // box 9 is unchecked, the test there fails, and the exchange ends after one round.
    if (AppendCheck1->isChecked() && AppendCheck9->isChecked())
        AppendCheck9->setChecked(false);
}

void TForm1::AppendCheck9Click()
{
    // The same test as in AppendCheck1Click. The handler that runs tells which box changed last,
    // so this one clears the other, box 1.
    if (AppendCheck1->isChecked() && AppendCheck9->isChecked())
        AppendCheck1->setChecked(false);
}

void TForm1::AppendCheck5Click()
{
    // A toggle that comes while there is no FDataCtrl has no effect.
    if (FDataCtrl)
        FDataCtrl->SetHoldRoom(Layout::RoomExtra1, AppendCheck5->isChecked());
}

// Works like AppendCheck5Click on the second extra hold. The two holds are independent, with no
// exclusion like that of the fore sail and the ram.
void TForm1::AppendCheck6Click()
{
    if (FDataCtrl)
        FDataCtrl->SetHoldRoom(Layout::RoomExtra2, AppendCheck6->isChecked());
}
