// Fuzz target: arbitrary bytes adopted as a save by the real window.
//
// The input is written to a save file and loaded into one offscreen TForm1
// (made once; every load replaces the whole image). For inputs whose first
// byte is even, the loader is first let past its validation: the input is
// padded to the smallest save, and the magic, the size field and the
// protagonist index are put right. An odd first byte keeps the bytes as they
// are, so a valid save (its magic begins with 'M', 0x4D) loads unchanged.
//
// After a load the rows of every page that the input picks are shown and
// stored back (one row in RowStride, which ones the input's bytes decide, so
// that across inputs every row has its turn, and the rows its choices pick),
// the chosen rows get the page commands (maximum values, employ or dismiss, take a
// share, monopolize, cycle an item state, fit or clear a hold, toggle a
// fitting box), the list filter is turned both ways, the pending changes are
// listed and the image is saved over the file. Bytes 12 to 15 of the input
// (which the save format leaves unnamed) choose the rows and the answers;
// bytes after the last table, when there are any, are a script of edits
// typed into the controls before they are stored. One edit of the script is
// a command for every listed record (최대값, 독점); another is the game
// saving the same file meanwhile: a second save, made from the file on disk
// with named fields changed by the script, is written there, and the window
// meets it on its next activation or save.

#include "FuzzInput.h"

#include "Mv4Edit/TDataCtrl.h"
#include "Mv4Edit/TForm1.h"
#include "kit/TByteEdit.h"
#include "kit/TMessageService.h"
#include "kit/TSpinEdit.h"
#include "kit/TStringGrid.h"
#include "save/Bytes.h"
#include "save/SaveLayout.h"
#include "save/SaveMerge.h"
#include "save/ShareRules.h"
#include "save/TSaveFields.h"
#include "support/TSaveFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

namespace {

struct TSession {
    QTemporaryDir Dir;
    QString Path;
    TForm1* Form = nullptr;
    // The answer to a question that offers Yes (the others get the most
    // cautious answer); chosen per input.
    bool AnswerYes = true;
    // The answer to the next question about the game's newer file; 0: as
    // for any other question.
    int DiskAnswer = 0;
    // Each write of the game's is given a later time than the last.
    int GameWrites = 0;
    // With FUZZ_SAVE_LOAD_ONLY set, each input is only loaded into the
    // window: what that alone costs is the ceiling of the target's rate
    // (fuzz/speed.sh measures both).
    bool LoadOnly = false;
};

TSession* Session = nullptr;

bool WriteBytes(const QString& path, const std::uint8_t* data, std::size_t size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return size == 0 || file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) == qint64(size);
}

// Lets the bytes past the loader's checks: at least the smallest save, the
// magic, the real size in the size field, a protagonist of 0 to 3.
void MakeLoadable(std::vector<std::uint8_t>& bytes)
{
    if (bytes.size() < Layout::MinFileSize)
        bytes.resize(Layout::MinFileSize, 0);
    std::memcpy(bytes.data() + Layout::MagicOffset, Layout::Magic, Layout::MagicLength);
    Bytes::SetU32(bytes.data() + Layout::FileSizeOffset, static_cast<std::uint32_t>(bytes.size()));
    bytes[Layout::ProtagonistIndexOffset] %= Layout::ProtagonistCount;
}

// The data row (1 and up) that choice picks in grid.
int PickRow(const TStringGrid* grid, int choice)
{
    const int rows = grid->RowCount() - 1;
    return rows <= 0 ? 1 : 1 + choice % rows;
}

void Select(TStringGrid* grid, int row)
{
    grid->SetRow(std::min(std::max(row, 1), grid->RowCount() - 1));
}

// Showing a row costs the window a text layout for each of its controls,
// and a full save lists hundreds of rows: each input shows one row in
// RowStride. Which ones follows from a hash of the whole input, so the next
// input, however little it differs, shows others; any row can be the one a
// mutation needs.
constexpr int RowStride = 8;

struct TRowPick {
    int Offset = 0;  // rows r with r % RowStride == Offset
    int Chosen = 1;  // and this one, picked by a choice byte
};

