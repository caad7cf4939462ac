// The ships page: listing, showing and storing ships, and the holds that
// change at once.

#include "Mv4Edit/TDataCtrl.h"

#include "Mv4Edit/TForm1.h"
#include "kit/TByteEdit.h"
#include "kit/TStringGrid.h"
#include "save/SaveLayout.h"
#include "save/ShipRules.h"
#include "text/Cp949.h"
#include "text/StoredText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

#include <array>
#include <optional>
#include <vector>

namespace {

const QString Subordinate = QStringLiteral("부하");
const QString NoFigureheadText = QStringLiteral("없음");

// The fitting word has nine bits, one for each fitting check box.
constexpr std::size_t FittingCount = 9;
static_assert(Layout::Fitting::AllBits == (1u << FittingCount) - 1);

// The fitting check boxes of the form, box k+1 for bit k of the fitting word.
std::array<QCheckBox*, FittingCount> FittingBoxes(const TForm1& f)
{
    return {f.AppendCheck1, f.AppendCheck2, f.AppendCheck3, f.AppendCheck4, f.AppendCheck5,
            f.AppendCheck6, f.AppendCheck7, f.AppendCheck8, f.AppendCheck9};
}

// The room labels follow the deck drawing, not the bytes: Room30 shows the
// first room position and Room0 to Room29 the positions after it.
int RoomLabelOf(int position)
{
    return position == 0 ? TForm1::RoomLabelCount - 1 : position - 1;
}

void SetLabel(QLabel* label, const QString& text)
{
    label->setText(text);
    label->adjustSize();
}

// An editable combo box shows exactly the given text, whether its list holds
// it or not.
void ShowText(QComboBox* box, const QByteArray& text)
{
    box->setEditText(Cp949::Decode(text));
}

// The bytes a combo box's text names; a character without a code in code
// page 949 makes the whole text name nothing.
std::optional<QByteArray> Named(const QComboBox* box)
{
    bool ok = false;
    const QByteArray bytes = Cp949::Encode(box->currentText(), &ok);
    return ok ? std::optional<QByteArray>(bytes) : std::nullopt;
}

int TypeNamedBy(const QComboBox* box)
{
    const auto text = Named(box);
    return text ? TDataCtrl::ShipTypeIndexOf(*text) : Layout::FirstEmptyShipType;
}

int GunNamedBy(const QComboBox* box)
{
    const auto text = Named(box);
    return text ? TDataCtrl::GunIndexOf(*text) : Layout::GunCount;
}

int SailNamedBy(const QComboBox* box)
{
    const auto text = Named(box);
    return text ? TDataCtrl::SailCodeOf(*text) : 0;
}

// The aft sail the box names. An aft code the sails table does not know
// shows as an empty box; left as shown, the box names that code, so the
// ship keeps its mast. A box the player cleared or typed into names what its
// text names (0 for none), as the player chose.
int AftSailNamedBy(const QComboBox* box, int storedAft)
{
    const int named = SailNamedBy(box);
    if (named == 0 && box->currentText() == Cp949::Decode(TDataCtrl::SailNameOfCode(storedAft)))
        return storedAft;
    return named;
}

// The name the player typed, or nothing when the shown name was left as it
// was: stored bytes that do not decode cleanly then survive untouched.
std::optional<QByteArray> TypedName(const TByteEdit* edit, const QByteArray& stored)
{
    if (edit->text() == StoredText::Decode(stored))
        return std::nullopt;
    // The edit lets a name grow beyond 18 bytes only when the stored one
    // already filled the field: then it is stored whole.
    return StoredText::EncodeWithin(edit->text(), static_cast<qsizetype>(Layout::Ship::NameWidth));
}

// Puts names into a combo box's list without touching the text it shows:
// the list arrives after the first ship was shown.
template <class NameOf>
void FillList(QComboBox* box, int count, NameOf nameOf)
{
    const QString shown = box->currentText();
    box->clear();
    for (int i = 0; i < count; ++i)
        box->addItem(Cp949::Decode(nameOf(i)));
    box->setEditText(shown);
}

void ShowRooms(TForm1& f, const ShipRecord& ship)
{
    for (int p = 0; p < Layout::RoomPositions; ++p)
        f.Room[RoomLabelOf(p)]->setText(Cp949::Decode(TDataCtrl::RoomName(ship.Room(p))));
}

void ShowHoldRooms(TForm1& f, const ShipRecord& ship)
{
    for (int p : {Layout::Hold1Position, Layout::Hold2Position})
        f.Room[RoomLabelOf(p)]->setText(Cp949::Decode(TDataCtrl::RoomName(ship.Room(p))));
}

// Each box whose state changes runs its handler here: the holds follow their
// boxes at once, and the ram, set last, wins over the fore sail.
void ShowFittings(TForm1& f, const ShipRecord& ship)
{
    const auto boxes = FittingBoxes(f);
    for (std::size_t k = 0; k < boxes.size(); ++k)
        boxes[k]->setChecked(ship.HasFitting(static_cast<std::uint16_t>(1u << k)));
}

std::uint16_t CheckedFittings(const TForm1& f)
{
    std::uint16_t word = 0;
    const auto boxes = FittingBoxes(f);
    for (std::size_t k = 0; k < boxes.size(); ++k) {
        if (boxes[k]->isChecked())
            word = static_cast<std::uint16_t>(word | (1u << k));
    }
    return word;
}

// The captain by the family name; a captain who is the protagonist goes by
// the name the player gave.
QString CaptainName(const TDataCtrl& data, const ShipRecord& ship)
{
    if (ship.Captain() == Layout::SubordinateCaptain)
        return Subordinate;
    return Cp949::Decode(data.PersonName(ship.Captain(), TDataCtrl::NamePart3));
}

// A save without ships: the page shows nothing and takes nothing in. The
// boxes keep their states, as they do from one ship to the next.
void ShowNoShip(TForm1& f)
{
    f.ShipTypeEdit->setEditText(QString());
    f.ShipNameEdit->SetText(QString());
    f.GunTypeEdit->setEditText(QString());
    for (QLabel* label : {f.ShipCrewsLabel, f.ShipDurLabel, f.ShipMasterName, f.ShipHeadName})
        SetLabel(label, QString());
    for (QLabel* room : f.Room)
        room->clear();
    for (QComboBox* box : {f.SailBox1, f.SailBox2, f.SailBox3})
        box->setEditText(QString());
    f.GroupBox5->setEnabled(false);
}

}  // namespace

