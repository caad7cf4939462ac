// Fuzz target: the merge of the player's changes onto the game's newer file
// (SaveMerge::CarryOver), without a window. The input picks a starting save
// (the smallest, the demo, the full world of each protagonist) and the edits
// that make of it a base, the player's image (edits as the window stores
// them) and the game's newer file (the game's own edits: ships built anew,
// items given to persons, employment, occupation, guilds), all through
// tests/support/SaveEdits. Now and then the newer file is of another size or
// protagonist instead, which CanCarryOver must refuse.
//
// After each merge:
// - every rule the window keeps that held in both the player's image and the
//   newer file holds in the result (MergeRules);
// - every unit of the result comes whole from one side: the player's where
//   the player changed the unit, the newer file's elsewhere; and a unit is
//   the unit of each of its bytes;
// - each field the player changed is marked as changed (FieldDiffers) and
//   lies in a unit the player changed.

#include "FuzzInput.h"
#include "FuzzSaves.h"

#include "save/Bytes.h"
#include "save/MergeRules.h"
#include "save/SaveLayout.h"
#include "save/SaveMerge.h"
#include "support/DemoSave.h"
#include "support/SaveEdits.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using SaveEdits::Image;

std::vector<Image>* Starts = nullptr;

// The fuzz input as the edits' choices; once used up, every choice is 0.
class TInputPicker : public TPicker
{
public:
    explicit TInputPicker(TFuzzInput& in) : FIn(in) {}
    int Next(int bound) override { return bound <= 1 ? 0 : FIn.IntIn(0, bound - 1); }

private:
    TFuzzInput& FIn;
};

void CheckRules(const Image& merged, const Image& mine, const Image& theirs)
{
    const MergeRules::Broken broken = MergeRules::FirstBroken(merged, mine, theirs);
    if (broken) {
        std::fprintf(stderr, "%s, record %d\n", MergeRules::Name(broken.What), broken.Index);
        FuzzFail("a rule both sides kept is broken by the merge", __FILE__, __LINE__);
    }
}

bool Equal(const Image& a, const Image& b, const SaveMerge::Span& span)
{
    for (std::size_t at = span.Begin; at < span.End; ++at) {
        if (a[at] != b[at])
            return false;
    }
    return true;
}

// Walks the bytes where the result is not the newer file's or the player
// changed something: every unit that holds one of them is checked whole;
// every other unit is the newer file's already.
void CheckUnits(const Image& base, const Image& mine, const Image& theirs, const Image& merged)
{
    const SaveMerge::TMergeUnits units(base, mine, theirs);
    const std::size_t size = merged.size();
    std::vector<bool> linkedSeen(Layout::ItemCount + Layout::PersonCount, false);
    // Equal stretches are passed over by memcmp: a byte-by-byte walk would
    // be most of an input's work.
    for (std::size_t at = 0;; ++at) {
        at = std::min(Bytes::FirstDifference(merged.data(), theirs.data(), at, size),
                      Bytes::FirstDifference(mine.data(), base.data(), at, size));
        if (at >= size)
            break;
        const SaveMerge::Unit unit = units.Of(at);
        if (unit.Linked() >= 0) {
            // Linked persons and items may be many: each unit is checked once.
            if (linkedSeen[static_cast<std::size_t>(unit.Linked())]) {
                if (mine[at] != base[at])
                    FUZZ_CHECK(SaveMerge::FieldDiffers(at, base, mine) && units.MineChanged(at));
                continue;
            }
            linkedSeen[static_cast<std::size_t>(unit.Linked())] = true;
        }
        const bool mineChanged = units.MineChanged(at);
        const Image& side = mineChanged ? mine : theirs;
        bool holdsAt = false;
        for (const SaveMerge::Span& span : unit) {
            FUZZ_CHECK(span.Begin < span.End && span.End <= size);
            FUZZ_CHECK(Equal(merged, side, span));
            holdsAt = holdsAt || (span.Begin <= at && at < span.End);
            // The unit of any of its bytes is the same unit.
            FUZZ_CHECK(units.Of(span.Begin).begin()->Begin == unit.begin()->Begin);
            FUZZ_CHECK(units.Of(span.End - 1).begin()->Begin == unit.begin()->Begin);
        }
        FUZZ_CHECK(holdsAt);
        if (mine[at] != base[at]) {
            FUZZ_CHECK(mineChanged);
            FUZZ_CHECK(SaveMerge::FieldDiffers(at, base, mine));
        }
    }
}

// A newer file the player's changes may not be carried onto.
void CheckRefusal(TFuzzInput& in, const Image& base, const Image& mine, Image theirs)
{
    if (in.Bool()) {
        theirs[Layout::ProtagonistIndexOffset] =
            static_cast<std::uint8_t>((base[Layout::ProtagonistIndexOffset] + 1 + in.Byte() % 3) % Layout::ProtagonistCount);
    } else {
        const std::size_t more = 1 + in.Byte();
        theirs.resize(in.Bool() ? theirs.size() + more : theirs.size() - more, 0x5A);
    }
    QString why;
    FUZZ_CHECK(!SaveMerge::CanCarryOver(base, theirs, &why));
    FUZZ_CHECK(!why.isEmpty());
    // Carried all the same, the merge stays within the newer file.
    FUZZ_CHECK(SaveMerge::CarryOver(base, mine, theirs).size() == theirs.size());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    Starts = new std::vector<Image>;
    Starts->push_back(SaveEdits::FromBytes(TSaveFixture().Bytes()));
    Starts->push_back(SaveEdits::FromBytes(DemoSave().Bytes()));
    for (int protagonist = 0; protagonist < Layout::ProtagonistCount; ++protagonist)
        Starts->push_back(SaveEdits::FromBytes(FullWorldSave(protagonist).Bytes()));
    std::atexit([] {
        delete Starts;
        Starts = nullptr;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    TFuzzInput in(bytes, size);
    const Image& start = (*Starts)[in.Byte() % Starts->size()];
    const int baseEdits = in.Byte() % 8;
    const int playerEdits = 1 + in.Byte() % 8;
    const int gameEdits = in.Byte() % 8;
    const bool refused = in.Byte() % 16 == 15;
    TInputPicker pick(in);
    const SaveEdits::TMergeCase merge = SaveEdits::MakeCase(start, pick, baseEdits, playerEdits, gameEdits);
    if (refused) {
        CheckRefusal(in, merge.Base, merge.Mine, merge.Theirs);
        return 0;
    }
    FUZZ_CHECK(SaveMerge::CanCarryOver(merge.Base, merge.Theirs));
    const Image merged = SaveMerge::CarryOver(merge.Base, merge.Mine, merge.Theirs);
    FUZZ_CHECK(merged.size() == merge.Theirs.size());
    CheckRules(merged, merge.Mine, merge.Theirs);
    CheckUnits(merge.Base, merge.Mine, merge.Theirs, merged);
    return 0;
}
