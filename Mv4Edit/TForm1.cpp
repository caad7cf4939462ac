#include "Mv4Edit/TForm1.h"

#include "Mv4Edit/FormLayout.h"
#include "Mv4Edit/TBackupForm.h"

#include "Mv4Edit/TDataCtrl.h"
#include "kit/TApplication.h"
#include "kit/TByteEdit.h"
#include "kit/TExitWatcher.h"
#include "kit/TFocus.h"
#include "kit/TGroupBoxStyle.h"
#include "kit/TTextColours.h"
#include "kit/TIconFiles.h"
#include "kit/TMessageService.h"
#include "kit/TOpenDialog.h"
#include "kit/TSpinEdit.h"
#include "kit/TStringGrid.h"
#include "save/SaveSummary.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPointer>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QWindow>
#include <QShortcut>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTime>
#include <QTimer>
#include <QFontMetrics>
#include <QToolTip>

#include <functional>
#include <utility>

TForm1* Form1 = nullptr;

using namespace FormLayout;

namespace {
const char* const Caption = "파도누리4 에디터(V0.2)";
// The saves first, chosen at the start; every file for a copy or a backup of
// one ("Savedat1 - 복사본.KRV", "Savedat1.KRV.bak").
const char* const OpenFilter = "Mv4 SaveData (Savedat?.KRV)|Savedat?.krv|모든 화일 (*)|*";

// The program's settings (the registry on Windows, ~/.config elsewhere):
// the folder of the last save opened, where the open dialog starts.
const QString SettingsName = QStringLiteral("mv4edit");
const QString LastFolderKey = QStringLiteral("OpenDialog/LastFolder");

// The open dialog's columns beside each save: what tells the slots apart.
TFileColumns SaveColumns()
{
    TFileColumns columns;
    columns.Headings = {QStringLiteral("주인공"), QStringLiteral("레벨"), QStringLiteral("세력"), QStringLiteral("보유금"),
                        QStringLiteral("백업")};
    columns.Values = [](const QString& path) {
        const TSaveSummary summary = TSaveSummary::Of(path);
        const QString backups = summary.Backups.join(QLatin1Char(' '));
        if (!summary.IsSave)
            return QStringList{QString(), QString(), QString(), QString(), backups};
        return QStringList{summary.Protagonist, QString::number(summary.Level), summary.Force,
                           QString::number(summary.Gold), backups};
    };
    columns.Suffix = QStringLiteral(".KRV");
    columns.Kind = QStringLiteral("파도누리4 세이브");
    return columns;
}
const char* const CloseQuestion = "변경된 데이터를 저장하고 종료하시겟습니까?.";
const char* const ShowOwnOnly = "주인공만본다(&E)";

// The window's face: client area 503 by 473 (an outer frame of 511 by 500 on
// the system the layout was drawn on), placed at 191,106.
constexpr int ClientWidth = 503;
constexpr int ClientHeight = 473;
constexpr int StatusBarHeight = 25;

// A key, a click, a wheel, an input method's text or a close: what reaches
// the window from the player, before any handler of the window's acts on it.
bool IsPlayersInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
    case QEvent::Wheel:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

// Calls back on every input of the player, anywhere in the program, before
// the input is handled.
class TInputWatcher : public QObject
{
public:
    TInputWatcher(QObject* parent, std::function<void(const QObject*, const QEvent*)> onInput)
        : QObject(parent), FOnInput(std::move(onInput))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (IsPlayersInput(event->type()) || event->type() == QEvent::FocusIn)
            FOnInput(watched, event);
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(const QObject*, const QEvent*)> FOnInput;
};

// Builds the window's later pages before any input reaches a handler: the
// last filter installed, it sees every event first.
class TPagesBuilder : public QObject
{
public:
    explicit TPagesBuilder(TForm1* form) : QObject(form), FForm(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A shortcut and a list's menu come from a key or a click too, but
        // reach their objects as events of their own first.
        const QEvent::Type type = event->type();
        if (!FForm->PagesBuilt()
            && (IsPlayersInput(type) || type == QEvent::ShortcutOverride || type == QEvent::Shortcut
                || type == QEvent::ContextMenu))
            FForm->BuildPages();
        return QObject::eventFilter(watched, event);
    }

private:
    TForm1* FForm;
};
// The spin box or combo box a widget belongs to (its own text line, or the
// list a combo box pops up); null for any other widget.
const QWidget* ValueBox(const QObject* watched)
{
    for (const QObject* o = watched; o; o = o->parent()) {
        if (qobject_cast<const QAbstractSpinBox*>(o) || qobject_cast<const QComboBox*>(o))
            return static_cast<const QWidget*>(o);
        if (o->isWidgetType() && static_cast<const QWidget*>(o)->isWindow()
            && !o->inherits("QComboBoxPrivateContainer"))
            return nullptr;
    }
    return nullptr;
}

// An input that changes a field's value: typing into a field (a character,
// Backspace, Delete, a paste or a cut, an input method's commit), stepping a
// spin box by key, arrow or wheel, picking from a combo box's list, a click
// on a check box. Not a click on a row, a tab or a button, the focus moving,
// a modifier key alone: those change no field.
bool IsPlayersEdit(const QObject* watched, const QEvent* event)
{
    const QWidget* box = ValueBox(watched);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (!qobject_cast<const QLineEdit*>(watched) && !box)
            return false;
        switch (key->key()) {
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            return box != nullptr;
        default:
            break;
        }
        if (key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Cut))
            return true;
        const QString text = key->text();
        return !text.isEmpty() && text.front().isPrint()
            && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    }
    case QEvent::InputMethod:
        return !static_cast<const QInputMethodEvent*>(event)->commitString().isEmpty();
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // The arrows of a spin box are the box's own (its text is a line
        // edit of its own); a combo box's list is a window of the box's.
        if (qobject_cast<const QCheckBox*>(watched) || qobject_cast<const QAbstractSpinBox*>(watched))
            return true;
        return box && qobject_cast<const QComboBox*>(box) && watched != box
            && !qobject_cast<const QLineEdit*>(watched);
    case QEvent::Wheel:
        return box != nullptr;
    default:
        return false;
    }
}
}  // namespace

