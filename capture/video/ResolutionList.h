#pragma once
// The resolution list of an open camera: the sizes it offers (each once, in its
// order) followed by the custom sizes of the user configuration it does not offer,
// with the best native size and the largest area.

#include "capture/app/Geometry.h"
#include "capture/video/IVideo.h"

#include <string>
#include <vector>

namespace pell {

struct ResolutionList {
    std::vector<int> widths;
    std::vector<int> heights;
    int defaultIndex = 0;  // index of the best native size
    int bestWidth = 0;     // largest size the camera itself offers (earlier wins a tie)
    int bestHeight = 0;
    int maxArea = 0;  // largest width × height of the whole list
    // Custom sizes the camera does not offer: a request for one of them opens the
    // camera at its best native size.
    std::vector<IntSize> pendingCustom;

    int Count() const { return int(widths.size()); }
    bool IsPendingCustom(int width, int height) const;
    // "%d*%d" per entry.
    std::vector<std::string> Names() const;
};

// `customEnabled` appends the pending custom sizes (no duplicate check).
ResolutionList BuildResolutionList(const std::vector<VideoFormatInfo>& offered, const std::vector<IntSize>& custom,
                                   bool customEnabled);

// The current index after a start: the first entry equal to the size the camera
// delivers, else the default index.
int CurrentResolutionIndex(const ResolutionList& list, int deliveredWidth, int deliveredHeight);

}  // namespace pell
