#pragma once
// Results of the layout analysis.

#include <opencv2/core.hpp>

#include <vector>

namespace pell {

// A text line: the union of the boxes that formed it while grouping (kept as it was
// when the boxes are merged into cells later) and its character boxes in order.
struct TextLine {
    cv::Rect rect;
    std::vector<cv::Rect> boxes;
};

enum class LayoutItemType : int {
    Text = 0,
    TextWithEngineFlag = 1,  // recognised with the engine's flag 1
    Picture = 2,
};

struct LayoutItem {
    LayoutItemType type = LayoutItemType::Text;
    cv::Rect rect;
    std::vector<TextLine> lines;
};

}  // namespace pell
