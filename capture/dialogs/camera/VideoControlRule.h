#pragma once
// The video-control panel's two buttons: high speed (the MJPG stream) and high
// quality (the YUY2 stream); the button of the stream in use is disabled.

#include <string>

namespace pell {

struct VideoControlButtons {
    bool highSpeedEnabled = false;
    bool highQualityEnabled = false;
    bool operator==(const VideoControlButtons&) const = default;
};

// When the panel opens: the working setting VideoType decides (1 MJPG, 2 YUY2);
// any other value leaves it to the stream the camera runs (`subtypeName` from
// GetVideoSubtypeName): "YUY2" counts as high quality, anything else as high speed.
VideoControlButtons VideoControlButtonsOnOpening(int videoType, const std::string& subtypeName);

// After the operator chose a stream type (1 or 2).
VideoControlButtons VideoControlButtonsAfterChoosing(int videoType);

// The panel's place over the preview, in the preview's own coordinates: 5 pixels
// from its left edge, its bottom 5 pixels above the preview's bottom, 125 × 30.
struct PanelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PanelRect&) const = default;
};
PanelRect VideoControlPanelRect(int previewHeight);

}  // namespace pell
