#pragma once
// The view state of the live preview: digital zoom (1.0 … 7.4 in steps of 0.2),
// pan in window pixels, rotation of the shown picture, the client size and the
// size of the picture as shown. Zoom, pan and rotation change on the GUI thread;
// the streaming thread takes a consistent copy per frame, so every member is
// guarded by one mutex.

#include "capture/app/Geometry.h"

#include <mutex>

namespace pell {

// The rectangle a picture of display size w × h takes in a client area of W × H
// at zoom z and pan (panX, panY): letter-boxed, zoomed about its centre, moved by
// the pan. Empty when any size is 0 or less. Right and bottom are exclusive.
IntRect ComputePictureRect(int clientWidth, int clientHeight, int displayWidth, int displayHeight, float zoom,
                           int panX, int panY);

struct PreviewViewState {
    int ClientWidth = 0;
    int ClientHeight = 0;
    int DisplayWidth = 0;
    int DisplayHeight = 0;
    int RotateMode = 0;
    IntRect PictureRect;
};

class CPreviewView {
public:
    static constexpr int MaxZoomStep = 32;

    // `rotateMode` is the working setting RotateMode: the rotation buttons write it.
    explicit CPreviewView(int& rotateMode);

    void SetClientSize(int width, int height);
    // A frame of width × height arrived. The display size is the frame's, swapped
    // while the picture is turned a quarter.
    void SetFrameSize(int width, int height);

    IntRect GetPictureRect() const;
    PreviewViewState Snapshot() const;

    float Zoom() const;
    // 1, or 0 at the limit (nothing changes).
    int ZoomIn();
    int ZoomOut();
    void GetZoomRange(int& maximum, int& minimum, int& position) const;
    // Zoom step n: zoom = 1 + 0.2 n (clamped to 0 … 32).
    void SetZoomPos(int n);
    void ResetView();

    int BeginPan(int x, int y);
    void MovePan(int x, int y);
    void EndPan();

    void RotateCounterClockwise();
    void RotateClockwise();
    int RotateMode() const;

private:
    IntRect PictureRectLocked() const;
    void DisplaySizeLocked(int& width, int& height) const;

    mutable std::mutex mutex_;
    int& rotateMode_;
    int clientWidth_ = 0, clientHeight_ = 0;
    int frameWidth_ = 0, frameHeight_ = 0;
    int zoomStep_ = 0;
    int panX_ = 0, panY_ = 0;
    int anchorX_ = 0, anchorY_ = 0;
    int panStartX_ = 0, panStartY_ = 0;
    bool panning_ = false;
};

}  // namespace pell
