#pragma once
// Finds an identity card in a photograph and warps it upright to the card's working
// size (CardGeometry.h). The card is looked for as the largest well-outlined convex
// quadrilateral with the card's proportions (85.6 : 54, allowing for perspective)
// among the outlines of edge and brightness maps, and of whiteness maps when those
// find none; a picture that is itself card-shaped (already cropped to the card,
// perhaps with a thin margin or a little inside its edges) may be the card as a whole.
// The long side is laid horizontally; whether the result is upside down is for the
// caller to decide.

#include <opencv2/core/mat.hpp>

#include <array>
#include <optional>
#include <vector>

namespace pell::cardsdk {

using Quad = std::array<cv::Point2f, 4>;  // top-left, top-right, bottom-right, bottom-left

// The card's corners in picture coordinates, if a card-shaped outline was found.
std::optional<Quad> FindCardQuad(const cv::Mat& bgr);
// True when a picture of this size has the card's proportions, either way round,
// within what a straightened cut-out of a photographed card keeps.
bool HasCardProportions(int width, int height);
// Where the card may lie, most likely first: the card-shaped outline found inside the
// picture, then the whole picture when it has the card's proportions. An outline
// inside a cut-out can be a part of the card (the portrait's frame is card-shaped
// enough), so the caller checks each placement by what it shows. Empty: no card.
std::vector<Quad> CardPlacements(const cv::Mat& bgr);
// The quadrilateral warped to kCardWidthPx × kCardHeightPx.
cv::Mat WarpCard(const cv::Mat& bgr, const Quad& q);
// The card of the first placement, warped; empty when there is none.
cv::Mat LocateCard(const cv::Mat& bgr);

}  // namespace pell::cardsdk
