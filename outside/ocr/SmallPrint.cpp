#include "outside/ocr/SmallPrint.h"

#include <algorithm>
#include <opencv2/imgproc.hpp>
#include <vector>

namespace pell {
namespace {

// Fewest letters that make lines of text rather than a few marks.
constexpr int kFewestLetters = 12;
// A letter's longer side is at most this part of the block's longer side.
constexpr double kLargestLetterShare = 0.25;
constexpr int kSmallestLetter = 3;

}  // namespace

std::optional<SmallPrintBlock> FindSmallPrint(const cv::Mat& ink)
{
    if (ink.empty() || ink.type() != CV_8UC1)
        return std::nullopt;
    const int side = std::max(ink.cols, ink.rows);
    const int largest = int(side * kLargestLetterShare);
    if (largest < kSmallestLetter * 2)
        return std::nullopt;

    cv::Mat labels, stats, centroids;
    const int count = cv::connectedComponentsWithStats(ink < 128, labels, stats, centroids, 8, CV_32S);
    std::vector<int> sizes;
    for (int i = 1; i < count; ++i) {
        const int w = stats.at<int>(i, cv::CC_STAT_WIDTH), h = stats.at<int>(i, cv::CC_STAT_HEIGHT);
        const int longer = std::max(w, h), shorter = std::min(w, h);
        // Letters: small, not hairlines, not long runs of touching letters.
        if (longer < kSmallestLetter || longer > largest || shorter * 6 < longer)
            continue;
        sizes.push_back(longer);
    }
    if (int(sizes.size()) < kFewestLetters)
        return std::nullopt;
    std::vector<int> sorted = sizes;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    const double letter = sorted[sorted.size() / 2];
    // Most letter shapes are of about one size: text, not the blobs of a picture.
    const int alike = int(std::count_if(sizes.begin(), sizes.end(),
                                        [letter](int s) { return s >= letter * 0.5 && s <= letter * 2.0; }));
    if (alike * 4 < int(sizes.size()) * 3 || alike < kFewestLetters)
        return std::nullopt;

    return SmallPrintBlock{letter, alike};
}

}  // namespace pell
