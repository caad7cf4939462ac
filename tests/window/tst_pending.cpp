// The pending changes as the player sees them: the count in the status bar
// with the list as its tooltip, up to date after every edit on every page,
// and the list beside the close and the discard questions.

#include "support/TFormRunner.h"
#include "support/TScriptedAnswerer.h"

#include "Mv4Edit/TDataCtrl.h"
#include "kit/TByteEdit.h"
#include "kit/TMessageBox.h"
#include "kit/TSpinEdit.h"
#include "kit/TStringGrid.h"
#include "save/SaveLayout.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

namespace {

const QString CloseQuestion = QStringLiteral("변경된 데이터를 저장하고 종료하시겟습니까?.");
const QString DiscardQuestion = QStringLiteral("변경된데이터를 버리고 새로 읽어오겟습니까?.");
const QString ItemsReturned = QStringLiteral("가지고 있던 아이템을 전부 회수 했습니다.");
constexpr int Rapier = 24;  // "칠흑색 레이피아"

// Protagonist 1 (force 2, "한 상회", gold 5000); person 12 of force 0,
// person 13 unaffiliated, person 14 of the protagonist's force with a rapier;
// city 0 whose empty second slot still carries a share (when withStaleShare)
// and city 1 whose empty third slot does; item 5 in state 0; ship 0 "바다"
// with hold 1 not fitted.
TSaveFixture Save(bool withStaleShare = true)
{
    TSaveFixture save;
    save.FillUnnamed(5)
        .SetProtagonist(1)
        .SetProtagonistName(QStringLiteral("세레나"), QStringLiteral("비"), QStringLiteral("한"))
        .SetForceName(QStringLiteral("한 상회"))
        .SetGold(1, 5000);
    save.SetPerson(12, TSaveFixture::NewPerson(0, {50, 60, 70, 80, 90, 100}, 110));
    save.SetPerson(13, TSaveFixture::NewPerson(Layout::NoForce, {40, 40, 40, 40, 40, 40}, 40));
    PersonRecord armed = TSaveFixture::NewPerson(2, {30, 30, 30, 30, 30, 30}, 30);
    armed.SetWeapon(Rapier);
    save.SetPerson(14, armed);
    save.SetCity(1, TSaveFixture::NewCity({{3, 50}, {Layout::NoForce, 0}, {Layout::NoForce, 25}}));
    save.SetCity(0, TSaveFixture::NewCity({{2, 60}, {Layout::NoForce, withStaleShare ? 30 : 0}, {Layout::NoForce, 0}},
                                          100, 2000));
    save.SetItem(5, 11, 0);
    ShipRecord ship = TSaveFixture::NewShip(QStringLiteral("바다"), 6);
    ship.SetRoom(0, 2);
    ship.SetRoom(Layout::Hold1Position, Layout::RoomExtra1);
    ship.SetForeSail(1);
    ship.SetMainSail(3);
    ship.SetAftSail(0);
    ship.SetGun(1);
    save.SetShip(0, ship);
    return save;
}

// What the status bar shows once the input has been handled.
QString Status(TForm1& f)
{
    QCoreApplication::processEvents();
    return f.PendingLabel->text();
}

QStringList TooltipLines(TForm1& f)
{
    QCoreApplication::processEvents();
    const QString tip = f.StatusBar1->toolTip();
    // The whole bar offers the list, its text too.
    if (f.PendingLabel->toolTip() != tip)
        return {QStringLiteral("the text's tooltip differs from the bar's")};
    // The step Ctrl+Z would take back follows the list, after a blank line.
    QString list = tip.section(QStringLiteral("\n\n"), 0, 0);
    if (list.startsWith(QStringLiteral("되돌리기: ")))
        list.clear();
    return list.isEmpty() ? QStringList() : list.split('\n');
}

void ShowPage(TForm1& f, QWidget* page)
{
    QTabBar* bar = f.PageControl1->findChild<QTabBar*>();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(f.PageControl1->indexOf(page)).center());
}

enum Edit { Gold, Attribute, Employ, Dismiss, ShowCity, CityFund, ItemState, HoldAtOnce, ShipStored };

}  // namespace

