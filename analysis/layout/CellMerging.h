#pragma once
// Merging of the boxes of one text line into character cells.

#include <opencv2/core.hpp>

#include <vector>

namespace pell {

// Joins boxes that overlap horizontally (parts of one character above each other),
// pass after pass until the count stays the same.
std::vector<cv::Rect> MergeAlongX(std::vector<cv::Rect> boxes);

// The cell width limit of one pass: 1.2 × the widest box whose height / width lies
// strictly between 0.85 and 1.7 (0 when there is none).
int CellWidthLimit(const std::vector<cv::Rect>& boxes);

// Joins side-by-side parts of one character into roughly square cells no wider than
// the limit, pass after pass (the limit taken anew from each pass's input) until the
// count stays the same.
std::vector<cv::Rect> MergeIntoCells(std::vector<cv::Rect> boxes);

}  // namespace pell
