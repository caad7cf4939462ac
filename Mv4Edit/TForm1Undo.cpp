// Undo and redo of the player's steps: the keys, the pages shown anew from
// the image, and the field of the step undone or redone brought into view.

#include "Mv4Edit/TForm1.h"

#include "Mv4Edit/TDataCtrl.h"
#include "kit/TByteEdit.h"
#include "kit/TExitWatcher.h"
#include "kit/TFocus.h"
#include "kit/TSpinEdit.h"
#include "kit/TStringGrid.h"
#include "save/TSaveFields.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>

#include <cstring>

namespace {

enum class HistoryKey { None, Undo, Redo };

HistoryKey KeyOf(const QKeyEvent* key)
{
    const Qt::KeyboardModifiers mods =
        key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    if (key->key() == Qt::Key_Z && mods == Qt::ControlModifier)
        return HistoryKey::Undo;
    if ((key->key() == Qt::Key_Z && mods == (Qt::ControlModifier | Qt::ShiftModifier))
        || (key->key() == Qt::Key_Y && mods == Qt::ControlModifier))
        return HistoryKey::Redo;
    return HistoryKey::None;
}

// The text line of a field: an edit, a spin edit's or a combo box's own.
QLineEdit* LineOf(QWidget* widget)
{
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return edit;
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget))
        return spin->findChild<QLineEdit*>();
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return combo->lineEdit();
    return nullptr;
}

// Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z in the window: a field's own typing is
// undone first, by the field; once it has nothing left to undo (or to
// redo), the keys take the window's steps.
class THistoryKeys : public QObject
{
public:
    explicit THistoryKeys(TForm1* form) : QObject(form), FForm(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != FForm || QApplication::activeModalWidget())
            return false;
        const HistoryKey key = KeyOf(static_cast<QKeyEvent*>(event));
        if (key == HistoryKey::None)
            return false;
        if (QLineEdit* line = LineOf(QApplication::focusWidget())) {
            if (key == HistoryKey::Undo ? line->isUndoAvailable() : line->isRedoAvailable())
                return false;
        }
        if (event->type() == QEvent::ShortcutOverride) {
            // Claimed here, so that no field takes the key for itself.
            event->accept();
            return true;
        }
        if (key == HistoryKey::Undo)
            FForm->UndoStep();
        else
            FForm->RedoStep();
        return true;
    }

private:
    TForm1* FForm;
};

struct TPlace {
    QWidget* Page = nullptr;
    TStringGrid* Grid = nullptr;
    void (TDataCtrl::*Show)() = nullptr;
    int Record = -1;
    QWidget* Control = nullptr;
};

bool Named(const TSaveFields::Field& field, const char* name)
{
    return std::strcmp(field.Name, name) == 0;
}

template <std::size_t N>
QWidget* ControlOf(const TSaveFields::Field& field, const std::pair<const char*, QWidget*> (&controls)[N])
{
    for (const auto& control : controls) {
        if (Named(field, control.first))
            return control.second;
    }
    return nullptr;
}

