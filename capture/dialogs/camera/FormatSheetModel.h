#pragma once
// What the format sheet ("Device settings") offers: the open camera's compressions
// with the frame sizes of each, the current choice, and the format to switch the
// stream to. The engine's flat list (one entry per compression and size, in the
// camera's order) is grouped by compression; a size the camera lists twice is
// offered once.

#include "capture/video/IVideo.h"

#include <string>
#include <utility>
#include <vector>

namespace pell {

struct FormatChoice {
    int videoType = 0;   // VIDEO_TYPE_MJPG or VIDEO_TYPE_YUY2
    std::string name;    // "MJPG", "YUY2"
    std::vector<std::pair<int, int>> sizes;  // width, height in the camera's order
};

// "2592*1944", as the resolution list writes sizes.
std::string FrameSizeText(int width, int height);

class CFormatSheetModel {
public:
    // `current` is preselected where the camera lists it; otherwise the first
    // compression and its size nearest to the current one.
    CFormatSheetModel(const std::vector<VideoFormatInfo>& formats, const VideoFormatInfo& current);

    const std::vector<FormatChoice>& Formats() const { return formats_; }
    int FormatIndex() const { return format_; }  // -1 when the camera lists nothing
    int SizeIndex() const { return size_; }
    const FormatChoice* CurrentFormat() const;

    // Another compression keeps the chosen size where it has it, else takes the
    // size of nearest area.
    void SelectFormat(int index);
    void SelectSize(int index);
    // What the stream switches to; videoType 0 when there is no choice.
    VideoFormatInfo Chosen() const;

private:
    int NearestSize(const FormatChoice& format, int width, int height) const;

    std::vector<FormatChoice> formats_;
    int format_ = -1;
    int size_ = -1;
};

}  // namespace pell
