#pragma once
// Every named field of the save, byte by byte: which record it belongs to,
// its Korean name (the window's caption where the window shows it) and how
// its value reads. Built once from the layout header; the list of pending
// changes reads it, and so do the tests that check the layout.

#include "save/SaveLayout.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class TSaveFields
{
public:
    // The record a field lies in. Single records (the header, the protagonist
    // block) have no index.
    enum class Record { Header, Item, Person, Protagonist, City, Force, Ship };

    // How a field's bytes read.
    enum class Value {
        Unsigned,    // little-endian, 1, 2 or 4 bytes
        Signed,      // little-endian, 1, 2 or 4 bytes
        Text,        // code page 949 up to the terminator
        Magic,       // ASCII without a terminator
        Force,       // force index: a force's name
        City,        // city index: a city's name
        Item,        // item index: an item's name (175 an empty slot)
        Person,      // person index: a person's name
        Captain,     // person index, 0xD6 a subordinate
        ShipType,    // ship type: its name (38 and up an empty slot)
        Gun,         // gun type: its name
        Sail,        // sail code: its name (0 no sail)
        Room,        // room type: its name (24 no position)
        Figurehead,  // 0..9 item 114 and up, 11 none
        Fittings,    // the fitting bits of bytes 24 and 25
    };

    struct Field {
        std::size_t Offset = 0;
        std::size_t Width = 0;
        Record Owner = Record::Header;
        int Index = -1;               // record index; -1 for a single record
        const char* Name = nullptr;   // UTF-8
        Value Reads = Value::Unsigned;

        std::size_t End() const { return Offset + Width; }
    };

    static const TSaveFields& Instance();

    // In offset order, none overlapping.
    const std::vector<Field>& Fields() const { return FFields; }
    // The field holding the byte at offset; nullptr for a byte no field names.
    const Field* FieldAt(std::size_t offset) const;

private:
    TSaveFields();
    void Add(std::size_t offset, std::size_t width, Record owner, int index, const char* name, Value reads);

    std::vector<Field> FFields;
    // For each byte of the layout, the index of its field in FFields, or -1.
    std::vector<std::int32_t> FByteField;
};
