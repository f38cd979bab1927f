#pragma once
// A second, independent drawing of identity cards: its own background (a warm
// gradient, rosettes and fine line work, the printed labels in another face and
// colour), fields in a face, weight, width and spacing drawn per card, and the address
// broken into lines of a fixed number of characters as the card's printer does, a
// number split over two lines where the count falls. Needs a QGuiApplication.

#include "bench/cardgen/RandomCard.h"

#include <opencv2/core/mat.hpp>

#include <random>

namespace pell::cardgen {

// The faces the fields are drawn in: the second set's, or other faces, weights, widths
// and spacings for the third set.
enum class CardFaces { Second, Other };

// The card at 856 × 540 pixels (BGR).
cv::Mat RenderVariedCard(const CardIdentity& card, bool front, std::mt19937& rng, CardFaces faces = CardFaces::Second);

}  // namespace pell::cardgen
