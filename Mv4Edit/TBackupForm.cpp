/*
 * Fills a list with the versions found for the open save and compares the chosen one with the data
 * now being edited. The position of a row in BackupList is also its index in FRows, and every slot
 * finds its version that way, so the two must keep the same order. A change of the current row or
 * of the window's size leads to ShowDifferences, which reads the version and fills the lower box.
 * Restoring reads it once more and hands the bytes to FData; the window closes as accepted only
 * when FData takes them.
 */
#include "Mv4Edit/TBackupForm.h"

#include "Mv4Edit/FormLayout.h"
#include "Mv4Edit/TDataCtrl.h"
#include "kit/TMessageService.h"
#include "save/SaveChanges.h"
#include "save/SaveMerge.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace FormLayout;

namespace {

// The order is that of the header labels. ShowDifferences clears everything from ProtagonistColumn
// on when a version turns out unreadable, so the time and the source must stay before it.
enum Column { TimeColumn, ByColumn, ProtagonistColumn, LevelColumn, ForceColumn, GoldColumn, ColumnCount };

const QString NoHistory = QStringLiteral("이 세이브의 지난 버전이 아직 없습니다. 저장할 때마다 바뀌기 전의 화일이 "
                                         "여기에 남습니다.");

}  // namespace

TBackupForm::TBackupForm(TDataCtrl& data, QWidget* parent) : QDialog(parent), FData(data)
{
    setObjectName(QStringLiteral("BackupForm"));
    setWindowTitle(QStringLiteral("백업 - %1").arg(QFileInfo(data.FFileName).fileName()));
    setFont(WindowFont(13));

    QStringList problems;
    const QString root = TSaveHistory::ProgramRoot();
    // The same root serves the list and the folder label below; Of adds to problems whatever that
    // label is to show in red.
    FRows = TBackupList::Of(data.FFileName, root, problems);

    BackupFolderLabel = new QLabel(this);
    BackupFolderLabel->setObjectName(QStringLiteral("BackupFolderLabel"));
    BackupFolderLabel->setWordWrap(true);
    BackupFolderLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    BackupFolderLabel->setText(
        root.isEmpty() ? QStringLiteral("저장 기록을 남기지 않습니다. 화일 곁의 .bak와 .orig만 보입니다.")
                       : QStringLiteral("저장 기록: %1")
                             .arg(QDir::toNativeSeparators(TSaveHistory(root).FolderFor(data.FFileName))));

    BackupProblems = new QLabel(this);
    BackupProblems->setObjectName(QStringLiteral("BackupProblems"));
    BackupProblems->setWordWrap(true);
    BackupProblems->setText(problems.join(QLatin1Char('\n')));
    BackupProblems->setVisible(!problems.isEmpty());
    SetTextColour(BackupProblems, Qt::red);

    BackupList = new QTreeWidget(this);
    BackupList->setObjectName(QStringLiteral("BackupList"));
    BackupList->setRootIsDecorated(false);
    BackupList->setUniformRowHeights(true);
    BackupList->setAllColumnsShowFocus(true);
    BackupList->setSelectionMode(QAbstractItemView::SingleSelection);
    BackupList->setHeaderLabels({QStringLiteral("시각"), QStringLiteral("쓴 곳"), QStringLiteral("주인공"),
                                 QStringLiteral("레벨"), QStringLiteral("세력"), QStringLiteral("보유금")});
    for (const TBackupList::Row& row : FRows) {
        auto* item = new QTreeWidgetItem(BackupList);
        item->setText(TimeColumn, TBackupList::TimeText(row.Time));
        item->setText(ByColumn, TBackupList::SourceText(row.From));
        if (row.Problem.isEmpty()) {
            item->setText(ProtagonistColumn, row.Protagonist);
            item->setText(LevelColumn, QString::number(row.Level));
            item->setText(ForceColumn, row.Force);
            item->setText(GoldColumn, QString::number(row.Gold));
            item->setTextAlignment(LevelColumn, Qt::AlignCenter);
            item->setTextAlignment(GoldColumn, Qt::AlignRight | Qt::AlignVCenter);
        } else {
            // The reason takes the protagonist's place, and level, force and gold stay blank. The
            // row still counts, so that list and FRows stay in step.
            item->setText(ProtagonistColumn, QStringLiteral("읽을 수 없음: ") + row.Problem);
        }
        item->setToolTip(TimeColumn, QDir::toNativeSeparators(row.File));
    }
    // Each column as wide as its texts, with a space between neighbours.
    const int gap = BackupList->fontMetrics().horizontalAdvance(QStringLiteral("  "));
    for (int column = 0; column < ColumnCount; ++column) {
        BackupList->resizeColumnToContents(column);
        BackupList->setColumnWidth(column, BackupList->columnWidth(column) + gap);
    }
    // Added after the columns were measured, so this long sentence does not widen the time column.
    // The row has no entry in FRows, which is why the slots check the row against FRows.size() and
    // not just for -1.
    if (FRows.isEmpty()) {
        auto* item = new QTreeWidgetItem(BackupList);
        item->setText(TimeColumn, NoHistory);
        item->setFlags(Qt::NoItemFlags);
        item->setFirstColumnSpanned(true);
    }

    BackupDiffLabel = new QLabel(QStringLiteral("지금 창의 내용과 다른 점:"), this);
    BackupDiffLabel->setObjectName(QStringLiteral("BackupDiffLabel"));
    BackupDiff = new QPlainTextEdit(this);
    BackupDiff->setObjectName(QStringLiteral("BackupDiff"));
    BackupDiff->setReadOnly(true);
    // One difference must take one line on screen, since ShowDifferences counts how many fit by
    // line height.
    BackupDiff->setLineWrapMode(QPlainTextEdit::NoWrap);
    BackupDiff->setFocusPolicy(Qt::ClickFocus);
    BackupDiffLabel->setBuddy(BackupDiff);

    auto* buttons = new QDialogButtonBox(this);
    RestoreBtn = buttons->addButton(QStringLiteral("복원(&R)"), QDialogButtonBox::AcceptRole);
    RestoreBtn->setObjectName(QStringLiteral("RestoreBtn"));
    RestoreBtn->setDefault(true);
    BackupCloseBtn = buttons->addButton(QStringLiteral("닫기(&C)"), QDialogButtonBox::RejectRole);
    BackupCloseBtn->setObjectName(QStringLiteral("BackupCloseBtn"));
    // Enter anywhere in the window is 복원, whose own handler decides.
    disconnect(buttons, &QDialogButtonBox::accepted, nullptr, nullptr);
    // The click goes to the handler and not straight to accept, so a version that is refused
    // leaves the window open for another choice.
    connect(RestoreBtn, &QPushButton::clicked, this, &TBackupForm::RestoreBtnClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(BackupList, &QTreeWidget::currentItemChanged, this, &TBackupForm::BackupListChange);
    // A double click does not ask whether RestoreBtn is enabled, so RestoreBtnClick has to check
    // the row and the reading for itself.
    connect(BackupList, &QTreeWidget::itemDoubleClicked, this, &TBackupForm::RestoreBtnClick);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(BackupFolderLabel);
    layout->addWidget(BackupProblems);
    // The list and the box of differences share the height about 3 to 2.
    layout->addWidget(BackupList, 3);
    layout->addWidget(BackupDiffLabel);
    layout->addWidget(BackupDiff, 2);
    layout->addWidget(buttons);

    // Wide enough for every column, as the style draws them.
    int width = BackupList->frameWidth() * 2 + 24;
    for (int column = 0; column < ColumnCount; ++column)
        width += BackupList->columnWidth(column);
    // With columns of 500 pixels in all and a frame of 1, the sum is 526 and the window takes 560;
    // with columns of 620 it takes 646.
    resize(qMax(width, 560), 460);

    // The signals are connected by now, so this already runs BackupListChange. The call after it
    // serves the empty list, where no row becomes current and the button must still be disabled.
    if (!FRows.isEmpty())
        BackupList->setCurrentItem(BackupList->topLevelItem(0));
    BackupListChange();
    BackupList->setFocus(Qt::OtherFocusReason);
}

// The list has the keys each time the window opens, whatever the system
// activates first (Windows gives a new window's focus to its first child).
void TBackupForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A delay of 0 lets the events of showing and activation pass first. With BackupList as the
    // context, the call is dropped if the list is gone by then.
    QTimer::singleShot(0, BackupList, [this] { BackupList->setFocus(Qt::ActiveWindowFocusReason); });
}

