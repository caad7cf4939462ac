#pragma once
// The window's data control: the one object that owns the save image (the
// whole file in memory), knows where the tables lie inside it, tracks whether
// it has unsaved changes and its history of steps, and moves values between
// the image and the window's controls. Loading, saving, names and the list of
// changes are the save library's; the data control shows its errors through
// the message service.

#include "save/Records.h"
#include "save/TEditHistory.h"
#include "save/SaveFile.h"
#include "save/TSaveOnDisk.h"
#include "save/TSaveView.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class TStringGrid;

class TDataCtrl
{
public:
    TDataCtrl();

    // ---- Files ------------------------------------------------------------
    // Size of the file in bytes; 0 when it cannot be opened for reading.
    static qint64 FileSizeOf(const QString& path);
    // Reads, validates and adopts a save; false (after its own message) when
    // the file was not adopted, and then nothing of the current image changes.
    bool LoadFile(const QString& path);
    // Writes the whole image over the file it came from; false (after its own
    // message) when the file on disk was not replaced by the image.
    bool SaveFile();

    // ---- The file on disk, which the game writes too (TDataCtrlDisk.cpp) ----
    enum class DiskMoment { Activation, Save };
    enum class DiskOutcome {
        Unchanged,    // the file holds what the editor loaded or wrote, or there is nothing to say now
        Reloaded,     // the newer file was loaded: nothing was pending, or the player took it
        CarriedOver,  // the player's changes were put onto the newer file
        SaveAnyway,   // the file is gone or is no save, and the player saves over it
        Declined,     // the player cancelled, or the file cannot be read now: nothing may be written
    };
    // Looks at the file again: before a write (Save), or when the player
    // comes back to the window (Activation; then silent about a file that is
    // gone or unreadable, and asking once per state of the disk). A newer
    // save with nothing pending is loaded on the same page and rows; with
    // changes pending the player chooses to carry them over, take the newer
    // file, or cancel.
    DiskOutcome CheckDisk(DiskMoment moment);
    // At activation, before anything is read: the file's stamp differs from
    // the one the editor knows, and from the last one it looked at.
    bool DiskLooksChanged() const;
    // ---- Earlier versions (the 백업 window) ---------------------------------
    // Puts bytes, an earlier version of this save, into the image as one step
    // that undo takes back; the pending list shows it as changes and nothing
    // is written until a save. False with why, in Korean, when it cannot be
    // one step (another protagonist or another size) or changes nothing.
    bool RestoreVersion(const std::vector<std::uint8_t>& bytes, QString& why);
    // Why the last save's version could not be kept in the history; empty
    // when it was, or there was nothing to keep.
    QString FHistoryError;

    // What the other program changed, from the file as the editor knows it to
    // newer, in the words of the pending list; the fields the player changed
    // too are marked.
    QStringList OutsideChanges(const std::vector<std::uint8_t>& newer) const;
    // The same from base, the file as the pages showed it.
    QStringList OutsideChanges(const std::vector<std::uint8_t>& base, const std::vector<std::uint8_t>& newer) const;

    // ---- Window operations (they act on Form1's controls; without a window
    // they do nothing) --------------------------------------------------------
    // The protagonist panel.
    void ShowPlayer();
    // The file-name button: the name, and the whole path where it is cut or
    // the file is not where it was chosen.
    void ShowFileName();
    void StorePlayer();
    // Inverts the list filter and lists persons and cities anew.
    void ToggleShowAll();

    // The persons page (TDataCtrlPersons.cpp).
    void ListPersons();
    void ShowPerson();
    void StorePerson();
    void SetPersonsMax();
    void ToggleEmploy();
    // 최대값 for each of persons, as the button and leaving the panel do for
    // one; the number of records changed.
    int MaxAllPersons(const std::vector<int>& persons);

    // The cities page and its occupation shares (TDataCtrlCities.cpp). The
    // city shown is edited in FCityWork and written back by StoreCity.
    void ListCities();
    void ShowCity();
    // Shows the three occupation slots of record, first zeroing in it the
    // share of every empty slot.
    void ShowOccupation(CityRecord& record);
    void StoreCity();
    void SetCityMax();
    void Monopolize();
    // 최대값 (or 독점) for each of cities, as the button and leaving the
    // panel do for one: a city whose shares the panel could not leave is
    // left as it is. The number of records changed.
    int AllCities(const std::vector<int>& cities, bool monopolize);
    void TakeShare();
    // True while the share fields hold the shares of FCityWork, as ShowCity
    // and TakeShare put them there: the player has typed nothing into them
    // (or typed the same values back).
    bool SharesAsShown() const;