TForm1::TForm1(const QString& startFile, QWidget* parent) : QWidget(parent)
{
    Form1 = this;
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromUtf8(Caption));
    // System menu and minimize; the frame is sizeable but offers no maximize.
    // Without CustomizeWindowHint the platform gives a window its default
    // buttons, maximize among them, whatever the other hints say.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // Each size is decoded only when the platform asks for it.
    TIconFiles::Files icons;
    for (int size : {16, 32, 48, 64, 128, 256})
        icons.append({size, QStringLiteral(":/icons/mv4edit-%1.png").arg(size)});
    setWindowIcon(TIconFiles::Icon(icons));
    setFont(WindowFont(13));
    setGeometry(191, 106, ClientWidth, ClientHeight);

    FExits = new TExitWatcher(this);
    CreateTopBar();
    CreatePlayerBox();
    CreatePages();
    TGroupBoxStyle::Apply(this);
    // The controls of the first paint are there: the spin boxes inside
    // coloured boxes keep the plain text colour (the later pages' get it when
    // they are built).
    TTextColours::SettleBoxes(this);
    // Tooltips (the list of pending changes) in the window's face, so that
    // Hangul, digits and arrows do not come from different fonts.
    QToolTip::setFont(WindowFont(13));
    PutInClientArea();
    StatusBar1 = Make<QStatusBar>(this, "StatusBar1", 0, ClientHeight - StatusBarHeight, ClientWidth,
                                  StatusBarHeight);
    PendingLabel = new QLabel(StatusBar1);
    PendingLabel->setObjectName(QStringLiteral("PendingLabel"));
    StatusBar1->addWidget(PendingLabel, 1);
    BackupBtn = new QPushButton(QStringLiteral("백업(&B)…"), StatusBar1);
    BackupBtn->setObjectName(QStringLiteral("BackupBtn"));
    BackupBtn->setToolTip(QStringLiteral("이 세이브의 지난 버전을 보고 복원합니다"));
    BackupBtn->setAutoDefault(false);
    StatusBar1->addPermanentWidget(BackupBtn);
    // As tall as the style draws its button, the layout's height at least.
    FStatusHeight = qMax(StatusBarHeight, StatusBar1->sizeHint().height());
    // Every change of the image comes from an input of the player (or from a
    // load or a save, which refresh at once): after each input, once its
    // handlers are done, the status bar is brought up to date.
    FInputWatcher = new TInputWatcher(this, [this](const QObject* watched, const QEvent* event) {
        if (IsPlayersEdit(watched, event))
            FHistoryMoved = false;
        SchedulePendingRefresh();
    });
    qApp->installEventFilter(FInputWatcher);
    ConnectHandlers();
    TellShortenedPastes(this);
    InstallHistoryKeys();
    FPagesBuilder = new TPagesBuilder(this);
    qApp->installEventFilter(FPagesBuilder);
    PageControl1->setCurrentIndex(0);
    FitScreen();

    FormCreate(startFile);
}

