// The main window driven as a player drives it: start-up, the protagonist
// panel, the Enter chain, saving, the filter button and the close question.

#include "support/DemoSave.h"
#include "support/TFormRunner.h"
#include "support/TScriptedAnswerer.h"

#include "Mv4Edit/TDataCtrl.h"
#include "kit/TByteEdit.h"
#include "kit/TExitWatcher.h"
#include "kit/TOpenDialog.h"
#include "kit/TSpinEdit.h"
#include "kit/TStringGrid.h"
#include "save/Bytes.h"
#include "save/SaveLayout.h"
#include "text/Cp949.h"
#include "text/SystemPath.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QTabBar>
#include <QToolTip>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QScrollArea>
#include <QStatusBar>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
// Compared whole with the texts the scripted answerer records, here and in the two questions
// below, so spelling, spacing and final punctuation have to stay exactly as the program writes
// them.
const QString NotASave = QStringLiteral("올바른 파도누리4의 데이터가 아닙니다.");
const QString SaveAndCloseQuestion = QStringLiteral("변경된 데이터를 저장하고 종료하시겟습니까?.");
const QString DiscardQuestion = QStringLiteral("변경된데이터를 버리고 새로 읽어오겟습니까?.");

// The base save of most tests. Protagonist 1 is the one in play, so its gold is the entry at index
// 1, which is also what GoldIn is asked for later. The save is returned by value: a test may spoil
// its own copy without touching another's. The values all lie inside their fields' ranges, so
// showing this save changes nothing in it.
TSaveFixture Hero()
{
    TSaveFixture save;
    save.FillUnnamed(77)
        .SetProtagonist(1)
        .SetProtagonistName(QStringLiteral("세레나"), QStringLiteral("비"), QStringLiteral("한"))
        .SetForceName(QStringLiteral("한 상회"))
        .SetLevel(200)
        .SetForceValue(31337)
        .SetGold(1, 5000000);
    return save;
}

// Cuts a field out of a file's bytes without decoding it. QByteArray::mid shortens a range that
// runs past the end, so a file that came out too short shows up as a failed comparison and not as
// a crash.
QByteArray Field(const QByteArray& image, std::size_t offset, std::size_t width)
{
    return image.mid(static_cast<qsizetype>(offset), static_cast<qsizetype>(width));
}

// The bytes a text takes in a field of width: the text, then zeros.
QByteArray Padded(const QString& text, std::size_t width)
{
    // The text has to encode to at most width bytes, or the count of zeros below would be
    // negative. A Hangul syllable takes two bytes: "박" in a 20-byte name part gives 2 bytes and 18
    // zeros, and an empty text gives 20 zeros.
    QByteArray bytes = Cp949::Encode(text);
    bytes.append(QByteArray(static_cast<qsizetype>(width) - bytes.size(), '\0'));
    return bytes;
}

// Lets one test treat name fields and the gold field alike. A widget that is neither a line edit
// nor a spin box, or a null pointer, yields an empty string, so a caller that compares two results
// must first make sure they are not both empty.
QString ShownText(QWidget* field)
{
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        return edit->text();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(field))
        return spin->text();
    return QString();
}

// The counterpart of ShownText. A spin box has no selection call of its own that returns text; the
// selection lives in the line edit inside it, which is therefore looked up as a child.
QString SelectedText(QWidget* field)
{
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        return edit->selectedText();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(field))
        return spin->findChild<QLineEdit*>()->selectedText();
    return QString();
}

// Reads the gold straight from the file's bytes and not from the form's data, so it proves what
// reached the disk. The protagonist is an index into the layout's offsets, and the image must be a
// whole save, as the pointer is moved without looking at its size.
std::int32_t GoldIn(const QByteArray& image, int protagonist)
{
    return Bytes::I32(reinterpret_cast<const std::uint8_t*>(image.constData()) + Layout::GoldOffsets[protagonist]);
}
}  // namespace

// Qt Test runs each private slot as a test; a slot whose name ends in _data fills the table for
// the slot of the same name, which then runs once for each row. The class has no fields, so tests
// pass nothing to each other: a test that needs a window makes its own runner and save.
class TstForm : public QObject
{
    Q_OBJECT

private slots:
    // ---- Start-up -----------------------------------------------------------------

    void StartUpEndsWithoutAFile_data()
    {
        // The name of the file picked in the dialog, inside the runner's folder. An empty one
        // stands for a dialog that was cancelled.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("cause");  // on the last message's line after it, naming the file
        QTest::newRow("dialog cancelled") << "" << QStringList{} << QString();
        QTest::newRow("file rejected") << "bad" << QStringList{NotASave} << QString();
        QTest::newRow("file missing") << "missing" << QStringList{"읽을 화일을 찻을 수 없습니다."}
                                      << QStringLiteral("화일이 없습니다. 지워졌거나 옮겨졌을 수 있습니다.");
    }

    // Whatever the reason, start-up must fail after a single run of the dialog: a rejected or
    // missing file is reported once and the dialog does not come back for another try.
    void StartUpEndsWithoutAFile()
    {
        QFETCH(QString, answer);
        QFETCH(QStringList, messages);
        QFETCH(QString, cause);
        TFormRunner runner(Hero());
        TSaveFixture bad = Hero();
        // One wrong byte at the very start is enough to have the file refused; the rest stays a
        // valid save, so the refusal can come from nothing else.
        bad.SetByte(0, 'X');
        bad.WriteTo(runner.PathOf("bad"));
        TScriptedAnswerer answers;
        QVERIFY(!runner.Start(answer.isEmpty() ? QString() : runner.PathOf(answer)));
        QCOMPARE(runner.OpenDialogRuns(), 1);
        // Only the row with a cause gets here, and it has one message, so last() has something to
        // extend. The path is put in with the system's own separators, as the message shows it.
        if (!cause.isEmpty())
            messages.last() += QStringLiteral("\n원인: %1 (%2)").arg(cause, QDir::toNativeSeparators(runner.PathOf(answer)));
        QCOMPARE(answers.Texts(), messages);
    }

    // Checks that the values Hero stores arrive in their fields. As they need no clamping, filling
    // the fields must leave the data unmodified; otherwise a player who only looks at a save would
    // be asked to store it on closing.
    void StartUpFillsTheWindow()
    {
        TFormRunner runner(Hero());
        TScriptedAnswerer answers;
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        QCOMPARE(f.FileNameBtn->text(), QStringLiteral("Savedat1.KRV"));
        QCOMPARE(f.PlayerFirstNameEdit->text(), QStringLiteral("세레나"));
        QCOMPARE(f.PlayerLastNameEdit->text(), QStringLiteral("비"));
        QCOMPARE(f.PlayerFamilyNameEdit->text(), QStringLiteral("한"));
        QCOMPARE(f.ForceNameEdit->text(), QStringLiteral("한 상회"));
        QCOMPARE(f.GoldSpinEdit->Value(), 5000000);
        QCOMPARE(f.PlayerLevelSpinEdit->Value(), 200);
        QCOMPARE(f.ForceLevelLabel->text(), QStringLiteral("31337"));
        QCOMPARE(f.PageControl1->currentWidget(), f.TabSheet1);
        // The window's first activation puts the focus on the pages.
        QVERIFY(f.PageControl1 == QApplication::focusWidget() ||
                f.PageControl1->isAncestorOf(QApplication::focusWidget()));
        QVERIFY(!runner.Data().FModified);
        QCOMPARE(answers.Messages().size(), 0);
    }

