#pragma once
// Cutting one character out of the grey page and handing it to the OCR engine.

#include <opencv2/core.hpp>

#include <array>
#include <cstdint>

namespace pell {

// `box` grown by one pixel on every side, clipped to the left/top at 0 and to the
// right/bottom at the picture's edge.
cv::Rect PaddedCharacterRect(const cv::Rect& box, cv::Size picture);

// A new 8-bit one-channel image holding the pixels of `rect` of `grey`.
cv::Mat CropCharacter(const cv::Mat& grey, const cv::Rect& rect);

// The engine's result record for one character; the engine writes at least 76 bytes,
// the rest of the buffer stays zero.
struct EngineRecord {
    alignas(8) std::array<uint8_t, 256> bytes{};

    uint16_t Code() const;
    float Confidence() const;
};

// Runs the OCR engine on an 8-bit one-channel image.
EngineRecord RecogniseCharacter(const cv::Mat& character, int flag);

}  // namespace pell
