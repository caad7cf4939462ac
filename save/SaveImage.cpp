/*
 * Screens a file before anything indexes into it. ImageIsValid builds on ProbeLooksValid, while
 * Diagnose runs the size, magic and protagonist tests one by one so that it can name the first
 * that fails. The length tests come first in each, because the later reads use fixed offsets.
 */
#include "save/SaveImage.h"

#include "save/Bytes.h"
#include "save/SaveLayout.h"

#include <cstring>

namespace SaveImage {

bool ProbeLooksValid(const std::uint8_t* head, std::size_t headLength, std::uint64_t fileSize)
{
    // Twenty bytes cover the magic and the size field at 16..19, so both reads below stay inside
    // head.
    if (head == nullptr || headLength < Layout::HeaderProbeLength || fileSize < Layout::MinFileSize
        || fileSize > Layout::MaxFileSize)
        return false;
    if (std::memcmp(head + Layout::MagicOffset, Layout::Magic, Layout::MagicLength) != 0)
        return false;
    return Bytes::U32(head + Layout::FileSizeOffset) == fileSize;
}

bool ImageIsValid(const std::uint8_t* image, std::size_t size)
{
    // The minimum size checked here also puts byte 28, read next, inside the image.
    if (!ProbeLooksValid(image, size, size))
        return false;
    return Bytes::U8(image + Layout::ProtagonistIndexOffset) < Layout::ProtagonistCount;
}

Failure Diagnose(const std::uint8_t* head, std::size_t headLength, std::uint64_t fileSize)
{
    static_assert(ProbeLength == Layout::ProtagonistIndexOffset + 1);
    if (fileSize < Layout::MinFileSize || headLength < ProbeLength)
        return Failure::TooShort;
    if (fileSize > Layout::MaxFileSize)
        return Failure::TooLarge;
    if (std::memcmp(head + Layout::MagicOffset, Layout::Magic, Layout::MagicLength) != 0)
        return Failure::WrongMagic;
    if (Bytes::U32(head + Layout::FileSizeOffset) != fileSize)
        return Failure::SizeFieldDiffers;
    if (Bytes::U8(head + Layout::ProtagonistIndexOffset) >= Layout::ProtagonistCount)
        return Failure::BadProtagonist;
    return Failure::None;
}

}  // namespace SaveImage
