#pragma once
// The editor's only window: the top bar, the protagonist panel and the five
// pages. Its handlers move the focus, apply a small rule of their own, or
// call one operation of the save model, which reaches the controls through
// the global Form1.

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QPushButton;
class QScrollArea;
class QStatusBar;
class QTabWidget;
class TByteEdit;
class TDataCtrl;
class TExitWatcher;
class TOpenDialog;
class TSpinEdit;
class TStringGrid;

class TForm1 : public QWidget
{
    Q_OBJECT
public:
    // Builds the window and runs FormCreate. startFile, when given, is opened
    // in place of asking for a file (a save dropped on the program, or
    // "Open with" from a file manager).
    explicit TForm1(const QString& startFile = QString(), QWidget* parent = nullptr);
    ~TForm1() override;

    TDataCtrl& Data() { return *FDataCtrl; }

    // The cities, items, ships and note pages are built once the window has
    // been painted for the first time, or before the first input reaches it,
    // whichever comes first, and filled as the load would have filled them.
    // Until then only the top bar, the protagonist and the persons page exist.
    void BuildPages();
    bool PagesBuilt() const { return FPagesBuilt; }

    // ---- Top bar ----------------------------------------------------------
    QLabel* RxLabel1;
    QPushButton* FileNameBtn;
    QPushButton* SaveBtn;
    QPushButton* CloseBtn;
    QPushButton* ShowEnemy;
    TOpenDialog* OpenDialog;
    // The commands of the lists' menus.
    QAction* PersonsMaxAllAction = nullptr;
    QAction* CitiesMaxAllAction = nullptr;
    QAction* CitiesMonopolizeAllAction = nullptr;

    // ---- Protagonist panel ------------------------------------------------
    QGroupBox* PlayerBox;
    QLabel* Label1;
    TByteEdit* PlayerFirstNameEdit;
    QLabel* Label2;
    TByteEdit* PlayerLastNameEdit;
    QLabel* Label3;
    TByteEdit* PlayerFamilyNameEdit;
    QLabel* Label4;
    TByteEdit* ForceNameEdit;
    QLabel* Label7;
    TSpinEdit* GoldSpinEdit;
    QLabel* Label6;
    TSpinEdit* PlayerLevelSpinEdit;
    QLabel* Label5;
    QLabel* ForceLevelLabel;

    // ---- Pages --------------------------------------------------------------
    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QWidget* TabSheet3;
    QWidget* TabSheet4;
    QWidget* TabSheet5;
    QFrame* Panel3 = nullptr;
    QLabel* Label31 = nullptr;

    // ---- Persons page (TabSheet1) -------------------------------------------
    TStringGrid* PersonsGrid = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* PersonsNameLabel = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* PersonsForceLabel = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* Label13 = nullptr;
    QLabel* Label14 = nullptr;
    QLabel* Label15 = nullptr;
    QLabel* Label16 = nullptr;
    QLabel* Label17 = nullptr;
    TSpinEdit* PersonsConSpinEdit = nullptr;
    TSpinEdit* PersonsDexSpinEdit = nullptr;
    TSpinEdit* PersonsChaSpinEdit = nullptr;
    TSpinEdit* PersonsIntSpinEdit = nullptr;
    TSpinEdit* PersonsMinSpinEdit = nullptr;
    TSpinEdit* PersonsLucSpinEdit = nullptr;
    TSpinEdit* PersonsHpSpinEdit = nullptr;
    QPushButton* EmployBtn = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QLabel* Label18 = nullptr;
    QLabel* Label19 = nullptr;
    QLabel* Label20 = nullptr;
    QLabel* Label21 = nullptr;
    QLabel* Label22 = nullptr;
    QLabel* PersonsItem1Label = nullptr;
    QLabel* PersonsItem2Label = nullptr;
    QLabel* PersonsItem3Label = nullptr;
    QLabel* PersonsItem4Label = nullptr;
    QLabel* PersonsItem5Label = nullptr;

    // ---- Cities page (TabSheet2) --------------------------------------------
    TStringGrid* CityGrid = nullptr;
    QFrame* Panel1 = nullptr;
    QLabel* CityNameLabel = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    TSpinEdit* CityTradeLevelSpinEdit = nullptr;
    TSpinEdit* CityTradeValueSpinEdit = nullptr;
    TSpinEdit* CityArmsLevelSpinEdit = nullptr;
    TSpinEdit* CityArmsValueSpinEdit = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* BitBtn4 = nullptr;
    QGroupBox* GroupBox4 = nullptr;
    QLabel* Label26 = nullptr;
    QLabel* Label27 = nullptr;
    TSpinEdit* CityOccupy1SpinEdit = nullptr;
    TSpinEdit* CityOccupy2SpinEdit = nullptr;
    TSpinEdit* CityOccupy3SpinEdit = nullptr;
    QLabel* CityOccupyForce1Label = nullptr;
    QLabel* CityOccupyForce2Label = nullptr;
    QLabel* CityOccupyForce3Label = nullptr;
    QPushButton* BitBtn5 = nullptr;
    QPushButton* BitBtn6 = nullptr;
    // A panel whose caption is its text.
    QLabel* Panel2 = nullptr;

