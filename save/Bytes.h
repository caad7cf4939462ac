#pragma once
// Little-endian integers and NUL-terminated text fields inside a byte buffer.
// Every read and write of the save goes through these; nothing casts a
// struct over the buffer.

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Bytes {

inline std::uint8_t U8(const std::uint8_t* p) { return p[0]; }
inline std::int8_t I8(const std::uint8_t* p) { return static_cast<std::int8_t>(p[0]); }
inline std::uint16_t U16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::int16_t I16(const std::uint8_t* p) { return static_cast<std::int16_t>(U16(p)); }
inline std::uint32_t U32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8)
        | (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::int32_t I32(const std::uint8_t* p) { return static_cast<std::int32_t>(U32(p)); }

inline void SetU8(std::uint8_t* p, std::uint32_t v) { p[0] = static_cast<std::uint8_t>(v); }
inline void SetU16(std::uint8_t* p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void SetU32(std::uint8_t* p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}
inline void SetI32(std::uint8_t* p, std::int32_t v) { SetU32(p, static_cast<std::uint32_t>(v)); }
inline void SetI16(std::uint8_t* p, std::int16_t v) { SetU16(p, static_cast<std::uint16_t>(v)); }

// The first offset from at on where a and b differ, or size when none does.
// Equal stretches are passed over a block at a time by memcmp: two images of
// a save mostly agree, and a byte-by-byte walk over them is the slow part of
// every list of changes.
inline std::size_t FirstDifference(const std::uint8_t* a, const std::uint8_t* b, std::size_t at, std::size_t size)
{
    constexpr std::size_t Block = 64;
    while (at < size) {
        const std::size_t length = size - at < Block ? size - at : Block;
        if (std::memcmp(a + at, b + at, length) != 0)
            break;
        at += length;
    }
    while (at < size && a[at] == b[at])
        ++at;
    return at;
}

// The text of a fixed-width field: its bytes up to the first NUL, or the whole
// width when the field holds no NUL. Never reads past the field.
inline QByteArray FieldText(const std::uint8_t* field, std::size_t width)
{
    const void* nul = std::memchr(field, 0, width);
    const std::size_t length =
        nul ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - field) : width;
    return QByteArray(reinterpret_cast<const char*>(field), static_cast<qsizetype>(length));
}

// Length of the longest prefix of text that fits in limit bytes without
// splitting a double-byte character of code page 949 (a byte of 0x81 or more
// leads a two-byte character).
inline std::size_t Cp949Prefix(const QByteArray& text, std::size_t limit)
{
    std::size_t i = 0;
    const std::size_t n = static_cast<std::size_t>(text.size());
    while (i < n) {
        const std::size_t step = static_cast<std::uint8_t>(text[static_cast<qsizetype>(i)]) >= 0x81 ? 2 : 1;
        if (i + step > limit || i + step > n)
            break;
        i += step;
    }
    return i;
}

// Stores text into a fixed-width field the way the game writes it: the whole
// width zeroed, then the text with its terminator. A text that fits is stored
// byte for byte, even one that ends in a lone lead byte; a text too long for
// the field is cut at a character boundary so that the terminator always fits.
// With wholeWidth, a text as wide as the field is stored whole, without a
// terminator, as the game stores a name that fills its field.
inline void StoreField(std::uint8_t* field, std::size_t width, const QByteArray& text, bool wholeWidth = false)
{
    std::memset(field, 0, width);
    if (width == 0)
        return;
    const std::size_t size = static_cast<std::size_t>(text.size());
    const std::size_t length = size < width || (wholeWidth && size == width) ? size : Cp949Prefix(text, width - 1);
    std::memcpy(field, text.constData(), length);
}

}  // namespace Bytes
