// Writes the seed corpus of the fuzz targets: fuzz/corpus/save (saves made
// by the fixture builder, FuzzSaves.cpp), fuzz/corpus/model (operation
// lists for fuzz_model) and fuzz/corpus/merge (edit choices for fuzz_merge). Each run replaces the folders' files; the output is
// the same every time. Files named "found-*" are inputs that once broke a
// check of a target, kept as they were found: a run leaves them.
//
//   make_fuzz_seeds <corpus folder>      (make fuzz-seeds)

#include "FuzzSaves.h"

#include "support/TSaveFixture.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstdio>

namespace {

bool Replace(const QString& folder, const QList<TNamedSave>& files)
{
    QDir dir(folder);
    if (!dir.exists() && !QDir().mkpath(folder))
        return false;
    for (const QString& old : dir.entryList(QDir::Files)) {
        if (!old.startsWith(QStringLiteral("found-")))
            dir.remove(old);
    }
    for (const TNamedSave& file : files) {
        if (!WriteFileBytes(dir.filePath(file.Name), file.Bytes))
            return false;
    }
    return true;
}

QByteArray Hex(const char* text) { return QByteArray::fromHex(text); }

// Operation lists for fuzz_model. The first byte picks the fixture save;
// then each operation is a selector byte (its value modulo 12) followed by
// what that operation reads. The fuzzer finds the rest; these start it on
// every operation at least once.
QList<TNamedSave> ModelSeeds()
{
    QList<TNamedSave> seeds;
    auto put = [&](const char* name, const QByteArray& bytes) { seeds.append({QString::fromLatin1(name), bytes}); };
    // Names: index, flags.
    put("names-small.bin", Hex("00" "00 00 26 07" "00 00 10 07" "00 00 30 01" "00 00 66 04" "00 00 25 07"));
    put("names-any.bin", Hex("01" "00 80 ff ff ff ff 07" "00 80 00 00 00 80 02" "00 00 00 00"));
    // Lookups by text: the first ship type's name, then noise.
    put("names-by-text.bin", Hex("02" "01 04 b0 a1 b0 a2" "01 00" "01 03 ff ff ff"));
    // The name data file: a tiny one with an item, a person, and faults.
    QByteArray data = "[items]\n0\t2\tsword\n0\t9\tdup\n[persons]\n1\tabcdefghijklmnopqrstuvwxyz\tb\tc\nx\n";
    put("name-data.bin", Hex("00" "02") + QByteArray(1, char(data.size())) + data + Hex("01"));
    // Item states: every signed byte boundary.
    put("items.bin", Hex("03" "03 00 10" "03 04 20" "03 05 30" "03 06 a6" "03 7f 80 00 00 00 00" "03 80 00 ae"));
    // Shares: a city record's bytes, a force, a share, three sums.
    QByteArray city(93, '\0');
    city[16] = 2; city[17] = 60; city[18] = 21; city[19] = 30; city[20] = 3; city[21] = 1;
    put("shares.bin", Hex("01" "04") + city + Hex("00 12" "00 00 00 00" "ff ff ff ff ff ff ff 7f"
                                                  "01 00 00 00 00 00 00 00" "00 00 00 00 00 00 00 00"));
    // Ships: a record, sails, type, gun, a typed name.
    QByteArray ship(78, '\0');
    ship.replace(0, 4, "Ship");
    for (int p = 26; p < 57; ++p)
        ship[p] = char(9 + p % 3);
    ship[23] = 0;
    put("ships.bin", Hex("02" "05") + ship + Hex("00 11 00 12 00 11" "00 16" "00 13" "01 14 b0 a1 b0 a2 b0 a3 b0 a4 "
                                                 "b0 a5 b0 a6 b0 a7 b0 a8 b0 a9 b0 aa"));
    // Text: bytes with a lone lead byte, a UTF-16 text, a prefix limit, a width.
    put("text-lead-byte.bin", Hex("00" "06 03 41 b0 81" "02 5c d3 00 ac" "03" "05"));
    put("text-hangul.bin", Hex("00" "06 04 8c 63 b0 a1" "04 20 b6 20 00 e9 ac 3d d8" "13" "13"));
    put("text-unencodable.bin", Hex("00" "06 00" "02 00 d8 41 00" "00" "00"));
    // Records of each kind, with indices inside and outside.
    put("records.bin", Hex("00" "07 00 05 00 00 00 00 00 aa bb" "07 00 15 07 00 00 00 01"
                           "07 80 ff ff ff ff 09 00 00 00 02" "07 00 2e 01 00 00 00 03 41 42"));
    // Named fields by offset, and the probe of a file's first bytes.
    put("fields-and-probe.bin", Hex("00" "08 00 0b 00" "08 01 ff ff ff ff ff ff ff ff" "08 00 15 78" "08 00 16 78"
                                    "09 14 4d 45 52 49 56 41 4e 54 4f 34 57 39 00 00 00 00 16 78 00 00 01 01 00 01"));
    // The model: put records, poke the image, list the changes.
    put("model-puts.bin", Hex("01" "0a 00 00 0c 00 01 63" "0a 01 00 00 00 00 10 05" "0a 02 00 03 01" "0a 03 00 00 00 00"
                              "0a 07"));
    put("model-pokes.bin", Hex("02" "0a 04 1c 00 03" "0a 04 91 20 ff" "0a 05 2a 5f 08 81 82 83 84 85 86 87 88"
                               "0a 05 00 78 04 00 00 00 00" "0a 06 00 02" "0a 07"));
    put("model-outside.bin", Hex("03" "0a 00 80 d6 00 00 00 00 00" "0a 01 00 ef 00 00 00" "0a 02 80 ae 00 00 00 00 00"
                                 "0a 03 00 74 01" "0a 07"));
    put("empty.bin", QByteArray());
    return seeds;
}

// Edit choices for fuzz_merge: the starting save (0 the smallest, 1 the
// demo, 2..5 the full world of each protagonist), the numbers of the base's,
// the player's and the game's edits, whether the newer file is one to refuse
// (15), then the edits' own choices, here from a repeatable sequence.
QList<TNamedSave> MergeSeeds()
{
    QList<TNamedSave> seeds;
    std::uint32_t x = 0x4D455247u;  // xorshift32
    const auto choices = [&x](int count) {
        QByteArray bytes;
        for (int i = 0; i < count; ++i) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            bytes += static_cast<char>(x & 0xFF);
        }
        return bytes;
    };
    const char* const starts[] = {"smallest", "demo", "world-0", "world-1", "world-2", "world-3"};
    for (int start = 0; start < 6; ++start) {
        for (int edits : {2, 7}) {
            const QByteArray head = QByteArray(1, char(start)) + char(edits) + char(edits) + char(edits) + char(0);
            seeds.append({QStringLiteral("%1-%2-edits.bin").arg(QString::fromLatin1(starts[start])).arg(edits),
                          head + choices(240)});
        }
    }
    seeds.append({QStringLiteral("demo-refused.bin"), Hex("01 02 03 04 0f 01 02") + choices(120)});
    seeds.append({QStringLiteral("empty.bin"), QByteArray()});
    return seeds;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    if (!Replace(root + QStringLiteral("/save"), SaveSeeds()) || !Replace(root + QStringLiteral("/model"), ModelSeeds())
        || !Replace(root + QStringLiteral("/merge"), MergeSeeds())) {
        std::fprintf(stderr, "the seeds could not be written under %s\n", argv[1]);
        return 1;
    }
    return 0;
}
