// The cities page: listing, showing and storing cities through the working
// copy FCityWork, and the commands that change its occupation slots.

#include "Mv4Edit/TDataCtrl.h"

#include "Mv4Edit/TForm1.h"
#include "kit/TMessageService.h"
#include "kit/TSpinEdit.h"
#include "kit/TStringGrid.h"
#include "save/RecordRules.h"
#include "save/SaveLayout.h"
#include "save/ShareRules.h"
#include "text/Cp949.h"

#include <QFrame>
#include <QLabel>

#include <array>
#include <vector>

namespace {

const QString AlreadyHeld = QStringLiteral("이도시는 이미 점유하고 있습니다.");
const QString LeaveRoom = QStringLiteral("전체 점유율을 99이하로 만들어 주십시요.");
const QString NoSlotToTake = QStringLiteral("점유율을 얻을려면 날려버릴세력의 점유율을 1로 만든후 하세요.");

std::array<TSpinEdit*, Layout::City::SlotCount> ShareFields(const TForm1& f)
{
    return {f.CityOccupy1SpinEdit, f.CityOccupy2SpinEdit, f.CityOccupy3SpinEdit};
}

std::array<QLabel*, Layout::City::SlotCount> ForceLabels(const TForm1& f)
{
    return {f.CityOccupyForce1Label, f.CityOccupyForce2Label, f.CityOccupyForce3Label};
}

// What a field holds, within its range: the value that leaving it would
// leave. A share is kept in one byte, so a typed 300 must never reach the
// record as 44.
qint64 FieldValue(const TSpinEdit* field)
{
    return field->Clamped(field->Value());
}

void ShowInfo(const QString& text)
{
    TMessageService::Show(text, TMessageService::Type::Information, TMessageService::Ok);
}

void SetLabel(QLabel* label, const QString& text)
{
    label->setText(text);
    label->adjustSize();
}

// An empty list (the filter on, and no city held by the protagonist's
// force): nothing is shown, the working copy holds no city, and the panel
// takes no input that would have no city to go to.
void ShowNoCity(TForm1& f, TDataCtrl& data)
{
    CityRecord none;
    for (int slot = 0; slot < Layout::City::SlotCount; ++slot)
        none.SetSlotForce(slot, Layout::NoForce);
    data.FCityWork = none;
    f.CityNameLabel->clear();
    for (TSpinEdit* field : {f.CityArmsLevelSpinEdit, f.CityArmsValueSpinEdit, f.CityTradeLevelSpinEdit,
                             f.CityTradeValueSpinEdit})
        field->SetValue(0);
    const bool live = data.FOccupyLive;
    data.FOccupyLive = false;
    for (TSpinEdit* field : ShareFields(f)) {
        field->SetValue(0);
        field->setEnabled(false);
    }
    data.FOccupyLive = live;
    for (QLabel* label : ForceLabels(f))
        label->clear();
    f.Panel1->setEnabled(false);
}

}  // namespace

void TDataCtrl::ListCities()
{
    if (!Form1 || !HasImage())
        return;
    TStringGrid* grid = Form1->CityGrid;
    grid->SetCell(0, 0, QStringLiteral("번호"));
    grid->SetCell(1, 0, QStringLiteral("도시명"));
    std::vector<int> listed;
    for (int city = 0; city < Layout::CityCount; ++city) {
        if (FShowAll || ShareRules::SlotHeldBy(City(city), FPlayerForce) >= 0)
            listed.push_back(city);
    }
    StartListing(grid, static_cast<int>(listed.size()));
    int row = 0;
    for (int city : listed) {
        ++row;
        grid->SetCell(0, row, NumberText(city));
        grid->SetCell(1, row, Cp949::Decode(CityName(city)));
    }
    ShowCity();
}