TForm1::~TForm1()
{
    // The window closes while QWidget's part of it is torn down, and that
    // close passes the program-wide input filter: it must not reach this
    // window, which is no TForm1 any more by then.
    delete FInputWatcher;
    FInputWatcher = nullptr;
    // Nor may it build pages into a window being torn down.
    delete FPagesBuilder;
    FPagesBuilder = nullptr;
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::CreateTopBar()
{
    const QColor blue(Qt::blue);
    RxLabel1 = MakeLabel(this, "RxLabel1", "파일명(&O)", 8, 8, WindowFont(16, true));
    SetTextColour(RxLabel1, blue);
    RxLabel1->resize(54, 16);

    FileNameBtn = Make<QPushButton>(this, "FileNameBtn", 64, 4, 137, 25);
    FileNameBtn->setFont(WindowFont(16, true));
    SetTextColour(FileNameBtn, blue);
    // Alt+O reaches the file name's button by its caption.
    RxLabel1->setBuddy(FileNameBtn);

    SaveBtn = Make<QPushButton>(this, "SaveBtn", 208, 4, 57, 25);
    SaveBtn->setText(QStringLiteral("저장(&S)"));
    SaveBtn->setFont(WindowFont(13, true));
    SetTextColour(SaveBtn, Qt::red);

    CloseBtn = Make<QPushButton>(this, "CloseBtn", 272, 4, 53, 25);
    CloseBtn->setText(QStringLiteral("종  료(&X)"));

    ShowEnemy = Make<QPushButton>(this, "ShowEnemy", 332, 4, 169, 25);
    ShowEnemy->setText(QString::fromUtf8(ShowOwnOnly));

    OpenDialog = new TOpenDialog(this);
    OpenDialog->setObjectName(QStringLiteral("OpenDialog"));
    OpenDialog->Filter = QString::fromUtf8(OpenFilter);
    OpenDialog->Columns = SaveColumns();
}

void TForm1::CreatePlayerBox()
{
    PlayerBox = Make<QGroupBox>(this, "PlayerBox", 0, 28, 501, 101);
    PlayerBox->setTitle(QStringLiteral("주인공"));
    PlayerBox->setFont(WindowFont(16, true));
    SetTextColour(PlayerBox, Qt::red);

    const QFont plain = WindowFont(13);
    const QFont bold = WindowFont(13, true);
    auto label = [&](const char* name, const char* text, int left, int top) {
        QLabel* l = MakeLabel(PlayerBox, name, text, left, top, plain);
        SetTextColour(l, Qt::black);
        return l;
    };
    auto edit = [&](const char* name, int left, int top, int maxBytes) {
        TByteEdit* e = Make<TByteEdit>(PlayerBox, name, left, top, 141, 21);
        e->setFont(bold);
        e->SetMaxBytes(maxBytes);
        HoldName(e, maxBytes);
        return e;
    };

    Label1 = label("Label1", "이름1", 8, 24);
    PlayerFirstNameEdit = edit("PlayerFirstNameEdit", 44, 20, 17);
    Label2 = label("Label2", "이름2", 8, 52);
    PlayerLastNameEdit = edit("PlayerLastNameEdit", 44, 44, 17);
    Label3 = label("Label3", "   성", 4, 76);
    PlayerFamilyNameEdit = edit("PlayerFamilyNameEdit", 44, 68, 17);
    Label4 = label("Label4", "세력명", 204, 24);
    ForceNameEdit = edit("ForceNameEdit", 252, 20, 19);

    Label7 = label("Label7", "보유금", 204, 48);
    GoldSpinEdit = Make<TSpinEdit>(PlayerBox, "GoldSpinEdit", 252, 44, 97, 21);
    GoldSpinEdit->setFont(bold);
    GoldSpinEdit->SetRange(0, 99999999);
    GoldSpinEdit->SetIncrement(100000);
    GoldSpinEdit->SetMaxBytes(8);

    Label6 = label("Label6", "레벨", 204, 72);
    PlayerLevelSpinEdit = Make<TSpinEdit>(PlayerBox, "PlayerLevelSpinEdit", 252, 68, 53, 21);
    PlayerLevelSpinEdit->setFont(bold);
    PlayerLevelSpinEdit->SetRange(0, 250);
    PlayerLevelSpinEdit->setEnabled(false);

    Label5 = label("Label5", "종합세력치 :", 308, 72);
    ForceLevelLabel = label("ForceLevelLabel", "", 388, 72);
}

void TForm1::CreatePages()
{
    PageControl1 = Make<QTabWidget>(this, "PageControl1", 0, 128, 501, 317);
    auto page = [&](const char* name, const char* text) {
        QWidget* sheet = new QWidget;
        sheet->setObjectName(QString::fromLatin1(name));
        PageControl1->addTab(sheet, QString::fromUtf8(text));
        return sheet;
    };
    TabSheet1 = page("TabSheet1", "인물");
    TabSheet2 = page("TabSheet2", "도시");
    TabSheet3 = page("TabSheet3", "아이템");
    TabSheet4 = page("TabSheet4", "함선");
    TabSheet5 = page("TabSheet5", "예비1");
    // A click on a tab takes the focus, as the page control always did: the
    // containers left commit before the page changes, and an exit that keeps
    // the focus keeps the page.
    PageControl1->tabBar()->setFocusPolicy(Qt::StrongFocus);
    CreatePersonsPage();
}

void TForm1::BuildPages()
{
    if (FPagesBuilt)
        return;
    FPagesBuilt = true;
    // In the order the focus goes through them; their sheets exist from the
    // start, so the tabs are all there in the first paint.
    CreateCitiesPage();
    CreateItemsPage();
    CreateShipsPage();
    CreateNotePage();
    for (QWidget* sheet : {TabSheet2, TabSheet3, TabSheet4, TabSheet5}) {
        TGroupBoxStyle::Apply(sheet);
        TTextColours::SettleBoxes(sheet);
        TellShortenedPastes(sheet);
    }
    // The pages made now came after the status bar in the order Tab goes:
    // its button goes last again, after them.
    QWidget* last = previousInFocusChain();
    while (last && last != this && last != BackupBtn && last->focusPolicy() == Qt::NoFocus)
        last = last->previousInFocusChain();
    if (last && last != this && last != BackupBtn)
        setTabOrder(last, BackupBtn);
    if (FDataCtrl) {
        FDataCtrl->FillLaterPages();
        RefreshPending();
    }
    // The pages filled: each laid out for what it holds now, so that the
    // window has the room of every page before the player turns to it.
    for (QWidget* sheet : {TabSheet1, TabSheet2, TabSheet3, TabSheet4})
        FitPage(sheet, PageControl1);
}

void TForm1::TellShortenedPastes(QWidget* root)
{
    for (TByteEdit* edit : root->findChildren<TByteEdit*>()) {
        connect(edit, &TByteEdit::PasteShortened, this, [this](int kept, int leftOut) {
            StatusBar1->showMessage(QStringLiteral("붙여넣은 %1자 중 %2자는 칸에 들어가지 않아 넣지 않았습니다.")
                                        .arg(kept + leftOut)
                                        .arg(leftOut),
                                    10000);
        });
    }
}

void TForm1::CreateNotePage()
{
    Panel3 = Make<QFrame>(TabSheet5, "Panel3", 12, 16, 465, 257);
    Panel3->setFrameShape(QFrame::Panel);
    Panel3->setFrameShadow(QFrame::Raised);
    Label31 = Make<QLabel>(Panel3, "Label31", 16, 16, 433, 225);
    Label31->setFont(WindowFont(13, true));
    SetTextColour(Label31, Qt::blue);
    Label31->setWordWrap(true);
    Label31->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label31->setText(QStringLiteral(
        "이 페이지는 세력을 편집하려고 만들어 두었습니다.\n\n"
        "그러나 스무 세력의 레코드는 길이가 서로 같지 않아 "
        "한 가지 방법으로 읽고 쓸 수가 없었기 때문에 세력 편집은 그만두었습니다.\n\n"
        "이 에디터는 잘못된 곳을 고치는 일 말고는 지금 상태 그대로 둡니다."));
}

void TForm1::ConnectHandlers()
{
    connect(FileNameBtn, &QPushButton::clicked, this, &TForm1::FileNameBtnClick);
    connect(SaveBtn, &QPushButton::clicked, this, &TForm1::SaveBtnClick);
    connect(BackupBtn, &QPushButton::clicked, this, &TForm1::BackupBtnClick);
    connect(CloseBtn, &QPushButton::clicked, this, &TForm1::CloseBtnClick);
    connect(ShowEnemy, &QPushButton::clicked, this, &TForm1::ShowEnemyClick);
    FExits->Watch(PlayerBox, [this] { PlayerBoxExit(); });
    // Ctrl+Tab and Ctrl+Shift+Tab turn the pages from anywhere in the window,
    // by way of the tabs, as a click does.
    auto turn = [this](const QKeySequence& keys, int step) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, [this, step] { TurnPage(step); });
    };
    turn(QKeySequence(Qt::CTRL | Qt::Key_Tab), 1);
    turn(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1);
    turn(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1);
    // Ctrl+S saves from anywhere in the window, as 저장 does.
    auto* save = new QShortcut(QKeySequence::Save, this);
    connect(save, &QShortcut::activated, this, &TForm1::SaveKeyPress);
    // PlayerLevelSpinEdit also leads to the first name, though it is disabled.
    AddEnterChain({{PlayerFirstNameEdit, PlayerLastNameEdit},
                   {PlayerLastNameEdit, PlayerFamilyNameEdit},
                   {PlayerFamilyNameEdit, ForceNameEdit},
                   {ForceNameEdit, GoldSpinEdit},
                   {GoldSpinEdit, PlayerFirstNameEdit},
                   {PlayerLevelSpinEdit, PlayerFirstNameEdit}});
}

