#pragma once
// Edits of save images for the merge's tests and its fuzz target: the
// player's, made as the window stores them (through the same rules of
// save/), and the game's, which writes whole records of its own (a ship slot
// taken by another ship, an item given to a person) and keeps its rules.
// Each random edit picks its record and values through a TPicker, so a test
// drives them from a seeded sequence and the fuzz target from its input.

#include "save/Records.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

class TPicker
{
public:
    virtual ~TPicker() = default;
    // A number in 0..bound-1; bound is at least 1.
    virtual int Next(int bound) = 0;
};

// A repeatable sequence (xorshift32) for the tests.
class TSeededPicker : public TPicker
{
public:
    explicit TSeededPicker(std::uint32_t seed) : FX(seed ? seed : 1u) {}
    int Next(int bound) override;

private:
    std::uint32_t FX;
};

namespace SaveEdits {

using Image = std::vector<std::uint8_t>;

Image FromBytes(const QByteArray& bytes);

PersonRecord Person(const Image& image, int index);
CityRecord City(const Image& image, int index);
ItemEntry Item(const Image& image, int index);
ShipRecord Ship(const Image& image, int index);
void PutPerson(Image& image, int index, const PersonRecord& record);
void PutCity(Image& image, int index, const CityRecord& record);
void PutItem(Image& image, int index, const ItemEntry& record);
void PutShip(Image& image, int index, const ShipRecord& record);
int PlayerForce(const Image& image);

// ---- The player's, as the window stores them ------------------------------

// A person's attribute field (0..5, or 6 for the hp) typed and left.
void TypeAttribute(Image& image, int person, int field, int value);
// 등용 or 해고: a dismissal hands the items back to the protagonist.
void ToggleEmploy(Image& image, int person);
// A share typed into an occupied slot and left: lowered while the total is
// over 100, as the field does; nothing when it cannot get there.
void TypeShare(Image& image, int city, int slot, int share);
void Monopolize(Image& image, int city);  // 독점
void TakeShare(Image& image, int city);   // 점유율 획득
// 상태 변경 on the items page.
void CycleItem(Image& image, int item);
// The ships page: the type box, the sail boxes (codes; 0 names none), a
// fitting box clicked (bit 0..8; a hold's box is disabled where the ship has
// no hold position, and its room follows the box).
void NameShipType(Image& image, int ship, int type);
void NameSails(Image& image, int ship, int fore, int main, int aft);
void ClickFitting(Image& image, int ship, int bit);
// The protagonist panel.
void TypeGold(Image& image, std::int32_t gold);
void TypeNamePart(Image& image, int part, const QByteArray& text);
void TypeForceName(Image& image, const QByteArray& text);

// ---- The game's -----------------------------------------------------------

// A new ship of the given type in the slot, built whole: deck rooms on
// positions 0..deck-1, each hold position present or not, an aft mast or
// not.
void BuildShip(Image& image, int ship, int type, int deck, bool aftMast, bool hold1, bool hold2, TPicker& pick);
// The item goes into the person's slot: it leaves every other slot, the
// protagonist and its guild; what the slot held goes back to the protagonist.
void GiveItem(Image& image, int person, int slot, int item);
// The force a person serves, the game's employment; a person who joins the
// game in an empty slot.
void SetForce(Image& image, int person, int force);
void Enlist(Image& image, int person, int force, TPicker& pick);
// A slot of a city taken by force with at most the share the others leave.
void Occupy(Image& image, int city, int slot, int force, int share);
// The guild that sells an item (86 and up: none), kept with the protagonist
// when it was held by nobody else.
void SetPlace(Image& image, int item, int place);

// ---- Random ---------------------------------------------------------------

// One of the player's edits, on a record picked most often among the first
// few of its table, where the game's edits meet it.
void PlayerEdit(Image& image, TPicker& pick);
// One of the game's edits (or one as the player would make it).
void GameEdit(Image& image, TPicker& pick);

struct TMergeCase {
    Image Base;
    Image Mine;
    Image Theirs;
};
// A base from start with some of the game's edits, the player's image and the
// game's newer file from it.
TMergeCase MakeCase(const Image& start, TPicker& pick, int baseEdits, int playerEdits, int gameEdits);

}  // namespace SaveEdits
