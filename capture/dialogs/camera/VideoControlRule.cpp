/*
 * Decides which of the two stream buttons is enabled and where their panel sits over the preview.
 */
#include "capture/dialogs/camera/VideoControlRule.h"

#include "capture/video/IVideo.h"

namespace pell {

VideoControlButtons VideoControlButtonsAfterChoosing(int videoType)
{
    if (videoType == VIDEO_TYPE_YUY2)
        return {true, false};
    return {false, true};
}

VideoControlButtons VideoControlButtonsOnOpening(int videoType, const std::string& subtypeName)
{
    if (videoType == VIDEO_TYPE_MJPG || videoType == VIDEO_TYPE_YUY2)
        return VideoControlButtonsAfterChoosing(videoType);
    return VideoControlButtonsAfterChoosing(subtypeName == "YUY2" ? VIDEO_TYPE_YUY2 : VIDEO_TYPE_MJPG);
}

PanelRect VideoControlPanelRect(int previewHeight)
{
    // A preview 480 high puts the top at 445 and the bottom at 475, which leaves the 5-pixel gap.
    return {5, previewHeight - 35, 125, 30};
}

}  // namespace pell