void TForm1::TurnPage(int step)
{
    QTabBar* tabs = PageControl1->tabBar();
    tabs->setFocus(Qt::TabFocusReason);
    if (focusWidget() != tabs)
        return;  // an exit kept the focus, and the player on the page
    const int count = PageControl1->count();
    PageControl1->setCurrentIndex((PageControl1->currentIndex() + step + count) % count);
}

void TForm1::AddEnterChain(std::vector<std::pair<QWidget*, QWidget*>> chain)
{
    for (const auto& link : chain) {
        link.first->installEventFilter(this);
        FEnterChain.push_back(link);
    }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // The controls' area grew to what the style needs (a page shown for the
    // first time): the window follows, as far as the screen has room.
    const bool inArea = ClientArea && (watched == ClientArea || watched->parent() == ClientArea);
    if (inArea && (event->type() == QEvent::Resize || event->type() == QEvent::Move) && !FFitQueued) {
        FFitQueued = true;
        QTimer::singleShot(0, this, [this] {
            FFitQueued = false;
            FitScreen();
        });
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            for (const auto& link : FEnterChain) {
                if (link.first == watched) {
                    TFocus::Enter(link.second);
                    break;
                }
            }
        }
    }
    // The key goes on to the control: the chains only move the focus.
    return QWidget::eventFilter(watched, event);
}

