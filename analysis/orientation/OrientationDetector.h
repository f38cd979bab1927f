#pragma once
// Orientation of the text of a page by an OCR vote: character-sized components are
// recognised as they stand and after one, two and three quarter turns clockwise; the
// turn read with the highest confidence wins as soon as one component is read with a
// confidence above 0.3.

#include "analysis/recognition/IRecognition.h"

#include <array>

namespace pell {

constexpr int kSmallestReadableSide = 20;      // padded crop
constexpr float kConfidentReading = 0.3f;

// The turn (0…3) with the strictly highest confidence (the smaller turn on ties).
int BestTurn(const std::array<float, 4>& confidences, float& best);

// Quarter turns clockwise (0…3) that make the text of `input` upright, or -1 when no
// component of at least 18 × 18 pixels away from the left, top and right edges exists.
int DetectOrientation(IRecognition& context, const cv::Mat& input);

}  // namespace pell
