// The page operations on the demo save, each timed beside its floor: what
// the toolkit itself needs for the same visible work. A listing's floor fills
// a plain QTableWidget with as many cells of fixed text and shows the first
// row's detail; a Show operation's floor moves a plain grid's current row and
// puts fixed texts and values, different from row to row, into as many plain
// controls of the same kinds; loading and saving are set beside a copy of the
// image read from or written to the file (loading also fills every page, so
// its floor does all the listing floors and the protagonist panel's). After
// the run, a table gives every operation's time over its floor's.
//
// Arguments are QtTest's (-median N, -iterations N, function names, ...); run under
// valgrind --tool=callgrind for instruction counts (bench/run.sh does).

#include "Mv4Edit/FormLayout.h"
#include "Mv4Edit/TDataCtrl.h"
#include "Mv4Edit/TForm1.h"
#include "kit/TSpinEdit.h"
#include "kit/TStringGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QSaveFile>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Texts of the lengths the pages show: an index, a name, a longer caption.
const QString Number[2] = {QStringLiteral("123"), QStringLiteral("45")};
const QString Name[2] = {QStringLiteral("홍길동 가나다"), QStringLiteral("바다 사나이")};

// A plain window with plain controls: as many of each kind as the busiest
// page operation touches. The Detail functions put fixed texts and values,
// different from one row to the next, into as many controls of the kinds a
// page shows a record in.
class TFloorWindow : public QWidget
{
public:
    TFloorWindow()
    {
        setFont(FormLayout::WindowFont(13));
        setGeometry(191, 106, 503, 473);
        for (auto*& grid : Grids) {
            grid = new QTableWidget(this);
            grid->setGeometry(4, 164, 185, 273);
        }
        for (int i = 0; i < 40; ++i)
            Labels.push_back(new QLabel(this));
        for (int i = 0; i < 7; ++i) {
            auto* spin = new QSpinBox(this);
            spin->setRange(0, 99999999);
            Spins.push_back(spin);
        }
        for (int i = 0; i < 5; ++i) {
            auto* box = new QComboBox(this);
            box->setEditable(true);
            Combos.push_back(box);
        }
        for (int i = 0; i < 9; ++i)
            Checks.push_back(new QCheckBox(this));
        for (int i = 0; i < 4; ++i)
            Edits.push_back(new QLineEdit(this));
        Button = new QPushButton(this);
    }

    // Fills a grid afresh with rows by cols cells of fixed text.
    static void Fill(QTableWidget* grid, int rows, int cols)
    {
        grid->setRowCount(0);
        grid->setColumnCount(cols);
        grid->setRowCount(rows);
        for (int r = 0; r < rows; ++r) {
            grid->setItem(r, 0, new QTableWidgetItem(Number[r & 1]));
            for (int c = 1; c < cols; ++c)
                grid->setItem(r, c, new QTableWidgetItem(Name[r & 1]));
        }
    }

    // The protagonist panel: four name edits, two spin edits, a label.
    void PlayerDetail()
    {
        for (QLineEdit* edit : Edits)
            edit->setText(Name[0]);
        Spins[0]->setValue(1234567);
        Spins[1]->setValue(12);
        Labels[0]->setText(Number[0]);
    }

    // A person: two labels, seven spin edits, five item labels, one button.
    void PersonDetail(int r)
    {
        const int odd = r & 1;
        Labels[0]->setText(Name[odd]);
        Labels[1]->setText(Name[odd]);
        for (std::size_t i = 0; i < 7; ++i)
            Spins[i]->setValue(r + static_cast<int>(i));
        for (std::size_t i = 2; i < 7; ++i)
            Labels[i]->setText(Name[odd]);
        Button->setText(Number[odd]);
    }

    // A city: a sized name label, four spin edits, three share spin edits
    // with their sized force labels, enabled.
    void CityDetail(int r)
    {
        const int odd = r & 1;
        Labels[0]->setText(Name[odd]);
        Labels[0]->adjustSize();
        for (std::size_t i = 0; i < 7; ++i)
            Spins[i]->setValue(r + static_cast<int>(i));
        for (std::size_t i = 0; i < 3; ++i) {
            Labels[1 + i]->setText(Name[odd]);
            Labels[1 + i]->adjustSize();
            Spins[4 + i]->setEnabled(true);
        }
    }

    // A ship: five combo boxes (type, gun, three sails) and a name edit,
    // four sized labels, the thirty-one room labels, nine check boxes.
    void ShipDetail(int r)
    {
        const int odd = r & 1;
        for (QComboBox* box : Combos)
            box->setEditText(Name[odd]);
        Edits[0]->setText(Name[odd]);
        for (std::size_t i = 0; i < 4; ++i) {
            Labels[i]->setText(Name[odd]);
            Labels[i]->adjustSize();
        }
        for (std::size_t i = 0; i < static_cast<std::size_t>(TForm1::RoomLabelCount); ++i)
            Labels[4 + i]->setText(Name[(odd + i) & 1]);
        for (std::size_t i = 0; i < Checks.size(); ++i)
            Checks[i]->setChecked((i & 1) != 0);
    }

