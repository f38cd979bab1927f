/*
 * A test installs a function, the code under test calls DetectDocuments and SetDocumentStable, and
 * the test reads the records back through the accessors. One mutex covers the function, the last
 * rectangle and the flag list, so both sides may run on different threads; the call counter is
 * atomic and read without it. OneBox builds a ready-made function for tests that need a constant
 * answer.
 */
#pragma once
// An image control for the tracker tests: DetectDocuments answers through a
// replaceable function and records what it was given; everything else is inert.

#include "capture/image/IImageControl.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace pell::test {

class ScriptedImageControl : public IImageControl {
public:
    using Detector = std::function<int(const uint8_t* pixels, int width, int height, IntRect effect, ImagePoint* points,
                                       float* angles, int* count)>;

    void SetDetector(Detector detector)
    {
        std::lock_guard guard(lock_);
        // An empty function is accepted too: DetectDocuments then goes back to answering 0 with no
        // documents.
        detector_ = std::move(detector);
    }
    // Takes no lock, so a detector may read it while it runs; the count then already includes the
    // current call.
    int DetectCalls() const { return detectCalls_; }
    IntRect LastEffectRect() const
    {
        std::lock_guard guard(lock_);
        return lastEffect_;
    }
    std::vector<int> StableFlags() const
    {
        // The copy is made under the lock, so a test can walk through it while further flags are
        // being added.
        std::lock_guard guard(lock_);
        return stableFlags_;
    }

    int DetectDocuments(const uint8_t* pixels, int width, int height, IntRect effectRect, ImagePoint* points, float* angles,
                        int* count) override
    {
        // Held until the detector has returned. The mutex is not recursive, so a detector must not
        // call SetDetector, SetDocumentStable, LastEffectRect or StableFlags on this same control.
        std::lock_guard guard(lock_);
        ++detectCalls_;
        // Recorded before the detector runs, and also when none is set. The count is cleared next,
        // so a detector that returns early leaves it at 0.
        lastEffect_ = effectRect;
        *count = 0;
        return detector_ ? detector_(pixels, width, height, effectRect, points, angles, count) : 0;
    }
    void SetDocumentStable(int stable) override
    {
        std::lock_guard guard(lock_);
        // Repeated values are kept, in call order, so a test can check how often the flag was sent
        // as well as its last value.
        stableFlags_.push_back(stable);
    }

    // From here on the arguments are ignored and no record changes; GetImage, for one, leaves its
    // output parameters unwritten.
    int SetImage(const uint8_t*, int, int, int, int) override { return 0; }
    int SetOutputScale(float, float) override { return 1; }
    std::string Capture(const std::string&) override { return {}; }
    std::string SaveImage(const std::string&) override { return {}; }
    std::string GetLastFailure() override { return {}; }
    int ProcessImage() override { return 0; }
    const uint8_t* GetImage(int*, int*, int*, int*) override { return nullptr; }
    int SetSecondImage(const uint8_t*, int, int) override { return 0; }
    std::string SaveSecondImage(const std::string&) override { return {}; }
    std::string MergeToTiff(const std::vector<std::string>&) override { return {}; }
    std::string MergeToPdf(const std::vector<std::string>&) override { return {}; }
    int IsNextNameFree() override { return 1; }
    int Initialize() override { return 1; }
    int SetAutoCrop(int) override { return 0; }
    int SetAutoFrame(int) override { return 0; }
    int SetCropAreaEnabled(int) override { return 1; }
    std::vector<std::string> GetFileTypes() override { return {}; }
    std::vector<std::string> GetColorTypes() override { return {}; }
    int GetFileTypeIndex() override { return 0; }
    int GetColorTypeIndex() override { return 0; }
    int SetFileTypeIndex(int) override { return 1; }
    int SetColorTypeIndex(int) override { return 1; }
    std::vector<std::string> GetOcrLanguages() override { return {}; }
    int SetOcrLanguageIndex(int) override { return 0; }
    int OcrToDocument(const std::vector<std::string>&, const std::string&) override { return 1; }
    std::string GetImageInfo(const std::string&) override { return {}; }
    int AddListener(IEventListener*) override { return 0; }
    int RemoveListener(IEventListener*) override { return 1; }
    int RemoveAllListeners() override { return 1; }
    void SetMultiCrop(int) override {}
    int GetMultiCrop() override { return 0; }
    std::vector<std::string> DecodeBarcodes(const uint8_t*, int, int, int) override { return {}; }

private:
    // Mutable because the const accessors lock it as well.
    mutable std::mutex lock_;
    Detector detector_;
    std::atomic<int> detectCalls_{0};
    IntRect lastEffect_;
    std::vector<int> stableFlags_;
};

// A detector that reports one fixed box.
inline ScriptedImageControl::Detector OneBox(IntRect box, float angle)
{
    // Box and angle are captured by value, so the function stays valid after OneBox returns. The
    // caller's arrays need room for four points and one angle.
    return [box, angle](const uint8_t*, int, int, IntRect, ImagePoint* points, float* angles, int* count) {
        // Corners go round from the top left: a box {10, 20, 110, 220} gives (10, 20), (110, 20),
        // (110, 220), (10, 220).
        points[0] = {box.Left, box.Top};
        points[1] = {box.Right, box.Top};
        points[2] = {box.Right, box.Bottom};
        points[3] = {box.Left, box.Bottom};
        angles[0] = angle;
        *count = 1;
        return 1;
    };
}

}  // namespace pell::test
