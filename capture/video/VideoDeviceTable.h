#pragma once
// The process-wide table of cameras, shared by every capture engine: at most
// kCapacity entries, each with its names, its device path, the provider that opens
// it and the maker's device object of that camera.
//
// Device objects are shared: an engine that opened a camera keeps its object
// alive even after the table was cleared or re-enumerated.

#include "capture/video/CameraProvider.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace pell {

class CVideoDeviceTable {
public:
    static constexpr int kCapacity = 10;

    // Providers in enumeration order and the maker's list (may be null) are borrowed.
    CVideoDeviceTable(std::vector<ICameraProvider*> providers, IMakerDeviceList* makerList);

    // Refills the table: the maker's list is refreshed, then every provider asked.
    // 0 when cameras were found, 1 when there is none.
    int Enumerate();
    // Empties the table (device objects are released unless an engine holds one).
    void Clear();

    int Count() const;
    // Empty texts / null for an index outside the table.
    std::string DisplayName(int index) const;
    std::string FriendlyName(int index) const;
    std::string DevicePath(int index) const;
    std::shared_ptr<IMakerDevice> MakerDevice(int index) const;
    std::vector<std::string> DisplayNames() const;
    std::vector<std::string> FriendlyNames() const;
    // Index of the entry with this display name, -1 when none.
    int IndexOf(const std::string& displayName) const;
    // Opens the camera of an entry; null for a bad index or a camera that cannot be opened.
    std::unique_ptr<ICaptureDevice> Open(int index) const;

private:
    struct Entry {
        CameraDescription camera;
        ICameraProvider* provider = nullptr;
        std::shared_ptr<IMakerDevice> makerDevice;
    };
    const Entry* At(int index) const;
    std::vector<std::string> Names(std::string CameraDescription::*name) const;

    std::vector<ICameraProvider*> providers_;
    IMakerDeviceList* makerList_;
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
};

}  // namespace pell
