#pragma once
// The state behind the exported analysis functions: the context object, the picture
// held, the prepared picture of the last recognition and its results.

#include "analysis/PellOCR_Win32.h"
#include "analysis/recognition/IRecognition.h"

#include <memory>
#include <optional>
#include <vector>

namespace pell {

class CAnalysisContext {
public:
    int32_t Initialize();
    int32_t SetImage(int width, int height, int depth, int channels, const unsigned char* pixels);
    int32_t GetImageOrientation(int* orientation);
    int32_t Recognize();
    int32_t OutPutPaperItem(int capacity, PaperItem* items, int* count) const;
    int32_t UnInitialize();

    // The one context of the process.
    static CAnalysisContext& Module();

private:
    void DiscardPictures();

    std::unique_ptr<IRecognition> recognition_;
    cv::Mat input_;
    cv::Mat processed_;
    std::optional<std::vector<PaperItem>> items_;
};

}  // namespace pell
