#pragma once
// Layout step of the analysis: character boxes to ordered text lines.

#include "analysis/layout/TextLine.h"

#include <vector>

namespace pell {

class ILayoutAnalysis {
public:
    virtual ~ILayoutAnalysis() = default;
    virtual std::vector<TextLine> Analyse(const std::vector<cv::Rect>& boxes) = 0;
};

}  // namespace pell
