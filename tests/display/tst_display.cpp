// The window on a real display (an X server with a window manager), where
// the style draws, the window manager hands over the focus and Qt's own
// translated texts show: what the offscreen platform cannot show.

#include "support/DemoSave.h"
#include "support/TFormRunner.h"

#include "Mv4Edit/TDataCtrl.h"
#include "kit/TApplication.h"
#include "kit/TFilePicker.h"
#include "kit/TGroupBoxStyle.h"
#include "kit/TSpinEdit.h"
#include "kit/TStringGrid.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeView>
#include <QtTest>

namespace {

void ShowPage(TForm1& f, int page)
{
    QTabBar* tabs = f.PageControl1->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
    QCOMPARE(f.PageControl1->currentIndex(), page);
}

// A text the player reads: Hangul, and no Latin letters once the keyboard
// mnemonics ("(&N)") are taken out.
bool IsKorean(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
    text.remove(QLatin1Char('&'));
    static const QRegularExpression hangul(QStringLiteral("[\\x{AC00}-\\x{D7A3}]"));
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    return text.contains(hangul) && !text.contains(latin);
}

QString SelectedText(QWidget* field)
{
    if (auto* combo = qobject_cast<QComboBox*>(field))
        return combo->lineEdit()->selectedText();
    if (auto* edit = field->findChild<QLineEdit*>())
        return edit->selectedText();
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        return edit->selectedText();
    return QString();
}

QString ShownText(QWidget* field)
{
    if (auto* combo = qobject_cast<QComboBox*>(field))
        return combo->currentText();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(field))
        return spin->text();
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        return edit->text();
    return QString();
}

}  // namespace