    // An item: the kind label and the two holder labels.
    void ItemDetail(int r)
    {
        for (std::size_t i = 0; i < 3; ++i)
            Labels[i]->setText(Name[r & 1]);
    }

    // Grids[0] has its current row moved by the Show floors; the others are
    // filled by the listing floors, one for each list of the editor.
    QTableWidget* Grids[5] = {};
    std::vector<QLabel*> Labels;
    std::vector<QSpinBox*> Spins;
    std::vector<QComboBox*> Combos;
    std::vector<QCheckBox*> Checks;
    std::vector<QLineEdit*> Edits;
    QPushButton* Button = nullptr;
};

int DataRows(const TStringGrid* grid) { return grid->RowCount() - 1; }

}  // namespace

class TOperations : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void LoadFile();
    void LoadFile_floor();
    void SaveFile();
    void SaveFile_floor();
    void ListPersons();
    void ListPersons_floor();
    void ListItems();
    void ListItems_floor();
    // The list filter turned, again and again: persons and cities listed
    // anew with other rows each time; beside it both plain grids filled
    // afresh with as many rows, and their first rows' details.
    void ToggleShowAll();
    void ToggleShowAll_floor();
    void ShowPerson();
    void ShowPerson_floor();
    void ShowCity();
    void ShowCity_floor();
    void ShowShip();
    void ShowShip_floor();
    void ShowItemInfo();
    void ShowItemInfo_floor();
    void CycleItemState();
    void CycleItemState_floor();
    void StorePerson();
    void StorePerson_floor();
    // 모든 도시 최대값 and 독점 in turn, over all 86 cities; beside it the
    // panel's own store of one city, 86 times.
    void AllCities();
    void AllCities_floor();

private:
    TDataCtrl& Data() { return FForm->Data(); }
    // Moves a plain grid's current row, as the Show floors do for every row.
    void FloorRow(int row) { FFloor->Grids[0]->setCurrentCell(row, 0); }

    QTemporaryDir FDir;
    QString FPath;
    std::unique_ptr<TForm1> FForm;
    std::unique_ptr<TFloorWindow> FFloor;
};

void TOperations::initTestCase()
{
    QVERIFY(FDir.isValid());
    FPath = FDir.filePath(QStringLiteral("Savedat1.KRV"));
    QVERIFY(QFile::copy(QStringLiteral(MV4_DEMO_SAVE), FPath));
    QFile::setPermissions(FPath, QFile::ReadOwner | QFile::WriteOwner);
    FForm = std::make_unique<TForm1>(FPath);
    FForm->BuildPages();
    QVERIFY(Data().HasImage());
    FForm->show();
    FFloor = std::make_unique<TFloorWindow>();
    FFloor->show();
    // The grid of the Show floors holds as many rows as the longest list.
    const int longest = qMax(qMax(DataRows(FForm->PersonsGrid), DataRows(FForm->ItemGrid)),
                             qMax(DataRows(FForm->CityGrid), DataRows(FForm->ShipGrid)));
    TFloorWindow::Fill(FFloor->Grids[0], longest, 3);
    qInfo("rows listed: %d persons, %d cities, %d items, %d ships", DataRows(FForm->PersonsGrid),
          DataRows(FForm->CityGrid), DataRows(FForm->ItemGrid), DataRows(FForm->ShipGrid));
    QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
    QVERIFY(QTest::qWaitForWindowExposed(FFloor.get()));
}

void TOperations::cleanup()
{
    // A benchmark that edits leaves nothing for the next load to ask about.
    Data().FModified = false;
}

void TOperations::LoadFile()
{
    QBENCHMARK {
        Data().LoadFile(FPath);
    }
}

void TOperations::LoadFile_floor()
{
    TForm1& f = *FForm;
    TFloorWindow& w = *FFloor;
    const int persons = DataRows(f.PersonsGrid);
    const int cities = DataRows(f.CityGrid);
    const int items = DataRows(f.ItemGrid);
    const int ships = DataRows(f.ShipGrid);
    QBENCHMARK {
        QFile file(FPath);
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
        w.PlayerDetail();
        TFloorWindow::Fill(w.Grids[1], persons, 2);
        w.PersonDetail(1);
        TFloorWindow::Fill(w.Grids[2], cities, 2);
        w.CityDetail(1);
        TFloorWindow::Fill(w.Grids[3], items, 3);
        w.ItemDetail(1);
        TFloorWindow::Fill(w.Grids[4], ships, 2);
        w.ShipDetail(1);
    }
}

