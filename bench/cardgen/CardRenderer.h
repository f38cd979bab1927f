#pragma once
// Draws a generated identity card, front or back, as the card itself looks: the
// shipped background with the fields printed at their places of the standard layout,
// in a CJK face, and a drawn portrait on the front. Needs a QGuiApplication.

#include "bench/cardgen/RandomCard.h"

#include <opencv2/core/mat.hpp>

#include <filesystem>
#include <random>
#include <string>

class QImage;

namespace pell::cardgen {

// A copy of a 32-bit QImage (any row stride) as a BGR matrix.
cv::Mat ImageToMat(const QImage& image);

class CCardRenderer {
public:
    // `imageFolder` holds bk1.png and bk2.png.
    explicit CCardRenderer(std::filesystem::path imageFolder);

    // The card at 856 × 540 pixels (BGR); empty when the background is missing.
    // `rng` picks the face and small variations of the print.
    cv::Mat Render(const CardIdentity& card, bool front, std::mt19937& rng) const;

private:
    std::filesystem::path folder_;
};

}  // namespace pell::cardgen