// Where the player sees the field that holds the byte at offset.
TPlace PlaceOf(TForm1& f, std::size_t offset)
{
    TPlace place;
    const TSaveFields::Field* field = TSaveFields::Instance().FieldAt(offset);
    if (!field)
        return place;
    place.Record = field->Index;
    switch (field->Owner) {
    case TSaveFields::Record::Person: {
        const std::pair<const char*, QWidget*> controls[] = {
            {"체력", f.PersonsConSpinEdit}, {"민첩", f.PersonsDexSpinEdit}, {"매력", f.PersonsChaSpinEdit},
            {"지력", f.PersonsIntSpinEdit}, {"정신", f.PersonsMinSpinEdit}, {"운세", f.PersonsLucSpinEdit},
            {"HP", f.PersonsHpSpinEdit}};
        place = {f.TabSheet1, f.PersonsGrid, &TDataCtrl::ShowPerson, field->Index, ControlOf(*field, controls)};
        break;
    }
    case TSaveFields::Record::City: {
        const std::pair<const char*, QWidget*> controls[] = {
            {"상업 발전도", f.CityTradeLevelSpinEdit}, {"상업 예비비", f.CityTradeValueSpinEdit},
            {"군사 발전도", f.CityArmsLevelSpinEdit},  {"군사 예비비", f.CityArmsValueSpinEdit},
            {"점유율1", f.CityOccupy1SpinEdit},       {"점유율2", f.CityOccupy2SpinEdit},
            {"점유율3", f.CityOccupy3SpinEdit}};
        place = {f.TabSheet2, f.CityGrid, &TDataCtrl::ShowCity, field->Index, ControlOf(*field, controls)};
        break;
    }
    case TSaveFields::Record::Item:
        place = {f.TabSheet3, f.ItemGrid, &TDataCtrl::ShowItemInfo, field->Index, nullptr};
        break;
    case TSaveFields::Record::Ship: {
        const std::pair<const char*, QWidget*> controls[] = {
            {"이름", f.ShipNameEdit}, {"종류", f.ShipTypeEdit}, {"함포", f.GunTypeEdit},
            {"선수 돛", f.SailBox1},  {"중앙 돛", f.SailBox2},  {"선미 돛", f.SailBox3}};
        place = {f.TabSheet4, f.ShipGrid, &TDataCtrl::ShowShip, field->Index, ControlOf(*field, controls)};
        break;
    }
    case TSaveFields::Record::Header:
    case TSaveFields::Record::Protagonist:
    case TSaveFields::Record::Force: {
        const std::pair<const char*, QWidget*> controls[] = {
            {"이름1", f.PlayerFirstNameEdit},       {"이름2", f.PlayerLastNameEdit},
            {"성", f.PlayerFamilyNameEdit},         {"이름1 사본", f.PlayerFirstNameEdit},
            {"이름2 사본", f.PlayerLastNameEdit},   {"성 사본", f.PlayerFamilyNameEdit},
            {"세력명", f.ForceNameEdit},            {"보유금", f.GoldSpinEdit}};
        place.Control = ControlOf(*field, controls);
        break;
    }
    }
    return place;
}

}  // namespace

void TForm1::InstallHistoryKeys()
{
    qApp->installEventFilter(new THistoryKeys(this));
    // Each commit on leaving a container is a step of its own. After an
    // undo or a redo, until the player changes a field, the image stays the
    // step's: what leaving writes then (a value held within its field's
    // range when shown) is taken back.
    FExits->AfterEachExit([this] {
        if (!FDataCtrl)
            return;
        if (FHistoryMoved)
            FDataCtrl->DropUncommitted();
        else
            FDataCtrl->CommitStep();
    });
}

void TForm1::UndoStep()
{
    TakeHistoryStep(false);
}

void TForm1::RedoStep()
{
    TakeHistoryStep(true);
}

void TForm1::TakeHistoryStep(bool redo)
{
    if (!FDataCtrl || !FDataCtrl->HasImage())
        return;
    const QPointer<QWidget> focused = focusWidget();
    // Values typed and not yet committed are committed first, as the step
    // they are. An exit that keeps the player where they are stops here.
    if (!LeaveAll()) {
        RefreshPending();
        return;
    }
    if (FHistoryMoved) {
        // Nothing was typed since the last undo or redo: what leaving the
        // field the step was shown in wrote (a value outside the field's
        // range, held within it when shown) is no step of the player's.
        FDataCtrl->DropUncommitted();
    }
    FDataCtrl->CommitStep();
    const TEditHistory::Step* step = redo ? FDataCtrl->Redo() : FDataCtrl->Undo();
    if (!step || step->empty()) {
        if (focused)
            TFocus::Enter(focused);
        RefreshPending();
        return;
    }
    const std::size_t offset = step->front().Offset;
    FDataCtrl->FReplaying = true;
    FDataCtrl->ShowImage(step);
    BringIntoView(offset);
    FDataCtrl->FReplaying = false;
    FDataCtrl->AbsorbShowing();
    FSavedAt.clear();
    FReloadedAt.clear();
    FHistoryMoved = true;
    RefreshPending();
}

void TForm1::BringIntoView(std::size_t offset)
{
    const TPlace place = PlaceOf(*this, offset);
    if (place.Page)
        PageControl1->setCurrentWidget(place.Page);
    if (place.Grid) {
        const int row = TDataCtrl::RowOfRecord(place.Grid, place.Record);
        if (row > 0 && row != place.Grid->Row()) {
            place.Grid->SetRow(row);
            (FDataCtrl.get()->*place.Show)();
        }
        if (row > 0)
            place.Grid->scrollTo(place.Grid->model()->index(row - 1, 0));
    }
    QWidget* control = place.Control;
    if (control && !control->isEnabled())
        control = nullptr;
    if (control)
        TFocus::Enter(control);
    else if (place.Grid)
        place.Grid->setFocus(Qt::OtherFocusReason);
}
