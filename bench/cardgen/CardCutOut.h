#pragma once
// Pictures that are only the card, as the capture program saves them with automatic
// crop on: the photograph brought to the capture size, the document found by the
// detector and straightened (CutOutLikeCapture); and cut-outs drawn straight from the
// flat card with a thin desk margin or cut a little inside its edges, at the sizes such
// captures have (CutOutWithMargin).

#include <opencv2/core/mat.hpp>

#include <random>

namespace pell::cardgen {

// The detector's straightened cut of the largest document in `photo` after scaling it
// to `captureSize`; empty when the detector finds nothing.
cv::Mat CutOutLikeCapture(const cv::Mat& photo, cv::Size captureSize);

struct CutOutOptions {
    double margin = 0.01;   // desk around the card, share of the card's width; negative cuts into the card
    int width = 1600;       // width of the card itself in the cut-out
    bool upsideDown = false;
    double blurSigma = 0.6;
    double noiseSigma = 2;
};

// The flat card (856 × 540) with a desk margin, scaled to the card width asked for,
// slightly blurred and noisy like a camera picture.
cv::Mat CutOutWithMargin(const cv::Mat& card, std::mt19937& rng, const CutOutOptions& options);

// Options drawn at random: margin −2 … 3 %, card width 1100 … 1850 pixels, upside
// down one time in four.
CutOutOptions RandomCutOut(std::mt19937& rng);

}  // namespace pell::cardgen
