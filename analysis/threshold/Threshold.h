#pragma once
// The analysis binarisation: adaptive threshold, method 0, 64-pixel cells, no offset,
// local and global level weighted equally.

#include "analysis/threshold/IThreshold.h"

namespace pell {

class CThreshold : public IThreshold {
public:
    static constexpr int kMethod = 0;
    static constexpr int kBlock = 64;
    static constexpr double kOffset = 0.0;
    static constexpr double kWeight = 0.5;

    bool Threshold(const cv::Mat& source, cv::Mat& destination) override;
};

}  // namespace pell
