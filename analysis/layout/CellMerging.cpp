/*
 * Turns the boxes of one text line into character cells by repeated union passes over stacked and
 * side-by-side parts.
 */
#include "analysis/layout/CellMerging.h"

#include "analysis/components/BoxGeometry.h"
#include "analysis/components/BoxMerging.h"

namespace pell {
namespace {

float Ratio(const cv::Rect& box)
{
    return static_cast<float>(box.height) / static_cast<float>(box.width);
}

}  // namespace

std::vector<cv::Rect> MergeAlongX(std::vector<cv::Rect> boxes)
{
    return MergeUntilStable(std::move(boxes), JoinByUnionWhen(OverlapX));
}

int CellWidthLimit(const std::vector<cv::Rect>& boxes)
{
    int widest = 0;
    for (const cv::Rect& box : boxes) {
        // As widest starts at 0, only boxes of positive width reach Ratio, which divides by the
        // width.
        if (box.width > widest) {
            const float ratio = Ratio(box);
            if (ratio > 0.85f && ratio < 1.7f)
                widest = box.width;
        }
    }
    return static_cast<int>(widest * 1.2);
}

std::vector<cv::Rect> MergeIntoCells(std::vector<cv::Rect> boxes)
{
    return RepeatUntilStable(std::move(boxes), [](const std::vector<cv::Rect>& current) {
        const int limit = CellWidthLimit(current);
        return MergePass(current, [limit](const cv::Rect& cell, const cv::Rect& box, cv::Rect& merged) {
            merged = UnionBox(cell, box);
            // With a limit of 48, parts at x 0 to 18 and 22 to 42, both 40 high at the same y,
            // unite to 42 wide at ratio 0.95 and join; a limit of 0 stops every join.
            if (merged.width > limit || merged.width <= 0)
                return false;
            const float ratio = Ratio(merged);
            return ratio >= 0.85f && ratio <= 1.7f;
        });
    });
}

}  // namespace pell
