#pragma once
// Watches for video devices arriving and leaving and reports them on a thread of
// its own.
//
// The callback runs on the monitor's thread: a window that reacts must post the
// event to its own thread. Stop (and the destructor) returns promptly, after the
// last callback has returned. Start and Stop belong to one owning thread. A callback
// that throws loses that event; the monitor goes on.

#include "platform/hotplug/HotplugEvent.h"
#include "platform/hotplug/IHotplugSource.h"

#include "platform/fs/UniqueFd.h"

#include <functional>
#include <memory>
#include <thread>

namespace pell {

class CHotplugMonitor {
public:
    using Callback = std::function<void(const HotplugEvent&)>;

    // Watches the udev daemon's video4linux events.
    CHotplugMonitor();
    // Watches `source` instead (tests, other event feeds).
    explicit CHotplugMonitor(std::unique_ptr<IHotplugSource> source);
    ~CHotplugMonitor();
    CHotplugMonitor(const CHotplugMonitor&) = delete;
    CHotplugMonitor& operator=(const CHotplugMonitor&) = delete;

    // Starts the thread; false when the source is not open or a thread already runs.
    bool Start(Callback callback);
    void Stop();
    bool IsRunning() const { return thread_.joinable(); }

private:
    void Run();

    std::unique_ptr<IHotplugSource> source_;
    Callback callback_;
    UniqueFd wake_;  // eventfd that ends the thread's wait
    std::thread thread_;
};

}  // namespace pell
