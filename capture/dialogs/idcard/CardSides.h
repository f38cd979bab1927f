#pragma once
// Both sides of an ID card on one picture, and the sequence of the two-sided capture:
// a press takes the front, the next press the back, and the back's arrival gives the
// composed picture. Only the composed picture is ever written, so a sequence that is
// cancelled (or whose back never comes) leaves no file.
//
// Presses and cancelling come from the GUI thread, processed sides from whichever
// thread delivered the still frame: the sequence guards itself.

#include "platform/picture/Picture.h"

#include <mutex>
#include <optional>

namespace pell {

// The front above the back, both left-aligned on a white canvas as wide as the wider
// side and as high as both together (24-bit; deeper or shallower sides are converted).
// Invalid when either side is.
CPicture ComposeFrontAboveBack(const CPicture& front, const CPicture& back);

enum class CardSide { Front, Back };

class CTwoSidedSequence {
public:
    // A press of the two-sided button: the side it takes (front first, then back,
    // then front again). Marks a still frame as expected.
    CardSide Press();
    // True between the first press and the end of the sequence.
    bool Active() const;
    // True once: when a press asked for the still frame now arriving. Such a frame
    // belongs to the sequence even if it was cancelled meanwhile.
    bool TakeExpectedFrame();
    // A processed side. The front is kept (the result stays empty); the back gives
    // the composed picture and ends the sequence. Nothing when the sequence was
    // cancelled.
    std::optional<CPicture> OnSide(CPicture side);
    // The expected side did not come (processing failed): the next press asks for it again.
    void SideFailed();
    // Forgets the front and ends the sequence.
    void Cancel();
    // Sides taken in the running sequence (0 or 1).
    int SidesTaken() const;

private:
    mutable std::mutex mutex_;
    bool active_ = false;
    int presses_ = 0;  // presses of the running pair: 0 or 1
    int expected_ = 0;  // still frames asked for and not yet arrived
    std::optional<CardSide> pending_;  // the side the frame on its way is for
    CPicture front_;
};

}  // namespace pell
