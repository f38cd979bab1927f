/*
 * Makes a black-and-white page and, separately, a red-or-white map of the original colours, then
 * copies the map's red onto the page.
 */
#include "capture/image/enhance/StampColour.h"

#include "capture/image/enhance/AdaptiveBinarise.h"
#include "platform/picture/Picture.h"

#include <opencv2/imgproc.hpp>

namespace pell {

bool IsSealRed(uint8_t hue, uint8_t lightness)
{
    // Red lies at both ends of the hue scale, but lightness counts at the upper end only: hue 10
    // passes at lightness 20, hue 240 does not.
    return hue < 15 || (hue > 235 && lightness >= 31 && lightness <= 149);
}

cv::Mat StampPage(const cv::Mat& bgr)
{
    if (bgr.type() != CV_8UC3 || bgr.empty())
        return bgr.clone();

    cv::Mat page;
    cv::cvtColor(BinariseAdaptive(bgr), page, cv::COLOR_GRAY2BGR);

    // The seal classification: red (0, 0, 255) or white.
    cv::Mat seal(bgr.size(), CV_8UC3);
    for (int y = 0; y < bgr.rows; ++y) {
        const uint8_t* p = bgr.ptr<uint8_t>(y);
        uint8_t* s = seal.ptr<uint8_t>(y);
        for (int x = 0; x < bgr.cols; ++x, p += 3, s += 3) {
            uint8_t h, sat, l;
            CPicture::RGBtoHSL(p[2], p[1], p[0], h, sat, l);
            const bool red = IsSealRed(h, l);
            s[0] = red ? 0 : 255;
            s[1] = red ? 0 : 255;
            s[2] = 255;
        }
    }
    // With only two colours in the map, the 3 × 3 median is a majority vote, so a lone red pixel
    // turns white.
    cv::medianBlur(seal, seal, 3);
    cv::medianBlur(seal, seal, 3);

    const int w = bgr.cols, h = bgr.rows;
    // For 1000 rows this covers rows 50 to 949.
    for (int y = h / 20; y <= 19 * h / 20 - 1; ++y) {
        const uint8_t* s = seal.ptr<uint8_t>(y);
        uint8_t* o = page.ptr<uint8_t>(y);
        for (int x = w / 20; x <= 19 * w / 20 - 1; ++x)
            if (s[3 * x + 1] == 0) {
                o[3 * x] = 0;
                o[3 * x + 1] = 0;
                o[3 * x + 2] = 255;
            }
    }
    return page;
}

}  // namespace pell