    // The file named on the command line opens, whatever its name's bytes:
    // main() passes the argument decoded as SystemPath decodes it. The
    // button shows the name as a terminal would.
    void FileOnTheCommandLineOpensWithoutTheDialog_data()
    {
        // The folder and the name are raw bytes, since some of them are not valid text in the
        // system's encoding; only the caption expected on the button is a string.
        QTest::addColumn<QByteArray>("folder");  // made in the runner's folder; empty for none
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("lower case") << QByteArray() << QByteArray("Savedat3.krv") << QStringLiteral("Savedat3.krv");
        QTest::newRow("a direction override")
            << QByteArray() << QByteArray("rlo\xe2\x80\xaeVRK.exe.KRV") << QStringLiteral("rlo\\u202eVRK.exe.KRV");
#ifdef Q_OS_UNIX
        // The bytes ff and fe never occur in valid UTF-8, so this name has no plain decoding. Each
        // such byte is shown as \x and its two hex digits, while the path kept by the form must
        // still lead back to the file.
        QTest::newRow("Latin-1 bytes") << QByteArray() << QByteArray("Save\xff\xfe.KRV")
                                       << QStringLiteral("Save\\xff\\xfe.KRV");
        // "파도누리4" in code page 949.
        QTest::newRow("a folder named in code page 949") << QByteArray("\xc6\xc4\xb5\xb5\xb4\xa9\xb8\xae" "4")
                                                         << QByteArray("Savedat1.KRV") << QStringLiteral("Savedat1.KRV");
#endif
    }

    // The runner writes its save under the usual name; the test then moves it to the name under
    // test and constructs the form with that path directly, as the command line does, instead of
    // going through Start. That is why the count of dialog runs has to stay at zero.
    void FileOnTheCommandLineOpensWithoutTheDialog()
    {
        QFETCH(QByteArray, folder);
        QFETCH(QByteArray, name);
        QFETCH(QString, shown);
        // By the bytes on POSIX systems, where Qt's calls would not find them.
        const auto move = [](const QByteArray& from, const QByteArray& to) {
#ifdef Q_OS_UNIX
            return ::rename(from.constData(), to.constData()) == 0;
#else
            return QFile::rename(SystemPath::Decode(from), SystemPath::Decode(to));
#endif
        };
        TFormRunner runner(Hero());
        const QByteArray written = SystemPath::Encode(runner.Path());
        // Ends in a slash and is the folder's path from here on. With a folder in the row it grows
        // by that folder's name, so the same variable serves for making the folder, naming the
        // file and removing the folder again.
        QByteArray where = SystemPath::Encode(QFileInfo(runner.Path()).path()) + '/';
#ifdef Q_OS_UNIX
        if (!folder.isEmpty()) {
            where += folder + '/';
            QVERIFY(::mkdir(where.constData(), 0700) == 0);
        }
#endif
        const QByteArray bytes = where + name;
        // A save that could not be moved ends the test here, before the guard below exists, so
        // nothing is moved back that never left its place.
        QVERIFY(move(written, bytes));
        // Back where Qt's removal of the runner's folder sees it.
        const auto putBack = qScopeGuard([&] {
            // Local objects go in reverse order: first the form, then the answerer, then this
            // guard, and the runner last. So the file is moved back after the form is done with it
            // and before the runner's folder is cleaned up. The folder can only be removed after
            // the move, since rmdir refuses one that is not empty.
            move(bytes, written);
#ifdef Q_OS_UNIX
            if (!folder.isEmpty())
                ::rmdir(where.constData());
#endif
        });

        // Made before the form, because the form reads the file in its constructor and a message
        // could come up there already.
        TScriptedAnswerer answers;
        const QString path = SystemPath::Decode(bytes);
        TForm1 form(path);
        QCOMPARE(answers.Texts(), QStringList());
        QCOMPARE(runner.OpenDialogRuns(), 0);
        QCOMPARE(form.FileNameBtn->text(), shown);
        // The caption may be escaped, but the stored name must be the decoded path unchanged: it
        // is what a later save has to write to.
        QCOMPARE(form.Data().FFileName, path);
        QCOMPARE(form.GoldSpinEdit->Value(), 5000000);
    }

    // The tests look controls up by object name, as the rows of the access keys and the Enter
    // chain do. A field whose object carries another name would make findChild return null or a
    // different object there, so the two are checked against each other here.
    void EveryNamedControlCarriesItsName()
    {
        TFormRunner runner(Hero());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        const std::vector<std::pair<const char*, QObject*>> named{
            {"FileNameBtn", f.FileNameBtn}, {"SaveBtn", f.SaveBtn}, {"CloseBtn", f.CloseBtn},
            {"ShowEnemy", f.ShowEnemy}, {"PlayerBox", f.PlayerBox}, {"GoldSpinEdit", f.GoldSpinEdit},
            {"PlayerFamilyNameEdit", f.PlayerFamilyNameEdit}, {"PageControl1", f.PageControl1},
            {"TabSheet5", f.TabSheet5}, {"Label31", f.Label31}, {"StatusBar1", f.StatusBar1},
            {"OpenDialog", f.OpenDialog}};
        for (const auto& [name, object] : named)
            QCOMPARE(f.findChild<QObject*>(QString::fromLatin1(name)), object);
        QCOMPARE(f.windowTitle(), QStringLiteral("파도누리4 에디터(V0.2)"));
        QCOMPARE(f.OpenDialog->Filter, QStringLiteral("Mv4 SaveData (Savedat?.KRV)|Savedat?.krv|모든 화일 (*)|*"));
        QCOMPARE(f.PageControl1->count(), 5);
        QCOMPARE(f.PageControl1->tabText(4), QStringLiteral("예비1"));
        QVERIFY(!f.windowIcon().isNull());
    }

