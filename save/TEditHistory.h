#pragma once
// The history of the player's changes to a save image, for undo and redo.
// A step is what one action changed: the runs of bytes it changed, each with
// the bytes before and after, so that a step costs what it changed and not a
// whole image. Undo puts a step's old bytes back, redo its new ones; a new
// step after an undo drops the steps that could have been redone.

#include <cstddef>
#include <cstdint>
#include <vector>

class TEditHistory
{
public:
    struct Run {
        std::size_t Offset = 0;
        std::vector<std::uint8_t> Before;
        std::vector<std::uint8_t> After;
    };
    using Step = std::vector<Run>;

    // Records the difference of after from before (images of one size) as a
    // step; false, and nothing recorded, when they do not differ.
    bool Record(const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& after);

    bool CanUndo() const { return FPosition > 0; }
    bool CanRedo() const { return FPosition < FSteps.size(); }
    // Puts the last step's old bytes back into image and returns that step;
    // null when there is nothing to undo.
    const Step* Undo(std::vector<std::uint8_t>& image);
    // Puts the next step's new bytes into image and returns it; null when
    // there is nothing to redo.
    const Step* Redo(std::vector<std::uint8_t>& image);
    // The step an undo would take back, and the one a redo would do again.
    const Step* NextUndo() const { return CanUndo() ? &FSteps[FPosition - 1] : nullptr; }
    const Step* NextRedo() const { return CanRedo() ? &FSteps[FPosition] : nullptr; }

    // A byte written where no step is taken (a showing's write): the
    // history is kept in step with it. The last done step that changed the
    // byte now leaves value there, and the next step to redo that changes it
    // starts from value. False when no done step changed the byte, so that
    // the image the history starts from holds value there instead.
    bool Rewrite(std::size_t offset, std::uint8_t value);

    void Clear();
    std::size_t Count() const { return FSteps.size(); }
    std::size_t Position() const { return FPosition; }
    // The heap the history holds, in bytes.
    std::size_t MemoryBytes() const;

    // image with step's old bytes (before) or new bytes (after) put in.
    static void PutBefore(const Step& step, std::vector<std::uint8_t>& image);
    static void PutAfter(const Step& step, std::vector<std::uint8_t>& image);

private:
    std::vector<Step> FSteps;
    std::size_t FPosition = 0;  // steps [0, FPosition) are done
};
