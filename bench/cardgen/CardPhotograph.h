#pragma once
// Turns a flat card picture into what a document camera sees: the card lying on a
// desk, turned by up to ±15°, seen in slight perspective, out of focus a little,
// with sensor noise and uneven light.

#include <opencv2/core/mat.hpp>

#include <random>

namespace pell::cardgen {

struct PhotoOptions {
    int width = 1600, height = 1200;   // size of the photograph
    double maxRotationDeg = 15;
    double maxPerspective = 0.04;      // corner displacement, fraction of the card's size
    double maxBlurSigma = 1.2;
    double maxNoiseSigma = 6;
    double minLight = 0.7;             // darkest corner of the light falloff, 1 = even light
};

cv::Mat Photograph(const cv::Mat& card, std::mt19937& rng, const PhotoOptions& options = {});

}  // namespace pell::cardgen
