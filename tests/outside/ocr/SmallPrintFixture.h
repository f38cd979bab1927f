#pragma once
// Lines of small print for the engine's tests, drawn as blobs of ink (0) on paper
// (255): one blob per letter, every one filling the middle band.

#include <opencv2/core.hpp>

#include <cmath>
#include <string_view>

namespace pell {

constexpr int kPrintBand = 5;  // middle band of the letters, pixels
constexpr int kPrintRise = 3;  // ascenders and descenders
constexpr double kPrintLetter = kPrintBand + kPrintRise;

// Lines of small print as blobs, one per letter of some English: every letter fills
// the middle band, b d f h k l t and capitals rise above it, g j p q y fall below.
// `slope` tilts the lines (rows per column).
inline cv::Mat Print(int lines, double slope = 0.0)
{
    constexpr std::string_view kText = "The quick brown fox jumps over the lazy dog. Life is short, art long.";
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

}  // namespace pell