// ---- Start-up and shut-down ---------------------------------------------------

void TForm1::FormCreate(const QString& startFile)
{
    FDataCtrl = std::make_unique<TDataCtrl>();
    QString file = startFile;
    if (file.isEmpty()) {
        if (!ChooseSave()) {
            TApplication::Terminate();
            return;
        }
        file = OpenDialog->FileName;
    }
    if (!FDataCtrl->LoadFile(file)) {
        TApplication::Terminate();
        return;
    }
    RememberFolder();
    FDataCtrl->FillShipLists();
    RefreshPending();
}

bool TForm1::event(QEvent* event)
{
    // The player sees the window before the pages behind its tabs are built;
    // they are, right after this first paint.
    if (event->type() == QEvent::Paint && !FPagesBuilt && !FPagesQueued) {
        FPagesQueued = true;
        QTimer::singleShot(0, this, &TForm1::BuildPages);
    }
    if (event->type() == QEvent::WindowActivate) {
        if (!FActivated) {
            FActivated = true;
            FormActivate();
        } else if (!FReturnQueued) {
            // After the activation is handled, so that a question asked then
            // is not shown from inside it.
            FReturnQueued = true;
            QTimer::singleShot(0, this, [this] {
                FReturnQueued = false;
                FormReturn();
            });
        }
    }
    return QWidget::event(event);
}

void TForm1::FormReturn()
{
    // What a look at the file finds may fill every page.
    BuildPages();
    // A closing question or a dialog of the editor's own hands the window
    // back too: that is no return from elsewhere.
    if (!FDataCtrl || FCheckingDisk || FLeavingAll || QApplication::activeModalWidget()
        || !FDataCtrl->DiskLooksChanged())
        return;
    FCheckingDisk = true;
    // What was typed and not yet committed counts as pending, and is carried
    // over with the rest; an exit that keeps the player where they are puts
    // the look off until the next return or the save.
    const QPointer<QWidget> focused = focusWidget();
    if (LeaveAll()) {
        FDataCtrl->CommitStep();
        FDataCtrl->CheckDisk(TDataCtrl::DiskMoment::Activation);
        ShowDiskOutcome();
        // A file gone or broken is said at once, without a question.
        FPendingShown = false;
        if (focused && focused != this)
            TFocus::Enter(focused);
    }
    FCheckingDisk = false;
    RefreshPending();
}

void TForm1::ShowDiskOutcome()
{
    switch (FDataCtrl->FDiskOutcome) {
    case TDataCtrl::DiskOutcome::Reloaded:
        FReloadedAt = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
        FSavedAt.clear();
        break;
    case TDataCtrl::DiskOutcome::CarriedOver:
        FReloadedAt.clear();
        FSavedAt.clear();
        break;
    default:
        return;
    }
    FHistoryMoved = false;
    FPendingShown = false;
}

void TForm1::FormActivate()
{
    PageControl1->setFocus(Qt::ActiveWindowFocusReason);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    bool canClose = true;
    FormCloseQuery(canClose);
    event->setAccepted(canClose);
}

bool TForm1::LeaveAll()
{
    FLeavingAll = true;
    const bool left = FExits->LeaveAll();
    FLeavingAll = false;
    return left;
}

