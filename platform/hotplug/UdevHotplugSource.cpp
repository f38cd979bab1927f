/*
 * Wraps a libudev monitor as a pollable event source. The constructor leaves monitor_ empty if a
 * setup step fails; Fd then returns -1 and Receive returns false, so no exception or separate
 * status is needed.
 */
#include "platform/hotplug/UdevHotplugSource.h"

#include <libudev.h>

namespace pell {
namespace {

// libudev returns null for a property the device lacks; that becomes an empty string.
std::string Text(const char* s)
{
    return s ? std::string(s) : std::string();
}

}  // namespace

void CUdevHotplugSource::UdevDeleter::operator()(udev* u) const
{
    udev_unref(u);
}

void CUdevHotplugSource::MonitorDeleter::operator()(udev_monitor* m) const
{
    udev_monitor_unref(m);
}

CUdevHotplugSource::CUdevHotplugSource() : udev_(udev_new())
{
    if (!udev_)
        return;
    monitor_.reset(udev_monitor_new_from_netlink(udev_.get(), "udev"));
    if (!monitor_)
        return;
    // The subsystem filter is added before receiving is enabled, so it already applies to the
    // first event.
    if (udev_monitor_filter_add_match_subsystem_devtype(monitor_.get(), "video4linux", nullptr) < 0 ||
        udev_monitor_enable_receiving(monitor_.get()) < 0)
        monitor_.reset();
}

CUdevHotplugSource::~CUdevHotplugSource()
{
    monitor_.reset();
    udev_.reset();
}

int CUdevHotplugSource::Fd() const
{
    return monitor_ ? udev_monitor_get_fd(monitor_.get()) : -1;
}

bool CUdevHotplugSource::Receive(RawDeviceEvent& event)
{
    if (!monitor_)
        return false;
    udev_device* device = udev_monitor_receive_device(monitor_.get());
    if (!device)
        return false;
    // The strings belong to the device, so they are copied before its reference is released below.
    event.action = Text(udev_device_get_action(device));
    event.subsystem = Text(udev_device_get_subsystem(device));
    event.devNode = Text(udev_device_get_devnode(device));
    event.sysName = Text(udev_device_get_sysname(device));
    udev_device_unref(device);
    return true;
}

}  // namespace pell
