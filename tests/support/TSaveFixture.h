#pragma once
// Builds save images for tests: a valid save in memory or on disk, with
// setters for the fields a test cares about. A fresh fixture is the smallest
// valid save: protagonist 0, every person slot empty (items 175), every city
// slot empty (force 21), every item in state 0 at no city, every ship slot
// empty (type 38, all room positions absent, no figurehead).

#include "save/Records.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

class TSaveFixture
{
public:
    TSaveFixture();

    // Fills every byte the editor does not name with a repeatable pattern, so
    // that a test sees whether such bytes are carried through.
    TSaveFixture& FillUnnamed(std::uint32_t seed);

    // Header.
    TSaveFixture& SetProtagonist(int index);
    TSaveFixture& SetNamePart(int part, const QString& text);  // part 0..2, header only
    TSaveFixture& SetNameCopy(int part, const QString& text);
    // The protagonist's name in the header and in the copies at once.
    TSaveFixture& SetProtagonistName(const QString& part1, const QString& part2, const QString& part3);
    TSaveFixture& SetForceName(const QString& text);
    TSaveFixture& SetLevel(int level);
    TSaveFixture& SetForceValue(std::int32_t value);
    TSaveFixture& SetGold(int protagonist, std::int32_t gold);

    // Tables.
    TSaveFixture& SetPerson(int index, const PersonRecord& record);
    TSaveFixture& SetCity(int index, const CityRecord& record);
    TSaveFixture& SetItem(int index, int place, int state);
    TSaveFixture& SetShip(int index, const ShipRecord& record);
    PersonRecord Person(int index) const;
    CityRecord City(int index) const;
    ShipRecord Ship(int index) const;

    // Records to start from.
    static PersonRecord NewPerson(int force, std::initializer_list<int> attributes, int hp = 100);
    static CityRecord NewCity(std::initializer_list<std::pair<int, int>> occupation, int commerceLevel = 0,
                              std::int32_t commerceFund = 0, int militaryLevel = 0, std::int32_t militaryFund = 0);
    static ShipRecord NewShip(const QString& name, int type);

    // Raw bytes, for files that are not quite saves.
    TSaveFixture& Resize(std::size_t size);  // keeps the size field in step
    TSaveFixture& SetSizeField(std::uint32_t value);
    TSaveFixture& SetByte(std::size_t offset, std::uint8_t value);

    const QByteArray& Bytes() const { return FBytes; }
    bool WriteTo(const QString& path) const;

private:
    void ResetNamedFields();
    std::uint8_t* At(std::size_t offset);
    const std::uint8_t* At(std::size_t offset) const;

    QByteArray FBytes;
};

// Writes bytes to a file; true when all were written.
bool WriteFileBytes(const QString& path, const QByteArray& bytes);
// The bytes of a file; empty when it cannot be read.
QByteArray ReadFileBytes(const QString& path);
