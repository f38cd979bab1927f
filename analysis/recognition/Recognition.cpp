/*
 * Joins threshold, preparation and layout analysis behind the single context that page recognition
 * works with. Each call is forwarded to the owned part, while component search and box merging are
 * free functions and work without any part. The object keeps no results between calls, so the
 * caller carries the binary image and the boxes from one step to the next.
 */
#include "analysis/recognition/Recognition.h"

#include "analysis/components/BoxGeometry.h"
#include "analysis/components/BoxMerging.h"
#include "analysis/components/DarkComponents.h"
#include "analysis/layout/LayoutAnalysis.h"
#include "analysis/recognition/Preprocess.h"
#include "analysis/threshold/Threshold.h"

namespace pell {

CRecognition::CRecognition()
{
    threshold_ = std::make_unique<CThreshold>();
    preprocess_ = std::make_unique<CPreprocess>();
    layout_ = std::make_unique<CLayoutAnalysis>();
}

CRecognition::CRecognition(std::unique_ptr<IThreshold> threshold, std::unique_ptr<IPreprocess> preprocess,
                           std::unique_ptr<ILayoutAnalysis> layout)
    : threshold_(std::move(threshold)), preprocess_(std::move(preprocess)), layout_(std::move(layout))
{
}

cv::Mat CRecognition::Preprocess(const cv::Mat& image)
{
    // Without a preparation part the result is an empty image, not the input.
    return preprocess_ ? preprocess_->Preprocess(image) : cv::Mat();
}

bool CRecognition::Binarize(const cv::Mat& source, cv::Mat& destination)
{
    // The null test comes first, so without a threshold part the destination stays untouched and
    // the caller gets false.
    return threshold_ && threshold_->Threshold(source, destination);
}

std::vector<cv::Rect> CRecognition::FindCharacterBoxes(const cv::Mat& binary)
{
    return MergeOverlapping(FindDarkComponents(binary));
}

std::vector<cv::Rect> CRecognition::FindComponents(const cv::Mat& binary)
{
    return FindDarkComponents(binary);
}

std::vector<LayoutItem> CRecognition::AnalyseLayout(const std::vector<cv::Rect>& boxes)
{
    if (!layout_)
        return {};
    // One item is returned even when no line was found; its line list is then empty and its
    // rectangle stays as constructed. Only a missing layout part gives an empty list.
    LayoutItem item;
    item.type = LayoutItemType::Text;
    item.lines = layout_->Analyse(boxes);
    if (!item.lines.empty()) {
        // Starting from the first line keeps the default rectangle out of the union, where it
        // could stretch the result beyond the text.
        item.rect = item.lines.front().rect;
        for (const TextLine& line : item.lines)
            item.rect = UnionBox(item.rect, line.rect);
    }
    return {std::move(item)};
}

}  // namespace pell
