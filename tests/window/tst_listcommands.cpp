// The commands for every listed record, from the lists' menus: 보이는 인물
// 모두 최대값, 모든 도시 최대값, 모든 도시 독점. Each does for every listed
// record what the button and leaving the panel do for one, asks first, and
// is one step of the history.

#include "support/TFormRunner.h"
#include "support/TScriptedAnswerer.h"

#include "Mv4Edit/TDataCtrl.h"
#include "kit/TSpinEdit.h"
#include "kit/TStringGrid.h"
#include "save/SaveLayout.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QFontMetrics>
#include <QScreen>
#include <QToolTip>
#include <QtTest>

namespace {

using Image = std::vector<std::uint8_t>;

// Protagonist 1 (force 2). Persons: 12 of force 0, 13 unaffiliated, 14 and
// 15 of force 2 (15 with 체력 255, shown held at 250). Cities: 0 held by
// force 2 with a stale share in its empty slot; 1 held by force 3, with a
// commerce level of -5; 3 held by 2 and 3 with shares over the whole; 4 held
// by force 2 with a commerce level of 20000.
TSaveFixture Save()
{
    TSaveFixture save;
    save.FillUnnamed(31).SetProtagonist(1).SetForceName(QStringLiteral("한 상회")).SetGold(1, 5000);
    save.SetPerson(12, TSaveFixture::NewPerson(0, {50, 60, 70, 80, 90, 100}, 110));
    save.SetPerson(13, TSaveFixture::NewPerson(Layout::NoForce, {40, 40, 40, 40, 40, 40}, 40));
    save.SetPerson(14, TSaveFixture::NewPerson(2, {30, 30, 30, 30, 30, 30}, 30));
    save.SetPerson(15, TSaveFixture::NewPerson(2, {255, 1, 2, 3, 4, 5}, 6));
    save.SetCity(0, TSaveFixture::NewCity({{2, 60}, {3, 30}, {Layout::NoForce, 5}}, 100, 2000));
    save.SetCity(1, TSaveFixture::NewCity({{3, 50}, {Layout::NoForce, 0}, {Layout::NoForce, 0}}, -5, 10));
    save.SetCity(3, TSaveFixture::NewCity({{2, 60}, {3, 50}, {Layout::NoForce, 0}}, 7, 70));
    save.SetCity(4, TSaveFixture::NewCity({{2, 40}, {Layout::NoForce, 0}, {Layout::NoForce, 0}}, 20000, 1));
    return save;
}

void ShowPage(TForm1& f, QWidget* page)
{
    QTabBar* bar = f.PageControl1->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(f.PageControl1->indexOf(page)).center());
}

QString Status(TForm1& f)
{
    QCoreApplication::processEvents();
    return f.PendingLabel->text();
}

void HistoryKey(TForm1& f, Qt::Key key)
{
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : &f;
    QTest::keyClick(focus, key, Qt::ControlModifier);
    QCoreApplication::processEvents();
}

std::vector<int> Listed(const TStringGrid* grid)
{
    std::vector<int> records;
    for (int row = 1; row < grid->RowCount(); ++row)
        records.push_back(grid->Cell(0, row).toInt());
    return records;
}

// The command done by hand, record by record: the row picked, the button,
// then the panel left.
void ByHand(TForm1& f, const QString& command)
{
    TStringGrid* grid = command == "persons" ? f.PersonsGrid : f.CityGrid;
    for (int row = 1; row < grid->RowCount(); ++row) {
        grid->SetRow(row);
        if (command == "persons") {
            f.PersonsGridClick();
            f.BitBtn2Click();
            f.GroupBox1Exit();
            continue;
        }
        f.CityGridClick();
        if (command == "cities max")
            f.BitBtn4Click();
        else
            f.BitBtn6Click();
        TScriptedAnswerer refusal({TMessageService::Ok});  // a city the guard keeps
        f.GroupBox4Exit();
        if (refusal.Messages().isEmpty())
            f.Panel1Exit();
    }
}

void Run(TForm1& f, const QString& command)
{
    if (command == "persons")
        f.PersonsMaxAllClick();
    else if (command == "cities max")
        f.CitiesMaxAllClick();
    else
        f.CitiesMonopolizeAllClick();
    QCoreApplication::processEvents();
}

}  // namespace