// Shows the picked data rows of grid in turn; after each, store.
template <class Show, class Store>
void PickedRows(TStringGrid* grid, const TRowPick& pick, Show show, Store store)
{
    for (int row = 1; row < grid->RowCount(); ++row) {
        if (row % RowStride != pick.Offset && row != pick.Chosen)
            continue;
        grid->SetRow(row);
        show();
        store();
    }
}

// What a player may leave typed in a spin edit: any whole number as text,
// which Value() reads back unclamped.
void TypeNumber(TSpinEdit* spin, qint64 value)
{
    if (QLineEdit* edit = spin->findChild<QLineEdit*>())
        edit->setText(QString::number(value));
}

void ToggleBox(QCheckBox* box) { box->setChecked(!box->isChecked()); }

std::array<TSpinEdit*, 7> PersonFields(TForm1& f)
{
    return {f.PersonsConSpinEdit, f.PersonsDexSpinEdit, f.PersonsChaSpinEdit, f.PersonsIntSpinEdit,
            f.PersonsMinSpinEdit, f.PersonsLucSpinEdit, f.PersonsHpSpinEdit};
}

std::array<TSpinEdit*, 7> CityFields(TForm1& f)
{
    return {f.CityTradeLevelSpinEdit, f.CityTradeValueSpinEdit, f.CityArmsLevelSpinEdit, f.CityArmsValueSpinEdit,
            f.CityOccupy1SpinEdit,    f.CityOccupy2SpinEdit,    f.CityOccupy3SpinEdit};
}

std::array<QCheckBox*, 9> FittingBoxes(TForm1& f)
{
    return {f.AppendCheck1, f.AppendCheck2, f.AppendCheck3, f.AppendCheck4, f.AppendCheck5,
            f.AppendCheck6, f.AppendCheck7, f.AppendCheck8, f.AppendCheck9};
}

std::array<QComboBox*, 5> ShipCombos(TForm1& f)
{
    return {f.ShipTypeEdit, f.GunTypeEdit, f.SailBox1, f.SailBox2, f.SailBox3};
}

bool SharesWithinCity(const std::vector<std::uint8_t>& image, int city)
{
    const std::uint8_t* at = image.data() + Layout::CityTableOffset + std::size_t(city) * Layout::CityRecordSize;
    return ShareRules::ShareTotal(CityRecord::FromBytes(at)) <= ShareRules::FullShare;
}

