#pragma once
// Repeated merge passes over a box list.

#include "analysis/components/BoxGeometry.h"

#include <opencv2/core.hpp>

#include <vector>

namespace pell {

// One pass: each box, in order, replaces the first output box it may join by the
// joined box that `join(outputBox, box, joined)` produced; a box that joins none is
// appended.
template <typename Join>
std::vector<cv::Rect> MergePass(const std::vector<cv::Rect>& boxes, Join join)
{
    std::vector<cv::Rect> out;
    out.reserve(boxes.size());
    for (const cv::Rect& box : boxes) {
        bool joined = false;
        for (cv::Rect& existing : out) {
            cv::Rect merged;
            if (join(existing, box, merged)) {
                existing = merged;
                joined = true;
                break;
            }
        }
        if (!joined)
            out.push_back(box);
    }
    return out;
}

// Repeats `pass(boxes)` on its own output until the count stays the same.
template <typename Pass>
std::vector<cv::Rect> RepeatUntilStable(std::vector<cv::Rect> boxes, Pass pass)
{
    for (;;) {
        std::vector<cv::Rect> out = pass(boxes);
        const bool stable = out.size() == boxes.size();
        boxes = std::move(out);
        if (stable)
            return boxes;
    }
}

// MergePass with the same `join` until the count stays the same.
template <typename Join>
std::vector<cv::Rect> MergeUntilStable(std::vector<cv::Rect> boxes, Join join)
{
    return RepeatUntilStable(std::move(boxes), [&](const std::vector<cv::Rect>& b) { return MergePass(b, join); });
}

// A join for MergePass: boxes that pass `test` are replaced by their union.
template <typename Test>
auto JoinByUnionWhen(Test test)
{
    return [test](const cv::Rect& existing, const cv::Rect& box, cv::Rect& merged) {
        if (!test(existing, box))
            return false;
        merged = UnionBox(existing, box);
        return true;
    };
}

// Merges boxes that overlap in both directions until no two overlap.
std::vector<cv::Rect> MergeOverlapping(std::vector<cv::Rect> boxes);

}  // namespace pell
