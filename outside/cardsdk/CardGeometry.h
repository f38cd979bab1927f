#pragma once
// The card as the recogniser works on it: 85.6 × 54 mm warped upright to 10 pixels
// per millimetre, so layout positions in millimetres map to pixels by × 10.

#include <opencv2/core/types.hpp>

namespace pell::cardsdk {

inline constexpr double kCardWidthMm = 85.6;
inline constexpr double kCardHeightMm = 54.0;
inline constexpr double kPixelsPerMm = 10.0;
inline constexpr int kCardWidthPx = 856;
inline constexpr int kCardHeightPx = 540;

// A region given in millimetres from the card's top-left corner, in card pixels,
// clipped to the card.
inline cv::Rect CardRegion(double xMm, double yMm, double wMm, double hMm)
{
    const cv::Rect r(int(xMm * kPixelsPerMm + 0.5), int(yMm * kPixelsPerMm + 0.5), int(wMm * kPixelsPerMm + 0.5),
                     int(hMm * kPixelsPerMm + 0.5));
    return r & cv::Rect(0, 0, kCardWidthPx, kCardHeightPx);
}

}  // namespace pell::cardsdk