void TOperations::SaveFile()
{
    QBENCHMARK {
        Data().SaveFile();
    }
}

void TOperations::SaveFile_floor()
{
    // The same replacement of the whole file through QSaveFile: the safe
    // write the editor must do, without anything of its own around it.
    const std::vector<std::uint8_t> image = Data().FImage;
    QBENCHMARK {
        QSaveFile file(FPath);
        file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        file.write(reinterpret_cast<const char*>(image.data()), static_cast<qint64>(image.size()));
        file.commit();
    }
}

void TOperations::ListPersons()
{
    QBENCHMARK {
        Data().ListPersons();
    }
}

// A listing shows its first row as well.
void TOperations::ListPersons_floor()
{
    const int rows = DataRows(FForm->PersonsGrid);
    QBENCHMARK {
        TFloorWindow::Fill(FFloor->Grids[1], rows, 2);
        FFloor->PersonDetail(1);
    }
}

void TOperations::ListItems()
{
    QBENCHMARK {
        Data().ListItems();
    }
}

void TOperations::ListItems_floor()
{
    const int rows = DataRows(FForm->ItemGrid);
    QBENCHMARK {
        TFloorWindow::Fill(FFloor->Grids[3], rows, 3);
        FFloor->ItemDetail(1);
    }
}

void TOperations::ToggleShowAll()
{
    const bool before = Data().FShowAll;
    QBENCHMARK {
        Data().ToggleShowAll();
    }
    if (Data().FShowAll != before)
        Data().ToggleShowAll();
}

void TOperations::ToggleShowAll_floor()
{
    // The rows of both lists under either filter.
    int persons[2] = {};
    int cities[2] = {};
    for (int turn = 0; turn < 2; ++turn) {
        Data().ToggleShowAll();
        persons[turn] = DataRows(FForm->PersonsGrid);
        cities[turn] = DataRows(FForm->CityGrid);
    }
    qInfo("rows under the two filters: %d and %d persons, %d and %d cities", persons[0], persons[1], cities[0],
          cities[1]);
    int turn = 0;
    QBENCHMARK {
        const int view = turn++ & 1;
        FFloor->Button->setText(Name[view]);
        // The first rows of the two views differ: so do their details.
        TFloorWindow::Fill(FFloor->Grids[1], persons[view], 2);
        FFloor->PersonDetail(view);
        TFloorWindow::Fill(FFloor->Grids[2], cities[view], 2);
        FFloor->CityDetail(view);
    }
}

void TOperations::ShowPerson()
{
    TStringGrid* grid = FForm->PersonsGrid;
    const int rows = DataRows(grid);
    QBENCHMARK {
        for (int r = 1; r <= rows; ++r) {
            grid->SetRow(r);
            Data().ShowPerson();
        }
    }
}

void TOperations::ShowPerson_floor()
{
    const int rows = DataRows(FForm->PersonsGrid);
    QBENCHMARK {
        for (int r = 1; r <= rows; ++r) {
            FloorRow(r - 1);
            FFloor->PersonDetail(r);
        }
    }
}

void TOperations::ShowCity()
{
    TStringGrid* grid = FForm->CityGrid;
    const int rows = DataRows(grid);
    QBENCHMARK {
        for (int r = 1; r <= rows; ++r) {
            grid->SetRow(r);
            Data().ShowCity();
        }
    }
}

void TOperations::ShowCity_floor()
{
    const int rows = DataRows(FForm->CityGrid);
    QBENCHMARK {
        for (int r = 1; r <= rows; ++r) {
            FloorRow(r - 1);
            FFloor->CityDetail(r);
        }
    }
}

void TOperations::ShowShip()
{
    TStringGrid* grid = FForm->ShipGrid;
    const int rows = DataRows(grid);
    QBENCHMARK {
        for (int r = 1; r <= rows; ++r) {
            grid->SetRow(r);
            Data().ShowShip();
        }
    }
}

void TOperations::ShowShip_floor()
{
    const int rows = DataRows(FForm->ShipGrid);
    QBENCHMARK {
        for (int r = 1; r <= rows; ++r) {
            FloorRow(r - 1);
            FFloor->ShipDetail(r);
        }
    }
}

void TOperations::ShowItemInfo()
{
    TStringGrid* grid = FForm->ItemGrid;
    const int rows = DataRows(grid);
    QBENCHMARK {
        for (int r = 1; r <= rows; ++r) {
            grid->SetRow(r);
            Data().ShowItemInfo();
        }
    }
}

void TOperations::ShowItemInfo_floor()
{
    const int rows = DataRows(FForm->ItemGrid);
    QBENCHMARK {
        for (int r = 1; r <= rows; ++r) {
            FloorRow(r - 1);
            FFloor->ItemDetail(r);
        }
    }
}

