#pragma once
// Binarisation step of the analysis.

#include <opencv2/core.hpp>

namespace pell {

class IThreshold {
public:
    virtual ~IThreshold() = default;
    // Writes the black-and-white version of `source` into `destination` (8-bit
    // one-channel, the source's size; 0 = ink, 255 = paper).
    virtual bool Threshold(const cv::Mat& source, cv::Mat& destination) = 0;
};

}  // namespace pell