void TForm1::FormCloseQuery(bool& canClose)
{
    canClose = true;
    // Whatever way the window is closed, typed values are committed first, so
    // the question below knows of them. An exit that keeps the focus keeps the
    // window open.
    const QPointer<QWidget> focused = focusWidget();
    const bool left = LeaveAll();
    if (!left) {
        canClose = false;
        return;
    }
    if (!FDataCtrl || !FDataCtrl->FModified)
        return;
    switch (TMessageService::Show(QString::fromUtf8(CloseQuestion), TMessageService::Type::Information,
                                  TMessageService::Yes | TMessageService::No | TMessageService::Cancel,
                                  FDataCtrl->PendingDetail())) {
    case TMessageService::Yes:
        // A failed save (already reported) keeps the window and the changes.
        canClose = SaveAndShow();
        break;
    case TMessageService::Cancel:
        canClose = false;
        break;
    default:
        break;
    }
    if (!canClose && focused)
        TFocus::Enter(focused);
}

void TForm1::changeEvent(QEvent* event)
{
    // The frame offers no maximize, but some window managers (openbox) keep
    // it as an action of the title bar whatever the window asks: a maximized
    // window would leave the controls in its corner, so it goes back.
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMaximized) && !FScrolls)
        QTimer::singleShot(0, this, [this] { setWindowState(windowState() & ~Qt::WindowMaximized); });
    // The desktop went light or dark: the coloured texts take the lightness
    // that reads on the new palette.
    if (event->type() == QEvent::PaletteChange && !FRefreshingColours) {
        FRefreshingColours = true;
        TTextColours::Refresh(this);
        FRefreshingColours = false;
    }
    QWidget::changeEvent(event);
}

void TForm1::PutInClientArea()
{
    // The controls keep their places in an area of the layout's size, which
    // scrolls when the screen shows less of it (a large scale on a small
    // screen). In the order they were made, so the focus goes as before.
    ClientScroll = new QScrollArea(this);
    ClientScroll->setObjectName(QStringLiteral("ClientScroll"));
    ClientScroll->setFrameShape(QFrame::NoFrame);
    ClientScroll->setFocusPolicy(Qt::NoFocus);
    ClientScroll->setWidgetResizable(false);
    // Made inside the scroll area's view, where setWidget puts it: the
    // controls moved into it keep the window's font and colours all along,
    // instead of taking the application's on the way and measuring and
    // laying out their texts again in a font that is never shown.
    ClientArea = new QWidget(ClientScroll->viewport());
    ClientArea->setObjectName(QStringLiteral("ClientArea"));
    // As large as the controls made so far need, the status bar below it.
    ClientArea->resize(width(), height() - StatusBarHeight);
    const QList<QWidget*> controls = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* control : controls) {
        if (control == ClientScroll || control->isWindow())
            continue;
        const QRect place = control->geometry();
        control->setParent(ClientArea);
        control->setGeometry(place);
        control->installEventFilter(this);
    }
    ClientScroll->setWidget(ClientArea);
    ClientScroll->setGeometry(0, 0, ClientArea->width(), ClientArea->height());
    ClientArea->installEventFilter(this);
}

void TForm1::FitScreen()
{
    const QScreen* screen = this->screen();
    if (!screen)
        return;
    // The frame's own size: known once the window is shown; a title bar and
    // borders before.
    const QRect frame = frameGeometry();
    const QSize frameSize = isVisible() && frame.size() != size() ? frame.size() - size() : QSize(16, 40);
    const QSize room = screen->availableGeometry().size() - frameSize;
    // The area holds every control, however far the style made them reach.
    const QRect used = ClientArea->childrenRect();
    ClientArea->resize(ClientArea->size().expandedTo(QSize(used.right() + 1, used.bottom() + 1)));
    const QSize whole = ClientArea->size() + QSize(0, FStatusHeight);
    const bool fits = room.width() >= whole.width() && room.height() >= whole.height();
    FScrolls = !fits;
    if (fits) {
        // The window as the layout drew it: nothing to gain from a larger
        // one, so neither a size grip nor maximize.
        setMinimumSize(whole);
        setMaximumSize(whole);
        resize(whole);
    } else {
        // Smaller than the layout: every part is in reach by scrolling, and
        // a larger window (up to the layout's size) shows more of it.
        setMinimumSize(QSize(160, 120).boundedTo(room));
        setMaximumSize(whole);
        resize(whole.boundedTo(room));
        if (!isVisible())
            move(screen->availableGeometry().topLeft());
    }
    if (StatusBar1)
        StatusBar1->setSizeGripEnabled(!fits);
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowMaximizeButtonHint, !fits);
    if (visible && !isVisible())
        show();
}

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // On another screen the window is fitted to it anew.
    if (windowHandle() && !FScreenWatched) {
        FScreenWatched = true;
        connect(windowHandle(), &QWindow::screenChanged, this, [this] { FitScreen(); });
    }
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    // The controls' area scrolls when the window is smaller than it; the
    // status bar follows the bottom edge.
    ClientScroll->setGeometry(0, 0, width(), height() - FStatusHeight);
    StatusBar1->setGeometry(0, height() - FStatusHeight, width(), FStatusHeight);
    QWidget::resizeEvent(event);
}

// ---- Top bar --------------------------------------------------------------------