    // The items page (TDataCtrlItems.cpp).
    void ListItems();
    void ShowItemInfo();
    void CycleItemState();

    // The ships page and its holds (TDataCtrlShips.cpp).
    // The combo box lists of ship types, guns and sails, once at start-up.
    void FillShipLists();
    // The pages start-up builds after the window's first paint (cities,
    // items, ships), filled as a load fills them, from the image as the load
    // left it; the history starts again from what they show.
    void FillLaterPages();
    void ListShips();
    void ShowShip();
    void StoreShip();
    // Fits or clears the hold whose placeholder room is placeholder (21 for
    // hold 1, 22 for hold 2) on the ship of the current row, at once.
    void SetHoldRoom(int placeholder, bool checked);
    // Shows the pages anew from the image as it is now (after an undo or a
    // redo): every page, or with step only those whose tables it changed,
    // and for the protagonist panel's fields the panel and its names where
    // the pages show them (ShowNames). Each list keeps its current record
    // where it is still listed.
    void ShowImage(const TEditHistory::Step* step = nullptr);
    // Shows anew, in place, every name of the protagonist and of the
    // protagonist's force the pages show: the protagonist's row and the
    // person shown, the holders of the city shown, the holder of the item
    // shown and the captain of the ship shown. Nothing is listed anew and no
    // field the player may have typed into is touched.
    void ShowNames();
    // The record of a list grid's current row, read from its index column;
    // -1 when the cell holds no index (a list without records).
    static int CurrentRecord(const TStringGrid* grid);
    // The data row listing record; -1 when it is not listed.
    static int RowOfRecord(const TStringGrid* grid, int record);
    // Every listing of rows records starts here, before it sets each cell:
    // that many data rows (one empty row for none), the current row back at
    // 1 and the list scrolled to its top.
    static void StartListing(TStringGrid* grid, int rows = 0);
    // The decimal text of a number in a list (an index, a state, a place):
    // the small ones are made once and shared by every listing.
    static QString NumberText(int number);

    // ---- Names (code page 949 bytes) -------------------------------------
    QByteArray ForceName(int force) const;
    static QByteArray CityName(int city);
    static QByteArray ItemName(int item);
    static QByteArray ItemKindName(int item);
    // Flags: 4 part 3 first, then 1 a space and part 1, then 2 a space and part 2.
    enum PersonNamePart {
        NamePart1 = TSaveView::NamePart1,
        NamePart2 = TSaveView::NamePart2,
        NamePart3 = TSaveView::NamePart3,
        FullName = TSaveView::FullName
    };
    QByteArray PersonName(int person, int flags) const;
    static QByteArray ShipTypeName(int type);
    static QByteArray GunName(int gun);
    static QByteArray RoomName(int room);
    static QByteArray SailListName(int position);
    static QByteArray SailNameOfCode(int code);
    static int ShipTypeIndexOf(const QByteArray& text);
    static int GunIndexOf(const QByteArray& text);
    static int SailCodeOf(const QByteArray& text);

    // ---- Records and header fields ----------------------------------------
    // Out of range, or before a load: an all-zero record, and Put does nothing.
    // Put writes a record only when it differs from the stored one, sets
    // FModified then, and tells whether it wrote.
    PersonRecord Person(int index) const;
    bool PutPerson(int index, const PersonRecord& record);
    CityRecord City(int index) const;
    bool PutCity(int index, const CityRecord& record);
    ItemEntry Item(int index) const;
    bool PutItem(int index, const ItemEntry& record);
    ShipRecord Ship(int index) const;
    bool PutShip(int index, const ShipRecord& record);

