/*
 * Holds what one calculation or crop leaves behind for later queries. Calculate wraps the caller's
 * frame, searches the permitted region and stores the results as C records, which BoxCount, BoxAt
 * and FrameSize then read. Crop works from the box it is given, not from the stored ones, and
 * fills the picture that CutOut hands out. The settings affect only later calculations. Each
 * public method takes the lock itself, so none may call another while holding it.
 */
#include "outside/detector/DetectorState.h"

#include "outside/detector/BottomUpFrame.h"

#include <algorithm>
#include <cmath>

namespace pell {

CropDocumentBox ToDocumentBox(const FoundDocument& doc)
{
    CropDocumentBox box{};
    for (int i = 0; i < 4; ++i) {
        // The finder ran on stored rows, so y already counts upward from the bottom and needs no
        // flip here.
        box.corners[i].x = static_cast<int32_t>(std::lround(doc.quad.corners[i].x));
        box.corners[i].y = static_cast<int32_t>(std::lround(doc.quad.corners[i].y));
    }
    box.angle = doc.angle;
    // Fractions become rounded thousandths: a score of 0.8734 is stored as 873.
    box.data[0] = static_cast<int32_t>(std::lround(doc.score * 1000));
    box.data[1] = static_cast<int32_t>(std::lround(doc.areaShare * 1000));
    return box;
}

void CDetectorState::Reset()
{
    std::lock_guard guard(lock_);
    effect_ = {};
    multi_ = false;
    boxes_.clear();
    frameWidth_ = frameHeight_ = 0;
    cutOut_ = {};
}

void CDetectorState::SetEffectRect(const CropEffectRect& rect)
{
    std::lock_guard guard(lock_);
    effect_ = rect;
}

void CDetectorState::SetMultiCrop(bool multi)
{
    std::lock_guard guard(lock_);
    multi_ = multi;
}

// Takes no lock: Calculate calls it with lock_ held, and locking the non-recursive mutex again
// would deadlock.
cv::Rect CDetectorState::StoredRegion(int width, int height) const
{
    const cv::Rect whole(0, 0, width, height);
    if (effect_.left == 0 && effect_.top == 0 && effect_.right == 0 && effect_.bottom == 0)
        return whole;
    const int left = std::clamp(effect_.left, 0, width), right = std::clamp(effect_.right, 0, width);
    const int top = std::clamp(effect_.top, 0, height), bottom = std::clamp(effect_.bottom, 0, height);
    // A rectangle wholly outside the frame clamps to nothing and gives an empty region, not the
    // whole frame.
    if (right <= left || bottom <= top)
        return {};
    // Top-down rows [top, bottom) are stored rows [height − bottom, height − top).
    return cv::Rect(left, height - bottom, right - left, bottom - top);
}

bool CDetectorState::Calculate(const uint8_t* pixels, int width, int height, int bytesPerPixel)
{
    std::lock_guard guard(lock_);
    // Cleared before the frame is checked, so an invalid frame cannot leave boxes of an earlier
    // one behind.
    boxes_.clear();
    const cv::Mat frame = WrapStoredRows(pixels, width, height, bytesPerPixel);
    if (frame.empty()) {
        frameWidth_ = frameHeight_ = 0;
        return false;
    }
    frameWidth_ = width;
    frameHeight_ = height;
    const cv::Rect region = StoredRegion(width, height);
    // An empty region still counts as analysed: the frame size is kept and there are no boxes.
    if (region.empty())
        return true;
    std::vector<FoundDocument> found = finder_.Find(frame, region);
    if (!multi_ && found.size() > 1) {
        // The best single document: large and well supported by its edges.
        const auto best = std::max_element(found.begin(), found.end(), [](const FoundDocument& a, const FoundDocument& b) {
            // A share of 0.30 with score 0.5 weighs 0.30, while a share of 0.25 with score 0.9
            // weighs 0.35 and wins despite being smaller.
            return a.areaShare * (0.5 + a.score) < b.areaShare * (0.5 + b.score);
        });
        // The braces copy the chosen document before the vector holding it is overwritten.
        found = {*best};
    }
    for (const FoundDocument& doc : found)
        boxes_.push_back(ToDocumentBox(doc));
    return true;
}

int CDetectorState::BoxCount() const
{
    std::lock_guard guard(lock_);
    return static_cast<int>(boxes_.size());
}

CropDocumentBox CDetectorState::BoxAt(int index) const
{
    std::lock_guard guard(lock_);
    if (index < 0 || index >= static_cast<int>(boxes_.size()))
        return CropDocumentBox{};
    return boxes_[static_cast<size_t>(index)];
}

void CDetectorState::FrameSize(int& width, int& height) const
{
    std::lock_guard guard(lock_);
    width = frameWidth_;
    height = frameHeight_;
}

bool CDetectorState::Crop(const uint8_t* pixels, int width, int height, int bytesPerPixel, const CropDocumentBox& box)
{
    std::lock_guard guard(lock_);
    const cv::Mat picture = WrapStoredRows(pixels, width, height, bytesPerPixel);
    Quad quad;
    for (int i = 0; i < 4; ++i)
        quad.corners[i] = cv::Point2f(static_cast<float>(box.corners[i].x), static_cast<float>(box.corners[i].y));
    return CropQuad(picture, quad, cutOut_);
}

const uint8_t* CDetectorState::CutOut(int& width, int& height) const
{
    std::lock_guard guard(lock_);
    width = cutOut_.width;
    height = cutOut_.height;
    // An empty vector's data() may be non-null, so null is returned explicitly. Otherwise the
    // pointer refers to cutOut_'s own buffer, which the caller must not free.
    return cutOut_.pixels.empty() ? nullptr : cutOut_.pixels.data();
}

}  // namespace pell
