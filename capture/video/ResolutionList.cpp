/*
 * Merges the sizes a camera offers with the user's custom sizes into two parallel vectors in which
 * one index means one entry. Native sizes go in first and tick off the matching custom ones, and
 * what remains pending may follow them. The index lookup after a start relies on that order,
 * because the first match wins.
 */
#include "capture/video/ResolutionList.h"

#include <algorithm>

namespace pell {

bool ResolutionList::IsPendingCustom(int width, int height) const
{
    return std::find(pendingCustom.begin(), pendingCustom.end(), IntSize{width, height}) != pendingCustom.end();
}

std::vector<std::string> ResolutionList::Names() const
{
    std::vector<std::string> names;
    for (size_t i = 0; i < widths.size(); ++i)
        names.push_back(std::to_string(widths[i]) + "*" + std::to_string(heights[i]));
    return names;
}

ResolutionList BuildResolutionList(const std::vector<VideoFormatInfo>& offered, const std::vector<IntSize>& custom,
                                   bool customEnabled)
{
    ResolutionList list;
    list.pendingCustom = custom;
    long long bestArea = 0;
    for (const VideoFormatInfo& f : offered) {
        if (f.width <= 0 || f.height <= 0)
            continue;
        // The same size can arrive once per pixel format: 640x480, 1280x720, 640x480 gives two
        // entries, with defaultIndex 1.
        bool known = false;
        for (int i = 0; i < list.Count() && !known; ++i)
            known = list.widths[size_t(i)] == f.width && list.heights[size_t(i)] == f.height;
        if (known)
            continue;
        const long long area = static_cast<long long>(f.width) * f.height;
        // The strict comparison keeps the earlier size on a tie; Count() is still the index this
        // size is about to get.
        if (area > bestArea) {
            bestArea = area;
            list.bestWidth = f.width;
            list.bestHeight = f.height;
            list.defaultIndex = list.Count();
        }
        list.widths.push_back(f.width);
        list.heights.push_back(f.height);
        auto it = std::find(list.pendingCustom.begin(), list.pendingCustom.end(), IntSize{f.width, f.height});
        if (it != list.pendingCustom.end())
            list.pendingCustom.erase(it);
    }
    // When custom sizes are disabled they still stay in pendingCustom, so IsPendingCustom answers
    // for them too.
    if (customEnabled) {
        for (const IntSize& s : list.pendingCustom) {
            list.widths.push_back(s.Width);
            list.heights.push_back(s.Height);
        }
    }
    for (int i = 0; i < list.Count(); ++i)
        list.maxArea = std::max(list.maxArea, list.widths[size_t(i)] * list.heights[size_t(i)]);
    return list;
}

int CurrentResolutionIndex(const ResolutionList& list, int deliveredWidth, int deliveredHeight)
{
    for (int i = 0; i < list.Count(); ++i)
        if (list.widths[size_t(i)] == deliveredWidth && list.heights[size_t(i)] == deliveredHeight)
            return i;
    // For an empty list this is 0, which is no valid index.
    return list.defaultIndex;
}

}  // namespace pell
