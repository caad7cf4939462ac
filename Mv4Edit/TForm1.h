#pragma once
// The editor's only window: the top bar, the protagonist panel and the five
// pages. Its handlers move the focus, apply a small rule of their own, or
// call one operation of the save model, which reaches the controls through
// the global Form1.

#include <QWidget>

#include <memory>
#include <utility>
#include <vector>

class QGroupBox;
class QFrame;
class QLabel;
class QPushButton;
class QStatusBar;
class QTabWidget;
class TByteEdit;
class TDataCtrl;
class TExitWatcher;
class TOpenDialog;
class TSpinEdit;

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

    // ---- Top bar ----------------------------------------------------------
    QLabel* RxLabel1;
    QPushButton* FileNameBtn;
    QPushButton* SaveBtn;
    QPushButton* CloseBtn;
    QPushButton* ShowEnemy;
    TOpenDialog* OpenDialog;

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
    QFrame* Panel3;
    QLabel* Label31;

    QStatusBar* StatusBar1;

    // ---- Handlers -------------------------------------------------------------
    void FormCreate(const QString& startFile);
    void FormActivate();
    void FormCloseQuery(bool& canClose);
    void FileNameBtnClick();
    void SaveBtnClick();
    void CloseBtnClick();
    void ShowEnemyClick();
    void PlayerBoxExit();

    // Commit on exit for the window's containers.
    TExitWatcher& Exits() { return *FExits; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateTopBar();
    void CreatePlayerBox();
    void CreatePages();
    void CreateNotePage();
    void ConnectHandlers();
    // Enter in the first control of a pair moves the focus to the second.
    void AddEnterChain(std::vector<std::pair<QWidget*, QWidget*>> chain);

    std::unique_ptr<TDataCtrl> FDataCtrl;
    TExitWatcher* FExits;
    std::vector<std::pair<QWidget*, QWidget*>> FEnterChain;
    bool FActivated = false;
};

// The one window of the program, for the save model's page operations.
extern TForm1* Form1;
