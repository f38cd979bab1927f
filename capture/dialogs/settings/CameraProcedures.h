#pragma once
// The two camera procedures of the general settings page, as state machines that
// run on a worker thread and report to the page through a callback:
//
// Fixed exposure: idle → settling (the exposure lock released, 2 s, progress
// 0 … 2000 every 200 ms) → locked (the camera holds the exposure it found on the
// white page). Focus: idle → focusing (automatic focus, up to 16 s, progress bar
// at 5 × elapsed ms, hidden after 3 s) → fixed (manual focus at the value found).
//
// The callback runs on the worker thread; the page posts what it gets to its own
// thread. Workers call only the engine, never a widget.

#include "capture/dialogs/settings/ProcedureClock.h"

#include <functional>
#include <stop_token>

namespace pell {

class IVideo;

// What the page shows while a procedure runs.
struct ProcedureProgress {
    int Position = 0;
    bool BarVisible = true;
    bool LabelVisible = false;  // the "adjusting" label (fixed exposure only)
    bool ButtonEnabled = false;
    bool Finished = false;
};

using ProgressSink = std::function<void(const ProcedureProgress&)>;

struct FixedExposureTiming {
    static constexpr int DurationMs = 2000;
    static constexpr int TickMs = 200;
};

struct FocusTiming {
    static constexpr int DurationMs = 15000;
    static constexpr int TickMs = 2000;
    static constexpr int BarSpeed = 5;  // the bar moves 5 × faster than the clock
};

// GUI thread, after the exposure-lock dialog closed: releases the lock. The page
// then unchecks automatic exposure, shows bar (0 … 2000) and label and disables
// its button.
void BeginFixedExposure(IVideo& video);
// Worker: the 2-second settling, then the lock. A stop ends it at once, with the
// button enabled again and the exposure left free.
void RunFixedExposure(IVideo& video, IProcedureClock& clock, std::stop_token stop, const ProgressSink& sink);

// GUI thread: automatic focus from the camera's default. False when the camera
// refuses it (nothing else happens then).
bool BeginFocus(IVideo& video);
// Worker: lets the camera focus for 15 s, then fixes the focus it found (not when
// stopped early).
void RunFocus(IVideo& video, IProcedureClock& clock, std::stop_token stop, const ProgressSink& sink);

}  // namespace pell
