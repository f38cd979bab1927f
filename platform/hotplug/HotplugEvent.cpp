/*
 * Filters raw device events by subsystem, node and action, and copies the names of those that
 * pass; other actions, such as "change", give no event.
 */
#include "platform/hotplug/HotplugEvent.h"

namespace pell {

std::optional<HotplugEvent> ToHotplugEvent(const RawDeviceEvent& raw)
{
    if (raw.subsystem != "video4linux" || raw.devNode.empty())
        return std::nullopt;
    HotplugEvent event;
    if (raw.action == "add")
        event.kind = HotplugEvent::Kind::Arrival;
    else if (raw.action == "remove")
        event.kind = HotplugEvent::Kind::Removal;
    else
        return std::nullopt;
    event.devNode = raw.devNode;
    event.sysName = raw.sysName;
    return event;
}

}  // namespace pell
