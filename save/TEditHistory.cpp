/*
 * Keeps a list of steps and a position in it: steps before the position are done, those from it on
 * can be redone. Record compares two images and adds a step, Undo and Redo move the position by
 * one and patch the image, and Rewrite adjusts recorded bytes without touching an image or the
 * position. The patches hold only if the image has gone through the same steps, in the same order.
 */
#include "save/TEditHistory.h"

#include "save/Bytes.h"

#include <algorithm>
#include <cstring>

bool TEditHistory::Record(const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& after)
{
    // Bytes past the end of the shorter image are not compared.
    const std::size_t size = std::min(before.size(), after.size());
    Step step;
    std::size_t at = 0;
    while (at < size) {
        at = Bytes::FirstDifference(before.data(), after.data(), at, size);
        if (at >= size)
            break;
        // Only changed bytes: an unchanged byte between two runs may yet be
        // written by a showing, which an undo must not take back.
        std::size_t end = at + 1;
        // From 1 2 3 4 to 9 2 8 7 come two runs: one byte at offset 0 and two bytes at offset 2.
        while (end < size && before[end] != after[end])
            ++end;
        Run run;
        run.Offset = at;
        run.Before.assign(before.begin() + std::ptrdiff_t(at), before.begin() + std::ptrdiff_t(end));
        run.After.assign(after.begin() + std::ptrdiff_t(at), after.begin() + std::ptrdiff_t(end));
        step.push_back(std::move(run));
        at = end;
    }
    if (step.empty())
        return false;
    // Drops the undone steps, whose old bytes no longer follow from the image.
    FSteps.resize(FPosition);
    FSteps.push_back(std::move(step));
    FSteps.back().shrink_to_fit();
    ++FPosition;
    return true;
}

void TEditHistory::PutBefore(const Step& step, std::vector<std::uint8_t>& image)
{
    for (const Run& run : step) {
        // A run that would pass the end of the image is skipped whole; the other runs are still
        // put in.
        if (run.Offset + run.Before.size() <= image.size())
            std::memcpy(image.data() + run.Offset, run.Before.data(), run.Before.size());
    }
}

void TEditHistory::PutAfter(const Step& step, std::vector<std::uint8_t>& image)
{
    for (const Run& run : step) {
        if (run.Offset + run.After.size() <= image.size())
            std::memcpy(image.data() + run.Offset, run.After.data(), run.After.size());
    }
}

const TEditHistory::Step* TEditHistory::Undo(std::vector<std::uint8_t>& image)
{
    if (!CanUndo())
        return nullptr;
    // The returned pointer leads into FSteps, so it must not be used after a later Record or
    // Clear.
    const Step& step = FSteps[--FPosition];
    PutBefore(step, image);
    return &step;
}

const TEditHistory::Step* TEditHistory::Redo(std::vector<std::uint8_t>& image)
{
    if (!CanRedo())
        return nullptr;
    const Step& step = FSteps[FPosition++];
    PutAfter(step, image);
    return &step;
}

namespace {
std::uint8_t* ByteOf(std::vector<TEditHistory::Run>& step, std::size_t offset, bool after)
{
    for (TEditHistory::Run& run : step) {
        if (offset >= run.Offset && offset < run.Offset + run.After.size())
            return after ? &run.After[offset - run.Offset] : &run.Before[offset - run.Offset];
    }
    return nullptr;
}
}  // namespace

bool TEditHistory::Rewrite(std::size_t offset, std::uint8_t value)
{
    bool done = false;
    // The walk goes back from the newest done step, as that one left the byte's present value.
    // With 5 to 6 done and 6 to 8 undone, rewriting to 7 gives 5 to 7 and 7 to 8.
    for (std::size_t i = FPosition; i-- > 0;) {
        if (std::uint8_t* byte = ByteOf(FSteps[i], offset, true)) {
            *byte = value;
            done = true;
            break;
        }
    }
    for (std::size_t i = FPosition; i < FSteps.size(); ++i) {
        if (std::uint8_t* byte = ByteOf(FSteps[i], offset, false)) {
            *byte = value;
            break;
        }
    }
    return done;
}

void TEditHistory::Clear()
{
    FSteps.clear();
    // clear alone keeps the capacity, which MemoryBytes would still count.
    FSteps.shrink_to_fit();
    FPosition = 0;
}

std::size_t TEditHistory::MemoryBytes() const
{
    std::size_t bytes = FSteps.capacity() * sizeof(Step);
    for (const Step& step : FSteps) {
        bytes += step.capacity() * sizeof(Run);
        for (const Run& run : step)
            bytes += run.Before.capacity() + run.After.capacity();
    }
    return bytes;
}
