/*
 * Reduces an 8-bit picture to a single grey channel; an unsupported depth or channel count yields
 * an empty image, which AdaptiveThreshold reports as false.
 */
#include "analysis/threshold/GreyImage.h"

#include <opencv2/imgproc.hpp>

namespace pell {

cv::Mat GreyImage(const cv::Mat& picture)
{
    cv::Mat grey;
    if (picture.depth() != CV_8U || picture.empty())
        return grey;
    switch (picture.channels()) {
    // Cloned so that the result does not share pixels with the caller's picture.
    case 1: grey = picture.clone(); break;
    case 3: cv::cvtColor(picture, grey, cv::COLOR_BGR2GRAY); break;
    case 4: cv::cvtColor(picture, grey, cv::COLOR_BGRA2GRAY); break;
    default: break;
    }
    return grey;
}

}  // namespace pell