// The game saves the file: the save on disk with named fields the script
// picks set to bytes it gives (the header's magic, size and protagonist
// stay, so it is a save), at a later time. Then the player comes back to the
// window or presses save, and answers the question as the script says.
void GameWrites(TForm1& f, TDataCtrl& data, TFuzzInput& in)
{
    if (!data.FOnDisk.Known())
        return;
    std::vector<std::uint8_t> game = data.FOnDisk.Bytes();
    const TSaveFields& fields = TSaveFields::Instance();
    for (int n = 1 + in.Byte() % 8; n > 0; --n) {
        const std::size_t at = static_cast<std::size_t>(in.Bits(2)) % Layout::LayoutEnd;
        const TSaveFields::Field* field = fields.FieldAt(at);
        if (field && field->Owner != TSaveFields::Record::Header)
            game[at] = in.Byte();
    }
    if (!WriteBytes(Session->Path, game.data(), game.size()))
        FuzzFail("the game's save could not be written", __FILE__, __LINE__);
    {
        QFile file(Session->Path);
        if (file.open(QIODevice::ReadWrite))
            file.setFileTime(QDateTime::currentDateTime().addSecs(++Session->GameWrites),
                             QFileDevice::FileModificationTime);
    }
    const TMessageService::Button answers[] = {TMessageService::Yes, TMessageService::No, TMessageService::Cancel};
    Session->DiskAnswer = answers[in.Byte() % 3];
    const bool atSave = in.Bool();

    const std::vector<std::uint8_t> base = data.FSaved;
    // What the player typed and has not left yet is committed first, as
    // the window does: the image to carry is the one after that. A commit
    // may change the image by itself (gold stored beyond its field's range
    // is stored as the field holds it), so what is pending is known after.
    data.StorePlayer();
    f.GroupBox1Exit();
    f.Panel1Exit();
    f.GroupBox5Exit();
    data.CommitStep();
    const bool pending = data.FModified;
    const std::vector<std::uint8_t> mine = data.FImage;
    if (atSave)
        f.SaveBtnClick();
    else
        f.FormReturn();
    Session->DiskAnswer = 0;

    const TDataCtrl::DiskOutcome outcome = data.FDiskOutcome;
    if (outcome != TDataCtrl::DiskOutcome::CarriedOver && outcome != TDataCtrl::DiskOutcome::Reloaded)
        return;
    FUZZ_CHECK(pending || outcome == TDataCtrl::DiskOutcome::Reloaded);
    FUZZ_CHECK(data.FOnDisk.Bytes() == game || (atSave && data.FOnDisk.Bytes() == data.FImage));
    // The image as the carry-over (or the reload) left it, before anything
    // the player does next; after a save, what the save wrote. Showing the
    // newer file may write into the city and the ship it shows (the share
    // of an empty slot, a hold that follows its box): those are passed over.
    const bool carried = outcome == TDataCtrl::DiskOutcome::CarriedOver;
    const std::vector<std::uint8_t>& result = atSave && carried && !data.FModified ? data.FOnDisk.Bytes()
        : data.History().Count() > 0                                             ? data.FStepBase
                                                                                 : data.FSaved;
    // The current row of each list, and its first row, shown by the listing.
    const int shownCities[] = {TDataCtrl::CurrentRecord(f.CityGrid), f.CityGrid->Cell(0, 1).toInt()};
    const int shownShips[] = {TDataCtrl::CurrentRecord(f.ShipGrid), f.ShipGrid->Cell(0, 1).toInt()};
    const auto shown = [&](const TSaveFields::Field& field) {
        for (int city : shownCities) {
            if (field.Owner == TSaveFields::Record::City && field.Index == city)
                return true;
        }
        for (int ship : shownShips) {
            if (field.Owner == TSaveFields::Record::Ship && field.Index == ship)
                return true;
        }
        return false;
    };
    // The units of the merge the window made.
    const SaveMerge::TMergeUnits units(base, mine, game);
    for (const TSaveFields::Field& field : fields.Fields()) {
        if (shown(field))
            continue;
        const bool playersChange = carried && units.MineChanged(field.Offset);
        const std::vector<std::uint8_t>& expected = playersChange ? mine : game;
        FUZZ_CHECK(std::equal(result.begin() + long(field.Offset), result.begin() + long(field.End()),
                              expected.begin() + long(field.Offset)));
    }
    // No merge breaks a rule both sides kept.
    for (int city = 0; city < Layout::CityCount; ++city) {
        if (SharesWithinCity(mine, city) && SharesWithinCity(game, city))
            FUZZ_CHECK(SharesWithinCity(result, city));
    }
    if (atSave && carried && !data.FModified) {
        // The game's file was kept before the save replaced it.
        QFile backup(Session->Path + QStringLiteral(".bak"));
        FUZZ_CHECK(backup.open(QIODevice::ReadOnly));
        const QByteArray kept = backup.readAll();
        FUZZ_CHECK(kept.size() == qsizetype(game.size()) && std::memcmp(kept.constData(), game.data(), game.size()) == 0);
    }
}

