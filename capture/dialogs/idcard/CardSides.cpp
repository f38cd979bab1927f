/*
 * Joins two card pictures into one and keeps the state of the two-press capture that delivers
 * them. Press chooses the side and counts an expected frame, TakeExpectedFrame claims the arriving
 * frame, and OnSide stores the front or returns the composed picture. SideFailed and Cancel step
 * back or end the sequence. All state of the sequence is read and changed under its one mutex.
 */
#include "capture/dialogs/idcard/CardSides.h"

#include <algorithm>

namespace pell {

namespace {

CPicture As24Bit(const CPicture& picture)
{
    CPicture copy = picture;
    if (copy.GetBpp() != 24)
        copy.IncreaseBpp(24);
    return copy;
}

}  // namespace

CPicture ComposeFrontAboveBack(const CPicture& frontSide, const CPicture& backSide)
{
    if (!frontSide.IsValid() || !backSide.IsValid())
        return {};
    const CPicture front = As24Bit(frontSide);
    CPicture canvas = As24Bit(backSide);
    // Taken before Expand changes the canvas. A 1000 × 600 front and a 900 × 650 back give a 1000
    // × 1250 canvas, with the front mixed in at y = -650.
    const int backHeight = canvas.GetHeight();
    const Bgr white{255, 255, 255};
    // The back grows by the front's height at the top (and to the front's width);
    // the front then lands in the added top area, its bottom-left corner on the back's
    // top-left corner.
    if (!canvas.Expand(0, front.GetHeight(), std::max(0, front.GetWidth() - canvas.GetWidth()), 0, white))
        return {};
    if (!canvas.Mix(front, 0, -backHeight))
        return {};
    return canvas;
}

CardSide CTwoSidedSequence::Press()
{
    std::lock_guard lock(mutex_);
    // A new sequence drops any old front but keeps expected_, as frames asked for earlier may
    // still arrive.
    if (!active_) {
        active_ = true;
        presses_ = 0;
        front_.Clear();
    }
    const CardSide side = presses_ == 0 ? CardSide::Front : CardSide::Back;
    // Toggles 0 and 1, so the next press takes the other side.
    presses_ = 1 - presses_;
    ++expected_;
    pending_ = side;
    return side;
}

bool CTwoSidedSequence::Active() const
{
    std::lock_guard lock(mutex_);
    return active_;
}

// The count survives Cancel. After a press and a cancel, the late frame still gives true here, and
// OnSide then drops it because the sequence is no longer active.
bool CTwoSidedSequence::TakeExpectedFrame()
{
    std::lock_guard lock(mutex_);
    if (expected_ == 0)
        return false;
    --expected_;
    return true;
}

std::optional<CPicture> CTwoSidedSequence::OnSide(CPicture side)
{
    std::lock_guard lock(mutex_);
    if (!active_ || !pending_)
        return std::nullopt;
    const CardSide which = *pending_;
    pending_.reset();
    if (which == CardSide::Front) {
        front_ = std::move(side);
        return std::nullopt;
    }
    if (!front_.IsValid()) {
        // The back came without a front: start the pair again.
        presses_ = 0;
        return std::nullopt;
    }
    // If the back is invalid, the result is a filled optional with an invalid picture, and the
    // sequence ends all the same.
    CPicture composed = ComposeFrontAboveBack(front_, side);
    active_ = false;
    presses_ = 0;
    front_.Clear();
    return composed;
}

// Press has already moved presses_ on, so it is set back to the failed side: 0 for the front, 1
// for the back. A front already taken is kept when the back fails.
void CTwoSidedSequence::SideFailed()
{
    std::lock_guard lock(mutex_);
    if (pending_)
        presses_ = *pending_ == CardSide::Front ? 0 : 1;
    pending_.reset();
}

void CTwoSidedSequence::Cancel()
{
    std::lock_guard lock(mutex_);
    active_ = false;
    presses_ = 0;
    pending_.reset();
    front_.Clear();
}

// Never 2, because the back's arrival ends the sequence.
int CTwoSidedSequence::SidesTaken() const
{
    std::lock_guard lock(mutex_);
    return active_ && front_.IsValid() ? 1 : 0;
}

}  // namespace pell
