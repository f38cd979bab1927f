#pragma once
// Finds an identity card in a photograph and warps it upright to the card's working
// size (CardGeometry.h). The card is looked for as the largest convex quadrilateral
// with the card's proportions (85.6 : 54, allowing for perspective) among the
// outlines of edge and brightness maps; a picture that is itself card-shaped (already
// cropped to the card) is taken whole. The long side is laid horizontally; whether the
// result is upside down is for the caller to decide.

#include <opencv2/core/mat.hpp>

#include <array>
#include <optional>

namespace pell::cardsdk {

using Quad = std::array<cv::Point2f, 4>;  // top-left, top-right, bottom-right, bottom-left

// The card's corners in picture coordinates, if a card-shaped outline was found.
std::optional<Quad> FindCardQuad(const cv::Mat& bgr);
// The card warped to kCardWidthPx × kCardHeightPx; empty when the picture is empty.
cv::Mat LocateCard(const cv::Mat& bgr);

}  // namespace pell::cardsdk