    // ---- Pending changes ----------------------------------------------------
    // What a save would change: one line per field in which the image differs
    // from the file as loaded or last saved ("인물 12 (이름) 체력: 50 → 200"),
    // and one per run of changed bytes that no field names, by offset.
    QStringList PendingChanges() const;
    // Its first limit lines, and in total how many it has.
    QStringList PendingChanges(qsizetype limit, qsizetype& total) const;
    // What showing the pages wrote without the player (the share of a city's
    // empty slot, zeroed): a save writes it too, but it is no change of the
    // player's and is not counted with them.
    QStringList ShowingWrites() const;
    qsizetype ShowingWritesCount() const;
    static const QString ShowingWritesHeading;
    // The details of a question about unsaved changes: the pending list,
    // then the showing's writes under their own heading.
    QString PendingDetail() const;
    // The same list between any two images of this save.
    QStringList ChangesBetween(const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& after) const;
    // The first lines of changes, for a tooltip.
    static constexpr qsizetype TooltipLines = 30;
    static QString PendingTooltip(const QStringList& changes);
    // The same of a list of total lines of which first are the first.
    static QString PendingTooltip(const QStringList& first, qsizetype total);
    // The status bar's tooltip in at most lines lines: the pending list
    // (pendingTotal lines, of which pending are the first), the count of what
    // showing wrote, and the step Ctrl+Z would take back (stepTotal lines, of
    // which step are the first; hasStep when there is one). A line of the
    // step that the pending list shows is counted, not shown again.
    static QString StatusTooltip(const QStringList& pending, qsizetype pendingTotal, qsizetype showingWrites,
                                 bool hasStep, const QStringList& step, qsizetype stepTotal, int lines);

    // ---- Undo and redo ---------------------------------------------------------
    // Each action of the player that changed the image is one step. What
    // changed since the last step (or the load) becomes a step; false when
    // nothing did. Showings that write without marking the save modified
    // are no step.
    bool CommitStep();
    // Takes the last step back, or does the next one again; null when there
    // is none. The save counts as modified exactly when the image then
    // differs from the file as loaded or last saved.
    const TEditHistory::Step* Undo();
    const TEditHistory::Step* Redo();
    // What step changed, in the words of the pending list.
    QStringList StepChanges(const TEditHistory::Step& step) const;
    QStringList StepChanges(const TEditHistory::Step& step, qsizetype limit, qsizetype& total) const;
    // Writes made by showing the image anew after an undo or a redo belong
    // to no step.
    void AbsorbShowing();
    // Takes back what changed since the last step, which is no change of the
    // player's.
    void DropUncommitted();
    const TEditHistory& History() const { return FHistory; }

    bool HasImage() const { return !FImage.empty(); }
    // The image as the save library names it: by the header and the force
    // name the fields below point at, and FPlayerForce.
    TSaveView View() const;
    int ProtagonistIndex() const;
    QByteArray NamePart(int part) const;  // header name parts 0..2
    int Level() const;
    std::int32_t ForceValue() const;
    std::int32_t Gold() const;

    // ---- State ------------------------------------------------------------
    std::uint32_t FFileSize = 0;
    std::vector<std::uint8_t> FImage;  // empty until the first load
    bool FShowAll = true;
    QString FFileName;
    // The save loaded is the virtual store's copy of the one chosen (Windows).
    bool FFromVirtualStore = false;
    // Locations inside FImage, set by every successful load.
    std::uint8_t* FGold = nullptr;
    std::uint8_t* FForceName = nullptr;
    std::uint8_t* FNameCopy = nullptr;
    std::uint8_t* FHeader = nullptr;
    std::uint8_t* FPersons = nullptr;
    std::uint8_t* FCities = nullptr;
    std::uint8_t* FItems = nullptr;
    std::uint8_t* FShips = nullptr;
    std::int32_t FPlayerForce = -1;  // no force until a save is loaded
    bool FModified = false;
    bool FOccupyLive = false;
    CityRecord FCityWork;
    // The bytes of the file as loaded or last saved, against which the
    // pending changes are found.
    std::vector<std::uint8_t> FSaved;
    // Set by every load: the first save after it first keeps the file on
    // disk as a backup.
    bool FBackupDue = false;
    TEditHistory FHistory;
    // The bytes the file holds as the editor last loaded or wrote them, with
    // its size and times.
    TSaveOnDisk FOnDisk;
    // The newer file the player was last asked about, and the stamp of the
    // file as the last activation looked at it: neither brings the question
    // again at activation.
    std::vector<std::uint8_t> FAskedAbout;
    TSaveOnDisk::Stamp FLookedAt;
    bool FHaveLooked = false;  // FLookedAt holds a look of this load (a file gone has an empty stamp)
    // Called between reads of a file that is still being written (tests
    // finish the file here); empty: a short sleep.
    TSaveOnDisk::Wait FDiskWait;
    // What the last look at the disk found, and whether it asked the player.
    DiskOutcome FDiskOutcome = DiskOutcome::Unchanged;
    // The file as the last look found it, when that is no save the editor can
    // read: the window says so at once, and a save asks.
    enum class DiskTrouble { None, Gone, Unreadable };
    DiskTrouble FDiskTrouble = DiskTrouble::None;
    bool FDiskAsked = false;
    // When the name loaded was a symbolic link: the file it led to then. A
    // save writes that file; a link made or moved since is asked about.
    QString FLinkTarget;
    // Answers that hold until the next save is done: the player agreed to save
    // over a file that is gone or no save; to replace a link that took the
    // save's name (the link kept as a backup); to write over the game's newer
    // file (kept as a backup).
    bool FOverwriteAgreed = false;
    bool FLinkAgreed = false;
    bool FKeepReplaced = false;
    // ".bak" holds a file another program wrote (kept by a save that replaced
    // it): the next backup keeps it aside rather than replacing it.
    bool FBackupIsOthers = false;
    // The image as the last step (or the load) left it.
    std::vector<std::uint8_t> FStepBase;
    // The image the history starts from: as the load and its showing left
    // it, with what showings wrote since without marking the save modified.
    std::vector<std::uint8_t> FHistoryBase;
    // Set while the pages show the image anew after an undo or a redo: the
    // showing then writes nothing (no zeroed share, no hold fitted by its
    // box), so that the image is exactly the one the step left.
    bool FReplaying = false;

