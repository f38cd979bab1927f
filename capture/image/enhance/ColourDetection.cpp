/*
 * Judges whether a page is coloured by the share of saturated pixels in a quarter-size copy, using
 * a loose and a strict saturation test with separate minimum shares.
 */
#include "capture/image/enhance/ColourDetection.h"

#include <opencv2/imgproc.hpp>

namespace pell {

bool IsColourPage(const cv::Mat& bgr)
{
    const int w = int(bgr.cols * 0.25);
    const int h = int(bgr.rows * 0.25);
    if (bgr.type() != CV_8UC3 || w <= 0 || h <= 0)
        return false;
    cv::Mat small, hsv;
    // Nearest neighbour keeps original pixel values; averaging would mix thin coloured strokes
    // with paper and lower their saturation.
    cv::resize(bgr, small, cv::Size(w, h), 0, 0, cv::INTER_NEAREST);
    cv::cvtColor(small, hsv, cv::COLOR_BGR2HSV);

    long long count1 = 0, count2 = 0;
    for (int y = 0; y < hsv.rows; ++y) {
        const uint8_t* p = hsv.ptr<uint8_t>(y);
        for (int x = 0; x < hsv.cols; ++x, p += 3) {
            const int s = p[1], v = p[2];
            // In dark pixels a tiny channel difference already gives high saturation, so they do
            // not vote, though they still count in the total.
            if (v <= 60)
                continue;
            // At v = 200 this loose test needs s of at least 58, the strict one below at least
            // 101.
            if (s * 3.5 > v)
                ++count1;
            if (v < 2 * s)
                ++count2;
        }
    }
    const double total = double(w) * double(h);
    return count2 > 0.1 * total || count1 > 0.25 * total;
}

}  // namespace pell
