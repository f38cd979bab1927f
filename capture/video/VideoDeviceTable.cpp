/*
 * Keeps the list of cameras found by the providers, and pairs each with its maker device, if there
 * is one. Enumerate builds a new list aside and puts it in place under the mutex; the readers
 * return copies or shared pointers, so their results outlast a later Enumerate. An index is valid
 * for one enumeration, while the display name, made distinct here, finds a camera again.
 */
#include "capture/video/VideoDeviceTable.h"

#include <algorithm>

namespace pell {

CVideoDeviceTable::CVideoDeviceTable(std::vector<ICameraProvider*> providers, IMakerDeviceList* makerList)
    : providers_(std::move(providers)), makerList_(makerList)
{
}

// Returns 0 when cameras were found and 1 when not. The mutex is not held while providers search,
// so readers in that time see an empty table.
int CVideoDeviceTable::Enumerate()
{
    if (makerList_)
        makerList_->DetectDevice();
    Clear();
    std::vector<Entry> found;
    auto collect = [&](ICameraProvider* provider) {
        for (CameraDescription& camera : provider->Enumerate()) {
            if (int(found.size()) >= kCapacity)
                return;
            // A display name identifies its camera: a second camera with the same
            // name (same ids on the same bus path) gets its node added.
            if (std::any_of(found.begin(), found.end(), [&](const Entry& e) { return e.camera.displayName == camera.displayName; }))
                camera.displayName += "#" + camera.devicePath;
            Entry e;
            e.camera = std::move(camera);
            e.provider = provider;
            found.push_back(std::move(e));
        }
    };
    for (ICameraProvider* p : providers_)
        if (!p->OnlyWhenNoOtherCamera())
            collect(p);
    // Fallback providers are asked after the others found nothing, so their cameras do not appear
    // next to others.
    if (found.empty())
        for (ICameraProvider* p : providers_)
            if (p->OnlyWhenNoOtherCamera())
                collect(p);
    for (Entry& e : found) {
        // The camera's own provider has precedence; the maker list is asked when it has no device
        // to offer.
        std::unique_ptr<IMakerDevice> maker = e.provider->CreateMakerDevice(e.camera);
        if (!maker && makerList_)
            maker = makerList_->CreateDevice(e.camera.displayName, e.camera.friendlyName, e.camera.devicePath);
        e.makerDevice = std::move(maker);
    }
    std::lock_guard lock(mutex_);
    entries_ = std::move(found);
    return entries_.empty() ? 1 : 0;
}

void CVideoDeviceTable::Clear()
{
    // Declared before the lock and so destroyed after it: the old maker devices are released with
    // the mutex free.
    std::vector<Entry> old;
    std::lock_guard lock(mutex_);
    old.swap(entries_);
}

int CVideoDeviceTable::Count() const
{
    std::lock_guard lock(mutex_);
    return int(entries_.size());
}

// The caller must hold mutex_ and use the pointer before letting go, as the next Enumerate
// replaces the entries.
const CVideoDeviceTable::Entry* CVideoDeviceTable::At(int index) const
{
    return index >= 0 && index < int(entries_.size()) ? &entries_[size_t(index)] : nullptr;
}

std::string CVideoDeviceTable::DisplayName(int index) const
{
    std::lock_guard lock(mutex_);
    const Entry* e = At(index);
    return e ? e->camera.displayName : std::string();
}

std::string CVideoDeviceTable::FriendlyName(int index) const
{
    std::lock_guard lock(mutex_);
    const Entry* e = At(index);
    return e ? e->camera.friendlyName : std::string();
}

std::string CVideoDeviceTable::DevicePath(int index) const
{
    std::lock_guard lock(mutex_);
    const Entry* e = At(index);
    return e ? e->camera.devicePath : std::string();
}

std::shared_ptr<IMakerDevice> CVideoDeviceTable::MakerDevice(int index) const
{
    std::lock_guard lock(mutex_);
    const Entry* e = At(index);
    return e ? e->makerDevice : nullptr;
}

std::vector<std::string> CVideoDeviceTable::Names(std::string CameraDescription::*name) const
{
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    for (const Entry& e : entries_)
        names.push_back(e.camera.*name);
    return names;
}

std::vector<std::string> CVideoDeviceTable::DisplayNames() const
{
    return Names(&CameraDescription::displayName);
}

std::vector<std::string> CVideoDeviceTable::FriendlyNames() const
{
    return Names(&CameraDescription::friendlyName);
}

int CVideoDeviceTable::IndexOf(const std::string& displayName) const
{
    std::lock_guard lock(mutex_);
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].camera.displayName == displayName)
            return int(i);
    return -1;
}

std::unique_ptr<ICaptureDevice> CVideoDeviceTable::Open(int index) const
{
    CameraDescription camera;
    ICameraProvider* provider = nullptr;
    {
        // The entry is copied so that the camera can be opened without blocking the table's other
        // users.
        std::lock_guard lock(mutex_);
        const Entry* e = At(index);
        if (!e)
            return nullptr;
        camera = e->camera;
        provider = e->provider;
    }
    return provider->OpenCamera(camera);
}

}  // namespace pell
