/*
 * Groups the camera's flat format list by compression and tracks the selected compression and size
 * as two indexes. The constructor builds the groups and preselects; SelectFormat and SelectSize
 * move the indexes, and Chosen turns them back into a format. Both indexes stay -1 when the list
 * is empty, and out-of-range selections are ignored.
 */
#include "capture/dialogs/camera/FormatSheetModel.h"

#include <algorithm>
#include <cstdlib>

namespace pell {

namespace {

std::string TypeName(int videoType)
{
    return videoType == VIDEO_TYPE_MJPG ? "MJPG" : videoType == VIDEO_TYPE_YUY2 ? "YUY2" : "YUV";
}

}  // namespace

std::string FrameSizeText(int width, int height)
{
    return std::to_string(width) + "*" + std::to_string(height);
}

CFormatSheetModel::CFormatSheetModel(const std::vector<VideoFormatInfo>& formats, const VideoFormatInfo& current)
{
    for (const VideoFormatInfo& f : formats) {
        auto it = std::find_if(formats_.begin(), formats_.end(),
                               [&](const FormatChoice& c) { return c.videoType == f.videoType; });
        if (it == formats_.end()) {
            formats_.push_back({f.videoType, TypeName(f.videoType), {}});
            // The insertion may have moved the vector's storage, so the iterator is taken again.
            it = formats_.end() - 1;
        }
        const std::pair<int, int> size{f.width, f.height};
        if (std::find(it->sizes.begin(), it->sizes.end(), size) == it->sizes.end())
            it->sizes.push_back(size);
    }
    if (formats_.empty())
        return;
    // The first compression stands unless the loop finds the current one.
    format_ = 0;
    for (size_t i = 0; i < formats_.size(); ++i)
        if (formats_[i].videoType == current.videoType)
            format_ = int(i);
    size_ = NearestSize(formats_[size_t(format_)], current.width, current.height);
}

const FormatChoice* CFormatSheetModel::CurrentFormat() const
{
    return format_ >= 0 ? &formats_[size_t(format_)] : nullptr;
}

// An exact match wins at once; otherwise the smallest difference in area does, and a tie keeps the
// earlier size. For 1920*1080 (2073600 pixels), 1600*1200 is 153600 away and 2048*1536 is 1072128
// away, so 1600*1200 is taken.
int CFormatSheetModel::NearestSize(const FormatChoice& format, int width, int height) const
{
    int best = format.sizes.empty() ? -1 : 0;
    long long bestDistance = -1;
    for (size_t i = 0; i < format.sizes.size(); ++i) {
        const auto [w, h] = format.sizes[i];
        if (w == width && h == height)
            return int(i);
        const long long d = std::llabs((long long)(w) * h - (long long)(width) * height);
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = int(i);
        }
    }
    return best;
}

void CFormatSheetModel::SelectFormat(int index)
{
    if (index < 0 || index >= int(formats_.size()) || index == format_)
        return;
    // Read before format_ changes, since size_ only has meaning within the old compression's list.
    const VideoFormatInfo before = Chosen();
    format_ = index;
    size_ = NearestSize(formats_[size_t(index)], before.width, before.height);
}

void CFormatSheetModel::SelectSize(int index)
{
    const FormatChoice* f = CurrentFormat();
    if (f && index >= 0 && index < int(f->sizes.size()))
        size_ = index;
}

VideoFormatInfo CFormatSheetModel::Chosen() const
{
    const FormatChoice* f = CurrentFormat();
    if (!f || size_ < 0)
        return {};
    return {f->videoType, f->sizes[size_t(size_)].first, f->sizes[size_t(size_)].second};
}

}  // namespace pell
