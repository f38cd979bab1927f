#pragma once
// What both barcode photograph generators share: the families of pictures, the
// picture with the text its code says, and the check digits of product codes.

#include <opencv2/core/mat.hpp>

#include <array>
#include <cstdint>
#include <random>
#include <string>

namespace pell::barcodes {

using Rng = std::mt19937;

inline double Uniform(Rng& rng, double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); }
inline int Between(Rng& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

enum class Family { SharpUpright, Small, Curved, Blurred, NoisyDim, TurnedSlanted, PageWithQr };

constexpr std::array<Family, 7> kFamilies{Family::SharpUpright, Family::Small,         Family::Curved,
                                          Family::Blurred,      Family::NoisyDim,      Family::TurnedSlanted,
                                          Family::PageWithQr};

const char* FamilyName(Family family);

struct Photo {
    cv::Mat grey;      // 8-bit, continuous rows
    std::string text;  // what the code says
};

// `digits` random digits (a leading digit above 0 for 12) with the EAN/UPC check digit appended.
std::string WithCheckDigit(Rng& rng, int digits);

// First set: labels drawn by ZXing's writer, reduced by area averaging and placed by
// one perspective warp on a product-like background, wrapped round a can by a remap.
Photo LabelPhoto(Family family, uint32_t seed);

// Second set: labels of our own bar tables traced pixel by pixel through a pinhole
// camera onto a plane or a bottle, with ink spread, coloured print, defocus or motion
// blur, shot noise and JPEG compression.
Photo TracedPhoto(Family family, uint32_t seed);

}  // namespace pell::barcodes
