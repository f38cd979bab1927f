/*
 * Merges boxes by running union passes until one pass joins nothing.
 */
#include "analysis/components/BoxMerging.h"

namespace pell {

std::vector<cv::Rect> MergeOverlapping(std::vector<cv::Rect> boxes)
{
    return MergeUntilStable(std::move(boxes), JoinByUnionWhen(Overlap));
}

}  // namespace pell
