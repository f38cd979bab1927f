#pragma once
// A procedure clock that moves only when the procedure waits: a 15-second run ends
// at once, and every tick lands on an exact millisecond.

#include "capture/dialogs/settings/ProcedureClock.h"

#include <atomic>
#include <functional>

namespace pell::test {

class FakeProcedureClock final : public IProcedureClock {
public:
    int64_t NowMs() override { return now_.load(); }
    bool WaitMs(int ms, std::stop_token stop) override
    {
        if (onWait)
            onWait(now_.load());
        now_ += ms;
        return !stop.stop_requested();
    }
    // Called at every wait with the time before it (the procedure's worker thread).
    std::function<void(int64_t)> onWait;

private:
    std::atomic<int64_t> now_{1'000'000};
};

}  // namespace pell::test
