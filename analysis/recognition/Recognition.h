#pragma once
// The analysis context with its three parts: threshold, preparation and layout. A
// missing part makes its operations do nothing.

#include "analysis/layout/ILayoutAnalysis.h"
#include "analysis/recognition/IPreprocess.h"
#include "analysis/recognition/IRecognition.h"
#include "analysis/threshold/IThreshold.h"

#include <memory>

namespace pell {

class CRecognition : public IRecognition {
public:
    // The analysis parts: CThreshold, CPreprocess, CLayoutAnalysis (created in this order).
    CRecognition();
    CRecognition(std::unique_ptr<IThreshold> threshold, std::unique_ptr<IPreprocess> preprocess,
                 std::unique_ptr<ILayoutAnalysis> layout);

    cv::Mat Preprocess(const cv::Mat& image) override;
    bool Binarize(const cv::Mat& source, cv::Mat& destination) override;
    std::vector<cv::Rect> FindCharacterBoxes(const cv::Mat& binary) override;
    std::vector<cv::Rect> FindComponents(const cv::Mat& binary) override;
    // One text item holding all lines, its rectangle the union of the line rectangles.
    std::vector<LayoutItem> AnalyseLayout(const std::vector<cv::Rect>& boxes) override;

private:
    std::unique_ptr<IThreshold> threshold_;
    std::unique_ptr<IPreprocess> preprocess_;
    std::unique_ptr<ILayoutAnalysis> layout_;
};

}  // namespace pell