// One edit of the script, as a player would make it, then its store.
void RunEdit(TForm1& f, TDataCtrl& data, TFuzzInput& in)
{
    switch (in.Byte() % 14) {
    case 0: {  // the protagonist panel
        TByteEdit* edits[] = {f.PlayerFirstNameEdit, f.PlayerLastNameEdit, f.PlayerFamilyNameEdit, f.ForceNameEdit};
        edits[in.Byte() % 4]->SetText(in.Text(24));
        TypeNumber(f.GoldSpinEdit, in.Int64());
        data.StorePlayer();
        break;
    }
    case 1: {  // a person's field
        Select(f.PersonsGrid, PickRow(f.PersonsGrid, in.Byte()));
        f.PersonsGridClick();
        TypeNumber(PersonFields(f)[in.Byte() % 7], in.Int64());
        f.GroupBox1Exit();
        break;
    }
    case 2:  // maximum values, then employ or dismiss
        Select(f.PersonsGrid, PickRow(f.PersonsGrid, in.Byte()));
        f.PersonsGridClick();
        f.BitBtn2Click();
        f.EmployBtnClick();
        f.GroupBox1Exit();
        break;
    case 3: {  // a city's field
        Select(f.CityGrid, PickRow(f.CityGrid, in.Byte()));
        f.CityGridClick();
        TypeNumber(CityFields(f)[in.Byte() % 7], in.Int64());
        f.GroupBox4Exit();
        f.Panel1Exit();
        break;
    }
    case 4:  // a city's commands
        Select(f.CityGrid, PickRow(f.CityGrid, in.Byte()));
        f.CityGridClick();
        switch (in.Byte() % 3) {
        case 0: f.BitBtn4Click(); break;
        case 1: f.BitBtn5Click(); break;
        default: f.BitBtn6Click(); break;
        }
        f.Panel1Exit();
        break;
    case 5:  // an item's state
        Select(f.ItemGrid, PickRow(f.ItemGrid, in.Byte() | (in.Byte() << 8)));
        f.ItemGridClick();
        f.ItemGridDblClick();
        break;
    case 6: {  // a ship's name
        Select(f.ShipGrid, PickRow(f.ShipGrid, in.Byte()));
        f.ShipGridClick();
        f.ShipNameEdit->SetText(in.Text(20));
        f.GroupBox5Exit();
        break;
    }
    case 7: {  // a ship's type, gun or sail, as a list entry or any text
        Select(f.ShipGrid, PickRow(f.ShipGrid, in.Byte()));
        f.ShipGridClick();
        QComboBox* box = ShipCombos(f)[in.Byte() % 5];
        const int entry = in.Byte();
        if (entry < box->count())
            box->setCurrentIndex(entry);
        else
            box->setEditText(in.Text(12));
        f.GroupBox5Exit();
        break;
    }
    case 8: {  // a fitting box, holds included
        Select(f.ShipGrid, PickRow(f.ShipGrid, in.Byte()));
        f.ShipGridClick();
        ToggleBox(FittingBoxes(f)[in.Byte() % 9]);
        f.GroupBox5Exit();
        break;
    }
    case 9:
        f.ShowEnemyClick();
        break;
    case 10:
        f.SaveBtnClick();
        break;
    case 12:
        GameWrites(f, data, in);
        break;
    case 13:  // a command for every listed record
        switch (in.Byte() % 3) {
        case 0: f.PersonsMaxAllClick(); break;
        case 1: f.CitiesMaxAllClick(); break;
        default: f.CitiesMonopolizeAllClick(); break;
        }
        break;
    default:
        // Loading the same file again: with changes, the discard question
        // comes first, with the pending changes beside it.
        data.LoadFile(Session->Path);
        break;
    }
}

// Every byte that no field names, inside the tables or after them, is
// carried through whatever the pages do. Blocks that hold the input's bytes
// are passed over by memcmp: most of a save is never changed.
void CheckCarried(const TDataCtrl& data, const std::vector<std::uint8_t>& input)
{
    FUZZ_CHECK(data.FImage.size() == input.size());
    constexpr std::size_t Block = 256;
    const TSaveFields& fields = TSaveFields::Instance();
    for (std::size_t start = 0; start < input.size(); start += Block) {
        const std::size_t length = std::min(Block, input.size() - start);
        if (std::memcmp(data.FImage.data() + start, input.data() + start, length) == 0)
            continue;
        for (std::size_t at = start; at < start + length; ++at) {
            if (data.FImage[at] != input[at])
                FUZZ_CHECK(fields.FieldAt(at) != nullptr);
        }
    }
}

// Undoing every step gives back the image as loaded, redoing them all the
// image before the undos, and the pending list is empty exactly when nothing
// differs from the file, at every point on the way.
void CheckHistory(TForm1& f, TDataCtrl& data)
{
    // Whatever leaving the containers stores is a step of its own before
    // the count (an undo commits it first, as the step it is, and takes
    // that back): storing a ship, for one, clears the bits of byte 25 that
    // name no fitting.
    data.StorePlayer();
    f.GroupBox1Exit();
    f.Panel1Exit();
    f.GroupBox5Exit();
    data.CommitStep();
    const std::vector<std::uint8_t> latest = data.FImage;
    const std::size_t position = data.History().Position();
    // The list's lines are counted at every step, and written once an input
    // (below), as the status bar counts them.
    qsizetype pending = 0;
    for (std::size_t n = 0; n < position; ++n) {
        f.UndoStep();
        data.PendingChanges(0, pending);
        FUZZ_CHECK((pending == 0) == (data.FImage == data.FSaved));
        FUZZ_CHECK(data.FModified == (data.FImage != data.FSaved));
    }
    FUZZ_CHECK(data.History().Position() == 0);
    FUZZ_CHECK(data.FImage == data.FHistoryBase);
    for (std::size_t n = 0; n < position; ++n) {
        f.RedoStep();
        data.PendingChanges(0, pending);
        FUZZ_CHECK((pending == 0) == (data.FImage == data.FSaved));
    }
    FUZZ_CHECK(data.FImage == latest);
}

