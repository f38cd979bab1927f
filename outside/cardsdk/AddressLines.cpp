/*
 * Thresholds a field's print into an ink mask, groups its inked rows into bands, and then copies
 * those bands from the grey picture into one strip. PrintedLines yields the row ranges that
 * AsOneLine takes, and both must be given the same crop.
 */
#include "outside/cardsdk/AddressLines.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace pell::cardsdk {
namespace {

// The print of `grey` (1 where inked) by Otsu's threshold; none where the picture has
// too little contrast to hold print.
cv::Mat Ink(const cv::Mat& grey, double value)
{
    double darkest = 0, lightest = 0;
    if (!grey.empty())
        cv::minMaxLoc(grey, &darkest, &lightest);
    cv::Mat ink = cv::Mat::zeros(grey.size(), CV_8U);
    // Below this spread Otsu would still split plain background in two, so the mask stays all
    // zero.
    if (lightest - darkest >= 32)
        cv::threshold(grey, ink, 0, value, cv::THRESH_BINARY_INV | cv::THRESH_OTSU);
    return ink;
}

}  // namespace

std::vector<cv::Range> PrintedLines(const cv::Mat& crop)
{
    cv::Mat perRow;
    const cv::Mat ink = Ink(crop, 1);
    if (ink.empty())
        return {};
    // Ink is marked 1, so each row's sum is its count of inked pixels.
    cv::reduce(ink, perRow, 1, cv::REDUCE_SUM, CV_32S);
    // A crop 1200 pixels wide needs 4 inked pixels in a row; below 900 the floor of 2 holds.
    const int least = std::max(2, crop.cols / 300);
    std::vector<cv::Range> bands;
    int start = -1;
    // Runs one step past the last row to close a band that touches the bottom edge.
    for (int y = 0; y <= perRow.rows; ++y) {
        const bool inked = y < perRow.rows && perRow.at<int>(y) >= least;
        if (inked && start < 0)
            start = y;
        if (!inked && start >= 0) {
            bands.emplace_back(start, y);
            start = -1;
        }
    }
    int tallest = 0;
    for (const cv::Range& b : bands)
        tallest = std::max(tallest, b.size());
    // With a tallest band of 30 rows, 15 stays and 14 goes.
    std::erase_if(bands, [&](const cv::Range& b) { return 2 * b.size() < tallest; });
    return bands;
}

cv::Mat AsOneLine(const cv::Mat& crop, const std::vector<cv::Range>& lines)
{
    int height = 0;
    // The 4 extra rows hold the 2-row margin taken above and below each line.
    for (const cv::Range& line : lines)
        height = std::max(height, line.size() + 4);
    cv::Mat out(height, 0, CV_8U);
    for (const cv::Range& line : lines) {
        const cv::Mat band = crop.rowRange(std::max(0, line.start - 2), std::min(crop.rows, line.end + 2));
        std::vector<cv::Point> points;
        cv::findNonZero(Ink(band, 255), points);
        if (points.empty())
            continue;
        const cv::Rect box = cv::boundingRect(points);
        cv::Mat piece(height, box.width + height / 2, CV_8U, cv::Scalar(255));
        // The columns right of the box stay white and form the gap to the next line.
        band(cv::Rect(box.x, 0, box.width, band.rows)).copyTo(piece(cv::Rect(0, (height - band.rows) / 2, box.width, band.rows)));
        cv::hconcat(out, piece, out);
    }
    if (out.cols == 0)
        return {};
    cv::copyMakeBorder(out, out, 12, 12, 12, 12, cv::BORDER_CONSTANT, cv::Scalar(255));
    return out;
}

}  // namespace pell::cardsdk
