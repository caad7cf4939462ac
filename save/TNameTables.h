#pragma once
// The constant name tables of the game: every name the editor shows for an
// index or code stored in a save. Kept in code page 949 bytes, converted once
// from UTF-8 sources. The tables of forces, cities, item kinds, ship types,
// guns, rooms and sails are complete here; the item and person rows come from
// the data file data/nametables.txt, compiled in.

#include "save/SaveLayout.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

class TNameTables
{
public:
    struct ItemRow {
        int Kind = 0;
        QByteArray Name;
    };
    struct PersonRow {
        std::array<QByteArray, Layout::NamePartCount> Parts;  // parts 1, 2 and 3 (3 is the family name)
    };
    struct SailRow {
        int Code = 0;
        QByteArray Name;
    };

    static constexpr int ItemRowCount = 174;
    static constexpr int PersonRowCount = 80;
    // Name parts fit the header's name fields with their terminator.
    static constexpr int PersonPartMaxBytes = static_cast<int>(Layout::NamePartWidth) - 1;

    // The tables of the program, built on first use from the compiled-in data.
    static const TNameTables& Instance();

    // Builds tables from the text of a name data file. Rows the text lacks are
    // filled with placeholders; every fault found is described in problems.
    static TNameTables FromDataText(const QString& text, QStringList* problems = nullptr);

    // The compiled-in name data file, as UTF-8 text.
    static QString CompiledDataText();

    std::vector<QByteArray> Forces;      // 21 rows, 20 is the pirates
    std::vector<QByteArray> Cities;      // 86 rows
    std::vector<QByteArray> ItemKinds;   // 10 rows
    std::vector<ItemRow> Items;          // 174 rows
    std::vector<PersonRow> Persons;      // 80 rows
    std::vector<QByteArray> ShipTypes;   // 38 rows
    std::vector<QByteArray> Guns;        // 6 rows
    std::vector<QByteArray> Rooms;       // 24 rows
    std::vector<SailRow> Sails;          // 6 rows, in list order

    // The kind that the item table gives each item index, by its blocks.
    static int KindOfItemBlock(int item);

private:
    TNameTables();
};
