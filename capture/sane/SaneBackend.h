#pragma once
// The state of the scanner backend behind the SANE entry points: the installation
// it belongs to, the device list handed to the front end, and the open cameras (a
// camera opens once at a time).

#include "capture/sane/SaneScanner.h"

#include <sane/sane.h>

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace pell {

// SANE's dll backend shows a device as "pellcapdesk:<name>" and hands the name
// without its prefix to the backend; a front end that loads the library directly
// may give either form.
inline constexpr const char* kSaneDevicePrefix = "pellcapdesk:";

// The camera index of a device name "<index>" or "pellcapdesk:<index>" (an empty
// name is the first camera); -1 for any other text.
int SaneDeviceIndex(const char* name);

class CSaneBackend {
public:
    // `programFolder` ends with "/".
    explicit CSaneBackend(std::string programFolder);
    ~CSaneBackend();

    // One entry per camera the engine lists; valid until the next call.
    const SANE_Device** Devices();
    SANE_Status Open(const char* name, SANE_Handle& handle);
    void Close(SANE_Handle handle);
    // Null for a handle this backend did not give out.
    CSaneScanner* Scanner(SANE_Handle handle);
    // Cancels the scan of an open handle without taking a lock: front ends call it
    // from signal handlers.
    void Cancel(SANE_Handle handle);

private:
    struct DeviceEntry {
        std::string name, vendor, model, type;
        SANE_Device device{};
    };
    std::vector<std::string> CameraNames() const;

    std::string programFolder_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<DeviceEntry>> devices_;
    std::vector<const SANE_Device*> deviceList_;
    std::map<SANE_Handle, std::pair<int, std::unique_ptr<CSaneScanner>>> open_;
    std::set<int> busy_;
    // The open scanners again, for Cancel.
    static constexpr size_t kMostOpen = 16;
    std::array<std::atomic<CSaneScanner*>, kMostOpen> cancellable_{};
};

}  // namespace pell
