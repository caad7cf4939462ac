#pragma once
// Telling a save from any other file. Pure checks over bytes already read;
// none of them reads outside the bytes it is given.

#include <cstddef>
#include <cstdint>

namespace SaveImage {

// The first bytes of a file (at least Layout::HeaderProbeLength of them, or
// the whole file when it is shorter) and the file's real size: true when the
// magic is there, the size field equals the real size, and the size can hold
// every table of the layout and is no more than Layout::MaxFileSize.
bool ProbeLooksValid(const std::uint8_t* head, std::size_t headLength, std::uint64_t fileSize);

// A whole candidate image: everything the probe checks, plus a protagonist
// index of 0 to 3, so that every location the editor derives from the header
// lies inside the image.
bool ImageIsValid(const std::uint8_t* image, std::size_t size);

// The first check a file fails, from its first bytes (the whole file when it
// is shorter than Layout::ProbeLength) and its real size.
enum class Failure { None, TooShort, TooLarge, WrongMagic, SizeFieldDiffers, BadProtagonist };
inline constexpr std::size_t ProbeLength = 29;  // through the protagonist index
Failure Diagnose(const std::uint8_t* head, std::size_t headLength, std::uint64_t fileSize);

}  // namespace SaveImage