bool TForm1::ChooseSave()
{
    // Where the loaded save lies; else where the last one opened lay, in
    // this run or an earlier one; else the working folder.
    QString folder;
    if (FDataCtrl && FDataCtrl->HasImage())
        folder = QFileInfo(FDataCtrl->FFileName).absolutePath();
    else
        folder = QSettings(SettingsName, SettingsName).value(LastFolderKey).toString();
    OpenDialog->InitialDir = !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::currentPath();
    return OpenDialog->Execute();
}

void TForm1::RememberFolder()
{
    // Written only when it changed: writing the settings forces them to the
    // disk twice, which a start on the folder of last time need not wait for.
    const QString folder = QFileInfo(FDataCtrl->FFileName).absolutePath();
    QSettings settings(SettingsName, SettingsName);
    if (settings.value(LastFolderKey).toString() != folder)
        settings.setValue(LastFolderKey, folder);
}

void TForm1::FileNameBtnClick()
{
    if (ChooseSave() && FDataCtrl->LoadFile(OpenDialog->FileName)) {
        RememberFolder();
        FSavedAt = QString();
        FReloadedAt.clear();
        FPendingShown = false;
    }
    RefreshPending();
}

void TForm1::SaveBtnClick()
{
    SaveAndShow();
}

void TForm1::SaveKeyPress()
{
    // What was typed is committed first, as when the click on 저장 takes the
    // focus; the focus then comes back where it was.
    const QPointer<QWidget> focused = focusWidget();
    if (!LeaveAll()) {
        RefreshPending();
        return;
    }
    SaveAndShow();
    if (focused && focused != this && !QApplication::activeModalWidget())
        TFocus::Enter(focused);
}

bool TForm1::SaveAndShow()
{
    FCheckingDisk = true;
    const QString before = FDataCtrl->FFileName;
    const bool saved = FDataCtrl->SaveFile();
    FCheckingDisk = false;
    // Saved into the virtual store: the button names the file written.
    if (FDataCtrl->FFileName != before)
        FDataCtrl->ShowFileName();
    // A failed save (reported by SaveFile) leaves the count as it was. A save
    // that found the game's newer file and took it wrote nothing.
    if (FDataCtrl->FDiskOutcome == TDataCtrl::DiskOutcome::Reloaded) {
        ShowDiskOutcome();
    } else if (saved) {
        FSavedAt = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
        FReloadedAt.clear();
    }
    // A version the history could not keep never stops a save; the status
    // bar says why.
    FHistoryError = FDataCtrl->FHistoryError;
    FPendingShown = false;
    RefreshPending();
    return saved;
}

bool TForm1::StartWholeStep()
{
    if (!FDataCtrl || !FDataCtrl->HasImage())
        return false;
    // An exit that keeps the player where they are stops it before anything
    // changes.
    if (!LeaveAll()) {
        RefreshPending();
        return false;
    }
    FDataCtrl->CommitStep();
    return true;
}

void TForm1::ShowWholeStep()
{
    FHistoryMoved = false;
    FSavedAt.clear();
    FReloadedAt.clear();
    FDataCtrl->ShowImage(FDataCtrl->History().NextUndo());
    FDataCtrl->AbsorbShowing();
}

void TForm1::BackupBtnClick()
{
    // What was typed is a step of its own before the window opens.
    if (!StartWholeStep())
        return;
    TBackupForm form(*FDataCtrl, this);
    if (form.exec() == QDialog::Accepted && !form.RestoredTime().isEmpty()) {
        // The restore is one step, shown as an undo shows one.
        ShowWholeStep();
    }
    RefreshPending();
}

void TForm1::ShowListMenu(TStringGrid* grid, const QPoint& at, const std::vector<QAction*>& actions)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("ListMenu"));
    for (QAction* action : actions)
        menu.addAction(action);
    menu.exec(grid->viewport()->mapToGlobal(at));
}

void TForm1::RunListCommand(TStringGrid* grid, const QString& question, const QString& kind,
                            const std::function<void(const std::vector<int>&)>& run)
{
    // What was typed is stored first, as the step it is.
    if (!StartWholeStep())
        return;
    std::vector<int> records;
    QStringList names;
    for (int row = 1; row < grid->RowCount(); ++row) {
        bool ok = false;
        const int record = grid->Cell(0, row).trimmed().toInt(&ok);
        if (!ok)
            continue;
        records.push_back(record);
        names.append(QStringLiteral("%1 %2 (%3)").arg(kind).arg(record).arg(grid->Cell(1, row).trimmed()));
    }
    if (!records.empty()
        && TMessageService::Show(question.arg(records.size()), TMessageService::Type::Information,
                                 TMessageService::Yes | TMessageService::No, names.join(QLatin1Char('\n')))
            == TMessageService::Yes) {
        run(records);
        // The whole command is one step, and the image the player's own.
        if (FDataCtrl->CommitStep())
            ShowWholeStep();
    }
    grid->setFocus(Qt::OtherFocusReason);
    RefreshPending();
}