void TDataCtrl::ShowCity()
{
    if (!Form1 || !HasImage())
        return;
    TForm1& f = *Form1;
    const int index = CurrentRecord(f.CityGrid);
    std::uint8_t* stored = RecordAt(FCities, index, Layout::CityCount, Layout::CityRecordSize);
    if (!stored) {
        ShowNoCity(f, *this);
        return;
    }
    f.Panel1->setEnabled(true);
    CityRecord record = CityRecord::FromBytes(stored);
    SetLabel(f.CityNameLabel, Cp949::Decode(CityName(index)));
    f.CityArmsLevelSpinEdit->SetValue(record.MilitaryLevel());
    f.CityArmsValueSpinEdit->SetValue(record.MilitaryFund());
    f.CityTradeLevelSpinEdit->SetValue(record.CommerceLevel());
    f.CityTradeValueSpinEdit->SetValue(record.CommerceFund());
    ShowOccupation(record);
    // An empty slot's share means nothing to the game; clearing it is no
    // edit of the player's, so the save is not marked changed, and the bytes
    // it clears join the file's bytes the pending changes are counted
    // against. The next save still writes them.
    WriteUnmarked(stored, record);
    FCityWork = record;
}

void TDataCtrl::ShowOccupation(CityRecord& record)
{
    if (!Form1)
        return;
    const TForm1& f = *Form1;
    FOccupyLive = false;
    const auto fields = ShareFields(f);
    const auto labels = ForceLabels(f);
    for (int slot = 0; slot < Layout::City::SlotCount; ++slot) {
        const bool empty = record.SlotForce(slot) == Layout::NoForce;
        if (empty)
            record.SetSlotShare(slot, 0);
        fields[slot]->SetValue(record.SlotShare(slot));
        SetLabel(labels[slot], Cp949::Decode(ForceName(record.SlotForce(slot))));
        fields[slot]->setEnabled(!empty);
    }
    FOccupyLive = true;
}

void TDataCtrl::ShowCityHolders()
{
    if (!Form1 || !HasImage() || CurrentRecord(Form1->CityGrid) < 0)
        return;
    // The working copy holds the forces shown, with what 독점 and 점유율얻기
    // gave the protagonist's force before the city is stored.
    const auto labels = ForceLabels(*Form1);
    for (int slot = 0; slot < Layout::City::SlotCount; ++slot)
        SetLabel(labels[slot], Cp949::Decode(ForceName(FCityWork.SlotForce(slot))));
}

bool TDataCtrl::SharesAsShown() const
{
    if (!Form1)
        return true;
    const auto fields = ShareFields(*Form1);
    for (int slot = 0; slot < Layout::City::SlotCount; ++slot) {
        if (FieldValue(fields[slot]) != fields[slot]->Clamped(FCityWork.SlotShare(slot)))
            return false;
    }
    return true;
}

void TDataCtrl::StoreCity()
{
    if (!Form1 || !HasImage())
        return;
    const TForm1& f = *Form1;
    const int index = CurrentRecord(f.CityGrid);
    if (!RecordAt(FCities, index, Layout::CityCount, Layout::CityRecordSize))
        return;
    FCityWork.SetMilitaryLevel(static_cast<int>(FieldValue(f.CityArmsLevelSpinEdit)));
    FCityWork.SetMilitaryFund(static_cast<std::int32_t>(FieldValue(f.CityArmsValueSpinEdit)));
    FCityWork.SetCommerceLevel(static_cast<int>(FieldValue(f.CityTradeLevelSpinEdit)));
    FCityWork.SetCommerceFund(static_cast<std::int32_t>(FieldValue(f.CityTradeValueSpinEdit)));
    const auto fields = ShareFields(f);
    for (int slot = 0; slot < Layout::City::SlotCount; ++slot)
        FCityWork.SetSlotShare(slot, static_cast<int>(FieldValue(fields[slot])));
    // Stored: what was typed is no longer the fields' own to undo.
    for (TSpinEdit* field : {f.CityArmsLevelSpinEdit, f.CityArmsValueSpinEdit, f.CityTradeLevelSpinEdit,
                             f.CityTradeValueSpinEdit})
        field->EndTyping();
    for (TSpinEdit* field : fields)
        field->EndTyping();
    if (FCityWork == City(index))
        return;
    for (int slot = 0; slot < Layout::City::SlotCount; ++slot)
        FCityWork.SetSlotShare(slot, ShareRules::LimitedShare(FCityWork.SlotShare(slot)));
    PutCity(index, FCityWork);
}

