#pragma once
// A second, independent way of photographing a card: held or laid at a slant under a
// phone-like camera — strong perspective, turned up to ±20° (now and then upside
// down), on a light or dark desk or a patterned cloth, with a glare spot, a shadow
// across part of the card, defocus or hand shake, a colour cast and sensor noise.
// The photograph is meant to be stored as a JPEG of `jpegQuality`.

#include <opencv2/core/mat.hpp>

#include <random>

namespace pell::cardgen {

struct HandHeldShot {
    cv::Mat picture;  // BGR
    int jpegQuality = 90;
};

HandHeldShot HandHeldPhoto(const cv::Mat& card, std::mt19937& rng);

}  // namespace pell::cardgen