    TDataCtrl(const TDataCtrl&) = delete;
    TDataCtrl& operator=(const TDataCtrl&) = delete;

private:
    // The parts of ShowNames, one for each page.
    void ShowPersonNames();
    void ShowCityHolders();
    // The holder of the item shown is said anew, by the name it has now;
    // nothing is said when no item was picked since the load.
    void ShowItemHolder();
    void ShowShipNames();
    // Writes record over its bytes at stored as a showing does: without
    // marking the save modified, and into FSaved as well for each byte it
    // changes, so that the write is not listed as the player's change.
    template <class R>
    void WriteUnmarked(std::uint8_t* stored, const R& record);
    void Adopt(std::vector<std::uint8_t>&& candidate, const QString& path);
    void FillPages();
    void ListLaterPages();
    // An empty history, from the image as the pages show it.
    void StartHistory();
    // The newer save of look becomes the image and the file's bytes, shown on
    // the same pages and rows, with an empty history; with carried, the
    // player's changes are put onto it as the history's first step.
    void TakeNewer(const TSaveOnDisk::Look& look, bool carry);
    // The newer save becomes the image and the file's bytes as the pages
    // show them (the file on disk is the caller's to account for). Carried:
    // the player's changes are put onto it as the history's first step.
    // Otherwise changes the player had are dropped as one step that undo
    // takes back.
    void AdoptNewer(const std::vector<std::uint8_t>& newer, bool carry);
    // The newer file cannot take the player's changes field by field (why
    // says what differs): the player chooses the whole of one side, and the
    // other is kept.
    DiskOutcome ChooseWhole(const TSaveOnDisk::Look& look, const QString& why);
    enum class SaveRound { Saved, Failed, Again };
    // One attempt at a save: Again when a question was answered or the file
    // changed meanwhile, so that the disk is looked at anew before a write.
    SaveRound SaveOnce();
    // The name the save writes: the file a link led to at the load, or the
    // name itself. Asks when the name has become a link since.
    SaveRound SaveTarget(QString& target);
    // After a question: the file still holds what the editor knows.
    bool DiskStillAsKnown();
    // The save replaced a file that the editor had not loaded or written:
    // it is kept, and the player is told and chooses.
    // base: the file as the pages showed it before the save.
    SaveRound AfterReplacingOther(const ::SaveFile::Replaced& replaced, const std::vector<std::uint8_t>& base);
    // Writes the player's image beside the save at path (a name of its own);
    // false, after the error is shown, when it could not be written.
    bool KeepPlayersImage(const std::vector<std::uint8_t>& image, const QString& path) const;
    std::uint8_t* RecordAt(std::uint8_t* table, int index, int count, std::size_t size) const;
    template <class R>
    R ReadRecord(std::uint8_t* table, int index, int count) const;
    template <class R>
    bool PutRecord(std::uint8_t* table, int index, int count, const R& record);
};