void TDataCtrl::SetCityMax()
{
    if (!Form1 || !HasImage() || CurrentRecord(Form1->CityGrid) < 0)
        return;
    const TForm1& f = *Form1;
    for (TSpinEdit* field : {f.CityTradeLevelSpinEdit, f.CityArmsLevelSpinEdit, f.CityTradeValueSpinEdit,
                             f.CityArmsValueSpinEdit})
        field->SetValue(field->MaxValue());
}

void TDataCtrl::Monopolize()
{
    if (!Form1 || !HasImage() || CurrentRecord(Form1->CityGrid) < 0)
        return;
    const TForm1& f = *Form1;
    FOccupyLive = false;
    const auto fields = ShareFields(f);
    fields[0]->SetValue(ShareRules::FullShare);
    fields[1]->SetValue(0);
    fields[2]->SetValue(0);
    // The shares of the working copy are left: StoreCity takes them from the
    // fields.
    FCityWork.SetSlotForce(0, FPlayerForce);
    FCityWork.SetSlotForce(1, Layout::NoForce);
    FCityWork.SetSlotForce(2, Layout::NoForce);
    ShowCityHolders();
    fields[0]->setEnabled(true);
    fields[1]->setEnabled(false);
    fields[2]->setEnabled(false);
    FOccupyLive = true;
}

void TDataCtrl::TakeShare()
{
    if (!Form1 || !HasImage() || CurrentRecord(Form1->CityGrid) < 0)
        return;
    if (ShareRules::SlotHeldBy(FCityWork, FPlayerForce) >= 0) {
        ShowInfo(AlreadyHeld);
        return;
    }
    const auto fields = ShareFields(*Form1);
    for (int slot = 0; slot < Layout::City::SlotCount; ++slot)
        FCityWork.SetSlotShare(slot, static_cast<int>(FieldValue(fields[slot])));
    const int total = ShareRules::ShareTotal(FCityWork);
    if (total >= ShareRules::FullShare) {
        ShowInfo(LeaveRoom);
        return;
    }
    FOccupyLive = false;
    // The total still counts the old share of a force pushed out, so the
    // slot gets what the others leave over with that share still in.
    const int slot = ShareRules::SlotToTake(FCityWork);
    if (slot < 0) {
        ShowInfo(NoSlotToTake);
    } else {
        FCityWork.SetSlotShare(slot, ShareRules::FullShare - total);
        FCityWork.SetSlotForce(slot, FPlayerForce);
        ShowOccupation(FCityWork);
    }
    FOccupyLive = true;
}

int TDataCtrl::AllCities(const std::vector<int>& cities, bool monopolize)
{
    int changed = 0;
    for (const int city : cities) {
        std::uint8_t* stored = RecordAt(FCities, city, Layout::CityCount, Layout::CityRecordSize);
        if (!stored)
            continue;
        // As the city's panel would show it (which clears the share of an
        // empty slot, no change of the player's), then the button, then
        // leaving the panel.
        const CityRecord shown = CityRules::Shown(CityRecord::FromBytes(stored));
        WriteUnmarked(stored, shown);
        const CityRecord left = CityRules::Left(monopolize ? CityRules::Monopolized(shown, FPlayerForce)
                                                           : CityRules::Maximized(shown));
        // A city stored with shares over the whole cannot be left, so it
        // cannot be stored either.
        if (ShareRules::ExceedsFull(left.SlotShare(0), left.SlotShare(1), left.SlotShare(2)))
            continue;
        changed += PutCity(city, left) ? 1 : 0;
    }
    return changed;
}
