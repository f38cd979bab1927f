#include "capture/dialogs/settings/CameraProcedures.h"

#include "capture/video/IVideo.h"

#include <algorithm>

namespace pell {

namespace {

// Gives 0 when the camera does not answer with 1, so the caller cannot tell a failed read from a
// true 0.
int ReadCurrent(IVideo& video, int id, int& flags)
{
    int minimum = 0, maximum = 0, step = 0, value = -1;
    flags = 0;
    return video.GetPropertyRange(id, minimum, maximum, step, value, flags) == 1 ? value : 0;
}

ProcedureProgress FocusProgress(int64_t elapsedMs)
{
    ProcedureProgress p;
    const int64_t position = FocusTiming::BarSpeed * elapsedMs;
    // Capped in 64 bits before the cast, so a very long elapsed time cannot overflow the int.
    p.Position = int(std::min<int64_t>(position, 1 << 30));
    // At 5 per millisecond the bar shows up to 2999 ms (14995) and is gone at 3000 ms (15000);
    // with 2-second ticks it is seen at 0 and 2000 and hidden from 4000.
    p.BarVisible = position <= 14999;
    return p;
}

}  // namespace

void BeginFixedExposure(IVideo& video)
{
    video.SetExposureLock(0);
}

void RunFixedExposure(IVideo& video, IProcedureClock& clock, std::stop_token stop, const ProgressSink& sink)
{
    const int64_t start = clock.NowMs();
    int64_t elapsed = 0;
    while (!stop.stop_requested()) {
        elapsed = clock.NowMs() - start;
        if (elapsed >= FixedExposureTiming::DurationMs)
            break;
        sink({int(elapsed), true, true, false, false});
        if (!clock.WaitMs(FixedExposureTiming::TickMs, stop))
            break;
    }
    // Stopped early (the stream is ending): the camera is left free, as a stopped
    // preview always leaves it. The end is reported only once the camera holds
    // what the procedure left it with.
    if (!stop.stop_requested())
        video.SetExposureLock(1);
    ProcedureProgress done;
    done.Position = int(std::min<int64_t>(elapsed, FixedExposureTiming::DurationMs));
    done.BarVisible = false;
    done.LabelVisible = false;
    done.ButtonEnabled = true;
    done.Finished = true;
    sink(done);
}

bool BeginFocus(IVideo& video)
{
    int minimum = 0, maximum = 0, step = 0, value = 0, flags = 0;
    // A value of 0 going in asks for the default, which is then set as the starting point of
    // automatic focus.
    video.GetPropertyRange(VIDEO_PROP_FOCUS, minimum, maximum, step, value, flags);
    return video.SetPropertyValue(VIDEO_PROP_FOCUS, value, VIDEO_FLAG_AUTO) == 1;
}

void RunFocus(IVideo& video, IProcedureClock& clock, std::stop_token stop, const ProgressSink& sink)
{
    const int64_t start = clock.NowMs();
    int flags = 0;
    while (!stop.stop_requested()) {
        const int64_t elapsed = clock.NowMs() - start;
        if (elapsed >= FocusTiming::DurationMs)
            break;
        ReadCurrent(video, VIDEO_PROP_FOCUS, flags);
        sink(FocusProgress(elapsed));
        if (!clock.WaitMs(FocusTiming::TickMs, stop))
            break;
    }
    // Manual at the value the camera settled on: the focus stays where it is.
    // The end is reported once the camera holds it.
    const int found = ReadCurrent(video, VIDEO_PROP_FOCUS, flags);
    if (!stop.stop_requested())
        video.SetPropertyValue(VIDEO_PROP_FOCUS, found, VIDEO_FLAG_MANUAL);
    ProcedureProgress done = FocusProgress(clock.NowMs() - start);
    done.ButtonEnabled = true;
    done.Finished = true;
    sink(done);
}

}  // namespace pell