class TstDisplay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"),
                 "these tests are for a real X display (scripts/test-display.sh)");
        // As the program does at start-up, before any window exists.
        QVERIFY2(TApplication::InstallKoreanTranslation(), "Qt's Korean translation (qt6-translations-l10n)");
    }

    // The frame is sizeable, but offers no maximize (the controls keep their
    // places, so a maximized window would be empty around them): the window
    // asks the window manager, through the Motif hints every X window manager
    // reads, for resizing and minimizing, and for neither the maximize
    // function nor its button.
    void theFrameOffersNoMaximize()
    {
        TFormRunner runner(DemoSave());
        QVERIFY(runner.Start());
        QTest::qWait(300);
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"),
                    {QStringLiteral("-id"), QString::number(runner.Form().winId()), QStringLiteral("_MOTIF_WM_HINTS")});
        QVERIFY(xprop.waitForFinished(10000));
        const QString out = QString::fromLatin1(xprop.readAllStandardOutput());
        const QStringList values = out.section(QLatin1Char('='), 1).split(QLatin1Char(','));
        QVERIFY2(values.size() >= 3, qPrintable(out));
        bool ok = false;
        const uint flags = values[0].trimmed().toUInt(&ok, 16);
        const uint functions = values[1].trimmed().toUInt(&ok, 16);
        const uint decorations = values[2].trimmed().toUInt(&ok, 16);
        constexpr uint FunctionsGiven = 0x1, DecorationsGiven = 0x2;
        constexpr uint FunctionResize = 0x2, FunctionMinimize = 0x8, FunctionMaximize = 0x10;
        constexpr uint DecorationMinimize = 0x20, DecorationMaximize = 0x40;
        QVERIFY2((flags & FunctionsGiven) && (flags & DecorationsGiven), qPrintable(out));
        QVERIFY2((functions & FunctionResize) && (functions & FunctionMinimize), qPrintable(out));
        QVERIFY2(!(functions & FunctionMaximize), qPrintable(out));
        QVERIFY2((decorations & DecorationMinimize) && !(decorations & DecorationMaximize), qPrintable(out));

        // A window manager that keeps maximize as a title bar action
        // (openbox does) is refused: the window stays as it was.
        TForm1& f = runner.Form();
        const QSize before = f.size();
        f.setWindowState(f.windowState() | Qt::WindowMaximized);
        QTest::qWait(500);
        QVERIFY(!(f.windowState() & Qt::WindowMaximized));
        QCOMPARE(f.size(), before);
    }

    // Each list's index heading ("번호") lies whole inside its page.
    void indexHeadingsAreWhole()
    {
        TFormRunner runner(DemoSave());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        for (TStringGrid* grid : {f.PersonsGrid, f.CityGrid, f.ItemGrid, f.ShipGrid}) {
            QHeaderView* header = grid->horizontalHeader();
            QWidget* page = grid->parentWidget();
            const QPoint left = header->viewport()->mapTo(page, QPoint(header->sectionViewportPosition(0), 0));
            QVERIFY2(left.x() >= 0, qPrintable(grid->objectName()));
            const int text = header->fontMetrics().horizontalAdvance(grid->Cell(0, 0));
            QVERIFY2(text <= header->sectionSize(0), qPrintable(grid->objectName()));
        }
    }

    void indexColumnStaysAfterClickingTheLastRow_data()
    {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<int>("page");
        QTest::newRow("persons") << "PersonsGrid" << 0;
        QTest::newRow("cities") << "CityGrid" << 1;
        QTest::newRow("items") << "ItemGrid" << 2;
        QTest::newRow("ships") << "ShipGrid" << 3;
    }

    void indexColumnStaysAfterClickingTheLastRow()
    {
        QFETCH(QString, grid);
        QFETCH(int, page);
        TFormRunner runner(DemoSave());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        ShowPage(f, page);
        auto* list = f.findChild<TStringGrid*>(grid);
        QVERIFY(list);
        list->scrollToBottom();
        const int last = list->RowCount() - 1;
        // Where the player clicks: the name, as far right as it shows.
        const QRect name = list->visualRect(list->model()->index(last - 1, 1));
        const QPoint where(qMin(name.right(), list->viewport()->width()) - 3, name.center().y());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, where);
        QCOMPARE(list->Row(), last);
        QCOMPARE(list->horizontalScrollBar()->value(), 0);
        QCOMPARE(list->columnViewportPosition(0), 0);
        // And with the keys back to the top.
        QTest::keyClick(list, Qt::Key_Home);
        QCOMPARE(list->Row(), 1);
        QCOMPARE(list->horizontalScrollBar()->value(), 0);
        // Scrolled sideways by the player, the index column still shows at the left.
        list->horizontalScrollBar()->setValue(list->horizontalScrollBar()->maximum());
        if (list->horizontalScrollBar()->maximum() > 0) {
            auto* index = list->findChild<QTableView*>(QStringLiteral("IndexColumn"));
            QVERIFY(index && index->isVisible());
            QCOMPARE(index->geometry().left(), list->viewport()->geometry().left());
            QCOMPARE(index->model()->index(0, 0).data().toString(), list->Cell(0, 1));
        }
    }

    void groupBoxLinesPassAboveTheirChildren()
    {
        TFormRunner runner(DemoSave());
        QVERIFY(runner.Start());
        const QList<QGroupBox*> boxes = runner.Form().findChildren<QGroupBox*>();
        QVERIFY(boxes.size() >= 9);
        for (QGroupBox* box : boxes) {
            const QString name = box->objectName();
            QImage picture(box->size(), QImage::Format_RGB32);
            box->render(&picture, QPoint(), QRegion(), QWidget::DrawWindowBackground);
            // The frame's top line: the first row that is not background, on
            // the right, away from the caption.
            const int x = box->width() - 4;
            const QRgb background = picture.pixel(x, 0);
            int line = -1;
            for (int y = 0; y < picture.height() && line < 0; ++y) {
                if (picture.pixel(x, y) != background)
                    line = y;
            }
            QVERIFY2(line >= 0, qPrintable(name));
            // Above every child at its given place, the etched line's two rows included.
            for (QWidget* child : box->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                if (!child->isVisibleTo(box))
                    continue;
                QVERIFY2(child->geometry().top() > line + 1,
                         qPrintable(QStringLiteral("%1: the line at %2 crosses %3 at %4")
                                        .arg(name).arg(line).arg(child->objectName()).arg(child->geometry().top())));
            }
            if (box->title().isEmpty())
                continue;
            // The caption sits on the line, which stops short of it and
            // resumes after it, clear of the box's left edge.
            const int captionHeight = box->fontMetrics().height();
            QVERIFY2(line > 0 && line < captionHeight, qPrintable(name));
            const QRgb lineColour = picture.pixel(x, line);
            const int left = TGroupBoxStyle::CaptionLeft;
            const int right = left + box->fontMetrics().horizontalAdvance(box->title());
            QVERIFY2(picture.pixel(left + 1, line) != lineColour, qPrintable(name));
            QVERIFY2(picture.pixel(right + 6, line) == lineColour, qPrintable(name));
            int firstInk = box->width();
            for (int y = 0; y < line; ++y) {
                for (int col = 0; col < box->width(); ++col) {
                    if (picture.pixel(col, y) != background) {
                        firstInk = qMin(firstInk, col);
                        break;
                    }
                }
            }
            QVERIFY2(firstInk >= 4, qPrintable(QStringLiteral("%1: caption at %2").arg(name).arg(firstInk)));
        }
    }

    void enterSelectsTheNextField_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("체력 to 민첩") << 0 << "PersonsConSpinEdit" << "PersonsDexSpinEdit";
        QTest::newRow("gold to the first name") << 0 << "GoldSpinEdit" << "PlayerFirstNameEdit";
        QTest::newRow("the ship's type to its gun") << 3 << "ShipTypeEdit" << "GunTypeEdit";
    }

    void enterSelectsTheNextField()
    {
        QFETCH(int, page);
        QFETCH(QString, from);
        QFETCH(QString, to);
        TFormRunner runner(DemoSave());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        ShowPage(f, page);
        auto* source = f.findChild<QWidget*>(from);
        auto* target = f.findChild<QWidget*>(to);
        TFormRunner::Click(source);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(TFormRunner::HasFocus(target));
        const QString shown = ShownText(target);
        QVERIFY(!shown.isEmpty());
        QCOMPARE(SelectedText(target), shown);
        // The field left shows no selection: only the field with the focus
        // looks selected.
        QCOMPARE(SelectedText(source), QString());
        // Typing replaces the value.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_9);
        QCOMPARE(ShownText(target), QStringLiteral("9"));
    }

    void enteredAfterTheEnterKeyTheTypedValueIsStored()
    {
        TFormRunner runner(DemoSave());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        const int person = f.PersonsGrid->Cell(0, 1).toInt();
        TFormRunner::Click(f.PersonsConSpinEdit);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_9);
        TFormRunner::Click(f.PersonsGrid);
        QCOMPARE(runner.Data().Person(person).Attribute(1), 9);
    }

    void openDialogSpeaksKorean()
    {
        QFileDialog dialog;
        TFilePicker::SetUp(dialog, QStringLiteral("Mv4 SaveData (Savedat?.KRV)|Savedat?.krv"));
        dialog.setDirectory(QStringLiteral(MV4_SOURCE_DIR));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        QVERIFY(list);
        // The folder's entries arrive from a thread of Qt's.
        QTRY_VERIFY(list->model()->rowCount(list->rootIndex()) > 0);

        QStringList texts;
        for (const char* label : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
            texts << dialog.findChild<QLabel*>(QLatin1String(label))->text();
        for (QAbstractButton* button : dialog.findChild<QDialogButtonBox*>()->buttons())
            texts << button->text();
        QHeaderView* header = list->header();
        for (int col = 0; col < header->count(); ++col)
            texts << list->model()->headerData(col, Qt::Horizontal).toString();
        // The kind of a folder in the list.
        const QModelIndex folder = list->model()->index(0, 2, list->rootIndex());
        texts << folder.data().toString();
        for (const QString& text : texts)
            QVERIFY2(IsKorean(text), qPrintable(text));
        // Every column but the name is as wide as its texts.
        QTest::qWait(100);
        for (int col = 1; col < header->count(); ++col)
            QVERIFY2(header->sectionSize(col) >= header->sectionSizeHint(col), qPrintable(texts.at(3 + col)));
    }

    void contextMenusSpeakKorean_data()
    {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("text");
        QTest::newRow("edit: Undo") << "QLineEdit" << "&Undo";
        QTest::newRow("edit: Copy") << "QLineEdit" << "&Copy";
        QTest::newRow("edit: Select All") << "QLineEdit" << "Select All";
        QTest::newRow("spin box: Step up") << "QAbstractSpinBox" << "&Step up";
    }

    void contextMenusSpeakKorean()
    {
        QFETCH(QString, context);
        QFETCH(QString, text);
        const QString shown = QCoreApplication::translate(context.toLatin1().constData(), text.toLatin1().constData());
        QVERIFY2(IsKorean(shown), qPrintable(shown));
    }
};

QTEST_MAIN(TstDisplay)
#include "tst_display.moc"