class TstPending : public QObject
{
    Q_OBJECT

private slots:
    void whatShowingWritesIsNoPendingChange()
    {
        TFormRunner runner(Save());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        // Showing the first city zeroed its empty slot's share in the image,
        // without marking it modified: closing would not ask, and the status
        // bar says nothing either.
        QVERIFY(!runner.Data().FModified);
        QCOMPARE(Status(f), QString());
        QCOMPARE(TooltipLines(f), QStringList());
        QCOMPARE(runner.Data().PendingChanges(), QStringList());
        const std::size_t share =
            Layout::CityTableOffset + Layout::City::Slots + Layout::City::SlotSize + Layout::City::SlotShare;
        QCOMPARE(int(runner.Data().FImage[share]), 0);
        // The next save still writes it, with the player's change.
        TFormRunner::TypeInto(f.GoldSpinEdit, "42");
        TFormRunner::Click(f.PersonsGrid);
        QCOMPARE(Status(f), QStringLiteral("변경 1건"));
        QCOMPARE(TooltipLines(f), QStringList{"세력 2 (한 상회) 보유금: 5000 → 42"});
        TFormRunner::Click(f.SaveBtn);
        QCOMPARE(int(std::uint8_t(runner.FileBytes()[int(share)])), 0);
        // The status bar keeps its place along the bottom edge.
        const int height = f.StatusBar1->height();
        QVERIFY(height >= 25);
        QCOMPARE(f.StatusBar1->geometry(), QRect(0, f.height() - height, f.width(), height));
        QCOMPARE(f.PendingLabel->parentWidget(), f.StatusBar1);
    }

    void everyPageEditIsListedAtOnce_data()
    {
        QTest::addColumn<int>("edit");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("gold, on leaving the protagonist panel")
            << int(Gold) << QStringList{"세력 2 (한 상회) 보유금: 5000 → 42"};
        QTest::newRow("an attribute, on leaving its box")
            << int(Attribute) << QStringList{"인물 12 (인물 12) 체력: 50 → 200"};
        QTest::newRow("employment") << int(Employ) << QStringList{"인물 13 (인물 13) 소속: 무소속 → 한 상회"};
        QTest::newRow("dismissal, with the items returned")
            << int(Dismiss)
            << QStringList{"아이템 24 (칠흑색 레이피아) 상태: 0 → 4", "인물 14 (인물 14) 소속: 한 상회 → 무소속",
                           "인물 14 (인물 14) 무기: 칠흑색 레이피아 → 없음"};
        // Showing a city zeroes its empty slots' shares, which is no change of the player's.
        QTest::newRow("an empty slot's share, on showing its city") << int(ShowCity) << QStringList();
        QTest::newRow("a city's fund, on leaving its panel")
            << int(CityFund) << QStringList{"도시 0 (런던) 상업 예비비: 2000 → 777"};
        QTest::newRow("an item's state") << int(ItemState) << QStringList{"아이템 5 (아이템 5) 상태: 0 → 1"};
        QTest::newRow("a hold, before the ship is stored")
            << int(HoldAtOnce) << QStringList{"함선 0 (바다) 선창1 방: 추가1 → 물자"};
        QTest::newRow("a hold, and then the ship stored")
            << int(ShipStored)
            << QStringList{"함선 0 (바다) 장비추가: 없음 → 선창1", "함선 0 (바다) 선창1 방: 추가1 → 물자"};
    }

    void everyPageEditIsListedAtOnce()
    {
        QFETCH(int, edit);
        QFETCH(QStringList, lines);

        TFormRunner runner(Save());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        TScriptedAnswerer answers;
        switch (Edit(edit)) {
        case Gold:
            TFormRunner::TypeInto(f.GoldSpinEdit, "42");
            TFormRunner::Click(f.PersonsGrid);
            break;
        case Attribute:
            TFormRunner::ClickRow(f.PersonsGrid, TFormRunner::RowOf(f.PersonsGrid, 12));
            TFormRunner::TypeInto(f.PersonsConSpinEdit, "200");
            TFormRunner::ClickRow(f.PersonsGrid, TFormRunner::RowOf(f.PersonsGrid, 13));
            break;
        case Employ:
            TFormRunner::ClickRow(f.PersonsGrid, TFormRunner::RowOf(f.PersonsGrid, 13));
            TFormRunner::Click(f.EmployBtn);
            break;
        case Dismiss:
            TFormRunner::ClickRow(f.PersonsGrid, TFormRunner::RowOf(f.PersonsGrid, 14));
            TFormRunner::Click(f.EmployBtn);
            QCOMPARE(answers.Texts(), QStringList{ItemsReturned});
            answers.Clear();
            break;
        case ShowCity:
            ShowPage(f, f.TabSheet2);
            TFormRunner::ClickRow(f.CityGrid, 2);
            break;
        case CityFund:
            ShowPage(f, f.TabSheet2);
            TFormRunner::TypeInto(f.CityTradeValueSpinEdit, "777");
            TFormRunner::ClickRow(f.CityGrid, 2);
            break;
        case ItemState:
            ShowPage(f, f.TabSheet3);
            TFormRunner::DoubleClickRow(f.ItemGrid, TFormRunner::RowOf(f.ItemGrid, 5));
            break;
        case HoldAtOnce:
        case ShipStored:
            ShowPage(f, f.TabSheet4);
            TFormRunner::Click(f.AppendCheck5);
            QVERIFY(f.AppendCheck5->isChecked());
            if (edit == ShipStored)
                TFormRunner::Click(f.ShipGrid);
            break;
        }
        QCOMPARE(answers.Texts(), QStringList());
        QStringList expected = lines;
        QStringList shown = TooltipLines(f);
        std::sort(expected.begin(), expected.end());
        std::sort(shown.begin(), shown.end());
        QCOMPARE(shown, expected);
        QCOMPARE(Status(f), expected.isEmpty() ? QString() : QStringLiteral("변경 %1건").arg(expected.size()));
        QCOMPARE(runner.Data().FModified, !expected.isEmpty());
    }

