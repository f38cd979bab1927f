#pragma once
// The binding to the document-box detector library, loaded at run time by path.
// The library keeps the boxes of its last calculation between calls, so every detect
// call and every crop sequence runs inside one Session, which holds the binding's
// lock: the tracker thread and a capture thread never interleave their calls.
// Without the library, or when one of its ten entry points is missing, the binding is
// unbound and every call reports no boxes.

#include "capture/image/detector/DocumentBox.h"
#include "platform/picture/Picture.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace pell {

class CDetectorBinding {
    struct EntryPoints;

public:
    // Loads the library at `libraryPath`, looks up the entry points and calls
    // InitialCrop(0). A missing file or entry point leaves the binding unbound.
    explicit CDetectorBinding(const std::string& libraryPath);
    // UnInitialCrop(0), then unloads the library.
    ~CDetectorBinding();
    CDetectorBinding(const CDetectorBinding&) = delete;
    CDetectorBinding& operator=(const CDetectorBinding&) = delete;

    bool IsBound() const { return entries_ != nullptr; }

    // Exclusive use of the library for one sequence of calls. Every call passes 0 as
    // the library's first argument; unbound, the calls do nothing and report nothing.
    class Session {
    public:
        void SetMultiCrop(int multiCrop);
        void SetEffectRect(EffectRect rect);
        // Pixels: 24-bit, bottom-up, rows padded to 4 bytes.
        void CalculateBoxes(const uint8_t* pixels, int width, int height);
        int BoxCount();
        DocumentBox BoxAt(int index);
        // Size of the frame the current boxes were found in (0 × 0 unbound).
        void PreviewSize(int& width, int& height);
        // Cuts `box` out of the picture (bytes per pixel 3); false when the library
        // returns no picture.
        bool CropByBox(const uint8_t* pixels, int width, int height, int bytesPerPixel, const DocumentBox& box,
                       CPicture& out);
        bool IsBound() const { return entries_ != nullptr; }

    private:
        friend class CDetectorBinding;
        Session(std::mutex& mutex, const EntryPoints* entries) : lock_(mutex), entries_(entries) {}
        std::unique_lock<std::mutex> lock_;
        const EntryPoints* entries_;
    };
    Session Lock() { return Session(mutex_, entries_.get()); }

private:
    void* module_ = nullptr;  // dlopen handle, closed by the destructor
    std::unique_ptr<EntryPoints> entries_;
    std::mutex mutex_;
};

}  // namespace pell