void Exercise(TForm1& f, TDataCtrl& data, const std::uint8_t* choices, TFuzzInput& script,
              const std::vector<std::uint8_t>& input)
{
    const std::size_t hash = std::hash<std::string_view>()(
        std::string_view(reinterpret_cast<const char*>(input.data()), input.size()));
    const int offset = static_cast<int>(hash % RowStride);
    const auto pick = [&](const TStringGrid* grid, int choice) {
        return TRowPick{offset, PickRow(grid, choice)};
    };

    // Showing the first rows may already change the image (the share of an
    // empty city slot, a hold that follows its box), never its length.
    CheckCarried(data, input);

    // The protagonist.
    data.ShowPlayer();
    data.StorePlayer();

    // The picked rows of every page, each stored back as leaving it would.
    PickedRows(f.PersonsGrid, pick(f.PersonsGrid, choices[1]), [&] { f.PersonsGridClick(); },
               [&] { f.GroupBox1Exit(); });
    PickedRows(f.CityGrid, pick(f.CityGrid, choices[2]), [&] { f.CityGridClick(); }, [&] { f.Panel1Exit(); });
    PickedRows(f.ItemGrid, pick(f.ItemGrid, choices[3] * 7), [&] { f.ItemGridClick(); }, [] {});
    PickedRows(f.ShipGrid, pick(f.ShipGrid, choices[0]), [&] { f.ShipGridClick(); }, [&] { f.GroupBox5Exit(); });

    // The commands, on the rows the choices pick.
    Select(f.PersonsGrid, PickRow(f.PersonsGrid, choices[0]));
    f.PersonsGridClick();
    f.BitBtn2Click();
    f.GroupBox1Exit();
    f.EmployBtnClick();
    f.BitBtn1Click();

    Select(f.CityGrid, PickRow(f.CityGrid, choices[1]));
    f.CityGridClick();
    f.BitBtn5Click();  // take a share
    f.GroupBox4Exit();
    f.Panel1Exit();
    f.BitBtn6Click();  // monopolize
    f.BitBtn4Click();  // maximum values
    f.Panel1Exit();
    f.BitBtn3Click();

    Select(f.ItemGrid, PickRow(f.ItemGrid, choices[2] * 7));
    f.ItemGridClick();
    f.ItemGridDblClick();

    Select(f.ShipGrid, PickRow(f.ShipGrid, choices[2]));
    f.ShipGridClick();
    ToggleBox(f.AppendCheck5);  // hold 1
    ToggleBox(f.AppendCheck6);  // hold 2
    ToggleBox(FittingBoxes(f)[choices[3] % 9]);
    f.GroupBox5Exit();
    ToggleBox(f.AppendCheck5);
    f.GroupBox5Exit();
    f.Button1Click();

    // The filter both ways, the picked rows of each list shown.
    f.ShowEnemyClick();
    PickedRows(f.PersonsGrid, pick(f.PersonsGrid, choices[0]), [&] { f.PersonsGridClick(); },
               [&] { f.GroupBox1Exit(); });
    PickedRows(f.CityGrid, pick(f.CityGrid, choices[1]), [&] { f.CityGridClick(); }, [&] { f.Panel1Exit(); });
    f.ShowEnemyClick();

    // The edits of the script; a bound keeps each input quick.
    const bool scripted = !script.Empty();
    for (int n = 0; n < 48 && !script.Empty(); ++n) {
        RunEdit(f, data, script);
        data.CommitStep();
        // Undo or redo at points the script picks.
        switch (script.Byte() % 4) {
        case 1: f.UndoStep(); break;
        case 2: f.RedoStep(); break;
        default: break;
        }
    }
    CheckHistory(f, data);

    CheckCarried(data, input);
    const QStringList changes = data.PendingChanges();
    FUZZ_CHECK(changes.isEmpty() == (data.FImage == data.FSaved));
    TDataCtrl::PendingTooltip(changes);
    f.RefreshPending();

    if (data.HasImage() && data.SaveFile()) {
        FUZZ_CHECK(!data.FModified);
        FUZZ_CHECK(data.PendingChanges().isEmpty());
        f.RefreshPending();
        // The first save of the load kept the file as it was loaded beside
        // it, in ".bak" and, none being there, in ".orig".
        if (!scripted) {
            for (const char* suffix : {".bak", ".orig"}) {
                QFile backup(Session->Path + QLatin1String(suffix));
                FUZZ_CHECK(backup.open(QIODevice::ReadOnly));
                const QByteArray kept = backup.readAll();
                FUZZ_CHECK(kept.size() == qsizetype(input.size())
                           && std::memcmp(kept.constData(), input.data(), input.size()) == 0);
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int appArgc = 1;
    static char appName[] = "fuzz_save";
    static char* appArgv[] = {appName, nullptr};
    static QApplication app(appArgc, appArgv);

    Session = new TSession;
    Session->Path = Session->Dir.filePath(QStringLiteral("Savedat1.KRV"));
    Session->LoadOnly = qEnvironmentVariableIsSet("FUZZ_SAVE_LOAD_ONLY");
    TMessageService::SetHandler([](const QString&, TMessageService::Type, TMessageService::Buttons buttons) {
        if (Session->DiskAnswer != 0 && (buttons & TMessageService::Cancel))
            return TMessageService::Button(Session->DiskAnswer);
        if (Session->AnswerYes && (buttons & TMessageService::Yes))
            return TMessageService::Yes;
        return TMessageService::CautiousAnswer(buttons);
    });
    // The window remembers the folder of the save it opened: in Qt's test
    // settings, never the user's.
    QStandardPaths::setTestModeEnabled(true);
    // The window starts on the smallest valid save.
    if (!TSaveFixture().WriteTo(Session->Path))
        FuzzFail("the first save could not be written", __FILE__, __LINE__);
    Session->Form = new TForm1(Session->Path);
    // Never shown, the window builds its later pages now.
    Session->Form->BuildPages();
    if (!Session->Form->Data().HasImage())
        FuzzFail("the window did not load the first save", __FILE__, __LINE__);
    // A file that is no save yet is read again at once: no sleeping.
    Session->Form->Data().FDiskWait = [](int) {};
    // At exit the window goes before the application (registered after it,
    // this runs first), as it does in the editor; the folder goes with it.
    std::atexit([] {
        delete Session->Form;
        delete Session;
        Session = nullptr;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    TForm1& f = *Session->Form;
    TDataCtrl& model = f.Data();

    std::vector<std::uint8_t> bytes(data, data + size);
    if ((data[0] & 1) == 0)
        MakeLoadable(bytes);

    // The choices lie in bytes 12 to 15, which no field names; the script in
    // whatever follows the last table.
    std::uint8_t choices[4] = {};
    for (std::size_t i = 0; i < 4 && 12 + i < bytes.size(); ++i)
        choices[i] = bytes[12 + i];
    Session->AnswerYes = (choices[3] & 0x80) == 0;
    const std::size_t scriptAt = std::min(bytes.size(), Layout::LayoutEnd);
    TFuzzInput script(bytes.data() + scriptAt, bytes.size() - scriptAt);

    // Every input starts from the same state: nothing unsaved, every row listed.
    model.FModified = false;
    model.FShowAll = true;
    QFile::remove(Session->Path + QStringLiteral(".bak"));
    QFile::remove(Session->Path + QStringLiteral(".orig"));
    if (!WriteBytes(Session->Path, bytes.data(), bytes.size()))
        FuzzFail("the input could not be written", __FILE__, __LINE__);

    const bool loaded = model.LoadFile(Session->Path);
    if ((data[0] & 1) == 0)
        FUZZ_CHECK(loaded);
    if (loaded && !Session->LoadOnly)
        Exercise(f, model, choices, script, bytes);
    // What the handlers left for the event loop (the focus coming back to a
    // city's shares) runs now, within this input.
    QCoreApplication::processEvents();
    return 0;
}
