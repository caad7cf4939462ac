#pragma once
// Saves made by the fixture builder for the fuzz targets: the seeds of the
// corpus (fuzz/make_fuzz_seeds.cpp) and the images the model target works on.

#include "support/TSaveFixture.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Every page full: all 214 person slots taken (some hidden, some of the
// protagonist's force, items in their slots, values above what the fields
// show), every city held by one to three forces (some shares over 100 in
// total), every item state and place, all 100 ships in use with every kind
// of room, hold, sail, gun and figurehead. protagonist 0..3.
TSaveFixture FullWorldSave(int protagonist);

struct TNamedSave {
    QString Name;  // a file name for the corpus
    QByteArray Bytes;
};

// The seeds of fuzz_save: the demo save, the full world, the smallest save
// and edge cases (bytes past the tables, texts without terminators, lone
// lead bytes, values no table names), and some that are no save at all.
QList<TNamedSave> SaveSeeds();