    // ---- Items page (TabSheet3) ---------------------------------------------
    TStringGrid* ItemGrid = nullptr;
    QGroupBox* GroupBox9 = nullptr;
    QLabel* Label36 = nullptr;
    QLabel* ItemTypeLabel = nullptr;
    QLabel* ItemLabel = nullptr;
    QLabel* ItemWhomLabel = nullptr;
    QLabel* RxLabel3 = nullptr;
    QLabel* Label37 = nullptr;
    QLabel* Label39 = nullptr;

    // ---- Ships page (TabSheet4) ---------------------------------------------
    TStringGrid* ShipGrid = nullptr;
    QGroupBox* GroupBox5 = nullptr;
    QLabel* Label28 = nullptr;
    QComboBox* ShipTypeEdit = nullptr;
    QLabel* Label29 = nullptr;
    TByteEdit* ShipNameEdit = nullptr;
    QLabel* Label30 = nullptr;
    QPushButton* Button1 = nullptr;
    QLabel* Label32 = nullptr;
    QComboBox* GunTypeEdit = nullptr;
    QLabel* Label33 = nullptr;
    QLabel* ShipCrewsLabel = nullptr;
    QLabel* Label35 = nullptr;
    QLabel* ShipDurLabel = nullptr;
    QLabel* Label38 = nullptr;
    QLabel* ShipMasterName = nullptr;
    QGroupBox* GroupBox7 = nullptr;
    QCheckBox* AppendCheck1 = nullptr;
    QCheckBox* AppendCheck2 = nullptr;
    QCheckBox* AppendCheck3 = nullptr;
    QCheckBox* AppendCheck4 = nullptr;
    QCheckBox* AppendCheck5 = nullptr;
    QCheckBox* AppendCheck6 = nullptr;
    QCheckBox* AppendCheck7 = nullptr;
    QCheckBox* AppendCheck8 = nullptr;
    QCheckBox* AppendCheck9 = nullptr;
    QGroupBox* GroupBox6 = nullptr;
    QComboBox* SailBox1 = nullptr;
    QComboBox* SailBox2 = nullptr;
    QComboBox* SailBox3 = nullptr;
    QGroupBox* GroupBox8 = nullptr;
    QLabel* Label34 = nullptr;
    QLabel* ShipHeadName = nullptr;
    // Room[n] is the label named "Room<n>": deck and hold positions 0 to 30.
    static constexpr int RoomLabelCount = 31;
    QLabel* Room[RoomLabelCount] = {};

    // Every control above the status bar lies in ClientArea, of the
    // layout's size, inside ClientScroll, which scrolls it when the screen
    // is too small for the whole window.
    QScrollArea* ClientScroll = nullptr;
    QWidget* ClientArea = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    // Inside StatusBar1: "변경 N건" while closing would ask to save, N the
    // fields a save would change (the list is its tooltip); after a save,
    // until the next change, "저장했습니다" with the time; empty otherwise.
    QLabel* PendingLabel = nullptr;
    // At the status bar's right: opens the 백업 window (TBackupForm).
    QPushButton* BackupBtn = nullptr;
    // Brings PendingLabel up to date; cheap when nothing changed since.
    void RefreshPending();

    // ---- Handlers -------------------------------------------------------------
    void FormCreate(const QString& startFile);
    void FormActivate();
    // Every later activation: the player comes back (from the game, which may
    // have saved meanwhile). Looks at the file and acts on what changed.
    void FormReturn();
    void FormCloseQuery(bool& canClose);
    void FileNameBtnClick();
    // Runs the open dialog from the loaded save's folder, or the last one's.
    bool ChooseSave();
    // The loaded save's folder, for the dialog of a later run.
    void RememberFolder();
    void SaveBtnClick();
    // Ctrl+S.
    void SaveKeyPress();
    // A paste longer than its field, in the fields under root, is told in
    // the status bar.
    void TellShortenedPastes(QWidget* root);
    // The 백업 window; a version restored there is one step of the history.
    void BackupBtnClick();
    // Before a command that changes the image as one step (a whole-list
    // command, a restore): what was typed is committed as its own step;
    // false when an exit kept the player where they are, or there is no save.
    bool StartWholeStep();
    // After such a command made its step: the pages show it as an undo does.
    void ShowWholeStep();
    void CloseBtnClick();
    void ShowEnemyClick();
    void PlayerBoxExit();

    // Persons page.
    void PersonsGridClick();
    void PersonsGridEnter();
    void PersonsGridDblClick();
    void GroupBox1Exit();
    void BitBtn1Click();
    void BitBtn2Click();
    void EmployBtnClick();
    // The persons list's menu: 보이는 인물 모두 최대값.
    void PersonsGridContextMenu(const QPoint& at);
    void PersonsMaxAllClick();