    void aSaveEmptiesTheList()
    {
        TFormRunner runner(Save());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        TFormRunner::TypeInto(f.GoldSpinEdit, "42");
        TFormRunner::Click(f.SaveBtn);
        QVERIFY2(Status(f).startsWith(QStringLiteral("저장했습니다 (")), qPrintable(Status(f)));
        QCOMPARE(TooltipLines(f), QStringList());
        QCOMPARE(runner.Data().PendingChanges(), QStringList());
        // And it comes back with the next change.
        TFormRunner::TypeInto(f.GoldSpinEdit, "43");
        TFormRunner::Click(f.PersonsGrid);
        QCOMPARE(Status(f), QStringLiteral("변경 1건"));
        QCOMPARE(TooltipLines(f), QStringList{"세력 2 (한 상회) 보유금: 42 → 43"});
    }

    // Coming back to the window after the file was deleted or replaced by
    // something no save: the status bar says so at once, with no question;
    // the file back as it was, and it says so no more.
    void comingBackToAFileGoneOrBrokenIsSaidAtOnce_data()
    {
        QTest::addColumn<QString>("outside");
        QTest::addColumn<QString>("said");
        QTest::newRow("deleted") << "deleted" << QStringLiteral("변경 1건 · 화일이 지워졌습니다");
        QTest::newRow("garbage") << "garbage" << QStringLiteral("변경 1건 · 화일을 읽을 수 없습니다");
    }

    void comingBackToAFileGoneOrBrokenIsSaidAtOnce()
    {
        QFETCH(QString, outside);
        QFETCH(QString, said);
        TFormRunner runner(Save());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        TScriptedAnswerer answers;
        TFormRunner::TypeInto(f.GoldSpinEdit, "42");
        TFormRunner::Click(f.PersonsGrid);
        QCOMPARE(Status(f), QStringLiteral("변경 1건"));
        const QByteArray original = runner.FileBytes();
        if (outside == "deleted")
            QVERIFY(QFile::remove(runner.Path()));
        else
            QVERIFY(WriteFileBytes(runner.Path(), QByteArray(40000, 'x')));
        f.FormReturn();
        QCOMPARE(Status(f), said);
        QCOMPARE(answers.Texts(), QStringList());

        QVERIFY(WriteFileBytes(runner.Path(), original));
        QFile file(runner.Path());
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
        file.close();
        f.FormReturn();
        QCOMPARE(Status(f), QStringLiteral("변경 1건"));
        QCOMPARE(answers.Texts(), QStringList());
    }

    // Ctrl+S in the field being typed in saves what was typed, and the
    // player goes on typing there.
    void ctrlSSavesFromTheField()
    {
        TFormRunner runner(Save());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        TScriptedAnswerer answers;
        TFormRunner::TypeInto(f.GoldSpinEdit, "42");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY2(Status(f).startsWith(QStringLiteral("저장했습니다 (")), qPrintable(Status(f)));
        QCOMPARE(runner.Data().Gold(), 42);
        QCOMPARE(ReadFileBytes(runner.Path()), QByteArray(reinterpret_cast<const char*>(runner.Data().FImage.data()),
                                                           qsizetype(runner.Data().FImage.size())));
        QVERIFY(TFormRunner::HasFocus(f.GoldSpinEdit));
        QCOMPARE(answers.Texts(), QStringList());
    }

