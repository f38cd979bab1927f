/*
 * Places a second picture on a page in two stages: a pure calculation of white margins and mixing
 * offsets, then the in-place change of the page. Planning needs the page size from before the
 * margins are added.
 */
#include "capture/image/control/SecondImageMerge.h"

namespace pell {

std::optional<MergePlan> PlanMerge(int position, int layout, int w1, int h1, int w2, int h2, int customX,
                                   int customY)
{
    // Tested before the range check, so that the custom position is not folded into 3. It forces
    // layout 0, which adds no margins.
    const bool custom = position == kCustomMergePosition;
    if (custom)
        layout = 0;
    else if (position < 0 || position > 3)
        position = 3;
    if (layout < 0 || layout > 2)
        return std::nullopt;

    MergePlan plan;
    // Growth needed across the stacking direction; 0 when the page is already large enough.
    const int wider = w2 > w1 ? w2 - w1 : 0;
    const int higher = h2 > h1 ? h2 - h1 : 0;
    if (layout == 1) {
        switch (position) {
        case 0: plan.bottom = h2; plan.right = wider; break;
        case 1: plan.top = h2; plan.right = wider; break;
        case 2: plan.top = h2; plan.left = wider; break;
        default: plan.bottom = h2; plan.left = wider; break;
        }
    } else if (layout == 2) {
        switch (position) {
        case 0: plan.left = w2; plan.top = higher; break;
        case 1: plan.left = w2; plan.bottom = higher; break;
        case 2: plan.right = w2; plan.bottom = higher; break;
        default: plan.right = w2; plan.top = higher; break;
        }
    }
    const int W = w1 + plan.left + plan.right;
    const int H = h1 + plan.top + plan.bottom;
    if (custom) {
        plan.xOffset = customX;
        plan.yOffset = customY;
        return plan;
    }
    // Offsets are 0 or the second picture's size minus the enlarged page's. Layout 1, position 1,
    // page 1000 x 800, second 1200 x 300: top 300, right 200, W 1200, H 1100, offsets 0 and -800.
    switch (position) {
    case 0: plan.xOffset = 0; plan.yOffset = 0; break;
    case 1: plan.xOffset = 0; plan.yOffset = h2 - H; break;
    case 2: plan.xOffset = w2 - W; plan.yOffset = h2 - H; break;
    default: plan.xOffset = w2 - W; plan.yOffset = 0; break;
    }
    return plan;
}

bool MergeSecondImage(CPicture& page, const CPicture& second, int position, int layout, int customX, int customY)
{
    if (!page.IsValid() || !second.IsValid())
        return false;
    const auto plan = PlanMerge(position, layout, page.GetWidth(), page.GetHeight(), second.GetWidth(),
                                second.GetHeight(), customX, customY);
    if (!plan)
        return false;
    // Layout 0 leaves every margin at 0, so the page keeps its size.
    if ((plan->left || plan->top || plan->right || plan->bottom) &&
        !page.Expand(plan->left, plan->top, plan->right, plan->bottom, Bgr{255, 255, 255}))
        return false;
    return page.Mix(second, plan->xOffset, plan->yOffset);
}

}  // namespace pell
