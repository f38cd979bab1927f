#pragma once
// Preparation that keeps the picture as it is: a copy of the same size and type.

#include "analysis/recognition/IPreprocess.h"

namespace pell {

class CPreprocess : public IPreprocess {
public:
    cv::Mat Preprocess(const cv::Mat& image) override { return image.clone(); }
};

}  // namespace pell
