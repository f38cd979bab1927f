#pragma once
// Which picture sizes one compression of a camera offers: a size one format lists
// may be missing from the other (YUYV often stops well below MJPG's largest).

#include "capture/video/IVideo.h"

#include <algorithm>
#include <string>
#include <vector>

namespace pell {

// VIDEO_TYPE_MJPG or VIDEO_TYPE_YUY2 for the names GetVideoSubtypeName gives, else 0.
inline int VideoTypeOfSubtype(const std::string& subtype)
{
    if (subtype == "MJPG")
        return VIDEO_TYPE_MJPG;
    if (subtype == "YUY2")
        return VIDEO_TYPE_YUY2;
    return 0;
}

// The positions in a resolution list (names "W*H") that the compression offers,
// plus those no compression of the camera offers (the configured custom sizes).
// Every position when `videoType` is neither MJPG nor YUY2.
inline std::vector<int> ResolutionIndexesOfType(const std::vector<std::string>& names,
                                                const std::vector<VideoFormatInfo>& formats, int videoType)
{
    const bool anyType = videoType != VIDEO_TYPE_MJPG && videoType != VIDEO_TYPE_YUY2;
    std::vector<int> indexes;
    for (int i = 0; i < int(names.size()); ++i) {
        auto named = [&](const VideoFormatInfo& f) {
            return names[size_t(i)] == std::to_string(f.width) + "*" + std::to_string(f.height);
        };
        const bool native = std::any_of(formats.begin(), formats.end(), named);
        const bool ofType = std::any_of(formats.begin(), formats.end(),
                                        [&](const VideoFormatInfo& f) { return f.videoType == videoType && named(f); });
        if (anyType || ofType || !native)
            indexes.push_back(i);
    }
    return indexes;
}

}  // namespace pell
