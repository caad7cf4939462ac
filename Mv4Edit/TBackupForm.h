#pragma once
// The 백업 window: every earlier version of the open save, newest first (its
// history in the user's data folder, and ".bak" and ".orig" beside it), each
// with its time, who wrote it and its summary. Choosing a row shows how that
// version differs from what the window holds, in the pending list's words;
// 복원 (or Enter) puts it into the window as one step that undo takes back,
// and nothing is written until 저장. Esc closes it.

#include "save/TBackupList.h"

#include <QDialog>
#include <QList>

#include <cstdint>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class TDataCtrl;

class TBackupForm : public QDialog
{
    Q_OBJECT
public:
    TBackupForm(TDataCtrl& data, QWidget* parent = nullptr);

    // The time of the version restored, as the list shows it; empty while
    // none was.
    const QString& RestoredTime() const { return FRestoredTime; }

    QLabel* BackupFolderLabel;
    QLabel* BackupProblems;
    QTreeWidget* BackupList;
    QLabel* BackupDiffLabel;
    QPlainTextEdit* BackupDiff;
    QPushButton* RestoreBtn;
    QPushButton* BackupCloseBtn;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BackupListChange();
    void RestoreBtnClick();
    // The rows' differences from the window's image, as many lines as fit.
    void ShowDifferences();

    TDataCtrl& FData;
    QList<TBackupList::Row> FRows;
    QString FRestoredTime;
};
