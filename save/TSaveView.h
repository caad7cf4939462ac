#pragma once
// What a save's own bytes decide of its names, read from its image: the
// protagonist, who goes by the name in the header, and the protagonist's
// force, which goes by the name the player gave it. The view only reads;
// it holds no bytes of its own, so the image must outlive it.

#include "save/SaveLayout.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

class TSaveView
{
public:
    // Flags: 4 part 3 first, then 1 a space and part 1, then 2 a space and part 2.
    enum PersonNamePart { NamePart1 = 1, NamePart2 = 2, NamePart3 = 4, FullName = 7 };

    // No save: no protagonist and no force of the player's.
    TSaveView() = default;
    // The parts of a save the names go by: its header, its force name field
    // and the force that field names (any may be null or none).
    TSaveView(const std::uint8_t* header, const std::uint8_t* forceName, int playerForce);
    // A whole image that passed the load checks.
    static TSaveView Of(const std::vector<std::uint8_t>& image);

    int ProtagonistIndex() const;         // -1 without a header
    QByteArray NamePart(int part) const;  // header name parts 0..2
    int Level() const;
    std::int32_t ForceValue() const;
    int PlayerForce() const { return FPlayerForce; }

    QByteArray ForceName(int force) const;
    QByteArray PersonName(int person, int flags) const;

private:
    const std::uint8_t* FHeader = nullptr;
    const std::uint8_t* FForceName = nullptr;
    int FPlayerForce = -1;
};
