#pragma once
// A detector for the tracker tests: DetectDocuments answers through a replaceable
// function and records what it was given, SetDocumentStable records its words.

#include "capture/image/IDocumentAreaDetector.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace pell::test {

class ScriptedDetector : public IDocumentAreaDetector {
public:
    using Detector = std::function<int(const uint8_t* pixels, int width, int height, IntRect effect, ImagePoint* points,
                                       float* angles, int* count)>;

    void SetAnswer(Detector detector)
    {
        std::lock_guard guard(lock_);
        detector_ = std::move(detector);
    }
    int DetectCalls() const { return detectCalls_; }
    IntRect LastEffectRect() const
    {
        std::lock_guard guard(lock_);
        return lastEffect_;
    }
    std::vector<int> StableFlags() const
    {
        std::lock_guard guard(lock_);
        return stableFlags_;
    }

    int DetectDocuments(const uint8_t* pixels, int width, int height, IntRect effectRect, ImagePoint* points, float* angles,
                        int* count) override
    {
        std::lock_guard guard(lock_);
        ++detectCalls_;
        lastEffect_ = effectRect;
        *count = 0;
        return detector_ ? detector_(pixels, width, height, effectRect, points, angles, count) : 0;
    }
    void SetDocumentStable(int stable) override
    {
        std::lock_guard guard(lock_);
        stableFlags_.push_back(stable);
    }

private:
    mutable std::mutex lock_;
    Detector detector_;
    std::atomic<int> detectCalls_{0};
    IntRect lastEffect_;
    std::vector<int> stableFlags_;
};

// A detector that reports one fixed box.
inline ScriptedDetector::Detector OneBox(IntRect box, float angle)
{
    return [box, angle](const uint8_t*, int, int, IntRect, ImagePoint* points, float* angles, int* count) {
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
