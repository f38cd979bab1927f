#pragma once
// Recognition of a page: binarise, find character boxes, lay them out in lines and
// recognise every character cell with the OCR engine.

#include "analysis/PellOCR_Win32.h"
#include "analysis/recognition/IRecognition.h"

#include <vector>

namespace pell {

// One record per layout item. `processed` receives the prepared picture the boxes
// refer to. Characters beyond the 2000 an item holds are not recognised.
std::vector<PaperItem> RecognisePage(IRecognition& context, const cv::Mat& input, cv::Mat& processed);

// Fills `item` from one layout item, recognising its cells on `grey`.
void FillPaperItem(const LayoutItem& layout, const cv::Mat& grey, PaperItem& item);

}  // namespace pell
