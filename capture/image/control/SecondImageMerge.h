#pragma once
// Merge of the second camera's picture into the working image: the canvas grows with
// white by the layout (0 overlay, 1 stacked, 2 side by side) and the corner
// (0 lower left, 1 upper left, 2 upper right, 3 lower right, or a custom offset),
// then the second picture replaces the pixels it covers.

#include "platform/picture/Picture.h"

#include <optional>

namespace pell {

inline constexpr int kCustomMergePosition = -1;

struct MergePlan {
    int left = 0, top = 0, right = 0, bottom = 0;  // canvas growth
    int xOffset = 0, yOffset = 0;                  // Mix offsets after the growth
    bool operator==(const MergePlan&) const = default;
};

// Nothing for a layout other than 0, 1 or 2. `position` kCustomMergePosition takes
// layout 0 and the custom offsets; positions other than 0 … 2 count as 3.
std::optional<MergePlan> PlanMerge(int position, int layout, int w1, int h1, int w2, int h2, int customX,
                                   int customY);

// Applies the plan to `page`; false when nothing was merged.
bool MergeSecondImage(CPicture& page, const CPicture& second, int position, int layout, int customX, int customY);

}  // namespace pell
