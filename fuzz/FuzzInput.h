#pragma once
// Reads typed values off the front of a fuzz input, as libFuzzer's
// FuzzedDataProvider does, in plain C++ that g++ builds as well (the replay
// programs compile the same targets). Once the input is used up every read
// gives zero or an empty value, so a target never needs to check first.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstring>

class TFuzzInput
{
public:
    TFuzzInput(const std::uint8_t* data, std::size_t size) : FData(data), FSize(size) {}

    bool Empty() const { return FAt >= FSize; }
    std::size_t Remaining() const { return FSize - FAt; }

    std::uint8_t Byte() { return Empty() ? 0 : FData[FAt++]; }
    bool Bool() { return (Byte() & 1) != 0; }

    // Little-endian; the bytes past the end read as zero.
    std::uint64_t Bits(int bytes)
    {
        std::uint64_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= static_cast<std::uint64_t>(Byte()) << (8 * i);
        return v;
    }
    std::int32_t Int32() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(Bits(4))); }
    qint64 Int64() { return static_cast<qint64>(Bits(8)); }

    // An index for a table lookup: most often near the tables' ranges
    // (-16..239), sometimes any 32-bit value.
    int Index()
    {
        if (Byte() & 0x80)
            return Int32();
        return static_cast<int>(Byte()) - 16;
    }

    // A number in lo..hi (inclusive), hi >= lo.
    int IntIn(int lo, int hi)
    {
        const std::uint32_t span = static_cast<std::uint32_t>(hi) - static_cast<std::uint32_t>(lo) + 1u;
        const std::uint32_t raw = static_cast<std::uint32_t>(Bits(span > 0xFF ? 2 : 1));
        return span == 0 ? static_cast<int>(raw) : lo + static_cast<int>(raw % span);
    }

    // A run of bytes whose length (at most maxLength) is read first.
    QByteArray Bytes(std::size_t maxLength)
    {
        std::size_t length = Byte();
        if (maxLength < length)
            length = maxLength;
        if (Remaining() < length)
            length = Remaining();
        QByteArray bytes(reinterpret_cast<const char*>(FData + FAt), static_cast<qsizetype>(length));
        FAt += length;
        return bytes;
    }

    // A text of UTF-16 units, any of them (lone surrogates included).
    QString Text(std::size_t maxUnits)
    {
        const QByteArray raw = Bytes(2 * maxUnits);
        QString text;
        for (qsizetype i = 0; i + 1 < raw.size(); i += 2)
            text += QChar(static_cast<char16_t>(static_cast<std::uint8_t>(raw[i])
                                                | (static_cast<std::uint8_t>(raw[i + 1]) << 8)));
        return text;
    }

    // Fills n bytes (zeros past the end of the input).
    void Fill(std::uint8_t* target, std::size_t n)
    {
        if (n == 0)
            return;
        const std::size_t have = Remaining() < n ? Remaining() : n;
        if (have > 0)
            std::memcpy(target, FData + FAt, have);
        std::memset(target + have, 0, n - have);
        FAt += have;
    }

private:
    const std::uint8_t* FData;
    std::size_t FSize;
    std::size_t FAt = 0;
};

// A broken rule of the program: stops the run with a message, in the fuzzer
// (which saves the input) and in the replay (whose test then fails).
[[noreturn]] void FuzzFail(const char* what, const char* file, int line);
#define FUZZ_CHECK(condition)                              \
    do {                                                   \
        if (!(condition))                                  \
            FuzzFail(#condition, __FILE__, __LINE__);      \
    } while (false)
