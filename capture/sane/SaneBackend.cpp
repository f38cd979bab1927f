/*
 * Lists the cameras as SANE devices and keeps at most one open scanner per camera index. A
 * device's name is its position in the list, which Open parses back into the index. The index is
 * reserved in busy_ before the camera opens and freed after its scanner is destroyed, so mutex_
 * need not be held during either. Cancel bypasses the map and its mutex through an array of atomic
 * pointers.
 */
#include "capture/sane/SaneBackend.h"

#include "capture/video/SystemVideoDevices.h"

#include <cstring>

namespace pell {

int SaneDeviceIndex(const char* name)
{
    if (!name || !*name)
        return 0;
    const size_t prefix = std::strlen(kSaneDevicePrefix);
    const char* digits = std::strncmp(name, kSaneDevicePrefix, prefix) == 0 ? name + prefix : name;
    // Three digits at most keep the index at 999 or below, so the sum cannot overflow.
    // "pellcapdesk:12" gives 12, but the bare prefix gives -1.
    if (!*digits || std::strlen(digits) > 3)
        return -1;
    int index = 0;
    for (const char* c = digits; *c; ++c) {
        if (*c < '0' || *c > '9')
            return -1;
        index = index * 10 + (*c - '0');
    }
    return index;
}

CSaneBackend::CSaneBackend(std::string programFolder) : programFolder_(std::move(programFolder)) {}

CSaneBackend::~CSaneBackend()
{
    std::lock_guard lock(mutex_);
    open_.clear();
}

std::vector<std::string> CSaneBackend::CameraNames() const
{
    CSystemVideoDevices cameras(programFolder_, DemoCameraPolicy::FromEnvironment());
    cameras.Table().Enumerate();
    return cameras.Table().FriendlyNames();
}

const SANE_Device** CSaneBackend::Devices()
{
    // The cameras are enumerated before the lock is taken, so other calls need not wait for it.
    const std::vector<std::string> names = CameraNames();
    std::lock_guard lock(mutex_);
    devices_.clear();
    deviceList_.clear();
    for (size_t i = 0; i < names.size(); ++i) {
        auto e = std::make_unique<DeviceEntry>();
        e->name = std::to_string(i);
        e->vendor = "PellCapdesk";
        e->model = names[i];
        e->type = "document camera";
        // These pointers lead into the entry's own strings. The entry sits on the heap, so growth
        // of devices_ does not move them.
        e->device.name = e->name.c_str();
        e->device.vendor = e->vendor.c_str();
        e->device.model = e->model.c_str();
        e->device.type = e->type.c_str();
        deviceList_.push_back(&e->device);
        devices_.push_back(std::move(e));
    }
    deviceList_.push_back(nullptr);
    return deviceList_.data();
}

SANE_Status CSaneBackend::Open(const char* name, SANE_Handle& handle)
{
    handle = nullptr;
    const int index = SaneDeviceIndex(name);
    if (index < 0)
        return SANE_STATUS_INVAL;
    {
        std::lock_guard lock(mutex_);
        // A second open of the same camera fails here, even while the first is still in progress.
        if (!busy_.insert(index).second)
            return SANE_STATUS_DEVICE_BUSY;
    }
    SANE_Status status = SANE_STATUS_IO_ERROR;
    std::unique_ptr<CSaneScanner> scanner;
    try {
        scanner = CSaneScanner::Open(programFolder_, index, status);
    } catch (...) {
        scanner.reset();
        status = SANE_STATUS_IO_ERROR;
    }
    std::lock_guard lock(mutex_);
    CSaneScanner* registered = nullptr;
    // A failed exchange writes the slot's occupant into `registered`, so it must be null again
    // before the next slot is tried.
    for (size_t i = 0; scanner && i < kMostOpen; ++i)
        if (cancellable_[i].compare_exchange_strong(registered, scanner.get()))
            break;
        else
            registered = nullptr;
    if (!scanner) {
        busy_.erase(index);
        return status;
    }
    handle = scanner.get();
    open_[handle] = {index, std::move(scanner)};
    return SANE_STATUS_GOOD;
}

void CSaneBackend::Close(SANE_Handle handle)
{
    std::unique_ptr<CSaneScanner> scanner;
    int index = -1;
    {
        std::lock_guard lock(mutex_);
        auto it = open_.find(handle);
        if (it == open_.end())
            return;
        index = it->second.first;
        scanner = std::move(it->second.second);
        open_.erase(it);
    }
    // The slots are cleared before the scanner is destroyed, so a later Cancel no longer finds its
    // address.
    for (std::atomic<CSaneScanner*>& slot : cancellable_) {
        CSaneScanner* expected = scanner.get();
        slot.compare_exchange_strong(expected, nullptr);
    }
    // The camera is released before another open may take it.
    scanner.reset();
    std::lock_guard lock(mutex_);
    busy_.erase(index);
}

void CSaneBackend::Cancel(SANE_Handle handle)
{
    // The handle is the scanner's address and is merely compared, so an unknown one has no effect.
    for (std::atomic<CSaneScanner*>& slot : cancellable_) {
        CSaneScanner* scanner = slot.load();
        if (scanner && scanner == handle)
            scanner->Cancel();
    }
}

CSaneScanner* CSaneBackend::Scanner(SANE_Handle handle)
{
    // The pointer does not own the scanner and holds until Close destroys it.
    std::lock_guard lock(mutex_);
    auto it = open_.find(handle);
    return it == open_.end() ? nullptr : it->second.second.get();
}

}  // namespace pell
