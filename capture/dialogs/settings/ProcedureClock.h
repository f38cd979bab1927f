#pragma once
// The time source of the camera procedures, so tests can run a 15-second procedure
// at once on a fake clock.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <stop_token>

namespace pell {

class IProcedureClock {
public:
    virtual ~IProcedureClock() = default;
    // Milliseconds on a steady clock.
    virtual int64_t NowMs() = 0;
    // Waits `ms` milliseconds; false when a stop was requested meanwhile.
    virtual bool WaitMs(int ms, std::stop_token stop) = 0;
};

// The steady clock; a wait ends early when the procedure is stopped.
class CSteadyProcedureClock final : public IProcedureClock {
public:
    int64_t NowMs() override
    {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
    bool WaitMs(int ms, std::stop_token stop) override
    {
        std::unique_lock lock(mutex_);
        return !wake_.wait_for(lock, stop, std::chrono::milliseconds(ms), [] { return false; }) &&
               !stop.stop_requested();
    }

private:
    std::mutex mutex_;
    std::condition_variable_any wake_;
};

}  // namespace pell