    // Ctrl+V of a name longer than its field puts in what fits and the
    // status bar says how much was left out.
    void aLongPasteIsShortenedAndSaid()
    {
        TFormRunner runner(Save());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        TFormRunner::Click(f.PlayerLastNameEdit);
        f.PlayerLastNameEdit->selectAll();
        QApplication::clipboard()->setText(QStringLiteral("가나다라마바사아자차카"));
        QTest::keyClick(f.PlayerLastNameEdit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(f.PlayerLastNameEdit->text(), QStringLiteral("가나다라마바사아"));
        QCOMPARE(f.StatusBar1->currentMessage(),
                 QStringLiteral("붙여넣은 11자 중 3자는 칸에 들어가지 않아 넣지 않았습니다."));
        TFormRunner::Click(f.PersonsGrid);
        QCOMPARE(runner.Data().NamePart(1), QByteArray("\xB0\xA1\xB3\xAA\xB4\xD9\xB6\xF3\xB8\xB6\xB9\xD9\xBB\xE7\xBE\xC6"));
    }

    void aFileSavedWithoutEditsHasNothingPending()
    {
        TFormRunner runner(Save(false));
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        QCOMPARE(Status(f), QString());
        QCOMPARE(f.StatusBar1->toolTip(), QString());
        const QByteArray before = runner.FileBytes();
        TScriptedAnswerer answers;
        TFormRunner::Click(f.SaveBtn);
        QCOMPARE(answers.Texts(), QStringList());
        QCOMPARE(runner.FileBytes(), before);
        QCOMPARE(runner.Data().PendingChanges(), QStringList());
        QVERIFY(Status(f).startsWith(QStringLiteral("저장했습니다 (")));
        // The save still kept the file beside itself.
        QCOMPARE(ReadFileBytes(runner.Path() + ".bak"), before);
    }

    void theQuestionsCarryTheList()
    {
        TFormRunner runner(Save());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        TFormRunner::TypeInto(f.GoldSpinEdit, "42");
        const QStringList pending{"세력 2 (한 상회) 보유금: 5000 → 42"};

        TScriptedAnswerer answers({TMessageService::Cancel, TMessageService::Cancel});
        TFormRunner::Click(f.CloseBtn);
        QVERIFY(f.isVisible());
        runner.AnswerOpenDialog(runner.Path());
        TFormRunner::Click(f.FileNameBtn);
        QCOMPARE(answers.Texts(), (QStringList{CloseQuestion, DiscardQuestion}));
        // Showing the first city zeroed the share of its empty slot: a save
        // writes that too, listed apart, as nothing the player changed.
        const QString detail = pending.join('\n')
            + QStringLiteral("\n\n보기만 해도 바뀌는 값 (1건):\n도시 0 (런던) 점유율2: 30 → 0");
        QCOMPARE(answers.Messages()[0].Detail, detail);
        QCOMPARE(answers.Messages()[1].Detail, detail);
        QCOMPARE(Status(f), QStringLiteral("변경 1건"));
        QVERIFY2(f.StatusBar1->toolTip().contains(QStringLiteral("보기만 해도 바뀌는 값: 1건")),
                 qPrintable(f.StatusBar1->toolTip()));
    }

    void theRealBoxOffersTheListAsItsDetails()
    {
        QString detail;
        QStringList buttons;
        QString text;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            text = box->text();
            detail = box->detailedText();
            for (QAbstractButton* b : box->buttons())
                buttons << b->text();
            box->button(QMessageBox::Cancel)->click();
        });
        const auto previous = TMessageService::SetHandler(&TMessageBox::Run);
        const auto answer = TMessageService::Show(CloseQuestion, TMessageService::Type::Information,
                                                  TMessageService::Yes | TMessageService::No | TMessageService::Cancel,
                                                  QStringLiteral("줄 하나\n줄 둘"));
        TMessageService::SetHandler(previous);
        QCOMPARE(answer, TMessageService::Cancel);
        QCOMPARE(text, CloseQuestion);
        QCOMPARE(detail, QStringLiteral("줄 하나\n줄 둘"));
        buttons.sort();
        QCOMPARE(buttons, (QStringList{"아니오", "예", "자세히 보기...", "취소"}));
        QCOMPARE(TMessageService::Detail(), QString());
    }
};

QTEST_MAIN(TstPending)
#include "tst_pending.moc"
