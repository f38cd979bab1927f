#pragma once
// Pages as a phone or a cheap document camera photographs them at 480 × 640, made
// another way than the low-resolution office pages of HardPages: other layouts (a
// letter under a dark header bar, a two-column article with a photograph, an infobox
// and underlined links, an old book page with a woodcut and a large initial, a form of
// framed fields and white-on-dark section bars), other text, and another camera: a
// slight perspective, uneven light, defocus or shake, the phone's sharpening, colour
// noise and strong JPEG compression. Body text is about 7 to 10 px high.

#include <opencv2/core.hpp>

#include <cstdint>
#include <string>

namespace pell {

// The page of `kind` (0…3: letter, article, book, form) drawn upright from `rng seed`.
cv::Mat PhonePage(uint32_t seed, int kind, std::string& label);

}  // namespace pell