// CycleItemState: the state cell of the row, then the item's labels.
void TOperations::CycleItemState()
{
    TStringGrid* grid = FForm->ItemGrid;
    const int rows = DataRows(grid);
    QBENCHMARK {
        for (int r = 1; r <= rows; ++r) {
            grid->SetRow(r);
            Data().CycleItemState();
        }
    }
}

void TOperations::CycleItemState_floor()
{
    QTableWidget* grid = FFloor->Grids[0];
    const int rows = DataRows(FForm->ItemGrid);
    QBENCHMARK {
        for (int r = 1; r <= rows; ++r) {
            FloorRow(r - 1);
            grid->item(r - 1, 1)->setText(Number[r & 1]);
            FFloor->ItemDetail(r);
        }
    }
}

// StorePerson: one field typed into (on both sides), then the seven fields
// read back into the person's record, which is written when it changed.
void TOperations::StorePerson()
{
    TSpinEdit* field = FForm->PersonsConSpinEdit;
    int value = 0;
    QBENCHMARK {
        field->SetValue(100 + (++value & 1));
        Data().StorePerson();
    }
}

void TOperations::StorePerson_floor()
{
    TFloorWindow& w = *FFloor;
    std::uint8_t stored[25] = {};
    int value = 0;
    QBENCHMARK {
        w.Spins[0]->setValue(100 + (++value & 1));
        std::uint8_t record[25];
        std::memcpy(record, stored, sizeof record);
        for (std::size_t i = 0; i < 7; ++i)
            record[1 + i] = static_cast<std::uint8_t>(w.Spins[i]->value());
        if (std::memcmp(record, stored, sizeof record) != 0)
            std::memcpy(stored, record, sizeof record);
    }
}

void TOperations::AllCities()
{
    std::vector<int> cities;
    for (int city = 0; city < Layout::CityCount; ++city)
        cities.push_back(city);
    const std::vector<std::uint8_t> loaded = Data().FImage;
    int turn = 0;
    QBENCHMARK {
        // From the image as loaded each time, so that every city changes.
        std::copy(loaded.begin(), loaded.end(), Data().FImage.begin());
        Data().AllCities(cities, (++turn & 1) != 0);
    }
    std::copy(loaded.begin(), loaded.end(), Data().FImage.begin());
}

void TOperations::AllCities_floor()
{
    TSpinEdit* field = FForm->CityTradeLevelSpinEdit;
    const std::vector<std::uint8_t> loaded = Data().FImage;
    int value = 0;
    QBENCHMARK {
        std::copy(loaded.begin(), loaded.end(), Data().FImage.begin());
        for (int n = 0; n < Layout::CityCount; ++n) {
            field->SetValue(100 + (++value & 1));
            Data().StoreCity();
        }
    }
    std::copy(loaded.begin(), loaded.end(), Data().FImage.begin());
}

// ---- The table of ratios ---------------------------------------------------

namespace {

// Reads QtTest's CSV benchmark lines: "function","tag","metric",value,total,iterations.
QMap<QString, double> ReadResults(const QString& path, QString& metric)
{
    QMap<QString, double> results;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return results;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        const QStringList parts = line.split(QLatin1Char(','));
        if (parts.size() < 4)
            continue;
        auto unquote = [](QString s) { return s.remove(QLatin1Char('"')); };
        bool ok = false;
        const double value = parts.at(3).toDouble(&ok);
        if (!ok)
            continue;
        results.insert(unquote(parts.at(0)), value);
        metric = unquote(parts.at(2));
    }
    return results;
}

void PrintTable(const QMap<QString, double>& results, const QString& metric)
{
    std::printf("\n%-16s %14s %14s %8s   (%s per run)\n", "operation", "time", "floor", "ratio",
                qPrintable(metric));
    for (auto it = results.cbegin(); it != results.cend(); ++it) {
        if (it.key().endsWith(QLatin1String("_floor")))
            continue;
        const auto floor = results.constFind(it.key() + QLatin1String("_floor"));
        if (floor == results.cend() || *floor <= 0)
            continue;
        std::printf("%-16s %14.4f %14.4f %8.2f\n", qPrintable(it.key()), it.value(), *floor,
                    it.value() / *floor);
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir out;
    const QString csv = out.filePath(QStringLiteral("results.csv"));
    QStringList args = app.arguments();
    const bool child = args.contains(QLatin1String("-callgrindchild"));
    if (!child)
        args << QStringLiteral("-o") << csv + QStringLiteral(",csv") << QStringLiteral("-o")
             << QStringLiteral("-,txt");
    TOperations operations;
    const int failed = QTest::qExec(&operations, args);
    if (!child) {
        QString metric;
        PrintTable(ReadResults(csv, metric), metric);
    }
    return failed;
}

#include "operations.moc"
