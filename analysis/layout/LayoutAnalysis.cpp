#include "analysis/layout/LayoutAnalysis.h"

#include "analysis/components/BoxGeometry.h"
#include "analysis/layout/CellMerging.h"
#include "analysis/layout/GapSort.h"

#include <algorithm>

namespace pell {
namespace {

// Appends `line` to the first output line it overlaps vertically, or as a new line.
void AddToFirstOverlapping(std::vector<TextLine>& out, TextLine line)
{
    for (TextLine& existing : out) {
        if (OverlapY(existing.rect, line.rect)) {
            existing.rect = UnionBox(existing.rect, line.rect);
            existing.boxes.insert(existing.boxes.end(), line.boxes.begin(), line.boxes.end());
            return;
        }
    }
    out.push_back(std::move(line));
}

// When no line has more than three boxes and the union of all boxes is roughly square,
// the page holds one character (a logo, a seal): one line with one box.
bool IsSingleCharacterPage(const std::vector<TextLine>& lines, const std::vector<cv::Rect>& boxes, cv::Rect& whole)
{
    if (boxes.empty())
        return false;
    for (const TextLine& line : lines) {
        if (line.boxes.size() > 3)
            return false;
    }
    whole = boxes.front();
    for (const cv::Rect& box : boxes)
        whole = UnionBox(whole, box);
    const float ratio = static_cast<float>(whole.height) / static_cast<float>(whole.width);
    return ratio >= 0.7f && ratio <= 1.7f;
}

}  // namespace

std::vector<TextLine> GroupIntoLines(const std::vector<cv::Rect>& boxes)
{
    std::vector<TextLine> grouped;
    for (const cv::Rect& box : boxes)
        AddToFirstOverlapping(grouped, TextLine{box, {box}});

    std::vector<TextLine> merged;
    for (TextLine& line : grouped)
        AddToFirstOverlapping(merged, std::move(line));
    return merged;
}

std::vector<TextLine> SortLinesByTop(std::vector<TextLine> lines)
{
    std::vector<cv::Rect> order;
    order.reserve(lines.size());
    for (const TextLine& line : lines)
        order.push_back(line.rect);
    GapSort(order, [](const cv::Rect& r) { return r.y; });

    // Each sorted rectangle takes the first remaining line with that rectangle.
    std::vector<TextLine> sorted;
    sorted.reserve(lines.size());
    std::vector<bool> taken(lines.size(), false);
    for (const cv::Rect& rect : order) {
        for (size_t i = 0; i < lines.size(); ++i) {
            if (!taken[i] && lines[i].rect == rect) {
                taken[i] = true;
                sorted.push_back(std::move(lines[i]));
                break;
            }
        }
    }
    return sorted;
}

std::vector<TextLine> CLayoutAnalysis::Analyse(const std::vector<cv::Rect>& boxes)
{
    std::vector<TextLine> lines = GroupIntoLines(boxes);

    cv::Rect whole;
    if (IsSingleCharacterPage(lines, boxes, whole))
        lines = {TextLine{whole, {whole}}};

    for (TextLine& line : lines) {
        line.boxes = MergeIntoCells(MergeAlongX(std::move(line.boxes)));
        GapSort(line.boxes, [](const cv::Rect& r) { return r.x; });
    }
    return SortLinesByTop(std::move(lines));
}

}  // namespace pell
