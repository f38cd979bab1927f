#pragma once
// The library's state behind the C entry points: the detection settings, the boxes
// of the last calculation with the size of the frame they refer to, and the last
// cut-out picture. One lock guards everything, so the entry points may be called
// from several threads.

#include "outside/detector/CropMutiRect.h"
#include "outside/detector/DocumentFinder.h"
#include "outside/detector/QuadCrop.h"

#include <mutex>
#include <vector>

namespace pell {

class CDetectorState {
public:
    void Reset();
    void SetEffectRect(const CropEffectRect& rect);
    void SetMultiCrop(bool multi);
    // Replaces the boxes by those found in the frame; false (and no boxes) when the
    // frame is invalid.
    bool Calculate(const uint8_t* pixels, int width, int height, int bytesPerPixel);
    int BoxCount() const;
    CropDocumentBox BoxAt(int index) const;
    void FrameSize(int& width, int& height) const;
    bool Crop(const uint8_t* pixels, int width, int height, int bytesPerPixel, const CropDocumentBox& box);
    const uint8_t* CutOut(int& width, int& height) const;

private:
    // The effect rectangle as a region of stored (bottom-up) rows.
    cv::Rect StoredRegion(int width, int height) const;

    mutable std::mutex lock_;
    CropEffectRect effect_{};
    bool multi_ = false;
    std::vector<CropDocumentBox> boxes_;
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    StraightenedPicture cutOut_;
    CDocumentFinder finder_;
};

// Builds the record the library returns for one found document.
CropDocumentBox ToDocumentBox(const FoundDocument& doc);

}  // namespace pell
