/*
 * Drives a real TForm1 with synthesized mouse, key and input method events. The constructor puts
 * the fixture in a temporary folder, redirects the settings and answers the file picker from
 * FOpenAnswer; Start then builds the window, and the static helpers act on whichever widget they
 * are handed or on the one that has the focus. The picker handler and the terminate request belong
 * to the process, not to one runner, so the destructor resets both.
 */
#include "support/TFormRunner.h"

#include "Mv4Edit/TDataCtrl.h"
#include "kit/TApplication.h"
#include "kit/TFilePicker.h"
#include "kit/TStringGrid.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>

void TFormRunner::KeepOwnSettings()
{
    // Made on the first call and removed at process exit. QSettings::setPath does not reach
    // QSettings objects that already exist, so this has to run before Start builds the window.
    static QTemporaryDir folder;
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
}

TFormRunner::TFormRunner(const TSaveFixture& save, const QString& fileName)
    : FPath(FDir.filePath(fileName))
{
    save.WriteTo(FPath);
    KeepOwnSettings();
    TFilePicker::SetHandler([this](QWidget*, const QString&, const QString& folder) {
        ++FOpenRuns;
        FOpenFolders.append(folder);
        return FOpenAnswer;
    });
}

TFormRunner::~TFormRunner()
{
    // The handler captures this, so it is cleared before the members it writes to are destroyed,
    // but only after the window that may call it has gone.
    FForm.reset();
    TFilePicker::SetHandler({});
    TApplication::CancelTerminate();
}

bool TFormRunner::Start(const QString& answer)
{
    // A request left over from an earlier start would make the check below report failure for a
    // window that started well.
    TApplication::CancelTerminate();
    FOpenAnswer = answer;
    FForm = std::make_unique<TForm1>();
    if (TApplication::Terminated())
        return false;
    FForm->show();
    FForm->activateWindow();
    // As for a player: the pages behind the tabs are built after the first
    // paint.
    return QTest::qWaitForWindowActive(FForm.get()) && QTest::qWaitFor([this] { return FForm->PagesBuilt(); });
}

QByteArray TFormRunner::FileBytes() const
{
    return ReadFileBytes(FPath);
}

void TFormRunner::Click(QWidget* widget)
{
    // A spin edit takes clicks in its text, away from the arrow buttons.
    const QPoint where = qobject_cast<QAbstractSpinBox*>(widget) ? QPoint(8, widget->height() / 2)
                                                                 : widget->rect().center();
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, where);
}

void TFormRunner::TypeInto(QWidget* field, const QString& text)
{
    Click(field);
    // Keys go to whatever took the focus on the click, which need not be field itself.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : field;
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    // Type sends nothing for an empty text, so the selected old text has to be deleted by a key.
    if (text.isEmpty())
        QTest::keyClick(target, Qt::Key_Delete);
    else
        Type(target, text);
}

void TFormRunner::Type(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        // 'A' (0x41) goes as a key press, '한' (U+D55C) as a commit.
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, c.toLatin1());
        } else {
            // Hangul arrives as the Korean input method's commit.
            QInputMethodEvent commit;
            commit.setCommitString(QString(c));
            QApplication::sendEvent(widget, &commit);
        }
    }
}

void TFormRunner::PressEnter(QWidget* widget)
{
    QWidget* target = widget->focusProxy() ? widget->focusProxy() : widget;
    QTest::keyClick(target, Qt::Key_Return);
}

namespace {
QPoint RowCentre(TStringGrid* grid, int row)
{
    // Grid rows count from 1 and model rows from 0, so grid row 3 is model row 2. Scrolling comes
    // first because visualRect gives the place in the viewport as it is scrolled now.
    const QModelIndex cell = grid->model()->index(row - 1, 0);
    grid->scrollTo(cell);
    return grid->visualRect(cell).center();
}
}  // namespace

void TFormRunner::ClickRow(TStringGrid* grid, int row)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, RowCentre(grid, row));
}

void TFormRunner::DoubleClickRow(TStringGrid* grid, int row)
{
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, RowCentre(grid, row));
}

int TFormRunner::RowOf(const TStringGrid* grid, int record)
{
    for (int row = 1; row < grid->RowCount(); ++row) {
        if (grid->Cell(0, row) == QString::number(record))
            return row;
    }
    return -1;
}

bool TFormRunner::HasFocus(const QWidget* widget)
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == widget || widget->isAncestorOf(focus));
}

QString TFormRunner::AsDrawn(const QRect& actual, const QRect& drawn)
{
    // Drawn at 10,10 80x20, an actual 12,10 90x20 passes, while 10,10 79x20 is reported as too
    // narrow.
    if (actual.left() >= drawn.left() && actual.top() >= drawn.top() && actual.width() >= drawn.width()
        && actual.height() >= drawn.height())
        return QString();
    const auto text = [](const QRect& r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    return QStringLiteral("%1, drawn at %2").arg(text(actual), text(drawn));
}

QString TFormRunner::Caption(const QString& text)
{
    QString caption = text;
    caption.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
    return caption;
}
