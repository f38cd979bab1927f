#pragma once
// Preparation of the picture before binarisation.

#include <opencv2/core.hpp>

namespace pell {

class IPreprocess {
public:
    virtual ~IPreprocess() = default;
    // A new picture derived from `image`.
    virtual cv::Mat Preprocess(const cv::Mat& image) = 0;
};

}  // namespace pell
