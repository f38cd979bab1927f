#pragma once
// Draws the watermark onto a page: the text (and the capture time) rasterised at the
// page's own scale, turned by the angle, placed by the mode and offsets, and blended
// with the colour by the transparency.

#include "capture/image/watermark/WaterMarkSettings.h"
#include "platform/picture/Picture.h"

#include <opencv2/core/mat.hpp>

#include <ctime>
#include <string>

namespace pell {

// The text drawn: `text`, plus "\n%y/%m/%d %H:%M:%S" of `now` when `addTime`.
std::string WaterMarkText(const WaterMarkSettings& settings, const std::tm& now);

// Bottom-left corner of a mw × mh mask on a W × H page, y counted from the bottom
// row upward, after the mode's place and the percentage offsets.
struct MaskPlace {
    int x = 0;
    int y = 0;
    bool operator==(const MaskPlace&) const = default;
};
MaskPlace PlaceWaterMark(int mode, int offsetX, int offsetY, int pageWidth, int pageHeight, int maskWidth,
                         int maskHeight);

// `mask` (8-bit, top row first, 255 = no text) turned by `angle` degrees
// counter-clockwise about its centre onto a canvas that just holds it; new area 255,
// nearest-neighbour sampling.
cv::Mat RotateMask(const cv::Mat& mask, int angle);
// The size of that canvas.
cv::Size RotatedMaskSize(cv::Size mask, int angle);
// Only the part `part` (in the canvas's pixels, inside it) of the turned mask. Made
// in tiles, so neither side of the canvas is limited (OpenCV's warps take sides
// below 32767 only).
cv::Mat RotateMaskPart(const cv::Mat& mask, int angle, const cv::Rect& part);

// Blends `colorRef` (0x00BBGGRR) into every pixel of `page` (24, 8 or 1 bit) under a
// mask pixel below 255: old × t + colour × (1 − t), t = transparent / 100.
void BlendMask(CPicture& page, const cv::Mat& mask, MaskPlace place, int colorRef, int transparent);

// The whole watermark when `settings.enabled`; false when nothing was drawn.
bool RenderWaterMark(CPicture& page, const WaterMarkSettings& settings, std::time_t now);

}  // namespace pell
