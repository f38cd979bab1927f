#include "analysis/components/BoxMerging.h"

#include "analysis/components/BoxGeometry.h"

namespace pell {

std::vector<cv::Rect> MergeOverlapping(std::vector<cv::Rect> boxes)
{
    return MergeUntilStable(std::move(boxes), [](const cv::Rect& existing, const cv::Rect& box, cv::Rect& merged) {
        if (!Overlap(existing, box))
            return false;
        merged = UnionBox(existing, box);
        return true;
    });
}

}  // namespace pell