class TstListCommands : public QObject
{
    Q_OBJECT

private slots:
    // Each command with the filter on and off: the bytes of every record
    // afterwards are those of the same command done by hand, record by
    // record; the pending list grows by the fields changed; one step.
    void sameAsByHand_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("showAll");
        QTest::addColumn<QString>("question");
        for (const bool all : {true, false}) {
            const char* filter = all ? "every record" : "the protagonist's force";
            QTest::newRow(qPrintable(QStringLiteral("persons, %1").arg(filter)))
                << "persons" << all << QStringLiteral("인물 %1명의 능력치를 모두 최대값으로 바꿀까요?");
            QTest::newRow(qPrintable(QStringLiteral("cities 최대값, %1").arg(filter)))
                << "cities max" << all << QStringLiteral("도시 %1곳의 발전도와 예비비를 모두 최대값으로 바꿀까요?");
            QTest::newRow(qPrintable(QStringLiteral("cities 독점, %1").arg(filter)))
                << "cities monopolize" << all << QStringLiteral("도시 %1곳을 모두 독점할까요?");
        }
    }

    void sameAsByHand()
    {
        QFETCH(QString, command);
        QFETCH(bool, showAll);
        QFETCH(QString, question);
        Image byHand;
        QStringList byHandPending;
        {
            TFormRunner hand(Save());
            QVERIFY(hand.Start());
            TForm1& f = hand.Form();
            if (!showAll)
                f.ShowEnemyClick();
            ByHand(f, command);
            byHand = hand.Data().FImage;
            byHandPending = hand.Data().PendingChanges();
        }
        TFormRunner runner(Save());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        TDataCtrl& data = runner.Data();
        if (!showAll)
            f.ShowEnemyClick();
        TStringGrid* grid = command == "persons" ? f.PersonsGrid : f.CityGrid;
        ShowPage(f, command == "persons" ? f.TabSheet1 : f.TabSheet2);
        const std::vector<int> listed = Listed(grid);
        QVERIFY(!listed.empty());
        TScriptedAnswerer answers({TMessageService::Yes});
        Run(f, command);
        QCOMPARE(answers.Texts(), QStringList{question.arg(listed.size())});
        // The details name every record.
        const QStringList detail = answers.Messages().first().Detail.split('\n');
        QCOMPARE(detail.size(), qsizetype(listed.size()));
        QVERIFY2(detail.first().startsWith(command == "persons" ? QStringLiteral("인물 ") : QStringLiteral("도시 ")),
                 qPrintable(detail.first()));

        QVERIFY(data.FImage == byHand);
        QCOMPARE(data.PendingChanges(), byHandPending);
        QCOMPARE(Status(f), QStringLiteral("변경 %1건").arg(byHandPending.size()));
        QCOMPARE(data.History().Count(), std::size_t(1));
        // The city stored with shares over the whole is kept by the guard
        // from 최대값, and can be monopolized.
        if (command == "cities max")
            QCOMPARE(data.City(3).CommerceLevel(), 7);
        if (command == "cities monopolize")
            QCOMPARE(data.City(3).SlotShare(0), 100);

        // One Ctrl+Z takes the whole command back, one Ctrl+Y does it again.
        const Image loaded = data.FSaved;
        grid->setFocus();
        HistoryKey(f, Qt::Key_Z);
        QVERIFY(data.FImage == loaded);
        QVERIFY(!data.FModified);
        HistoryKey(f, Qt::Key_Y);
        QVERIFY(data.FImage == byHand);
    }

    // After two commands the status bar's tooltip still fits the screen,
    // ends the list with how many more there are, and shows no line twice:
    // what Ctrl+Z takes back is counted where the list above shows it.
    void theTooltipFitsTheScreenAfterTwoCommands()
    {
        TFormRunner runner(Save());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        TScriptedAnswerer answers({TMessageService::Yes, TMessageService::Yes});
        Run(f, "persons");
        Run(f, "cities max");
        QVERIFY(Status(f).startsWith(QStringLiteral("변경 ")));
        const QString tip = f.StatusBar1->toolTip();
        QCOMPARE(f.PendingLabel->toolTip(), tip);
        const QStringList lines = tip.split('\n');
        const int room = f.screen()->availableGeometry().height() / QFontMetrics(QToolTip::font()).lineSpacing();
        QVERIFY2(lines.size() < room, qPrintable(QString::number(lines.size())));
        QStringList seen;
        for (const QString& line : lines) {
            const QString text = line.startsWith(QStringLiteral("되돌리기: ")) ? line.mid(6) : line;
            QVERIFY2(text.isEmpty() || !seen.contains(text), qPrintable(line));
            seen << text;
        }
        QVERIFY(lines.contains(QStringLiteral("… 외 %1건").arg(runner.Data().PendingChanges().size()
                                                               - lines.indexOf(QString()) + 1)));
        QVERIFY2(tip.contains(QStringLiteral("되돌리기: ")), qPrintable(tip));
    }

    // 아니오 changes nothing.
    void declinedChangesNothing()
    {
        TFormRunner runner(Save());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        const Image before = runner.Data().FImage;
        TScriptedAnswerer answers({TMessageService::No});
        Run(f, "persons");
        Run(f, "cities max");
        QCOMPARE(answers.Messages().size(), 2);
        QVERIFY(runner.Data().FImage == before);
        QCOMPARE(runner.Data().History().Count(), std::size_t(0));
        QCOMPARE(Status(f), QString());
    }

    // A value typed into the panel is stored first, as the step it is; the
    // command is the next step.
    void aTypedValueIsStoredFirst()
    {
        TFormRunner runner(Save());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        TDataCtrl& data = runner.Data();
        TFormRunner::ClickRow(f.PersonsGrid, TFormRunner::RowOf(f.PersonsGrid, 13));
        TFormRunner::TypeInto(f.PersonsDexSpinEdit, QStringLiteral("77"));
        TScriptedAnswerer answers({TMessageService::Yes});
        Run(f, "cities max");
        QCOMPARE(int(data.Person(13).Byte(Layout::Person::Dexterity)), 77);
        QCOMPARE(data.City(0).CommerceLevel(), 9999);
        QCOMPARE(data.History().Count(), std::size_t(2));
        f.PersonsGrid->setFocus();
        HistoryKey(f, Qt::Key_Z);
        QCOMPARE(data.City(0).CommerceLevel(), 100);
        QCOMPARE(int(data.Person(13).Byte(Layout::Person::Dexterity)), 77);
    }

    // An exit the share guard refuses stops the command before anything
    // changes: shares over the whole that the player changed.
    void aRefusedExitStopsTheCommand()
    {
        TSaveFixture save = Save();
        save.SetCity(5, TSaveFixture::NewCity({{2, 60}, {3, 50}, {4, 30}}));
        TFormRunner runner(save);
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        TDataCtrl& data = runner.Data();
        ShowPage(f, f.TabSheet2);
        TFormRunner::ClickRow(f.CityGrid, TFormRunner::RowOf(f.CityGrid, 5));
        TScriptedAnswerer answers({TMessageService::Ok, TMessageService::Ok, TMessageService::Yes});
        // Lowered to 0 by the guard as it is typed, the total still over 100.
        TFormRunner::TypeInto(f.CityOccupy3SpinEdit, QStringLiteral("1"));
        QCOMPARE(f.CityOccupy3SpinEdit->Value(), 0);
        const Image before = data.FImage;
        answers.Clear();
        Run(f, "cities monopolize");
        QCOMPARE(answers.Texts(),
                 QStringList{QStringLiteral("전체 점유율을 100이상으로 할 수 없습니다. 점유율조정을 새로 해 주십시요")});
        QVERIFY(data.FImage == before);
        QCOMPARE(data.History().Count(), std::size_t(0));
    }

    // The menu of each list holds its commands, in Korean.
    void theMenusOfferTheCommands()
    {
        TFormRunner runner(Save());
        QVERIFY(runner.Start());
        TForm1& f = runner.Form();
        QStringList seen;
        for (TStringGrid* grid : {f.PersonsGrid, f.CityGrid}) {
            ShowPage(f, grid == f.PersonsGrid ? f.TabSheet1 : f.TabSheet2);
            QTimer::singleShot(50, [&seen] {
                if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                    for (QAction* action : menu->actions())
                        seen.append(action->text());
                    menu->close();
                }
            });
            emit grid->customContextMenuRequested(QPoint(10, 30));
        }
        QCOMPARE(seen, (QStringList{"보이는 인물 모두 최대값", "모든 도시 최대값", "모든 도시 독점"}));
    }
};

QTEST_MAIN(TstListCommands)
#include "tst_listcommands.moc"