// The number of lines that fit follows the box's height, so the text is made anew at each size.
void TBackupForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    ShowDifferences();
}

void TBackupForm::BackupListChange()
{
    // Without a current item the index is -1.
    const int row = BackupList->indexOfTopLevelItem(BackupList->currentItem());
    RestoreBtn->setEnabled(row >= 0 && row < FRows.size() && FRows[row].Problem.isEmpty());
    ShowDifferences();
}

void TBackupForm::ShowDifferences()
{
    // Takes away the count left by the row shown before; the early returns below would otherwise
    // keep it.
    BackupDiffLabel->setText(QStringLiteral("지금 창의 내용과 다른 점:"));
    const int row = BackupList->indexOfTopLevelItem(BackupList->currentItem());
    if (row < 0 || row >= FRows.size()) {
        BackupDiff->setPlainText(QString());
        return;
    }
    std::vector<std::uint8_t> bytes;
    QString problem;
    if (!TBackupList::Read(FRows[row], bytes, problem)) {
        // Found only now (a file no longer as kept): the row says so too.
        if (FRows[row].Problem.isEmpty()) {
            // The row has space for one line only, so it keeps the first; the box below shows the
            // whole text.
            FRows[row].Problem = problem.section(QLatin1Char('\n'), 0, 0);
            QTreeWidgetItem* item = BackupList->topLevelItem(row);
            for (int column = ProtagonistColumn; column < ColumnCount; ++column)
                item->setText(column, QString());
            item->setText(ProtagonistColumn, QStringLiteral("읽을 수 없음: ") + FRows[row].Problem);
            RestoreBtn->setEnabled(false);
        }
        BackupDiff->setPlainText(QStringLiteral("이 버전은 읽을 수 없습니다.\n") + problem);
        return;
    }
    QString why;
    // Only the box tells of this; RestoreBtn stays as it was, and a press gets RestoreVersion's
    // own answer.
    if (!SaveMerge::CanCarryOver(FData.FImage, bytes, &why)) {
        BackupDiff->setPlainText(QStringLiteral("복원할 수 없습니다: ") + why);
        return;
    }
    // As many lines as the box shows; the last says how many more there are.
    const int lineHeight = qMax(1, BackupDiff->fontMetrics().lineSpacing());
    // A viewport 200 pixels high with lines of 16 gives (200 - 8) / 16 = 12. At least 2 leaves
    // room for one difference and the line that counts the rest.
    const int fits = qMax(2, (BackupDiff->viewport()->height() - 8) / lineHeight);
    qsizetype total = 0;
    QStringList lines = SaveChanges::FirstOf(FData.FImage, bytes, FData.View(), fits, total);
    if (total == 0) {
        BackupDiff->setPlainText(QStringLiteral("지금 창의 내용과 같습니다."));
        return;
    }
    if (total > lines.size()) {
        // Cut first, then counted: of 30 differences with 12 lines fitting, 11 stay and the last
        // line says 19 more.
        lines = lines.mid(0, fits - 1);
        lines << QStringLiteral("… 외 %1건").arg(total - lines.size());
    }
    BackupDiffLabel->setText(QStringLiteral("지금 창의 내용과 다른 점 (%1건):").arg(total));
    BackupDiff->setPlainText(lines.join(QLatin1Char('\n')));
}

void TBackupForm::RestoreBtnClick()
{
    const int row = BackupList->indexOfTopLevelItem(BackupList->currentItem());
    if (row < 0 || row >= FRows.size())
        return;
    std::vector<std::uint8_t> bytes;
    QString problem;
    // Read again and not kept from ShowDifferences, so what is restored is the version as it reads
    // at this moment.
    if (!TBackupList::Read(FRows[row], bytes, problem)) {
        TMessageService::Error(QStringLiteral("이 버전은 읽을 수 없어 복원하지 못했습니다.\n") + problem);
        return;
    }
    QString why;
    if (!FData.RestoreVersion(bytes, why)) {
        TMessageService::Show(QStringLiteral("이 버전은 복원하지 않았습니다.\n") + why,
                              TMessageService::Type::Information, TMessageService::Ok);
        return;
    }
    // Set only once FData has taken the version, and before accept, so that the caller finds it
    // when the window closes.
    FRestoredTime = TBackupList::TimeText(FRows[row].Time);
    accept();
}
