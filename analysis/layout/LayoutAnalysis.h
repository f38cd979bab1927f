#pragma once
// Groups character boxes into text lines by vertical overlap, merges each line's boxes
// into character cells and puts lines and cells in reading order (top to bottom, left
// to right). A page of a few marks whose union is roughly square is one character.

#include "analysis/layout/ILayoutAnalysis.h"

namespace pell {

class CLayoutAnalysis : public ILayoutAnalysis {
public:
    std::vector<TextLine> Analyse(const std::vector<cv::Rect>& boxes) override;
};

// Lines by vertical overlap: each box joins the first line it overlaps vertically,
// then one pass merges lines that overlap an earlier output line.
std::vector<TextLine> GroupIntoLines(const std::vector<cv::Rect>& boxes);

// The lines ordered by the top of their rectangles.
std::vector<TextLine> SortLinesByTop(std::vector<TextLine> lines);

}  // namespace pell