    // Each button is reached by the access key its caption shows, on the
    // page that shows it, and does what a click does; 파일명's key takes the
    // focus to the file's button.
    void buttonsAnswerTheirAccessKeys_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        QTest::newRow("저장") << 0 << "SaveBtn" << int(Qt::Key_S);
        QTest::newRow("주인공만본다") << 0 << "ShowEnemy" << int(Qt::Key_E);
        QTest::newRow("등용") << 0 << "EmployBtn" << int(Qt::Key_H);
        QTest::newRow("초기값 of a person") << 0 << "BitBtn1" << int(Qt::Key_I);
        QTest::newRow("최대값 of a person") << 0 << "BitBtn2" << int(Qt::Key_M);
        QTest::newRow("초기값 of a city") << 1 << "BitBtn3" << int(Qt::Key_I);
        QTest::newRow("최대값 of a city") << 1 << "BitBtn4" << int(Qt::Key_M);
        QTest::newRow("점유율얻기") << 1 << "BitBtn5" << int(Qt::Key_G);
        QTest::newRow("독점") << 1 << "BitBtn6" << int(Qt::Key_D);
        QTest::newRow("초기값 of a ship") << 3 << "Button1" << int(Qt::Key_I);
    }

    void buttonsAnswerTheirAccessKeys()
    {
        QFETCH(int, page);
        QFETCH(QString, button);
        QFETCH(int, key);
        // A save with persons, cities and ships listed, so that every
        // button has a record to act on.
        TFormRunner runner(DemoSave());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        TScriptedAnswerer answers;
        f.PageControl1->setCurrentIndex(page);
        // The page change has to be carried through before a row is clicked: a click on a grid
        // that is not yet laid out would not hit the row meant.
        QCoreApplication::processEvents();
        // A record shown, as the player picks one.
        if (auto* grid = f.PageControl1->currentWidget()->findChild<TStringGrid*>(); grid && grid->RowCount() > 1)
            TFormRunner::ClickRow(grid, 1);
        auto* target = f.findChild<QPushButton*>(button);
        QVERIFY(target);
        QVERIFY2(target->text().contains(QStringLiteral("(&%1)").arg(QChar(key))), qPrintable(target->text()));
        // A button this save leaves disabled shows its key all the same.
        QVERIFY(target->isEnabled());
        // The spy is set up before the key is sent, so that the click cannot be missed whenever it
        // comes.
        QSignalSpy clicked(target, &QPushButton::clicked);
        // Sent to whichever widget has the focus, not to the button: the shortcut itself has to
        // find the button. If two buttons in view shared the key, Qt would treat it as ambiguous
        // and click neither.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::AltModifier);
        // A button reached by its access key is pressed visibly for a moment and sends its click
        // when it is released, so the test waits for the count instead of reading it at once.
        QTRY_COMPARE(clicked.size(), 1);

        // Tried from every row, thus from each page that has a button here, since the file's
        // button stands outside the pages.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), f.FileNameBtn);
    }

    // On a screen with room for it the window has the layout's size, which
    // a larger window would only surround with empty space: it keeps it,
    // and its controls need no scrolling.
    void TheWindowKeepsTheLayoutsSize()
    {
        TFormRunner runner(Hero());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        // Each page shown once, as a player looks through them: the window
        // already had the room each needs.
        QTest::qWait(20);
        // Taken after the first wait, so that late layout work right after the show is already in
        // it; the pages are then measured against this size.
        const QSize first = f.size();
        for (int page = 0; page < f.PageControl1->count(); ++page) {
            f.PageControl1->setCurrentIndex(page);
            QTest::qWait(20);
            QVERIFY2(f.size() == first, qPrintable(QStringLiteral("page %1: %2x%3").arg(page).arg(f.width()).arg(f.height())));
        }
        // The loop has shown this to be the same as the first size. The resize below asks for 200
        // by 100 more and must come to nothing, which the equal minimum and maximum sizes bring
        // about.
        const QSize laidOut = f.size();
        QVERIFY(laidOut.width() >= 503 && laidOut.height() >= 473);
        f.resize(laidOut + QSize(200, 100));
        QCOMPARE(f.size(), laidOut);
        QCOMPARE(f.minimumSize(), f.maximumSize());
        const int bar = f.StatusBar1->height();
        // The bar lies along the bottom edge over the whole width. Its height is read from the bar
        // itself, as it depends on the style and the font.
        QCOMPARE(f.StatusBar1->geometry(), QRect(0, laidOut.height() - bar, laidOut.width(), bar));
        QVERIFY(!f.StatusBar1->isSizeGripEnabled());
        // AsDrawn describes a difference in words, so the empty string is the pass.
        QCOMPARE(TFormRunner::AsDrawn(f.PageControl1->geometry(), QRect(0, 128, 501, 317)), QString());
        // The viewport and the area inside it being the same size is what shows that there is
        // nothing to scroll: a scroll bar would take its width or height from the viewport.
        QCOMPARE(f.ClientScroll->viewport()->size(), f.ClientArea->size());
    }

    // ---- Protagonist panel --------------------------------------------------------

    void GoldShownWithinItsRangeAndStoredOnLeaving_data()
    {
        // Stored is what the save holds, shown what the field makes of it, and after what the data
        // holds once the panel is left. Modified goes with a difference between stored and after,
        // not with typing: a save with 150000000 is changed to 99999999 by merely passing through
        // the panel.
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("typed");  // "-": nothing typed
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("after");
        QTest::addColumn<bool>("modified");
        QTest::newRow("in range, untouched") << 1234 << "-" << 1234 << 1234 << false;
        QTest::newRow("above range") << 150000000 << "-" << 99999999 << 99999999 << true;
        QTest::newRow("negative") << -5 << "-" << 0 << 0 << true;
        QTest::newRow("typed") << 1234 << "777" << 1234 << 777 << true;
        QTest::newRow("emptied") << 1234 << "" << 1234 << 0 << true;
        // The letter is dropped and the digits around it kept, giving 99. In the next row the
        // field's maximum, 99999999, has eight digits, so the ninth typed is refused and 12345678
        // remains; the value is not clamped to the maximum.
        QTest::newRow("letters refused") << 1234 << "9a9" << 1234 << 99 << true;
        QTest::newRow("ninth digit refused") << 0 << "123456789" << 0 << 12345678 << true;
    }

    void GoldShownWithinItsRangeAndStoredOnLeaving()
    {
        QFETCH(int, stored);
        QFETCH(QString, typed);
        QFETCH(int, shown);
        QFETCH(int, after);
        QFETCH(bool, modified);
        TSaveFixture save = Hero();
        save.SetGold(1, stored);
        TFormRunner runner(save);
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        QCOMPARE(f.GoldSpinEdit->Value(), shown);
        // The dash stands for no typing, since the empty string already has a meaning of its own:
        // it empties the field. Even without typing the field is clicked, so that the panel is
        // entered and can be left.
        if (typed == QLatin1String("-"))
            TFormRunner::Click(f.GoldSpinEdit);
        else
            TFormRunner::TypeInto(f.GoldSpinEdit, typed);
        TFormRunner::Click(f.ShowEnemy);  // leaves the panel
        QCOMPARE(runner.Data().Gold(), after);
        QCOMPARE(runner.Data().FModified, modified);
    }

    // The store puts the typed gold in range itself, whether or not the
    // field has clamped it on losing the focus.
    void GoldStoredInRangeWithoutLeaving_data()
    {
        // These texts are such as the field holds only while it is being typed in. A lone minus is
        // no number at all and has to be stored as 0, like a negative one.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("after");
        QTest::newRow("negative") << "-5" << 0;
        QTest::newRow("lone minus") << "-" << 0;
        QTest::newRow("in range") << "777" << 777;
    }

    void GoldStoredInRangeWithoutLeaving()
    {
        QFETCH(QString, typed);
        QFETCH(int, after);
        TFormRunner runner(Hero());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        TFormRunner::TypeInto(f.GoldSpinEdit, typed);
        // Proves that the text is still unclamped at this point. Without it the test could pass
        // through the field's own clamping and say nothing about the store.
        QCOMPARE(f.GoldSpinEdit->text(), typed);  // the focus is still there
        runner.Data().StorePlayer();
        QCOMPARE(runner.Data().Gold(), after);
        // Hero starts with 5000000, which differs from the result of every row, so each of them
        // counts as a change.
        QVERIFY(runner.Data().FModified);
    }

    void LevelIsShownAndLeftAlone_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("shown");
        QTest::newRow("200") << 200 << 200;
        // The field stops at 250 while the save holds 255. If the panel's store took the level
        // from the field as it does the gold, leaving the panel would lower it by 5.
        QTest::newRow("beyond the field") << 255 << 250;
    }

    void LevelIsShownAndLeftAlone()
    {
        QFETCH(int, stored);
        QFETCH(int, shown);
        TSaveFixture save = Hero();
        save.SetLevel(stored);
        TFormRunner runner(save);
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        QVERIFY(!f.PlayerLevelSpinEdit->isEnabled());
        QCOMPARE(f.PlayerLevelSpinEdit->Value(), shown);
        // Typing the name that is already there makes the panel go through an edit and a store
        // without any difference in the bytes. The save must therefore still count as unmodified,
        // level included.
        TFormRunner::TypeInto(f.PlayerFirstNameEdit, QStringLiteral("세레나"));
        TFormRunner::Click(f.ShowEnemy);
        QCOMPARE(runner.Data().Level(), stored);
        QVERIFY(!runner.Data().FModified);
    }

    // The family name and the force name share the panel and are stored together. A change to the
    // one must not rewrite the other from its shown text, which would lose the bad byte and
    // whatever stands behind the terminator.
    void UndecodableForceNameSurvivesAFamilyNameChange()
    {
        // "김" and a lead byte without its trail, then bytes after the terminator.
        const QByteArray force("\xB1\xE8\xB0\0\x11\x22", 6);
        TSaveFixture save = Hero();
        // The remaining bytes of the field are set to zero, so that nothing of Hero's own force
        // name stays behind the six bytes under test. The size was given with the literal because
        // it contains a zero.
        for (int i = 0; i < int(Layout::ForceNameWidth); ++i)
            save.SetByte(Layout::ForceNameOffset + i, i < force.size() ? std::uint8_t(force[i]) : 0);
        TFormRunner runner(save);
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        const QByteArray before = Field(runner.FileBytes(), Layout::ForceNameOffset, Layout::ForceNameWidth);
        TFormRunner::TypeInto(f.PlayerFamilyNameEdit, QStringLiteral("박"));
        TFormRunner::Click(f.SaveBtn);
        const QByteArray after = runner.FileBytes();
        QCOMPARE(Field(after, Layout::ForceNameOffset, Layout::ForceNameWidth), before);
        // "박" is the two bytes B9 DA; the zero after them shows that the name was ended and not
        // just laid over the old one.
        QCOMPARE(Field(after, Layout::NamePartOffsets[2], 3), QByteArray("\xB9\xDA\0", 3));
    }

    // A name part is kept in two places, the part itself and a copy, with different widths. The
    // 17-byte row has eight syllables of two bytes and one letter: the longest a typed part can
    // be, as an 18-byte text loses its last syllable in the test of names too long.
    void NamePartRewritesItsCopy_data()
    {
        QTest::addColumn<int>("part");
        QTest::addColumn<QString>("text");
        QTest::newRow("part 1") << 0 << QStringLiteral("똠방");
        QTest::newRow("part 2") << 1 << QStringLiteral("Kim");
        QTest::newRow("part 3") << 2 << QStringLiteral("박");
        QTest::newRow("part 3, 17 bytes") << 2 << QStringLiteral("가나다라마바사아b");
        QTest::newRow("part 1 emptied") << 0 << QString();
    }

    void NamePartRewritesItsCopy()
    {
        QFETCH(int, part);
        QFETCH(QString, text);
        TFormRunner runner(Hero());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        const QByteArray before = runner.FileBytes();
        // In the order of Layout::NamePartOffsets, so that one index picks the field, its place in
        // the save and its copy.
        TByteEdit* const edits[] = {f.PlayerFirstNameEdit, f.PlayerLastNameEdit, f.PlayerFamilyNameEdit};
        TFormRunner::TypeInto(edits[part], text);
        TFormRunner::Click(f.SaveBtn);
        const QByteArray after = runner.FileBytes();

        const std::size_t partAt = Layout::NamePartOffsets[part];
        const std::size_t copyAt = Layout::NameCopyOffset + std::size_t(part) * Layout::NameCopyWidth;
        QCOMPARE(Field(after, partAt, Layout::NamePartWidth), Padded(text, Layout::NamePartWidth));
        // The same in every row: a new family name does not carry over into the force name,
        // although Hero's force name begins with it.
        const QByteArray forceName = Padded(QStringLiteral("한 상회"), Layout::ForceNameWidth);
        QCOMPARE(Field(after, Layout::ForceNameOffset, Layout::ForceNameWidth), forceName);
        if (part == 2) {
            // The third copy ends on the force name's first byte, which the
            // force name takes back.
            QCOMPARE(Field(after, copyAt, Layout::NameCopyWidth - 1),
                     Padded(text, Layout::NameCopyWidth).left(Layout::NameCopyWidth - 1));
        } else {
            QCOMPARE(Field(after, copyAt, Layout::NameCopyWidth), Padded(text, Layout::NameCopyWidth));
        }
        // Nothing else changed.
        QByteArray expected = before;
        // The two places checked above are taken over from the new file and the rest from the old
        // one. Equality then means that no byte outside them moved, including the padding and the
        // other two parts with their copies.
        expected.replace(qsizetype(partAt), Layout::NamePartWidth, Field(after, partAt, Layout::NamePartWidth));
        expected.replace(qsizetype(copyAt), Layout::NameCopyWidth, Field(after, copyAt, Layout::NameCopyWidth));
        QCOMPARE(after, expected);
        QVERIFY(!runner.Data().FModified);
    }

    // The limit counts bytes of the stored encoding and not characters. Eleven syllables come to
    // 22 bytes, of which nine fit in the force name; nine come to 18, of which eight fit in a name
    // part. A syllable that does not fit is refused whole, never cut to its first byte.
    void NameTooLongForTheFieldCannotBeTyped()
    {
        TFormRunner runner(Hero());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        TFormRunner::TypeInto(f.ForceNameEdit, QStringLiteral("가나다라마바사아자차카"));  // 22 bytes
        QCOMPARE(f.ForceNameEdit->text(), QStringLiteral("가나다라마바사아자"));     // 18 bytes
        TFormRunner::TypeInto(f.PlayerFirstNameEdit, QStringLiteral("가나다라마바사아자"));
        QCOMPARE(f.PlayerFirstNameEdit->text(), QStringLiteral("가나다라마바사아"));  // 16 bytes
    }

    void UndecodableNameSurvivesWhenUntouched()
    {
        // A lead byte cut off at the end of name part 2.
        TSaveFixture save = Hero();
        // The name there is "비", two bytes long, so the lead byte lands right behind it where the
        // terminator was, and a new terminator follows.
        save.SetByte(Layout::NamePartOffsets[1] + 2, 0xB0).SetByte(Layout::NamePartOffsets[1] + 3, 0);
        TFormRunner runner(save);
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        const QByteArray before = runner.FileBytes();
        // Entering the field and leaving it for the button runs the panel's store without any
        // edit. Had the name been written back from decoded text, the lone byte would be changed
        // here.
        TFormRunner::Click(f.PlayerLastNameEdit);
        TFormRunner::Click(f.SaveBtn);
        QVERIFY(!runner.Data().FModified);
        TFormRunner::TypeInto(f.GoldSpinEdit, QStringLiteral("1"));
        TFormRunner::Click(f.SaveBtn);
        QByteArray expected = before;
        // Gold is a 32-bit number with its lowest byte first, so 1 is 01 00 00 00. These four
        // bytes are the only difference allowed, which also proves that a real save keeps the bad
        // byte.
        expected.replace(qsizetype(Layout::GoldOffsets[1]), 4, QByteArray("\x01\0\0\0", 4));
        QCOMPARE(runner.FileBytes(), expected);
    }

    // Names whose bytes do not all decode: every field of the panel shows a
    // stand-in for each bad byte and stores it back as that byte.
    void PanelNameBytesSurviveEditing_data()
    {
        QTest::addColumn<int>("field");  // 0 to 2 the name parts, 3 the force name
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("typed");  // appended after the end
        QTest::addColumn<QByteArray>("expected");
        // Four bytes: A, C9, A and B. The literal is split because A and B are hex digits and
        // would otherwise be read into the escape before them; the other rows do the same.
        const QByteArray example("A\xC9" "AB");
        QTest::newRow("name part 1") << 0 << example << "E" << QByteArray("A\xC9" "ABE");
        QTest::newRow("name part 2, left as shown") << 1 << example << "" << example;
        // A space cannot join the lone lead byte into a character (a letter
        // could, and is refused).
        QTest::newRow("name part 3, lone lead byte") << 2 << QByteArray("\xB1\xE8\xB0") << " E"
                                                     << QByteArray("\xB1\xE8\xB0" " E");
        QTest::newRow("force name, bad byte at the start") << 3 << QByteArray("\xC9" "AB") << "E"
                                                           << QByteArray("\xC9" "ABE");
        QTest::newRow("force name, left as shown") << 3 << example << "" << example;
    }

    void PanelNameBytesSurviveEditing()
    {
        QFETCH(int, field);
        QFETCH(QByteArray, stored);
        QFETCH(QString, typed);
        QFETCH(QByteArray, expected);
        const bool force = field == 3;
        const std::size_t at = force ? Layout::ForceNameOffset : Layout::NamePartOffsets[field];
        const std::size_t width = force ? Layout::ForceNameWidth : Layout::NamePartWidth;
        TSaveFixture save = Hero();
        // Filled up to the full width before it is written, as Hero's own name may be longer than
        // the sample and would otherwise show behind it.
        const QByteArray padded = stored + QByteArray(qsizetype(width) - stored.size(), '\0');
        for (std::size_t i = 0; i < width; ++i)
            save.SetByte(at + i, std::uint8_t(padded[qsizetype(i)]));
        TFormRunner runner(save);
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        const QByteArray before = runner.FileBytes();
        TByteEdit* const edits[] = {f.PlayerFirstNameEdit, f.PlayerLastNameEdit, f.PlayerFamilyNameEdit,
                                    f.ForceNameEdit};
        TFormRunner::Click(edits[field]);
        // The click sets the cursor wherever it lands in the text. End makes sure that the typed
        // text is appended, and Type, unlike TypeInto, keeps what is there.
        QTest::keyClick(edits[field], Qt::Key_End);
        TFormRunner::Type(edits[field], typed);
        TFormRunner::Click(f.ShowEnemy);  // leaves the panel
        QCOMPARE(runner.Data().FModified, !typed.isEmpty());
        TFormRunner::Click(f.SaveBtn);
        const QByteArray after = runner.FileBytes();
        QCOMPARE(Field(after, at, width), expected + QByteArray(qsizetype(width) - expected.size(), '\0'));
        if (!force) {
            // The copy of the name part holds the same bytes.
            const std::size_t copyAt = Layout::NameCopyOffset + std::size_t(field) * Layout::NameCopyWidth;
            // The fixture altered only the part, not its copy, so the two differ to begin with. An
            // untouched part must leave the copy as it was; only an edit writes the new bytes to
            // both.
            QCOMPARE(Field(after, copyAt, expected.size()), typed.isEmpty() ? Field(before, copyAt, expected.size())
                                                                             : expected);
        }
        if (typed.isEmpty())
            QCOMPARE(after, before);
    }

    // ---- Enter chain --------------------------------------------------------------

    void EnterMovesAlongThePanel_data()
    {
        // Object names, in the order in which the fields follow each other. Gold leads back to the
        // first name, so Enter never leaves the panel.
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("first name") << "PlayerFirstNameEdit" << "PlayerLastNameEdit";
        QTest::newRow("last name") << "PlayerLastNameEdit" << "PlayerFamilyNameEdit";
        QTest::newRow("family name") << "PlayerFamilyNameEdit" << "ForceNameEdit";
        QTest::newRow("force name") << "ForceNameEdit" << "GoldSpinEdit";
        QTest::newRow("gold wraps") << "GoldSpinEdit" << "PlayerFirstNameEdit";
    }

    void EnterMovesAlongThePanel()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        TFormRunner runner(Hero());
        QVERIFY(runner.Start());
        auto* source = runner.Form().findChild<QWidget*>(from);
        auto* target = runner.Form().findChild<QWidget*>(to);
        TFormRunner::Click(source);
        TFormRunner::PressEnter(source);
        QVERIFY(TFormRunner::HasFocus(target));
        // Entered by the program, the field offers its whole text for replacing.
        QVERIFY(!SelectedText(target).isEmpty());
        // ShownText and SelectedText both give an empty string for an empty field or an unknown
        // widget. The check for a selection above keeps two empty results from passing as equal.
        QCOMPARE(SelectedText(target), ShownText(target));
    }

    void PageTabsTakeTheFocus_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("page");
        QTest::newRow("a click on a tab") << "click" << 1;
        QTest::newRow("Ctrl+Tab") << "ctrl+tab" << 1;
        // The first of the five pages is in front at the start, so going back one step wraps round
        // to the last, index 4.
        QTest::newRow("Ctrl+Shift+Tab") << "ctrl+shift+tab" << 4;
    }

    void PageTabsTakeTheFocus()
    {
        QFETCH(QString, how);
        QFETCH(int, page);
        TFormRunner runner(Hero());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        // Typed but not yet stored: the value is in the field only, and the change of page has to
        // bring it into the data.
        TFormRunner::TypeInto(f.GoldSpinEdit, "777");
        QTabBar* tabs = f.PageControl1->tabBar();
        // Going back uses Key_Backtab, because Qt reports Tab with Shift as a key of its own and
        // not as Key_Tab with a modifier.
        if (how == "click")
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
        else if (how == "ctrl+tab")
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(f.PageControl1->currentIndex(), page);
        QVERIFY(tabs->hasFocus());
        // The protagonist panel was left: its gold is stored at once.
        QCOMPARE(runner.Data().Gold(), 777);
        QVERIFY(runner.Data().FModified);
        // The data is up to date at once, while the label is read only after the waiting events
        // have run.
        QCoreApplication::processEvents();
        // One change, the gold, although the whole panel was stored: fields left equal are not
        // counted.
        QCOMPARE(f.PendingLabel->text(), QStringLiteral("변경 1건"));
    }

    void TooltipsUseTheWindowsFace()
    {
        TFormRunner runner(Hero());
        QVERIFY(runner.Start());
        // Hangul, digits and arrows of the pending list from one font.
        QCOMPARE(QToolTip::font().families(), runner.Form().font().families());
    }

    void FileNameButtonOffersTheWholePathWhenCut_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("cut");
        QTest::newRow("a save's usual name") << "Savedat1.KRV" << false;
        // Only a caption that had to be shortened gets a tooltip; a name that fits would just be
        // repeated by it.
        QTest::newRow("a name too long for the button") << "Savedat1 - 지난주 항해 중간에 남겨둔 세이브.KRV" << true;
        QTest::newRow("an ampersand, which is no access key") << "Save&Load.KRV" << false;
    }

    void FileNameButtonOffersTheWholePathWhenCut()
    {
        QFETCH(QString, fileName);
        QFETCH(bool, cut);
        TFormRunner runner(Hero(), fileName);
        QVERIFY(runner.Start());
        // In a button's caption a single ampersand marks an access key and vanishes from view, so
        // it is doubled there: Save&Load.KRV is set as Save&&Load.KRV. The file itself keeps the
        // single one.
        QCOMPARE(runner.Form().FileNameBtn->text(), QString(fileName).replace(QLatin1Char('&'), QLatin1String("&&")));
        QCOMPARE(runner.Form().FileNameBtn->toolTip(),
                 cut ? QDir::toNativeSeparators(QFileInfo(runner.Path()).absoluteFilePath()) : QString());
    }

    // ---- Saving, loading, the filter ----------------------------------------------

    void SaveCommitsTypedValuesFirst()
    {
        // The gold is still only in the field when the button is pressed. Reading the file shows
        // that the value was stored before the image was written, and not after.
        TFormRunner runner(Hero());
        QVERIFY(runner.Start());
        TFormRunner::TypeInto(runner.Form().GoldSpinEdit, QStringLiteral("4321"));
        TFormRunner::Click(runner.Form().SaveBtn);
        QCOMPARE(GoldIn(runner.FileBytes(), 1), 4321);
        QVERIFY(!runner.Data().FModified);
    }

    void RejectedSecondFileKeepsTheFirst()
    {
        TFormRunner runner(Hero());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        TSaveFixture other = Hero();
        // A wrong size field is enough to make the second file no save, though its other contents
        // are good.
        other.SetSizeField(1);
        other.WriteTo(runner.PathOf("Savedat2.KRV"));
        runner.AnswerOpenDialog(runner.PathOf("Savedat2.KRV"));
        // Given no answers, as none is needed: the first file is unmodified, so the question about
        // discarding changes must not come up.
        TScriptedAnswerer answers;
        TFormRunner::Click(f.FileNameBtn);
        QCOMPARE(answers.Texts(), QStringList{NotASave});
        QCOMPARE(f.FileNameBtn->text(), QStringLiteral("Savedat1.KRV"));
        QCOMPARE(f.PlayerFirstNameEdit->text(), QStringLiteral("세레나"));
        // The path has to stay with the first file as well. Were it already switched, the next
        // save would write the first file's data over the second.
        QCOMPARE(runner.Data().FFileName, runner.Path());
    }

    void SecondFileAsksBeforeDiscardingChanges_data()
    {
        // Carried as an int and turned back into a button below, because a type has to be
        // registered with Qt before a test table can hold it.
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("shownName");
        QTest::newRow("cancel keeps") << int(TMessageService::Cancel) << "세레나";
        QTest::newRow("yes loads") << int(TMessageService::Yes) << "둘째";
    }

    void SecondFileAsksBeforeDiscardingChanges()
    {
        QFETCH(int, answer);
        QFETCH(QString, shownName);
        TFormRunner runner(Hero());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        TSaveFixture other = Hero();
        // Only the name tells the two files apart, so the name shown afterwards says which of them
        // is loaded.
        other.SetProtagonistName(QStringLiteral("둘째"), QString(), QString());
        other.WriteTo(runner.PathOf("Savedat2.KRV"));
        runner.AnswerOpenDialog(runner.PathOf("Savedat2.KRV"));
        TFormRunner::TypeInto(f.GoldSpinEdit, QStringLiteral("1"));
        TScriptedAnswerer answers({TMessageService::Button(answer)});
        // The click leaves the panel first, so the typed gold counts as a change.
        TFormRunner::Click(f.FileNameBtn);
        QCOMPARE(answers.Texts(), QStringList{DiscardQuestion});
        QCOMPARE(f.PlayerFirstNameEdit->text(), shownName);
        // On Cancel the typed gold stays as an open change. On Yes it goes with the old file, and
        // the newly read one starts out unmodified.
        QCOMPARE(runner.Data().FModified, answer == TMessageService::Cancel);
    }

    // The caption names what the next click will do, not what is being shown: while everything is
    // listed, it offers the protagonist's own only. Caption and FShowAll are checked together, so
    // that they cannot drift apart.
    void ShowEnemyTogglesTheFilterAndItsCaption()
    {
        TFormRunner runner(Hero());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        QVERIFY(runner.Data().FShowAll);
        TFormRunner::Click(f.ShowEnemy);
        QCOMPARE(TFormRunner::Caption(f.ShowEnemy->text()), QStringLiteral("전체를 본다"));
        QVERIFY(!runner.Data().FShowAll);
        TFormRunner::Click(f.ShowEnemy);
        QCOMPARE(TFormRunner::Caption(f.ShowEnemy->text()), QStringLiteral("주인공만본다"));
        QVERIFY(runner.Data().FShowAll);
    }

    // ---- Closing ------------------------------------------------------------------

    void CloseQuestion_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("byButton");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("saved");
        using M = TMessageService;
        // The clean rows expect no question, but still carry Cancel as the answer. If the question
        // came up after all, the window would stay open and the row would fail twice over.
        QTest::newRow("clean") << false << true << int(M::Cancel) << false << true << false;
        QTest::newRow("clean, title bar") << false << false << int(M::Cancel) << false << true << false;
        QTest::newRow("yes saves") << true << true << int(M::Yes) << true << true << true;
        QTest::newRow("no leaves") << true << true << int(M::No) << true << true << false;
        QTest::newRow("cancel stays") << true << true << int(M::Cancel) << true << false << false;
        // The title bar takes no focus away from the field, so the close has to store the typed
        // value itself. Without that the data would look unmodified, the window would close
        // without asking and the 42 would be lost.
        QTest::newRow("title bar commits too") << true << false << int(M::Yes) << true << true << true;
    }

    void CloseQuestion()
    {
        QFETCH(bool, edit);
        QFETCH(bool, byButton);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, closed);
        QFETCH(bool, saved);
        TFormRunner runner(Hero());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        const QByteArray before = runner.FileBytes();
        // Typed and not yet committed: the focus is still in the panel.
        if (edit)
            TFormRunner::TypeInto(f.GoldSpinEdit, QStringLiteral("42"));
        TScriptedAnswerer answers({TMessageService::Button(answer)});
        if (byButton)
            TFormRunner::Click(f.CloseBtn);
        else
            f.close();
        // An empty list here also shows that no other message appeared, such as a failure to save.
        QCOMPARE(answers.Texts(), asked ? QStringList{SaveAndCloseQuestion} : QStringList{});
        QCOMPARE(f.isVisible(), !closed);
        QCOMPARE(GoldIn(runner.FileBytes(), 1), saved ? 42 : 5000000);
        // Compared byte for byte, as a refused save must not touch the file in any place and the
        // gold alone would not show that.
        if (!saved)
            QCOMPARE(runner.FileBytes(), before);
        if (!closed) {
            // Still open with the change, and the typed value kept.
            QVERIFY(runner.Data().FModified);
            // Cancel has to come after the value was stored and shown again; the field must not
            // fall back to the 5000000 of the file.
            QCOMPARE(f.GoldSpinEdit->Value(), 42);
        }
    }

    // If the window closed after a failed save, the player's changes would be gone. The test lets
    // the save fail, looks at the open window, removes the cause and closes again, all with the
    // same form and the same unsaved change.
    void FailedSaveOnCloseKeepsTheWindowOpen()
    {
        TFormRunner runner(Hero());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        TFormRunner::TypeInto(f.GoldSpinEdit, QStringLiteral("42"));
        // The save's target has become a folder: it cannot be replaced.
        QVERIFY(QFile::remove(runner.Path()));
        // A folder under the save's name can neither be read as the old file nor opened for
        // writing, which brings up first the question about the changed file and then the failure.
        QVERIFY(QDir().mkdir(runner.Path()));
        // Saving over what is no save any more is the player's choice.
        runner.Data().FDiskWait = [](int) {};
        // Two answers for three messages: the first two are questions, while the third only
        // reports the failure.
        TScriptedAnswerer answers({TMessageService::Yes, TMessageService::Yes});
        TFormRunner::Click(f.CloseBtn);
        const QString gone = QStringLiteral(
            "이 화일이 다른 프로그램에서 바뀌어 읽을 수 없습니다(또는 없어졌습니다).\n그래도 지금 내용으로 저장할까요?");
        // Read through value(), which gives an empty string if fewer than three messages came; the
        // check then fails and ends the test before texts[2] is touched.
        QStringList texts = answers.Texts();
        // The failure says why, on a line of its own.
        QVERIFY(texts.value(2).startsWith(QStringLiteral("저장할 화일을 여는데 실패했습니다.\n원인: 그 이름으로 폴더가 있습니다.")));
        // Cut back to its first line after the cause was checked, as more may follow the cause and
        // only the first line is fixed.
        texts[2] = texts[2].section('\n', 0, 0);
        QCOMPARE(texts, (QStringList{SaveAndCloseQuestion, gone, "저장할 화일을 여는데 실패했습니다."}));
        QVERIFY(f.isVisible());
        QVERIFY(runner.Data().FModified);

        // The player fixes the cause and closes again; this time it saves.
        QVERIFY(QDir().rmdir(runner.Path()));
        // The same two questions come again: the change is still open, and with the folder gone
        // there is still no old file to compare with. Saving then writes a new file where none
        // stands.
        answers.Answer(TMessageService::Yes);
        answers.Answer(TMessageService::Yes);
        TFormRunner::Click(f.CloseBtn);
        QVERIFY(!f.isVisible());
        QCOMPARE(GoldIn(runner.FileBytes(), 1), 42);
    }

    void ExitKeepingTheFocusKeepsTheWindowOpen()
    {
        TFormRunner runner(Hero());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        // An exit that refuses to let the focus go, as an exit does whose
        // values cannot be accepted.
        f.Exits().Watch(f.PlayerBox, [&f] { f.GoldSpinEdit->setFocus(); });
        // Puts the focus inside the watched box. Without it the close would have no panel to
        // leave, and the exit above would not run.
        TFormRunner::Click(f.PlayerFirstNameEdit);
        TScriptedAnswerer answers;
        // The close first makes the focus leave the panel. As the exit puts it back, the close has
        // to be given up before the question is asked, so no message may be recorded.
        f.close();
        QVERIFY(f.isVisible());
        QCOMPARE(answers.Messages().size(), 0);
    }

    // ---- Lists without records ----------------------------------------------------

    // A name the game stored at the full width of its field (no
    // terminator), with one character changed: what is stored is what is
    // shown, whole; the player may shorten it, but never lengthen it.
    void fullWidthNamesKeepTheirLastCharacter_data()
    {
        // The limit for typing is lower than the field's width, 17 bytes for a name part of 20,
        // yet the stored text is longer. The rows show that such a name keeps its own length as
        // the limit: deleting a syllable frees two bytes and typing another uses them again.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("keys");     // from Home: '>' Delete, '$' End, '<' Backspace at the end, else typed
        QTest::addColumn<QString>("expected");  // the text stored, within the field's width
        QTest::newRow("ship name, 19 bytes, first syllable changed") << "ShipNameEdit" << ">나" << "나가가가가가가가가Z";
        // The field is full, so the letter is refused at the end and the last character is not
        // pushed out to make room for it.
        QTest::newRow("ship name, longer refused") << "ShipNameEdit" << "$x" << "가가가가가가가가가Z";
        QTest::newRow("ship name, shortened") << "ShipNameEdit" << "<" << "가가가가가가가가가";
        QTest::newRow("name part 1, 20 bytes") << "PlayerFirstNameEdit" << ">나" << "나가가가가가가가가가";
        QTest::newRow("force name, 20 bytes") << "ForceNameEdit" << ">나" << "나가가가가가가가가가";
    }

    void fullWidthNamesKeepTheirLastCharacter()
    {
        QFETCH(QString, field);
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        const bool ship = field == "ShipNameEdit";
        const QString full = ship ? QStringLiteral("가가가가가가가가가Z") : QStringLiteral("가가가가가가가가가가");
        const std::size_t width = ship ? Layout::Ship::NameWidth : Layout::NamePartWidth;
        // Guards the samples themselves: nine syllables and a letter are 19 bytes, ten syllables
        // are 20. If a width in the layout changed, the names would no longer fill their fields
        // and the test would prove nothing.
        QCOMPARE(Cp949::Encode(full).size(), qsizetype(width));
        TSaveFixture save = Hero();
        std::size_t offset = Layout::ShipTableOffset + Layout::Ship::Name;
        if (ship) {
            // The record comes first and its name is overwritten afterwards, byte by byte; the
            // other way round the new record would wipe out the name under test.
            save.SetShip(0, TSaveFixture::NewShip(QStringLiteral("x"), 3));
        } else {
            offset = field == "ForceNameEdit" ? Layout::ForceNameOffset : Layout::NamePartOffsets[0];
        }
        const QByteArray bytes = Cp949::Encode(full);
        for (std::size_t b = 0; b < width; ++b)
            save.SetByte(offset + b, std::uint8_t(bytes[qsizetype(b)]));
        TFormRunner runner(save);
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        if (ship) {
            // The ship's name field is on a page of its own, which has to be in front before the
            // field can be clicked.
            QTabBar* bar = f.PageControl1->tabBar();
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(f.PageControl1->indexOf(f.TabSheet4)).center());
        }
        auto* edit = f.findChild<TByteEdit*>(field);
        QVERIFY(edit);
        // The whole text has to be shown even without a terminator, and must not run on into the
        // bytes of the next field.
        QCOMPARE(edit->text(), full);
        TFormRunner::Click(edit);
        QTest::keyClick(edit, Qt::Key_Home);
        for (const QChar c : keys) {
            if (c == '>') {
                QTest::keyClick(edit, Qt::Key_Delete);
            } else if (c == '$') {
                QTest::keyClick(edit, Qt::Key_End);
            } else if (c == '<') {
                QTest::keyClick(edit, Qt::Key_End);
                QTest::keyClick(edit, Qt::Key_Backspace);
            } else {
                TFormRunner::Type(edit, QString(c));
            }
        }
        QCOMPARE(edit->text(), expected);
        // For a panel field the first click stays inside the panel and the second leaves it, so
        // the name passes both through leaving the field and through leaving the panel. For a ship
        // both clicks land on the ship list.
        TFormRunner::Click(ship ? static_cast<QWidget*>(f.ShipGrid) : f.GoldSpinEdit);
        TFormRunner::Click(ship ? static_cast<QWidget*>(f.ShipGrid) : f.PersonsGrid);
        TFormRunner::Click(f.SaveBtn);
        // The shortened ship name shows the rest of the rule: 18 bytes of text, and the nineteenth
        // becomes zero instead of keeping the old Z.
        QCOMPARE(Field(runner.FileBytes(), offset, width), Padded(expected, width));
    }

    // A field left shows no selection, so that only the field with the
    // focus looks selected: after Enter moves on, after Tab, after a click.
    void aFieldLeftShowsNoSelection_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("how");
        QTest::newRow("name, Enter") << "PlayerFirstNameEdit" << "enter";
        QTest::newRow("name, Tab") << "PlayerFirstNameEdit" << "tab";
        QTest::newRow("gold, Enter") << "GoldSpinEdit" << "enter";
        QTest::newRow("gold, Tab") << "GoldSpinEdit" << "tab";
        QTest::newRow("force name, a click on the grid") << "ForceNameEdit" << "click";
    }

    void aFieldLeftShowsNoSelection()
    {
        QFETCH(QString, from);
        QFETCH(QString, how);
        TFormRunner runner(Hero());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        auto* field = f.findChild<QWidget*>(from);
        QVERIFY(field);
        TFormRunner::Click(field);
        // Makes sure that there is a selection to lose; a click alone sets only the cursor.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        // The name fields are line edits themselves, while the gold field holds one inside, and
        // that is where its selection is kept.
        QLineEdit* line = qobject_cast<QLineEdit*>(field) ? qobject_cast<QLineEdit*>(field) : field->findChild<QLineEdit*>();
        QVERIFY(line->hasSelectedText());
        if (how == "enter")
            TFormRunner::PressEnter(QApplication::focusWidget());
        else if (how == "tab")
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        else
            TFormRunner::Click(f.PersonsGrid);
        // Checked first, as a field that still had the focus would be right to show its selection.
        QVERIFY(!TFormRunner::HasFocus(field));
        QVERIFY2(!line->hasSelectedText(), qPrintable(line->selectedText()));
    }

    // The pages behind the tabs are built right after the window's first
    // paint and filled then: the save's image, its pending changes and its
    // history come out exactly as a window built whole before it is shown
    // leaves them, showing's own writes included (the share of the first
    // city's empty slot cleared, the first ship's hold fitted).
    void pagesBehindTheTabsComeAfterTheFirstPaint()
    {
        // Two windows are built from the same file, one whole before any event runs and one in the
        // player's order, and their results are compared. The save is made so that showing it has
        // to write: a city slot without an owner but with a share of 30, and a ship whose hold
        // does not yet fit.
        TSaveFixture save = Hero();
        save.SetCity(0, TSaveFixture::NewCity({{2, 60}, {Layout::NoForce, 30}, {Layout::NoForce, 0}}, 100, 2000));
        ShipRecord ship = TSaveFixture::NewShip(QStringLiteral("바다"), 6);
        ship.SetRoom(0, 2);
        ship.SetRoom(Layout::Hold1Position, Layout::RoomExtra1);
        ship.SetFittingWord(Layout::Fitting::Hold1);
        save.SetShip(0, ship);
        TFormRunner runner(save);

        std::vector<std::uint8_t> image;
        std::vector<std::uint8_t> saved;
        bool modified = false;
        QString status;
        QString tooltip;
        QStringList cities;
        {
            // Never shown, only built. The block ends its life before the second window opens, so
            // what is needed for the comparison is copied out of it.
            TForm1 whole(runner.Path());
            whole.BuildPages();
            QCoreApplication::processEvents();
            image = whole.Data().FImage;
            saved = whole.Data().FSaved;
            modified = whole.Data().FModified;
            // What showing writes is a pending change but not a step of the player's, so there
            // must be nothing to undo.
            QCOMPARE(whole.Data().History().Count(), std::size_t(0));
            status = whole.PendingLabel->text();
            tooltip = whole.PendingLabel->toolTip();
            for (int row = 1; row < whole.CityGrid->RowCount(); ++row)
                cities << whole.CityGrid->Cell(1, row);
        }
        QVERIFY(modified);  // the hold fitted as it was shown
        // The second slot of the first city: empty, its share cleared.
        QCOMPARE(image[Layout::CityTableOffset + Layout::City::Slots + Layout::City::SlotSize
                       + Layout::City::SlotShare],
                 std::uint8_t(0));
        // The save as written still has the 30, so the zero seen in the image was put there by the
        // window and not by the fixture.
        QCOMPARE(std::uint8_t(save.Bytes()[int(Layout::CityTableOffset + Layout::City::Slots + Layout::City::SlotSize
                                               + Layout::City::SlotShare)]),
                 std::uint8_t(30));

        // Built as a player starts it: before the show, the persons page only.
        TScriptedAnswerer answers;
        TForm1* later = new TForm1(runner.Path());
        // Owns the window through the rest of the test, so it is deleted even when a check ends
        // the test early; the plain pointer is for reading and for the lambda below.
        std::unique_ptr<TForm1> owned(later);
        QVERIFY(!later->PagesBuilt());
        // The pointers stay null until the pages are built, so code that may run before that must
        // not use them. The tabs themselves, counted below, are there from the start.
        QVERIFY(!later->CityGrid && !later->ItemGrid && !later->ShipGrid && !later->Label31);
        QVERIFY(later->PersonsGrid->RowCount() > 1);
        QCOMPARE(later->PageControl1->count(), 5);
        later->show();
        // Runs the event loop until the pages are there or the wait runs out; the first paint,
        // which sets off the building, can only happen inside it.
        QVERIFY(QTest::qWaitFor([later] { return later->PagesBuilt(); }));
        QCoreApplication::processEvents();
        // The image and the saved state are compared apart: equal images with different saved
        // states would give different pending changes.
        QVERIFY(later->Data().FImage == image);
        QVERIFY(later->Data().FSaved == saved);
        QCOMPARE(later->Data().FModified, modified);
        QCOMPARE(later->Data().History().Count(), std::size_t(0));
        QCOMPARE(later->PendingLabel->text(), status);
        QCOMPARE(later->PendingLabel->toolTip(), tooltip);
        QStringList listed;
        for (int row = 1; row < later->CityGrid->RowCount(); ++row)
            listed << later->CityGrid->Cell(1, row);
        QCOMPARE(listed, cities);
        QCOMPARE(later->CityGrid->objectName(), QStringLiteral("CityGrid"));
        // A page filled late could end up with the wrong parent and be drawn over another one, so
        // the grid's place is checked as well as its contents.
        QVERIFY(later->CityGrid->parentWidget() == later->TabSheet2);
        QCOMPARE(answers.Texts(), QStringList());
    }

    // An input that reaches the window before its first paint finds every
    // page there: the pages are built before any handler runs.
    void anInputBeforeTheFirstPaintFindsThePagesBuilt_data()
    {
        QTest::addColumn<QString>("input");
        QTest::newRow("key") << "key";
        QTest::newRow("click") << "click";
        QTest::newRow("close") << "close";
    }

    // The form is never shown here, so no paint can have built the pages and only the input is
    // left to do it. In the row with the close, the empty list of messages also shows that
    // building the pages left this save unmodified.
    void anInputBeforeTheFirstPaintFindsThePagesBuilt()
    {
        QFETCH(QString, input);
        TFormRunner runner(Hero());
        TScriptedAnswerer answers;
        TForm1 form(runner.Path());
        QVERIFY(!form.PagesBuilt());
        if (input == "key")
            QTest::keyClick(&form, Qt::Key_Tab, Qt::ControlModifier);
        else if (input == "click")
            QTest::mouseClick(form.ShowEnemy, Qt::LeftButton);
        else
            form.close();
        QVERIFY(form.PagesBuilt());
        QVERIFY(form.CityGrid && form.ShipGrid);
        QVERIFY(form.CityGrid->RowCount() > 1);
        // The list of ship types is filled when its page is built, so its full count shows that
        // the page was finished and not only created.
        QCOMPARE(form.ShipTypeEdit->count(), Layout::ShipTypeCount);
        QCOMPARE(answers.Texts(), QStringList());
    }

    void ListWithoutRecordsNamesNoRecord()
    {
        TStringGrid grid;
        grid.SetColCount(2);
        grid.SetRowCount(4);
        grid.SetCell(0, 1, QStringLiteral("12"));
        grid.SetCell(0, 2, QStringLiteral("13"));
        grid.SetRow(2);
        // The record number is read as text from the first column of the current row: row 2 holds
        // "13".
        QCOMPARE(TDataCtrl::CurrentRecord(&grid), 13);
        // Leaves the heading and one empty row, with that row current, so there is still a row to
        // stand on when nothing gets listed. Its empty cell must give -1 and not 0, because 0 is
        // the number of a real record and an edit would go into it.
        TDataCtrl::StartListing(&grid);
        QCOMPARE(grid.RowCount(), 2);
        QCOMPARE(grid.Row(), 1);
        QCOMPARE(grid.Cell(0, 1), QString());
        QCOMPARE(TDataCtrl::CurrentRecord(&grid), -1);
    }
};

// Makes the QApplication that the windows need and runs the class's slots. The include after it
// brings in the meta-object code that moc writes for a class with Q_OBJECT declared in a source
// file; without it the program would not link.
QTEST_MAIN(TstForm)
#include "tst_form.moc"