    // Cities page.
    void CityGridClick();
    void Panel1Exit();
    void BitBtn3Click();
    void BitBtn4Click();
    void CityOccupy1SpinEditChange();
    void CityOccupy2SpinEditChange();
    void CityOccupy3SpinEditChange();
    void GroupBox4Exit();
    void BitBtn5Click();
    void BitBtn6Click();
    // The cities list's menu: 모든 도시 최대값, 모든 도시 독점.
    void CityGridContextMenu(const QPoint& at);
    void CitiesMaxAllClick();
    void CitiesMonopolizeAllClick();

    // Items page.
    void ItemGridClick();
    void ItemGridDblClick();
    void ItemGridKeyPress(QKeyEvent* event);

    // Ships page.
    void ShipGridClick();
    void ShipGridDblClick();
    void GroupBox5Exit();
    void Button1Click();
    void AppendCheck1Click();
    void AppendCheck9Click();
    void AppendCheck5Click();
    void AppendCheck6Click();

    // Ctrl+Z and Ctrl+Y (or Ctrl+Shift+Z): the last step taken back, or the
    // next one done again, with the pages shown anew and the step's field
    // brought into view (TForm1Undo.cpp).
    void UndoStep();
    void RedoStep();

    // Commit on exit for the window's containers.
    TExitWatcher& Exits() { return *FExits; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Moves the controls made so far into ClientArea.
    void PutInClientArea();
    // The window's size for its screen: the layout's, fixed, where it fits;
    // else what the screen has room for, with the controls scrolling, a
    // size grip and maximize.
    void FitScreen();
    bool FScrolls = false;
    bool FFitQueued = false;
    int FStatusHeight = 25;
    bool FScreenWatched = false;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool FRefreshingColours = false;
    bool FPagesBuilt = false;
    bool FPagesQueued = false;
    QObject* FPagesBuilder = nullptr;
    void CreateTopBar();
    void CreatePlayerBox();
    void CreatePages();
    void CreateNotePage();
    // Each page is built, wired to its handlers and given its Enter chain in
    // the file named after it (TForm1Persons.cpp and so on).
    void CreatePersonsPage();
    void CreateCitiesPage();
    void CreateItemsPage();
    void CreateShipsPage();
    void ConnectHandlers();
    // Ctrl+Tab: the focus to the tabs (the containers left commit), then the
    // page step pages on, unless an exit kept the focus.
    void TurnPage(int step);
    void InstallHistoryKeys();
    void TakeHistoryStep(bool redo);
    void BringIntoView(std::size_t offset);
    // Saves, and shows in the status bar that it did.
    bool SaveAndShow();
    // A command for every record grid lists: typed values are stored first
    // (a refused exit stops it), the player confirms with the count, and the
    // whole command is one step. run changes the records.
    void RunListCommand(TStringGrid* grid, const QString& question, const QString& kind,
                        const std::function<void(const std::vector<int>&)>& run);
    // A list's menu of commands at a point of grid's viewport.
    void ShowListMenu(TStringGrid* grid, const QPoint& at, const std::vector<QAction*>& actions);
    // Enter in the first control of a pair moves the focus to the second.
    void AddEnterChain(std::vector<std::pair<QWidget*, QWidget*>> chain);

    std::unique_ptr<TDataCtrl> FDataCtrl;
    TExitWatcher* FExits;
    std::vector<std::pair<QWidget*, QWidget*>> FEnterChain;
    bool FActivated = false;
    // The program takes the focus out of every container: to close, to undo
    // or redo, to look at the file on disk. Shares the player only looked at
    // stop none of these.
    bool FLeavingAll = false;
    bool LeaveAll();
    // Pending changes: a refresh runs once the event loop is back after the
    // player's input, and compares the bytes it last showed.
    void SchedulePendingRefresh();
    QObject* FInputWatcher = nullptr;
    bool FPendingQueued = false;
    std::vector<std::uint8_t> FPendingImage;
    std::vector<std::uint8_t> FPendingSaved;
    bool FPendingModified = false;
    std::pair<std::size_t, std::size_t> FPendingHistory;  // the history's position and length, as shown
    // An undo or a redo was the last thing done: no input of the player's
    // since. What leaving a field writes then is no typing of theirs.
    bool FHistoryMoved = false;
    bool FPendingShown = false;
    QString FSavedAt;  // the time of the last save of this load
    // Why the last save's version was not kept in the history (its first
    // line, then its cause); the status bar says so with the save.
    QString FHistoryError;
    // The time the newer file of another program was last read without a
    // question; the status bar says so until the next change.
    QString FReloadedAt;
    bool FReturnQueued = false;
    bool FCheckingDisk = false;
    // Tells the player what a look at the file found.
    void ShowDiskOutcome();
};

// The one window of the program, for the save model's page operations.
extern TForm1* Form1;