void TDataCtrl::FillShipLists()
{
    if (!Form1 || !Form1->PagesBuilt())
        return;
    TForm1& f = *Form1;
    // The aft mast carries only the lateen sails, the first two of the list.
    constexpr int AftSailChoices = 2;
    constexpr int SailChoices = 6;
    FillList(f.ShipTypeEdit, Layout::ShipTypeCount, ShipTypeName);
    FillList(f.GunTypeEdit, Layout::GunCount, GunName);
    FillList(f.SailBox1, SailChoices, SailListName);
    FillList(f.SailBox2, SailChoices, SailListName);
    FillList(f.SailBox3, AftSailChoices, SailListName);
}

void TDataCtrl::ListShips()
{
    if (!Form1 || !HasImage())
        return;
    TStringGrid* grid = Form1->ShipGrid;
    grid->SetCell(0, 0, QStringLiteral("번호"));
    grid->SetCell(1, 0, QStringLiteral("이름"));
    std::vector<int> listed;
    for (int i = 0; i < Layout::ShipCount; ++i) {
        if (!Ship(i).IsEmpty())
            listed.push_back(i);
    }
    StartListing(grid, static_cast<int>(listed.size()));
    int row = 0;
    for (int i : listed) {
        ++row;
        grid->SetCell(0, row, NumberText(i));
        grid->SetCell(1, row, StoredText::Decode(Ship(i).Name()));
    }
    ShowShip();
}

void TDataCtrl::ShowShip()
{
    if (!Form1 || !HasImage())
        return;
    TForm1& f = *Form1;
    const int index = CurrentRecord(f.ShipGrid);
    if (index < 0) {
        ShowNoShip(f);
        return;
    }
    f.GroupBox5->setEnabled(true);
    const ShipRecord ship = Ship(index);

    ShowText(f.ShipTypeEdit, ShipTypeName(ship.Type()));
    f.ShipNameEdit->SetText(StoredText::Decode(ship.Name()));
    ShowText(f.GunTypeEdit, GunName(ship.Gun()));
    SetLabel(f.ShipCrewsLabel, QString::number(ship.Crew()));
    SetLabel(f.ShipDurLabel, QString::number(ship.Durability()));
    SetLabel(f.ShipMasterName, CaptainName(*this, ship));
    SetLabel(f.ShipHeadName, ship.Figurehead() == Layout::NoFigurehead
                                 ? NoFigureheadText
                                 : Cp949::Decode(ItemName(ship.Figurehead() + Layout::FigureheadItemBase)));
    ShowRooms(f, ship);
    ShowFittings(f, ship);
    ShowText(f.SailBox1, SailNameOfCode(ship.ForeSail()));
    ShowText(f.SailBox2, SailNameOfCode(ship.MainSail()));

    // A hold the ship does not have cannot be fitted.
    f.AppendCheck5->setEnabled(false);
    f.AppendCheck6->setEnabled(false);
    f.AppendCheck5->setEnabled(ship.Room(Layout::Hold1Position) != Layout::RoomAbsent);
    f.AppendCheck6->setEnabled(ship.Room(Layout::Hold2Position) != Layout::RoomAbsent);

    // An aft sail of 0 means the ship has no aft mast.
    f.SailBox3->setEnabled(true);
    f.SailBox3->setEditText(QString());
    if (ship.AftSail() != 0)
        ShowText(f.SailBox3, SailNameOfCode(ship.AftSail()));
    else
        f.SailBox3->setEnabled(false);
}

