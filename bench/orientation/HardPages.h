#pragma once
// Pages of the kinds that small-text orientation finds hard, drawn from a seed:
// low-resolution office pages (480 × 640, text about 8–10 px high, camera blur and
// JPEG artefacts) and old book pages (serif type with ink spread and worn strokes on
// yellowed paper, with an engraving-like illustration). Beside them, pages read from
// a folder of real page pictures, each turned four ways, as they are and as a
// low-resolution camera sees them.

#include <opencv2/core.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace pell {

// Phone: pages photographed at 480 × 640 by a phone, made another way (PhonePages.h).
enum class HardPageKind { LowResolution, OldBook, Phone };

struct HardPage {
    cv::Mat bgr;            // 8-bit, three channels, as turned
    int expectedTurns = 0;  // quarter turns clockwise that make it upright
    std::string label;      // what the page is, for tables
};

// Page `index` of a run from `seed`: the turn changes every page, the font and the
// text size with the index.
HardPage GenerateHardPage(HardPageKind kind, uint32_t seed, int index);

// `bgr` after a round trip through JPEG at `quality` (0…100).
cv::Mat JpegRoundTrip(const cv::Mat& bgr, int quality);

// `upright` turned `quarterTurnsCcw` times counter-clockwise; the expected answer is
// that many clockwise turns.
HardPage TurnedPage(const cv::Mat& upright, int quarterTurnsCcw, std::string label);

// `upright` as a low-resolution camera sees it (scaled down to fit 640 × 480 when
// larger, a slight skew, blur, noise and a JPEG round trip drawn from `seed`), then
// turned `quarterTurnsCcw` times counter-clockwise.
HardPage SmallCameraCopy(const cv::Mat& upright, uint32_t seed, int quarterTurnsCcw, std::string label);

// The folder of real page pictures: PELL_REAL_PAGES when set, else the shared test
// data beside the project's checkout.
std::filesystem::path RealPagesFolder();

// The PNG pictures of `folder` in name order (BGR); empty when the folder is absent.
struct NamedPicture {
    std::string name;
    cv::Mat bgr;
};
std::vector<NamedPicture> LoadPictures(const std::filesystem::path& folder);

}  // namespace pell
