#pragma once
// The changes between two images of a save, in Korean: one line per named
// field that differs, with its record, its name and its old and new value
// ("인물 12 (이름) 체력: 50 → 200"), and one per run of changed bytes that no
// field names, by offset ("0x7A10-0x7A12: 00 00 00 → 01 02 03"). The editor
// lists what a save would change in these words; the command line compares
// two saves on disk with them, a line at a time as it finds them.

#include "save/RegularFile.h"
#include "save/TSaveError.h"
#include "save/TSaveFields.h"
#include "save/TSaveView.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace SaveChanges {

// Tells whether the line of the field starting at offset is to be marked;
// a run of unnamed bytes is marked when it tells so of any of its bytes.
using Marked = std::function<bool(std::size_t offset)>;

// Takes each line of a list of changes as it is found; false ends the list
// there.
using Sink = std::function<bool(const QString& line)>;

// The changes from before to after, a line at a time to sink, in the order
// of the bytes. The records and values go by the names of names (the image
// they are shown from). Images of unequal size are compared over their
// common length, and one more line tells of the bytes only one of them has.
// A line that marked picks ends with mark.
void Each(const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& after, const TSaveView& names,
          const Sink& sink, const Marked& marked = Marked(), const QString& mark = QString());

// The same lines as a list.
QStringList Between(const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& after,
                    const TSaveView& names, const Marked& marked = Marked(), const QString& mark = QString());

// A save read a piece at a time: two saves of the largest size are compared
// without holding either whole. Its head, the bytes of the layout (all of
// the save when it is shorter), is held, as the named fields and the
// records' names are read there; the bytes after it are asked for in order,
// each piece where the last ended, and at most once.
class Reader
{
public:
    virtual ~Reader() = default;
    virtual std::size_t Size() const = 0;
    // The first min(Size(), Layout::LayoutEnd) bytes.
    virtual const std::vector<std::uint8_t>& Head() const = 0;
    // Puts length bytes from offset (at or after the head's end) into
    // bytes; false when they could not be read.
    virtual bool Read(std::size_t offset, std::uint8_t* bytes, std::size_t length) = 0;
};

// The lines of Each from before to after, unmarked, the saves read a piece
// at a time. False when a piece could not be read: the lines until then
// were handed on, and no more.
bool Each(Reader& before, Reader& after, const TSaveView& names, const Sink& sink);

// A save on disk read a piece at a time: the command line compares two
// saves of any size the game allows (16 MiB) and holds neither whole. Open
// checks the file as SaveFile::Load checks a save, with the same errors in
// the same order: it is read twice, each read counting only if the file
// stood still meanwhile, and the two must agree. The head is kept, the rest
// only as a digest. The comparison reads the rest a third time, and Finish
// tells whether that agreed too and the file still holds the head and stands
// as it was opened. The file is read, not mapped: the game may cut it short
// while it is compared, which a mapping meets as a bus error.
class FileReader final : public Reader
{
public:
    // No error, or the error SaveFile::Load gives for the file.
    TSaveError Open(const QString& path);

    std::size_t Size() const override;
    const std::vector<std::uint8_t>& Head() const override;
    bool Read(std::size_t offset, std::uint8_t* bytes, std::size_t length) override;

    // Why a piece could not be read: ReadFailed, with its cause.
    const TSaveError& Failure() const { return FFailure; }

    // After the comparison: no error when it read what the checks read and
    // the file still holds the head and stands as it was opened; otherwise
    // ReadFailed, with its cause. The bytes the comparison did not need (the
    // longer save's after the first it shows) are read too.
    TSaveError Finish();

private:
    // A digest of bytes taken in order, whatever the pieces they come in:
    // the hash of each block of them, chained. Enough to tell bytes read
    // twice from bytes that changed between the reads; no seal against
    // anyone.
    class TDigest
    {
    public:
        void Add(const std::uint8_t* bytes, std::size_t length);
        std::size_t Value();

    private:
        void Chain();
        std::vector<std::uint8_t> FBlock = std::vector<std::uint8_t>(64 * 1024);
        std::size_t FFill = 0;
        std::size_t FValue = 0;
    };

    TSaveError ReadWhole(std::vector<std::uint8_t>& head, std::size_t& rest);
    TSaveError StoodStill(qint64 read) const;
    TSaveError ReadError(const RegularFile::Error& error) const;

    QString FPath;
    RegularFile::Handle FFile;
    std::vector<std::uint8_t> FHead;
    std::size_t FRest = 0;  // the digest of the bytes after the head, as the checks read them
    TDigest FRead;          // ... and as the comparison reads them
    std::size_t FNext = 0;  // where the comparison reads next
    TSaveError FFailure;
};

// The first limit lines of that list, and in total the number of its lines:
// a list too long to show whole costs only the lines shown.
QStringList FirstOf(const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& after,
                    const TSaveView& names, qsizetype limit, qsizetype& total);

// The number a field of numbers or indices holds at p, signed as its value
// reads (a text or the magic reads as the number of its first bytes).
qint64 Number(const TSaveFields::Field& field, const std::uint8_t* p);

// The value of field in the bytes at p, as the list shows it: a number, a
// text in quotes, or the name of an index.
QString ValueText(const TSaveFields::Field& field, const std::uint8_t* p, const TSaveView& names);

// The name of a record, trimmed; empty when it has none. The header and the
// protagonist block go by the protagonist's full name, a ship by its name in
// image or, when that is gone, the one in saved.
QString RecordName(TSaveFields::Record owner, int index, const std::uint8_t* saved, const std::uint8_t* image,
                   const TSaveView& names);

// The record field lies in ("주인공", "인물 12 (이름)"). A ship goes by its
// name in image, or by the one in saved when that is gone.
QString RecordText(const TSaveFields::Field& field, const std::uint8_t* saved, const std::uint8_t* image,
                   const TSaveView& names);

// Bytes as hexadecimal pairs; a long run shows its first sixteen and "…".
QString Hex(const std::uint8_t* bytes, std::size_t count);
// An offset as the list writes it: "0x" and at least four hexadecimal digits.
QString OffsetText(std::size_t offset);

}  // namespace SaveChanges
