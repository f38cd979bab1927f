#pragma once
// Lines of small print for the engine's tests, drawn as blobs of ink (0) on paper
// (255): one blob per letter, every one filling the middle band.

#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace pell {

constexpr int kPrintBand = 5;  // middle band of the letters, pixels
constexpr int kPrintRise = 3;  // ascenders and descenders
constexpr double kPrintLetter = kPrintBand + kPrintRise;

// Lines of small print as blobs, one per letter of some English: every letter fills
// the middle band, b d f h k l t and capitals rise above it, g j p q y fall below.
// `slope` tilts the lines (rows per column).
constexpr std::string_view kPangram = "The quick brown fox jumps over the lazy dog. Life is short, art long.";
// A line of a bill: letters that rise above the band, hardly any that fall below.
constexpr std::string_view kBillLine = "the old hotel on the hill at the end of the road, one more in town";
inline cv::Mat Print(int lines, double slope = 0.0, std::string_view kText = kPangram)
{
    constexpr int kPitch = 6, kLineStep = kPrintBand + 2 * kPrintRise + 3;
    const int width = int(kText.size()) * kPitch + 8;
    const int lift = int(std::ceil(std::abs(slope) * width));
    cv::Mat ink(lines * kLineStep + 12 + lift, width, CV_8UC1, cv::Scalar(255));
    for (int line = 0; line < lines; ++line)
        for (size_t i = 0; i < kText.size(); ++i) {
            const char c = kText[(i + size_t(line) * 7) % kText.size()];
            if (c == ' ' || c == '.' || c == ',')
                continue;
            const int x = 4 + int(i) * kPitch;
            int top = 6 + line * kLineStep + kPrintRise + int(std::lround(slope * x)) + (slope < 0 ? lift : 0), height = kPrintBand;
            if (std::string_view("bdfhklt").find(c) != std::string_view::npos || (c >= 'A' && c <= 'Z')) {
                top -= kPrintRise;
                height += kPrintRise;
            }
            if (std::string_view("gjpqy").find(c) != std::string_view::npos)
                height += kPrintRise;
            ink(cv::Rect(x, top, 4, height)).setTo(0);
        }
    return ink;
}

// A table of `rows` rows of one line of print each, ruled with 2-pixel rules around
// and between them, all sheared by `slope` rows per column as on a page photographed
// askew. One row is a frame around the print.
inline cv::Mat Table(int rows, double slope = 0.0, const cv::Mat& cell = Print(1))
{
    constexpr int kRule = 2;
    const int rowHeight = cell.rows + kRule;
    const int width = cell.cols + 8;
    const int lift = int(std::ceil(std::abs(slope) * width));
    cv::Mat level(rows * rowHeight + kRule, width, CV_8UC1, cv::Scalar(255));
    for (int r = 0; r < rows; ++r)
        cell.copyTo(level(cv::Rect(4, kRule + r * rowHeight, cell.cols, cell.rows)));
    for (int r = 0; r <= rows; ++r)
        level.rowRange(r * rowHeight, r * rowHeight + kRule).setTo(0);
    level.colRange(0, kRule).setTo(0);
    level.colRange(width - kRule, width).setTo(0);
    cv::Mat table(level.rows + lift, width, CV_8UC1, cv::Scalar(255));
    for (int x = 0; x < width; ++x) {
        const int shift = int(std::lround(slope * x)) + (slope < 0 ? lift : 0);
        level.col(x).copyTo(table.col(x).rowRange(shift, shift + level.rows));
    }
    return table;
}

// Light letters (the blobs of `ink`) cut out of a dark bar.
inline cv::Mat Bar(const cv::Mat& ink)
{
    cv::Mat bar(ink.rows + 8, ink.cols + 8, CV_8UC1, cv::Scalar(0));
    cv::Mat letters = 255 - ink;
    letters.copyTo(bar(cv::Rect(4, 4, ink.cols, ink.rows)));
    return bar;
}

}  // namespace pell
