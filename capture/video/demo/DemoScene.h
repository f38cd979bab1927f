#pragma once
// The built-in demo camera's picture: a desk with a printed page on it.
//
// The page carries lines of Chinese and Latin text, a Code 128 and a QR barcode
// with the known texts below, a red round seal and a photo-like colour patch. It
// lies still for kDemoStillSeconds, then slides and turns a few degrees to the
// next place within kDemoMoveSeconds, cycling through kDemoPoseCount places; the
// motion depends on the time alone, so a frame is fully determined by its size,
// time and control values.
//
// Frames come in the capture engine's layout: 24-bit blue, green, red, rows
// bottom-up, each row padded to a multiple of 4 bytes.
//
// The page and the desk are drawn once; a frame scales the desk to its size and
// zoom, places the page (scaled copies kept for the last two sizes and zooms) with
// one affine warp and applies a lookup table (and a blur when out of focus), which
// keeps 2592 × 1944 well inside 15 frames per second on one core. While the page
// lies still a frame is a copy of the one before, taken from the caller's buffer
// (the scene keeps no frame of its own). The page at full detail is kept only while
// a zoomed-in view may need it again.
// A scene keeps these caches unguarded: one scene per streaming thread.

#include "capture/video/demo/DemoFrameLayout.h"


#include <cstddef>
#include <cstdint>
#include <memory>

namespace pell {

// Range of one demo camera control, as a camera reports it.
struct DemoControlRange {
    int minimum;
    int maximum;
    int step;
    int defaultValue;
};

// Brightness: added to every level. Contrast: 50 leaves the picture as it is.
// Saturation: 50 leaves the colours as they are, 0 is grey, 100 twice as vivid.
// Exposure: 50 is the right exposure, each 25 steps double or halve the light.
// Zoom: magnification in percent (100 = the whole desk, 400 = a quarter of its
// width). Focus: sharp at kDemoFocus.defaultValue, blurrier the further away.
inline constexpr DemoControlRange kDemoBrightness{-64, 64, 1, 0};
inline constexpr DemoControlRange kDemoContrast{0, 100, 1, 50};
inline constexpr DemoControlRange kDemoSaturation{0, 100, 1, 50};
inline constexpr DemoControlRange kDemoExposure{0, 100, 1, 50};
inline constexpr DemoControlRange kDemoZoom{100, 400, 1, 100};
inline constexpr DemoControlRange kDemoFocus{0, 100, 1, 50};

struct DemoControls {
    int brightness = kDemoBrightness.defaultValue;
    int contrast = kDemoContrast.defaultValue;
    int exposure = kDemoExposure.defaultValue;
    int zoom = kDemoZoom.defaultValue;
    int focus = kDemoFocus.defaultValue;
    int saturation = kDemoSaturation.defaultValue;
    bool operator==(const DemoControls&) const = default;
};

// Texts of the barcodes printed on the page.
inline constexpr const char* kDemoCode128Text = "PD-20260001";
inline constexpr const char* kDemoQrText = "PellCapdesk demo QR-0001";

inline constexpr double kDemoStillSeconds = 6.0;
inline constexpr double kDemoMoveSeconds = 1.5;
inline constexpr int kDemoPoseCount = 4;

// The desk seen at zoom 100 is 4 : 3; the page is an A4 sheet in portrait whose
// height is kDemoPageHeight of the desk's height.
inline constexpr double kDemoPageHeight = 0.78;

// Where the page lies: centre as a fraction of the desk's width and height
// (top-left origin), turn in degrees (positive = counter-clockwise on screen).
struct DemoPagePose {
    double centerX = 0.5;
    double centerY = 0.5;
    double angleDegrees = 0;
    bool operator==(const DemoPagePose&) const = default;
};

// The page pose at `seconds` (any value; the motion repeats).
DemoPagePose DemoPoseAt(double seconds);
// True while the page lies still at `seconds`.
bool DemoPageIsStill(double seconds);

class CDemoScene {
public:
    // Draws the page and the desk; the largest frame size the scene serves at full
    // detail is `maxWidth` × `maxHeight` (larger frames are upscaled).
    explicit CDemoScene(int maxWidth = 2592, int maxHeight = 1944);
    ~CDemoScene();
    CDemoScene(const CDemoScene&) = delete;
    CDemoScene& operator=(const CDemoScene&) = delete;

    // Renders the frame at `seconds` into `buffer` (DemoFrameBytes(width, height)
    // bytes at least). False, with the buffer untouched, for a size outside
    // kDemoMinSide … kDemoMaxSide or a buffer that is too small. Control values outside
    // their ranges are clamped. `previous`, when given, is the frame this scene
    // rendered last, unchanged since: a frame equal to it is copied from it.
    bool Render(uint8_t* buffer, size_t bufferBytes, int width, int height, double seconds,
                const DemoControls& controls, const uint8_t* previous = nullptr);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pell