void TDataCtrl::StoreShip()
{
    if (!Form1 || !HasImage())
        return;
    TForm1& f = *Form1;
    const int index = CurrentRecord(f.ShipGrid);
    if (index < 0)
        return;
    const ShipRecord stored = Ship(index);
    ShipRecord copy = stored;
    ShipRules::StoreName(copy, TypedName(f.ShipNameEdit, stored.Name()));
    f.ShipNameEdit->EndTyping();
    copy.SetType(ShipRules::TypeToStore(TypeNamedBy(f.ShipTypeEdit), stored.Type()));
    copy.SetGun(ShipRules::GunToStore(GunNamedBy(f.GunTypeEdit), stored.Gun()));
    // Rebuilt from the nine boxes, which also clears the bits of byte 25
    // that name no fitting.
    copy.SetFittingWord(CheckedFittings(f));
    const ShipRules::Sails sails = ShipRules::SailsToStore(
        {SailNamedBy(f.SailBox1), SailNamedBy(f.SailBox2), AftSailNamedBy(f.SailBox3, stored.AftSail())},
        {stored.ForeSail(), stored.MainSail(), stored.AftSail()});
    copy.SetForeSail(sails.Fore);
    copy.SetMainSail(sails.Main);
    copy.SetAftSail(sails.Aft);
    if (PutShip(index, copy)) {
        f.ShipGrid->SetCell(1, f.ShipGrid->Row(), StoredText::Decode(copy.Name()));
        // The ship may wear the figurehead the items page shows, by its name.
        ShowItemHolder();
    }
    // A type, gun or sail typed that names nothing was not taken: the box
    // shows the stored name again, so the player sees that.
    const auto showTaken = [](QComboBox* box, int named, int storedValue, const QByteArray& storedName) {
        if (box->isEnabled() && named != storedValue && box->currentText() != Cp949::Decode(storedName))
            ShowText(box, storedName);
    };
    showTaken(f.ShipTypeEdit, TypeNamedBy(f.ShipTypeEdit), copy.Type(), ShipTypeName(copy.Type()));
    showTaken(f.GunTypeEdit, GunNamedBy(f.GunTypeEdit), copy.Gun(), GunName(copy.Gun()));
    showTaken(f.SailBox1, SailNamedBy(f.SailBox1), copy.ForeSail(), SailNameOfCode(copy.ForeSail()));
    showTaken(f.SailBox2, SailNamedBy(f.SailBox2), copy.MainSail(), SailNameOfCode(copy.MainSail()));
    showTaken(f.SailBox3, AftSailNamedBy(f.SailBox3, stored.AftSail()), copy.AftSail(),
              SailNameOfCode(copy.AftSail()));
}

void TDataCtrl::ShowShipNames()
{
    if (!Form1 || !HasImage())
        return;
    const int index = CurrentRecord(Form1->ShipGrid);
    if (index >= 0)
        SetLabel(Form1->ShipMasterName, CaptainName(*this, Ship(index)));
}

void TDataCtrl::SetHoldRoom(int placeholder, bool checked)
{
    // The boxes follow the ship shown anew after an undo; the image stays
    // as the step left it.
    if (!Form1 || !HasImage() || FReplaying)
        return;
    if (placeholder != Layout::RoomExtra1 && placeholder != Layout::RoomExtra2)
        return;
    TForm1& f = *Form1;
    const int index = CurrentRecord(f.ShipGrid);
    if (index < 0)
        return;
    const int position = placeholder == Layout::RoomExtra1 ? Layout::Hold1Position : Layout::Hold2Position;
    ShipRecord ship = Ship(index);
    const int room = ship.Room(position);
    if (room == Layout::RoomAbsent)
        return;
    // While a hold is not fitted its position holds the placeholder room.
    if (checked && room == placeholder)
        ship.SetRoom(position, ShipRules::PickHoldRoom(ship));
    else if (!checked && room != placeholder)
        ship.SetRoom(position, placeholder);
    PutShip(index, ship);
    ShowHoldRooms(f, ship);
}