void TForm1::CloseBtnClick()
{
    close();
}

void TForm1::ShowEnemyClick()
{
    FDataCtrl->ToggleShowAll();
}

// ---- Pending changes --------------------------------------------------------------

void TForm1::SchedulePendingRefresh()
{
    if (FPendingQueued)
        return;
    FPendingQueued = true;
    QTimer::singleShot(0, this, [this] {
        FPendingQueued = false;
        // What the input's handlers changed is one step; the image is the
        // player's own from then on.
        if (FDataCtrl && FDataCtrl->CommitStep())
            FHistoryMoved = false;
        RefreshPending();
    });
}

namespace {

// The status bar's texts side by side.
QString JoinStatus(const QString& first, const QString& second)
{
    return first.isEmpty() ? second : first + QStringLiteral(" · ") + second;
}

}  // namespace

void TForm1::RefreshPending()
{
    if (!FDataCtrl)
        return;
    const TDataCtrl& data = *FDataCtrl;
    const TEditHistory& history = data.History();
    const std::pair<std::size_t, std::size_t> historyState{history.Position(), history.Count()};
    if (FPendingShown && data.FImage == FPendingImage && data.FSaved == FPendingSaved
        && data.FModified == FPendingModified && historyState == FPendingHistory)
        return;
    FPendingShown = true;
    FPendingImage = data.FImage;
    FPendingSaved = data.FSaved;
    FPendingModified = data.FModified;
    FPendingHistory = historyState;
    // The count shows exactly while closing would ask, and counts what a
    // save would change; of the list, only the lines the tooltip shows are
    // written.
    // As many lines as a tooltip shows on this screen.
    const QScreen* screen = this->screen();
    const int available = screen ? screen->availableGeometry().height() : 600;
    const int lines = qMax(8, available / qMax(1, QFontMetrics(QToolTip::font()).lineSpacing()) - 3);
    qsizetype count = 0;
    const QStringList changes = data.FModified ? data.PendingChanges(lines, count) : QStringList();
    if (data.FModified)
        PendingLabel->setText(QStringLiteral("변경 %1건").arg(count));
    else if (!FSavedAt.isEmpty() && !FHistoryError.isEmpty())
        PendingLabel->setText(QStringLiteral("저장했습니다 (%1). %2 %3")
                                  .arg(FSavedAt, FHistoryError.section(QLatin1Char('\n'), 0, 0),
                                       FHistoryError.section(QLatin1Char('\n'), 1)));
    else if (!FSavedAt.isEmpty())
        PendingLabel->setText(QStringLiteral("저장했습니다 (%1)").arg(FSavedAt));
    else if (!FReloadedAt.isEmpty())
        PendingLabel->setText(QStringLiteral("다른 프로그램이 저장한 새 내용을 읽었습니다 (%1)").arg(FReloadedAt));
    else if (data.FFromVirtualStore && history.Count() == 0)
        PendingLabel->setText(QStringLiteral("게임이 실제로 쓰는 화일(VirtualStore)을 열었습니다"));
    else if (history.Count() > 0)
        PendingLabel->setText(QStringLiteral("변경 0건"));  // undone back to the file
    else
        PendingLabel->clear();
    // The file as the last look at it found it, when the editor cannot read it.
    switch (data.FDiskTrouble) {
    case TDataCtrl::DiskTrouble::Gone:
        PendingLabel->setText(JoinStatus(PendingLabel->text(), QStringLiteral("화일이 지워졌습니다")));
        break;
    case TDataCtrl::DiskTrouble::Unreadable:
        PendingLabel->setText(JoinStatus(PendingLabel->text(), QStringLiteral("화일을 읽을 수 없습니다")));
        break;
    case TDataCtrl::DiskTrouble::None:
        break;
    }
    // The list, what showing wrote (counted apart: a save writes it, the
    // player did not), and the step Ctrl+Z would take back, in what the
    // screen shows of a tooltip.
    const qsizetype showing = data.FModified ? data.ShowingWritesCount() : 0;
    qsizetype stepTotal = 0;
    QStringList stepLines;
    const TEditHistory::Step* step = history.NextUndo();
    if (step)
        stepLines = data.StepChanges(*step, lines, stepTotal);
    QString tooltip = TDataCtrl::StatusTooltip(changes, count, showing, step != nullptr, stepLines, stepTotal, lines);
    if (!data.FModified && !FSavedAt.isEmpty() && !FHistoryError.isEmpty())
        tooltip = FHistoryError;
    StatusBar1->setToolTip(tooltip);
    PendingLabel->setToolTip(tooltip);
}

void TForm1::PlayerBoxExit()
{
    FDataCtrl->StorePlayer();
}
