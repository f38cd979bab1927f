#include "platform/hotplug/HotplugMonitor.h"

#include "platform/fault/CatchAll.h"
#include "platform/hotplug/UdevHotplugSource.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace pell {

CHotplugMonitor::CHotplugMonitor() : CHotplugMonitor(std::make_unique<CUdevHotplugSource>()) {}

CHotplugMonitor::CHotplugMonitor(std::unique_ptr<IHotplugSource> source) : source_(std::move(source)) {}

CHotplugMonitor::~CHotplugMonitor()
{
    Stop();
}

bool CHotplugMonitor::Start(Callback callback)
{
    // A thread whose Run has ended by itself stays joinable, so Stop must be called before another
    // Start.
    if (thread_.joinable() || !source_ || source_->Fd() < 0 || !callback)
        return false;
    wake_ = UniqueFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!wake_)
        return false;
    callback_ = std::move(callback);
    thread_ = std::thread(&CHotplugMonitor::Run, this);
    return true;
}

void CHotplugMonitor::Stop()
{
    if (!thread_.joinable())
        return;
    const uint64_t one = 1;
    // Writing makes the eventfd readable and so ends the endless poll in Run.
    while (write(wake_.get(), &one, sizeof one) < 0 && errno == EINTR) {
    }
    thread_.join();
    wake_.Close();
    callback_ = nullptr;
}

void CHotplugMonitor::Run()
{
    pollfd fds[2] = {{wake_.get(), POLLIN, 0}, {source_->Fd(), POLLIN, 0}};
    for (;;) {
        fds[0].revents = fds[1].revents = 0;
        const int ready = poll(fds, 2, -1);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[0].revents != 0)
            return;
        if (fds[1].revents & (POLLERR | POLLHUP | POLLNVAL))
            return;
        if (fds[1].revents & POLLIN) {
            // What the callback (or the decoding) throws loses that event only.
            CatchAll([&] {
                RawDeviceEvent raw;
                if (!source_->Receive(raw))
                    return;
                if (auto event = ToHotplugEvent(raw))
                    callback_(*event);
            });
        }
    }
}

}  // namespace pell
