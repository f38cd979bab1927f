#pragma once
// The analysis context: the processing steps shared by orientation and recognition.

#include "analysis/layout/TextLine.h"

#include <opencv2/core.hpp>

#include <vector>

namespace pell {

class IRecognition {
public:
    virtual ~IRecognition() = default;
    virtual cv::Mat Preprocess(const cv::Mat& image) = 0;
    virtual bool Binarize(const cv::Mat& source, cv::Mat& destination) = 0;
    // Dark components merged until no two overlap.
    virtual std::vector<cv::Rect> FindCharacterBoxes(const cv::Mat& binary) = 0;
    // Dark components as found, in scan order.
    virtual std::vector<cv::Rect> FindComponents(const cv::Mat& binary) = 0;
    virtual std::vector<LayoutItem> AnalyseLayout(const std::vector<cv::Rect>& boxes) = 0;
};

}  // namespace pell
